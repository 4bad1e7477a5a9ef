// A whole network session in one process: a server and three clients play
// for a few hundred frames (the players walk to the jackals, strike them, the
// jackals run to them and fight back, die, and their loot drops; every
// machine's engine runs the animations). At the end every machine's
// view of every replicated object agrees with the machine that owns it, the
// session replays to the same digest in every build, and the character file
// written at the end reads back into an equal player.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/CharacterEnums.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerNetInfo.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

constexpr int kFrameMs = 33;
constexpr int kFrames = 150;
constexpr unsigned kSeed = 7;
constexpr int kJackals = 4;
constexpr const char* kPlayerRecord = "Records/Creatures/PC/Player.dbr";
// The bundled level's jackal: it runs down whoever it sees, strikes with the
// default weapon attack and carries a ring with an affix and gold.
constexpr const char* kJackalRecord = "Records/Level/Creatures/Jackal.dbr";
// The bundled level's animations, which every machine's engine plays.
constexpr const char* kAnimations = "Records/Level/Animations.dbr";
// A player strikes the jackal in reach once this many frames.
constexpr int kBlowEvery = 12;
constexpr float kBlowDamage = 30.0f;
// A player walks this far each frame toward the nearest living jackal.
constexpr float kStep = 0.12f;
constexpr float kReach = 3.0f;

uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// What one machine sees of one object in its world.
struct View {
    uint32_t id = 0;
    std::string className;
    std::string record;
    std::vector<uint8_t> coords;   // the engine's part of the replica: the coordinates in packet form
    std::vector<uint8_t> replica;  // the object's own replicated state, as it would write it
    float life = 0.0f;
    bool alive = false;
};

int OwnerOf(uint32_t id) { return static_cast<int>(id >> 28); }

View Look(Entity& entity) {
    View view;
    view.id = entity.GetObjectId();
    view.className = entity.GetClassInfo().GetName();
    view.record = entity.GetObjectName();
    NetPacketOutBuffer coords;
    coords.Add(entity.GetCoords());
    view.coords = coords.GetBytes();
    NetPacketOutBuffer replica;
    entity.WriteReplicationData(replica);
    view.replica = replica.GetBytes();
    if (auto* character = Objects().GetObject<Character>(view.id)) {
        view.life = character->GetCurrentLife();
        view.alive = character->IsAlive();
    }
    return view;
}

class WholeSession : public PeerTest {
protected:
    void SetUp() override {
        PeerTest::SetUp();
        UseBundledRecords();
        for (int host = 0; host < NumPeers(); ++host) {
            OnPeer(host, [&] {
                // Seeded as the host's --seed seeds every machine (the game's generator starts from the clock).
                srand(kSeed);
                gGameEngine->GetRandomGen().Seed(kSeed);
                gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
                ASSERT_GT(gEngine->GetGraphicsEngine()->RegisterAnimations(kAnimations), 0);
                Region* region = AddField();
                // Each machine's own player, in its corner of the field.
                auto* player = Objects().CreateObjectFromFile<Player>(kPlayerRecord);
                ASSERT_NE(player, nullptr);
                player->SetPlayerName(u"Hero h" + LocalizationManager::ToWChar(std::to_string(host)));
                const WorldVec3 at(region, Vec3(10.0f + 30.0f * float(host % 2), 0, 10.0f + 30.0f * float(host / 2)));
                gEngine->GetWorld()->AddEntity(player, WorldCoords(at));
                player->SetPathPosition(at);
                player->SetTeam(TeamManager::DefaultPlayerTeam());
                gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
                players.push_back(player->GetObjectId());
            });
        }
        Pump();
        // The server's jackals, one eight units from each player.
        OnPeer(0, [&] {
            Region* region = gEngine->GetWorld()->GetRegion(1);
            for (int i = 0; i < kJackals; ++i) {
                auto* jackal = Objects().CreateObjectFromFile<Monster>(kJackalRecord);
                ASSERT_NE(jackal, nullptr);
                const WorldVec3 at(region, Vec3(18.0f + 30.0f * float(i % 2), 0, 10.0f + 30.0f * float(i / 2)));
                gEngine->GetWorld()->AddEntity(jackal, WorldCoords(at));
                jackal->SetPathPosition(at);
                jackal->SetTeam(TeamManager::DefaultMonsterTeam());
                jackals.push_back(jackal->GetObjectId());
            }
        });
        Replicate();
        // Each client's player, now held by the server, joins its game.
        for (int host = 1; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                PlayerNetBasicInfo record;
                gGameEngine->GetMainPlayer()->GetPlayerNetBasicInfo(record);
                gGameEngine->GetNetworkInterface()->CtoS_AddNewPlayer(record);
            });
        Pump();
    }
    // The active machine's entities in the world's order, leaving out those
    // destroyed and waiting to be deleted.
    static std::vector<Entity*> Listed() {
        std::vector<Entity*> listed;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (Objects().GetObject(entity->GetObjectId()) == entity) listed.push_back(entity);
        return listed;
    }

    // Every machine's view of its world, in the world's order.
    std::vector<View> Views(int host) {
        return OnPeer(host, [&] {
            std::vector<View> views;
            for (Entity* entity : Listed()) views.push_back(Look(*entity));
            return views;
        });
    }

    // One blow of a player, a plain fiery hit through the jackal's combat rules on the server.
    void Strike(Monster& jackal, const Character& hero) {
        ParametersCombat blow(blows);
        blow.attackerId = hero.GetObjectId();
        blow.style = ParametersCombatStyle::Direct;
        blow.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, kBlowDamage));
        blow.accumulator.ProcessDamage(hero, 0.0f, 0.0f, 0.0f, 0.0f);
        jackal.TakeAttack(blow);
    }

    // The living jackal nearest to the position, as the machine sees it.
    Monster* NearestJackal(const WorldVec3& from) {
        Monster* best = nullptr;
        float bestDistance = 0.0f;
        for (uint32_t id : jackals) {
            auto* jackal = Objects().GetObject<Monster>(id);
            if (!jackal || !jackal->IsAlive()) continue;
            const float distance = (jackal->GetPathPosition() - from).Length();
            if (!best || distance < bestDistance) {
                best = jackal;
                bestDistance = distance;
            }
        }
        return best;
    }

    // One frame: every machine in host order runs its world, its game and
    // what its user and the engine do, then its replication; then the packets
    // are delivered.
    void Frame(int frame) {
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                gEngine->GetWorld()->Update(kFrameMs);
                gGameEngine->Update(kFrameMs);
                // The user walks the machine's player toward the nearest living jackal.
                auto* player = Objects().GetObject<Player>(players[static_cast<size_t>(host)]);
                if (!player) return;
                if (Monster* jackal = NearestJackal(player->GetPathPosition())) {
                    const WorldVec3 to = jackal->GetPathPosition();
                    const Vec3 way = to - player->GetPathPosition();
                    const float length = way.Length();
                    if (length > kReach - 0.5f) {
                        WorldVec3 next = player->GetPathPosition();
                        next.Translate(way * (kStep / length));
                        player->SetPathPosition(next);
                    }
                }
                // The server's users strike their jackals; the jackals' side of the
                // fight is the engine's and the module's.
                if (host != 0) return;
                if (frame % kBlowEvery != 0) return;
                for (uint32_t id : players) {
                    auto* hero = Objects().GetObject<Player>(id);
                    if (!hero) continue;
                    Monster* jackal = NearestJackal(hero->GetPathPosition());
                    if (jackal && (jackal->GetPathPosition() - hero->GetPathPosition()).Length() < kReach + 1.0f)
                        Strike(*jackal, *hero);
                }
            });
        Replicate();
    }

    std::vector<uint32_t> players;  // by host
    std::vector<uint32_t> jackals;
    RandomUniform blows;
};

std::string Describe(const View& v) {
    std::ostringstream out;
    out << std::hex << v.id << std::dec << " " << v.className << " " << v.record << " life " << v.life;
    return out.str();
}

TEST_F(WholeSession, EveryMachineSeesWhatTheOwnerHasAndTheSessionReplaysToItsDigest) {
    blows.Seed(7);
    for (int frame = 1; frame <= kFrames; ++frame) Frame(frame);

    // Play happened: the jackals are dead and their loot lies in the world.
    const std::vector<View> server = Views(0);
    int deadJackals = kJackals, items = 0;
    for (uint32_t id : jackals)
        for (const View& v : server)
            if (v.id == id && v.alive) --deadJackals;
    for (const View& v : server)
        if (OnPeer(0, [&] { return Objects().GetObject<Item>(v.id) != nullptr; })) ++items;
    EXPECT_EQ(deadJackals, kJackals) << "every jackal died";
    EXPECT_GE(items, kJackals) << "every jackal dropped its loot";

    // Every machine holds every object, as its owner sees it.
    std::vector<std::vector<View>> views;
    for (int host = 0; host < NumPeers(); ++host) views.push_back(Views(host));
    for (int host = 0; host < NumPeers(); ++host) {
        std::string missing;
        for (const View& o : server) {
            bool held = false;
            for (const View& v : views[static_cast<size_t>(host)]) held = held || v.id == o.id;
            if (!held) missing += " " + Describe(o);
        }
        EXPECT_EQ(missing, "") << "h" << host << " lacks these";
        for (const View& v : views[static_cast<size_t>(host)]) {
            const std::vector<View>& owner = views[static_cast<size_t>(OwnerOf(v.id))];
            const View* original = nullptr;
            for (const View& o : owner)
                if (o.id == v.id) original = &o;
            ASSERT_NE(original, nullptr) << "h" << host << " holds " << Describe(v) << ", which its owner lacks";
            SCOPED_TRACE("h" + std::to_string(host) + " sees " + Describe(v) + "; its owner " + Describe(*original));
            EXPECT_EQ(v.className, original->className);
            EXPECT_EQ(v.record, original->record);
            EXPECT_EQ(v.coords, original->coords) << "position";
            EXPECT_EQ(v.life, original->life);
            EXPECT_EQ(v.alive, original->alive);
            // The replica holds a monster's action state too: a dying
            // monster's copy dies with it (its die action reaches the copy).
            EXPECT_EQ(v.replica, original->replica) << "replicated state";
        }
    }

    // What the machines sent each other landed: no character action, command
    // or replica was dropped for want of its object, or refused.
    for (int host = 0; host < NumPeers(); ++host)
        OnPeer(host, [&] {
            for (const LogLine& line : gEngine->GetLogLines()) {
                if (line.severity < 1) continue;
                for (const char* fault : {"dropped", "refused", "ReplicationManager", "Character action"})
                    EXPECT_EQ(line.text.find(fault), std::string::npos) << "h" << host << ": " << line.text;
            }
        });

    // The same seed plays the same session in every build: the frames delivered
    // and every machine's view of its world at the end.
    uint64_t world = 14695981039346656037ull;
    for (const std::vector<View>& machine : views)
        for (const View& v : machine) {
            world = Fnv(world, &v.id, sizeof v.id);
            world = Fnv(world, v.record.data(), v.record.size());
            world = Fnv(world, v.coords.data(), v.coords.size());
            world = Fnv(world, v.replica.data(), v.replica.size());
        }
    std::ostringstream digest;
    digest << std::hex << Network().GetDigest() << " " << world;
    EXPECT_EQ(digest.str(), "ff2d1fafc51d3e5e 2979ff38f5c4265") << "frames " << Network().GetNumFramesDelivered();

    // The character file the server's player writes at the end, and the same
    // bytes again from a fresh player that read it.
    OnPeer(0, [&] {
        auto* hero = Objects().GetObject<Player>(players[0]);
        ASSERT_NE(hero, nullptr);
        IOStreamWrite out;
        hero->StreamProperties(&out);
        const std::vector<uint8_t> bytes = out.GetBytes();
        const std::string golden = TestDataDir() + "/Session/HeroAtTheEnd.chr";
        if (std::getenv("GAME_WRITE_FIXTURES")) {
            std::filesystem::create_directories(TestDataDir() + "/Session");
            std::ofstream(golden, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_EQ(bytes, ReadFile(golden)) << "GAME_WRITE_FIXTURES=1 rewrites " << golden;

        auto* fresh = Objects().CreateObjectFromFile<Player>(kPlayerRecord);
        ASSERT_NE(fresh, nullptr);
        IOStreamRead in(ReadFile(golden), IOStream::kState);
        fresh->StreamProperties(&in);
        EXPECT_TRUE(in.IsUsable());
        IOStreamWrite again;
        fresh->StreamProperties(&again);
        EXPECT_EQ(again.GetBytes(), bytes) << "the file reads back into an equal player";
        EXPECT_EQ(fresh->GetPlayerName(), hero->GetPlayerName());
        EXPECT_EQ(fresh->GetCharLevel(), hero->GetCharLevel());
        EXPECT_EQ(fresh->GetCurrentMoney(), hero->GetCurrentMoney());
    });
}

}  // namespace
}  // namespace GAME::test
