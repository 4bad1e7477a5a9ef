// A hostile client: the input is a run of packets of any catalogue code that
// client 1 sends to a running server, with client 2, creatures, chests and
// items in the game. After each packet is delivered (and handed on), and
// after each frame everywhere, no object of the other machines changed owner,
// life, team, party, items, invincibility or existence, each player list
// holds at most one player per machine, and no two live objects share an id.
//
// Input: up to 64 steps of [u16 code][destination byte][u16 length][payload];
// a frame runs everywhere after every eighth step and at the end. A code
// nobody registered picks among the registered ones; the destination byte's
// low two bits pick the frame's destination (the server, every host, client
// 2, or the byte itself). A payload word 0xFFFFFFkk names the kk-th object of
// the game (modulo their number): the players of hosts 0, 1 and 2, a
// creature, a locked chest, gold on the ground, client 2's player's token,
// then more (the table test's objects come first, in its order, so its
// forgeries are the seeds).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/Level.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/PlayerNetInfo.h"
#include "Game/world/FixedItem.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace GAME;

constexpr int kHosts = 3;
constexpr int kHostile = 1;
constexpr const char* kHero = "Records/Fuzz/Hostile/Hero.dbr";
constexpr const char* kToken = "Records/Fuzz/Hostile/Token.dbr";
constexpr const char* kGold = "Records/Fuzz/Hostile/Gold.dbr";

ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }

class Game {
public:
    Game() {
        ObjectManager::GetRecords().AddRecord(kHero, "Class = Player\n");
        ObjectManager::GetRecords().AddRecord(kToken, "Class = Item\n");
        ObjectManager::GetRecords().AddRecord(kGold, "Class = OneShot_Gold\n");
        for (int host = 0; host < kHosts; ++host) {
            context_[host] = std::make_unique<EngineContext>("h" + std::to_string(host));
            On(host, [&] {
                gEngine->SetLogKeep(false);
                Region* region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
                region->SetSize(IntVec3(64, 8, 64));
                region->SetLevel(&level_[host]);
                InitializeObjects();
                if (host == 0)
                    gGameEngine->SetAsNetworkServer();
                else
                    gGameEngine->SetAsNetworkClient();
                gEngine->GetNetworkConnectionManager()->SetRecordSent(false);
            });
            network_.Join(*context_[host], host);
        }
        for (int host = 0; host < kHosts; ++host)
            On(host, [&] {
                auto* player = Objects().CreateObjectFromFile<Player>(kHero);
                player->SetPlayerName(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + host)));
                Place(player, 10.0f + 2.0f * static_cast<float>(host));
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                named_.push_back(player->GetObjectId());
            });
        uint32_t more[3] = {};
        On(0, [&] {
            named_.push_back(Place(Objects().CreateObject<Monster>("Monster"), 20.0f));
            auto* chest = Objects().CreateObject<FixedItem>("FixedItem");
            chest->SetLock(true);
            named_.push_back(Place(chest, 30.0f));
            ItemReplicaInfo pile;
            pile.baseName = kGold;
            pile.var1 = 50;
            pile.objectId = Objects().CreateObjectID();
            loot_ = Place(Item::CreateItem(pile), 12.0f);
            named_.push_back(loot_);
            more[0] = Place(Objects().CreateObject<Monster>("Monster"), 23.0f);
            more[1] = Place(Objects().CreateObject<Monster>("Monster"), 26.0f);
            more[2] = Place(Objects().CreateObject<FixedItem>("FixedItem"), 33.0f);
        });
        Frame();
        // Each player carries a token on its own machine and on the server
        // (its description names its id, as the player's replica carries it).
        for (int owner : {2, 1, 0}) {
            ItemReplicaInfo token;
            token.baseName = kToken;
            token.objectId = static_cast<uint32_t>(owner) << 28 | 0xF000u;
            for (int host : {0, owner})
                On(host, [&] {
                    Item* item = Item::CreateItem(token);
                    Objects().GetObject<Player>(named_[static_cast<size_t>(owner)])->GiveItemToCharacter(item);
                });
            named_.push_back(token.objectId);
        }
        named_.insert(named_.end(), std::begin(more), std::end(more));
        for (int host = 1; host < kHosts; ++host)
            On(host, [&] {
                PlayerNetBasicInfo record;
                gGameEngine->GetMainPlayer()->GetPlayerNetBasicInfo(record);
                gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            });
        Pump();
        codes_ = PacketRegistry::GetCodes();
        for (int host : {0, 2}) baseline_[host] = View(host);
    }

    // One step from the input; false when the input is spent.
    bool Step(const uint8_t*& data, size_t& size) {
        if (size < 5) return false;
        int code = LoadLE16(data);
        if (!PacketRegistry::Find(code)) code = codes_[static_cast<size_t>(code) % codes_.size()];
        const uint8_t destinations[4] = {0, NetFrame::kEveryHost, 2, data[2]};
        const uint8_t destination = destinations[data[2] & 3];
        const size_t length = std::min<size_t>(LoadLE16(data + 3), size - 5);
        std::vector<uint8_t> payload(data + 5, data + 5 + length);
        data += 5 + length;
        size -= 5 + length;
        for (size_t at = 0; at + 4 <= payload.size(); ++at)
            if ((LoadLE32(payload.data() + at) & 0xFFFFFF00u) == 0xFFFFFF00u) {
                const uint32_t id = named_[payload[at] % named_.size()];
                for (int b = 0; b < 4; ++b) payload[at + static_cast<size_t>(b)] = static_cast<uint8_t>(id >> (8 * b));
                at += 3;
            }
        std::vector<uint8_t> frame;
        NetFrame::Append(frame, static_cast<uint16_t>(code), kHostile, destination, payload.data(),
                         static_cast<uint32_t>(payload.size()));
        On(0, [&] { gEngine->GetNetworkConnectionManager()->Receive(frame.data(), frame.size()); });
        Pump();
        Check();
        return true;
    }

    // A frame everywhere, each machine replicating what it owns (what the
    // packets queued runs), then the invariants again.
    void FrameAndCheck() {
        Frame();
        Check();
    }

private:
    template <class Fn>
    void On(int host, Fn&& fn) {
        EngineContext::Scope scope(*context_[host]);
        fn();
    }
    uint32_t Place(Entity* entity, float x) {
        gEngine->GetWorld()->AddEntity(entity, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(x, 0, 30))));
        return entity->GetObjectId();
    }
    void Pump() {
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

    // What a machine knows of the objects and players not client 1's.
    std::string View(int host) {
        std::ostringstream out;
        On(host, [&] {
            for (uint32_t id : named_) {
                if (id >> 28 == kHostile || id == loot_) continue;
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
                        << character->IsInvincible() << " visible " << character->IsVisible() << " items";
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
        for (int host = 0; host < kHosts; ++host)
            On(host, [&] {
                ObjectManager& objects = Objects();
                FUZZ_CHECK(objects.GetNumObjectsMade() == objects.GetNumObjects() + objects.GetNumPendingObjects());
                std::vector<int> listed(16, 0);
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
    std::vector<uint32_t> named_;
    std::vector<int> codes_;
    std::string baseline_[kHosts];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game* game = new Game();  // never destroyed: the process ends first
    if (size > 0x10000) return 0;
    // A frame runs after every eighth packet and at the end: what the packets
    // queued runs, and the input stays fast.
    for (int steps = 1; steps <= 64 && game->Step(data, size); ++steps)
        if (steps % 8 == 0) game->FrameAndCheck();
    game->FrameAndCheck();
    return 0;
}
