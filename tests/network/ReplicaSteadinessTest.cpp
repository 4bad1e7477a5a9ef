// A replica applied twice leaves a copy as one applied once, and a session
// that loads, plays and unloads the bundled level again and again keeps as
// many objects on every machine as after its first round: nothing that the
// level, its objects or their copies make outlives them.
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LevelLoader.h"
#include "Engine/Name.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/Animation.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/world/FixedItem.h"
#include "tests/support/PeerFixture.h"

namespace GAME::test {
namespace {

constexpr int kSoakFrameMs = 33;
constexpr const char* kLevel = "Levels/Glade.lvl";
constexpr const char* kHeroRecord = "Records/Level/Creatures/Hero.dbr";
constexpr const char* kRing = "Records/Level/Items/Ring.dbr";

// The animations and pictures the bundled records name, on the active machine.
void InstallGraphics() {
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    GraphicsAnim::Info anim;
    anim.length = 8;
    for (const char* name : {"Run", "Walk", "Idle", "Pickup", "Chat", "Attack", "Die", "Turn"})
        gEngine->GetGraphicsEngine()->RegisterAnimation(std::string("Level/Anims/") + name + ".anm", anim);
}

// The entries of every animation pool of the sets the reference holds, one
// "set type entries" a line: a copy that loaded its sets twice shows it.
std::string Pools(const Character& character, const Character& reference) {
    std::ostringstream out;
    for (int set = 0; set < kNumCharacterAnimationSets; ++set) {
        const auto which = static_cast<CharacterAnimationSet>(set);
        if (!reference.GetAnimationSet(which)) continue;
        const AnimationSet* held = character.GetAnimationSet(which);
        if (!held) {
            out << set << " missing\n";
            continue;
        }
        for (int type = 0; type < kNumAnimationSetTypes; ++type) {
            const auto kind = static_cast<AnimationSet_Type>(type);
            if (auto* pool = dynamic_cast<const AnimationPool*>(&held->GetAnimations(kind)))
                out << set << " " << type << " " << pool->GetEntries().size() << "\n";
        }
    }
    return out.str();
}

// What the character holds, sorted: "id record location" a line.
std::string Holdings(const Character& character) {
    std::vector<Character::InventoryReplica> held;
    character.GetInventoryReplica(held);
    std::vector<std::string> lines;
    for (const auto& entry : held)
        lines.push_back(std::to_string(entry.item.objectId) + " " + entry.item.baseName + " " +
                        std::to_string(static_cast<int>(entry.location)));
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<uint8_t> ReplicaOf(Entity& entity) {
    NetPacketOutBuffer out;
    entity.WriteReplicationData(out);
    return out.GetBytes();
}

int CountLines(const char* text) {
    int count = 0;
    for (const LogLine& line : gEngine->GetLogLines()) count += line.text.find(text) != std::string::npos;
    return count;
}

// --- A replica twice ---

class TwoClientsTest : public PeerTest {
protected:
    TwoClientsTest() : PeerTest(2) {}
    void SetUp() override {
        PeerTest::SetUp();
        UseBundledRecords();
        for (int host = 0; host < NumPeers(); ++host)
            OnPeer(host, [&] {
                InstallGraphics();
                AddField();
            });
    }
};

// Each class that writes replication bytes: its owner, made from a bundled
// record on the server and run a frame; one client applies its replica once,
// the other twice, to fresh copies of the same id.
TEST_F(TwoClientsTest, ACopyGivenItsReplicaTwiceIsTheCopyGivenItOnce) {
    const struct {
        const char* record;
        const char* why;
    } cases[] = {
        {"Records/Level/Creatures/Jackal.dbr", "a monster: its loot and animation sets are made once"},
        {"Records/Level/Creatures/Elder.dbr", "an NPC: the same from its replicated loot"},
        {kHeroRecord, "a player: its inventory is made once"},
        {"Records/Level/Items/Chest.dbr", "a fixed item: its state and lock"},
        {kRing, "an item: its description"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        uint32_t id = 0;
        std::vector<uint8_t> bytes;
        OnPeer(0, [&] {
            auto* owner = Objects().CreateObjectFromFile<Entity>(c.record);
            ASSERT_NE(owner, nullptr);
            gEngine->GetWorld()->AddEntity(owner, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(9, 0, 9))));
            if (auto* player = dynamic_cast<Player*>(owner)) {
                ItemReplicaInfo ring;
                ring.baseName = kRing;
                ring.seed = 5;
                Item* item = Item::CreateItem(ring);
                ASSERT_NE(item, nullptr);
                player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
                player->AttachItemAction(Item::CreateItem(ring)->GetObjectId(), EquipLocations::Finger);
            }
            gEngine->GetWorld()->Update(kSoakFrameMs);
            id = owner->GetObjectId();
            bytes = ReplicaOf(*owner);
        });
        std::string seen[3];
        size_t made[3] = {};
        for (int host = 1; host <= 2; ++host)
            OnPeer(host, [&] {
                const size_t before = Objects().GetNumObjects();
                auto* copy = Objects().CreateObjectFromFile<Entity>(c.record, id);
                ASSERT_NE(copy, nullptr);
                gEngine->GetWorld()->AddEntity(copy, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(9, 0, 9))));
                for (int applied = 0; applied < host; ++applied) {
                    NetPacketInBuffer in(bytes);
                    ASSERT_TRUE(copy->ReadReplicationData(in));
                    copy->ApplyReplicationData();
                }
                const std::vector<uint8_t> again = ReplicaOf(*copy);
                seen[host] = std::string(again.begin(), again.end());
                if (auto* character = dynamic_cast<Character*>(copy))
                    seen[host] += Pools(*character, *character) + Holdings(*character);
                made[host] = Objects().GetNumObjects() - before;
                EXPECT_EQ(CountLines("already in use"), 0);
            });
        EXPECT_EQ(seen[2], seen[1]) << c.record;
        EXPECT_EQ(made[2], made[1]) << c.record << ": objects made for the copy";
    }
}

// A player's copy keeps what it read last, to take the same bytes again
// without reading them anew: after any replicas before it, a copy given a
// replica shows what a fresh copy given it alone shows, and a replica that
// does not read whole is refused as a fresh copy refuses it.
TEST_F(TwoClientsTest, APlayersCopyGivenReplicasInTurnShowsEachAsAFreshCopyDoes) {
    uint32_t id = 0;
    std::vector<uint8_t> first, moved, richer;
    OnPeer(0, [&] {
        auto* owner = Objects().CreateObjectFromFile<Player>(kHeroRecord);
        ASSERT_NE(owner, nullptr);
        Region* region = gEngine->GetWorld()->GetRegion(1);
        gEngine->GetWorld()->AddEntity(owner, WorldCoords(WorldVec3(region, Vec3(9, 0, 9))));
        gEngine->GetWorld()->Update(kSoakFrameMs);
        id = owner->GetObjectId();
        first = ReplicaOf(*owner);
        owner->SetCoords(WorldCoords(WorldVec3(region, Vec3(12, 0, 9))));
        moved = ReplicaOf(*owner);
        owner->AddMoney(250);
        richer = ReplicaOf(*owner);
    });
    std::vector<uint8_t> longer = first;
    longer.push_back(7);
    const std::vector<uint8_t> shorter(first.begin(), first.end() - 1);
    const struct {
        const std::vector<uint8_t>* bytes;
        bool reads;
        const char* why;
    } turns[] = {
        {&first, true, "the first replica"},
        {&first, true, "the same bytes again, taken as read"},
        {&moved, true, "another place: read anew"},
        {&first, true, "the first again after another"},
        {&richer, true, "another purse"},
        {&longer, false, "the bytes read before and one more: not read whole"},
        {&shorter, false, "the bytes read before cut short: damaged"},
        {&richer, true, "after a refused one"},
        {&richer, true, "and again"},
    };
    // What a copy shows: its replica written again, its holdings and purse.
    auto shows = [](Player& copy) {
        const std::vector<uint8_t> again = ReplicaOf(copy);
        return std::string(again.begin(), again.end()) + Holdings(copy) + std::to_string(copy.GetCurrentMoney());
    };
    auto give = [](Player& copy, const std::vector<uint8_t>& bytes) {
        NetPacketInBuffer in(bytes);
        const bool read = copy.ReadReplicationData(in) && in.Remaining() == 0;
        if (read) copy.ApplyReplicationData();
        return read;
    };
    OnPeer(1, [&] {
        auto* kept = Objects().CreateObjectFromFile<Player>(kHeroRecord, id);
        ASSERT_NE(kept, nullptr);
        gEngine->GetWorld()->AddEntity(kept, WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(9, 0, 9))));
        for (const auto& turn : turns) {
            SCOPED_TRACE(turn.why);
            EXPECT_EQ(give(*kept, *turn.bytes), turn.reads);
            if (!turn.reads) continue;
            const std::string seen = shows(*kept);
            // A fresh copy, given this replica alone, on the other client
            // (the replica names no id of the player's own).
            std::string fresh;
            OnPeer(2, [&] {
                auto* copy = Objects().CreateObjectFromFile<Player>(kHeroRecord);
                ASSERT_NE(copy, nullptr);
                gEngine->GetWorld()->AddEntity(copy,
                                               WorldCoords(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(9, 0, 9))));
                ASSERT_TRUE(give(*copy, *turn.bytes));
                fresh = shows(*copy);
            });
            EXPECT_EQ(seen, fresh);
        }
    });
}

// A chest's summoning skill names the monster it is about to make: the
// server makes it first, and its copy reaches the clients before the command.
TEST_F(TwoClientsTest, ASummonedMonstersCopyReachesTheClientsBeforeTheCommandThatNamesIt) {
    AddRecord("Records/Test/Summon.dbr",
              "Class = FixedItemSkill_SpawnMonster\nmonsterName = Records/Level/Creatures/Jackal.dbr\n");
    AddRecord("Records/Test/Chest.dbr", "Class = FixedItemContainer\nskillName = Records/Test/Summon.dbr\n");
    uint32_t chest = 0, user = 0;
    OnPeer(0, [&] {
        const WorldCoords at(WorldVec3(gEngine->GetWorld()->GetRegion(1), Vec3(9, 0, 9)));
        auto* made = Objects().CreateObjectFromFile<FixedItem>("Records/Test/Chest.dbr");
        auto* opener = Objects().CreateObjectFromFile<Player>(kHeroRecord);
        ASSERT_TRUE(made && opener);
        gEngine->GetWorld()->AddEntity(made, at);
        gEngine->GetWorld()->AddEntity(opener, at);
        chest = made->GetObjectId();
        user = opener->GetObjectId();
    });
    auto frame = [&] {
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { gEngine->GetWorld()->Update(kSoakFrameMs); });
        Replicate();
    };
    frame();
    OnPeer(0, [&] { Objects().GetObject<FixedItem>(chest)->RequestToUse(user); });
    std::vector<uint32_t> summoned;
    for (int i = 0; i < 4; ++i) frame();
    OnPeer(0, [&] {
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (Objects().GetObject<Monster>(entity->GetObjectId())) summoned.push_back(entity->GetObjectId());
    });
    ASSERT_EQ(summoned.size(), 1u) << "the server made the monster";
    for (int host = 1; host <= 2; ++host)
        OnPeer(host, [&] {
            EXPECT_NE(Objects().GetObject<Monster>(summoned[0]), nullptr) << "h" << host << " holds its copy";
            for (const LogLine& line : gEngine->GetLogLines())
                EXPECT_EQ(line.text.find("dropped"), std::string::npos) << "h" << host << ": " << line.text;
            EXPECT_EQ(CountLines("already in use"), 0) << "h" << host;
        });
    const auto sent = OnPeer(0, [&] { return Sent(); });
    const auto command = std::find_if(sent.begin(), sent.end(), [](const auto& p) { return p.type == 104; });
    ASSERT_NE(command, sent.end()) << "the command went to the clients";
    EXPECT_EQ(std::count_if(sent.begin(), command, [](const auto& p) { return p.type == ReplicaSpawnPacket::kType; }), 3)
        << "the chest's and the opener's spawns, then the monster's, before the command";
}

// --- The soak ---

// One machine's part of a round: the level loaded (a client's regions only),
// its player set down, the frames played, then the world unloaded.
struct Machine {
    std::unique_ptr<LevelLoader> level;
    uint32_t player = 0;
};

class SoakTest : public PeerTest {
protected:
    static constexpr int kRounds = 11;  // the first, then loaded again ten times
    static constexpr int kFrames = 24;

    explicit SoakTest(int clients) : PeerTest(clients) {}
    void SetUp() override {
        PeerTest::SetUp();
        UseBundledRecords();
        machines.resize(static_cast<size_t>(NumPeers()));
        for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [] { InstallGraphics(); });
    }

    void Load(int host) {
        Machine& m = machines[static_cast<size_t>(host)];
        m.level = std::make_unique<LevelLoader>();
        m.level->SetPlaceObjects(host == 0);
        ASSERT_TRUE(m.level->Load(kLevel));
        auto* player = Objects().CreateObjectFromFile<Player>(kHeroRecord);
        ASSERT_NE(player, nullptr);
        const WorldVec3 at(gEngine->GetWorld()->GetRegion(1), Vec3(18.0f + 2.0f * float(host), 0, 18));
        gEngine->GetWorld()->AddEntity(player, WorldCoords(at));
        player->SetPathPosition(at);
        m.player = player->GetObjectId();
    }

    // The machine's own play in a frame: the server's player takes a ring
    // early and lets go of it later (a client's player's possessions change
    // only by what the server performs); the server kills the first jackal,
    // whose loot drops.
    void Play(int host, int frame) {
        Machine& m = machines[static_cast<size_t>(host)];
        auto* player = Objects().GetObject<Player>(m.player);
        ASSERT_NE(player, nullptr);
        if (host == 0 && (frame == 2 || frame == 4)) {
            ItemReplicaInfo ring;
            ring.baseName = kRing;
            ring.seed = static_cast<uint32_t>(frame);
            if (Item* item = Item::CreateItem(ring)) player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
        }
        if (host == 0 && frame == 12) {
            const uint32_t first = player->GetInventory().GetInventoryItems().front();
            player->TakeItemFromCharacter(first);
            Objects().DestroyObjectEx(Objects().GetObject(first), __FILE__, __LINE__);
        }
        if (host != 0) return;
        auto* jackal = Objects().GetObject<Monster>(m.level->GetObjectId("jackal1"));
        if (!jackal) return;
        if (frame == 6) {
            ParametersCombat blow(blows);
            blow.attackerId = player->GetObjectId();
            blow.style = ParametersCombatStyle::Direct;
            blow.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, 10000.0f));
            blow.accumulator.ProcessDamage(*player, 0.0f, 0.0f, 0.0f, 0.0f);
            jackal->TakeAttack(blow);
        }
        if (!jackal->IsAlive()) jackal->AnimationCallback(0, Name("End"));
    }

    // Every copy's animation pools (of the sets its owner holds) and its
    // holdings are its owner's.
    void CheckCopies() {
        for (int host = 0; host < NumPeers(); ++host) {
            std::vector<Character*> copies = OnPeer(host, [&] {
                std::vector<Character*> found;
                for (Entity* entity : gEngine->GetWorld()->GetAllEntities()) {
                    auto* copy = dynamic_cast<Character*>(entity);
                    const uint32_t id = entity->GetObjectId();
                    if (copy && (id >> 28) != static_cast<uint32_t>(host) && Objects().GetObject(id) == entity)
                        found.push_back(copy);
                }
                return found;
            });
            for (Character* copy : copies) {
                const uint32_t id = copy->GetObjectId();
                SCOPED_TRACE("h" + std::to_string(host) + "'s copy of " + copy->GetObjectName());
                std::string pools, copiedPools, holdings;
                OnPeer(static_cast<int>(id >> 28), [&] {
                    const Character* owner = Objects().GetObject<Character>(id);
                    ASSERT_NE(owner, nullptr) << "its owner lacks it";
                    pools = Pools(*owner, *owner);
                    copiedPools = Pools(*copy, *owner);
                    holdings = Holdings(*owner);
                });
                EXPECT_EQ(copiedPools, pools);
                EXPECT_EQ(OnPeer(host, [&] { return Holdings(*copy); }), holdings);
            }
        }
    }

    // The engine's replication between the machines (none in single play).
    void Sync() {
        if (NumClients() > 0) Replicate();
    }

    void Run() {
        std::vector<size_t> after(static_cast<size_t>(NumPeers()));
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            for (int host = 0; host < NumPeers(); ++host) OnPeer(host, [&] { Load(host); });
            Sync();
            for (int frame = 1; frame <= kFrames; ++frame) {
                for (int host = 0; host < NumPeers(); ++host)
                    OnPeer(host, [&] {
                        gEngine->GetWorld()->Update(kSoakFrameMs);
                        gGameEngine->Update(kSoakFrameMs);
                        Play(host, frame);
                    });
                Sync();
            }
            CheckCopies();
            for (int host = 0; host < NumPeers(); ++host)
                OnPeer(host, [&] {
                    gGameEngine->UnloadWorld();
                    machines[static_cast<size_t>(host)].level.reset();
                });
            Sync();
            for (int host = 0; host < NumPeers(); ++host)
                OnPeer(host, [&] {
                    Objects().DestroyPendingObjects(-1);
                    const size_t objects = Objects().GetNumObjects();
                    if (round == 1) after[static_cast<size_t>(host)] = objects;
                    EXPECT_EQ(objects, after[static_cast<size_t>(host)]) << "h" << host << " objects alive";
                    EXPECT_EQ(CountLines("already in use"), 0) << "h" << host;
                    gEngine->ClearLog();
                });
        }
    }

    std::vector<Machine> machines;
    RandomUniform blows;
};

class SoakSingle : public SoakTest {
protected:
    SoakSingle() : SoakTest(0) {}
    void SetUp() override {
        SoakTest::SetUp();
        // Single play: out of the network, in the stub role (the fixture made it a server).
        Network().Leave(0);
        OnPeer(0, [] { gGameEngine->SetAsNetworkStub(); });
    }
};

class SoakTwoClients : public SoakTest {
protected:
    SoakTwoClients() : SoakTest(2) {}
};

TEST_F(SoakSingle, TheLevelLoadedTenTimesMoreKeepsItsObjects) { Run(); }

TEST_F(SoakTwoClients, EveryMachineKeepsItsObjectsAndEveryCopyFollowsItsOwner) { Run(); }

}  // namespace
}  // namespace GAME::test
