#include "tests/support/TradeSequence.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Engine/Level.h"
#include "Engine/LocalNetwork.h"
#include "Engine/ObjectManager.h"
#include "Engine/RecordDatabase.h"
#include "Engine/Region.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/items/TradeManager.h"
#include "Game/network/Census.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/KeptWords.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "tests/support/PeerStart.h"

namespace GAME::test {

// A player whose bag takes whatever it is given.
class TradeSequencePlayer : public Player {
    GAME_DECLARE_CLASS()
public:
    bool IsInventorySpaceAvailable(const Item*) const override { return true; }
    void GiveItemToCharacter(Item* item) override {
        if (item) GetInventory().AddItemToInventory(item->GetObjectId(), false);
    }
};

GAME_DEFINE_CLASS(TradeSequencePlayer, Player)

namespace {

constexpr int kClients = 2;
constexpr uint32_t kGold = 5000;
constexpr int kItemsEach = 4;
// The players' own items carry seeds no market draws (those stay below 32768),
// so each can be followed through trades, sales and buy-backs.
constexpr uint32_t kFirstSeed = 40000;
constexpr const char* kGem = "Records/Test/Trade/Gem.dbr";
constexpr const char* kMarket = "Records/Test/Trade/Market.dbr";
constexpr const char* kMerchant = "Records/Test/Trade/Merchant.dbr";

enum Op {
    Invite, Accept, Refuse, OfferItem, Withdraw, OfferGold, BuyFixed, BuyStock, Sell, BuyBack, Confirm, Cancel,
    ConfirmAndCut, Cut, Reconnect, Save, ShutDown, Quit, ReplicateAll, Hold, Release, DropFirst, Remake,
    // Appended, so that a list of the steps above keeps its meaning.
    HoldFor, CutLosing, RaceStock, WorldFrames, ReconnectAnew, NumOps
};
static_assert(NumOps == TradeSequence::kSteps);

const char* const kOpNames[] = {"invite",  "accept",   "refuse",  "offer item",      "withdraw", "offer gold",
                                "buy a fixed good",    "buy from the stock", "sell", "buy back", "confirm",
                                "cancel",  "confirm and be cut off", "be cut off", "reconnect", "save",
                                "shut down", "quit", "replicate", "hold a machine's frames",
                                "release a machine's frames", "drop the first frame waiting for a machine",
                                "load its character anew", "hold a machine's frames some steps",
                                "be cut off, losing what waits for it", "both buy one stock good",
                                "run the world's frames", "reconnect with its character loaded anew"};

const char* const kTextures[] = {"gem.tex", "potion.tex", "ring.tex"};

void AddRecords() {
    RecordDatabase& records = ObjectManager::GetRecords();
    if (records.Find(kMerchant)) return;
    records.AddRecord(kGem, "Class = OneShot\nitemCost = 120\nbitmap = gem.tex\n");
    records.AddRecord("Records/Test/Trade/Potion.dbr", "Class = OneShot\nitemCost = 30\nbitmap = potion.tex\n");
    std::string table = "Class = LootItemTable_FixedWeight\n";
    for (int i = 1; i <= 3; ++i) {
        const std::string ring = "Records/Test/Trade/Ring" + std::to_string(i) + ".dbr";
        records.AddRecord(ring, "Class = OneShot\nitemCost = " + std::to_string(40 * i) + "\nbitmap = ring.tex\n");
        table += "lootName" + std::to_string(i) + " = " + ring + "\nlootWeight" + std::to_string(i) + " = 1\n";
    }
    records.AddRecord("Records/Test/Trade/RingTable.dbr", table);
    records.AddRecord(kMarket,
                      "marketNumRingMin = 3\nmarketNumRingMax = 3\nmarketRingTable1 = Records/Test/Trade/RingTable.dbr\n"
                      "marketHealthPotion = Records/Test/Trade/Potion.dbr\nmarketCostAdjustment = 10\n"
                      "marketDepreciation = 50\nmarketRefreshTimeMin = 1000\nmarketRefreshTimeMax = 1000\n");
    records.AddRecord(kMerchant, std::string("Class = NpcMerchant\nmarketFileName = ") + kMarket + "\n");
}

uint32_t SeedOf(uint32_t itemId) {
    const Item* item = Objects().GetObject<Item>(itemId);
    if (!item) return 0;
    ItemReplicaInfo replica;
    item->GetItemReplicaInfo(replica);
    return replica.seed;
}

MarketClient* Market(uint32_t merchantId) {
    GameEngineClientServicesModule* services = gGameEngine->GetClientServices();
    return services ? services->GetMarketClient(merchantId) : nullptr;
}

}  // namespace

struct TradeSequence::Peer {
    std::unique_ptr<Level> level;  // outlives the context's world
    std::unique_ptr<EngineContext> context;
    uint32_t player = 0;
    bool cut = false;
    // Its game ended after confirming while the machine stayed connected: it
    // gave its offers up and shows nothing more (no replica, no dealing);
    // its host leaves next, and hears the server's word when it is back.
    bool ended = false;
    // Cut off with the server's answers to it lost: until it is back, its
    // machine misses what the server did.
    bool missed = false;
    // Cut for a frame lost on its way, to it or from it (NoticeCuts).
    bool cutForALostFrame = false;
    // Back (or its character loaded anew): the books hold its account, which
    // its machine shows once they answered it.
    bool answerDue = false;
    // The books' answers its machine handled: one sent in a world's last frame
    // (an item taken is a command) is handled at its next frame.
    size_t answersHandled = 0;
    size_t answersSent = 0;

    Player* Main() const { return Objects().GetObject<Player>(player); }
};

const char* TradeSequence::StepName(int step) { return kOpNames[((step % kSteps) + kSteps) % kSteps]; }

TradeSequence::TradeSequence() {
    AddRecords();
    network_ = std::make_unique<LocalNetwork>();
    for (int host = 0; host <= kClients; ++host) {
        auto peer = std::make_unique<Peer>();
        peer->context = std::make_unique<EngineContext>("h" + std::to_string(host));
        {
            EngineContext::Scope scope(*peer->context);
            // The server's lines are read for refusals; the clients' are not kept.
            gEngine->SetLogKeep(host == 0);
            StartPeerModule(host);
        }
        network_->Join(*peer->context, host);
        peers_.push_back(std::move(peer));
    }
    uint32_t seed = kFirstSeed;
    for (auto& peer : peers_) {
        EngineContext::Scope scope(*peer->context);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        for (const char* texture : kTextures) gEngine->GetGraphicsEngine()->SetTextureSize(texture, 32, 32);
        gGameEngine->GetRandomGen().Seed(1);
        Region* region = gEngine->GetWorld()->AddRegion(7, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(512, 512, 512));
        peer->level = std::make_unique<Level>();
        region->SetLevel(peer->level.get());
        auto* player = Objects().CreateObject<TradeSequencePlayer>("TradeSequencePlayer");
        gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10, 0, 10))));
        player->AddMoney(kGold);
        expectedGold_ += kGold;
        peer->player = player->GetObjectId();
        for (int i = 0; i < kItemsEach; ++i) {
            ItemReplicaInfo gem;
            gem.baseName = kGem;
            gem.seed = seed++;
            if (Item* item = Item::CreateItem(gem)) player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
        }
        // Made the main player with what it brings: on the server, as the
        // game was before its first count.
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        // The merchant is one entity of the world: the same id on every machine.
        auto* merchant = Objects().CreateObjectFromFile<NpcMerchant>(kMerchant, merchantId_);
        if (!merchant) continue;
        merchantId_ = merchant->GetObjectId();
        gEngine->GetWorld()->AddEntity(merchant, WorldCoords(WorldVec3(region, Vec3(12, 0, 10))));
    }
    // The server holds each client's player and admits it: its books open
    // with what it brings.
    Replicate();
    for (int host = 1; host <= kClients; ++host) Announce(host);
    Pump();
    Frames(8);
}

void TradeSequence::Replicate() {
    for (auto& peer : peers_) {
        if (peer->ended) continue;  // its game ended: it shows nothing more
        EngineContext::Scope scope(*peer->context);
        // A machine's frame looks at its kept words (its world update) before
        // it replicates: a word the server never took goes again before a
        // replica says the machine heard that.
        if (peer != peers_.front()) gGameEngine->GetPlayerManagerClient()->GetKeptWords().Update();
        ReplicationManager::Get()->Update();
    }
    Pump();
    replicated_ = !AnyHeld();
}

void TradeSequence::Announce(int host) {
    EngineContext::Scope scope(*peers_[static_cast<size_t>(host)]->context);
    Player* player = peers_[static_cast<size_t>(host)]->Main();
    if (!player) return;
    PlayerNetBasicInfo record;
    player->GetPlayerNetBasicInfo(record);
    gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
}

size_t TradeSequence::AnswersTo(Peer& peer) {
    EngineContext::Scope scope(*peers_[0]->context);
    const ServerBooks& books = gGameEngine->GetPlayerManagerServer()->GetBooks();
    // Its account away (cut off), the last count stands: what reached it waits there.
    if (books.IsOpen(peer.player)) peer.answersSent = books.Summarize(peer.player).answers;
    return peer.answersSent;
}

TradeSequence::Outcome TradeSequence::Outcomes() {
    EngineContext::Scope scope(*peers_[0]->context);
    return {gGameEngine->GetPlayerManagerServer()->GetTradeBroker().GetExchanges(), deals_};
}

bool TradeSequence::Dropped() const {
    for (int host = 1; host <= kClients; ++host)
        if (lostTo_[host] || lostFrom_[host]) return true;
    return lostForGood_;
}

void TradeSequence::NoticeCuts() {
    for (int host = 1; host <= kClients; ++host) {
        Peer& peer = *peers_[static_cast<size_t>(host)];
        if (peer.cut || network_->IsConnected(host)) continue;
        peer.cut = true;
        peer.missed = true;
        peer.cutForALostFrame = true;
    }
}

bool TradeSequence::AnyMissed() const {
    return std::any_of(peers_.begin(), peers_.end(), [](const auto& peer) { return peer->missed; });
}

bool TradeSequence::AnyHeld() const {
    for (int host = 0; host <= kClients; ++host)
        if (network_->IsHeld(host)) return true;
    return false;
}

TradeSequence::~TradeSequence() {
    for (auto& peer : peers_) {
        EngineContext::Scope scope(*peer->context);
        ShutdownObjects();
    }
    network_.reset();
    peers_.clear();
}

void TradeSequence::Pump() { network_->Pump(); }

void TradeSequence::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        for (auto& peer : peers_) {
            EngineContext::Scope scope(*peer->context);
            gGameEngine->GetServerServices()->Update(1);
            gGameEngine->GetClientServices()->Update(1);
        }
        Pump();
    }
}

std::string TradeSequence::Step(uint8_t op, uint8_t arg) {
    const int kind = op % kSteps;
    const int actor = 1 + (arg & 1);
    Peer& peer = *peers_[static_cast<size_t>(actor)];
    const uint32_t partner = peers_[static_cast<size_t>(3 - actor)]->player;
    const uint32_t choice = arg >> 1u;
    NoticeCuts();
    // Frames held for some steps go on once those steps are over.
    bool released = false;
    for (int host = 0; host <= kClients; ++host)
        if (holdFor_[host] > 0 && --holdFor_[host] == 0) {
            network_->Release(host);
            released = true;
        }
    if (released) {
        Pump();
        replicated_ = false;
    }
    if (!network_->IsHeld(0)) anewWhileHeld_[1] = anewWhileHeld_[2] = 0;
    const bool calm = Calm();
    // A confirmation stands only while nothing but steps that touch no trade
    // followed it, and only one pressed while calm: every other step may
    // honestly have changed or ended the trade.
    if (!calm || !Untouching(kind)) confirmed_[1] = confirmed_[2] = {};
    // The schedule: which machine's frames wait, go on, or lose the first in line.
    if (kind == Hold || kind == Release || kind == DropFirst || kind == HoldFor) {
        const int host = arg % (kClients + 1);
        if (kind == Hold) network_->Hold(host);
        // Held through the next 1 to 3 steps.
        if (kind == HoldFor) {
            network_->Hold(host);
            holdFor_[host] = 2 + static_cast<int>(arg / (kClients + 1) % 3);
        }
        if (kind == Release) network_->Release(host);
        if (kind == DropFirst) {
            const std::vector<uint8_t>& inbox = network_->GetInbox(host);
            const int source = inbox.size() > 2 ? inbox[2] : 0;
            if (network_->DropFirst(host)) {
                if (host != 0) lostTo_[host] = true;
                else if (source > 0 && source <= kClients) lostFrom_[source] = true;
                else lostForGood_ = true;
            }
        }
        Pump();
        // What arrived now the machines show at their next replication.
        replicated_ = false;
        return Check();
    }
    if (kind == ReplicateAll) {
        Replicate();
        return Check();
    }
    if (kind == WorldFrames) {
        // Each machine still in its game runs 1 to 3 frames of its world
        // (what its commands queued runs, and it counts as heard there). The
        // answers waiting with a held machine's frames have not reached it:
        // it handles them at its first frame after they arrive.
        auto handles = [&](size_t host) {
            const Peer& machine = *peers_[host];
            return !machine.cut && !machine.ended && !network_->IsHeld(static_cast<int>(host));
        };
        for (uint32_t frame = 0; frame <= choice % 3; ++frame) {
            for (size_t host = 0; host < peers_.size(); ++host)
                if (handles(host)) peers_[host]->answersHandled = AnswersTo(*peers_[host]);
            for (auto& machine : peers_) {
                if (machine->cut || machine->ended) continue;
                EngineContext::Scope scope(*machine->context);
                gEngine->GetWorld()->Update(33);
                gGameEngine->Update(33);
            }
            Pump();
        }
        // What the last frame brought its player (the books' answers: an
        // item taken is a command) runs before the player acts again, as the
        // next frame would run it.
        for (size_t host = 0; host < peers_.size(); ++host) {
            Peer& machine = *peers_[host];
            if (machine.cut || machine.ended) continue;
            EngineContext::Scope scope(*machine.context);
            if (Player* player = machine.Main()) player->ExecuteCommands();
            if (handles(host)) machine.answersHandled = AnswersTo(machine);
        }
        Pump();
        Replicate();
        return Check();
    }
    if (kind == RaceStock) {
        RaceForStock(actor, choice);
        Replicate();
        return Check();
    }
    const bool reconnect = kind == Reconnect || kind == ReconnectAnew;
    if (peer.cut && !reconnect) return Check();  // a machine cut off takes no part
    // One cut for a frame it lost comes back once the server, its frames
    // not held, could hear it leave.
    if (reconnect && peer.cutForALostFrame && network_->IsHeld(0)) return Check();
    // Nor does one announce itself more often than a host does in one frame
    // (see Remake).
    if (reconnect && network_->IsHeld(0) && anewWhileHeld_[actor] >= 4) return Check();
    // A game that ended takes no part either: its host leaves next (and,
    // once cut off, may join again).
    if (peer.ended && !peer.cut && kind != Cut && kind != CutLosing && kind != Quit) return Check();
    std::string broke;
    bool gaveUp = false;
    bool remade = false;
    uint32_t pressedWith = 0;  // the partner of a confirmation pressed while calm
    const uint32_t exchangesBefore = Outcomes().exchanges;
    // What each side offers, as the side cut off or shut down saw it (the
    // terms it confirmed, whatever the partner's machine did since).
    GiveUp risked;
    const bool cut = kind == ConfirmAndCut || kind == Cut || kind == CutLosing;
    if (cut || kind == Quit || kind == ShutDown) {
        EngineContext::Scope scope(*peer.context);
        TradeManager& trade = *gGameEngine->GetTradeManager();
        for (int side = 0; side < 2; ++side) {
            const TradeState& offered = side == 0 ? trade.GetMyTradeState() : trade.GetHisTradeState();
            risked.gold[side] = offered.GetGoldAmount();
            for (const auto& [id, rect] : offered.GetInventorySack().GetInventory())
                if (const uint32_t seed = SeedOf(id); seed >= kFirstSeed) risked.seeds[side].push_back(seed);
        }
    }
    {
        EngineContext::Scope scope(*peer.context);
        TradeManager& trade = *gGameEngine->GetTradeManager();
        Player* player = peer.Main();
        switch (kind) {
            case Invite:
                // As its window offers: a player its machine lists in the game.
                if (gGameEngine->GetPlayerManagerClient()->IsPlayerInGame(partner))
                    trade.HandleInitiateTradeOutbound(partner, true);
                break;
            case Accept:
            case Refuse:
                gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, kind == Accept ? 1 : 0});
                trade.Update();
                break;
            case OfferItem:
                if (player && !player->GetInventoryItems().empty()) {
                    const std::vector<uint32_t>& carried = player->GetInventoryItems();
                    trade.HandleAddItemOutbound(Vec2(), carried[choice % carried.size()]);
                }
                break;
            case Withdraw: {
                const auto& offered = trade.GetMyTradeState().GetInventorySack().GetInventory();
                if (!offered.empty()) trade.HandleRemoveItemOutbound(offered.begin()->first);
                break;
            }
            case OfferGold: trade.HandleSetGoldAmountOutbound(choice * 60); break;
            case BuyFixed:
            case BuyStock:
            case Sell:
            case BuyBack: broke = MarketStep(actor, kind, arg, calm); break;
            case Confirm:
            case ConfirmAndCut:
                if (kind == Confirm && calm && trade.GetIsTradeActive() && !trade.IsWithdrawing())
                    pressedWith = trade.GetTradePartner();
                trade.HandleFinalizeTradeOutbound();
                break;
            case Cancel: trade.HandleCancelTradeOutbound(trade.GetTradePartner()); break;
            case Save:
                if (player) {
                    // The file says what the player owns: what a trade holds counts as carried.
                    IOStreamWrite out;
                    player->StreamProperties(&out);
                    auto* read = Objects().CreateObject<TradeSequencePlayer>("TradeSequencePlayer");
                    IOStreamRead in(out.GetBytes(), IOStream::kState);
                    read->StreamProperties(&in);
                    // Confirmed offers wait for the server's word: not the player's to save.
                    const bool confirmed = trade.GetMyTradeState().GetFinalized() || trade.IsWithdrawing();
                    const uint32_t owned =
                        player->GetCurrentMoney() + (confirmed ? 0 : trade.GetMyTradeState().GetGoldAmount());
                    if (read->GetCurrentMoney() != owned)
                        broke = "the save holds " + std::to_string(read->GetCurrentMoney()) + " gold of " +
                                std::to_string(owned);
                    Objects().DestroyObjectEx(read, "TradeSequence", __LINE__);
                }
                break;
            case Remake:
                // As a game loads its character again, before any replica
                // showed what it did last; a trade open then ends with the
                // player that goes, its offers back on the server's books.
                // Held frames reach the server in one delivery, where a host
                // announces no more players than it does in one frame (4).
                if (player && (!network_->IsHeld(0) || anewWhileHeld_[actor] < 4)) remade = MakeAnew(peer);
                if (remade && network_->IsHeld(0)) ++anewWhileHeld_[actor];
                break;
            case ShutDown:
            case Quit:
                // A side that confirmed gives its offers up: the server's word will not reach it.
                gaveUp = trade.GetMyTradeState().GetFinalized() || trade.IsWithdrawing();
                trade.ShutDown();
                peer.ended = peer.ended || gaveUp;
                break;
            default: break;
        }
        // Cut off, a side that confirmed learns nothing more of its trade.
        if (cut)
            gaveUp = trade.GetIsTradeActive() && (trade.GetMyTradeState().GetFinalized() || trade.IsWithdrawing());
    }
    if (gaveUp) giveUps_.push_back(std::move(risked));
    if (remade) {
        Announce(actor);
        peer.answerDue = true;
    }
    if (cut || kind == Quit) {
        // The server's answers waiting for the machine are lost with the cut:
        // it misses what the server did until it is back.
        if (kind == CutLosing)
            while (network_->DropFirst(actor)) peer.missed = true;
        // What the machine sent before the cut is still on its way.
        network_->Disconnect(actor);
        peer.cut = true;
    } else if (reconnect && peer.cut) {
        // What reached the machine before it was cut off is handled there
        // (with the news that the others left) before it joins again.
        network_->Release(actor);
        Pump();
        network_->Leave(actor);
        network_->Join(*peer.context, actor);
        // A new connection: what the old one lost, the return road settles,
        // once the server heard the machine leave (its frames not held).
        // Back before that, it is left open: the server then hears the old
        // connection's frames after the new one began.
        if (!network_->IsHeld(0)) lostTo_[actor] = lostFrom_[actor] = false;
        peer.cut = false;
        peer.cutForALostFrame = false;
        peer.ended = false;
        // A game joined again knows nothing of the markets' dealings before:
        // its market is made anew and asks for the listing.
        {
            EngineContext::Scope scope(*peer.context);
            gGameEngine->DestroyMarketClient(merchantId_);
            gGameEngine->CreateMarketClient(merchantId_);
            gGameEngine->GetClientServices()->Update(1);
        }
        // Its player is admitted again once the server holds what it brings
        // (the books' check takes what it brought when it sees them open).
        Pump();
        // Or the game loads its character anew as it joins again.
        if (kind == ReconnectAnew) {
            EngineContext::Scope scope(*peer.context);
            MakeAnew(peer);
        }
        Replicate();
        Announce(actor);
        if (network_->IsHeld(0)) ++anewWhileHeld_[actor];
        // Back in the game, the server's word reaches it (the offers it gave
        // up and got back, what it missed), which its machine shows at the
        // next replication: one round, then the step's own.
        Pump();
        Replicate();
        peer.missed = false;
        peer.answerDue = true;
    }
    Pump();
    if (!broke.empty()) return broke;
    // A step is a frame: each machine replicates what it owns at its end.
    Replicate();
    if (std::string checked = Check(); !checked.empty()) return checked;
    if (pressedWith == 0) return {};
    // Both sides confirmed the same offers while calm: the second
    // confirmation reached the server at once, which then holds both.
    const uint32_t exchanges = Outcomes().exchanges;
    Confirmed& other = confirmed_[3 - actor];
    if (exchanges != exchangesBefore) {
        confirmed_[1] = confirmed_[2] = {};
    } else if (other.partner == peer.player && pressedWith == partner) {
        return "both sides confirmed their trade while all was calm, and the server made no exchange (" +
               std::to_string(exchanges) + " made)";
    } else {
        confirmed_[actor] = {pressedWith, exchanges};
    }
    return {};
}

bool TradeSequence::Untouching(int kind) {
    switch (kind) {
        // The trade's own steps, and those that end a side's game, connection or player.
        case Invite: case Accept: case Refuse: case OfferItem: case Withdraw: case OfferGold: case Cancel:
        case ConfirmAndCut: case Cut: case CutLosing: case Reconnect: case ReconnectAnew: case ShutDown: case Quit:
        case Remake: return false;
        default: return true;
    }
}

bool TradeSequence::Calm() {
    if (Dropped() || AnyHeld() || AnyMissed() || !replicated_ || !giveUps_.empty()) return false;
    return std::none_of(peers_.begin(), peers_.end(), [&](const auto& p) {
        return p->cut || p->ended || p->answerDue || AnswersTo(*p) != p->answersHandled;
    });
}

bool TradeSequence::MakeAnew(Peer& peer) {
    // A player of its purse and items (under new ids) takes the first one's place.
    Player* player = peer.Main();
    if (!player) return false;
    // A game loads its character between frames: what the last delivery
    // brought it (the books' answers: an item taken is a command) has run.
    player->ExecuteCommands();
    auto* made = Objects().CreateObject<TradeSequencePlayer>("TradeSequencePlayer");
    made->AddMoney(player->GetCurrentMoney());
    for (uint32_t id : player->GetInventoryItems()) {
        ItemReplicaInfo item = Objects().GetObject<Item>(id)->GetItemReplicaInfo();
        item.objectId = Objects().CreateObjectID();
        if (Item* copy = Item::CreateItem(item)) made->GiveItemToCharacter(copy);
    }
    const WorldCoords at = player->GetCoords();
    gEngine->GetWorld()->RemoveEntity(player);
    Objects().DestroyObjectEx(player, "TradeSequence", __LINE__);
    gEngine->GetWorld()->AddEntity(made, at);
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(made->GetObjectId());
    peer.player = made->GetObjectId();
    ReplicationManager::Get()->Spawn(*made);
    return true;
}

void TradeSequence::RaceForStock(int first, uint32_t choice) {
    // Both machines in the game, their listings come, and nothing held (each
    // pays when its confirmation arrives).
    for (int host = 1; host <= kClients; ++host)
        if (peers_[static_cast<size_t>(host)]->cut || peers_[static_cast<size_t>(host)]->ended) return;
    if (AnyHeld()) return;
    uint32_t good = 0;  // the server's number of the good: each market lists it under its own id
    {
        EngineContext::Scope scope(*peers_[static_cast<size_t>(first)]->context);
        const MarketClient* market = Market(merchantId_);
        if (!market || market->GetRecordName().empty() || market->GetStockItems().empty()) return;
        good = market->GetStockItems()[choice % market->GetStockItems().size()]->index;
    }
    // Both ask for the same good in one round, the first named first.
    uint32_t cost[kClients + 1] = {};
    size_t carried[kClients + 1] = {};
    bool asked[kClients + 1] = {};
    for (int host : {first, 3 - first}) {
        Peer& racer = *peers_[static_cast<size_t>(host)];
        EngineContext::Scope scope(*racer.context);
        MarketClient* market = Market(merchantId_);
        Player* player = racer.Main();
        if (!market || market->GetRecordName().empty() || !player) continue;
        uint32_t itemId = 0;
        for (const auto& listed : market->GetStockItems())
            if (listed->index == good) {
                itemId = listed->itemId;
                cost[host] = listed->cost;
            }
        carried[host] = player->GetInventoryItems().size();
        asked[host] = itemId != 0 && market->RequestPurchase(itemId);
    }
    Pump();
    // Whoever the server gave it to pays.
    for (int host = 1; host <= kClients; ++host) {
        Peer& racer = *peers_[static_cast<size_t>(host)];
        EngineContext::Scope scope(*racer.context);
        if (asked[host] && racer.Main() && racer.Main()->GetInventoryItems().size() > carried[host]) {
            expectedGold_ -= cost[host];
            ++deals_;
        }
    }
}

std::string TradeSequence::MarketStep(int host, int kind, uint8_t arg, bool calm) {
    MarketClient* market = Market(merchantId_);
    Player* player = peers_[static_cast<size_t>(host)]->Main();
    // Its window deals once the server's listing arrived.
    if (!market || market->GetRecordName().empty() || !player) return {};
    const uint32_t choice = arg >> 1u;
    auto pick = [&](const std::vector<std::unique_ptr<MarketClientItem>>& list) -> const MarketClientItem* {
        return list.empty() ? nullptr : list[choice % list.size()].get();
    };
    // Pressed while calm, a good listed for sale that the purse covers is bought.
    auto honest = [&](const MarketClientItem& good) {
        return calm && good.status == MarketItemStatus_Available && good.cost != 0 &&
               good.cost <= player->GetCurrentMoney();
    };
    auto missed = [&](const MarketClientItem& good) {
        return "a purchase for " + std::to_string(good.cost) + " gold of a purse of " +
               std::to_string(player->GetCurrentMoney()) + ", pressed while all was calm, did not happen";
    };
    switch (kind) {
        case BuyFixed:
        case BuyBack:
            if (const MarketClientItem* good = pick(kind == BuyFixed ? market->GetFixedItems() : market->GetBuyBackItems())) {
                const uint32_t cost = good->cost;
                const std::string unmade = honest(*good) ? missed(*good) : std::string();
                if (!market->RequestPurchase(good->itemId)) return unmade;
                expectedGold_ -= cost;
                ++deals_;
            }
            break;
        case BuyStock:
            // Paid when the confirmation arrives, which a held machine would hear at some later step.
            if (AnyHeld()) break;
            if (const MarketClientItem* good = pick(market->GetStockItems())) {
                // Paid when the server confirms: the item arrives with the charge.
                const uint32_t cost = good->cost;
                const size_t carried = player->GetInventoryItems().size();
                const std::string unmade = honest(*good) ? missed(*good) : std::string();
                if (!market->RequestPurchase(good->itemId)) return unmade;
                Pump();
                if (player->GetInventoryItems().size() <= carried) return unmade;
                expectedGold_ -= cost;
                ++deals_;
            }
            break;
        case Sell: {
            const std::vector<uint32_t>& carried = player->GetInventoryItems();
            if (carried.empty()) break;
            const uint32_t id = carried[choice % carried.size()];
            const uint32_t price = market->GetSellPrice(id, false);
            const uint32_t seed = SeedOf(id);
            if (!gGameEngine->PlayerSaleRequest(merchantId_, id, true)) break;
            expectedGold_ += price;
            ++deals_;
            if (seed >= kFirstSeed) sold_.push_back(seed);
            break;
        }
        default: break;
    }
    return {};
}

std::string TradeSequence::Check() {
    NoticeCuts();
    // Once the books answered every machine, and every host is in the game,
    // the server's word reached them all: a side that gave up its offers (cut
    // off, quit, shut down after confirming) holds what the server decided.
    {
        EngineContext::Scope scope(*peers_[0]->context);
        const bool answered = gGameEngine->GetPlayerManagerServer()->GetBooks().GetUnsettled() == 0;
        const bool all = std::none_of(peers_.begin(), peers_.end(), [](const auto& p) { return p->cut || p->ended; });
        if (answered && all && replicated_ && !AnyHeld()) {
            for (auto& peer : peers_) peer->answerDue = false;
            giveUps_.clear();
        }
    }
    // A side that confirmed holds its offers for the server to decide: until
    // it did (the server's broker still has the trade open), they are its
    // own; once decided they are the partner's, whose machine may not have
    // heard yet.
    std::vector<uint32_t> undecided;
    {
        EngineContext::Scope scope(*peers_[0]->context);
        TradeBroker& broker = gGameEngine->GetPlayerManagerServer()->GetTradeBroker();
        for (auto& peer : peers_) {
            TradeBroker::View view;
            if (broker.Inspect(peer->player, view)) undecided.push_back(peer->player);
        }
    }
    std::map<uint32_t, int> holders;  // by seed of the players' items
    int64_t gold = 0;
    for (size_t host = 0; host < peers_.size(); ++host) {
        EngineContext::Scope scope(*peers_[host]->context);
        const std::string where = "host " + std::to_string(host) + ": ";
        Player* player = peers_[host]->Main();
        if (!player) return where + "the player is gone";
        TradeManager& trade = *gGameEngine->GetTradeManager();
        const bool confirmed = trade.GetMyTradeState().GetFinalized() || trade.IsWithdrawing();
        const bool offersOwned =
            !confirmed || std::find(undecided.begin(), undecided.end(), peers_[host]->player) != undecided.end();
        gold += player->GetCurrentMoney();
        if (offersOwned) gold += trade.GetMyTradeState().GetGoldAmount();
        std::map<uint32_t, int> places;  // every listed item object of this machine
        auto hold = [&](uint32_t id, bool owned) {
            ++places[id];
            const uint32_t seed = SeedOf(id);
            if (owned && seed >= kFirstSeed) ++holders[seed];
        };
        for (uint32_t id : player->GetInventoryItems()) hold(id, true);
        for (const auto& [id, rect] : trade.GetMyTradeState().GetInventorySack().GetInventory()) hold(id, offersOwned);
        for (const auto& [id, rect] : trade.GetHisTradeState().GetInventorySack().GetInventory()) hold(id, false);
        if (MarketClient* market = Market(merchantId_)) {
            for (const auto* list : {&market->GetStockItems(), &market->GetFixedItems()})
                for (const auto& good : *list) hold(good->itemId, false);
            for (const auto& good : market->GetBuyBackItems()) hold(good->itemId, true);
        }
        for (const auto& [id, count] : places) {
            if (count > 1) return where + "item object " + std::to_string(id) + " is in two places";
            if (!Objects().GetObject<Item>(id)) return where + "a listed item object " + std::to_string(id) + " is gone";
        }
    }
    // Nothing is created; while no frame was lost and none waits, nothing is
    // lost either but what the sides that gave up their offers lost.
    const bool pending = std::any_of(peers_.begin(), peers_.end(), [&](const auto& p) {
        return AnswersTo(*p) != p->answersHandled;
    });
    const bool answering =
        pending || std::any_of(peers_.begin(), peers_.end(), [](const auto& p) { return p->answerDue; });
    const bool settled = !Dropped() && !AnyHeld() && !AnyMissed() && !answering;
    if (gold > expectedGold_)
        return "the players hold " + std::to_string(gold) + " gold where the markets leave " +
               std::to_string(expectedGold_);
    std::vector<uint32_t> lost;
    const uint32_t last = kFirstSeed + static_cast<uint32_t>(peers_.size()) * kItemsEach;
    for (uint32_t seed = kFirstSeed; seed < last; ++seed) {
        const int held = holders.count(seed) ? holders[seed] : 0;
        // An answer that takes an item there is a command its machine runs at its next frame.
        if (held > 1 && !pending) return "item " + std::to_string(seed) + " exists " + std::to_string(held) + " times";
        if (held == 0 && std::find(sold_.begin(), sold_.end(), seed) == sold_.end()) lost.push_back(seed);
    }
    judged_ = settled && giveUps_.empty();
    if (settled && !GiveUpsExplain(expectedGold_ - gold, lost)) {
        std::string items;
        for (uint32_t seed : lost) items += " " + std::to_string(seed);
        return "the players hold " + std::to_string(gold) + " gold where the markets leave " +
               std::to_string(expectedGold_) + ", and lack items" + (items.empty() ? " none" : items) + ", which " +
               std::to_string(giveUps_.size()) + " sides that gave up their offers do not explain";
    }
    if (std::string books = CheckBooks(); !books.empty()) return books;
    if (std::string agreement = CheckAgreement(); !agreement.empty()) return agreement;
    if (std::string census = CheckCensus(); !census.empty()) return census;
    if (std::string invitations = CheckInvitations(settled); !invitations.empty()) return invitations;
    return CheckRefusals();
}

// Each side that gave up lost its own offers, or the partner's, or nothing:
// some such choice for every one of them makes up exactly the gold and the
// items the players lack. (Past a dozen, only that each lacks no more than
// the most any could have lost.)
bool TradeSequence::GiveUpsExplain(int64_t gold, const std::vector<uint32_t>& seeds) const {
    const size_t count = giveUps_.size();
    if (count > 12) {
        int64_t most = 0;
        std::vector<uint32_t> any;
        for (const GiveUp& up : giveUps_) {
            most += std::max(up.gold[0], up.gold[1]);
            for (const auto& side : up.seeds) any.insert(any.end(), side.begin(), side.end());
        }
        return gold <= most && std::all_of(seeds.begin(), seeds.end(), [&](uint32_t seed) {
                   return std::find(any.begin(), any.end(), seed) != any.end();
               });
    }
    size_t choices = 1;
    for (size_t i = 0; i < count; ++i) choices *= 3;
    std::vector<uint32_t> chosen;
    for (size_t choice = 0; choice < choices; ++choice) {
        int64_t lostGold = 0;
        chosen.clear();
        for (size_t i = 0, rest = choice; i < count; ++i, rest /= 3) {
            const size_t side = rest % 3;  // 0: nothing lost, 1: its own offers, 2: the partner's
            if (side == 0) continue;
            lostGold += giveUps_[i].gold[side - 1];
            // An item ever sold is not counted lost (its buy-back is one of its seed).
            for (uint32_t seed : giveUps_[i].seeds[side - 1])
                if (std::find(sold_.begin(), sold_.end(), seed) == sold_.end()) chosen.push_back(seed);
        }
        std::sort(chosen.begin(), chosen.end());
        chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
        if (lostGold == gold && chosen == seeds) return true;
    }
    return false;
}

// Honest players under a schedule that loses no frame are never refused
// (frames that wait, machines cut off and back, games shut down): every
// refusal the server logs then is a fault.
std::string TradeSequence::CheckRefusals() {
    EngineContext::Scope scope(*peers_[0]->context);
    std::string refused;
    for (const LogLine& line : gEngine->GetLogLines())
        if (refused.empty() && line.severity >= 1 &&
            (line.text.find("refused") != std::string::npos || line.text.find("not taken") != std::string::npos ||
             line.text.find("MarketServer") != std::string::npos))
            refused = line.text;
    gEngine->ClearLog();
    if (Dropped() || refused.empty()) return {};
    return "an honest dealing was refused: " + refused;
}

// The gold the server counts: every listed player's purse as the server
// holds it (a client's is its books'), the accounts away and the offers.
int64_t TradeSequence::BooksGold() {
    EngineContext::Scope scope(*peers_[0]->context);
    PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
    int64_t gold = server.GetBooks().GetGoldAway();
    for (uint32_t id : server.GetPlayers()) {
        if (const Player* copy = Objects().GetObject<Player>(id)) gold += copy->GetCurrentMoney();
        TradeBroker::View offers;
        if (server.GetTradeBroker().Inspect(id, offers)) gold += offers.gold;
    }
    return gold;
}

// The books change only by what the server performs: a trade moves gold
// and items from one player to the other, a returned offer goes back to its
// owner, a purchase costs its price, a merchant pays for what it buys. So
// the players' gold, with what they spent out of the game, is exactly what
// they brought (each character's first admission brings what its player
// brings) and the game gave them; and no item of theirs is booked twice.
std::string TradeSequence::CheckBooks() {
    const int64_t gold = BooksGold();
    EngineContext::Scope scope(*peers_[0]->context);
    PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
    const ServerBooks& books = server.GetBooks();
    std::map<uint32_t, int> booked;  // by seed
    auto book = [&](const ItemReplicaInfo& item) {
        if (item.seed >= kFirstSeed) ++booked[item.seed];
    };
    for (int host = 1; host <= kClients; ++host) {
        const uint32_t id = server.GetPlayerOfHost(host);
        if (!books.IsOpen(id)) continue;
        for (const ItemReplicaInfo& item : books.Summarize(id).due) book(item);
        for (const ItemReplicaInfo& item : server.GetTradeBroker().GetOffers(id)) book(item);
        if (const Player* copy = Objects().GetObject<Player>(id))
            for (uint32_t item : copy->GetInventoryItems())
                if (const Item* held = Objects().GetObject<Item>(item)) book(held->GetItemReplicaInfo());
    }
    const ItemLedger& ledger = server.GetLedger();
    const auto brought = static_cast<int64_t>(ledger.GetGoldBrought() + ledger.GetGoldGiven());
    const int64_t takings = ledger.GetGoldSpent();
    if (gold + takings != brought)
        return "the books hold " + std::to_string(gold) + " gold, and the merchants took " + std::to_string(takings) +
               ", of the " + std::to_string(brought) + " the players brought and were given";
    for (const auto& [seed, count] : booked)
        if (count > 1) return "item " + std::to_string(seed) + " is booked " + std::to_string(count) + " times";
    return {};
}

namespace {

// An item as the books and the machines name it alike (its id aside).
std::string Described(const ItemReplicaInfo& item) {
    return item.baseName + "/" + item.prefixName + "/" + item.suffixName + "/" + item.relicName + "/" +
           item.relicBonus + "/" + std::to_string(item.seed) + "/" + std::to_string(item.var1);
}

std::string Listed(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items) text += " " + item;
    return text.empty() ? " nothing" : text;
}

}  // namespace

// While no frame was lost and none waits, the machines still in the game
// agree on every item and purse with each other and the books (the census).
std::string TradeSequence::CheckCensus() {
    if (Dropped() || !replicated_ || AnyHeld()) return {};
    // A game that ended after confirming gave up the offers the books still
    // send back to it: until its host leaves, its machine and the books differ.
    for (const auto& peer : peers_)
        if (peer->ended && !peer->cut) return {};
    std::vector<EngineContext*> machines;
    for (size_t host = 0; host < peers_.size(); ++host)
        if (!peers_[host]->cut) machines.push_back(peers_[host]->context.get());
    const Census census = Census::Take(machines);
    // The books answer a machine once it heard what the server performed:
    // until every machine was answered, it may show what it did before.
    if (census.unsettled != 0) return {};
    return census.error.empty() ? std::string() : "the census: " + census.error;
}

namespace {

std::string Pairs(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    std::string text;
    char pair[40];
    for (const auto& [from, to] : pairs) {
        std::snprintf(pair, sizeof(pair), " 0x%x to 0x%x", from, to);
        text += pair;
    }
    return text.empty() ? " none" : text;
}

}  // namespace

// An invitation one side holds and the other not leaves an honest player
// stuck: an inviter the server no longer asks for refuses every other
// invitation, waiting for a yes that never comes; a question the server
// holds no invitation for opens, answered yes, a window the server never
// does. Only once every word reached its machine: until then either may lead.
std::string TradeSequence::CheckInvitations(bool settled) {
    if (!settled) return {};
    std::vector<std::pair<uint32_t, uint32_t>> held;
    {
        EngineContext::Scope scope(*peers_[0]->context);
        held = gGameEngine->GetPlayerManagerServer()->GetTradeBroker().GetInvitations();
    }
    // A machine cut off stands in none: the server ended its invitations as it heard it leave.
    std::vector<std::pair<uint32_t, uint32_t>> inviting, asked;
    for (const auto& peer : peers_) {
        if (peer->cut) continue;
        EngineContext::Scope scope(*peer->context);
        const TradeManager::Invitations standing = gGameEngine->GetTradeManager()->GetInvitations();
        if (standing.invites != 0) inviting.emplace_back(peer->player, standing.invites);
        if (standing.askedBy != 0) asked.emplace_back(standing.askedBy, peer->player);
    }
    std::sort(held.begin(), held.end());
    std::sort(inviting.begin(), inviting.end());
    std::sort(asked.begin(), asked.end());
    if (inviting != held)
        return "the machines' players invite" + Pairs(inviting) + ", the server holds the invitations" + Pairs(held);
    if (asked != held)
        return "the machines show the questions" + Pairs(asked) + ", the server holds the invitations" + Pairs(held);
    return {};
}

// While no frame was lost and none waits, what each connected client's
// machine shows of its player, its offers included, is what the books hold
// of it: its purse, nothing owed or on its way, and the same items. (One
// whose game ended after confirming is left out, as one cut off is: only its
// game's end is a road the host takes, and that host leaves.)
std::string TradeSequence::CheckAgreement() {
    if (Dropped() || !replicated_) return {};
    for (int host = 1; host <= kClients; ++host) {
        const Peer& peer = *peers_[static_cast<size_t>(host)];
        if (peer.cut || peer.ended || peer.answerDue) continue;
        ServerBooks::Summary books;
        TradeBroker::View offers;
        std::vector<std::string> booked;
        bool open = false;
        bool trading = false;  // the server's broker holds a trade of the player
        {
            EngineContext::Scope scope(*peers_[0]->context);
            PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
            open = server.GetBooks().IsOpen(peer.player);
            if (!open) continue;
            books = server.GetBooks().Summarize(peer.player);
            trading = server.GetTradeBroker().Inspect(peer.player, offers);
            if (!trading) offers = {};
            for (const ItemReplicaInfo& item : books.due) booked.push_back(Described(item));
            for (const ItemReplicaInfo& item : server.GetTradeBroker().GetOffers(peer.player))
                booked.push_back(Described(item));
            if (const Player* copy = Objects().GetObject<Player>(peer.player))
                for (uint32_t id : copy->GetInventoryItems())
                    if (const Item* item = Objects().GetObject<Item>(id)) booked.push_back(Described(item->GetItemReplicaInfo()));
        }
        EngineContext::Scope scope(*peer.context);
        const Player* player = peer.Main();
        TradeManager& trade = *gGameEngine->GetTradeManager();
        std::vector<std::string> shown;
        for (uint32_t id : player->GetInventoryItems())
            if (const Item* item = Objects().GetObject<Item>(id)) shown.push_back(Described(item->GetItemReplicaInfo()));
        for (const auto& [id, rect] : trade.GetMyTradeState().GetInventorySack().GetInventory())
            if (const Item* item = Objects().GetObject<Item>(id)) shown.push_back(Described(item->GetItemReplicaInfo()));
        const uint32_t offered = trade.GetIsTradeActive() ? trade.GetMyTradeState().GetGoldAmount() : 0;
        const std::string who = "host " + std::to_string(host) + "'s player ";
        // A trade ended on the server (a cut ended it) is closed on the machine,
        // and one the server opened is open there.
        if (trade.GetIsTradeActive() != trading)
            return who + (trading ? "has no trade window open, its books a trade" : "has a trade window open, its books no trade");
        if (books.purse != player->GetCurrentMoney() || offers.gold != offered)
            return who + "shows " + std::to_string(player->GetCurrentMoney()) + " gold and offers " +
                   std::to_string(offered) + ", its books a purse of " + std::to_string(books.purse) + " and " +
                   std::to_string(offers.gold) + " offered";
        if (Listed(shown) != Listed(booked))
            return who + "shows" + Listed(shown) + ", its books hold" + Listed(booked);
    }
    return {};
}

}  // namespace GAME::test
