#include "Game/network/TradeBroker.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/TradeManager.h"
#include "Game/network/ClientRights.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/ServerBooks.h"

namespace GAME {

namespace {

int CodeOf(TradeBroker::Step step) {
    switch (step) {
        case TradeBroker::Step::Initiate: return TradeInitiatePacket::kType;
        case TradeBroker::Step::Cancel: return TradeCancelPacket::kType;
        case TradeBroker::Step::SetGold: return TradeSetGoldPacket::kType;
        case TradeBroker::Step::AddItem: return TradeAddItemPacket::kType;
        case TradeBroker::Step::RemoveItem: return TradeRemoveItemPacket::kType;
        case TradeBroker::Step::Finalize: return TradeFinalizePacket::kType;
    }
    return 0;
}

uint32_t HostOfPlayer(uint32_t player) { return player >> 28; }

int BrokerHost() { return gEngine->GetNetworkConnectionManager()->GetLocalHostID(); }

GameEngineNetworkInterface* Network() { return gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr; }

bool Listed(uint32_t player) {
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    if (!server) return false;
    const std::vector<uint32_t>& players = server->GetPlayers();
    return std::find(players.begin(), players.end(), player) != players.end();
}

// Appends entry to a list bounded per host: when the entries sameHost
// matches number limit, its oldest goes, so a flooding host pushes out only
// its own.
template <typename T, typename SameHost>
void AppendBounded(std::vector<T>& list, T entry, size_t limit, SameHost sameHost) {
    if (std::count_if(list.begin(), list.end(), sameHost) >= static_cast<std::ptrdiff_t>(limit))
        list.erase(std::find_if(list.begin(), list.end(), sameHost));
    list.push_back(std::move(entry));
}

}  // namespace

bool TradeBroker::IsOwn(uint32_t player) const { return gGameEngine && player != 0 && player == gGameEngine->GetPlayerId(); }

bool TradeBroker::MayTrade(uint32_t player) const { return IsOwn(player) || books_.IsOpen(player); }

TradeBroker::Trade* TradeBroker::Between(uint32_t a, uint32_t b) {
    for (Trade& trade : trades_)
        if ((trade.sides[0].player == a && trade.sides[1].player == b) ||
            (trade.sides[0].player == b && trade.sides[1].player == a))
            return &trade;
    return nullptr;
}

const TradeBroker::Trade* TradeBroker::Of(uint32_t player) const {
    for (const Trade& trade : trades_)
        if (trade.sides[0].player == player || trade.sides[1].player == player) return &trade;
    return nullptr;
}

// The offering machine took the gold out of its purse and the item out of
// its bag when it offered them, and puts them back itself when the trade
// ends without an exchange: the gold is back in the server's copy of the
// purse at once, and the items are owed to that machine, which makes them.
void TradeBroker::GiveBack(Side& side) {
    if (HostOfPlayer(side.player) == 0) return;
    const int host = static_cast<int>(HostOfPlayer(side.player));
    books_.PutGoldOfHost(host, side.gold);
    for (const Offer& offer : side.items) books_.OweToHost(host, offer.item);
    side.gold = 0;
    side.items.clear();
}

void TradeBroker::Remove(Trade& trade) {
    trades_.erase(trades_.begin() + (&trade - trades_.data()));
}

void TradeBroker::Changed(Trade& trade) {
    ++trade.revision;
    for (Side& side : trade.sides) side.confirmed = -1;
}

// A refused request of the server's own player is only kept back: its trade
// manager already knows the trade is over.
TradeBroker::Verdict TradeBroker::Refuse(const Request& request, int sourceHost, Trade* trade, const char* why) {
    if (sourceHost == BrokerHost()) return Verdict::Refuse;
    RefuseClientPacket(CodeOf(request.step), sourceHost, request.sender, why);
    if (!trade) return Verdict::Refuse;
    // Its sender counted the change it sent, the partner never will: the
    // trade cannot agree again, so it ends on both sides, each side's offers
    // going back to it.
    uint32_t players[2] = {trade->sides[0].player, trade->sides[1].player};
    for (Side& side : trade->sides) GiveBack(side);
    Remove(*trade);
    for (int i = 0; i < 2; ++i) {
        const uint32_t player = players[i], other = players[1 - i];
        if (IsOwn(player)) {
            if (TradeManager* trades = gGameEngine->GetTradeManager()) trades->HandleCancelTradeInbound(other);
        } else if (GameEngineNetworkInterface* net = Network()) {
            net->TradeCancel(other, player);
        }
    }
    return Verdict::Refuse;
}

TradeBroker::Verdict TradeBroker::See(const Request& request, int sourceHost) {
    const uint32_t me = request.sender, other = request.receiver;
    // A client speaks for its listed player only.
    if (sourceHost != BrokerHost()) {
        PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
        if (!server || me == 0 || server->GetPlayerOfHost(sourceHost) != me)
            return Refuse(request, sourceHost, nullptr, "not the sender's listed player");
    }
    if (request.step == Step::Initiate) {
        // An answer to (or an invitation of) a player whose host is not in
        // the game (it may have left before its sender heard): it hears so,
        // and nothing opens. Never the word on an earlier trade of the two:
        // the window its answer opened would take that for its own. Heard
        // or not, since a player made anew leaves no word of its own. That
        // word lost with a cut, a side that confirmed in the window its yes
        // opened waits for the broker's answer once back: its trade counts
        // as ended (the other's last trade, which it may wait on, stays).
        if (!Listed(other) && Absent(other)) {
            if (GameEngineNetworkInterface* net = IsOwn(me) ? nullptr : Network()) net->TradeCancel(other, me);
            EndFor(me, other);
            return Verdict::Hold;
        }
        // An answer reads like an invitation: one sent before its sender
        // heard that what it answered ended must not open a trade, or
        // invite anew, that its machine no longer knows of. A yes so held
        // opened a window there, which the word it had not heard closes; that
        // word lost with a cut, a side that confirmed in it waits for the
        // broker's answer once back: the pair's trade counts as ended.
        if (SentUnheard(me, other)) {
            End(me, other);
            return Verdict::Hold;
        }
        if (other == me || !Listed(other) || !MayTrade(me))
            return Refuse(request, sourceHost, nullptr, "no trade between those players");
        // Listed with its books closed, the other left the world: its machine
        // let go of it to load a character anew, announced next. An honest
        // side may ask it before it hears: nothing opens, and the sender is
        // told so at once, its invitation or window closed.
        if (!MayTrade(other)) {
            std::erase_if(invites_, [&](const Invite& invite) {
                return (invite.from == me && invite.to == other) || (invite.from == other && invite.to == me);
            });
            if (!IsOwn(me)) {
                if (GameEngineNetworkInterface* net = Network()) net->TradeCancel(other, me);
            } else if (TradeManager* trades = gGameEngine->GetTradeManager()) {
                trades->HandleCancelTradeInbound(other);
            }
            return Verdict::Hold;
        }
        // An answer to the other's invitation (or one crossing it) opens the
        // trade, as it does on both machines; else it is an invitation (which
        // a busy receiver refuses, with a cancel).
        const bool busy = Of(me) || Of(other);
        const Invite* asked = InviteOf(other, me);
        const bool answers = !busy && asked;
        // Crossing the other's invitation, this side opens on it once it hears it.
        const uint32_t heardAt = answers && !Handled(me, asked->heardAt) ? asked->heardAt : 0;
        std::erase_if(invites_, [&](const Invite& invite) {
            return invite.from == me || (answers && invite.from == other);
        });
        if (!answers) {
            invites_.push_back({me, other, NextFrameTo(other)});
            return Verdict::Pass;
        }
        std::erase_if(decided_, [&](const Decided& d) { return d.player == me || d.player == other; });
        std::erase_if(ended_, [&](const auto& pair) { return pair.first == me || pair.first == other; });
        Trade& trade = trades_.emplace_back();
        trade.sides[0].player = other;
        trade.sides[1].player = me;
        trade.opensAt[0] = NextFrameTo(other);
        trade.opensAt[1] = heardAt;
        return Verdict::Pass;
    }
    if (request.step == Step::Cancel) {
        // The invitee's no, sent before it heard the other's invitation, is
        // about a question before it (called off since): that invitation
        // stands, and nothing is said.
        if (const Invite* asked = InviteOf(other, me); asked && !Between(me, other) && !Handled(me, asked->heardAt))
            return Verdict::Hold;
        const size_t invitations = invites_.size();
        const auto between = [&](const Invite& invite) {
            return (invite.from == me && invite.to == other) || (invite.from == other && invite.to == me);
        };
        // The other's machine ends the invitation on this word (its question
        // called off, or its own invitation answered no): one it sends before
        // it handled the word (its own called off and sent again) closes there too.
        if (std::any_of(invites_.begin(), invites_.end(), between)) NoteUnheard(other, me);
        std::erase_if(invites_, between);
        Trade* trade = Between(me, other);
        // Between players with nothing open it says nothing to the other:
        // after an exchange, that side may not have heard the confirmation it
        // completes on yet (lost on the way, or its machine cut off), and must
        // not give back on this instead. Its sender hears what became of the
        // trade it may still be waiting for.
        if (!trade) {
            if (invites_.size() != invitations) return Verdict::Pass;
            if (!IsOwn(me)) Answer(me, other);
            return Verdict::Hold;
        }
        // Its sender had confirmed what stands: it waits to learn whether the
        // exchange happened. It did not, and the server tells it so.
        const bool waiting = SideOf(*trade, me).confirmed == trade->revision;
        // Or it called off its invitation before it heard the other's word
        // that opened the trade: its machine would take that word for a
        // question (or the yes to an invitation it sent again), so a cancel
        // in the other's name follows it, and what it sent before that opens nothing.
        const uint32_t opensAt = trade->opensAt[trade->sides[0].player == me ? 0 : 1];
        const bool unaware = opensAt != 0 && !Handled(me, opensAt);
        for (Side& side : trade->sides) GiveBack(side);
        Remove(*trade);
        End(me, other);
        // The other's machine takes this cancel for a no to an invitation it
        // sends the sender before it hears it: such an invitation opens nothing.
        NoteUnheard(other, me);
        if (unaware) {
            NoteUnheard(me, other, me);
            if (GameEngineNetworkInterface* net = Network()) net->TradeCancel(other, me);
        }
        if (!waiting) return Verdict::Pass;
        if (IsOwn(me)) return Verdict::Answered;
        if (GameEngineNetworkInterface* net = Network()) net->TradeCancel(other, me);
        return Verdict::Pass;
    }
    Trade* trade = Between(me, other);
    if (!trade) {
        // It acts in a trade the server never opened, ended or decided: it hears which.
        if (!IsOwn(me)) Answer(me, other);
        // A side that had not heard yet that its trade was decided or called
        // off, or that its partner left, or that the invitation its yes (held
        // here) answered was. An item it offered meanwhile its
        // machine gives back when it hears, under an id of its own: the books
        // take it and owe it back.
        const bool ended = Ended(me, other) || Absent(other) || SentUnheard(me, other);
        if (ended && request.step == Step::AddItem && request.item && books_.IsOpen(me) &&
            HostOfPlayer(request.item->objectId) == HostOfPlayer(me))
            if (Player* copy = Singleton<ObjectManager>::Get()->GetObject<Player>(me);
                copy && books_.TakeItem(*copy, *request.item))
                books_.OweToHost(static_cast<int>(HostOfPlayer(me)), *request.item);
        // Gold it offered so its machine holds out of the purse and puts back
        // as it hears: the books, which never took it, wait for that word
        // before they answer the purse it shows meanwhile (taken and put
        // back, the copy's purse stands as it was).
        if (ended && request.step == Step::SetGold && books_.IsOpen(me) && books_.TakeGold(me, request.value))
            books_.PutGold(me, request.value);
        if (DecidedFor(me, other) || ended) return Verdict::Hold;
        return Refuse(request, sourceHost, nullptr, "no trade open between those players");
    }
    if (request.step == Step::Finalize) return SeeConfirmation(request, sourceHost, *trade);
    return SeeChange(request, sourceHost, *trade);
}

// Offers are checked against the books as they pass: the gold within the
// purse (what the side holds already counting), the item one the side
// carries, under an id of its own range that names no other offer.
TradeBroker::Verdict TradeBroker::SeeChange(const Request& request, int sourceHost, Trade& trade) {
    const uint32_t me = request.sender;
    Side& mine = SideOf(trade, me);
    Side& his = OtherOf(trade, me);
    const bool booked = books_.IsOpen(me);
    switch (request.step) {
        case Step::SetGold: {
            const uint32_t amount = request.value;
            if (amount > ServerBooks::kPurseLimit)
                return Refuse(request, sourceHost, &trade, "more gold than a purse holds");
            if (booked && amount > mine.gold && !books_.TakeGold(me, amount - mine.gold))
                return Refuse(request, sourceHost, &trade, "gold the books do not hold");
            if (booked && amount < mine.gold) books_.PutGold(me, mine.gold - amount);
            mine.gold = amount;
            break;
        }
        case Step::AddItem: {
            if (!request.item) return Refuse(request, sourceHost, &trade, "no item");
            const uint32_t id = request.item->objectId;
            auto named = [id](const Side& side) {
                return std::any_of(side.items.begin(), side.items.end(), [id](const Offer& o) { return o.id == id; });
            };
            if (id == 0 || HostOfPlayer(id) != HostOfPlayer(me) || named(mine) || named(his))
                return Refuse(request, sourceHost, &trade, "an offer under an id not its own");
            if (booked) {
                Player* copy = Singleton<ObjectManager>::Get()->GetObject<Player>(me);
                if (!copy || !books_.TakeItem(*copy, *request.item))
                    return Refuse(request, sourceHost, &trade, "an item the books do not hold");
            }
            mine.items.push_back({id, *request.item});
            break;
        }
        case Step::RemoveItem: {
            // One of its own offers taken back, or one of the partner's it cannot hold.
            const uint32_t id = request.value;
            for (Side* side : {&mine, &his}) {
                auto offer = std::find_if(side->items.begin(), side->items.end(),
                                          [id](const Offer& o) { return o.id == id; });
                if (offer == side->items.end()) continue;
                if (books_.IsOpen(side->player)) books_.OweToHost(static_cast<int>(HostOfPlayer(side->player)), offer->item);
                side->items.erase(offer);
                break;
            }
            break;
        }
        default: break;
    }
    // Every change passed on is counted on both sides, as here.
    Changed(trade);
    return Verdict::Pass;
}

// A confirmation of what stands is held until the other side's comes; the
// second makes the exchange on the books, goes on to the first side, and the
// first side's goes to it. No side hears a confirmation before the exchange
// happened, so none completes on a trade the server has not decided.
TradeBroker::Verdict TradeBroker::SeeConfirmation(const Request& request, int sourceHost, Trade& trade) {
    const uint32_t me = request.sender;
    // Confirmed before a change that passed here since: it lapsed, as it does on both sides.
    if (request.value != trade.revision) return Verdict::Hold;
    Side& mine = SideOf(trade, me);
    Side& his = OtherOf(trade, me);
    mine.confirmed = trade.revision;
    if (his.confirmed != static_cast<int64_t>(trade.revision)) return Verdict::Hold;
    // Its machine let go of the partner to load a character anew (listed
    // until the new one is announced, its books closed): the exchange can no
    // longer happen there, so it happens nowhere, ended now as the
    // announcement would end it. The server's own player closed its window
    // on the cancel: its confirmation goes no further.
    if (!MayTrade(his.player)) {
        EndWithout(trade, his.player);
        return IsOwn(me) ? Verdict::Refuse : Verdict::Hold;
    }
    for (const Side* side : {&mine, &his}) {
        const Side& receiver = side == &mine ? his : mine;
        if (books_.IsOpen(receiver.player) &&
            uint64_t{books_.GetPurse(receiver.player)} + side->gold > ServerBooks::kPurseLimit)
            return Refuse(request, sourceHost, &trade, "gold past what the receiver's purse holds");
    }
    for (const Side* side : {&mine, &his}) {
        const Side& receiver = side == &mine ? his : mine;
        if (!books_.IsOpen(receiver.player)) continue;
        books_.PutGold(receiver.player, side->gold);
        for (const Offer& offer : side->items) books_.GiveTraded(static_cast<int>(HostOfPlayer(receiver.player)), offer.item);
    }
    const uint32_t holder = his.player, revision = trade.revision;
    std::erase_if(decided_, [&](const Decided& d) { return d.player == me || d.player == holder; });
    while (decided_.size() + 2 > kMaxDecided) decided_.erase(decided_.begin());
    decided_.push_back({me, holder, revision});
    decided_.push_back({holder, me, revision});
    ++exchanges_;
    Remove(trade);
    if (!IsOwn(me))
        if (GameEngineNetworkInterface* net = Network()) net->TradeFinalize(holder, me, revision);
    return Verdict::Complete;
}

// The side that stays keeps its offers, and hears so from the server (in the
// leaver's name) before it hears that the leaver left: a side that confirmed
// gives back only on that word, since the exchange may have happened and its
// confirmation be on the way. The leaver's offers go back to its books, which
// close with it (or go on under the player that replaces it).
void TradeBroker::HostLeft(int host, uint32_t leaving) {
    const auto of = [host](uint32_t player) { return HostOfPlayer(player) == static_cast<uint32_t>(host); };
    if (leaving != 0) {
        if (departed_.size() >= kDepartedKept) departed_.erase(departed_.begin());
        departed_.push_back(leaving);
    }
    // A player made anew: its host's listed player still (the list holds it
    // until the new one takes its place).
    const bool replaced = leaving != 0 && Listed(leaving);
    // A host that left numbers its frames anew once back; one that made its
    // player anew goes on, and what its machine has not heard yet it has not
    // heard under the new player either. Every other player hears of the
    // leave after the frames sent it so far.
    if (!replaced) std::erase_if(unheard_, [&](const Unheard& u) { return of(u.player); });
    if (leaving != 0)
        if (PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr)
            for (uint32_t player : server->GetPlayers())
                if (!of(player)) NoteUnheard(player, leaving);
    // What the leaver last exchanged is kept: back again, its machine may
    // still wait for the word that it did.
    // A player made anew (its host stays, its list holds it still) leaves no
    // word on its machine: whoever it invited, or who invited it, hears the
    // invitation ended, as it would hear the host leave.
    if (replaced)
        for (const Invite& invite : invites_) {
            const uint32_t other = invite.from == leaving ? invite.to : invite.to == leaving ? invite.from : 0;
            if (other == 0 || of(other)) continue;
            if (IsOwn(other)) {
                if (TradeManager* trades = gGameEngine->GetTradeManager()) trades->HandleCancelTradeInbound(leaving);
            } else if (GameEngineNetworkInterface* net = Network()) {
                net->TradeCancel(leaving, other);
            }
        }
    std::erase_if(invites_, [&](const Invite& invite) { return of(invite.from) || of(invite.to); });
    for (size_t i = trades_.size(); i-- > 0;) {
        Trade& trade = trades_[i];
        if (!of(trade.sides[0].player) && !of(trade.sides[1].player)) continue;
        const uint32_t leaves = trade.sides[of(trade.sides[0].player) ? 0 : 1].player;
        EndWithout(trade, leaves);
    }
}

void TradeBroker::EndWithout(Trade& trade, uint32_t leaves) {
    const uint32_t stays = OtherOf(trade, leaves).player;
    const bool both = HostOfPlayer(stays) == HostOfPlayer(leaves);
    for (Side& side : trade.sides) GiveBack(side);
    Remove(trade);
    if (both) return;
    End(stays, leaves);
    if (IsOwn(stays)) {
        if (TradeManager* trades = gGameEngine->GetTradeManager()) trades->HandleCancelTradeInbound(leaves);
    } else if (GameEngineNetworkInterface* net = Network()) {
        net->TradeCancel(leaves, stays);
    }
}

void TradeBroker::AnswerReturning(uint32_t player) {
    std::vector<uint32_t> partners;
    for (const Decided& d : decided_)
        if (d.player == player) partners.push_back(d.partner);
    for (const auto& [from, partner] : ended_)
        if (from == player && std::find(partners.begin(), partners.end(), partner) == partners.end())
            partners.push_back(partner);
    for (uint32_t partner : partners) Answer(player, partner);
}

void TradeBroker::NoteUnheard(uint32_t player, uint32_t partner, uint32_t by) {
    const uint32_t host = HostOfPlayer(player);
    if (host == 0 || IsOwn(player)) return;  // the server's own player hears at once
    // What was heard is done with. The rest are bounded by the host whose
    // word made them (a player made anew, or a partner named).
    std::erase_if(unheard_, [&](const Unheard& u) {
        return (u.player == player && u.partner == partner) || Handled(u.player, u.mark);
    });
    const uint32_t byHost = HostOfPlayer(by);
    AppendBounded(unheard_, Unheard{player, partner, NextFrameTo(player), byHost}, kUnheardPerHost,
                  [&](const Unheard& u) { return u.byHost == byHost; });
}

uint32_t TradeBroker::NextFrameTo(uint32_t player) const {
    const uint32_t host = HostOfPlayer(player);
    if (host == 0 || IsOwn(player)) return 0;
    return gEngine->GetNetworkConnectionManager()->GetNextMark(static_cast<int>(host));
}

bool TradeBroker::Handled(uint32_t player, uint32_t mark) const {
    const uint32_t host = HostOfPlayer(player);
    return host == 0 || IsOwn(player) || gEngine->GetNetworkConnectionManager()->GetHandledBy(static_cast<int>(host)) >= mark;
}

// By host: a word its machine had not heard when it made its player anew
// is unheard by the new one too.
bool TradeBroker::SentUnheard(uint32_t player, uint32_t partner) const {
    return std::any_of(unheard_.begin(), unheard_.end(), [&](const Unheard& u) {
        return HostOfPlayer(u.player) == HostOfPlayer(player) && u.partner == partner && !Handled(player, u.mark);
    });
}

void TradeBroker::Clear() {
    invites_.clear();
    unheard_.clear();
    trades_.clear();
    decided_.clear();
    ended_.clear();
    departed_.clear();
}

void TradeBroker::End(uint32_t a, uint32_t b) {
    EndFor(a, b);
    EndFor(b, a);
}

// Bounded by the player's host, which may make players anew without end.
void TradeBroker::EndFor(uint32_t player, uint32_t partner) {
    std::erase_if(ended_, [&](const auto& pair) { return pair.first == player; });
    const uint32_t host = HostOfPlayer(player);
    AppendBounded(ended_, std::make_pair(player, partner), kMaxDecided,
                  [&](const auto& pair) { return HostOfPlayer(pair.first) == host; });
}

bool TradeBroker::Ended(uint32_t player, uint32_t partner) const {
    return std::find(ended_.begin(), ended_.end(), std::make_pair(player, partner)) != ended_.end();
}

bool TradeBroker::Absent(uint32_t player) const {
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    return player != 0 && server &&
           (server->GetPlayerOfHost(static_cast<int>(HostOfPlayer(player))) == 0 ||
            std::find(departed_.begin(), departed_.end(), player) != departed_.end());
}

const TradeBroker::Decided* TradeBroker::DecidedFor(uint32_t player, uint32_t partner) const {
    for (const Decided& d : decided_)
        if (d.player == player && d.partner == partner) return &d;
    return nullptr;
}

void TradeBroker::Answer(uint32_t player, uint32_t partner) {
    GameEngineNetworkInterface* net = Network();
    if (!net) return;
    if (const Decided* decided = DecidedFor(player, partner)) {
        net->TradeFinalize(partner, player, decided->revision);
        return;
    }
    // While the partner's invitation to it stands, it heard the trade end
    // before that invitation: a cancel now would call the invitation off there.
    if (InviteOf(partner, player)) return;
    // Its machine takes the cancel for a no to an invitation it sends the
    // partner before it hears it (one with its return): that opens nothing.
    // Its own word brought the answer, whatever partner it named.
    NoteUnheard(player, partner, player);
    net->TradeCancel(partner, player);
}

const TradeBroker::Invite* TradeBroker::InviteOf(uint32_t from, uint32_t to) const {
    for (const Invite& invite : invites_)
        if (invite.from == from && invite.to == to) return &invite;
    return nullptr;
}

bool TradeBroker::Inspect(uint32_t player, View& view) const {
    const Trade* trade = Of(player);
    if (!trade) return false;
    const Side& mine = trade->sides[trade->sides[0].player == player ? 0 : 1];
    const Side& his = trade->sides[trade->sides[0].player == player ? 1 : 0];
    view.partner = his.player;
    view.gold = mine.gold;
    view.partnerGold = his.gold;
    view.items = mine.items.size();
    view.partnerItems = his.items.size();
    view.revision = trade->revision;
    return true;
}

std::vector<ItemReplicaInfo> TradeBroker::GetOffers(uint32_t player) const {
    std::vector<ItemReplicaInfo> items;
    if (const Trade* trade = Of(player))
        for (const Side& side : trade->sides)
            if (side.player == player)
                for (const Offer& offer : side.items) items.push_back(offer.item);
    return items;
}

std::vector<std::pair<uint32_t, uint32_t>> TradeBroker::GetInvitations() const {
    std::vector<std::pair<uint32_t, uint32_t>> held;
    for (const Invite& invite : invites_) held.emplace_back(invite.from, invite.to);
    return held;
}

}  // namespace GAME
