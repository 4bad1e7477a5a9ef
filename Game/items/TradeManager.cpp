#include "Game/items/TradeManager.h"

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/network/ClientRequests.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"

namespace GAME {

namespace {
// The most a purse holds: no honest offer is larger.
constexpr uint32_t kMoneyCap = 2000000000u;

GameEngineNetworkInterface* TradeNetwork() { return gGameEngine ? gGameEngine->GetNetworkInterface() : nullptr; }
uint32_t Me() { return gGameEngine ? gGameEngine->GetPlayerId() : 0; }

Player* TraderPlayer() { return gGameEngine ? gGameEngine->GetMainPlayer() : nullptr; }

ControllerPlayer* MainController() {
    Player* player = TraderPlayer();
    return player ? Objects().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
}

bool Goes(TradeBroker::Verdict verdict) {
    return verdict != TradeBroker::Verdict::Hold && verdict != TradeBroker::Verdict::Refuse;
}
}  // namespace

// A client's requests pass the server's trade broker on their way; on the
// server its own player's pass it here, before they are sent.
TradeBroker::Verdict TradeManager::Send(TradeBroker::Step step, uint32_t to, uint32_t value, const ItemReplicaInfo* item,
                                        const Vec2& place) {
    TradeBroker::Verdict verdict = TradeBroker::Verdict::Pass;
    NetworkConnectionManager* connections = gEngine->GetNetworkConnectionManager();
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    if (server && connections && connections->IsServer())
        verdict = server->GetTradeBroker().See({step, Me(), to, value, item}, connections->GetLocalHostID());
    GameEngineNetworkInterface* net = TradeNetwork();
    if (!net || !Goes(verdict)) return verdict;
    switch (step) {
        case TradeBroker::Step::Initiate: net->TradeInitiate(Me(), to); break;
        case TradeBroker::Step::Cancel: net->TradeCancel(Me(), to); break;
        case TradeBroker::Step::SetGold: net->TradeSetGoldAmount(Me(), to, value); break;
        case TradeBroker::Step::AddItem:
            if (item) net->TradeAddItem(Me(), to, place, *item);
            break;
        case TradeBroker::Step::RemoveItem: net->TradeRemoveItem(Me(), to, value); break;
        case TradeBroker::Step::Finalize: net->TradeFinalize(Me(), to, value); break;
    }
    return verdict;
}

TradeManager::TradeManager() {
    invitationSound_ = Objects().CreateObjectFromFile<SoundPak>("Records/Sounds/Soundpak/UI/PartyInviteMessagePak.dbr",
                                                                0, true);
}

TradeManager::~TradeManager() {
    // The copies in the sacks belong to the trade alone.
    mine_.DestroyObjects();
    his_.DestroyObjects();
    Objects().DestroyObjectEx(invitationSound_, "Project/Game/TradeManager", __LINE__);
}

// An invitation while anything else is open would leave the other player
// waiting unseen; an acceptance names the request being answered.
void TradeManager::HandleInitiateTradeOutbound(uint32_t player, bool inviting) {
    FollowPlayer();
    if (player == 0 || player == Me()) return;
    if (inviting ? !IsIdle() : (player != pendingRequest_ || tradeActive_ || inviting_)) return;
    inviting_ = inviting;
    if (inviting) invited_ = player;
    Send(TradeBroker::Step::Initiate, player);
}

void TradeManager::HandleCancelTradeOutbound(uint32_t partner) {
    FollowPlayer();
    if (withdrawing_) return;
    // A cancel naming nobody while inviting or asked calls the invitation off
    // (or answers the request no) all the same: else the other side's yes
    // opens a trade on the server and there that this side no longer waits for.
    if (partner == 0 && !tradeActive_) partner = inviting_ ? invited_ : pendingRequest_;
    // Once confirmed, the server may complete the exchange before this cancel
    // reaches it: the partner's confirmation then comes, otherwise the
    // server's cancel. Until one of them arrives nothing is given back.
    if (tradeActive_ && partner != 0 && partner == partner_ && mine_.GetFinalized()) {
        withdrawing_ = true;
        // On the server its own player hears at once.
        if (Send(TradeBroker::Step::Cancel, partner) == TradeBroker::Verdict::Answered) Close(false);
        return;
    }
    // The server hears the cancel before the items made of the offers: it
    // owes them back only once it ended the trade.
    if (partner != 0) Send(TradeBroker::Step::Cancel, partner);
    GiveBackOffers();
    CloseTradeWindow();
    CleanUp();
}

void TradeManager::Close(bool tellPartner) {
    const uint32_t partner = partner_;
    if (tellPartner && partner != 0) Send(TradeBroker::Step::Cancel, partner);
    GiveBackOffers();
    CloseTradeWindow();
    CleanUp();
}

void TradeManager::GiveUpOffers() {
    mine_.DestroyObjects();
    mine_.Clear();
}

bool TradeManager::PartnerChangeEndsWithdrawal() {
    if (!withdrawing_) return false;
    Close(false);
    return true;
}

void TradeManager::HandleInitiateTradeInbound(uint32_t from) {
    FollowPlayer();
    if (inviting_) {
        if (from != invited_) {
            Refuse(from, "tagTradeError01");
            return;
        }
        partner_ = from;
        OpenTradeWindow();
        inviting_ = false;
        return;
    }
    // The server passes an invitation only between players free of any
    // trade, after its word on the last: the trade this side waited on since
    // the partner left ended with no exchange, and this is a new question.
    if (partnerLeft_ && from == partner_) Close(false);
    if (pendingRequest_ == 0 && partner_ == 0) {
        if (gGameEngine)
            gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyTrade,
                                                      "tagTradeError03", true, from, true);
        if (invitationSound_) invitationSound_->Play(true);
        pendingRequest_ = from;
        return;
    }
    if (from == partner_) return;
    // The requester asks again while its invitation waits for an answer: the
    // answer is to the one it asks now.
    if (from == pendingRequest_ && partner_ == 0) {
        requesterLeft_ = false;
        return;
    }
    Refuse(from, "tagTradeError01");
}

void TradeManager::HandleCancelTradeInbound(uint32_t from) {
    FollowPlayer();
    if (awaitingReturn_ && tradeActive_ && from == partner_) {
        SettleAfterCut(false);
        return;
    }
    // The requester called its invitation off: a yes to it opens nothing.
    if (!tradeActive_ && !inviting_ && from == pendingRequest_) {
        requesterLeft_ = true;
        return;
    }
    // While inviting only the invited player may call it off: anyone else's
    // cancel would end an invitation it has nothing to do with.
    if (inviting_ ? from != invited_ : from != partner_) return;
    // A partner who had confirmed what stands here may be waiting to learn
    // whether this side completed: the answering cancel says it did not.
    Close(tradeActive_ && his_.GetFinalized() && !withdrawing_);
}

// Once this side has confirmed the current offers the partner may complete
// the exchange at any moment: its own offers are bound until a change from
// the partner lapses the confirmation. Otherwise a change could cross the
// partner's completing confirmation and only one side would exchange.
bool TradeManager::HandleAddItemOutbound(const Vec2&, uint32_t itemId) {
    FollowPlayer();
    if (!tradeActive_ || mine_.GetFinalized()) return false;
    Player* player = TraderPlayer();
    Item* original = Objects().GetObject<Item>(itemId);
    if (!original || !player || !player->HasItem(itemId)) return false;
    ItemReplicaInfo replica;
    original->GetItemReplicaInfo(replica);
    replica.objectId = Objects().CreateObjectID();
    Item* copy = Item::CreateItem(replica);
    if (!copy) return false;
    InventorySack& sack = mine_.GetInventorySack();
    Vec2 place = sack.AddItemAndReturnPoint(copy);
    if (place.x < 0.0f) {
        Objects().DestroyObjectEx(copy, "Project/Game/TradeManager", __LINE__);
        return false;
    }
    OfferChanged();
    // The copy stands for the original from now on: it comes back as a new
    // object on cancel. The original goes at once, so that nothing (a second
    // offer, a sale, a save) finds it still carried.
    player->TakeItemFromCharacter(itemId);
    Objects().DestroyObjectEx(original, "Project/Game/TradeManager", __LINE__);
    NoteRemade(itemId, replica.objectId);
    copy->GetItemReplicaInfo(replica);
    if (Goes(Send(TradeBroker::Step::AddItem, partner_, 0, &replica, sack.PixelsToGrid(place))))
        if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient())
            players->GetKeptWords().NoteOffer(replica);
    return true;
}

bool TradeManager::HandleRemoveItemOutbound(uint32_t itemId, uint32_t* returned) {
    FollowPlayer();
    if (returned) *returned = 0;
    if (!tradeActive_ || mine_.GetFinalized()) return false;
    if (mine_.GetInventorySack().GetInventory().count(itemId) == 0) return false;
    OfferChanged();
    // The server hears the offer taken back before the item made of it.
    Send(TradeBroker::Step::RemoveItem, partner_, itemId);
    TakeBackOffer(itemId, returned);
    return true;
}

void TradeManager::TakeBackOffer(uint32_t itemId, uint32_t* returned) {
    // The original left the player when offered: it comes back as a new object.
    if (const Item* copy = Objects().GetObject<Item>(itemId)) {
        const uint32_t made = TradeState::GiveCopyToPlayer(*copy);
        if (returned) *returned = made;
    }
    mine_.RemoveItem(itemId);
}

void TradeManager::RefuseOffer(uint32_t itemId) {
    // Without word the sender would keep it listed and lose it in the exchange.
    OfferChanged();
    Send(TradeBroker::Step::RemoveItem, partner_, itemId);
}

void TradeManager::HandleSetGoldAmountOutbound(uint32_t amount) {
    FollowPlayer();
    if (!tradeActive_ || mine_.GetFinalized()) return;
    Player* player = TraderPlayer();
    if (!player) return;
    // The offer is held out of the purse: spent elsewhere meanwhile, it would
    // be paid only in part while the partner credits all of it.
    const uint32_t held = mine_.GetGoldAmount();
    const uint64_t available = uint64_t{player->GetCurrentMoney()} + held;
    if (amount > available) amount = static_cast<uint32_t>(available);
    if (amount > held)
        player->SubtractMoney(amount - held);
    else
        player->AddMoney(held - amount);
    OfferChanged();
    mine_.SetGoldAmount(amount);
    Send(TradeBroker::Step::SetGold, partner_, amount);
}

void TradeManager::HandleAddItemInbound(uint32_t from, const Vec2& gridPosition, const ItemReplicaInfo& replica) {
    FollowPlayer();
    if (!tradeActive_ || from != partner_) return;
    if (PartnerChangeEndsWithdrawal()) return;
    // The sender counted its change whether or not it lands here.
    OfferChanged();
    // The id is the sender's copy's: it names the item in a later removal.
    if (replica.objectId == 0 || Objects().GetObject(replica.objectId)) {
        gEngine->Log(1, "TradeManager: offered item id 0x%x from 0x%x is not free here", replica.objectId, from);
        // Id 0 names nothing he could take back, and an id of my own offers
        // would take mine off his side.
        if (replica.objectId != 0 && mine_.GetInventorySack().GetInventory().count(replica.objectId) == 0)
            RefuseOffer(replica.objectId);
        return;
    }
    Item* item = Item::CreateItem(replica);
    if (!item) {
        gEngine->Log(1, "TradeManager: offer from 0x%x makes no item (\"%s\")", from, replica.baseName.c_str());
        RefuseOffer(replica.objectId);
        return;
    }
    if (!his_.PlaceItem(gridPosition, item)) {
        gEngine->Log(1, "TradeManager: no room for the item 0x%x offered by 0x%x", replica.objectId, from);
        Objects().DestroyObjectEx(item, "Project/Game/TradeManager", __LINE__);
        RefuseOffer(replica.objectId);
    }
}

void TradeManager::HandleRemoveItemInbound(uint32_t from, uint32_t itemId) {
    FollowPlayer();
    if (!tradeActive_ || from != partner_) return;
    if (PartnerChangeEndsWithdrawal()) return;
    OfferChanged();
    if (his_.RemoveItem(itemId)) return;
    // He refused one of mine: it comes back to the player, as his side no longer lists it.
    if (mine_.GetInventorySack().GetInventory().count(itemId) != 0) {
        gEngine->Log(1, "TradeManager: 0x%x refused the offered item 0x%x", from, itemId);
        TakeBackOffer(itemId, nullptr);
    }
}

void TradeManager::HandleSetGoldAmountInbound(uint32_t from, uint32_t amount) {
    FollowPlayer();
    if (!tradeActive_ || from != partner_) return;
    if (PartnerChangeEndsWithdrawal()) return;
    // No purse holds more, so no honest side offers more; paid as a signed
    // amount it would even take gold from this side.
    if (amount > kMoneyCap) {
        gEngine->Log(1, "TradeManager: gold offer %u from 0x%x refused: no purse holds it", amount, from);
        Close(true);
        return;
    }
    OfferChanged();
    his_.SetGoldAmount(amount);
}

void TradeManager::HandleHostLeftGame(int host) {
    // A trade of a player this machine no longer plays ended on the server
    // with that player: no cut makes it one to wait for.
    FollowPlayer();
    const auto of = [host](uint32_t player) { return player != 0 && (player >> 28) == static_cast<uint32_t>(host); };
    // Cut off from the server, a side that confirmed cannot learn whether
    // the server made the exchange until it is back: it keeps its offers
    // bound and waits for the server's word then. Otherwise the server cannot
    // have exchanged them.
    NetworkConnectionManager* connections = gEngine->GetNetworkConnectionManager();
    const bool cutOff = host == 0 && connections && connections->IsClient();
    const bool confirmed = tradeActive_ && (mine_.GetFinalized() || withdrawing_);
    if (cutOff && confirmed) awaitingReturn_ = true;
    // A partner who left ends the trade as his cancel would: my offers come
    // back and nobody is told. But once confirmed, the server may have made
    // the exchange before he left: its word (his confirmation, or its
    // cancel, sent before the news that he left) says which, and this side
    // waits for it.
    const bool partnerLeft = of(partner_) && !(confirmed && connections && connections->IsClient());
    if (!awaitingReturn_ && (partnerLeft || (inviting_ && of(invited_)) || (cutOff && (tradeActive_ || inviting_))))
        Close(false);
    if (tradeActive_ && of(partner_)) partnerLeft_ = true;
    // The question stays on screen; its answer then opens nothing.
    if (of(pendingRequest_) || (cutOff && pendingRequest_ != 0)) requesterLeft_ = true;
}

void TradeManager::HandleFinalizeTradeOutbound() {
    FollowPlayer();
    // Cut off after confirming, the trade ended on the server as it heard the
    // host leave: only its word settles the window. A confirmation would
    // name a trade it no longer holds (from a player loaded anew, one it
    // never held).
    if (!tradeActive_ || withdrawing_ || awaitingReturn_) return;
    // Gold past the purse's limit would be lost to both sides in the exchange.
    const Player* player = TraderPlayer();
    if (player && uint64_t{player->GetCurrentMoney()} + his_.GetGoldAmount() > kMoneyCap) {
        gEngine->Log(1, "TradeManager: %u gold offered by 0x%x would not fit into the purse", his_.GetGoldAmount(),
                     partner_);
        return;
    }
    // A side completes only on the partner's confirmation, which the server
    // hands on once it made the exchange; on the server its own player's
    // partner's confirmation may stand already.
    const TradeBroker::Verdict verdict = Send(TradeBroker::Step::Finalize, partner_, revision_);
    if (verdict == TradeBroker::Verdict::Refuse) return;
    mine_.SetFinalized(true);
    if (verdict != TradeBroker::Verdict::Complete) return;
    his_.SetFinalized(true);
    FinalizeTradeLocally();
}

void TradeManager::HandleFinalizeTradeInbound(uint32_t from, uint32_t revision) {
    FollowPlayer();
    if (!tradeActive_ || from != partner_) return;
    // An exchange of other offers (an earlier one) is no word on this one.
    if (awaitingReturn_) {
        SettleAfterCut(revision == revision_);
        return;
    }
    // A confirmation of offers that have changed since: it lapsed with the
    // change here, as this side's did; the offers stand.
    if (revision != revision_) return;
    his_.SetFinalized(true);
    if (mine_.GetFinalized()) FinalizeTradeLocally();
}

void TradeManager::FinalizeTradeLocally(bool hisGold) {
    if (!tradeActive_) return;
    ControllerPlayer* controller = MainController();
    mine_.RemoveItems(controller);
    // My gold left the purse when offered; his is at most the purse's limit.
    if (GameEngineNetworkInterface* net = TradeNetwork())
        if (hisGold && his_.GetGoldAmount() != 0)
            net->GiveGoldToPlayer(Me(), static_cast<int32_t>(his_.GetGoldAmount()));
    mine_.SetGoldAmount(0);
    his_.DeleteAndCreateItemsForPlayer(controller);
    // The partner completes on the server's word too: nobody needs telling.
    Close(false);
}

void TradeManager::ReturnItems() { mine_.ReturnItems(MainController()); }

// The server's word after a cut: the exchange it made, or the offers back.
// The server's copy of the player got them as it decided; this machine
// makes them itself, as it would have had it heard at once.
void TradeManager::SettleAfterCut(bool exchanged) {
    awaitingReturn_ = false;
    if (exchanged) {
        FinalizeTradeLocally(true);
        return;
    }
    Close(false);
}

void TradeManager::GiveBackOffers() {
    ReturnItems();
    if (Player* player = TraderPlayer()) player->AddMoney(mine_.GetGoldAmount());
    mine_.SetGoldAmount(0);
}

TradeManager::Held TradeManager::GetHeldFor(uint32_t playerId) const {
    Held held;
    if (playerId == 0 || playerId != Me()) return held;
    // Confirmed offers may be the partner's already: until the server's
    // word, they are not counted as the player's.
    if (mine_.GetFinalized() || withdrawing_) return held;
    held.gold = mine_.GetGoldAmount();
    for (const auto& [id, rect] : mine_.GetInventorySack().GetInventory()) held.items.push_back(id);
    return held;
}

TradeManager::Invitations TradeManager::GetInvitations() const {
    Invitations standing;
    if (player_ != Me()) return standing;
    if (inviting_) standing.invites = invited_;
    // A question whose sender called it off stays on screen, but its yes opens nothing.
    if (pendingRequest_ != 0 && !requesterLeft_) standing.askedBy = pendingRequest_;
    return standing;
}

// What this machine traded or was asked was its player's: one made anew (a
// character loaded again) starts with none of it, the server having ended
// it with the player that went. But a trade confirmed before a cut waits for
// the server's word whoever plays: the offers are bound, and the word (to
// its host) settles them into the player it plays then.
void TradeManager::FollowPlayer() {
    const uint32_t me = Me();
    if (me == 0 || me == player_) return;
    if (player_ != 0 && !awaitingReturn_) {
        CloseTradeWindow();
        CleanUp();
    }
    player_ = me;
}

void TradeManager::ShutDown() {
    // Whoever waits on this side hears that it is over (the server first,
    // so that it owes back the offers made again below).
    const bool confirmed = tradeActive_ && (mine_.GetFinalized() || withdrawing_);
    // A question its requester called off is answered by nobody: the server
    // would read a cancel of it against that requester's next invitation.
    const uint32_t asking = requesterLeft_ ? 0u : pendingRequest_;
    for (uint32_t other : {tradeActive_ ? partner_ : 0u, inviting_ ? invited_ : 0u, asking})
        if (other != 0) Send(TradeBroker::Step::Cancel, other);
    // A game that ends after confirming cannot wait for the server's word:
    // the offers are given up, as when the link is lost.
    if (confirmed)
        GiveUpOffers();
    else
        GiveBackOffers();
    CloseTradeWindow();
    CleanUp();
}

void TradeManager::Update() {
    FollowPlayer();
    if (pendingRequest_ == 0 || !gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(DialogManager::PartyTrade) == 0) return;
    uint32_t requester = pendingRequest_;
    const bool answeredYes = dialogs.GetResponseFor(DialogManager::PartyTrade).answer == 1;
    if (requesterLeft_) {
        pendingRequest_ = 0;
        requesterLeft_ = false;
        return;
    }
    if (answeredYes && (tradeActive_ || inviting_)) {
        // A yes opens nothing while another trade or invitation is under way.
        Refuse(requester, "tagTradeError01");
    } else if (answeredYes) {
        HandleInitiateTradeOutbound(requester, false);
        // On the server, its broker may have called the question off as the yes passed.
        if (!requesterLeft_) {
            partner_ = requester;
            OpenTradeWindow();
        }
    } else {
        if (GameEngineNetworkInterface* net = TradeNetwork())
            net->DisplayMessageRemote(requester, Me(), false, "tagTradeError02");
        HandleCancelTradeOutbound(requester);
    }
    pendingRequest_ = 0;
    requesterLeft_ = false;
}

void TradeManager::OfferChanged() {
    ++revision_;
    mine_.SetFinalized(false);
    his_.SetFinalized(false);
}

void TradeManager::CleanUp() {
    partner_ = 0;
    pendingRequest_ = 0;
    tradeActive_ = false;
    withdrawing_ = false;
    awaitingReturn_ = false;
    partnerLeft_ = false;
    inviting_ = false;
    invited_ = 0;
    requesterLeft_ = false;
    revision_ = 0;
    // Whatever the sacks still hold are copies nobody receives: the partner
    // keeps his own items, and mine came back to the player already.
    mine_.DestroyObjects();
    his_.DestroyObjects();
    mine_.Clear();
    his_.Clear();
}

void TradeManager::Refuse(uint32_t from, const char* tag) {
    GameEngineNetworkInterface* net = TradeNetwork();
    if (!net) return;
    net->DisplayMessageRemote(from, Me(), false, tag);
    Send(TradeBroker::Step::Cancel, from);
}

}  // namespace GAME
