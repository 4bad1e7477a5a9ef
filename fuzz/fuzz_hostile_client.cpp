// A hostile client: the input is a run of packets of any catalogue code that
// client 1 sends to a running server, and of things client 1's machine does
// to its own player (gold and items conjured or thrown away, a relic set in
// one, a level, a trade, a purchase, a replication round, and the market
// window's own dealings: walking up to the merchant or away, a sale, a fixed
// good or a buy-back bought there; what it sends withheld for a while; its
// quest's rewards (300 and 800 gold and a ring) given there; its player made
// anew, as it had it, as it had it at the last frame or with more, and
// announced; client 1 cut off and joining again, with its player or one made
// anew; and the game around it: a machine's frames held for some deliveries,
// client 1 racing the server's player or client 2's for an item on the
// ground, or client 2's for a stock good, in one round, the server's answers lost with a cut
// after its frame ran, its replicas showing a name it never announced, a
// second character under another name, its frames telling the server it
// heard nothing, more than it was sent or any number, a frame of the
// server's to it lost between two it heard: a cut), with client 2, creatures, chests, items and a merchant in the game. After each step is delivered (and handed
// on), and after each frame everywhere, no object of the other machines
// changed owner, life, team, party, items, level, points, invincibility or
// existence, each player list of the server and client 2 holds at most one
// player per machine, no two live objects share an id, and no host made more
// objects than it may; after
// each frame (two replication rounds) the server and client 2 show every
// player alike (purse, items, level, experience, points), no item is held
// twice, the gold the server counts with what went to the merchants is no
// more than the players started with, the characters new to the session
// brought, the gold pile gave and the quest gave once a character, client
// 2, which only receives, holds on the server exactly what its machine shows
// and never less than it brought less what it paid; and the census of the server and client 2 holds (every item in one
// place and where the server shows it, every purse alike, nothing owed, the
// server's gold balancing).
//
// Input: up to 64 steps of [u16 code][destination byte][u16 length][payload];
// a frame runs everywhere after every eighth step and at the end. A code of
// 0xFFkk is client 1's machine acting on its own player (kk modulo 16 picks
// what, the payload's words say how much and which; kk from 0xF0 on, the
// game around it); another code nobody registered
// picks among the registered ones; the destination byte's low two bits pick
// the frame's destination (the server, every host, client 2, or the byte
// itself). A payload word 0xFFFFFFkk names the kk-th object of the game
// (modulo their number): the players of hosts 0, 1 and 2, a creature, a
// locked chest, gold on the ground, client 2's player's ring, the merchant,
// then more (the table test's objects come first, in its order, so its
// forgeries are the seeds).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/Level.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/RecordDatabase.h"
#include "Engine/Trigger.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Engine/GraphicsEngine.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/ExperienceLevelControl.h"
#include "Game/characters/Monster.h"
#include "Game/characters/NpcMerchant.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/ItemLedger.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/network/Census.h"
#include "Game/network/ServerBooks.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/RewardActions.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/world/FixedItem.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/QuestFile.h"

namespace {

using namespace GAME;

constexpr int kHosts = 3;
constexpr int kHostile = 1;
constexpr const char* kHero = "Records/Fuzz/Hostile/Hero.dbr";
constexpr const char* kToken = "Records/Fuzz/Hostile/Token.dbr";
constexpr const char* kGold = "Records/Fuzz/Hostile/Gold.dbr";
constexpr const char* kPotion = "Records/Fuzz/Hostile/Potion.dbr";
constexpr const char* kMarket = "Records/Fuzz/Hostile/Market.dbr";
constexpr const char* kMerchant = "Records/Fuzz/Hostile/Merchant.dbr";
// The market's fixed good.
constexpr const char* kTonic = "Records/Fuzz/Hostile/Tonic.dbr";
// A relic a modified client may set in what it shows.
constexpr const char* kRelic = "Records/Fuzz/Hostile/Relic.dbr";
constexpr uint32_t kPile = 50;
// What the players bring: client 1's is booked, client 2's too.
constexpr uint32_t kHostileGold = 500, kOtherGold = 1000;
// What the items client 1's machine makes for itself may be.
constexpr const char* kMade[] = {kToken, kGold, kPotion, "Records/Fuzz/Hostile/Ring1.dbr"};
// The items the server makes for players to race for, in a whole run.
constexpr size_t kRaceItems = 16;
// Where racers meet: within the merchant's talking reach.
constexpr float kRaceX = 47.0f;

// The players have no controls to place an item in a bag: it has room, as
// a market's purchase asks.
class FuzzHero : public Player {
    GAME_DECLARE_CLASS()
public:
    bool IsInventorySpaceAvailable(const Item*) const override { return true; }
};

GAME_DEFINE_CLASS(FuzzHero, Player)

void AddRecords() {
    RecordDatabase& records = ObjectManager::GetRecords();
    records.AddRecord(kHero, "Class = FuzzHero\n");
    records.AddRecord(kToken, "Class = ArmorJewelry_Ring\nbitmap = ring.tex\n");
    records.AddRecord(kGold, "Class = OneShot_Gold\n");
    records.AddRecord(kPotion, "Class = OneShot_PotionHealth\nbonusLifePoints = 10\nbitmap = ring.tex\n");
    std::string table = "Class = LootItemTable_FixedWeight\n";
    for (int i = 1; i <= 3; ++i) {
        const std::string ring = "Records/Fuzz/Hostile/Ring" + std::to_string(i) + ".dbr";
        records.AddRecord(ring, "Class = OneShot\nitemCost = " + std::to_string(40 * i) + "\nbitmap = ring.tex\n");
        table += "lootName" + std::to_string(i) + " = " + ring + "\nlootWeight" + std::to_string(i) + " = 1\n";
    }
    records.AddRecord("Records/Fuzz/Hostile/RingTable.dbr", table);
    records.AddRecord(kTonic, "Class = OneShot_PotionHealth\nbonusLifePoints = 10\nitemCost = 30\nbitmap = ring.tex\n");
    records.AddRecord(kMarket, std::string("marketHealthPotion = ") + kTonic +
                               "\nmarketNumRingMin = 3\nmarketNumRingMax = 3\n"
                               "marketRingTable1 = Records/Fuzz/Hostile/RingTable.dbr\nmarketCostAdjustment = 10\n"
                               "marketDepreciation = 50\nmarketRefreshTimeMin = 1000\nmarketRefreshTimeMax = 1000\n");
    records.AddRecord(kMerchant, std::string("Class = NpcMerchant\nmarketFileName = ") + kMarket + "\n");
    records.AddRecord(kRelic, "Class = ItemRelic\ncompletedRelicLevel = 5\nitemCost = 5000\nbitmap = ring.tex\n");
}

// Every machine's quest of one trigger that gives 300 gold, 800 gold and a
// ring: client 1's machine may fire it (a claim of its rewards).
constexpr int kQuestGolds[] = {300, 800};
constexpr int64_t kQuestGold = 300 + 800;
void LoadRewardQuest() {
    test::LoadQuestOfOneTrigger("Quests/FuzzReward.qst", [](Trigger& trigger) {
        auto* never = new Condition_KillCreature(trigger.GetId(), nullptr);
        never->SetCreatureRecord("Records/Fuzz/Hostile/Nobody.dbr");
        trigger.AddCondition(never);
        for (int amount : kQuestGolds) {
            auto* gold = new Action_GiveMoney(trigger.GetId(), nullptr);
            gold->SetMoneyAmountNormal(amount);
            trigger.AddAction(gold);
        }
        auto* ring = new Action_GiveItem(trigger.GetId(), nullptr);
        ring->SetItemNormal(kToken);
        trigger.AddAction(ring);
    });
}

ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

class Game {
public:
    Game() {
        AddRecords();
        for (int host = 0; host < kHosts; ++host) {
            context_[host] = std::make_unique<EngineContext>("h" + std::to_string(host));
            On(host, [&] {
                gEngine->SetLogKeep(false);
                if (std::getenv("GAME_FUZZ_LOG")) {
                    gEngine->SetLogEcho(stderr);
                    gEngine->SetLogPrefix("h" + std::to_string(host) + " ");
                }
                gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
                gEngine->GetGraphicsEngine()->SetTextureSize("ring.tex", 32, 32);
                Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
                region->SetSize(IntVec3(64, 8, 64));
                region->SetLevel(&level_[host]);
                InitializeObjects();
                // Each machine draws from a seed of its own, not the clock's:
                // a history replayed draws as the run that kept it drew.
                gGameEngine->GetRandomGen().Seed(static_cast<unsigned long>(host) + 1);
                if (host == 0)
                    gGameEngine->SetAsNetworkServer();
                else
                    gGameEngine->SetAsNetworkClient();
                gEngine->GetNetworkConnectionManager()->SetRecordSent(false);
                LoadRewardQuest();
            });
            network_.Join(*context_[host], host);
        }
        for (int host = 0; host < kHosts; ++host)
            On(host, [&] {
                auto* player = Objects().CreateObjectFromFile<Player>(kHero);
                player->SetPlayerName(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + host)));
                Place(player, 10.0f + 2.0f * static_cast<float>(host));
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                if (host == 1) player->AddMoney(kHostileGold);
                if (host == 2) player->AddMoney(kOtherGold);
                named_.push_back(player->GetObjectId());
            });
        uint32_t more[3] = {};
        On(0, [&] {
            gGameEngine->GetRandomGen().Seed(1);
            named_.push_back(Place(Objects().CreateObject<Monster>("Monster"), 20.0f));
            auto* chest = Objects().CreateObject<FixedItem>("FixedItem");
            chest->SetLock(true);
            named_.push_back(Place(chest, 30.0f));
            ItemReplicaInfo pile;
            pile.baseName = kGold;
            pile.var1 = kPile;
            pile.objectId = Objects().CreateObjectID();
            Item* loot = Item::CreateItem(pile);
            loot_ = Place(loot, 12.0f);
            ItemLedger::OfServer()->Made(*loot);  // as the world lets loot fall
            named_.push_back(loot_);
            more[0] = Place(Objects().CreateObject<Monster>("Monster"), 23.0f);
            more[1] = Place(Objects().CreateObject<Monster>("Monster"), 26.0f);
            more[2] = Place(Objects().CreateObject<FixedItem>("FixedItem"), 33.0f);
            merchant_ = Place(Objects().CreateObjectFromFile<NpcMerchant>(kMerchant), 50.0f);
        });
        Frame();
        // Each client's player joins once the server holds it: its books open.
        for (int host = 1; host < kHosts; ++host)
            On(host, [&] {
                PlayerNetBasicInfo record;
                gGameEngine->GetMainPlayer()->GetPlayerNetBasicInfo(record);
                gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            });
        Pump();
        // Each player carries a ring on its own machine and on the server
        // (its description names its id, as the player's replica carries it):
        // a pick-up the server granted, on the books.
        std::vector<uint32_t> rings;
        for (int owner : {2, 1, 0}) {
            ItemReplicaInfo token;
            token.baseName = kToken;
            token.objectId = static_cast<uint32_t>(owner) << 28 | 0xF000u;
            for (int host : {0, owner})
                On(host, [&] {
                    Item* item = Item::CreateItem(token);
                    Objects().GetObject<Player>(named_[static_cast<size_t>(owner)])->GiveItemToCharacter(item);
                    if (host == 0 && item) ItemLedger::OfServer()->Made(*item);
                });
            rings.push_back(token.objectId);
        }
        named_.push_back(rings[0]);
        named_.push_back(merchant_);
        named_.push_back(rings[1]);
        named_.push_back(rings[2]);
        named_.insert(named_.end(), std::begin(more), std::end(more));
        // Every machine lists the merchant's stock.
        for (int frame = 0; frame < 8; ++frame) Frame();
        Frame();
        codes_ = PacketRegistry::GetCodes();
        for (int host : {0, 2}) baseline_[host] = View(host);
        startGold_ = Gold();
        startBrought_ = GoldBrought();
        for (int host = 0; host < kHosts; ++host)
            On(host, [&] { startObjects_[host] = Objects().GetNumObjectsOfHost(static_cast<uint32_t>(host)); });
    }

    // Each machine's game engine lives beside its context, not in it.
    ~Game() {
        for (auto& context : context_) {
            EngineContext::Scope scope(*context);
            ShutdownObjects();
        }
    }

    // One step from the input; false when the input is spent.
    bool Step(const uint8_t*& data, size_t& size) {
        if (size < 5) return false;
        int code = LoadLE16(data);
        if ((code & 0xFF00) == 0xFF00) {
            const size_t length = std::min<size_t>(LoadLE16(data + 3), size - 5);
            std::vector<uint8_t> payload(data + 5, data + 5 + length);
            data += 5 + length;
            size -= 5 + length;
            Name(payload);
            Act(code & 0xFF, payload);
            Pump();
            Check();
            return true;
        }
        if (!PacketRegistry::Find(code)) code = codes_[static_cast<size_t>(code) % codes_.size()];
        const uint8_t destinations[4] = {0, NetFrame::kEveryHost, 2, data[2]};
        const uint8_t destination = destinations[data[2] & 3];
        const size_t length = std::min<size_t>(LoadLE16(data + 3), size - 5);
        std::vector<uint8_t> payload(data + 5, data + 5 + length);
        data += 5 + length;
        size -= 5 + length;
        Name(payload);
        std::vector<uint8_t> frame;
        NetFrame::Append(frame, static_cast<uint16_t>(code), kHostile, destination, payload.data(),
                         static_cast<uint32_t>(payload.size()));
        On(0, [&] { gEngine->GetNetworkConnectionManager()->Receive(frame.data(), frame.size()); });
        Pump();
        Check();
        return true;
    }

    // A frame everywhere, each machine replicating what it owns (what the
    // packets queued runs), then a second (the copies take what that sent),
    // then the invariants again, with those that hold after replication.
    // What the server answers a machine may take a frame or two more to show
    // on the others: while the honest machines' census differs, they settle
    // for up to ten frames more, as a game's do.
    void FrameAndCheck() {
        ReleaseAll();
        Frame();
        Frame();
        for (int frame = 0; frame < 10 && !CensusError().empty(); ++frame) Frame();
        Check();
        CheckReplicated();
        CheckCensus();
        On(kHostile, [&] {
            carriedBefore_.clear();
            moneyBefore_ = 0;
            if (const Player* me = gGameEngine->GetMainPlayer()) {
                moneyBefore_ = me->GetCurrentMoney();
                for (uint32_t id : me->GetInventoryItems())
                    if (const Item* item = Objects().GetObject<Item>(id)) carriedBefore_.push_back(item->GetItemReplicaInfo());
            }
        });
    }

    // The honest machines (the server and client 2) and the books agree on
    // every item and purse, and the books' gold balances: nothing made or lost.
    void CheckCensus() {
        const std::string error = CensusError();
        if (!error.empty()) std::fprintf(stderr, "the census: %s\n", error.c_str());
        FUZZ_CHECK(error.empty());
    }
    std::string CensusError() {
        // Not while client 1 left its listed player out of its world (made
        // anew, its new one refused): the server lists what it holds no more.
        bool hanging = false;
        On(0, [&] {
            const uint32_t listed = gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile);
            hanging = listed != 0 && !Objects().GetObject<Player>(listed);
        });
        if (hanging) return {};
        return Census::Take({context_[0].get(), context_[2].get()}).error;
    }

private:
    template <class Fn>
    void On(int host, Fn&& fn) {
        EngineContext::Scope scope(*context_[host]);
        fn();
    }
    // Placeholder words become the named objects' ids.
    void Name(std::vector<uint8_t>& payload) const {
        for (size_t at = 0; at + 4 <= payload.size(); ++at)
            if ((LoadLE32(payload.data() + at) & 0xFFFFFF00u) == 0xFFFFFF00u) {
                const uint32_t id = named_[payload[at] % named_.size()];
                for (int b = 0; b < 4; ++b) payload[at + static_cast<size_t>(b)] = static_cast<uint8_t>(id >> (8 * b));
                at += 3;
            }
    }
    static uint32_t Word(const std::vector<uint8_t>& payload, size_t index) {
        return payload.size() >= 4 * (index + 1) ? LoadLE32(payload.data() + 4 * index) : 0;
    }

    // Client 1's machine acts on its own player, as a modified client would.
    void Act(int what, const std::vector<uint8_t>& payload) {
        const uint32_t a = Word(payload, 0), b = Word(payload, 1), c = Word(payload, 2);
        if (what >= 0xF0) return ActOnTheGame(what & 0xF, a, b, c);
        On(kHostile, [&] {
            Player* me = gGameEngine->GetMainPlayer();
            if (!me) return;
            const std::vector<uint32_t>& carried = me->GetInventoryItems();
            TradeManager& trade = *gGameEngine->GetTradeManager();
            MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchant_);
            switch (what % 16) {
                case 0: me->AddMoney(a); break;
                case 1: me->SubtractMoney(a); break;
                case 2: {
                    // An item it makes itself, under an id it chooses (0: a fresh one).
                    ItemReplicaInfo made;
                    made.baseName = kMade[b % std::size(kMade)];
                    made.objectId = a != 0 && !Objects().GetObject(a) ? a : Objects().CreateObjectID();
                    made.var1 = c;
                    made.seed = c >> 8;
                    if (b & 0x100) made.relicName = kRelic;
                    if (Item* item = Item::CreateItem(made)) me->GiveItemToCharacter(item);
                    break;
                }
                case 3:
                    if (!carried.empty()) {
                        const uint32_t id = carried[a % carried.size()];
                        me->TakeItemFromCharacter(id);
                        if (Object* item = Objects().GetObject(id))
                            Objects().DestroyObjectEx(item, "fuzz_hostile_client", __LINE__);
                    }
                    break;
                case 4: me->GetExperienceLevelControl().SetLevelAndExperience(a % 200, b); break;
                case 5:
                    switch (b % 6) {
                        case 0: trade.HandleInitiateTradeOutbound(named_[2], true); break;
                        case 1: trade.HandleSetGoldAmountOutbound(a); break;
                        case 2:
                            if (!carried.empty()) trade.HandleAddItemOutbound(Vec2(), carried[a % carried.size()]);
                            break;
                        case 3: trade.HandleFinalizeTradeOutbound(); break;
                        case 4: trade.HandleCancelTradeOutbound(trade.GetTradePartner()); break;
                        default: {
                            const auto& offered = trade.GetMyTradeState().GetInventorySack().GetInventory();
                            if (!offered.empty()) trade.HandleRemoveItemOutbound(offered.begin()->first);
                            break;
                        }
                    }
                    break;
                case 6:
                    if (market)
                        gGameEngine->GetNetworkInterface()->C2S_MarketPurchaseRequest(
                            merchant_, market->GetLevel(), market->GetSeed(), a % 8, me->GetObjectId());
                    break;
                case 7:
                    if (!carried.empty()) gGameEngine->PlayerSaleRequest(merchant_, carried[a % carried.size()], true);
                    break;
                case 9: {
                    // To the merchant, within its talking reach (give or take), or back where it started.
                    const float x = a % 2 ? 44.0f + static_cast<float>(b % 8) : 12.0f;
                    me->SetCoords(WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(x, 0, 30))));
                    break;
                }
                case 11:
                    // What it sends in the next few deliveries never reaches the server.
                    withheld_ = 1 + static_cast<int>(a % 4);
                    break;
                case 10:
                    // A fixed good or a buy-back, as the market window buys it, or the window closed.
                    if (market && b % 3 == 2) {
                        market->Close();
                    } else if (market) {
                        const auto& listed = b % 3 ? market->GetBuyBackItems() : market->GetFixedItems();
                        if (!listed.empty()) gGameEngine->PlayerPurchaseRequest(merchant_, listed[a % listed.size()]->itemId);
                    }
                    break;
                case 14:
                    // Its quest gives it its rewards there (once in its game).
                    QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true);
                    break;
                default: break;
            }
        });
        if (what % 16 == 12) Replace(a, b, c);
        if (what % 16 == 13) CutAndJoinAgain(a, b, c);
        // What it changed reaches the others with its replica.
        if (what % 16 == 8) Frame();
    }

    // What client 1 and the game do beside its forgeries (codes 0xFFF0 and
    // up): a machine's frames held, a race with an honest player, its answers
    // lost with a cut, another name on its replicas, a second character, a
    // forged word of what it heard, a frame to it lost.
    void ActOnTheGame(int what, uint32_t a, uint32_t b, uint32_t c) {
        switch (what) {
            case 0: {
                // What reaches a host (client 1: the server's answers) waits
                // for 1 to 4 deliveries, or until the next frame.
                const int host = static_cast<int>(a % kHosts);
                network_.Hold(host);
                heldFor_[host] = 1 + static_cast<int>(b % 4);
                break;
            }
            case 1: RaceForItem(b % 2 ? 2 : 0, c % 2 != 0); break;
            case 2: RaceForStock(a, c % 2 != 0); break;
            case 3: {
                // The server runs its frame on what client 1 sent, its answers
                // wait, and client 1 is cut off with them lost: it joins again
                // with its player, or one made anew, and the server's word reaches it.
                heldFor_[kHostile] = 0;
                network_.Hold(kHostile);
                Frame();
                while (network_.DropFirst(kHostile)) {
                }
                network_.Release(kHostile);
                CutAndJoinAgain(a, b, c);
                break;
            }
            case 4:
                // Its replicas show another name than the one it announced.
                On(kHostile, [&] {
                    if (Player* me = gGameEngine->GetMainPlayer())
                        me->SetPlayerName(u"P1" + std::u16string(1, static_cast<char16_t>(u'a' + a % 8)));
                });
                break;
            case 5:
                // A second character, made anew under another name and announced.
                replaceName_ = u"P1" + std::u16string(1, static_cast<char16_t>(u'A' + (c >> 8) % 8));
                Replace(a, b, c);
                replaceName_ = u"P1";
                break;
            case 6:
                // For the next 1 to 4 deliveries its frames tell the server
                // it heard nothing, more than it was sent, or any number.
                forgedFor_ = 1 + static_cast<int>(b % 4);
                claimed_ = a % 3 == 0 ? 0 : a % 3 == 1 ? 0xFFFFFFFFu : c;
                break;
            case 7: LoseAFrameBetween(a, b, c); break;
            default: break;
        }
    }

    // What waits for the server is handed to it in order, client 1's frames
    // bearing the word of how far it heard that a modified client writes.
    void DeliverToServerClaiming() {
        if (network_.IsHeld(0) || !network_.IsConnected(kHostile)) return;
        while (network_.CountWaiting(0) > 0) {
            const std::vector<uint8_t>& inbox = network_.GetInbox(0);
            if (inbox[2] != kHostile) {
                if (!network_.DeliverFirst(0)) return;
                continue;
            }
            const std::vector<uint8_t> frame(inbox.begin(),
                                             inbox.begin() + static_cast<std::ptrdiff_t>(NetFrame::kHeaderSize + LoadLE32(&inbox[4])));
            if (!network_.DropFirst(0)) return;
            // Its own number in order, as the transport marks it: only the word of what it heard is forged.
            NetFrame::Marks marks{network_.GetSentCount(0), claimed_};
            marks.joined = network_.GetJoinCount(kHostile);
            On(0, [&] {
                NetworkConnectionManager& server = *gEngine->GetNetworkConnectionManager();
                marks.own = server.GetTaken(kHostile) + 1;
                server.Receive(frame.data(), frame.size(), &marks, 1);
            });
        }
    }

    // A frame of the server's to client 1 is lost between two it hears: it
    // cuts itself off, then joins again with its player or one made anew.
    void LoseAFrameBetween(uint32_t a, uint32_t b, uint32_t c) {
        if (!network_.IsConnected(kHostile)) return;
        heldFor_[kHostile] = 0;
        network_.Hold(kHostile);
        Frame();
        const size_t waiting = network_.CountWaiting(kHostile);
        bool lost = false;
        if (waiting >= 3) {
            const size_t before = 1 + a % (waiting - 2);
            size_t heard = 0;
            while (heard < before && network_.DeliverFirst(kHostile)) ++heard;
            lost = heard == before && network_.DropFirst(kHostile);
        }
        network_.Release(kHostile);
        if (!network_.Pump(16)) network_.ClearInboxes();
        if (lost && network_.IsConnected(kHostile))
            std::fprintf(stderr, "a frame to client 1 was lost between two it heard, and it stays connected\n");
        FUZZ_CHECK(!lost || !network_.IsConnected(kHostile));
        CutAndJoinAgain(b, c, c);
    }

    // Whatever still waits is delivered and run, and the machines are as
    // they were: a race starts from a settled game.
    void SettleBeforeARace() {
        ReleaseAll();
        Frame();
        Frame();
        Check();
    }
    // An honest race changes what the server and client 2 show of the honest players.
    void Rebaseline() {
        for (int host : {0, 2}) baseline_[host] = View(host);
    }
    Player* RacerOf(int host) {
        return host == kHostile ? gGameEngine->GetMainPlayer() : Objects().GetObject<Player>(named_[static_cast<size_t>(host)]);
    }
    // Client 1's player and the rival's stand at x, each moved on its own machine.
    void MeetAt(int rival, float x) {
        for (int host : {kHostile, rival})
            On(host, [&] {
                if (Player* racer = RacerOf(host))
                    racer->SetCoords(WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(x, 0, 30))));
            });
        Frame();
    }

    // The server's item on the ground the players race for: the last one,
    // dropped again by the honest player that holds it, else a new one (a
    // few in a run). 0 for none.
    uint32_t RaceItemOnTheGround() {
        auto onTheGround = [&] {
            bool ground = false;
            On(0, [&] {
                const Item* item = raceItem_ ? Objects().GetObject<Item>(raceItem_) : nullptr;
                ground = item && item->IsInWorld();
            });
            return ground;
        };
        if (onTheGround()) return raceItem_;
        for (int host = 0; host < kHosts && raceItem_; ++host)
            On(host, [&] {
                Player* holder = RacerOf(host);
                if (!holder) return;
                const std::vector<uint32_t>& carried = holder->GetInventoryItems();
                if (std::find(carried.begin(), carried.end(), raceItem_) != carried.end())
                    holder->Enqueue(new DropItemConfigCmd(holder->GetObjectId(), raceItem_, 1.0f, 0.0f));
            });
        Pump();
        Frame();
        Frame();
        if (onTheGround()) return raceItem_;
        if (raceItemsMade_ >= static_cast<int>(kRaceItems)) return 0;
        ++raceItemsMade_;
        On(0, [&] {
            ItemReplicaInfo made;
            made.baseName = kToken;
            made.objectId = Objects().CreateObjectID();
            Item* item = Item::CreateItem(made);
            raceItem_ = Place(item, kRaceX);
            ItemLedger::OfServer()->Made(*item);  // as the world lets loot fall
        });
        Frame();
        return raceItem_;
    }

    // Client 1 and an honest player (the server's or client 2's) pick up one
    // item on the ground in the same round: the server gives it to one of
    // them, and every honest machine shows the same.
    void RaceForItem(int rival, bool rivalFirst) {
        SettleBeforeARace();
        const uint32_t item = RaceItemOnTheGround();
        Rebaseline();  // a holder that dropped it
        if (!item) return;
        float x = kRaceX;
        On(0, [&] { x = Objects().GetObject<Item>(item)->GetPosition().GetRegionPosition().x; });
        MeetAt(rival, x);
        const int order[2] = {rivalFirst ? rival : kHostile, rivalFirst ? kHostile : rival};
        for (int host : order)
            On(host, [&] {
                if (Player* racer = RacerOf(host)) racer->Enqueue(new CharPickUpConfigCmd(racer->GetObjectId(), item));
            });
        Pump();
        Frame();
        Frame();
        Rebaseline();
    }

    // Client 1 and client 2 (the server's player has no gold) buy one good
    // of the merchant's stock in the same round: one gets it and pays.
    void RaceForStock(uint32_t pick, bool rivalFirst) {
        constexpr int rival = 2;
        SettleBeforeARace();
        MeetAt(rival, kRaceX);
        // The server's number of the good: each machine lists it under its own id.
        bool listed = false;
        uint32_t good = 0;
        On(kHostile, [&] {
            const MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchant_);
            if (!market || market->GetStockItems().empty()) return;
            good = market->GetStockItems()[pick % market->GetStockItems().size()]->index;
            listed = true;
        });
        if (!listed) return;
        auto find = [&]() -> const MarketClientItem* {
            const MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchant_);
            if (market)
                for (const auto& item : market->GetStockItems())
                    if (item->index == good) return item.get();
            return nullptr;
        };
        uint32_t cost = 0;
        size_t carried = 0;
        On(2, [&] {
            if (const MarketClientItem* item = find()) cost = item->cost;
            if (const Player* other = RacerOf(2)) carried = other->GetInventoryItems().size();
        });
        const int order[2] = {rivalFirst ? rival : kHostile, rivalFirst ? kHostile : rival};
        for (int host : order)
            On(host, [&] {
                MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchant_);
                if (const MarketClientItem* item = find(); market && item) market->RequestPurchase(item->itemId);
            });
        Pump();
        Frame();
        Frame();
        // Client 2 paid for what it got.
        On(2, [&] {
            if (const Player* other = RacerOf(2); other && other->GetInventoryItems().size() > carried)
                otherFloor_ -= cost;
        });
        Rebaseline();
    }

    // Client 1 is cut off, hears the others leave, and joins the game again
    // with its player, or with a player made anew as Replace makes it.
    void CutAndJoinAgain(uint32_t moreGold, uint32_t moreItem, uint32_t which) {
        rejoining_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{rejoining_};
        network_.Disconnect(kHostile);
        Pump();
        network_.Leave(kHostile);
        network_.Join(*context_[kHostile], kHostile);
        if (which & 0x10) return Replace(moreGold, moreItem, which);
        Frame();
        On(kHostile, [&] {
            Player* me = gGameEngine->GetMainPlayer();
            if (!me) return;
            if (which % 2) me->AddMoney(moreGold);
            PlayerNetBasicInfo record;
            me->GetPlayerNetBasicInfo(record);
            ReplicationManager::Get()->Spawn(*me);
            gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            // Under the name its player now has, which its replicas may have shown before.
            Announced(me->GetObjectId(), record.name);
        });
        Pump();
        NoteAdmissions();
    }

    // Client 1's machine makes its player anew: the first leaves its world,
    // then another of its purse and items, with a gold and an item more as
    // the words say, takes its place and is announced.
    void Replace(uint32_t moreGold, uint32_t moreItem, uint32_t which) {
        std::vector<ItemReplicaInfo> items;
        uint32_t money = 0;
        bool left = false;
        On(kHostile, [&] {
            Player* first = gGameEngine->GetMainPlayer();
            if (!first || !first->IsInWorld()) return;
            money = first->GetCurrentMoney();
            for (uint32_t id : first->GetInventoryItems())
                if (const Item* item = Objects().GetObject<Item>(id)) items.push_back(item->GetItemReplicaInfo());
            // Or what it had at the last frame, before the deals since (a
            // trade, an offer, a drop, a sell-back the server saw pass).
            if (which % 8 >= 4) {
                items = carriedBefore_;
                money = std::max(money, moneyBefore_);
            }
            gEngine->GetWorld()->RemoveEntity(first);
            left = true;
        });
        if (!left) return;
        Frame();
        uint32_t second = 0;
        On(kHostile, [&] {
            auto* player = Objects().CreateObjectFromFile<Player>(kHero);
            player->SetPlayerName(replaceName_);
            Place(player, 12.0f);
            player->AddMoney(money + (which % 2 ? moreGold : 0));
            if (which % 4 >= 2) items.emplace_back().baseName = kMade[moreItem % std::size(kMade)];
            for (ItemReplicaInfo& item : items) {
                item.objectId = Objects().CreateObjectID();
                if (Item* made = Item::CreateItem(item)) player->GiveItemToCharacter(made);
            }
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            second = player->GetObjectId();
        });
        Frame();
        On(kHostile, [&] {
            PlayerNetBasicInfo record;
            gGameEngine->GetMainPlayer()->GetPlayerNetBasicInfo(record);
            gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
        });
        Pump();
        // The books go on under the new id when the server took it.
        On(0, [&] {
            if (gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile) == second) named_[1] = second;
        });
        Announced(second, replaceName_);
        NoteAdmissions();
    }

    // Client 1's machine announced its player under the name: once the
    // server lists that player (at once, or when held frames arrive), the
    // name is a character admitted.
    void Announced(uint32_t player, const std::u16string& name) {
        if (announced_.size() >= 8) announced_.erase(announced_.begin());
        announced_.emplace_back(player, name);
    }
    void NoteAdmissions() {
        uint32_t listed = 0;
        On(0, [&] { listed = gGameEngine->GetPlayerManagerServer()->GetPlayerOfHost(kHostile); });
        std::erase_if(announced_, [&](const auto& entry) {
            if (listed == 0 || entry.first != listed) return false;
            if (std::find(namesAdmitted_.begin(), namesAdmitted_.end(), entry.second) == namesAdmitted_.end())
                namesAdmitted_.push_back(entry.second);
            return true;
        });
    }
    uint32_t Place(Entity* entity, float x) {
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(x, 0, 30))));
        return entity->GetObjectId();
    }
    void Pump() {
        if (withheld_ > 0) {
            --withheld_;
            network_.DropFrom(0, kHostile);
        }
        if (forgedFor_ > 0) {
            --forgedFor_;
            DeliverToServerClaiming();
        }
        if (!network_.Pump(16)) network_.ClearInboxes();
        // The server finds a frame withheld missing when the next comes, and
        // cuts client 1 off there: it joins again with its player.
        bool cutForAGap = false;
        On(0, [&] { cutForAGap = gEngine->GetNetworkConnectionManager()->IsCutForAGap(kHostile); });
        if (!rejoining_ && cutForAGap) CutAndJoinAgain(0, 0, 0);
        // Frames held for some deliveries go on once those are over.
        for (int host = 0; host < kHosts; ++host)
            if (heldFor_[host] > 0 && --heldFor_[host] == 0) {
                network_.Release(host);
                if (!network_.Pump(16)) network_.ClearInboxes();
            }
    }
    // Every frame held goes on.
    void ReleaseAll() {
        for (int host = 0; host < kHosts; ++host) {
            heldFor_[host] = 0;
            network_.Release(host);
        }
        if (!network_.Pump(16)) network_.ClearInboxes();
    }
    // A frame everywhere, each machine replicating what it owns.
    void Frame() {
        for (int host = 0; host < kHosts; ++host)
            On(host, [] {
                gEngine->GetWorld()->Update(33);
                gGameEngine->Update(33);
                ReplicationManager::Get()->Update();
            });
        Pump();
    }

    // The gold the server counts: every listed player's purse, the accounts
    // away and the open offers, with what went to the merchants.
    int64_t Gold() {
        const Census census = Census::Take({context_[0].get()});
        return census.booked + census.taken;
    }

    // What a machine shows of a player: purse, items, level, experience, points.
    std::string PlayerView(int host, uint32_t id) {
        std::ostringstream out;
        On(host, [&] {
            Player* player = Objects().GetObject<Player>(id);
            if (!player) return;
            out << player->GetCurrentMoney() << " level " << player->GetCharLevel() << " experience "
                << player->GetExperiencePoints() << " points " << player->GetSkillPoints() << "/"
                << player->GetModifierPoints() << " items";
            std::vector<uint32_t> items = player->GetInventoryItems();
            for (const EquipManagerContainer& worn : player->GetAttachedItems()) items.push_back(worn.itemId);
            std::sort(items.begin(), items.end());
            for (uint32_t item : items) out << " " << std::hex << item << std::dec;
        });
        return out.str();
    }

    // After replication: the server's books and client 2 show each player
    // alike, no item is held twice, nothing was created, and no host made
    // more objects than it may.
    void CheckReplicated() {
        for (uint32_t id : {named_[0], named_[1], named_[2]}) {
            const std::string server = PlayerView(0, id), other = PlayerView(2, id);
            if (server != other)
                std::fprintf(stderr, "player %x: the server shows %s, client 2 %s\n", id, server.c_str(), other.c_str());
            FUZZ_CHECK(server == other);
        }
        for (int host : {0, 2})
            On(host, [&] {
                std::vector<uint32_t> held;
                for (uint32_t id : {named_[0], named_[1], named_[2]})
                    if (Player* player = Objects().GetObject<Player>(id)) {
                        held.insert(held.end(), player->GetInventoryItems().begin(), player->GetInventoryItems().end());
                        for (const EquipManagerContainer& worn : player->GetAttachedItems()) held.push_back(worn.itemId);
                    }
                for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
                    if (Objects().GetObject<Item>(entity->GetObjectId()) == entity) held.push_back(entity->GetObjectId());
                std::sort(held.begin(), held.end());
                FUZZ_CHECK(std::adjacent_find(held.begin(), held.end()) == held.end());
                for (int owner = 0; owner < kHosts; ++owner) {
                    const size_t made = Objects().GetNumObjectsOfHost(static_cast<uint32_t>(owner));
                    const size_t more = owner == kHostile ? 4096 : owner == 0 ? 64 + kRaceItems : 64;
                    FUZZ_CHECK(made <= startObjects_[owner] + more);
                }
            });
        CheckWorth();
        // The pile's gold is shared once among the three players at most, and
        // the quest's gold is client 1's once per character admitted (by the
        // name announced, never one a replica shows); a character new to the
        // session brings its own purse (within the records' limits).
        const int64_t gold = Gold();
        const int64_t brought = GoldBrought() - startBrought_;
        const int64_t quest = kQuestGold * static_cast<int64_t>(namesAdmitted_.size());
        if (gold > startGold_ + brought + 3 * kPile + quest)
            std::fprintf(stderr, "gold %lld, started with %lld, %lld brought since, %zu characters admitted\n",
                         static_cast<long long>(gold), static_cast<long long>(startGold_),
                         static_cast<long long>(brought), namesAdmitted_.size());
        FUZZ_CHECK(gold <= startGold_ + brought + 3 * kPile + quest);
    }

    // The gold the characters brought when they opened their accounts.
    int64_t GoldBrought() {
        int64_t brought = 0;
        On(0, [&] {
            brought = static_cast<int64_t>(gGameEngine->GetPlayerManagerServer()->GetLedger().GetGoldBrought());
        });
        return brought;
    }

    // Client 2, which only receives, holds on the server exactly what its
    // machine shows, and never less than it brought less what it paid.
    void CheckWorth() {
        const uint32_t shown = Money(2, named_[2]);
        const uint32_t held = Money(0, named_[2]);
        if (shown != held || int64_t{held} < otherFloor_)
            std::fprintf(stderr, "client 2 shows %u gold, the server %u (brought %u, paid %lld)\n", shown, held,
                         kOtherGold, static_cast<long long>(kOtherGold - otherFloor_));
        FUZZ_CHECK(shown == held && int64_t{held} >= otherFloor_);
    }

    uint32_t Money(int host, uint32_t id) {
        uint32_t money = 0;
        On(host, [&] {
            if (const Player* player = Objects().GetObject<Player>(id)) money = player->GetCurrentMoney();
        });
        return money;
    }

    // What a machine knows of the objects and players not client 1's.
    std::string View(int host) {
        std::ostringstream out;
        On(host, [&] {
            for (uint32_t id : named_) {
                if (id >> 28 == kHostile || id == loot_ || id == merchant_) continue;
                out << std::hex << id << std::dec << ":";
                Object* object = Objects().GetObject(id);
                if (!object) {
                    out << " none\n";
                    continue;
                }
                out << " " << object->GetClassInfo().GetName();
                if (auto* character = Objects().GetObject<Character>(id)) {
                    const Team team = character->GetTeam();
                    out << " life " << character->GetCurrentLife() << "/" << character->GetLifeLimit() << " team "
                        << team.GetTeamMajor() << "." << team.GetTeamMinor() << " invincible "
                        << character->IsInvincible() << " visible " << character->IsVisible() << " level "
                        << character->GetCharLevel() << " experience "
                        << character->GetExperiencePoints() << " points " << character->GetSkillPoints() << "/"
                        << character->GetModifierPoints() << " items";
                    for (uint32_t item : character->GetInventoryItems()) out << " " << std::hex << item << std::dec;
                }
                if (auto* fixed = Objects().GetObject<FixedItem>(id))
                    out << " state " << fixed->GetCurrentState() << " locked " << fixed->IsLocked();
                out << "\n";
            }
            for (const PlayerNetBasicInfo& entry : gGameEngine->GetPlayerManagerClient()->GetPlayerInfoCache())
                if (entry.info.objectId >> 28 != kHostile)
                    out << "listed " << std::hex << entry.info.objectId << " party " << entry.info.partyId << std::dec << "\n";
        });
        return out.str();
    }

    void Check() {
        NoteAdmissions();
        for (int host = 0; host < kHosts; ++host)
            On(host, [&] {
                ObjectManager& objects = Objects();
                FUZZ_CHECK(objects.GetNumObjectsMade() == objects.GetNumObjects() + objects.GetNumPendingObjects());
                // Client 1's machine lists what it makes itself (a player made
                // anew joins its own list before the server's answer).
                std::vector<int> listed(16, 0);
                if (host != kHostile)
                    for (const PlayerNetBasicInfo& entry : gGameEngine->GetPlayerManagerClient()->GetPlayerInfoCache())
                        FUZZ_CHECK(++listed[entry.info.objectId >> 28] == 1);
                if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) {
                    std::vector<int> admitted(16, 0);
                    for (uint32_t id : server->GetPlayers()) FUZZ_CHECK(++admitted[id >> 28] == 1);
                }
            });
        for (int host : {0, 2}) {
            const std::string now = View(host);
            if (now != baseline_[host])
                std::fprintf(stderr, "host %d was:\n%s\nand is:\n%s\n", host, baseline_[host].c_str(), now.c_str());
            FUZZ_CHECK(now == baseline_[host]);
        }
    }

    std::unique_ptr<EngineContext> context_[kHosts];
    Level level_[kHosts];
    LocalNetwork network_;
    uint32_t loot_ = 0;
    uint32_t merchant_ = 0;
    int64_t startGold_ = 0;
    int64_t startBrought_ = 0;
    int withheld_ = 0;  // deliveries in which client 1's frames to the server are lost
    bool rejoining_ = false;  // client 1 is being cut off and joining again
    // Deliveries in which client 1's frames claim it heard `claimed_` of the server's.
    int forgedFor_ = 0;
    uint32_t claimed_ = 0;
    int heldFor_[kHosts] = {};  // deliveries for which what reaches each host waits
    // The item of the server's that players race to pick up, and how many it made.
    uint32_t raceItem_ = 0;
    int raceItemsMade_ = 0;
    // The least client 2's player may hold: what it brought, less what it paid in races.
    int64_t otherFloor_ = kOtherGold;
    // The names client 1's characters were admitted under: each earns the quest's rewards once.
    std::vector<std::u16string> namesAdmitted_{u"P1"};
    // Client 1's announcements not yet seen admitted: the player, the name announced.
    std::vector<std::pair<uint32_t, std::u16string>> announced_;
    std::u16string replaceName_ = u"P1";
    size_t startObjects_[kHosts] = {};
    std::vector<uint32_t> named_;
    std::vector<int> codes_;
    std::string baseline_[kHosts];
    // What client 1's player carried at the last frame.
    std::vector<ItemReplicaInfo> carriedBefore_;
    uint32_t moneyBefore_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = new Game();  // never destroyed: the process ends first
    if (size > 0x10000) return 0;
    // The game goes on from one input to the next, so a finding may need the
    // inputs before it: with GAME_FUZZ_HISTORY naming a folder, each input is
    // kept there in order (run them all in one process to replay, with
    // -detect_leaks=0: libFuzzer runs an input again when it may leak, and
    // the history holds each run it made already).
    static const char* history = std::getenv("GAME_FUZZ_HISTORY");
    if (history) {
        static unsigned count = 0;
        char name[32];
        std::snprintf(name, sizeof name, "/%08u", count++);
        if (FILE* file = std::fopen((std::string(history) + name).c_str(), "wb")) {
            std::fwrite(data, 1, size, file);
            std::fclose(file);
        }
    }
    // A frame runs after every eighth packet and at the end: what the packets
    // queued runs, and the input stays fast.
    for (int steps = 1; steps <= 64 && game->Step(data, size); ++steps)
        if (steps % 8 == 0) game->FrameAndCheck();
    game->FrameAndCheck();
    return 0;
}
