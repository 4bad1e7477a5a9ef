#pragma once
// A server and two clients, client 1 hostile (it may send well-formed packets
// that name other machines' objects, forge amounts and repeat without end),
// with a creature, a locked chest, an item on the ground and a merchant in
// the server's world; each client's player admitted, carrying a token.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "Engine/ByteOrder.h"
#include "Engine/ChatPacket.h"
#include "Engine/FileSystem.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/ReplicationManager.h"
#include "Engine/Trigger.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PartyManager.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"
#include "Game/items/MarketClient.h"
#include "Game/items/MarketServer.h"
#include "Game/items/TradeManager.h"
#include "Game/network/ClientRequests.h"
#include "Game/network/ClientRights.h"
#include "Game/network/GameEngineServicesModules.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/ServerBooks.h"
#include "Game/network/WorldPackets.h"
#include "Game/quests/CreatureActions.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "Game/quests/RewardActions.h"
#include "Game/quests/TriggerConditionGame.h"
#include "Game/quests/WorldObjectActions.h"
#include "Game/skills/SkillManager.h"
#include "Game/world/FixedItem.h"
#include "Game/world/FixedItemCommands.h"
#include "tests/support/MarketWorld.h"
#include "tests/support/PeerFixture.h"
#include "tests/support/QuestFile.h"

namespace GAME::test {

// A row's words as a test or file name: letters and digits, '_' for the rest.
inline std::string Identifier(const std::string& what) {
    std::string name;
    for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

constexpr int kServer = 0, kHostile = 1, kOther = 2;
constexpr const char* kHostileHero = "Records/Test/Hostile/Hero.dbr";
constexpr const char* kHostileToken = "Records/Test/Hostile/Token.dbr";
constexpr const char* kHostileGold = "Records/Test/Hostile/Gold.dbr";
constexpr const char* kHostilePotion = "Records/Test/Hostile/Potion.dbr";
// An item a trade window holds (it has a picture).
constexpr const char* kHostileRing = "Records/Test/Hostile/Ring.dbr";
// Client 2's player brings gold; client 1's brings none.
constexpr uint32_t kOtherGold = 1000;

// The players have no controls to place an item in a bag: it has room, as
// a market's purchase asks.
class HostileHero : public Player {
    GAME_DECLARE_CLASS()
public:
    bool IsInventorySpaceAvailable(const Item*) const override { return true; }
};


// Public: the table's forgeries act on it.
class HostileClient : public PeerTest {
public:
    HostileClient() : PeerTest(2) {}
    using PeerTest::AddRecord;
    using PeerTest::GiveItem;
    using PeerTest::MadeByTheGame;
    using PeerTest::OnPeer;
    using PeerTest::Pump;
    using PeerTest::Network;
    using PeerTest::NumPeers;
    using PeerTest::Replicate;

    void SetUp() override {
        PeerTest::SetUp();
        // A reclamation point costs 150 gold.
        AddRecord(kHostileHero, "Class = HostileHero\nreclamationPointCosts = 150\n");
        AddRecord(kHostileToken, "Class = Item\n");
        AddRecord(kHostileRing, "Class = ArmorJewelry_Ring\nbitmap = ring.tex\n");
        AddRecord(kHostileGold, "Class = OneShot_Gold\n");
        AddRecord(kHostilePotion, "Class = OneShot_PotionHealth\nbonusLifePoints = 10\n");
        OnPeer(kServer, [] { MarketTest::AddMarketRecords(); });
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                // Each machine draws from a seed of its own, not the clock's:
                // a run draws as the last one drew (the server's is set below).
                gGameEngine->GetRandomGen().Seed(static_cast<unsigned long>(host) + 1);
                MarketTest::SizeTextures();
                gEngine->GetGraphicsEngine()->SetTextureSize("ring.tex", 32, 32);
                Region* region = AddField();
                auto* player = Objects().CreateObjectFromFile<Player>(kHostileHero);
                player->SetPlayerName(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + host)));
                gEngine->GetWorld()->AddEntity(player, WorldCoords(WorldVec3(region, Vec3(10.0f + 2.0f * host, 0, 10))));
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                if (host == kOther) player->AddMoney(kOtherGold);
                players[host] = player->GetObjectId();
            });
        // The server's world: a creature, a locked chest, an item on the
        // ground and a merchant (whose stock the restock seed fixes).
        OnPeer(kServer, [&] {
            gGameEngine->GetRandomGen().Seed(1);
            monster = Place(Objects().CreateObject<Monster>("Monster"), 20);
            auto* fixed = Objects().CreateObject<FixedItem>("FixedItem");
            fixed->SetLock(true);
            chest = Place(fixed, 30);
            ground = Place(Objects().CreateObjectFromFile<Item>(kHostileToken), 40);
            merchant = Place(Objects().CreateObjectFromFile<NpcMerchant>(MarketTest::kMerchant), 50);
        });
        Replicate();
        // Each client's player joins once the server holds it: its books open.
        for (int host : {kHostile, kOther}) OnPeer(host, [&] { Announce(players[host]); });
        Pump();
        // Each client's player carries a token, on its machine and on the
        // server (its description names its id, as the player's replica
        // carries it): as a pick-up the server granted, the books hold it.
        for (const std::pair<int, uint32_t>& given : {std::pair{kOther, kHeldToken}, std::pair{kHostile, kHostileHeldToken}}) {
            const int owner = given.first;
            ItemReplicaInfo held;
            held.baseName = owner == kOther ? kHostileToken : kHostileRing;
            held.objectId = given.second;
            for (int host : {kServer, owner})
                OnPeer(host, [&] {
                    Item* token = Item::CreateItem(held);
                    Objects().GetObject<Player>(players[owner])->GiveItemToCharacter(token);
                    if (host == kServer) MadeByTheGame(*token);
                });
        }
        // Every machine lists the merchant's stock.
        for (int frame = 0; frame < 16; ++frame) {
            for (int host = 0; host < NumPeers(); ++host)
                OnPeer(host, [] {
                    gGameEngine->GetServerServices()->Update(1);
                    gGameEngine->GetClientServices()->Update(1);
                });
            Pump();
        }
        Replicate();
    }

    uint32_t Place(Entity* entity, float x) {
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(x, 0, 30))));
        return entity->GetObjectId();
    }
    // One unit beside where the host's player stands (within its reach).
    uint32_t PlaceBeside(int host, Entity* entity) {
        const Vec3 at(11.0f + 2.0f * static_cast<float>(host), 0, 10);
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), at)));
        return entity->GetObjectId();
    }
    static void Announce(uint32_t id) {
        PlayerNetBasicInfo record;
        Singleton<ObjectManager>::Get()->GetObject<Player>(id)->GetPlayerNetBasicInfo(record);
        gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
    }
    // A packet as the hostile client's machine writes it, to the server.
    void SendFromHostile(NetPacket& packet) {
        OnPeer(kHostile, [&] { gEngine->GetNetworkConnectionManager()->Send(&packet); });
    }
    void CommandFromHostile(ActorConfigCommand* made) {
        std::unique_ptr<ActorConfigCommand> command(made);
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        SendFromHostile(*packet);
    }
    GameEngineNetworkInterface& HostileNet() { return *OnPeer(kHostile, [] { return gGameEngine->GetNetworkInterface(); }); }

    // What a machine knows of the objects and players that are not client 1's.
    std::string View(int host) {
        return OnPeer(host, [&] {
            std::ostringstream out;
            ObjectManager& objects = Objects();
            // An item offered in a trade is still its owner's: a trade window's
            // copy of it, or on the server the broker's hold of it (a refused
            // offer ends the trade, and its owner's machine makes it anew
            // under another id). What a player holds or offers is listed
            // with it; the objects counted are the others of its host.
            TradeManager& trade = *gGameEngine->GetTradeManager();
            PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
            std::vector<uint32_t> windows;
            for (TradeState* side : {&trade.GetMyTradeState(), &trade.GetHisTradeState()})
                for (const auto& [id, rect] : side->GetInventorySack().GetInventory())
                    if (objects.GetObject(id)) windows.push_back(id);
            const auto offered = [&](uint32_t owner) {
                std::vector<std::string> records;
                for (uint32_t id : windows)
                    if (id >> 28 == owner) records.push_back(objects.GetObject<Item>(id)->GetItemReplicaInfo().baseName);
                if (server)
                    for (const ItemReplicaInfo& item : server->GetTradeBroker().GetOffers(players[owner]))
                        records.push_back(item.baseName);
                return records;
            };
            for (uint32_t owner : {0u, 1u, 2u}) {
                if (owner == kHostile && host == kHostile) continue;  // what it does to its own machine
                size_t count = objects.GetNumObjectsOfHost(owner);
                for (uint32_t id : windows) count -= id >> 28 == owner;
                for (uint32_t holder : players)
                    if (const Player* player = objects.GetObject<Player>(holder))
                        for (uint32_t id : player->GetInventoryItems()) count -= id >> 28 == owner && objects.GetObject(id);
                out << "objects of h" << owner << ": " << count << "\n";
            }
            for (uint32_t id : {players[kServer], players[kOther], monster, chest, ground, kHeldToken}) {
                out << std::hex << id << std::dec << ":";
                auto* entity = objects.GetObject<Entity>(id);
                if (!entity) {
                    out << " none\n";
                    continue;
                }
                out << " in world " << entity->IsInWorld();
                if (auto* character = objects.GetObject<Character>(id)) {
                    const Team team = character->GetTeam();
                    std::vector<SkillManager::_SkillBuffReplica> buffs;
                    character->GetSkillManager().GetSkillBuffReplica(buffs);
                    out << " life " << character->GetCurrentLife() << "/" << character->GetLifeLimit() << " team "
                        << team.GetTeamMajor() << "." << team.GetTeamMinor() << " invincible "
                        << character->IsInvincible() << " visible " << character->IsVisible() << " money "
                        << character->GetCurrentMoney() << " buffs " << buffs.size()
                        << " items";
                    for (uint32_t item : character->GetInventoryItems()) out << " " << std::hex << item << std::dec;
                }
                if (auto* fixed = objects.GetObject<FixedItem>(id))
                    out << " state " << fixed->GetCurrentState() << " locked " << fixed->IsLocked();
                out << "\n";
            }
            // What this machine shows of client 1's player (the books' word on the
            // server and the client that hears of it through the server).
            if (host != kHostile) {
                if (auto* hostile = objects.GetObject<Player>(players[kHostile])) {
                    // By record: an offer given back is made anew under another id.
                    std::vector<std::string> owns = offered(kHostile);
                    for (uint32_t item : hostile->GetInventoryItems())
                        if (const Item* held = objects.GetObject<Item>(item)) owns.push_back(held->GetItemReplicaInfo().baseName);
                    std::sort(owns.begin(), owns.end());
                    out << "client 1's player: money " << hostile->GetCurrentMoney() << " level "
                        << hostile->GetCharLevel() << " experience " << hostile->GetExperiencePoints() << " owns";
                    for (const std::string& record : owns) out << " " << record;
                    out << "\n";
                }
            }
            if (const MarketClient* market = gGameEngine->GetClientServices()->GetMarketClient(merchant)) {
                out << "stock:";
                for (const auto& good : market->GetStockItems()) out << " " << int(good->status);
                out << "\n";
            }
            if (server) {
                if (MarketServer* sold = static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices())
                                             ->FindMarket(merchant)) {
                    out << "sold:";
                    for (uint32_t index = 0; index < 8; ++index) out << " " << int(sold->GetItemStatus(index));
                    out << "\n";
                }
                // What each client's player owns on the books: what its copy
                // holds, what its machine is owed, and an open trade's offers
                // until the exchange.
                for (uint32_t id : {players[kHostile], players[kOther]}) {
                    const ServerBooks::Summary books = server->GetBooks().Summarize(id);
                    TradeBroker::View offers;
                    server->GetTradeBroker().Inspect(id, offers);
                    out << "books of " << std::hex << id << std::dec << ": gold "
                        << int64_t{books.purse} + offers.gold << " items "
                        << books.held.size() + books.due.size() + offers.items << "\n";
                }
            }
            out << "list:";
            for (const PlayerNetBasicInfo& entry : gGameEngine->GetPlayerManagerClient()->GetPlayerInfoCache())
                out << " " << std::hex << entry.info.objectId << "/" << entry.info.partyId << std::dec;
            if (PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer()) {
                out << "\nserver list:";
                for (const PlayerNetBasicInfo& entry : server->GetPlayerInfoCache())
                    out << " " << std::hex << entry.info.objectId << "/" << entry.info.partyId << std::dec;
            }
            out << "\nactivities " << ActivityManager::Get()->GetNumActive() + ActivityManager::Get()->GetNumPending()
                << "\n";
            return out.str();
        });
    }
    // A frame everywhere (the commands queued run), then what it sent.
    void Frame() {
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->GetWorld()->Update(33); });
        Pump();
    }
    // Frames, each followed by a replication round: what each machine heard
    // it shows, and the server's answers to what it showed reach it.
    void Play(int rounds = 4) {
        for (int round = 0; round < rounds; ++round) {
            Frame();
            Replicate();
        }
    }
    std::vector<std::string> Views() {
        std::vector<std::string> views;
        for (int host = 0; host < NumPeers(); ++host) views.push_back(View(host));
        return views;
    }
    // The named objects, in the fuzz target's order of its placeholders.
    std::vector<uint32_t> Named() const {
        return {players[kServer], players[kHostile], players[kOther], monster, chest, ground, kHeldToken, merchant};
    }
    // The hostile client's packets since the last call as an input of the
    // fuzz target (fuzz_hostile_client): a step per packet, the named
    // objects' ids as its placeholders.
    std::vector<uint8_t> TakeSeed(const std::vector<uint32_t>& named) {
        return OnPeer(kHostile, [&] {
            std::vector<uint8_t> seed;
            NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
            for (const NetworkConnectionManager::SentPacket& sent : connections.GetSentPackets()) {
                std::vector<uint8_t> payload = sent.bytes;
                for (size_t at = 0; at + 4 <= payload.size(); ++at) {
                    const auto found = std::find(named.begin(), named.end(), LoadLE32(&payload[at]));
                    if (found == named.end()) continue;
                    payload[at] = static_cast<uint8_t>(found - named.begin());
                    payload[at + 1] = payload[at + 2] = payload[at + 3] = 0xFF;
                    at += 3;
                }
                std::unique_ptr<NetPacket> packet(PacketRegistry::Find(sent.type)->make());
                packet->BeginInbound(static_cast<int>(sent.bytes.size()));
                packet->CopyInbound(sent.bytes.data(), static_cast<int>(sent.bytes.size()));
                const uint8_t destination =
                    sent.route == NetworkConnectionManager::Route::ToHost ? static_cast<uint8_t>(sent.host)
                    : packet->IsForEveryHost()                            ? NetFrame::kEveryHost
                                                                          : static_cast<uint8_t>(packet->GetAddressee() >> 28);
                const auto length = static_cast<uint16_t>(payload.size());
                const uint8_t header[5] = {static_cast<uint8_t>(sent.type), static_cast<uint8_t>(sent.type >> 8),
                                           destination, static_cast<uint8_t>(length),
                                           static_cast<uint8_t>(length >> 8)};
                seed.insert(seed.end(), header, header + 5);
                seed.insert(seed.end(), payload.begin(), payload.end());
            }
            connections.Clear();
            return seed;
        });
    }
    // The seed file of that name holds the seed (GAME_WRITE_FIXTURES=1 writes it).
    static void ExpectSeed(const std::string& what, const std::vector<uint8_t>& seed) {
        const std::string path = TestDataDir() + "/fuzz/hostile_client/" + Identifier(what) + ".bin";
        if (std::getenv("GAME_WRITE_FIXTURES")) {
            std::filesystem::create_directories(TestDataDir() + "/fuzz/hostile_client");
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        }
        EXPECT_EQ(ReadFile(path), seed) << "GAME_WRITE_FIXTURES=1 rewrites " << path;
    }
    // How many packets of that type the server sent since its list was cleared.
    size_t ServerSent(int32_t type) {
        return OnPeer(kServer, [&] {
            size_t sent = 0;
            for (const auto& packet : gEngine->GetNetworkConnectionManager()->GetSentPackets()) sent += packet.type == type;
            return sent;
        });
    }
    bool ServerLogged(const std::string& line) {
        return OnPeer(kServer, [&] { return log.Contains(line); });
    }

    // --- For the gates of the codes beside the commands ---
    // The spawn packet of a player of the hostile client's host under the id,
    // carrying its own player's replica.
    SpawnPlayerPacket SpawnOfHostile(uint32_t id) {
        return OnPeer(kHostile, [&] {
            NetPacketOutBuffer data;
            gGameEngine->GetMainPlayer()->WriteReplicationData(data);
            NetPacketOutBuffer out;
            out.Add32Bit(id);
            out.AddString("Player");
            out.AddFileName(kHostileHero);
            out.Add32Bit(static_cast<uint32_t>(data.GetBytes().size()));
            out.AddBytes(data.GetBytes().data(), data.GetBytes().size());
            SpawnPlayerPacket packet;
            packet.BeginInbound(static_cast<int>(out.GetBytes().size()));
            packet.CopyInbound(out.GetBytes().data(), static_cast<int>(out.GetBytes().size()));
            return packet;
        });
    }
    size_t Portals(int host) {
        return OnPeer(host, [] { return gGameEngine->GetTeleportInfoList().size(); });
    }
    // Every machine's quest of one trigger, which opens a door placed in the
    // server's world (each machine's action learns the door's id at its
    // copy's first update), and a door no quest action names.
    // With a closing, a second quest (quest 1) of one trigger closes it.
    void LoadDoorQuest(bool closing = false) {
        constexpr const char* kDoor = "Records/Test/Hostile/Door.dbr";
        constexpr const char* kPlainDoor = "Records/Test/Hostile/PlainDoor.dbr";
        AddRecord(kDoor, "Class = FixedItemDoor\n");
        AddRecord(kPlainDoor, "Class = FixedItemDoor\n");
        const auto quest = [&](const char* file, TriggerAction* (*make)(Trigger&)) {
            LoadQuestThatWaits(file, [&](Trigger& trigger) {
                trigger.AddAction(make(trigger));
            });
        };
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                quest("Quests/Door.qst", [](Trigger& trigger) -> TriggerAction* {
                    auto* open = new Action_OpenDoor(trigger.GetId(), nullptr);
                    open->SetDoor(kDoor);
                    return open;
                });
                if (closing)
                    quest("Quests/Close.qst", [](Trigger& trigger) -> TriggerAction* {
                        auto* close = new Action_CloseDoor(trigger.GetId(), nullptr);
                        close->SetDoor(kDoor);
                        return close;
                    });
            });
        OnPeer(kServer, [&] {
            questDoor = Place(Objects().CreateObjectFromFile<FixedItem>(kDoor), 35);
            plainDoor = Place(Objects().CreateObjectFromFile<FixedItem>(kPlainDoor), 36);
        });
        Replicate();
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->GetWorld()->Update(1); });
    }
    // The door quest's trigger fires on the host's machine.
    void FireDoorQuest(int host) {
        OnPeer(host, [] { QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true); });
    }
    FixedItem_State DoorState(int host, uint32_t door) {
        return OnPeer(host, [&] { return Objects().GetObject<FixedItem>(door)->GetCurrentState(); });
    }
    // Every machine's quest of one exclusive kill condition; its id.
    uint32_t LoadExclusiveQuest() {
        uint32_t id = 0;
        for (int host = 0; host < NumPeers(); ++host)
            id = OnPeer(host, [&] {
                LoadQuestOfOneTrigger("Quests/Exclusive.qst", [&](Trigger& trigger) {
                    auto* kill = new Condition_KillCreature(trigger.GetId(), nullptr);
                    kill->SetCreatureRecord("Records/Test/Hostile/Nobody.dbr");
                    kill->SetExclusive(true);
                    trigger.AddCondition(kill);
                });
                return QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->GetCondition(0)->GetId();
            });
        return id;
    }
    // The quests go with their file (the file system outlives the test).
    void UnloadQuests() {
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { QuestRepository::Destroy(); });
        gEngine->GetFileSystem().Clear();
    }

    // Client 1's player walks up to the merchant on its own machine, and the
    // server's copy follows with its replica.
    void WalkToMerchant() { StandFromMerchant(2.0f); }
    // It stands that far from the merchant's centre (the merchant stands at x 50).
    void StandFromMerchant(float distance) {
        OnPeer(kHostile, [&] {
            gGameEngine->GetMainPlayer()->SetCoords(
                WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(50.0f - distance, 0, 30))));
        });
        Replicate();
    }
    // An item of the server's (a token, or of the record) on the ground that
    // far from where client 1's player stands (x 12, z 10); its id.
    uint32_t PlaceFromHostile(float distance, const char* record = kHostileToken) {
        return OnPeer(kServer, [&] {
            ItemReplicaInfo token;
            token.baseName = record;
            token.objectId = Objects().CreateObjectID();
            Item* item = Item::CreateItem(token);
            gEngine->GetWorld()->AddEntity(
                item, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(12.0f + distance, 0, 10))));
            MadeByTheGame(*item);
            return item->GetObjectId();
        });
    }
    // What a machine shows of a player's purse, and how many items of that
    // description it carries.
    uint32_t Money(int host, uint32_t player) {
        return OnPeer(host, [&] { return Objects().GetObject<Player>(player)->GetCurrentMoney(); });
    }
    size_t Carried(int host, uint32_t player, const ItemReplicaInfo& item) {
        return OnPeer(host, [&] {
            size_t count = 0;
            for (uint32_t id : Objects().GetObject<Player>(player)->GetInventoryItems())
                if (const Item* held = Objects().GetObject<Item>(id); held && held->GetItemReplicaInfo() == item) ++count;
            return count;
        });
    }
    // Client 1's machine sells an item of its player's to the merchant; the price paid.
    uint32_t SellAtMerchant(uint32_t item) {
        return OnPeer(kHostile, [&] {
            const uint32_t before = gGameEngine->GetMainPlayer()->GetCurrentMoney();
            EXPECT_TRUE(gGameEngine->PlayerSaleRequest(merchant, item, true));
            return gGameEngine->GetMainPlayer()->GetCurrentMoney() - before;
        });
    }

    // Client 1's machine makes its player anew (a character loaded again):
    // the first leaves its world, and its replica's destroy reaches the
    // others; then another of the same purse and items (under new ids), and
    // what more is given, takes its place and is announced. The new one's id.
    uint32_t ReplaceHostilePlayer(uint32_t moreGold, const char* moreItem) {
        ItemReplicaInfo more;
        more.baseName = moreItem ? moreItem : "";
        return ReplaceHostilePlayerBringing(moreGold, moreItem ? &more : nullptr);
    }
    // The same, bringing one more item of that description (none for null).
    uint32_t ReplaceHostilePlayerBringing(uint32_t moreGold, const ItemReplicaInfo* moreItem) {
        const uint32_t money = Money(kHostile, players[kHostile]);
        OnPeer(kHostile, [&] { gEngine->GetWorld()->RemoveEntity(gGameEngine->GetMainPlayer()); });
        Replicate();
        const uint32_t second = OnPeer(kHostile, [&] {
            Player* first = Objects().GetObject<Player>(players[kHostile]);
            auto* player = Objects().CreateObjectFromFile<Player>(kHostileHero);
            player->SetPlayerName(u"P1");
            PlaceBeside(kHostile, player);
            player->AddMoney(money + moreGold);
            std::vector<ItemReplicaInfo> items;
            for (uint32_t id : first->GetInventoryItems()) items.push_back(Objects().GetObject<Item>(id)->GetItemReplicaInfo());
            if (moreItem) items.push_back(*moreItem);
            for (ItemReplicaInfo& item : items) {
                item.objectId = Objects().CreateObjectID();
                player->GiveItemToCharacter(Item::CreateItem(item));
            }
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
            return player->GetObjectId();
        });
        Replicate();
        OnPeer(kHostile, [&] { Announce(second); });
        Pump();
        Replicate();
        return second;
    }

    // The server shares a gold pile's gold with the player, as a pick-up beside it would.
    void ShareGold(uint32_t player, uint32_t gold) {
        OnPeer(kServer, [&] {
            PlayerManagerServer& server = *gGameEngine->GetPlayerManagerServer();
            Bonus share;
            share.goldPoints = gold;
            server.HandleBonus(share, server.GetPlayerLocation(player), player);
        });
    }
    // The host is cut off, hears the others leave, and joins the game again.
    void LeaveAndJoinAgain(int host) {
        Network().Disconnect(host);
        Pump();
        Network().Leave(host);
        Network().Join(Peer(host), host);
    }
    // Every frame held on its way to the server is lost, and the server's
    // inbox flows again.
    void LoseHeldFramesUp() {
        while (Network().DropFirst(kServer)) {
        }
        Network().Release(kServer);
    }
    // Client 1 is cut off and back, its player shown and announced in one
    // frame, before any frame of the server came.
    void ReturnHostileAnnouncedAtOnce() {
        LeaveAndJoinAgain(kHostile);
        OnPeer(kHostile, [&] {
            ReplicationManager::Get()->Update();
            Announce(players[kHostile]);
        });
    }

    // A second merchant beside the first (client 1's player at the first
    // stands within reach of both), whose market lists three goods of the
    // static list; every machine lists them. Its id (also otherMerchant).
    uint32_t PlaceLanternMerchant() {
        AddRecord(kLanterns, std::string("marketNumStaticMin = 3\nmarketNumStaticMax = 3\nmarketStaticTable1 = ") +
                                 MarketTest::kStaticTable + "\nmarketCostAdjustment = 10\nmarketDepreciation = 50\n");
        AddRecord(kLanternMerchant, std::string("Class = NpcMerchant\nmarketFileName = ") + kLanterns + "\n");
        otherMerchant = OnPeer(kServer, [&] {
            const uint32_t placed = Place(Objects().CreateObjectFromFile<NpcMerchant>(kLanternMerchant), 52);
            gGameEngine->GetClientServices()->Update(1);
            return placed;
        });
        Pump();
        OnPeer(kServer, [] { gGameEngine->GetServerServices()->Update(1); });
        Pump();
        Replicate();
        for (int frame = 0; frame < 8; ++frame) {
            for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gGameEngine->GetClientServices()->Update(1); });
            Pump();
        }
        return otherMerchant;
    }
    // A good of the lantern merchant's static list as client 1's window lists it.
    const MarketClientItem* ListedLantern(const std::function<bool(const ItemReplicaInfo&)>& which = {}) {
        MarketClient* listing = OnPeer(kHostile, [&] { return gGameEngine->GetClientServices()->GetMarketClient(otherMerchant); });
        for (const auto& good : listing->GetFixedItems())
            if (good->description.baseName == kLantern && (!which || which(good->description))) return good.get();
        return nullptr;
    }
    // Client 1's machine buys the first lantern its window lists at the
    // lantern merchant, as the window does, paying that much less than its
    // price, and tells the server; then everyone replicates. (A modified
    // machine may shape the lantern it shows.)
    void BuyStaticGood(uint32_t unpaid, const std::function<void(ItemReplicaInfo&)>& shape = {}) {
        const MarketClientItem* listed = ListedLantern();
        ASSERT_NE(listed, nullptr) << "a lantern listed";
        OnPeer(kHostile, [&] {
            ItemReplicaInfo lantern = listed->description;
            lantern.objectId = Objects().CreateObjectID();
            if (shape) shape(lantern);
            gGameEngine->GetMainPlayer()->SubtractMoney(listed->cost - unpaid);
            TellBought(otherMerchant, lantern);
        });
        Replicate();
    }
    // On client 1's machine: its player is given a good bought at the
    // merchant's window, told to the server as the window tells it (its
    // purchase word naming the merchant, with the window's level and seed).
    static void TellBought(uint32_t at, const ItemReplicaInfo& good) {
        Player* me = gGameEngine->GetMainPlayer();
        gGameEngine->GetInboundNetworkInterface()->CreateItem(me->GetObjectId(), me->GetCoords(), good, nullptr);
        const MarketClient* window = gGameEngine->GetClientServices()->GetMarketClient(at);
        TellItemBought(*me, good, at, window ? window->GetLevel() : 0, window ? window->GetSeed() : 0);
    }
    static constexpr const char* kLantern = "Records/Test/Market/Items/Lantern.dbr";
    static constexpr const char* kLanterns = "Records/Test/Market/Lanterns.dbr";
    static constexpr const char* kLanternMerchant = "Records/Test/Market/Lanterns.merchant.dbr";
    static constexpr uint32_t kLanternCost = 40;

    static constexpr uint32_t kHeldToken = 0x2000F001;
    static constexpr uint32_t kHostileHeldToken = 0x1000F001;
    uint32_t players[3] = {};
    uint32_t monster = 0, chest = 0, ground = 0, merchant = 0;
    uint32_t pile = 0;  // a gold pile (or another item on the ground) a forgery prepared
    uint32_t otherMerchant = 0;  // a second merchant a forgery placed
    ItemReplicaInfo valuable;  // what a forgery's player carries to sell
    uint32_t questDoor = 0, plainDoor = 0, exclusive = 0;

    // The server's market of the merchant, and a machine's listing of it.
    MarketServer* ServerMarket() {
        return OnPeer(kServer, [&] {
            return static_cast<GameEngineServerServicesModule*>(gGameEngine->GetServerServices())->FindMarket(merchant);
        });
    }
    MarketClient* Listing(int host) {
        return OnPeer(host, [&] { return gGameEngine->GetClientServices()->GetMarketClient(merchant); });
    }
    // The host's player invites the other's and the other says yes.
    void OpenTrade(int host, int with) {
        OnPeer(host, [&] { gGameEngine->GetTradeManager()->HandleInitiateTradeOutbound(players[with], true); });
        Pump();
        OnPeer(with, [&] {
            gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
            gGameEngine->GetTradeManager()->Update();
        });
        Pump();
    }
    // Client 2's player invites the server's into its party, which joins.
    void OthersParty() {
        OnPeer(kOther, [&] { gGameEngine->InvitePlayerToParty(players[kServer], static_cast<int>(players[kOther])); });
        Pump();
        OnPeer(kServer, [&] {
            gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyInvitation, 1});
            gGameEngine->GetPartyManager()->Update();
        });
        Pump();
        OnPeer(kServer, [&] {
            EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPartyOf(players[kServer]), players[kOther]);
            EXPECT_EQ(gGameEngine->GetPlayerManagerServer()->GetPartyOf(players[kOther]), players[kOther]);
        });
    }
    // A place beside client 1's player, on the active machine.
    static WorldCoords BesideHostile() {
        return WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(12, 0, 12)));
    }
};

constexpr const char* kValuable = "Records/Test/Hostile/Valuable.dbr";

// How far a player's copy on the server may stand from what it deals with,
// written apart from the code: the player's and the other's extents (0.5
// each), the reach of an item (1 beyond both extents) and the 6 more where it
// cannot walk nearer, or a merchant's talking distance (3); and 2 for the
// copy's lag of a replication round. Just past it: the next step a float
// holds exactly.
constexpr float kPickUpEdge = 0.5f + 0.5f + 1.0f + 6.0f + 2.0f;
constexpr float kMerchantEdge = 0.5f + 3.0f + 2.0f + 0.5f;
constexpr float kPastTheEdge = 1.0f / 64;

// A valuable ring client 1's player carries as a pick-up the server granted.
inline ItemReplicaInfo GiveValuable(HostileClient& t) {
    t.AddRecord(kValuable, "Class = OneShot\nitemCost = 2000\nbitmap = ring.tex\n");
    ItemReplicaInfo valuable;
    valuable.baseName = kValuable;
    valuable.objectId = t.GiveItem(kHostile, valuable);
    t.Replicate();
    return valuable;
}

// Client 1's player sells that valuable at the merchant (t.valuable): it
// has gold to spend there.
inline void SellAValuable(HostileClient& t) {
    t.valuable = GiveValuable(t);
    t.WalkToMerchant();
    t.SellAtMerchant(t.valuable.objectId);
}

// Client 1's player buys the first fixed good its window lists as the
// window does, told as bought of `merchant`: the price out of its purse, the
// good made under a seed of its machine's draw (7 here) and told to the server.
inline void BuyFirstFixedGood(HostileClient& t, uint32_t merchant) {
    t.OnPeer(kHostile, [&] {
        const MarketClientItem& listed = *t.Listing(kHostile)->GetFixedItems().at(0);
        ItemReplicaInfo good = listed.description;
        good.objectId = Objects().CreateObjectID();
        good.seed = 7;
        gGameEngine->GetMainPlayer()->SubtractMoney(listed.cost);
        HostileClient::TellBought(merchant, good);
    });
}

// Client 1's player sells a ring and buys a potion of the merchant, then
// walks out of its reach to another merchant, 2 from it.
inline void BuyAPotionAndWalkToAnotherMerchant(HostileClient& t) {
    t.valuable = GiveValuable(t);
    t.WalkToMerchant();
    t.SellAtMerchant(t.valuable.objectId);
    t.Play();
    // As its market window buys it, telling the server, under a seed of its
    // own draw (the seed file holds this one).
    BuyFirstFixedGood(t, t.merchant);
    t.Play();
    t.otherMerchant = t.OnPeer(kServer, [&] {
        const uint32_t placed = t.Place(Objects().CreateObjectFromFile<NpcMerchant>(MarketTest::kMerchant), 41);
        gGameEngine->GetClientServices()->Update(1);
        return placed;
    });
    t.Pump();
    t.OnPeer(kServer, [] { gGameEngine->GetServerServices()->Update(1); });
    t.Pump();
    t.Replicate();
    for (int host : {kHostile, kOther}) t.OnPeer(host, [] { gGameEngine->GetClientServices()->Update(1); });
    t.Pump();
    t.StandFromMerchant(7.0f);
}

// Every machine's quest of one trigger that gives 300 gold and a valuable ring.
inline void LoadRewardQuest(HostileClient& t) {
    t.AddRecord(kValuable, "Class = OneShot\nitemCost = 2000\nbitmap = ring.tex\n");
    for (int host = 0; host < t.NumPeers(); ++host)
        t.OnPeer(host, [&] {
            LoadQuestThatWaits("Quests/Reward.qst", [&](Trigger& trigger) {
                auto* gold = new Action_GiveMoney(trigger.GetId(), nullptr);
                gold->SetMoneyAmountNormal(300);
                trigger.AddAction(gold);
                auto* item = new Action_GiveItem(trigger.GetId(), nullptr);
                item->SetItemNormal(kValuable);
                trigger.AddAction(item);
            });
        });
}

inline void FireRewardQuest(HostileClient& t, int host) {
    t.OnPeer(host, [] { QuestRepository::Get()->GetQuestAt(0)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true); });
}

}  // namespace GAME::test
