/*
 * Follows the telekinesis skill through its states: the beam reaches an object, the puppet gets
 * ready, the object is lifted, carried overhead, held and thrown. SwipeAction claims the object
 * and starts the sequence, Update moves it on by the milliseconds given, and ActivateNow throws.
 * The tests count the updates spent in a state and compare them with the speeds in the record. A
 * cancel or a lost object must let go of the beam, and the skill is idle again only after an
 * update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Engine/AttachPointOffsets.h"
#include "Engine/EngineRoots.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/skills/Skill_AttackTelekinesis.h"
#include "Game/world/ProjectileTelekinesis.h"
#include "Game/world/Puppet.h"
#include "tests/skills/ActivatedSkillFixture.h"

namespace GAME::test {

// Counts the attacks it takes.
class TelekinesisTargetMonster : public Monster {
    // Together with the definition below, this lets the object manager create the type by its
    // name, as Caster does.
    GAME_DECLARE_CLASS()
public:
    // Doesn't call the Monster version, so a hit is counted but has no other effect on the target.
    bool TakeAttack(ParametersCombat&) override {
        ++attacks;
        return true;
    }
    int attacks = 0;
};
GAME_DEFINE_CLASS(TelekinesisTargetMonster, Monster)

// A puppet that is ready only when the test says so.
class SlowPuppet : public Puppet {
    // Needed so that a record with Class = SlowPuppet creates this type.
    GAME_DECLARE_CLASS()
public:
    bool IsReady() const override { return ready; }
    bool ready = false;
};
GAME_DEFINE_CLASS(SlowPuppet, Puppet)

namespace {

using TK = Skill_AttackTelekinesis;

class Telekinesis : public ActivatedSkillTest {
protected:
    void SetUp() override {
        ActivatedSkillTest::SetUp();
        AddRecord("Records/Level/Crate.dbr", "Class = ProjectileTelekinesis\n");
        AddRecord("Records/FX/Beam.dbr", "Class = ChaosBeam\n");
        AddRecord("Records/FX/Hand.dbr", "Class = Puppet\n");
    }
    // A caster whose hand (the throw's hold point) is 3 units up.
    TelekinesisTargetMonster* Caster(float x = 100, float z = 100) {
        auto* made = Objects().CreateObject<TelekinesisTargetMonster>("TelekinesisTargetMonster");
        // Red for everyone made here; a test that needs a foe changes the team to orange
        // afterwards.
        made->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Red));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0, z)));
        SetAttachPointOffset(*made, Name("SpecialHit01"), Vec3(0, 3, 0));
        return made;
    }
    ProjectileTelekinesis* Crate(float x, float y, float z) {
        auto* made = Objects().CreateObjectFromFile<ProjectileTelekinesis>("Records/Level/Crate.dbr");
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, y, z)));
        return made;
    }
    // The owner's parent has to be set before the call, because the skill is installed on it. The
    // counter gives each skill its own record, so different extra lines don't collide.
    TK* Skill(const std::string& extra, RecordingManager& owner) {
        const std::string path = "Records/Skills/Telekinesis" + std::to_string(++made_) + ".dbr";
        AddRecord(path, "Class = Skill_AttackTelekinesis\nskillMaxLevel = 1\nchaosBeamName = Records/FX/Beam.dbr\n" +
                            extra);
        auto* skill = Objects().CreateObjectFromFile<TK>(path);
        skill->SetManager(&owner);
        skill->SetSkillLevel(1);
        skill->Install(owner.parent);
        return skill;
    }
    // Updates of ms until the state changes (at most max); the updates run.
    static int UpdatesUntilStateLeaves(TK& skill, Character& caster, int ms, int max = 1000) {
        // The count includes the update that left the state. If the state never changes, the loop
        // stops at max and returns it, so a stuck skill fails the comparison and doesn't hang the
        // test.
        const int32_t from = skill.GetState();
        int n = 0;
        while (skill.GetState() == from && n < max) {
            skill.Update(caster, ms);
            ++n;
        }
        return n;
    }

    int made_ = 0;
};

TEST_F(Telekinesis, TheObjectIsReachedLiftedToTheHandCarriedOverheadInTwoSecondsAndThrown) {
    TelekinesisTargetMonster* caster = Caster();
    manager.parent = caster;
    ProjectileTelekinesis* crate = Crate(106, 0, 100);  // 6 units from the caster
    Settle();
    TK* tk = Skill("headVelocity = 2.0\nliftSpeed = 2.0\nmoveOverHeadVelocity = 3.0\npuppetName = Records/FX/Hand.dbr\n",
                   manager);
    ASSERT_TRUE(tk->SetAvailability(false, false));
    EXPECT_EQ(tk->GetCandidateId(), crate->GetObjectId());

    tk->SwipeAction(*caster, Name("Swipe"), 0, At(0, 0, 0));
    EXPECT_EQ(tk->GetState(), TK::State_BeamReaching);
    EXPECT_EQ(tk->GetHeldId(), crate->GetObjectId());
    EXPECT_TRUE(crate->IsInUse());
    // Measured along the ground from x = 106 to 100. With the hand's height of 3 included it would
    // be about 6.7, and the carry would take longer than two seconds.
    EXPECT_FLOAT_EQ(tk->GetOverheadDistance(), 6.0f);
    auto* puppet = Objects().GetObject<Puppet>(tk->GetPuppetId());
    ASSERT_NE(puppet, nullptr);
    EXPECT_FALSE(puppet->IsVisible()) << "the puppet holds the object unseen";
    auto* beam = Objects().GetObject<ChaosBeam>(tk->GetBeamId());
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->GetFrom(), At(100, 3, 100)) << "from the caster's hand";
    EXPECT_TRUE(tk->GetBeamOriginFx().IsActive());
    EXPECT_FALSE(tk->EndAction(*caster)) << "the action goes on";

    // An update moves the beam by 2 x 0.1 = 0.2 of its length, the lift by 2 x 0.5 = 1 unit and
    // the carry by 3 x 0.5 = 1.5 units. That makes 5 updates for the beam and 4 for the 6 units of
    // the carry.
    struct Stage {
        int32_t state;
        int ms;       // per update
        int updates;  // until the state leaves
        const char* why;
    } stages[] = {
        {TK::State_BeamReaching, 100, 5, "a head velocity of 2 crosses the beam in 0.5 s"},
        {TK::State_WaitingForPuppet, 100, 1, "a puppet without a start animation is ready at once"},
        {TK::State_Lifting, 500, 4, "three rises of 1 to the hand's height of 3, the fourth update finds it there"},
        {TK::State_Carrying, 500, 4, "6 units at 3 a second: 2 s"},
    };
    for (const Stage& stage : stages) {
        // The stages run on one skill in this order, so a wrong state ends the test: the counts
        // after it would mean nothing.
        ASSERT_EQ(tk->GetState(), stage.state) << stage.why;
        EXPECT_EQ(UpdatesUntilStateLeaves(*tk, *caster, stage.ms), stage.updates) << stage.why;
        if (stage.state == TK::State_BeamReaching) {
            EXPECT_TRUE(puppet->IsVisible());
            EXPECT_FLOAT_EQ(beam->GetTopPercent(), 1.0f);
        }
    }
    ASSERT_EQ(tk->GetState(), TK::State_Holding);
    const Vec3 held = crate->GetPosition() - At(100, 3, 100);
    EXPECT_LT(held.Length(), 1e-4f) << "over the caster's head";
    const uint32_t spin = tk->GetSpinAngle();
    tk->Update(*caster, 100);
    // 100 ms at 180 degrees a second is 18 degrees. The angle wraps at 360, hence the remainder.
    EXPECT_EQ(tk->GetSpinAngle(), (spin + 18) % 360) << "180 degrees a second";
    EXPECT_LT((crate->GetPosition() - At(100, 3, 100)).Length(), 1e-4f) << "wobbling in place";
    // An axis that is no longer of length 1 would scale the object, and the error would grow with
    // each update of the hold.
    EXPECT_NEAR(crate->GetCoords().GetZAxis().Length(), 1.0f, 1e-4f) << "the wobble keeps the axes whole";

    TelekinesisTargetMonster* foe = Caster(110, 100);
    foe->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
    // Read before the throw, because the skill gives up its beam there and the id is needed to
    // show that the object itself is gone.
    const uint32_t beamId = tk->GetBeamId();
    tk->ActivateNow(*caster, Name("Hit"), foe->GetObjectId(), foe->GetPosition());
    EXPECT_EQ(tk->GetState(), TK::State_Thrown);
    EXPECT_EQ(crate->GetState(), ProjectileTelekinesis::Thrown);
    EXPECT_EQ(crate->GetInfo().ownerId, caster->GetObjectId());
    EXPECT_EQ(tk->GetHeldId(), 0u);
    EXPECT_EQ(Objects().GetObject<ChaosBeam>(beamId), nullptr) << "the beam is let go";
    EXPECT_FALSE(tk->GetBeamOriginFx().IsActive());
    EXPECT_TRUE(tk->EndAction(*caster));
    // The thrown state lasts until the next update, however short, and only that one makes the
    // skill idle.
    tk->Update(*caster, 10);
    EXPECT_TRUE(tk->IsTelkineFinished()) << "idle on the next update";
}

TEST_F(Telekinesis, TheLiftWaitsForThePuppetToBeReady) {
    AddRecord("Records/FX/SlowHand.dbr", "Class = SlowPuppet\n");
    TelekinesisTargetMonster* caster = Caster();
    manager.parent = caster;
    Crate(104, 0, 100);
    Settle();
    // At a head velocity of 10 one update of 100 ms covers the whole beam, so the first update
    // below already ends at the wait for the puppet.
    TK* tk = Skill("headVelocity = 10\npuppetName = Records/FX/SlowHand.dbr\n", manager);
    tk->SwipeAction(*caster, Name("Swipe"), 0, At(0, 0, 0));
    auto* puppet = Objects().GetObject<SlowPuppet>(tk->GetPuppetId());
    ASSERT_NE(puppet, nullptr);
    tk->Update(*caster, 100);
    // Two more seconds pass without a change: the wait has no time limit of its own within that
    // span, and only the puppet's readiness ends it.
    for (int i = 0; i < 20; ++i) tk->Update(*caster, 100);
    EXPECT_EQ(tk->GetState(), TK::State_WaitingForPuppet);
    EXPECT_TRUE(puppet->IsVisible()) << "shown when the beam arrived";
    puppet->ready = true;
    tk->Update(*caster, 100);
    EXPECT_EQ(tk->GetState(), TK::State_Lifting);
}

TEST_F(Telekinesis, AnObjectAtOrAboveTheHandIsNotLifted) {
    TelekinesisTargetMonster* caster = Caster();
    manager.parent = caster;
    // Half a unit above the hand's height of 3, so there is nothing left to rise.
    Crate(104, 3.5f, 100);
    Settle();
    TK* tk = Skill("headVelocity = 10\n", manager);
    tk->SwipeAction(*caster, Name("Swipe"), 0, At(0, 0, 0));
    EXPECT_EQ(UpdatesUntilStateLeaves(*tk, *caster, 100), 1) << "the beam";
    EXPECT_EQ(UpdatesUntilStateLeaves(*tk, *caster, 100), 1) << "no puppet: no wait";
    EXPECT_EQ(tk->GetState(), TK::State_Lifting);
    tk->Update(*caster, 100);
    EXPECT_EQ(tk->GetState(), TK::State_Carrying) << "state 3 ends on its first update";
}

TEST_F(Telekinesis, WithHeadVelocityZeroTheBeamNeverArrivesUntilCancelled) {
    TelekinesisTargetMonster* caster = Caster();
    manager.parent = caster;
    ProjectileTelekinesis* crate = Crate(104, 0, 100);
    Settle();
    // No headVelocity in the record means 0, so the beam gains nothing however much time passes;
    // the loop below spends 10 seconds on it.
    TK* tk = Skill("", manager);
    tk->SwipeAction(*caster, Name("Swipe"), 0, At(0, 0, 0));
    for (int i = 0; i < 100; ++i) tk->Update(*caster, 100);
    EXPECT_EQ(tk->GetState(), TK::State_BeamReaching);
    EXPECT_FLOAT_EQ(tk->GetHeadFraction(), 0.0f);
    const uint32_t beamId = tk->GetBeamId();
    // The object and the beam are let go within the call, while the state follows at the next
    // update. Code that cancels must not expect the skill to be idle straight away.
    tk->Cancel(*caster);
    EXPECT_FALSE(crate->IsInUse()) << "released unthrown";
    EXPECT_EQ(Objects().GetObject<ChaosBeam>(beamId), nullptr);
    EXPECT_FALSE(tk->IsTelkineFinished()) << "the state waits for the next update";
    tk->Update(*caster, 100);
    EXPECT_TRUE(tk->IsTelkineFinished());
}

TEST_F(Telekinesis, ACarryFromTheCastersOwnPlaceEndsAtOnce) {
    TelekinesisTargetMonster* caster = Caster();
    manager.parent = caster;
    Crate(100, 0, 100);  // where the caster stands
    Settle();
    // The lift may rise 100 x 0.1 = 10 units in an update, well over the 3 needed, so the carry is
    // reached within a few updates.
    TK* tk = Skill("headVelocity = 10\nliftSpeed = 100\n", manager);
    tk->SwipeAction(*caster, Name("Swipe"), 0, At(0, 0, 0));
    EXPECT_FLOAT_EQ(tk->GetOverheadDistance(), 0.0f);
    // Bounded to 10 updates, so that a skill stuck on the way fails the assertion below instead of
    // looping forever.
    for (int i = 0; i < 10 && tk->GetState() != TK::State_Carrying; ++i) tk->Update(*caster, 100);
    ASSERT_EQ(tk->GetState(), TK::State_Carrying);
    // With a distance of 0 there is no direction to carry along, so even an update of 1 ms has to
    // finish the state.
    tk->Update(*caster, 1);
    EXPECT_EQ(tk->GetState(), TK::State_Holding) << "no way to go: the carry is over";
}

TEST_F(Telekinesis, NoFreeObjectWithinTwelveMakesTheSkillUnusableAndTwoCastersNeverShareOne) {
    TelekinesisTargetMonster* first = Caster();
    TelekinesisTargetMonster* second = Caster(100, 104);
    manager.parent = first;
    // The fixture's manager serves the first caster. The second needs its own, with its own
    // parent, but both report to the same services.
    RecordingManager other;
    other.services = &services;
    other.monster = true;
    other.parent = second;
    ProjectileTelekinesis* far = Crate(112.5f, 0, 100);
    Settle();
    TK* a = Skill("", manager);
    TK* b = Skill("", other);
    EXPECT_FALSE(a->SetAvailability(false, false)) << "12.5 units away";
    EXPECT_EQ(a->GetReason(), Skill::UseQuery_NoObject);

    // About 3.6 units from either caster, so both can find it and the distance favours neither.
    ProjectileTelekinesis* near = Crate(103, 0, 102);
    ASSERT_TRUE(a->SetAvailability(false, false));
    // Finding a candidate doesn't claim it: both skills may name the same object until one of them
    // swipes.
    ASSERT_TRUE(b->SetAvailability(false, false));
    a->SwipeAction(*first, Name("Swipe"), 0, At(0, 0, 0));
    EXPECT_EQ(a->GetHeldId(), near->GetObjectId());
    // The claimed object is now in use, but by this skill, so its own hold must not count against
    // it as it does for the other one.
    EXPECT_TRUE(a->SetAvailability(false, false)) << "holding: usable";
    EXPECT_FALSE(b->SetAvailability(false, false)) << "the only object near is in use";
    EXPECT_EQ(b->GetReason(), Skill::UseQuery_NoObject);
    b->SwipeAction(*second, Name("Swipe"), 0, At(0, 0, 0));
    EXPECT_EQ(b->GetState(), TK::State_Idle) << "no claim on a candidate another caster took";
    EXPECT_EQ(b->GetHeldId(), 0u);
    (void)far;
}

TEST_F(Telekinesis, TheCasterIsNeverHitByItsOwnThrow) {
    TelekinesisTargetMonster* caster = Caster();
    TelekinesisTargetMonster* foe = Caster(104, 100);
    foe->SetTeam(TeamManager::BuildTeam(TeamMajor_Monster, TeamMinorMonster_Orange));
    manager.parent = caster;
    TK* tk = Skill("", manager);
    // The caster is put into the target list on purpose, ahead of the foe. It has to be passed
    // over without ending the list, so the foe still takes its one attack.
    tk->TargetResult(*caster, {caster->GetObjectId(), foe->GetObjectId()}, caster->GetCoords(), 5, 0, false);
    EXPECT_EQ(caster->attacks, 0);
    EXPECT_EQ(foe->attacks, 1);
}

TEST_F(Telekinesis, ALostObjectReleasesEverythingAndTheSkillReturnsToIdle) {
    TelekinesisTargetMonster* caster = Caster();
    manager.parent = caster;
    ProjectileTelekinesis* crate = Crate(104, 0, 100);
    Settle();
    TK* tk = Skill("headVelocity = 10\npuppetName = Records/FX/Hand.dbr\n", manager);
    tk->SwipeAction(*caster, Name("Swipe"), 0, At(0, 0, 0));
    tk->Update(*caster, 100);
    // The first update brings the beam to the object, and the second finds the puppet ready and
    // starts the lift.
    tk->Update(*caster, 100);
    ASSERT_EQ(tk->GetState(), TK::State_Lifting);
    // The beam's id and the puppet are fetched while the skill still holds them, since it clears
    // both when the object is lost.
    const uint32_t beamId = tk->GetBeamId();
    auto* puppet = Objects().GetObject<Puppet>(tk->GetPuppetId());
    ASSERT_NE(puppet, nullptr);
    // Destroyed in the middle of the lift without telling the skill, which has to notice at its
    // next update that the held id leads nowhere.
    Objects().DestroyObjectEx(crate, __FILE__, __LINE__);
    tk->Update(*caster, 100);
    EXPECT_TRUE(tk->IsTelkineFinished());
    EXPECT_EQ(Objects().GetObject<ChaosBeam>(beamId), nullptr);
    EXPECT_EQ(tk->GetPuppetId(), 0u);
    // The beam is destroyed at once, but the puppet lives on to fade out, which is why its pointer
    // can still be read here.
    EXPECT_EQ(puppet->GetPhase(), Puppet::Phase_FadingOut) << "the puppet is let go";
    EXPECT_FALSE(tk->GetBeamOriginFx().IsActive());
}

}  // namespace
}  // namespace GAME::test
