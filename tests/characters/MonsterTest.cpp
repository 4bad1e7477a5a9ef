/*
 * Exercises a monster from its record to its place in the world: the skills given to its
 * controller, its saved state, its network replica and its behaviour from frame to frame. The
 * fixture pairs monsters with a controller that records the calls it receives, which is how many
 * tests see what a monster decided. States and packets come either from a second monster or from a
 * writer that lays out the fields by hand, and are then read back by the monster under test.
 * Replication takes two steps: ReadReplicationData takes the packet in and ApplyReplicationData
 * puts it into effect. Tests that depend on the world place the creature in it first and then move
 * time on with Frame or UpdateSelf.
 */
#include "Game/characters/Monster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <fstream>
#include <iterator>

#include "Engine/BinaryReader.h"
#include "Engine/EventManager.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Rand.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeDamage.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/characters/AmbientCharacter.h"
#include "Game/characters/Player.h"
#include "Game/core/GameTextLine.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingControllers.h"
#include "tests/support/SavedActorState.h"

namespace GAME::test {
namespace {

class MonsterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        // The controller and skill records have to exist before Make builds a monster whose record
        // names them.
        AddRecord("Records/Test/MonsterController.dbr", "Class = RecordingControllerMonster\n");
        for (const char* skill : {"Bite", "Claw", "Howl", "Heal", "Roar"})
            AddRecord(std::string("Records/Test/Skills/") + skill + ".dbr", "Class = SkillActivated\nskillMaxLevel = 1\n");
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // A monster of the record (the recording controller unless it names another).
    Monster* Make(const std::string& record, const std::string& path = "Records/Test/Monster.dbr") {
        AddRecord(path, "Class = Monster\ncontroller = Records/Test/MonsterController.dbr\n" + record);
        return Objects().CreateObjectFromFile<Monster>(path);
    }
    // Gives null when the monster's present controller is of another class. The lobotomy test
    // relies on this to tell the stub from the recorder.
    static RecordingControllerMonster* ControllerOf(const Monster* m) {
        return Singleton<ObjectManager>::Get()->GetObject<RecordingControllerMonster>(m->GetControllerId());
    }
    // Default coordinates lie in no region, which is enough for tests that only need the creature
    // to be part of the world.
    static void Place(Entity* e) { gEngine->GetWorld()->AddEntity(e, WorldCoords()); }
    static void Frame(int ms) { gEngine->GetWorld()->Update(ms); }
    // A living character of the team, placed in the world.
    template <class C = Character>
    C* Leader(const char* className, const Team& team) {
        C* c = Objects().CreateObject<C>(className);
        c->SetTeam(team);
        Place(c);
        return c;
    }
    // Gives the monster the five skills written by SetUp. A key such as attackSkillName takes
    // effect only if it names a skill the monster has, so records with those keys start with this
    // list.
    static std::string Skills() {
        return "skillName1 = Records/Test/Skills/Bite.dbr\nskillLevel1 = 1\n"
               "skillName2 = Records/Test/Skills/Claw.dbr\nskillLevel2 = 1\n"
               "skillName3 = Records/Test/Skills/Howl.dbr\nskillLevel3 = 1\n"
               "skillName4 = Records/Test/Skills/Heal.dbr\nskillLevel4 = 1\n"
               "skillName5 = Records/Test/Skills/Roar.dbr\nskillLevel5 = 1\n";
    }
    // A saved state opens with the engine's part.
    static void ActorPart(BinaryWriter& w) {
        // RestoreState reads this part before the monster's own fields. Without it the fields that
        // follow would be read from the wrong place.
        const std::vector<uint8_t> bytes = DefaultActorState();
        w.WriteBytes(bytes.data(), bytes.size());
    }
    // Looks the id up in the monster itself, so the expected calls need no fixed id numbers.
    std::string Id(const Monster* m, const char* skill) const {
        return std::to_string(m->GetSkillManager().FindSkillId(std::string("Records/Test/Skills/") + skill + ".dbr"));
    }
};

// --- Skills handed to the controller ---

TEST_F(MonsterTest, SkillsReachTheControllerInTheKeyTablesOrder) {
    // Unknown.dbr is not among the monster's five skills, so the third special attack is dropped
    // together with its timeout of 9.
    Monster* m = Make(Skills() +
                      "attackSkillName = Records/Test/Skills/Bite.dbr\n"
                      "specialAttackSkillName = Records/Test/Skills/Claw.dbr\n"
                      "specialAttackTimeout = 2.5\nspecialAttackDelay = 0.0019\nspecialAttackChance = 40.9\n"
                      "specialAttackRange = MediumRange\n"
                      "specialAttack3SkillName = Records/Test/Skills/Unknown.dbr\n"
                      "specialAttack3Timeout = 9\n"
                      "buffSelfSkillName = Records/Test/Skills/Howl.dbr\n"
                      "healSkillName = Records/Test/Skills/Heal.dbr\n"
                      "dyingSkillName = Records/Test/Skills/Roar.dbr\n"
                      "chainNextSkill = Records/Test/Skills/Bite.dbr\n");
    ASSERT_NE(m, nullptr);
    RecordingControllerMonster* c = ControllerOf(m);
    ASSERT_NE(c, nullptr);
    // The list is compared whole and in order, so an extra, missing or misplaced call fails the
    // test. MediumRange arrives as 2, and SetSkillRanges is called although the record sets no
    // range limits.
    const std::vector<std::string> expected = {
        "SetDefaultAttackSkill(" + std::to_string(c->GetDefaultSkillId()) + ")",
        "SetNormalAttackSkill(" + Id(m, "Bite") + ")",
        // 2.5 s is 2500 ms; 1.9 ms truncates to 1; the chance truncates.
        "SetSpecialAttackSkill(" + Id(m, "Claw") + ", 2500, 1, 40, 2)",
        // The unknown special attack makes no call at all.
        "SetBuffSelfSkill(" + Id(m, "Howl") + ")",
        // "healSkillDelay" absent: 3, not scaled to milliseconds.
        "SetHealSkill(" + Id(m, "Heal") + ", 3)",
        "SetDyingSkill(" + Id(m, "Roar") + ")",
        "SetSkillRanges(0, 4, 4, 8, 8, 16)",
        "SetChainNextSkill(" + Id(m, "Bite") + ")",
        // "chainBehavior" absent: no call.
    };
    std::vector<std::string> calls;
    // The recorder logs other calls too; only the setters belong to this comparison.
    for (const std::string& call : c->log.calls)
        if (call.rfind("Set", 0) == 0) calls.push_back(call);
    EXPECT_EQ(calls, expected);
}

// A creature record is untrusted: one whose controller is a creature that
// comes back to it would make creatures without end.
TEST_F(MonsterTest, AControllerThatComesBackToTheCreatureIsRefused) {
    struct Case {
        const char* why;
        const char* controllerOfA;
        const char* recordB;  // empty: none
        const char* line;
    };
    const Case cases[] = {
        {"the creature is its own controller", "Records/Test/A.dbr", "",
         "Unable to create object from \"Records/Test/A.dbr\": its records name each other: Records/Test/A.dbr -> "
         "Records/Test/A.dbr."},
        {"two creatures, each the other's controller", "Records/Test/B.dbr",
         "Class = Monster\ncontroller = Records/Test/A.dbr\n",
         "Unable to create object from \"Records/Test/A.dbr\": its records name each other: Records/Test/A.dbr -> "
         "Records/Test/B.dbr -> Records/Test/A.dbr."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Objects waiting to be destroyed still count, so they are cleared before the number is
        // taken. Otherwise leftovers of the previous case would shift it.
        Objects().DestroyPendingObjects();
        const size_t before = Objects().GetNumObjects();
        AddRecord("Records/Test/A.dbr", std::string("Class = Monster\ncontroller = ") + c.controllerOfA + "\n");
        if (*c.recordB) AddRecord("Records/Test/B.dbr", c.recordB);
        log.Clear();
        // The whole creation fails. The caller does not get a creature that merely lacks its
        // controller.
        EXPECT_EQ(Objects().CreateObjectFromFile<Monster>("Records/Test/A.dbr"), nullptr);
        const std::vector<std::string> lines = log.Texts();
        // Exactly one such line is wanted, however many creatures of the chain fail along with the
        // one that closes the loop.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.line)), 1);
        // The refused creatures may still be waiting for destruction, so they are flushed before
        // the count is compared.
        Objects().DestroyPendingObjects();
        EXPECT_EQ(Objects().GetNumObjects(), before) << "nothing of the refused creatures stays";
    }
}

TEST_F(MonsterTest, ChainBehaviourIsReadOnlyWhenPresentAndComparedExactly) {
    // A key that is present but matches neither word still makes a call, with 0. Only an absent
    // key makes none, so the two cases have to be told apart.
    const struct {
        const char* line;
        const char* expected;  // null: no call
    } cases[] = {
        {"", nullptr},
        {"chainBehavior = UseOnLeader\n", "SetChainBehavior(1)"},
        {"chainBehavior = UseOnSelf\n", "SetChainBehavior(2)"},
        {"chainBehavior = useOnLeader\n", "SetChainBehavior(0)"},
        {"chainBehavior = UseOnLeaderX\n", "SetChainBehavior(0)"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a path of its own, Chain0 to Chain4, so no monster is built from a record
        // that an earlier case wrote.
        Monster* m = Make(c.line, "Records/Test/Chain" + std::to_string(n++) + ".dbr");
        ASSERT_NE(m, nullptr);
        std::vector<std::string> calls = ControllerOf(m)->log.Named("SetChainBehavior");
        if (c.expected)
            EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.line;
        else
            EXPECT_TRUE(calls.empty());
    }
}

// --- Saved state ---

// A monster with every saved field set, its bytes as the save holds them.
TEST_F(MonsterTest, SavedStateMatchesTheGoldenBytes) {
    Monster* m = Make("perPartyMemberDropItemName = Records/Items/Token.dbr\n");
    ASSERT_NE(m, nullptr);
    m->SetLifeState(LifeState_Alive);
    {
        // The loot seeds come from a restore: the ones rolled at load depend on the object id.
        BinaryWriter seeds;
        ActorPart(seeds);
        // The state must say alive: a dead monster would ignore the seeds written next and keep
        // those rolled from its object id, and the saved bytes would then not be fixed.
        seeds.WriteUInt32(LifeState_Alive);
        seeds.WriteUInt16(0x1234);
        seeds.WriteUInt16(5);
        seeds.WriteUInt32(0);  // leader
        seeds.WriteString("");
        seeds.WriteUInt32(0);  // siblings
        ItemReplicaInfo().SaveState(seeds);
        seeds.WriteUInt32(0);  // popped out
        const std::vector<uint8_t> seedBytes = seeds.GetBytes();
        BinaryReader reader(seedBytes);
        ASSERT_TRUE(m->RestoreState(reader));
    }
    // Set after the restore, which would otherwise overwrite them with the empty name, the zero
    // siblings and the cleared flag written above.
    m->SetProxyParent("Proxy07");
    m->SetProxyNumSiblings(3);
    m->SetPoppedOut(true);
    BinaryWriter writer;
    m->SaveState(writer);
    const std::vector<uint8_t> bytes = writer.GetBytes();
    const std::string path = TestDataDir() + "/Monster/saved_state.bin";
    // With this variable set the run writes the golden file from the present bytes, and the
    // comparison below then reads back what was just written. The stream is a temporary, so the
    // file is closed before it is opened again for reading.
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The extra brackets round the first iterator are needed: without them the line would declare
    // a function named golden instead of a vector.
    const std::vector<uint8_t> golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, golden);
}

TEST_F(MonsterTest, RestoreKeepsTheDeadsLootAndRejoinsTheLeaderOfTheLiving) {
    // The state names its leader by object id, so a living player has to exist in the world before
    // the restore can join the monster to it.
    Player* leader = Leader<Player>("Player", TeamManager::DefaultPlayerTeam());
    // 4 is the life state these tests use for a dead character. The same bytes are restored once
    // for a living and once for a dead monster, with only this field changed.
    for (uint32_t state : {static_cast<uint32_t>(LifeState_Alive), 4u}) {
        Monster* m = Make("");
        ASSERT_NE(m, nullptr);
        const uint16_t rolled = m->GetLootStruct().seed;
        // Had the monster happened to roll 77 itself, the seed checks below could not tell a
        // restored seed from a kept one.
        ASSERT_NE(rolled, 77u);
        BinaryWriter w;
        ActorPart(w);
        w.WriteUInt32(state);
        w.WriteUInt16(77);
        w.WriteUInt16(5);
        w.WriteUInt32(leader->GetObjectId());
        w.WriteString("Proxy");
        w.WriteUInt32(2);
        ItemReplicaInfo().SaveState(w);
        w.WriteUInt32(1);
        const std::vector<uint8_t> rBytes = w.GetBytes();
        BinaryReader r(rBytes);
        EXPECT_TRUE(m->RestoreState(r));
        // The proxy name and the popped-out flag are restored for both states; only the loot seed
        // and the leader depend on the monster being alive.
        EXPECT_EQ(m->GetProxyParent(), "Proxy");
        EXPECT_TRUE(m->GetPoppedOut());
        if (state == 4) {
            EXPECT_EQ(m->GetLootStruct().seed, rolled) << "a dead monster regenerates no loot";
            EXPECT_EQ(m->GetLeader(), 0u);
        } else {
            EXPECT_EQ(m->GetLootStruct().seed, 77u);
            EXPECT_EQ(m->GetLeader(), leader->GetObjectId());
            EXPECT_EQ(m->GetJoinTime(), -1) << "joined for good";
        }
    }
}

TEST_F(MonsterTest, ATruncatedProxyParentStopsTheRestore) {
    Monster* m = Make("");
    ASSERT_NE(m, nullptr);
    // A name that does not occur in the state, so any change made by the failed restore would
    // show.
    m->SetProxyParent("Before");
    BinaryWriter w;
    ActorPart(w);
    w.WriteUInt32(LifeState_Alive);
    w.WriteUInt16(0);
    w.WriteUInt16(0);
    w.WriteUInt32(0);
    w.WriteUInt32(40);  // a 40-byte string with 3 bytes behind it
    w.WriteBytes("abc", 3);
    const std::vector<uint8_t> rBytes = w.GetBytes();
    BinaryReader r(rBytes);
    // The string announces 40 bytes and 3 remain, so the read fails in the middle of the state and
    // the restore has to return false.
    EXPECT_FALSE(m->RestoreState(r));
    EXPECT_EQ(m->GetProxyParent(), "Before");
    EXPECT_EQ(m->GetProxyNumSiblings(), 0u) << "no field of a refused state applies";
    EXPECT_FALSE(m->GetPoppedOut());
}

// A monster and each boss that saves fields of its own read the whole state
// before they apply any of it, the actor's part first in the bytes included.
TEST_F(MonsterTest, AStateCutAnywhereChangesNoKindOfMonster) {
    const char* const kinds[] = {
        "Monster",     // its own part: life state, loot, leader, proxy, drop item, popped out
        "Zarozarudi",  // then two flags
        "Dezarez",     // then the sickle flag
        "SpiritHost",  // then the animated flag
    };
    for (const char* kind : kinds) {
        SCOPED_TRACE(kind);
        Monster* saved = Objects().CreateObject<Monster>(kind);
        ASSERT_NE(saved, nullptr);
        // The fields are set on purpose instead of left at their defaults, so that a part applied
        // too early shows as a difference from the untouched monster.
        saved->SetCoords(WorldCoords(WorldVec3(nullptr, Vec3(5, 0, 7))));
        saved->SetVisibility(false);
        saved->SetLifeState(LifeState_Alive);
        saved->SetProxyParent("Pool");
        saved->SetProxyNumSiblings(3);
        saved->SetPoppedOut(true);
        const std::vector<uint8_t> bytes = SavedBytes(*saved);
        Monster* monster = Objects().CreateObject<Monster>(kind);
        // The result lists the cuts that altered the monster, so an empty list means that every
        // shortened state left it as it was.
        EXPECT_EQ(CutsThatChangeIt(*monster, bytes), std::vector<size_t>{});
        BinaryReader whole(bytes);
        // The same monster must still accept the complete state after all the failed attempts.
        // AtEnd shows that the reader uses every byte the writer produced, and saving again shows
        // that no field was lost on the way.
        EXPECT_TRUE(monster->RestoreState(whole) && whole.AtEnd());
        EXPECT_EQ(SavedBytes(*monster), bytes);
    }
}

// --- Replication ---

TEST_F(MonsterTest, ReplicaPacksFlagsAndConsecutiveItemIds) {
    Monster* sender = Make("");
    ASSERT_NE(sender, nullptr);
    Place(sender);
    sender->SetLifeState(LifeState_Alive);
    sender->SetVisibility(true);
    sender->SetProxyParent("Pool");
    // 300 is 256 + 44, so the byte that is sent holds 44.
    sender->SetProxyNumSiblings(300);  // the low byte travels
    NetPacketOutBuffer out;
    sender->WriteReplicationData(out);
    const std::vector<uint8_t>& bytes = out.GetBytes();
    ASSERT_FALSE(bytes.empty());
    if (std::getenv("GAME_WRITE_FIXTURES")) {  // a seed of the fuzz target: 1 picks the replica reader
        std::ofstream seed(TestDataDir() + "/fuzz/monster_state/replica", std::ios::binary);
        seed.put(1);
        seed.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The first byte packs several facts: the life state in the lowest three bits, then 8 for
    // visible, 16 for alive and 32 for moving. Sender and receiver must agree on these bits, since
    // the packet carries no field names.
    const uint8_t flags = bytes[0];
    EXPECT_EQ(flags & 7, static_cast<int>(LifeState_Alive));
    EXPECT_TRUE(flags & 8) << "visible";
    EXPECT_EQ((flags & 16) != 0, sender->IsAlive());
    EXPECT_FALSE(flags & 32) << "not moving";

    // Nine consecutive ids: one id travels, bit 7 set.
    Monster* receiver = Make("");
    {
        // This packet is laid out by hand in the order the reader expects. A field added to or
        // moved in the replica has to be changed here as well, or the later fields are read from
        // the wrong bytes.
        NetPacketOutBuffer w;
        w.Add8Bit(static_cast<uint8_t>(LifeState_Alive) | 8 | 16 | 64 | 128);
        w.Add32Bit(0);
        w.AddFloat(50.0f);
        w.AddFloat(std::numeric_limits<float>::infinity());  // mana from a peer: not a number of points
        w.Add32Bit(0);
        w.Add8Bit(3);
        w.AddFileName("Pool");
        TeamManager::DefaultMonsterTeam().AddToPacket(w);
        w.Add8Bit(0);
        w.Add8Bit(0);
        w.Add8Bit(0);
        w.Add8Bit(0);
        w.Add16Bit(11);
        w.Add16Bit(2);
        // The first of the nine item ids. With bit 7 set the receiver counts on from it, giving
        // 1000 to 1008.
        w.Add32Bit(1000);
        NetPacketInBuffer in(w.GetBytes());
        ASSERT_TRUE(receiver->ReadReplicationData(in));
        // Nothing may be left over: a remainder would mean that the reader's idea of the layout
        // differs from the one written above.
        EXPECT_EQ(in.Remaining(), 0u);
    }
    // Reading alone does not change the monster; the values take effect here. Applying also uses
    // the data up, which is why the second call further down finds none and logs an error.
    receiver->ApplyReplicationData();
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(receiver->GetLootStruct().itemIds[i], 1000 + i);
    EXPECT_EQ(receiver->GetProxyParent(), "Pool");
    EXPECT_EQ(receiver->GetProxyNumSiblings(), 3u);
    EXPECT_TRUE(receiver->GetCharacterBio().GetTaintedBio());
    // The infinite mana does not make the packet fail. The rest is applied and the mana ends up as
    // 0.
    EXPECT_EQ(receiver->GetCurrentMana(), 0.0f);

    log.Clear();
    receiver->ApplyReplicationData();
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Monster::ApplyReplicationData: Attempt to Apply NULL replication data."});
}

TEST_F(MonsterTest, AListOfMoreThan255RecordsTravelsAs255) {
    // 256 damage-over-time records of as many attackers (the most a list
    // holds): a one-byte count cannot announce them, so 255 are announced and
    // exactly those follow.
    std::vector<DurationDamageReplication> damage;
    for (uint32_t i = 0; i < 256; ++i) damage.push_back({6, 100 + i, {{1.0f, 2.0f}}});
    Monster* sender = Make("");
    ASSERT_NE(sender, nullptr);
    sender->GetDurationDamageMgr().SetDamageReplica(damage);
    std::vector<DurationDamageReplication> held;
    sender->GetDurationDamageMgr().GetDamageReplica(held);
    // Confirms that the manager itself holds all 256, so the record missing at the end was left
    // out by the packet and not by the list.
    ASSERT_EQ(held.size(), 256u);
    NetPacketOutBuffer out;
    sender->WriteReplicationData(out);
    Monster* receiver = Make("");
    NetPacketInBuffer in(out.GetBytes());
    ASSERT_TRUE(receiver->ReadReplicationData(in));
    // 256 stored in one byte would be 0. The reader would then expect no records, and those that
    // followed would be taken for other fields or left over.
    EXPECT_EQ(in.Remaining(), 0u) << "the reader ends where the writer did";
    receiver->ApplyReplicationData();
    std::vector<DurationDamageReplication> received;
    receiver->GetDurationDamageMgr().GetDamageReplica(received);
    EXPECT_EQ(received.size(), 255u);
}

TEST_F(MonsterTest, ReplicaDamageRecordsAPeerMayNotSendAreLeftOut) {
    Monster* sender = Make("");
    // One record with the value 2.0, whose little-endian bytes 00 00 00 40 can be found again in
    // the finished packet.
    sender->GetDurationDamageMgr().SetDamageReplica({{6, 1, {{2.0f, 3.0f}}}});
    NetPacketOutBuffer out;
    sender->WriteReplicationData(out);
    std::vector<uint8_t> bytes = out.GetBytes();
    // The record's value (after type, attacker, run count) made negative.
    const std::vector<uint8_t> value = {0x00, 0x00, 0x00, 0x40};
    auto at = std::search(bytes.begin(), bytes.end(), value.begin(), value.end());
    ASSERT_NE(at, bytes.end());
    // Changing the top byte from 0x40 to 0xC0 sets only the sign bit, so 2.0 becomes -2.0. The
    // length and all other fields stay as the sender wrote them.
    at[3] = 0xC0;
    Monster* receiver = Make("");
    NetPacketInBuffer in(bytes);
    // One bad record does not refuse the packet: the read succeeds, and only that record is left
    // out and logged.
    ASSERT_TRUE(receiver->ReadReplicationData(in));
    receiver->ApplyReplicationData();
    std::vector<DurationDamageReplication> received;
    receiver->GetDurationDamageMgr().GetDamageReplica(received);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log.Contains("Monster::ReadReplicationData: damage record of type 6 refused: negative value"));
}

// --- Behaviour ---

TEST_F(MonsterTest, AlternativeMeshesFollowTheObjectId) {
    AddRecord("Records/Test/Variants.dbr", "Class = Monster\ncontroller = Records/Test/MonsterController.dbr\n"
                                           "monsterMesh = m0;m1;m2\nmonsterBaseTexture = b0;b1\n");
    int checked = 0;
    for (int i = 0; i < 6; ++i) {
        Monster* m = Objects().CreateObjectFromFile<Monster>("Records/Test/Variants.dbr");
        ASSERT_NE(m, nullptr);
        m->SelectAlternativeMeshAndTextures();
        // The mesh is picked by object id modulo the three meshes. There are only two textures, so
        // mesh 2 has no partner in the list and keeps the record's own texture, which is empty
        // here.
        const uint32_t k = m->GetObjectId() % 3;
        EXPECT_EQ(m->GetMeshName(), "m" + std::to_string(k));
        if (k == 2) {
            EXPECT_EQ(m->GetBaseTexture(), "") << "mesh 2 keeps the record's base texture";
            ++checked;
        } else {
            EXPECT_EQ(m->GetBaseTexture(), "b" + std::to_string(k));
        }
    }
    // Which remainders occur depends on the ids handed out. This makes sure that the case without
    // a texture was met at least once.
    EXPECT_GT(checked, 0);
}

TEST_F(MonsterTest, ATemporaryJoinEndsAfterItsTime) {
    Character* first = Leader("Character", TeamManager::DefaultMonsterTeam());
    Character* second = Leader("Character", TeamManager::BuildTeam(3, 2));
    Monster* m = Make("");
    Place(m);
    // A time of -1 joins for good. The later join with a time is laid over this one, and the
    // monster has to find its way back to this leader.
    m->JoinMe(first->GetObjectId(), -1, false);
    // Taken after the lasting join, as this is the team the monster must have again once the
    // temporary one ends.
    const Team home = m->GetTeam();
    m->JoinMe(second->GetObjectId(), 5000, false);
    EXPECT_EQ(m->GetLeader(), second->GetObjectId());
    log.Clear();
    m->JoinMe(second->GetObjectId(), 100, false);
    EXPECT_EQ(log.Texts(0), std::vector<std::string>{"Monster::JoinMe() called on (" + std::to_string(m->GetObjectId()) +
                                                     "): has already joined."});
    // 1000 + 2500 + 1499 = 4999 of the 5000 ms. This also shows that the refused second join did
    // not replace the time left: with its 100 ms the monster would have gone back during the first
    // update.
    for (int ms : {1000, 2500, 1499}) m->UpdateSelf(ms);
    EXPECT_EQ(m->GetLeader(), second->GetObjectId()) << "1 ms is left";
    m->UpdateSelf(1);
    EXPECT_EQ(m->GetLeader(), first->GetObjectId());
    EXPECT_EQ(m->GetTeam(), home);
    // The way back restores a lasting membership, not another timed one.
    EXPECT_EQ(m->GetJoinTime(), -1);
}

TEST_F(MonsterTest, APetOfADeadPlayerIsKilledEveryFrameAndStaysJoined) {
    Player* player = Leader<Player>("Player", TeamManager::DefaultPlayerTeam());
    Monster* pet = Make("");
    Place(pet);
    pet->JoinMe(player->GetObjectId(), -1, false);
    // The player dies only after the pet has joined, so the join itself is made with a living
    // leader.
    player->SetLifeState(static_cast<Character_LifeState>(4));
    RecordingControllerMonster* c = ControllerOf(pet);
    // Emptied so that only calls made by the two updates are counted.
    c->log.Clear();
    // The order to die is given again on each update while the leader is dead, so two updates
    // leave two calls. The pet is not released from its leader meanwhile.
    pet->UpdateSelf(16);
    pet->UpdateSelf(16);
    EXPECT_EQ(c->log.Named("KillMe").size(), 2u);
    EXPECT_EQ(pet->GetLeader(), player->GetObjectId());
}

TEST_F(MonsterTest, SpeedCapsPassTheSpeedWhenTheMinimumIsZero) {
    Monster* m = Make("");
    // The test record's caps hold a minimum for every difficulty; a speed
    // far above any maximum is capped, unless the record's minimum is 0.
    const float capped = m->CapRunSpeed(1.0e6f);
    EXPECT_LT(capped, 1.0e6f);
    AddRecord("Records/Test/Boss.dbr", "Class = Monster\ncontroller = Records/Test/MonsterController.dbr\n"
                                       "monsterClassification = Boss\n");
    Monster* boss = Objects().CreateObjectFromFile<Monster>("Records/Test/Boss.dbr");
    ASSERT_NE(boss, nullptr);
    // The boss keys are absent from the test record: their minimum is 0.
    if (gGameEngine->GetDatabase().GetStringForIndex("bossRunSpeedCapMin", 0, "0") == "0") {
        // A minimum of 0 switches the cap off; it does not cap the speed at 0. The value has to
        // come back unchanged.
        EXPECT_EQ(boss->CapRunSpeed(1.0e6f), 1.0e6f);
    }
}

// The cap is worked out once and kept: every change it depends on must reach
// a creature made before it, which must answer as one made after it.
TEST_F(MonsterTest, TheDefenceCapFollowsTheDifficultyAndTheRecord) {
    // The life is large so that no hit can kill. The old monster takes 13 hits of at most 100 in
    // this test, far less than 100000.
    const std::string record = "characterLife = 100000\ndefensiveFire = 90\n";
    Monster* old = Make(record);
    Place(old);
    // Updates the world once with no time passing, so the creature is up to date before it is hit.
    Frame(0);
    RandomUniform gen;
    // A fixed seed makes the damage rolls the same on every run.
    gen.Seed(5);
    // The life a direct hit of 100 fire damage takes.
    auto lost = [&](Monster* target) {
        const float before = target->GetCurrentLife();
        ParametersCombat params(gen);
        params.style = ParametersCombatStyle::Direct;
        params.accumulator.AddDamage(new CombatAttributeAbsDamage(CombatAttributeType::Fire, 100.0f));
        target->TakeAttack(params);
        return before - target->GetCurrentLife();
    };
    EXPECT_FLOAT_EQ(lost(old), 30.0f) << "the fire resistance of 90 is capped at 70";
    const struct {
        // The difficulty is the index into the record's cap list: 1 picks 61 from 60;61;62. The
        // rows build on each other, since a null list keeps whatever an earlier row set.
        int difficulty;
        const char* recordCap;  // the record's cap list, or null to keep it
        float cap;
        const char* why;
    } cases[] = {
        {1, nullptr, 71.0f, "another difficulty reads its own entry"},
        {2, nullptr, 72.0f, "and the next"},
        {0, nullptr, 70.0f, "back to the first"},
        {0, "60;61;62", 60.0f, "a change of the record is seen at once"},
        {2, "60;61;62", 62.0f, "with the difficulty still read"},
        {2, "0", 0.0f, "a cap of 0 caps nothing"},
    };
    int made = 0;
    for (const auto& c : cases) {
        gEngine->GetGameInfo()->SetDifficulty(static_cast<GameDifficulty>(c.difficulty));
        // Alters the loaded table itself, without telling the monsters. The old one must notice
        // the change by itself although it has already worked out a cap.
        if (c.recordCap) Objects().LoadTableFile("Records/Game/GameEngine.dbr")->Set("monsterDefenseCap", c.recordCap);
        Monster* fresh = Make(record, "Records/Test/Fresh" + std::to_string(++made) + ".dbr");
        Place(fresh);
        Frame(0);
        EXPECT_FLOAT_EQ(old->GetDefenseAttributeCap(), c.cap) << c.why;
        EXPECT_FLOAT_EQ(fresh->GetDefenseAttributeCap(), c.cap) << c.why;
        // Resistance is 90 or the cap, whichever is lower: a cap of 60 leaves 100 - 60 = 40
        // damage. A cap of 0 means no limit, so the full 90 counts and 10 is left.
        const float resisted = std::min(90.0f, c.cap > 0.0f ? c.cap : 90.0f);
        EXPECT_FLOAT_EQ(lost(old), 100.0f - resisted) << c.why;
        // Compares the two monsters directly as well, so a cap that is right by itself but applied
        // differently to the older creature is still caught.
        EXPECT_FLOAT_EQ(lost(fresh), lost(old)) << c.why;
    }
    // Puts back the difficulty the test began with, because it is set on the shared game
    // information and not on a monster.
    gEngine->GetGameInfo()->SetDifficulty(static_cast<GameDifficulty>(0));
}

TEST_F(MonsterTest, TheBalanceEventSetsTheLevelOfTheContributions) {
    Monster* m = Make("");
    GameEvent_GameBalanceLevel event;
    event.level = 2;
    // Nothing is called on the monster: it has to be listening for this event from the moment it
    // is created.
    Singleton<EventManager>::Get()->Send(&event, "GameEvent_GameBalanceLevel");
    EXPECT_EQ(m->GetGameBalanceLevel(), 2);
}

TEST_F(MonsterTest, StunNeedsTheThresholdPlusFive) {
    Monster* m = Make("");
    // The first value as a percentage of the second, reduced by the resistance, must exceed the
    // threshold plus 5. 11 of 100 gives 11 against 10, and a stun of 0.11 * 3 + 1000 = 1000.33.
    // Resistance counts twice: 40 of 100 at 50 is tested as 20, and the stun of 1001.2 is then
    // halved to 500.6, still worked out from the full 0.4.
    const struct {
        float a, b, resistance, threshold, expected;
        const char* why;
    } cases[] = {
        {10, 100, 0, 5, 0, "10 % is the threshold plus 5: no stun"},
        {11, 100, 0, 5, (0.11f * 3 + 1000), "above it"},
        {20, 100, 50, 5, 0, "halved by resistance to 10 %"},
        {40, 100, 50, 5, (0.4f * 3 + 1000) * 0.5f, "resistance scales the stun"},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(m->CalculateStun(c.a, c.b, c.resistance, c.threshold), c.expected) << c.why;
}

TEST_F(MonsterTest, LobotomyAndBrainTransplantHandTheControllerBack) {
    Monster* m = Make("");
    RecordingControllerMonster* brain = ControllerOf(m);
    ASSERT_NE(brain, nullptr);
    // The controller taken out is returned and stays alive, so that it can be put into another
    // monster below.
    EXPECT_EQ(m->Lobotomize(), brain);
    EXPECT_NE(m->GetControllerId(), brain->GetObjectId()) << "a stub stands in";
    EXPECT_EQ(ControllerOf(m), nullptr);
    Monster* bones = Make("", "Records/Test/Bones.dbr");
    bones->BrainTransplant(brain);
    EXPECT_EQ(bones->GetControllerId(), brain->GetObjectId());
    // Both links have to move: the new body names the controller, and the controller names the new
    // body as its parent. With only one changed, the controller would still refer to the monster
    // it was taken from.
    EXPECT_EQ(brain->GetParentId(), bones->GetObjectId());
}

TEST_F(MonsterTest, AKillCountsTheVictimsExperienceReward) {
    Player* player = Leader<Player>("Player", TeamManager::DefaultPlayerTeam());
    Monster* m = Make("charLevel = 3\nexperiencePoints = 40\n");
    // The contact is all that is needed for the kill to be counted here; no attack is made.
    player->ContactWithObject(m->GetObjectId());
    EXPECT_EQ(player->GetPlayStats().GetKills(), 1u);
    EXPECT_EQ(player->GetPlayStats().GetExperienceFromKills(), m->GetExperienceReward(player->GetObjectId()));
    // 3 and 40 are the charLevel and experiencePoints of the monster's record, which ties the
    // reward to the game engine's own formula.
    EXPECT_EQ(m->GetExperienceReward(player->GetObjectId()),
              gGameEngine->CalculateExperienceReward(3, 0, 40));
}

TEST_F(MonsterTest, JoiningAnUnknownLeaderIsRefused) {
    Monster* m = Make("");
    // Making the monster may log lines of its own, and the comparison below expects the refusal to
    // be the only one of its kind.
    log.Clear();
    m->JoinMe(987654, -1, false);
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Monster::JoinMe() called by invalid target 987654"});
    // A refused join leaves the monster without a leader, which reads as id 0, and does not store
    // the unknown id.
    EXPECT_EQ(m->GetLeader(), 0u);
}

TEST_F(MonsterTest, TheOutlineIsRedAndTheTeamTheMonsters) {
    Monster* m = Make("");
    EXPECT_EQ(m->GetOutlineColor(), Color(1.0f, 0.0f, 0.0f, 0.3f));
    EXPECT_EQ(m->GetTeam(), TeamManager::DefaultMonsterTeam());
    EXPECT_TRUE(m->IsOutlineEnabled());
    m->CharacterIsDying();
    EXPECT_FALSE(m->IsOutlineEnabled()) << "a dying monster is no longer picked out";
}

TEST_F(MonsterTest, AMonsterWithoutASpawnPointInARegionTakesWhereItStands) {
    Region* region = gEngine->GetWorld()->AddRegion(4, {0, 0, 0});
    const WorldCoords here(WorldVec3(region, Vec3(2, 0, 3)));
    const WorldCoords home(WorldVec3(region, Vec3(7, 0, 7)));
    Monster* lost = Make("", "Records/Test/Lost.dbr");
    Monster* homed = Make("", "Records/Test/Homed.dbr");
    gEngine->GetWorld()->AddEntity(lost, here);
    gEngine->GetWorld()->AddEntity(homed, here);
    Frame(10);  // the first update takes the spawn point from where each stands
    // Both spawn points are set after the first frame, because that update would have replaced
    // them with the place where each monster stands.
    lost->SetSpawnPoint(WorldCoords());
    homed->SetSpawnPoint(home);
    Frame(10);
    EXPECT_EQ(lost->GetSpawnPoint(), here) << "in no region: where it stands";
    EXPECT_EQ(homed->GetSpawnPoint(), home) << "a spawn point in a region stays";
}

// A pet's summary shows its life and mana, whatever other attributes it has;
// an ambient creature's shows its mana also at 0.
TEST_F(MonsterTest, SummariesShowLifeAndMana) {
    AddRecord("Records/Test/Deer.dbr", "Class = AmbientCharacter\ncharacterLife = 120\ncharacterStrength = 9\n");
    // The strength values of 77 and 9 are there to be left out: a summary that listed every
    // attribute would show them and fail. The expected texts pair a text tag with the number
    // passed to it.
    struct Case {
        Character* creature;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {Make("characterLife = 300\ncharacterMana = 40\ncharacterStrength = 77\n"),
         {"SkillPetDescriptionHealth(300)", "SkillPetDescriptionMana(40)"}, "a monster"},
        {Make("characterLife = 300\ncharacterStrength = 77\n", "Records/Test/Dull.dbr"),
         {"SkillPetDescriptionHealth(300)"}, "a monster without mana shows none"},
        {Objects().CreateObjectFromFile<AmbientCharacter>("Records/Test/Deer.dbr"),
         {"SkillPetDescriptionHealth(120)", "SkillPetDescriptionMana(0)"}, "an ambient creature"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.creature, nullptr) << c.why;
        c.creature->ForceSpeedUpdate();  // totals the attributes
        std::vector<GameTextLine> lines;
        c.creature->CreateUISummaryText(GameTextClass::Default, lines);
        std::vector<std::string> texts;
        for (const GameTextLine& line : lines) {
            // Only the lines before the first blank one are compared, so abilities listed after it
            // cannot affect the result.
            if (line.text.empty()) break;  // the abilities follow a blank line
            texts.push_back(LocalizationManager::ToChar(line.text));
        }
        EXPECT_EQ(texts, c.lines) << c.why;
    }
}

}  // namespace
}  // namespace GAME::test
