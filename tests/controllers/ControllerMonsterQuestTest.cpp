/*
 * These tests cover what a monster does on a quest's orders: go to a point, play an animation, use
 * a skill. Such a state reports its completion by queuing one command on the monster, so the tests
 * compare the number of queued commands before and after. The report is due however the state
 * ends, also when another state forces it out. Monsters are put into Stunned first, which gives a
 * known state to leave and to come back to. The last test turns to temporary skill states, which
 * run on top of the current state and give control back when done.
 */
#include "Game/controllers/ControllerMonsterStatesQuest.h"

#include <gtest/gtest.h>

#include "Engine/Name.h"
#include "Game/skills/Skill.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

using ControllerMonsterQuestTest = ControllerMonsterMoverTest;

TEST_F(ControllerMonsterQuestTest, AQuestMoveToAnUnreachablePointPutsTheMonsterThere) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    c->SetState("Stunned", ControllerAIStateData());
    // The wall spans x from 2.5 to 3.5, between the monster at 0 and the point at 6.
    World::PathBlocker wall;
    wall.region = region;
    wall.box.center = Vec3(3, 0, 0);
    wall.box.halfSize = Vec3(0.5f, 5.0f, 5.0f);
    gEngine->GetWorld()->AddPathBlocker(wall);
    // The quest's own test of the point passes; the monster's way there is walled off afterwards.
    c->SetMoveTerrainPoint(At(6, 0));
    // The count is taken after the setup, so the difference of 1 belongs to the quest move alone.
    const size_t before = m->GetNumQueuedCommands();
    c->SetState("QuestMove", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "Idle"));
    // The tolerance of 1.0 allows for a small shift in placing, yet is far from the 6 that would
    // remain had the monster not moved.
    EXPECT_LT((m->GetPathPosition() - At(6, 0)).Length(), 1.0f) << "placed at the point";
    EXPECT_EQ(m->GetNumQueuedCommands(), before + 1) << "completion reported";
    EXPECT_TRUE(m->GetSpawnPoint() == m->GetCoords()) << "the point becomes home";
}

TEST_F(ControllerMonsterQuestTest, TheReactFlagDecidesWhetherEventsInterruptAQuest) {
    struct Case {
        bool react;
        const char* why;
    } cases[] = {
        {false, "without the flag an attack is ignored"},
        {true, "with it the default reaction (a flight) runs"},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        // A chance of 100 makes the flight on damage certain, so the react flag alone separates
        // the two cases.
        Monster* m = Mover(0, z, "FleeBehavior = FleeOnDamage\nFleeChance = 100\n");
        Character* foe = Foe(3, z);
        ControllerMonster* c = Started(m);
        c->SetState("Stunned", ControllerAIStateData());
        c->QuestCommandMove(0, At(0, z + 10), k.react);
        ASSERT_TRUE(InState(c, "QuestMove")) << k.why;
        EXPECT_EQ(c->GetExecutingState()->ShouldFindEnemy(), k.react) << k.why;
        const size_t before = m->GetNumQueuedCommands();
        // The attack is reported straight to the running state, so no damage or anger from a real
        // hit takes part.
        c->GetExecutingState()->Attacked(foe->GetObjectId());
        EXPECT_EQ(InState(c, "Flee"), k.react) << k.why;
        // The flight pushes the quest move out before its point is reached, and that still queues
        // one report. The case without the flag queues none because the move is still going on.
        EXPECT_EQ(m->GetNumQueuedCommands(), before + (k.react ? 1u : 0u)) << "a forced exit still reports: " << k.why;
    }
}

TEST_F(ControllerMonsterQuestTest, QuestAnimationsAndSkillsReportCompletionWhenTheyEnd) {
    Monster* m = Mover(0, 0);
    ControllerMonster* c = Started(m);
    c->SetState("Stunned", ControllerAIStateData());
    c->QuestCommandPlayAnimation(AnimationSet_Fidget, false, false);
    ASSERT_TRUE(InState(c, "QuestPlayAnimation"));
    // Taken after the animation has started, so that commands queued by the start are not counted
    // as the completion.
    size_t before = m->GetNumQueuedCommands();
    c->GetExecutingState()->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_EQ(m->GetNumQueuedCommands(), before + 1);

    c->SetState("Stunned", ControllerAIStateData());
    // The second argument is the loop flag: with it set, the same "End" that finished the first
    // animation leaves the state running.
    c->QuestCommandPlayAnimation(AnimationSet_Fidget, true, false);
    c->GetExecutingState()->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "QuestPlayAnimation")) << "a looping animation runs until another state is set";

    const uint32_t bite = SkillOf(m, "Bite");
    // The time is replaced before the availability is set, and the two together leave the skill
    // cooling down when the quest asks for it.
    Objects().GetObject<Skill>(bite)->ReplaceCooldownTime(5000.0f);
    Objects().GetObject<Skill>(bite)->SetAvailability(true, false);
    log.Clear();
    c->QuestCommandUseSkill(bite, 0, false);
    EXPECT_TRUE(InState(c, "QuestUseSkill"));
    EXPECT_TRUE(log.Contains("Skill is not ready in ControllerMonsterStateQuestUseSkill - " + m->GetObjectName()));
    // The order on an unready skill has logged its message but not ended, so the one command
    // counted next comes from being forced out.
    before = m->GetNumQueuedCommands();
    c->SetState("Stunned", ControllerAIStateData());
    EXPECT_EQ(m->GetNumQueuedCommands(), before + 1) << "forced out, still reported";
}

TEST_F(ControllerMonsterQuestTest, ATemporarySkillStateOnACoolingSkillEndsAtOnce) {
    struct Case {
        const char* state;
        bool coolingDown;
        bool ended;
    } cases[] = {
        {"UseSkillOnAlly", true, true},
        {"UseSkillOnPoint", true, true},
        {"UseSkillOnPoint", false, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        const float z = 40.0f * static_cast<float>(++n);
        Monster* m = Mover(0, z);
        ControllerMonster* c = Started(m);
        c->SetState("Stunned", ControllerAIStateData());
        const uint32_t howl = SkillOf(m, "Howl");
        if (k.coolingDown) Objects().GetObject<Skill>(howl)->ReplaceCooldownTime(5000.0f);
        Objects().GetObject<Skill>(howl)->SetAvailability(true, false);
        // The monster names itself as the ally and gives a point 2 away, so one set of data serves
        // both kinds of state.
        c->AddTemporaryState(k.state, ControllerAIStateData(0, m->GetObjectId(), howl, At(2, z)));
        ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u) << k.state;
        // Done is asked before any update: a cooling skill ends the state as soon as it is added.
        EXPECT_EQ(c->GetExecutingState()->Done(), k.ended) << k.state;
        // An update of 0 removes a finished temporary state without letting the cooldown advance.
        c->Update(0);
        EXPECT_EQ(c->GetExecutingState() == c->GetState("Stunned"), k.ended) << "control returns: " << k.state;
        if (!k.ended) {
            // The event marks the state as done, and the update after it hands control back to
            // Stunned.
            c->GetExecutingState()->HandleEvent(Name("End"));
            c->Update(0);
            EXPECT_EQ(c->GetExecutingState(), c->GetState("Stunned")) << "the skill's end ends it";
        }
    }
}

}  // namespace
}  // namespace GAME::test
