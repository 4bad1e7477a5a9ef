// Spirits that seek a seated host, strike it awake and vanish; the hosts'
// seated and rising states.
#include "Game/controllers/ControllerSpirit.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Name.h"
#include "Game/characters/SpiritHost.h"
#include "Game/controllers/ControllerSpiritHost.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Drives spirit controllers and host controllers against each other through states, events and
// direct calls, with no game loop running. The fixture registers one controller record for each
// side, and its helpers place the characters in the world and look up their controllers by id. A
// spirit claims a host during its first update, so hosts must be placed before the spirit that is
// to find them. The claim is visible from both ends, as the spirit's animate target and the host's
// animator. Changes a controller asks of its character are checked after ExecuteCommands, and
// failures by the log line they leave.
class ControllerSpiritTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        AddRecord("Records/Test/SpiritAI.dbr", "Class = ControllerSpirit\n");
        AddRecord("Records/Test/HostAI.dbr", "Class = ControllerSpiritHost\nspiritThatCanAnimateMe = Records/Wisp.dbr\n");
    }
    // A spirit whose fifth special attack is Roar, its states begun.
    Monster* Spirit(float x, float z) {
        Monster* spirit = Make<Monster>(x, z,
                                        "controller = Records/Test/SpiritAI.dbr\n" + Skills() +
                                            "specialAttack5SkillName = Records/Test/Skills/Roar.dbr\n",
                                        "Monster");
        // This first update is where the spirit looks for a host, so the claim is already settled
        // when the helper returns. A host added afterwards plays no part in that choice.
        SpiritBrain(spirit)->Update(0);
        return spirit;
    }
    // Unlike Spirit, this leaves the controller without its first update. Tests of the host's own
    // states call Update(0) themselves, which lets them set the animated flag beforehand.
    SpiritHost* Host(float x, float z) {
        return Make<SpiritHost>(x, z, "controller = Records/Test/HostAI.dbr\n" + Skills(), "SpiritHost");
    }
    static ControllerSpirit* SpiritBrain(const Character* c) {
        return Objects().GetObject<ControllerSpirit>(c->GetControllerId());
    }
    static ControllerSpiritHost* HostBrain(const Character* c) {
        return Objects().GetObject<ControllerSpiritHost>(c->GetControllerId());
    }
    // Matches by substring, so a caller can give just the action's name without knowing the rest
    // of the text the controller prints for it.
    static bool Plays(const ControllerBaseCharacter* c, const char* action) {
        std::vector<std::string> actions;
        c->GetActionsAsStrings(actions);
        return std::any_of(actions.begin(), actions.end(),
                           [&](const std::string& a) { return a.find(action) != std::string::npos; });
    }
    LogRecorder log;
};

// Availability depends on the claiming spirit being alive, not only on a claim having been made.
// With hosts at 3 and 8, the first spirit takes 3 and the second 8. Once the first is dead, the
// third gets 3 again.
TEST_F(ControllerSpiritTest, TwoSpiritsNeverShareAHostWhileTheFirstLives) {
    SpiritHost* near = Host(3, 0);
    SpiritHost* far = Host(8, 0);
    Monster* first = Spirit(0, 0);
    EXPECT_EQ(first->GetTeam(), TeamManager::InvisibleTeam());
    EXPECT_EQ(SpiritBrain(first)->GetAnimateTarget(), near->GetObjectId()) << "the nearest free host";
    EXPECT_EQ(HostBrain(near)->GetAnimator(), first->GetObjectId());
    EXPECT_FALSE(HostBrain(near)->IsAvailableToAnimate());

    Monster* second = Spirit(0, 0);
    EXPECT_EQ(SpiritBrain(second)->GetAnimateTarget(), far->GetObjectId()) << "the near one is taken";

    first->SetLifeState(LifeState_Dead);
    EXPECT_TRUE(HostBrain(near)->IsAvailableToAnimate()) << "its spirit died before striking";
    Monster* third = Spirit(0, 0);
    EXPECT_EQ(SpiritBrain(third)->GetAnimateTarget(), near->GetObjectId());

    // Both hosts are now held by living spirits, the far one by the second and the near one by the
    // third, so the search yields id 0. The spirit goes idle and logs the failure once the End
    // event arrives.
    Monster* fourth = Spirit(0, 0);
    EXPECT_EQ(SpiritBrain(fourth)->GetAnimateTarget(), 0u);
    SpiritBrain(fourth)->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(SpiritBrain(fourth), "Idle"));
    EXPECT_TRUE(log.Contains("Spirit error - went to idle because it could not find an animate target."));
}

TEST_F(ControllerSpiritTest, ASpiritFliesToItsHostWithItsFifthAttackStrikesAndDies) {
    SpiritHost* host = Host(12, 0);
    Monster* spirit = Spirit(0, 0);
    ControllerSpirit* c = SpiritBrain(spirit);
    EXPECT_EQ(c->ChooseBestSkill(host->GetObjectId(), false), SkillOf(spirit, "Roar"));
    EXPECT_EQ(c->ChooseBestSkillOverride(host->GetObjectId(), true), 0u) << "no override with the range check";

    // End finishes the opening state and turns the claimed host into an enemy: it becomes the most
    // hated, the current target and the one Roar is chosen for.
    c->HandleEvent(Name("End"));
    EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), host->GetObjectId());
    EXPECT_EQ(c->GetCurrentEnemy(), host->GetObjectId());
    EXPECT_EQ(c->GetCurrentSkillID(), SkillOf(spirit, "Roar"));

    // Enters the strike directly instead of simulating the 12 units of travel. The state data must
    // carry both the host's id and the skill, as the pursuit would otherwise supply them.
    c->SetState("AttackToAnimate", ControllerAIStateData(host->GetObjectId(), 0, SkillOf(spirit, "Roar"), WorldVec3()));
    ASSERT_TRUE(InState(c, "AttackToAnimate"));
    c->HandleEvent(Name("End"));
    // The death is checked only after the commands have run, so the test holds whether the state
    // kills the spirit itself or queues the kill as an action.
    spirit->ExecuteCommands();
    EXPECT_FALSE(spirit->IsAlive()) << "the strike's end kills the spirit";
}

TEST_F(ControllerSpiritTest, ASpiritWhoseHostWasWokenByAnotherMovesOnOrGoesIdle) {
    SpiritHost* first = Host(6, 0);
    SpiritHost* second = Host(9, 0);
    Monster* spirit = Spirit(0, 0);
    ControllerSpirit* c = SpiritBrain(spirit);
    ASSERT_EQ(c->GetAnimateTarget(), first->GetObjectId());
    // The pursuit's check, whatever became of the pursuit itself.
    ControllerAIState* pursue = c->GetState("PursueToAnimate");
    // Marks the host as risen without any strike from this spirit, which makes the claimed target
    // invalid while its object still exists.
    HostBrain(first)->SetAnimated(true);
    pursue->OnUpdate(100);
    EXPECT_EQ(c->GetAnimateTarget(), second->GetObjectId());
    EXPECT_EQ(HostBrain(second)->GetAnimator(), spirit->GetObjectId());
    EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), second->GetObjectId());

    HostBrain(second)->SetAnimated(true);
    // Drops earlier lines so that the message expected below can only come from the second update,
    // when neither host is left to claim.
    log.Clear();
    pursue->OnUpdate(100);
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_EQ(c->GetAnimateTarget(), second->GetObjectId()) << "kept when none is found";
    EXPECT_TRUE(log.Contains(
        "Spirit error - went to idle because StatePursueToAnimate could not find a valid animate target."));
}

TEST_F(ControllerSpiritTest, TheStateErrorsEachLogTheirLineAndGoIdle) {
    Monster* spirit = Spirit(0, 0);
    ControllerSpirit* c = SpiritBrain(spirit);
    // Default state data names no enemy, and no host exists in this test, so the state has nothing
    // to fall back on and must leave for Idle at once.
    c->SetState("PursueToAnimate", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_TRUE(log.Contains("Spirit error - went to idle because StatePursueToAnimate was given a bad enemy."));
    // The spirit is already idle at this point, so the state check alone would prove little. The
    // log line shows that AttackToAnimate was entered and gave up.
    c->SetState("AttackToAnimate", ControllerAIStateData());
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_TRUE(
        log.Contains("Spirit error - went to idle because StateAttackToAnimate could not find a valid animate target."));
}

TEST_F(ControllerSpiritTest, AHostSitsUntilASpiritStrikesThenRisesAsAMonster) {
    SpiritHost* host = Host(5, 0);
    ControllerSpiritHost* c = HostBrain(host);
    EXPECT_EQ(c->GetSpiritThatCanAnimateMe(), "Records/Wisp.dbr");
    c->Update(0);
    ASSERT_TRUE(InState(c, "Startup"));
    // Invincibility, the anger flag and the team are read after the queued commands have run. The
    // same step is needed again after waking, when all three are reversed.
    host->ExecuteCommands();
    EXPECT_TRUE(host->IsInvincible());
    EXPECT_FALSE(host->CausesAnger());
    EXPECT_EQ(host->GetTeam(), TeamManager::InvisibleTeam());

    Character* foe = Foe(2);
    // The comparison below is with the entire list of recorded texts, not a search within it, so
    // lines from startup must be gone first.
    log.Clear();
    c->GetExecutingState()->Attacked(foe->GetObjectId());
    EXPECT_TRUE(InState(c, "Startup")) << "only a spirit wakes it";
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"ControllerSpiritHostStateStartup - failed to animate"});
    EXPECT_FALSE(host->IsAnimated());

    Monster* spirit = Spirit(0, 0);
    // Calls the state's handler directly with the attacker's id, so the outcome rests on who
    // struck and not on damage or hit rolls. The same call with the foe's id left the host seated.
    c->GetExecutingState()->Attacked(spirit->GetObjectId());
    ASSERT_TRUE(InState(c, "Animate"));
    EXPECT_TRUE(host->IsAnimated());
    host->ExecuteCommands();
    EXPECT_FALSE(host->IsInvincible());
    EXPECT_TRUE(host->CausesAnger());
    EXPECT_EQ(host->GetTeam(), TeamManager::DefaultMonsterTeam());
    c->HandleEvent(Name("endGame"));
    EXPECT_TRUE(InState(c, "Animate")) << "other events are ignored";
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_TRUE(c->IsAnimated());
}

TEST_F(ControllerSpiritTest, ARestoredRisenHostStartsIdleAndNeverSits) {
    SpiritHost* host = Host(5, 0);
    // Set on the character before the controller's first update, because that update decides
    // between sitting and Idle. The controller reports the flag as its own afterwards.
    host->SetAnimated(true);
    ControllerSpiritHost* c = HostBrain(host);
    c->Update(0);
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_TRUE(c->IsAnimated());
    EXPECT_FALSE(c->IsAvailableToAnimate());
    // Looks for the queued animation before ExecuteCommands runs, while the action list still
    // shows what the first update asked for.
    EXPECT_FALSE(Plays(c, "PlayAnimationAction"));
    host->ExecuteCommands();
    EXPECT_FALSE(host->IsInvincible());
}

}  // namespace
}  // namespace GAME::test
