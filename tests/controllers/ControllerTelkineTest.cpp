// The casting boss: whom it targets in each phase, its emote-and-cast rhythm,
// and its end.
#include "Game/controllers/ControllerTelkine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/Name.h"
#include "Game/characters/Player.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Sets up a boss whose three spells come from its controller's record, and reaches into its two
// phase states so that tests can ask for targets and timers directly. Tests drive it by hand:
// Update passes time, and the event "End" finishes whatever emote or cast is running.
class ControllerTelkineTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        // The three spells name skills that Skills() gives the boss. PursuitTime is there to be
        // ignored: the first test expects 10000, not a value taken from this key.
        AddRecord("Records/Test/TelkineAI.dbr",
                  "Class = ControllerTelkine\nskeletonSpell = Records/Test/Skills/Howl.dbr\n"
                  "telekinesisSpell = Records/Test/Skills/Bite.dbr\ndirectAttack = Records/Test/Skills/Claw.dbr\n"
                  "PursuitTime = 5\n");
    }
    Monster* Boss() {
        Monster* boss = Make<Monster>(0, 0, "controller = Records/Test/TelkineAI.dbr\n" + Skills(), "Monster");
        // The boss and the players get opposing default teams, which is what makes them enemies
        // when a target is chosen.
        boss->SetTeam(TeamManager::DefaultMonsterTeam());
        return boss;
    }
    Player* PlayerAt(float x) {
        // The player is made from its class name rather than a record, so its place in the world,
        // its path position and its team all have to be set by hand.
        auto* player = Objects().CreateObject<Player>("Player");
        gEngine->GetWorld()->AddEntity(player, WorldCoords(At(x, 0)));
        player->SetPathPosition(At(x, 0));
        player->SetTeam(TeamManager::DefaultPlayerTeam());
        return player;
    }
    static ControllerTelkine* Brain(const Character* c) {
        return Objects().GetObject<ControllerTelkine>(c->GetControllerId());
    }
    static ControllerTelkineStateAttackPhase1* Phase1(const ControllerTelkine* c) {
        // The cast is unchecked and depends on the state registered under this name being the
        // phase one class. GetState gives null for a name the controller lacks, as the first test
        // shows with "Pursue".
        return static_cast<ControllerTelkineStateAttackPhase1*>(c->GetState("AttackPhase1"));
    }
    static ControllerTelkineState* Phase2(const ControllerTelkine* c) {
        return static_cast<ControllerTelkineState*>(c->GetState("AttackPhase2"));
    }
    // Searches the printed names of the controller's actions, so it tells that some attack is
    // under way but not which of the three spells it is.
    static bool Casting(const ControllerTelkine* c) {
        std::vector<std::string> actions;
        c->GetActionsAsStrings(actions);
        for (const std::string& action : actions)
            if (action.find("AttackAction") != std::string::npos) return true;
        return false;
    }
    LogRecorder log;
};

TEST_F(ControllerTelkineTest, ItReadsOnlyItsThreeSpellsAndFindsThemAtTheStart) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    EXPECT_EQ(c->GetPursuitTime(), 10000) << "the monster's keys are not read";
    // The ids stay 0 until the first Update, so a test that needs spells must run Update(0) first.
    EXPECT_EQ(c->GetTelekinesisSpellId(), 0u);
    c->Update(0);
    EXPECT_EQ(c->GetSkeletonSpellId(), SkillOf(boss, "Howl"));
    EXPECT_EQ(c->GetTelekinesisSpellId(), SkillOf(boss, "Bite"));
    EXPECT_EQ(c->GetDirectAttackId(), SkillOf(boss, "Claw"));
    EXPECT_TRUE(InState(c, "AttackPhase1")) << "Startup hands over at once";
    EXPECT_EQ(c->GetState("Pursue"), nullptr) << "none of the monster's fighting states";
}

TEST_F(ControllerTelkineTest, PhaseOnePrefersOtherEnemiesAndPhaseTwoPlayers) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    c->Update(0);
    Player* player = PlayerAt(3);
    Character* pet = Foe(6);
    // Despite its name, nearPet is 8 away while pet is 6 away and the player 3. Phase one should
    // therefore pick pet, then nearPet, and the player last.
    Character* nearPet = Foe(-8);
    EXPECT_EQ(Phase1(c)->ChooseTarget(false), pet->GetObjectId()) << "a pet, though the player is closer";
    EXPECT_EQ(Phase2(c)->ChooseTarget(true), player->GetObjectId());

    // Only the life state changes; the body stays in the world, so the search itself has to pass
    // over it.
    pet->SetLifeState(LifeState_Dead);
    EXPECT_EQ(Phase1(c)->ChooseTarget(false), nearPet->GetObjectId()) << "the dead are ignored";
    nearPet->SetLifeState(LifeState_Dead);
    EXPECT_EQ(Phase1(c)->ChooseTarget(false), player->GetObjectId()) << "no other enemy left: the player";
    player->SetLifeState(LifeState_Dead);
    EXPECT_EQ(Phase2(c)->ChooseTarget(true), 0u);
    Character* farPet = Foe(12);
    EXPECT_EQ(Phase2(c)->ChooseTarget(true), farPet->GetObjectId()) << "no living player: another enemy";
}

TEST_F(ControllerTelkineTest, AfterTwelveSecondsItEmotesThenCastsAndWaitsForTheCastsEnd) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    c->Update(0);
    ControllerTelkineStateAttackPhase1* phase = Phase1(c);
    Foe(5);

    // 11999 and then 1 add up to exactly 12000, which pins the interval to the millisecond.
    c->Update(11999);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u);
    c->Update(1);
    ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u) << "the emote first";
    EXPECT_FALSE(phase->IsEmotePending());
    // "End" finishes the emote, and the zero-length update lets the controller settle, so the cast
    // is seen to follow without more time passing.
    c->HandleEvent(Name("End"));
    c->Update(0);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u);
    EXPECT_TRUE(phase->IsCasting());
    EXPECT_TRUE(Casting(c));
    EXPECT_EQ(phase->GetTimeSinceLastCast(), 0);

    // 30000 is well over two intervals, so a clock that ran on during the cast would show here.
    c->Update(30000);
    EXPECT_EQ(phase->GetTimeSinceLastCast(), 0) << "the clock waits for the cast";
    // The same event now ends the cast, since no emote is left in the queue to take it.
    c->HandleEvent(Name("End"));
    EXPECT_FALSE(phase->IsCasting());
    EXPECT_TRUE(phase->IsEmotePending()) << "the next emote is due an interval later";

    // 13000 is past the interval of 12000, so only the boss's attack state can be what holds back
    // the next emote.
    boss->SetActionState(ActionState_Attack);
    c->Update(13000);
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u) << "no decision while it attacks";
    EXPECT_EQ(phase->GetTimeSinceLastCast(), 13000) << "though its clock runs";
    EXPECT_EQ(phase->GetCastCount(), 1);
}

// Phase one counts its casts and hands over to phase two after the twelfth; a
// try with no one in sight casts nothing and counts nothing.
TEST_F(ControllerTelkineTest, TheTwelfthCastEndsPhaseOne) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    c->Update(0);
    ControllerTelkineStateAttackPhase1* phase = Phase1(c);
    // One full round takes two "End" events, the first for the emote and the second for the cast.
    // With no target the second has no cast to end, and the count must stay at 0.
    const auto emoteThenCast = [&] {
        c->Update(12000);
        c->HandleEvent(Name("End"));  // the emote ends and the cast goes
        c->Update(0);
        c->HandleEvent(Name("End"));  // the cast ends
    };
    emoteThenCast();
    EXPECT_EQ(phase->GetCastCount(), 0) << "no one in sight";
    Foe(5);
    // The count is checked after each round, and phase one must still hold even at 12, because the
    // change of state waits for the update after the loop.
    for (int cast = 1; cast <= 12; ++cast) {
        emoteThenCast();
        ASSERT_EQ(phase->GetCastCount(), cast);
        ASSERT_TRUE(InState(c, "AttackPhase1")) << "cast " << cast;
    }
    c->Update(0);
    EXPECT_TRUE(InState(c, "AttackPhase2")) << "the next update after the twelfth cast";
}

TEST_F(ControllerTelkineTest, WithNoEnemyInSightItTriesAgainAfterAnInterval) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    c->Update(0);
    ControllerTelkineStateAttackPhase1* phase = Phase1(c);
    c->Update(12000);
    c->HandleEvent(Name("End"));  // the emote ends
    c->Update(0);
    EXPECT_FALSE(phase->IsCasting()) << "nothing was cast, so nothing will end a cast";
    EXPECT_FALSE(Casting(c));
    EXPECT_EQ(phase->GetTimeSinceLastCast(), 0);

    Foe(5);
    // The wait starts again from the failed try, so the enemy standing there is left alone until
    // 11999 + 1 = 12000 have passed.
    c->Update(11999);
    EXPECT_FALSE(Casting(c));
    // No "End" is sent before this check: the repeated try goes straight to the cast without a
    // second emote.
    c->Update(1);
    EXPECT_TRUE(phase->IsCasting());
    EXPECT_TRUE(Casting(c)) << "the enemy that came meanwhile is struck";
}

TEST_F(ControllerTelkineTest, PhaseTwoStrikesEveryFiveSecondsOfGameTime) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    c->Update(0);
    PlayerAt(4);
    // Jumps straight to phase two instead of playing through the twelve casts of phase one.
    c->SetState("AttackPhase2", ControllerAIStateData());
    // Both updates pass 0, so only the engine's clock moves: 4999 is too early and 5000 strikes. A
    // timer fed by the update's own argument would never fire here.
    gEngine->AdvanceTime(4999);
    c->Update(0);
    EXPECT_FALSE(Casting(c));
    gEngine->AdvanceTime(1);
    c->Update(0);
    EXPECT_TRUE(Casting(c));
}

TEST_F(ControllerTelkineTest, ADyingTelkineStopsCasting) {
    Monster* boss = Boss();
    ControllerTelkine* c = Brain(boss);
    c->Update(0);
    Foe(5);
    // Brings the emote into the queue, so that death has something to drop.
    c->Update(12000);
    // Clearing here limits the check of the log below to what CharacterIsDying writes.
    log.Clear();
    c->CharacterIsDying();
    EXPECT_TRUE(InState(c, "Dying"));
    EXPECT_EQ(c->GetNumTemporaryStatesQueued(), 0u) << "the emote is dropped";
    EXPECT_FALSE(log.Contains("State Dying is trying to be set, but not found."));
    // Five whole intervals go by with an enemy still in reach, so a living boss would have had
    // time to act.
    c->Update(60000);
    EXPECT_FALSE(Casting(c));
    c->CharacterIsDead();
    EXPECT_TRUE(InState(c, "Dead"));
}

}  // namespace
}  // namespace GAME::test
