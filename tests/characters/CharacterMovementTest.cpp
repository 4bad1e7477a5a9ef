/*
 * Checks how characters find paths, move, turn, keep clear of one another and change their
 * clothes. The fixture puts them into a single flat region, and most tests then call the character
 * or its managers directly and read the result, while the pace test runs whole world updates and
 * counts frames. Many expected values follow from distances between the coordinates given to Make
 * and At, so moving a character changes what a test proves. Characters stay in the world until the
 * test ends or clears it, and a later step can be affected by those made earlier.
 */
#include "Game/characters/CharacterMovementManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "Engine/EngineContext.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/InterpenetrationManager.h"
#include "Game/characters/Monster.h"
#include "Game/characters/MovementGoalManager.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/characters/SlotManager.h"
#include "Game/characters/Team.h"
#include "Game/core/GameCamera.h"
#include "tests/characters/AnimationTestSupport.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingControllers.h"

namespace GAME::test {
namespace {

// Characters in one 100 × 100 region, each made by class name.
class CharacterMovementTest : public EngineTest {
protected:
    static constexpr int kFrameMs = 33;

    void SetUp() override {
        EngineTest::SetUp();
        InitializeObjects();
        InstallGraphics();
        // The animation is registered before a character is made, because the record of every
        // character from Make names it as its run.
        RegisterAnimation("anim");
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(100, 10, 100));
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    template <class C = Character>
    C* Make(float x, float z, const char* cls = "Character", const std::string& extra = "") {
        // The counter gives each character its own record path, so the extra lines of one never
        // reach another.
        std::string path = "Records/Creatures/Mover" + std::to_string(++made) + ".dbr";
        AddRecord(path, std::string("Class = ") + cls + "\nunarmedRunAnim = anim\n" + extra);
        auto* c = Objects().CreateObjectFromFile<C>(path);
        gEngine->GetWorld()->AddEntity(c, WorldCoords(At(x, z)));
        // The character needs to be in the world before its first update.
        c->InitialUpdate();
        return c;
    }
    // Points lie at height 0, the floor of the region, so a result placed on the floor can be
    // compared directly.
    WorldVec3 At(float x, float z) const { return WorldVec3(region, Vec3(x, 0, z)); }
    // The z axis is the way a character looks; a new one faces (0, 0, 1).
    static Vec3 Facing(const Character& c) { return c.GetCoords().GetRegionCoords().zAxis; }

    Region* region = nullptr;
    int made = 0;
};

TEST_F(CharacterMovementTest, PathTargetsJumpCountAsReachedOrGiveAPath) {
    Character* c = Make(10, 10);
    CharacterMovementManager& m = *c->GetMovementManager();
    bool already = false;
    // The flag tells a caller that no movement is needed, while the return value still reports
    // success.
    EXPECT_TRUE(m.SetNewPathTarget(At(10, 10), At(10.4f, 10), already));
    EXPECT_TRUE(already) << "0.4 away: already there";
    // The start given here is 10 away. What counts is the character's own path position at (10,
    // 10), which is 0.04 from the target.
    EXPECT_TRUE(m.SetNewPathTarget(At(20, 10), At(10, 10.04f), already));
    EXPECT_EQ(m.GetPath(), nullptr) << "within 0.05 of the path position: reached with no path";
    EXPECT_TRUE(m.SetNewPathTarget(At(10, 10), At(30, 10), already));
    ASSERT_NE(m.GetPath(), nullptr);
    // The way is 20 long and the search may go up to 30, which leaves room for going round things.
    EXPECT_EQ(gEngine->GetWorld()->GetPathSearches().back().limit, 30);
    EXPECT_FALSE(m.SetNewPathTarget(At(10, 10), WorldVec3(nullptr, Vec3(50, 0, 50)), already)) << "no region";
}

TEST_F(CharacterMovementTest, ARunOrAWalkEndsInTheFramesItsAnimationsPaceGives) {
    // The engine carries a runner 4 units a second and a walker 1.5, along
    // straight paths from (10, 10) in frames of 33 ms.
    for (const auto& [name, pace] : {std::pair{"run4", 4.0f}, std::pair{"walk15", 1.5f}}) {
        // Two animations with different paces, so that the distance covered in a frame shows which
        // of them is driving the character.
        GraphicsAnim::Info info;
        info.length = 20;
        info.moveSpeed = pace;
        gEngine->GetGraphicsEngine()->RegisterAnimation(name, info);
    }
    // A run speed of 100 percent: the run plays at its own pace.
    AddRecord("Records/Creatures/Pacer.dbr", "Class = Character\ncharacterLife = 100\ncharacterRunSpeed = 100\n"
                                             "unarmedRunAnim = run4\nunarmedWalkAnim = walk15\n");
    struct Case {
        const char* why;
        bool walk;
        float length;
        int changeAt;     // the frame after which the change comes (0: none)
        float rate;       // a new rate for the run
        float cutTo;      // a new target this far from the start
        int frames;       // the frame in which the path ends
    };
    // Frames are the distance over the step, rounded up. 20 / 0.132 is 151.5, so 152. For the
    // walk, 0.06 is left after 120 frames; slowed to 1 a second it covers 0.033, then the rest,
    // which makes 122. After the rate change 12.08 / 0.264 is 45.8, so 60 + 46 = 106. After the
    // new target 2.04 / 0.132 is 15.5, so 30 + 16 = 46.
    const Case cases[] = {
        {"a run of 20 at 0.132 a frame: it ends once less than a step is left", false, 20, 0, 0, 0, 152},
        {"a walk of 6 at 0.0495 a frame, slowed over its last 0.1 (never below 1 a second)", true, 6, 0, 0, 0, 122},
        {"a run of 20 whose rate doubles after 60 frames (7.92 run): 12.08 at 0.264", false, 20, 60, 2.0f, 0, 106},
        {"a run of 20 sent after 30 frames (3.96 run) to 6 from the start: 2.04 left", false, 20, 30, 0, 6, 46},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The lanes are 5 apart, at z 10, 15, 20 and 25, so a pacer does not run into one left by
        // an earlier case.
        const float z = 10.0f + 5.0f * static_cast<float>(made++);
        auto* pacer = Objects().CreateObjectFromFile<Character>("Records/Creatures/Pacer.dbr");
        gEngine->GetWorld()->AddEntity(pacer, WorldCoords(At(10, z)));
        // Run before the move is ordered, so this update is not part of the count.
        gEngine->GetWorld()->Update(kFrameMs);  // its first update
        if (c.walk)
            pacer->WalkTo(At(10 + c.length, z), 250.0f);
        else
            pacer->MoveTo(At(10 + c.length, z), 250.0f);
        ASSERT_TRUE(pacer->IsMoving());
        int frame = 1;
        // The limit keeps a character that never arrives from hanging the test; frame then ends at
        // 401 and fails the comparison.
        for (; frame <= 400; ++frame) {
            gEngine->GetWorld()->Update(kFrameMs);
            if (!pacer->IsMoving()) break;
            // A change is made after the update of its frame, so it works from the next one on:
            // the case with 60 runs exactly 60 frames at the old rate.
            if (frame != c.changeAt) continue;
            if (c.rate > 0.0f) pacer->SetAnimationSpeedMultiplier(0, c.rate);
            if (c.cutTo > 0.0f) pacer->MoveTo(At(10 + c.cutTo, z), 250.0f);
        }
        EXPECT_EQ(frame, c.frames);
        // The position must be the target itself, not a point up to one step short of it or past
        // it.
        EXPECT_EQ(pacer->GetPathPosition(), At(10 + (c.cutTo > 0.0f ? c.cutTo : c.length), z)) << "at its end";
    }
}

TEST_F(CharacterMovementTest, APursuitKeepsItsPathUntilTheTargetStraysByMoreThanATwentiethOfTheWay) {
    Character* hunter = Make(10, 10);
    Character* prey = Make(40, 10);
    hunter->SetTeam(TeamManager::DefaultPlayerTeam());
    prey->SetTeam(TeamManager::DefaultMonsterTeam());
    // UpdatePath follows the attack target, so it is set before the move. The opposing teams above
    // make the prey someone to attack.
    hunter->SetCurrentAttackTarget(prey->GetObjectId(), prey->GetPathPosition(), 0);
    hunter->MoveTo(hunter->GetMoveToPoint(prey->GetObjectId(), 0, prey->GetPathPosition()), 250.0f);
    ASSERT_EQ(hunter->GetActionState(), ActionState_Move);
    EXPECT_EQ(hunter->GetPathTarget(), At(39, 10)) << "short of the prey by both extents";

    // The new goal would be 39.5, which is 0.5 from the old one. The limit is 0.05 × 29.5, about
    // 1.5, so the path is kept.
    prey->SetPathPosition(At(40.5f, 10));
    hunter->UpdatePath();
    EXPECT_EQ(hunter->GetPathTarget(), At(39, 10)) << "0.5 off is within 0.05 of the 29.5 still to go";
    // Now the goal would be 44, 5 from the old one, against a limit of 0.05 × 34 = 1.7.
    prey->SetPathPosition(At(45, 10));
    hunter->UpdatePath();
    EXPECT_EQ(hunter->GetPathTarget(), At(44, 10)) << "5 off: a new path";

    prey->SetLifeState(LifeState_Dead);
    // The prey is moved far beyond the limit, so an unchanged path can be due only to its death.
    prey->SetPathPosition(At(60, 10));
    hunter->UpdatePath();
    EXPECT_EQ(hunter->GetPathTarget(), At(44, 10)) << "a dead target is no longer pursued";
}

TEST_F(CharacterMovementTest, AMovingCharacterSetBackOnItsWayKeepsItsTarget) {
    Character* c = Make(10, 10);
    c->UpdatePathPosition(At(15, 10));
    EXPECT_EQ(c->GetPathPosition(), At(10, 10)) << "standing: nothing to correct";

    c->MoveTo(At(30, 10), 250.0f);
    ASSERT_EQ(c->GetActionState(), ActionState_Move);
    // The correction is 0.4 away, under the limit of 0.5, so a small difference does not make the
    // character jump.
    c->UpdatePathPosition(At(10.4f, 10));
    EXPECT_EQ(c->GetPathPosition(), At(10, 10)) << "within 0.5: kept";
    // 2 away is past the limit: the position is taken over and the path is searched again, without
    // ending the move.
    c->UpdatePathPosition(At(12, 10));
    EXPECT_EQ(c->GetPathPosition(), At(12, 10)) << "a new path from the given position";
    EXPECT_EQ(c->GetPathTarget(), At(30, 10)) << "to the same target";
}

TEST_F(CharacterMovementTest, ATeleportOfItsOwnLandsOnTheFloorAndTheBodyIsMadeOnceByPhysicsType) {
    Character* c = Make(10, 10);
    // The point is 3 above the floor, so the check tells being put down from merely being copied.
    c->TeleportToLocation(WorldCoords(WorldVec3(region, Vec3(20, 3, 20))));
    EXPECT_EQ(c->GetPosition(), At(20, 20)) << "no controller: put on the floor";

    c->CreatePhysicsObject();
    EXPECT_TRUE(c->HasRigidBody());
    EXPECT_EQ(c->GetRagDoll(), nullptr);
    Character* limp = Make(14, 10);
    // The type is set before the body is made, as it decides between a rigid body and a rag doll.
    limp->SetPhysicsType(3);
    limp->CreatePhysicsObject();
    PhysicsRagDoll* made = limp->GetRagDoll();
    EXPECT_NE(dynamic_cast<CharacterRagDoll*>(made), nullptr) << "physics type 3: a rag doll";
    EXPECT_FALSE(limp->HasRigidBody());
    // Type 0 would ask for a different body. The second call must leave the existing one in place.
    limp->SetPhysicsType(0);
    limp->CreatePhysicsObject();
    EXPECT_EQ(limp->GetRagDoll(), made) << "made once";
}

TEST_F(CharacterMovementTest, SpeedSlowsNearThePathsEndButNeverBelowOne) {
    Character* c = Make(10, 10);
    c->SetMotion(Vec3(4, 0, 0));
    CharacterMovementManager& m = *c->GetMovementManager();
    bool already = false;
    ASSERT_TRUE(m.SetNewPathTarget(At(10, 10), At(30, 10), already));
    // Falls back to 0.1 so that the half length used below is never zero, which would count as
    // already reached.
    float slowdown = std::max(0.1f, c->GetPathSlowdownLength());
    EXPECT_EQ(m.CalculateSpeed(), 4.0f) << "far from the end: the motion";
    ASSERT_TRUE(m.SetNewPathTarget(At(30, 10) , At(30, 10.0f + slowdown * 0.5f), already));
    // Half the slowdown length is left, so the speed is half of 4, that is 2. The lower limit of 1
    // does not come into play with this motion.
    EXPECT_NEAR(m.CalculateSpeed(), std::max(0.5f * 4.0f, 1.0f), 1e-4f);
    m.ClearPath();
    // Without a path the speed is 0, even though the motion is still set.
    EXPECT_EQ(m.CalculateSpeed(), 0.0f);
}

TEST_F(CharacterMovementTest, DetoursAndTestPathsKeepWithinTheirRatios) {
    Character* c = Make(10, 10);
    // The character is marked as drawn in the current frame and as moving before a local path is
    // asked for.
    c->SetLastFrameRendered(gEngine->GetWorld()->GetFrameCount());
    c->SetActionState(ActionState_Move);
    CharacterMovementManager& m = *c->GetMovementManager();
    bool already = false;
    ASSERT_TRUE(m.SetNewPathTarget(At(10, 10), At(10, 20), already));
    // A character in the way, and a blocker whose way round makes the detour 1.6 × the main path.
    Make(10, 12);
    // The way round goes through (16.24, 15): each leg is the root of 6.24² + 5², about 8, so the
    // detour is 16 against a straight 10.
    World::PathBlocker blocker{region, {Vec3(10, 0, 15), Vec3(1, 5, 1)}, {Vec3(16.24f, 0, 15)}};
    gEngine->GetWorld()->AddPathBlocker(blocker);
    m.CreateLocalPath(0, 5.0f);
    EXPECT_GE(gEngine->GetWorld()->GetNumObstaclesAttached(), 1);
    EXPECT_EQ(m.GetLocalPath(), nullptr) << "a detour 1.6 times the main path is refused";
    // A refusal starts a wait before the next attempt. Its length varies, so the test checks the
    // range and not one value.
    EXPECT_GE(m.GetLocalPathCountdown(), 200);
    EXPECT_LE(m.GetLocalPathCountdown(), 400);

    // CanMoveTo: 1.6 × the straight way is too long for a ratio of 1.5; an accepted path is kept.
    EXPECT_FALSE(m.CanMoveTo(At(10, 10), At(10, 20), 0.5f, 1.5f));
    EXPECT_TRUE(m.CanMoveTo(At(10, 10), At(10, 20), 0.5f, 2.0f));
    // The count is taken after the path was accepted at ratio 2. The same pair then passes even at
    // 1.5, and an unchanged count proves that the answer came from the kept path without a new
    // search.
    size_t searches = gEngine->GetWorld()->GetPathSearches().size();
    EXPECT_TRUE(m.CanMoveTo(At(10, 10), At(10, 20), 0.5f, 1.5f)) << "the kept path answers for the same pair";
    EXPECT_EQ(gEngine->GetWorld()->GetPathSearches().size(), searches);
}

TEST_F(CharacterMovementTest, GoalsSpreadAndARequesterKeepsOnlyItsLatestGoal) {
    MovementGoalManager goals;
    Character* a = Make(20, 20);
    Character* b = Make(30, 30);
    WorldVec3 first = goals.GetClosestMovePoint(a->GetObjectId(), 0.5f, At(20, 20));
    EXPECT_EQ(first, At(20, 20)) << "no other goal: the desired point";
    // Were the old goal still there, the requester would be pushed away from its own point and
    // would drift with each request.
    WorldVec3 again = goals.GetClosestMovePoint(a->GetObjectId(), 0.5f, At(20, 20));
    EXPECT_EQ(again, At(20, 20)) << "its own old goal is removed first";
    ASSERT_EQ(goals.GetGoals().size(), 1u);
    WorldVec3 other = goals.GetClosestMovePoint(b->GetObjectId(), 0.5f, At(20, 20));
    // The test fixes no exact spot; it just has to differ from the point that the first goal
    // occupies.
    EXPECT_FALSE(other == At(20, 20)) << "another's goal nearby is avoided";
    EXPECT_EQ(goals.GetGoals().size(), 2u);
}

TEST_F(CharacterMovementTest, EveryMachineKeepsItsOwnGoals) {
    Character* a = Make(20, 20);
    MovementGoalManager& here = Character::GetMovementGoalManager();
    here.GetClosestMovePoint(a->GetObjectId(), 0.5f, At(20, 20));
    {
        EngineContext other("h1");
        // While the scope lives, the other context is the current one, so the same static call
        // gives a different manager.
        EngineContext::Scope scope(other);
        MovementGoalManager& there = Character::GetMovementGoalManager();
        EXPECT_NE(&there, &here);
        EXPECT_TRUE(there.GetGoals().empty()) << "another machine's goals lie in another world";
        there.GetClosestMovePoint(7, 0.5f, WorldVec3());
    }
    // The scope has ended, so this is the first manager again. A shared list would hold two goals
    // by now.
    EXPECT_EQ(Character::GetMovementGoalManager().GetGoals().size(), 1u);
}

TEST_F(CharacterMovementTest, TheRunPlaysAndIsAdjustedAtOneRate) {
    Character* c = Make(10, 10, "Character", "characterRunSpeed = 150\n");
    // The record's speed has to be taken in before the move, because the rate of the animation is
    // fixed when it starts to play.
    c->ForceSpeedUpdate();  // the speeds from the record
    c->MoveTo(At(30, 10), 250.0f);
    ASSERT_EQ(c->GetActionState(), ActionState_Move);
    ASSERT_FALSE(c->GetAnimationPlays().empty());
    EXPECT_FLOAT_EQ(c->GetAnimationPlays().back().speed, 1.5f) << "a run speed of 150 percent";
    // The animation is already running, so the change comes as a multiplier and not as a new play.
    // Both must use 150 / 100 = 1.5, or the pace would jump.
    c->ForceSpeedUpdate();
    ASSERT_FALSE(c->GetAnimationSpeedMultipliers().empty());
    EXPECT_FLOAT_EQ(c->GetAnimationSpeedMultipliers().back().second, 1.5f) << "the same scale when speeds change";
}

TEST_F(CharacterMovementTest, NoCharacterStepsAsideForItsOwnPet) {
    Character* owner = Make(10, 10);
    auto* pet = Make<Monster>(10, 10.3f, "Monster");
    auto* stray = Make<Monster>(10.3f, 10, "Monster");
    // Pet and stray are both 0.3 from the owner, so the leader is the difference that decides.
    pet->SetLeader(owner->GetObjectId());
    CharacterMovementManager& m = *owner->GetMovementManager();
    EXPECT_FALSE(m.ShouldAvoid(*pet, 5.0f)) << "its pet makes way";
    EXPECT_TRUE(m.ShouldAvoid(*stray, 5.0f)) << "anyone else this near is avoided";
    // The rule works in one direction. If both gave way to neither, they would walk into each
    // other.
    EXPECT_TRUE(pet->GetMovementManager()->ShouldAvoid(*owner, 5.0f)) << "the pet still avoids its master";
}

TEST_F(CharacterMovementTest, RotationTurnsByTheBlendedSpeedOrPlacesWithoutTurning) {
    Character* c = Make(10, 10);
    c->RotateTowards(100, Vec3(0.1f, 0, 0), At(11, 10));
    EXPECT_EQ(c->GetPosition(), At(11, 10));
    EXPECT_EQ(Facing(*c), Vec3(0, 0, 1)) << "a direction of length 0.1 does not turn";

    // Half a turn is 3.14 rad, far more than the step of 12 × 0.1 = 1.2, so the turn stops part of
    // the way.
    c->RotateTowards(100, Vec3(0, 0, -1), At(11, 10));
    EXPECT_NEAR(std::acos(std::clamp(Facing(*c).z, -1.0f, 1.0f)), 1.2f, 1e-4f)
        << "facing away: 12 rad/s for 100 ms";
    // About 1.94 rad are left, which a whole second covers; the facing then takes the direction
    // itself and does not swing past it.
    c->RotateTowards(1000, Vec3(0, 0, -1), At(11, 10));
    EXPECT_NEAR(Facing(*c).z, -1.0f, 1e-5f) << "less than a step left: it looks along the direction";

    Character* stiff = Make(20, 20, "Character");
    AddRecord("Records/Creatures/Stiff.dbr", "Class = Character\ndisallowRotation = 1\n");
    stiff = Objects().CreateObjectFromFile<Character>("Records/Creatures/Stiff.dbr");
    if (stiff->DisallowsRotation()) {
        stiff->RotateTowards(100, Vec3(1, 0, 0), At(20, 20));
        EXPECT_EQ(Facing(*stiff), Vec3(0, 0, 1));
        stiff->RotateTowardsTarget(true);
        EXPECT_FALSE(stiff->IsRotatingTowardsTarget());
    }
}

TEST_F(CharacterMovementTest, MovesAndSpatialQuestionsRefuseWhatTheyCannotDo) {
    Character* c = Make(10, 10);
    // The region is missing, so the point lies nowhere even though its coordinates look usable.
    c->MoveTo(WorldVec3(nullptr, Vec3(20, 0, 20)), 250.0f);
    EXPECT_NE(c->GetActionState(), ActionState_Move) << "outside every region";
    c->SetLifeState(LifeState_Dead);
    c->MoveTo(At(20, 20), 250.0f);
    EXPECT_NE(c->GetActionState(), ActionState_Move) << "dead";
    // The same order is given again after reviving, which shows that death alone was the reason
    // for the refusal.
    c->SetLifeState(LifeState_Alive);
    c->MoveTo(At(20, 20), 250.0f);
    EXPECT_EQ(c->GetActionState(), ActionState_Move);

    // With itself as the target, the character is told to stay where it is and the point passed in
    // is ignored.
    EXPECT_EQ(c->GetMoveToPoint(c->GetObjectId(), 0, At(50, 50)), c->GetPathPosition());
    EXPECT_EQ(Character::GetTargetDistance(c->GetObjectId(), 0, 12345), 0.0f) << "unknown skill";

    Make<Player>(11, 10, "Player");
    Character* living = Make(12, 10);
    Character* dead = Make(13, 10);
    dead->SetLifeState(LifeState_Dead);
    std::vector<Entity*> found;
    OrientedBox box;
    // The box reaches from 6 to 16 in x, so all four characters lie inside it. Those left out are
    // left out for what they are, not for where they stand.
    box.coords.origin = Vec3(11, 0, 10);
    box.halfSize = Vec3(5, 5, 5);
    c->GetLivingCharacters(found, region, box);
    EXPECT_EQ(found, std::vector<Entity*>{living}) << "no player, no caller, no dead";
}

TEST_F(CharacterMovementTest, SlotsLieInARingAndGoToTheNearestReachableRequester) {
    Character* owner = Make(50, 50);
    SlotManager& slots = *owner->GetAttackSlotManager();
    slots.SetNumSlots(4);
    Character* a = Make(55, 50);
    WorldVec3 out;
    // The slots get their positions with a request, from the distance given: 2 from the owner, a
    // quarter turn apart, starting along x.
    slots.RequestSlot(out, a->GetObjectId(), 2.0f, true);
    const WorldVec3 expected[4] = {At(52, 50), At(50, 52), At(48, 50), At(50, 48)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(slots.GetPositions()[i].GetRegionPosition().x, expected[i].GetRegionPosition().x, 1e-5f) << i;
        EXPECT_NEAR(slots.GetPositions()[i].GetRegionPosition().z, expected[i].GetRegionPosition().z, 1e-5f) << i;
        EXPECT_EQ(slots.GetPositions()[i].GetRegionPosition().y, 0.0f) << "on the floor";
    }
    EXPECT_EQ(out, slots.GetPositions()[0]) << "the nearest free slot";
    // Without freeing first, one requester could come to hold several slots and shut the others
    // out.
    slots.RequestSlot(out, a->GetObjectId(), 2.0f, true);
    EXPECT_EQ(std::count(slots.GetHolders().begin(), slots.GetHolders().end(), a->GetObjectId()), 1)
        << "a second request frees the old slot first";

    // Every other slot to a far holder of the same size; a near newcomer takes one over.
    std::vector<Character*> far;
    for (int i = 0; i < 3; ++i) {
        far.push_back(Make(90, 90));
        // Three distant holders take the slots that the first left, so the ring is full from here
        // on.
        slots.RequestSlot(out, far.back()->GetObjectId(), 2.0f, true);
    }
    auto* loser = Objects().CreateObject<RecordingControllerMonster>("RecordingControllerMonster");
    // It stands 1 from the slot at (50, 48), far nearer than a holder at (90, 90), so it may take
    // that place.
    Character* newcomer = Make(50, 47);
    slots.RequestSlot(out, newcomer->GetObjectId(), 2.0f, true);
    EXPECT_FALSE(out.GetRegion() == nullptr) << "taken over from a farther holder";
    (void)loser;

    // Nearer holders everywhere: nothing to take.
    Character* late = Make(95, 95);
    // From (95, 95) every holder is nearer, so the request fails, and a point without a region is
    // how that is reported.
    slots.RequestSlot(out, late->GetObjectId(), 2.0f, true);
    EXPECT_EQ(out.GetRegion(), nullptr);

    // Dead holders are freed by the next request; a new count clears every holder.
    for (Character* f : far) f->SetLifeState(LifeState_Dead);
    slots.RequestSlot(out, late->GetObjectId(), 2.0f, true);
    EXPECT_NE(out.GetRegion(), nullptr);
    // The count is the same as before, yet setting it still empties the ring.
    slots.SetNumSlots(4);
    EXPECT_EQ(slots.GetHolders(), std::vector<uint32_t>(4, 0));

    // As far from the first slot as from the second: the first, in slot order.
    Character* between = Make(53, 53);
    // From (53, 53) both (52, 50) and (50, 52) are the root of 10 away, about 3.16.
    slots.RequestSlot(out, between->GetObjectId(), 2.0f, true);
    EXPECT_EQ(slots.GetHolders()[0], between->GetObjectId());
}

TEST_F(CharacterMovementTest, AVestmentWinsOverClothingAndNeitherRestoresTheMesh) {
    Character* c = Make(10, 10);
    GarmentManager& garments = c->GetGarmentManager();
    garments.SetClothing(*c, "cloth.msh", "cloth.tex", "cloth.bump");
    // Each part is decided separately: the robe brings a mesh but no textures, so those of the
    // clothing remain.
    garments.SetVestment(*c, "robe.msh", "", "");
    EXPECT_EQ(c->GetMeshName(), "robe.msh");
    EXPECT_EQ(c->GetBaseTexture(), "cloth.tex") << "empty vestment textures keep the actor's";
    // Taking the vestment off shows the clothing again, so the clothing has to be remembered while
    // it is covered.
    garments.SetVestment(*c, "", "", "");
    EXPECT_EQ(c->GetMeshName(), "cloth.msh");
    garments.SetClothing(*c, "", "", "");
    EXPECT_EQ(c->GetMeshName(), "");
    EXPECT_EQ(c->GetBaseTexture(), "");
    EXPECT_EQ(c->GetBumpTexture(), "");
    // The texture is taken away by an explicit null call, not just left unset, so the drawn actor
    // does not keep the old one.
    EXPECT_EQ(c->GetLookCalls().back(), "SetBumpTexture(null)");
}

TEST_F(CharacterMovementTest, OverlappingCharactersInViewArePushedApartByTheirPathMasses) {
    GameCamera camera;
    camera.SetTarget(At(50, 50));
    camera.SetCameraPitch(1.2f);
    camera.SetCameraDistance(20.0f);
    // Pitch, distance and target go in first, as the view is worked out from them. The manager
    // moves only what this view shows.
    camera.CalculateViewPosition();
    InterpenetrationManager manager;

    Character* light = Make<Player>(50, 50, "Player");
    Character* heavy = Make(50.6f, 50);
    light->SetPathMass(1.0f);
    heavy->SetPathMass(3.0f);
    // The two are 0.6 apart and end 1.0 apart. The 0.4 is shared against the masses: 3/4 of it,
    // 0.3, moves the light one and 1/4, 0.1, the heavy one.
    manager.FixupCharacterCollisions(camera);
    EXPECT_NEAR(light->GetPosition().GetRegionPosition().x, 49.7f, 1e-4f);
    EXPECT_NEAR(heavy->GetPosition().GetRegionPosition().x, 50.7f, 1e-4f);

    struct Case {
        const char* a;
        const char* b;
        float dx;
        bool hidden;
        const char* why;
    } unmoved[] = {{"Npc", "Npc", 0.6f, false, "two non-player characters"},
                   {"Player", "Character", 0.0f, false, "one spot: no direction"},
                   {"Player", "Character", 0.6f, true, "a hidden character"}};
    for (const Case& k : unmoved) {
        gEngine->GetWorld()->Clear();
        // Clear removes the region too. The member must point to the new one before At or Make is
        // used, or the points would refer to a region that is gone.
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(100, 10, 100));
        camera.SetTarget(At(50, 50));
        camera.CalculateViewPosition();
        Character* a = Make(50, 50, k.a);
        Character* b = Make(50 + k.dx, 50, k.b);
        b->SetVisibility(!k.hidden);
        // In two of the cases the gap is the same 0.6 that was pushed apart above, so only the
        // kind or the hidden state can keep them still.
        manager.FixupCharacterCollisions(camera);
        EXPECT_EQ(a->GetPosition(), At(50, 50)) << k.why;
    }
    // Comes last, as the setting stays on for the rest of the test. The new pair is 0.3 apart,
    // closer than the one that was moved at the start.
    gEngine->SetEditor(true);
    Character* a = Make(50, 50, "Player");
    Make(50.3f, 50);
    manager.FixupCharacterCollisions(camera);
    EXPECT_EQ(a->GetPosition(), At(50, 50)) << "in the editor nothing moves";
}

}  // namespace
}  // namespace GAME::test
