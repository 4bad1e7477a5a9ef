// Zarozarudi's scripted fight: waiting, the bursts, the conduit, and its
// progress saved with the game.
#include "Game/controllers/ControllerZarozarudi.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "Engine/Name.h"
#include "Engine/Rand.h"
#include "Game/characters/Zarozarudi.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/MathUtility.h"
#include "Game/skills/Skill.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Plays the fight step by step. After the first update the tests mostly call the executing state's
// own handlers, so they decide exactly how many milliseconds pass and which event comes next.
class ControllerZarozarudiTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        AddRecord("Records/Test/ZaroAI.dbr", "Class = ControllerZarozarudi\nCheckForPlayerRadius = 35\n");
        AddRecord("Records/Test/ConduitAI.dbr", "Class = ControllerZarozarudiConduit\n");
    }
    // Bite is its first special attack, Roar its fifth (the bursts).
    Zarozarudi* Boss(float x, float z) {
        return Make<Zarozarudi>(x, z,
                                "controller = Records/Test/ZaroAI.dbr\n" + Skills() +
                                    "specialAttackSkillName = Records/Test/Skills/Bite.dbr\n"
                                    "specialAttack5SkillName = Records/Test/Skills/Roar.dbr\n",
                                "Zarozarudi");
    }
    ZarozarudiConduit* Conduit(float x, float z) {
        return Make<ZarozarudiConduit>(x, z, "controller = Records/Test/ConduitAI.dbr\n", "ZarozarudiConduit");
    }
    // Typed as the common base, so that it serves the boss and the conduit alike.
    static ControllerMonster* Brain(const Character* c) {
        return Objects().GetObject<ControllerMonster>(c->GetControllerId());
    }
    // The cast is unchecked: c must be the boss's controller, and its first update must have
    // registered the states.
    static ControllerZarozarudiStateAttackConduit* AttackConduit(const ControllerMonster* c) {
        return static_cast<ControllerZarozarudiStateAttackConduit*>(c->GetState("AttackConduit"));
    }
    // Looks for the text in the descriptions of the controller's actions, so any action whose
    // description contains "AttackAction" counts.
    static bool Attacking(const ControllerMonster* c) {
        std::vector<std::string> actions;
        c->GetActionsAsStrings(actions);
        for (const std::string& action : actions)
            if (action.find("AttackAction") != std::string::npos) return true;
        return false;
    }
    // The boss in "AttackConduit", as after the quest's command and the bursts.
    ControllerMonster* Fighting(Zarozarudi* boss) {
        // The order matters: the update registers the states and enters "Startup", the quest's
        // command leads to "LaunchBursts", and "End" finishes the bursts. The skill id may be 0
        // because the boss uses its fifth attack whatever the quest names.
        ControllerMonster* c = Brain(boss);
        c->Update(0);
        c->QuestCommandUseSkill(0, 0, false);
        c->HandleEvent(Name("End"));
        return c;
    }
};

TEST_F(ControllerZarozarudiTest, TheBossWaitsInvincibleUntilTheQuestThenLaunchesItsBursts) {
    Zarozarudi* boss = Boss(0, 0);
    ControllerMonster* c = Brain(boss);
    EXPECT_FLOAT_EQ(static_cast<ControllerZarozarudi*>(c)->GetCheckForPlayerRadius(), 35.0f);
    c->Update(0);
    ASSERT_TRUE(InState(c, "Startup"));
    // Invincibility is set through a queued command, so it shows on the boss only after the queue
    // has been executed. The same holds for clearing it.
    boss->ExecuteCommands();
    EXPECT_TRUE(boss->IsInvincible());

    // Bite is named on purpose: Roar must come out all the same.
    c->QuestCommandUseSkill(SkillOf(boss, "Bite"), 0, false);
    ASSERT_TRUE(InState(c, "LaunchBursts"));
    EXPECT_EQ(c->GetCurrentSkillID(), SkillOf(boss, "Roar")) << "whatever the quest names, the fifth attack";
    EXPECT_TRUE(boss->GetBurstsLaunched());
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "AttackConduit"));
    boss->ExecuteCommands();
    EXPECT_TRUE(boss->IsInvincible()) << "still, while the conduit stands";
}

TEST_F(ControllerZarozarudiTest, TheFirstConduitAttackFollowsTheSearchThenOneToFiveSecondsApart) {
    Zarozarudi* boss = Boss(0, 0);
    ZarozarudiConduit* conduit = Conduit(6, 0);
    EXPECT_EQ(conduit->GetTeam(), TeamManager::DefaultPlayerTeam());
    EXPECT_FALSE(conduit->CausesAnger());
    ControllerMonster* c = Fighting(boss);
    ControllerZarozarudiStateAttackConduit* state = AttackConduit(c);

    // The first update only looks for the conduit and keeps its id. The timer stays at 0 and no
    // attack begins until the next update.
    c->GetExecutingState()->OnUpdate(100);
    EXPECT_EQ(state->GetConduit(), conduit->GetObjectId());
    EXPECT_EQ(state->GetAttackTimer(), 0) << "the search's update does nothing else";

    // Seeding before the update and again before the test's own draw gives both the same first
    // number. They agree only while the interval is the first thing the state draws. The timer
    // holds the whole interval, so the 1 ms that set off the attack is not taken from it.
    srand(11);
    c->GetExecutingState()->OnUpdate(1);
    srand(11);
    const int drawn = static_cast<int>(RandomFloatRange(1000.0f, 5000.0f));
    EXPECT_EQ(state->GetAttackTimer(), drawn) << "the interval is drawn before the skill's seed";
    EXPECT_TRUE(Attacking(c));
    // Checks the range itself over 199 seeds, as one draw says little about the limits.
    for (int seed = 1; seed < 200; ++seed) {
        srand(seed);
        const int interval = static_cast<int>(RandomFloatRange(1000.0f, 5000.0f));
        EXPECT_GE(interval, 1000);
        EXPECT_LE(interval, 5000);
    }

    // Uses up the interval exactly. An attack here would have drawn a new interval of at least
    // 1000, so a timer of 0 shows that none began; the timer has to fall below 0.
    c->GetExecutingState()->OnUpdate(drawn);
    EXPECT_EQ(state->GetAttackTimer(), 0) << "at 0 the next attack still waits";
    // The command reaches the state first, which postpones the next attack, and then the monster's
    // ordinary answer, which leaves the state.
    c->GetExecutingState()->QuestCommandUseSkill(0, 0);
    EXPECT_EQ(state->GetAttackTimer(), ControllerZarozarudiStateAttackConduit::kQuestPostponement);
    EXPECT_TRUE(InState(c, "QuestUseSkill")) << "the monster's answer to the quest follows";
    boss->ExecuteCommands();
    EXPECT_FALSE(boss->IsInvincible()) << "cleared on leaving";
}

TEST_F(ControllerZarozarudiTest, TheConduitsFallEndsTheFightAndIsRemembered) {
    Zarozarudi* boss = Boss(0, 0);
    ZarozarudiConduit* conduit = Conduit(6, 0);
    Conduit(200, 0);  // far beyond the view distance
    ControllerMonster* c = Fighting(boss);
    // The conduit must be found while it lives; its death is noticed on the next update through
    // the id kept here.
    c->GetExecutingState()->OnUpdate(100);
    conduit->SetLifeState(LifeState_Dead);
    c->GetExecutingState()->OnUpdate(100);
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_TRUE(boss->GetConduitDestroyed());
    // Leaving the state only queues the end of the invincibility.
    boss->ExecuteCommands();
    EXPECT_FALSE(boss->IsInvincible());
}

// Each case saves one boss and restores another from its bytes, then looks at the state the
// restored one starts in.
TEST_F(ControllerZarozarudiTest, ARestoredBossResumesWhereItsFlagsSay) {
    struct Case {
        bool launched, destroyed;
        const char* state;
        const char* why;
    } cases[] = {
        {false, false, "Startup", "a fresh fight waits"},
        {true, false, "AttackConduit", "the bursts are not launched again"},
        {true, true, "Idle", "an ordinary monster from then on"},
    };
    float z = 0;
    for (const Case& k : cases) {
        // Each pair gets its own strip of the region: the saved boss at z, the restored one 20
        // further on.
        z += 40;
        Zarozarudi* saved = Boss(0, z);
        saved->SetBurstsLaunched(k.launched);
        saved->SetConduitDestroyed(k.destroyed);
        BinaryWriter writer;
        saved->SaveState(writer);
        // The expected bytes are built from the monster's part alone, followed by the two flags as
        // four bytes each, lowest byte first. Launched but not destroyed gives 1 0 0 0 0 0 0 0. A
        // change in the order or width of the flags fails here.
        BinaryWriter monster;
        saved->Monster::SaveState(monster);
        std::vector<uint8_t> expected = monster.GetBytes();
        expected.insert(expected.end(), {static_cast<uint8_t>(k.launched), 0, 0, 0, static_cast<uint8_t>(k.destroyed), 0, 0, 0});
        EXPECT_EQ(writer.GetBytes(), expected) << k.why;

        Zarozarudi* restored = Boss(0, z + 20);
        const std::vector<uint8_t> bytes = writer.GetBytes();
        BinaryReader reader(bytes);
        ASSERT_TRUE(restored->RestoreState(reader)) << k.why;
        EXPECT_EQ(restored->GetBurstsLaunched(), k.launched) << k.why;
        EXPECT_EQ(restored->GetConduitDestroyed(), k.destroyed) << k.why;
        // The flags are restored before the first update, which is what takes the boss to its
        // starting state.
        ControllerMonster* c = Brain(restored);
        c->Update(0);
        EXPECT_TRUE(InState(c, k.state)) << k.why;
    }

    Zarozarudi* cut = Boss(100, 0);
    BinaryWriter monster;
    cut->Monster::SaveState(monster);
    std::vector<uint8_t> bytes = monster.GetBytes();
    // Adds the first flag, set, and ends where the second should begin. The restore must report
    // failure and leave even the flag it could read unset.
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    BinaryReader reader(bytes);
    EXPECT_FALSE(cut->RestoreState(reader)) << "the second flag is missing";
    EXPECT_FALSE(cut->GetBurstsLaunched()) << "neither flag is taken from a cut state";
}

TEST_F(ControllerZarozarudiTest, BurstsThatAreNotReadyLeaveTheBossWaitingInLaunchBursts) {
    Zarozarudi* boss = Boss(0, 0);
    ControllerMonster* c = Brain(boss);
    c->Update(0);
    auto* bursts = Objects().GetObject<Skill>(SkillOf(boss, "Roar"));
    // Makes the bursts unusable. The assertion below confirms this before the test relies on it,
    // since otherwise a launch would be no surprise.
    bursts->SetSkillLevel(0);
    bursts->SetAvailability(false, false);
    ASSERT_NE(bursts->GetReason(), 0);
    LogRecorder log;
    // Drops whatever was logged before, so that the message found below comes from the command.
    log.Clear();
    // The state is entered even though its skill cannot be used: no attack begins, and the log
    // names the boss.
    c->QuestCommandUseSkill(0, 0, false);
    EXPECT_TRUE(InState(c, "LaunchBursts"));
    EXPECT_FALSE(Attacking(c));
    EXPECT_TRUE(log.Contains("Skill is not ready in ControllerZarozarudiState LaunchBursts - " + boss->GetObjectName()));
}

TEST_F(ControllerZarozarudiTest, TheConduitHasOnlyFourStates) {
    ZarozarudiConduit* conduit = Conduit(0, 0);
    ControllerMonster* c = Brain(conduit);
    // The states exist only after the first update. GetState answers null for a name that was not
    // registered, which tells the four the conduit has from the usual monster states it lacks.
    c->Update(0);
    for (const char* state : {"Startup", "Idle", "Dying", "Dead"}) EXPECT_NE(c->GetState(state), nullptr) << state;
    for (const char* state : {"Pursue", "Attack", "Flee", "Return"}) EXPECT_EQ(c->GetState(state), nullptr) << state;
}

}  // namespace
}  // namespace GAME::test
