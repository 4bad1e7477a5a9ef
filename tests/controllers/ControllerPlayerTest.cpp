// The player controller and its states: the mouse path, movement, things
// under the cursor, skills, death, respawn and pets.
#include "Game/controllers/ControllerPlayer.h"

#include <gtest/gtest.h>

#include "Engine/Name.h"
#include "Engine/Path.h"
#include "Engine/Sound.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerPlayerStateSkill.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameEngine.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/QuestItem.h"
#include "Game/skills/SkillActivated.h"
#include "Game/world/FixedItem.h"
#include "Game/world/StrategicMovement.h"
#include "Game/network/PlayerManagerClient.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

// A skill whose answers the test sets.
class ScriptedSkill : public SkillActivated {
    GAME_DECLARE_CLASS()
public:
    // Sets what the skill reports about its target type, its usability and whether a held button
    // repeats it. A later call replaces all three, so leaving out the last argument makes the
    // skill repeatable again.
    void Script(SkillTargetType type, Skill_UseQuery reason, bool repeatable = true) {
        targetType_ = type;
        reason_ = reason;
        repeatable_ = repeatable;
    }
    // Cooling down with the default skill allowed to stand in.
    void FallBackToDefault() {
        // Both flags are needed: the first says the skill is cooling down, the second that the
        // default skill may then take its place. The refusal test expects no cooldown voice in
        // that case.
        coolingDown_ = true;
        useDefaultWhileCoolingDown_ = true;
    }
    // Ignores the target and the point, so a refusal in a test comes from this flag or from the
    // controller's own checks, never from where the target stands.
    bool GetValidTarget(const Character&, uint32_t&, const WorldVec3&, bool, float) const override { return valid; }
    bool GetWarmUpWasActive() const override { return warmingUp; }

    bool valid = true;
    bool warmingUp = false;
};
// Makes the class known to the object manager under this name, which MakeSkill passes to
// CreateObject.
GAME_DEFINE_CLASS(ScriptedSkill, SkillActivated)

// A fixed item that may refuse its user.
class TestFixedItem : public FixedItem {
    GAME_DECLARE_CLASS()
public:
    // Gives the same answer for any user, so a test can switch the refusal on and off without
    // changing the player.
    bool CanIUse(unsigned int) const override { return usable; }
    bool usable = true;
};
GAME_DEFINE_CLASS(TestFixedItem, FixedItem)

namespace {

// The names State() looks up. A state that runs but is not listed here comes out as "(none)", so a
// new player state has to be added for tests to name it.
const char* const kStates[] = {"Startup",
                               "Idle",
                               "LongIdle",
                               "MoveTo",
                               "MoveToNpc",
                               "TalkToNpc",
                               "MoveToItem",
                               "PickupItem",
                               "MoveToFixedItem",
                               "UseFixedItem",
                               "MoveToUseSkill",
                               "UseSkill",
                               "MoveToStrategicMovement",
                               "DoStrategicMovement",
                               "Dying",
                               "Dead",
                               "Immobilized",
                               "Stunned",
                               "Trapped",
                               "UseSkillWhileTrapped",
                               "Respawning"};

class ControllerPlayerTest : public ControllerWorldTest {
protected:
    // The order counts. The sound record and the animation exist before the player whose record
    // names them, and the first Update creates the states before SetState can pick Idle. The log
    // is cleared last, so messages from the setup do not show up in a test's own checks.
    void SetUp() override {
        ControllerWorldTest::SetUp();
        AddRecord("Records/Test/Vox.dbr", "Class = SoundPak\n");
        InstallGraphics();
        RegisterAnimation("anim");
        player = MakePlayer();
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        controller = Objects().GetObject<ControllerPlayer>(player->GetControllerId());
        ASSERT_NE(controller, nullptr);
        controller->Update(0);  // the states are made; Startup hands over to LongIdle
        controller->SetState("Idle", ControllerAIStateData());
        log.Clear();
    }

    Player* MakePlayer() {
        // It runs, and its respawn lasts until the animation's "End".
        Player* made = Make<Player>(0, 0,
                                    "unarmedRunAnim = anim\nunarmedRespawnAnim = anim\n"
                                    "skillCooldownSound = Records/Test/Vox.dbr\n",
                                    "Player");
        made->SetIsControllingCharacter(true);
        return made;
    }
    // The monster is hostile unless a team is passed; the pet test passes the player's. Its attack
    // sound uses the same sound record as the player's cooldown voice, so Plays() counts both.
    Monster* MakeMonster(float x, const Team& team = TeamManager::DefaultMonsterTeam()) {
        Monster* monster = Make<Monster>(x, 0, "petAttackSound = Records/Test/Vox.dbr\n", "Monster");
        monster->SetTeam(team);
        return monster;
    }
    // The skill is reached by its object id alone: nothing here adds it to the player's skills or
    // to a slot, so requests must name it explicitly.
    ScriptedSkill* MakeSkill(SkillTargetType type, Skill::Skill_UseQuery reason = Skill::UseQuery_Usable) {
        auto* skill = Objects().CreateObject<ScriptedSkill>("ScriptedSkill");
        skill->Script(type, reason);
        return skill;
    }
    // Without a region the object gets default coordinates and x has no effect. Tests use this to
    // check that such a thing is not mistaken for one lying at the origin.
    template <class T>
    T* Place(const char* className, float x, bool inRegion = true) {
        T* thing = Objects().CreateObject<T>(className);
        gEngine->GetWorld()->AddEntity(thing, inRegion ? WorldCoords(At(x, 0)) : WorldCoords());
        return thing;
    }
    // Finds the executing state by comparing pointers with each registered name, so a failed check
    // prints a state's name instead of an address.
    std::string State() const {
        for (const char* name : kStates)
            if (controller->GetState(name) == controller->GetExecutingState()) return name;
        return "(none)";
    }
    ControllerPlayerStateUseSkill* UseSkillState() const {
        return static_cast<ControllerPlayerStateUseSkill*>(controller->GetState("UseSkill"));
    }
    // The player's primary mouse slots emptied (a loaded player holds its
    // default skill there), so that a click on a creature is a move.
    void WithoutPrimarySkill() {
        for (unsigned int slot : {10u, 11u}) player->GetPlayerHotSlotCtrl()->SetHotSlot(slot, nullptr);
    }
    // Reorders the arguments so that the rarely used ones can be left out. The id goes both ways:
    // it carries the thing under the cursor in, and the controller may replace or clear it, so
    // tests read it back afterwards.
    bool Click(const WorldVec3& point, uint32_t& id, bool repeat = false, bool primary = true, bool stay = false) {
        return controller->HandleActionFromMouse(primary, stay, false, repeat, point, id);
    }
    // Goes straight to the skill request and skips the mouse path, so a skill can be tried without
    // a hot slot. As with Click, the target may be rewritten by the call.
    bool Request(uint32_t skillId, const WorldVec3& point, uint32_t& target, bool stay = false) {
        return controller->SendSkillAction(*player, stay, false, skillId, point, target);
    }
    // Adds up the plays of each sound pak with an id from 1 to 4095. The total includes earlier
    // plays, so a test takes it before and after a step and compares the difference.
    static int Plays() {
        int plays = 0;
        for (uint32_t id = 1; id < 4096; ++id)
            if (auto* pak = Objects().GetObject<SoundPak>(id)) plays += pak->GetNumPlays();
        return plays;
    }

    Player* player = nullptr;
    // State(), Click() and Request() act through this pointer. A test that points it at another
    // player's controller redirects them, and must then pass that player itself where Request
    // would use the first one.
    ControllerPlayer* controller = nullptr;
};

// --- 1. The mouse path ---

TEST_F(ControllerPlayerTest, APlayerWhoCannotActRefusesTheMouseAndForgetsItsTarget) {
    struct Case {
        bool dead, teleporting;
        const char* why;
    } cases[] = {{true, false, "dead"}, {false, true, "teleporting"}};
    for (const Case& c : cases) {
        // Both conditions are written in each case, so the second case also brings the player back
        // to life and tests teleporting alone.
        player->SetLifeState(c.dead ? LifeState_Dead : LifeState_Alive);
        player->SetTeleporting(c.teleporting);
        // A stored target is planted first, since the check that it becomes 0 would otherwise
        // prove nothing. The caller's id, 42, must be cleared as well.
        controller->SetMouseRepeat(99, At(3, 3));
        uint32_t id = 42;
        EXPECT_FALSE(Click(At(10, 0), id)) << c.why;
        EXPECT_EQ(id, 0u) << c.why;
        EXPECT_EQ(controller->GetRepeatTarget(), 0u) << c.why;
        EXPECT_EQ(State(), "Idle") << c.why;
    }
}

TEST_F(ControllerPlayerTest, AHeldButtonFollowsItsStoredTargetUntilItDies) {
    WithoutPrimarySkill();
    Monster* monster = MakeMonster(20);
    // The monster stands at 20, the stored point is 7 and the cursor is at 30. The three differ,
    // so the destination shows which one the held button used: the stored 7.
    controller->SetMouseRepeat(monster->GetObjectId(), At(7, 0));
    uint32_t id = 0;
    EXPECT_TRUE(Click(At(30, 0), id, true)) << "a monster without a primary skill: a move";
    EXPECT_EQ(id, monster->GetObjectId()) << "the stored target replaces the caller's";
    EXPECT_EQ(controller->GetCombatEnemy(), monster->GetObjectId());
    EXPECT_EQ(controller->GetCombatAlly(), monster->GetObjectId());
    EXPECT_EQ(State(), "MoveTo");
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(7, 0)) << "the stored point, not the cursor's";

    monster->SetLifeState(LifeState_Dead);
    id = monster->GetObjectId();
    EXPECT_FALSE(Click(At(30, 0), id, true));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(controller->GetRepeatTarget(), 0u) << "the repeat stops on a dead target";

    // The dead target has cleared the store, so the next held click has nothing to follow and
    // falls back to what the caller passed, here no target and the point at 12.
    controller->SetState("Idle", ControllerAIStateData());
    id = 0;
    EXPECT_TRUE(Click(At(12, 0), id, true));
    EXPECT_EQ(id, 0u) << "no stored target: the caller's id stays";
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(12, 0)) << "and so does its point";
    EXPECT_TRUE(controller->IsCommandRepeated());
}

TEST_F(ControllerPlayerTest, ASecondaryClickIsNeverAMove) {
    uint32_t id = 0;
    // The same click with the primary button would start a walk, as 10 is far beyond the shortest
    // move. With the secondary button it is refused and the state stays as it was.
    EXPECT_FALSE(Click(At(10, 0), id, false, false));
    EXPECT_EQ(State(), "Idle");
}

// --- 2. Ground and movement ---

TEST_F(ControllerPlayerTest, GroundClicksMoveFromAboutOnePointSixAndAlwaysAnswerTrue) {
    // The distances 1.5 and 1.7 lie on either side of the shortest move, about 1.6. The answer is
    // true in each row, so it tells that the click was treated as a move and not that the player
    // walks; only the state shows that.
    struct Case {
        float x;
        const char* before;
        const char* after;
        const char* why;
    } cases[] = {
        {1.5f, "Idle", "Idle", "too near: ignored, still the move request"},
        {1.7f, "Idle", "MoveTo", "far enough"},
        {20.0f, "Stunned", "Stunned", "a stunned player ignores moves, the click still reached the move"},
        {20.0f, "Immobilized", "Immobilized", "likewise immobilised"},
    };
    for (const Case& c : cases) {
        controller->SetState(c.before, ControllerAIStateData());
        uint32_t id = 0;
        EXPECT_TRUE(Click(At(c.x, 0), id)) << c.why;
        EXPECT_EQ(State(), c.after) << c.why;
    }
}

TEST_F(ControllerPlayerTest, APrimaryClickOnAMonsterWithoutAPrimarySkillIsAMove) {
    WithoutPrimarySkill();
    Monster* monster = MakeMonster(10);
    uint32_t id = monster->GetObjectId();
    // The monster's id is passed in, yet the click ends as a walk to the point, because the
    // emptied slots leave no skill to attack with.
    EXPECT_TRUE(Click(At(10, 0), id));
    EXPECT_EQ(State(), "MoveTo");
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(10, 0));
}

TEST_F(ControllerPlayerTest, AClickAlongTheWalkWaitsUntilLittleOfThePathRemains) {
    uint32_t id = 0;
    ASSERT_TRUE(Click(At(20, 0), id));
    ASSERT_EQ(State(), "MoveTo");
    ASSERT_NE(player->GetPath(), nullptr);
    auto* moveTo = static_cast<ControllerPlayerStateMoveTo*>(controller->GetState("MoveTo"));

    // A click 0.5 aside over a distance of 20 is nearly the same heading. It is kept as the
    // pending destination instead of replacing the path, which stays aimed at (20, 0).
    Click(At(20, 0.5f), id);  // about 1.4 degrees off the walk
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(20, 0)) << "no new path";
    EXPECT_EQ(moveTo->GetPendingDestination(), At(20, 0.5f));

    WorldVec3 along = At(0, 0);
    // The path is shortened by hand and the state updated with no time passing, so its remaining
    // length is the one thing that changes. Of 20, first 3.0 is left, above the limit of 2.5, then
    // 2.0, below it, and the pending point is taken.
    player->GetPath()->Advance(17.0f, along);  // 3.0 left
    moveTo->OnUpdate(0);
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(20, 0)) << "3.0 of path left is not yet near the end";
    player->GetPath()->Advance(1.0f, along);  // 2.0 left
    moveTo->OnUpdate(0);
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(20, 0.5f)) << "taken under 2.5";
    // Taking the pending point must also clear it, or the following update would start the same
    // walk again.
    EXPECT_FALSE(IsValidPoint(moveTo->GetPendingDestination()));

    // An offset of 3 over 20 is about 8.5 degrees, too much to count as the same heading, so this
    // click replaces the path without waiting.
    Click(At(20, 3), id);  // about 8 degrees off
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(20, 3)) << "a new heading walks at once";
}

// --- 3. Things under the cursor ---

TEST_F(ControllerPlayerTest, ItemsArePickedUpWithinReachApproachedWithinSixBeyondItOrLeft) {
    // From the first blocked case on, paths across x = 2 to 3 are blocked without a way round.
    World::PathBlocker wall;
    wall.region = region;
    wall.box = AxisAlignedBox{Vec3(2.5f, 0, 0), Vec3(0.5f, 1, 1)};
    // The wall is added once and stays, so the rows without it must come before the first blocked
    // one. A free row placed after that would silently be tested behind the wall.
    bool walled = false;
    struct Case {
        float x;
        bool quest, blocked, inRegion;
        const char* expected;
        const char* why;
    } cases[] = {
        {1.9f, false, false, true, "PickupItem", "within 0.5 + 0.5 + 1.0"},
        {5.0f, false, false, true, "MoveToItem", "a reachable point beside it"},
        {5.0f, false, false, false, "Idle", "no region for the item nor the click"},
        {10.0f, false, true, true, "Idle", "behind a wall: 8 beyond the reach"},
        // The furthest point toward it is where the player stands: the walk ends at once.
        {10.0f, true, true, true, "PickupItem", "a quest item is approached from any distance"},
        {5.0f, false, true, true, "PickupItem", "behind the wall but within 6 beyond the reach"},
    };
    for (const Case& c : cases) {
        if (c.blocked && !walled) gEngine->GetWorld()->AddPathBlocker(wall);
        walled = walled || c.blocked;
        controller->SetState("Idle", ControllerAIStateData());
        Item* item = c.quest ? Place<QuestItem>("QuestItem", c.x, c.inRegion) : Place<Item>("Item", c.x, c.inRegion);
        uint32_t id = item->GetObjectId();
        log.Clear();
        // The answer is false even when the player picks the item up or walks to it, since true is
        // kept for plain moves. The state is what tells success from refusal here.
        EXPECT_FALSE(Click(c.inRegion ? At(c.x, 0) : WorldVec3(), id)) << c.why;
        EXPECT_EQ(State(), c.expected) << c.why;
        EXPECT_EQ(log.Contains("Player tried to pick up item when item and mouse position had no valid region"),
                  !c.inRegion)
            << c.why;
        // The item and any walk toward it are removed after each row, so the next one starts with
        // a player standing still and no leftover item in reach.
        Objects().DestroyObjectEx(item, __FILE__, __LINE__);
        player->CharacterStopMoving();
    }
}

TEST_F(ControllerPlayerTest, NpcsAreTalkedToWithinThreeAndFixedItemsOnlyWhenUsable) {
    Npc* near = Make<Npc>(3.9f, 0, "", "Npc");  // 3.0 plus both extents
    Npc* far = Make<Npc>(0, 8, "", "Npc");
    auto* fixed = Place<TestFixedItem>("TestFixedItem", -1.2f);
    auto* distant = Place<TestFixedItem>("TestFixedItem", -10.0f);
    struct Case {
        uint32_t id;
        bool usable;
        const char* expected;
        const char* why;
    } cases[] = {
        {near->GetObjectId(), true, "TalkToNpc", "within 3.0"},
        {far->GetObjectId(), true, "MoveToNpc", "farther"},
        {fixed->GetObjectId(), true, "UseFixedItem", "within the player's extents and its extra reach"},
        {distant->GetObjectId(), true, "MoveToFixedItem", "beyond"},
        {fixed->GetObjectId(), false, "Idle", "one the player may not use ignores the click"},
    };
    for (const Case& c : cases) {
        controller->SetState("Idle", ControllerAIStateData());
        fixed->usable = distant->usable = c.usable;
        uint32_t id = c.id;
        // The cursor point is (5, 5) for each row, away from the things themselves, so the
        // expected states can hold only if the distance is measured to the object and not to the
        // click.
        EXPECT_FALSE(Click(At(5, 5), id)) << c.why;
        EXPECT_EQ(State(), c.expected) << c.why;
    }
    // The walk is started by hand toward (0, 7), while the NPC stands at (0, 8). Clicking it again
    // must leave that point alone; a fresh approach would replace it and restart the path.
    controller->SetState("MoveToNpc", ControllerAIStateData(0, far->GetObjectId(), 0, At(0, 7)));
    uint32_t id = far->GetObjectId();
    Click(At(0, 8), id);
    EXPECT_EQ(State(), "MoveToNpc") << "the same NPC again while walking to it";
    EXPECT_EQ(controller->GetCurrentPointOfInterest(), At(0, 7));
}

TEST_F(ControllerPlayerTest, StrategicMovementTilesAreUsedFromBesideThemAndNeverFromNowhere) {
    struct Case {
        float x;
        bool inRegion;
        const char* expected;
        const char* why;
    } cases[] = {
        {0.4f, true, "DoStrategicMovement", "within the player's extents"},
        {10.0f, true, "MoveToStrategicMovement", "farther"},
        // Measured without its region the point would lie at the player's feet.
        {0.0f, false, "Idle", "a move-to point without a region is never near"},
    };
    for (const Case& c : cases) {
        controller->SetState("Idle", ControllerAIStateData());
        // The tile in the last row has no region and a position of zero, just where the player
        // stands. Comparing bare coordinates would call it near, so the region has to be checked
        // before the distance.
        auto* tile = Place<StrategicMovementBase>("StrategicMovementBase", c.x, c.inRegion);
        uint32_t id = tile->GetObjectId();
        EXPECT_FALSE(Click(At(c.x, 0), id)) << c.why;
        EXPECT_EQ(State(), c.expected) << c.why;
    }
}

TEST_F(ControllerPlayerTest, FacingATargetTurnsAcrossTheGroundAndNeverFromItsOwnSpot) {
    Character* north = Make(0, 5);
    controller->FaceTarget(north->GetObjectId());
    const Vec3 facing = player->GetCoords().GetRegionCoords().zAxis;
    EXPECT_NEAR(facing.z, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.x, 0.0f, 1e-5f);
    Character* above = Make(0, 0);
    // Two units straight above the player leaves no direction across the ground. Its length is
    // zero, and normalising that would fill the player's axes with NaN, so the old facing must be
    // kept.
    above->SetPathPosition(WorldVec3(region, Vec3(0, 2, 0)));
    controller->FaceTarget(above->GetObjectId());
    EXPECT_EQ(player->GetCoords().GetRegionCoords().zAxis, facing) << "no way to face: unchanged, no NaN";
    controller->FaceTarget(player->GetObjectId());
    EXPECT_EQ(player->GetCoords().GetRegionCoords().zAxis, facing) << "not itself";
}

TEST_F(ControllerPlayerTest, StartupIgnoresEveryRequestAndRefusesItemsPetsAndRelics) {
    // The requests go to the Startup state object directly while the controller remains in Idle.
    // The final check on State() therefore shows that Startup's move request did not start a walk.
    auto* startup = dynamic_cast<ControllerPlayerState*>(controller->GetState("Startup"));
    ASSERT_NE(startup, nullptr);
    EXPECT_FALSE(startup->RequestUseItem(5, true));
    EXPECT_FALSE(startup->RequestReleasePet(5));
    EXPECT_FALSE(startup->RequestUseRelic(5, 6));
    uint32_t target = 0;
    EXPECT_FALSE(startup->RequestSkillAction(true, false, MakeSkill(SkillTarget_None)->GetObjectId(), At(3, 0), target));
    startup->RequestMoveAction(false, false, At(10, 0));
    EXPECT_EQ(State(), "Idle");

    // Shows that the refusals above belong to Startup: Idle accepts the same item and pet
    // requests. It still turns down an id of 0, for the item to use as well as for the item a
    // relic is applied to.
    auto* idle = dynamic_cast<ControllerPlayerState*>(controller->GetState("Idle"));
    EXPECT_FALSE(idle->RequestUseItem(0, true)) << "no item";
    EXPECT_TRUE(idle->RequestUseItem(5, true));
    EXPECT_FALSE(idle->RequestUseRelic(5, 0)) << "no target item";
    EXPECT_TRUE(idle->RequestReleasePet(5));
}

// --- 4. Skills ---

TEST_F(ControllerPlayerTest, StayingInPlaceUsesASkillAtAnyDistance) {
    Monster* enemy = MakeMonster(30);
    // The target is passed as 0, so the skill has to take the enemy from the controller. It is
    // written back to the caller and stored as the repeat target, which a held button then
    // follows.
    controller->SetCombatEnemy(enemy->GetObjectId());
    ScriptedSkill* skill = MakeSkill(SkillTarget_Enemy);
    uint32_t target = 0;
    EXPECT_TRUE(Request(skill->GetObjectId(), At(30, 0), target, true));
    EXPECT_EQ(target, enemy->GetObjectId()) << "the combat enemy is written back";
    EXPECT_EQ(State(), "UseSkill");
    EXPECT_EQ(controller->GetCurrentAlly(), enemy->GetObjectId());
    EXPECT_EQ(controller->GetRepeatTarget(), enemy->GetObjectId());

    controller->SetState("Idle", ControllerAIStateData());
    // The target is cleared so that the enemy must be found again. The one difference from the
    // first request is that the player need not stay in place, so an enemy at 30 is walked to.
    target = 0;
    EXPECT_TRUE(Request(skill->GetObjectId(), At(30, 0), target));
    EXPECT_EQ(State(), "MoveToUseSkill") << "without staying: approached";
    EXPECT_EQ(controller->GetTargetPoint(), At(30, 0));
}

TEST_F(ControllerPlayerTest, RefusedSkillsSpeakUnlessTheDefaultStandsIn) {
    Monster* enemy = MakeMonster(2);
    controller->SetCombatEnemy(enemy->GetObjectId());
    struct Case {
        Skill::Skill_UseQuery reason;
        bool fallBack, valid;
        int voices;
        const char* why;
    } cases[] = {
        {Skill::UseQuery_CoolingDown, false, true, 1, "cooling down: the cooldown voice"},
        {Skill::UseQuery_CoolingDown, true, true, 0, "the default skill stands in: silent"},
        {Skill::UseQuery_Usable, false, false, 0, "no valid target: refused, silent"},
    };
    for (const Case& c : cases) {
        ScriptedSkill* skill = MakeSkill(SkillTarget_Enemy, c.reason);
        if (c.fallBack) skill->FallBackToDefault();
        skill->valid = c.valid;
        const int before = Plays();
        uint32_t target = 0;
        EXPECT_FALSE(Request(skill->GetObjectId(), At(2, 0), target, true)) << c.why;
        EXPECT_EQ(Plays() - before, c.voices) << c.why;
        EXPECT_EQ(State(), "Idle") << c.why;
    }
    // The monster is now known as an ally only. A skill that needs an enemy must not fall back to
    // it, and the 77 passed in has to be cleared so the caller does not act on an old target.
    controller->SetCombatEnemy(0);
    controller->SetCombatAlly(enemy->GetObjectId());
    uint32_t target = 77;
    EXPECT_FALSE(Request(MakeSkill(SkillTarget_Enemy)->GetObjectId(), At(2, 0), target, true));
    EXPECT_EQ(target, 0u) << "an enemy skill with only an ally";
}

TEST_F(ControllerPlayerTest, AMovingEnemyIsAttackedFromFurtherAwayInUseSkill) {
    // Reach: melee range 1.5 plus both extents 0.5.
    Monster* enemy = MakeMonster(2);
    controller->SetCombatEnemy(enemy->GetObjectId());
    const uint32_t skill = MakeSkill(SkillTarget_Enemy)->GetObjectId();
    struct Case {
        bool fromUseSkill, moving;
        float x;
        const char* expected;
        const char* why;
    } cases[] = {
        {true, true, 5.4f, "UseSkill", "2.5 + 3.0 reaches a moving enemy"},
        {true, true, 5.6f, "MoveToUseSkill", "beyond 3.0"},
        {true, false, 3.4f, "UseSkill", "1.0 for one standing"},
        {true, false, 3.6f, "MoveToUseSkill", "beyond 1.0"},
        {false, true, 2.9f, "UseSkill", "0.5 from other states"},
        {false, true, 3.1f, "MoveToUseSkill", "beyond 0.5"},
    };
    for (const Case& c : cases) {
        // The enemy is put back at 2 and made to stand before each row. Otherwise the opening
        // request, which brings the player into UseSkill, would meet the place and movement left
        // over from the row before.
        enemy->SetActionState(ActionState_Idle);
        enemy->SetPathPosition(At(2, 0));
        controller->SetState("Idle", ControllerAIStateData());
        uint32_t target = 0;
        if (c.fromUseSkill) {
            ASSERT_TRUE(Request(skill, At(2, 0), target, true)) << c.why;
        }
        enemy->SetPathPosition(At(c.x, 0));
        enemy->SetActionState(c.moving ? ActionState_Move : ActionState_Idle);
        target = enemy->GetObjectId();
        // This request does not ask the player to stay, unlike the opening one, so the distance
        // decides between using the skill and walking up.
        EXPECT_TRUE(Request(skill, At(c.x, 0), target)) << c.why;
        EXPECT_EQ(State(), c.expected) << c.why;
    }
}

TEST_F(ControllerPlayerTest, AHeldButtonOnTheSameSkillAndTargetIsSwallowedForTwoHundredMilliseconds) {
    WithoutPrimarySkill();
    Monster* enemy = MakeMonster(2);
    controller->SetCombatEnemy(enemy->GetObjectId());
    ScriptedSkill* skill = MakeSkill(SkillTarget_Enemy);
    uint32_t target = 0;
    ASSERT_TRUE(Request(skill->GetObjectId(), At(2, 0), target, true));
    ControllerPlayerStateUseSkill* useSkill = UseSkillState();
    ASSERT_EQ(useSkill->GetRepeatGuard(), 200);
    uint32_t id = 0;
    // Used for its side effect: the held click marks the command as repeated, which the guard
    // depends on. The move itself is ignored, and the answer is true all the same.
    EXPECT_TRUE(Click(At(9, 0), id, true)) << "the held button's move is ignored in UseSkill";
    ASSERT_EQ(State(), "UseSkill");
    ASSERT_TRUE(controller->IsCommandRepeated());

    // The guard runs down from 200 to 50, so the repeated request is swallowed. It still answers
    // true, and the guard must stay at 50: starting it again here would keep a held button blocked
    // for good.
    useSkill->OnUpdate(150);
    target = enemy->GetObjectId();
    EXPECT_TRUE(Request(skill->GetObjectId(), At(2, 0), target, true));
    EXPECT_EQ(useSkill->GetRepeatGuard(), 50) << "swallowed: the guard runs on";
    // Another 60 ms takes the guard from 50 to -10. Now the request goes through, and the guard
    // starts again at 200.
    useSkill->OnUpdate(60);
    EXPECT_TRUE(Request(skill->GetObjectId(), At(2, 0), target, true));
    EXPECT_EQ(useSkill->GetRepeatGuard(), 200) << "passed on once the guard is down";

    skill->Script(SkillTarget_Enemy, Skill::UseQuery_Usable, false);
    // The guard falls from 200 to -100 and would let a repeating skill pass. It stays at -100
    // after the request because a skill that does not repeat is not passed on while the button is
    // held.
    useSkill->OnUpdate(300);
    EXPECT_TRUE(Request(skill->GetObjectId(), At(2, 0), target, true));
    EXPECT_EQ(useSkill->GetRepeatGuard(), -100) << "a skill that does not repeat is always swallowed";

    // This click is refused as an action, but it comes without the repeat flag and so ends the
    // held state. The same non-repeating skill is then accepted, and the guard goes back to 200.
    Click(At(9, 0), id, false, false);  // a fresh (secondary) click releases the button
    ASSERT_FALSE(controller->IsCommandRepeated());
    EXPECT_TRUE(Request(skill->GetObjectId(), At(2, 0), target, true));
    EXPECT_EQ(useSkill->GetRepeatGuard(), 200) << "a fresh click is passed on at once";
}

TEST_F(ControllerPlayerTest, DuringAWarmUpEveryRequestIsTakenAndChangesNothing) {
    Monster* enemy = MakeMonster(20);
    controller->SetCombatEnemy(enemy->GetObjectId());
    ScriptedSkill* skill = MakeSkill(SkillTarget_Enemy);
    const uint32_t other = MakeSkill(SkillTarget_Self)->GetObjectId();
    for (const char* state : {"UseSkill", "MoveToUseSkill"}) {
        // Each state is entered directly with the enemy, the skill and a point, so both are tested
        // from the same data and without a request that might itself be affected by the warm-up.
        controller->SetState(state, ControllerAIStateData(enemy->GetObjectId(), enemy->GetObjectId(),
                                                          skill->GetObjectId(), At(18, 0)));
        skill->warmingUp = true;
        uint32_t target = 0;
        // The answer is true although the other skill is dropped. The unchanged skill id is the
        // proof, as the state's name alone would look the same if the new skill had replaced the
        // old one in UseSkill.
        EXPECT_TRUE(Request(other, At(0, 0), target)) << state;
        EXPECT_EQ(State(), state);
        EXPECT_EQ(controller->GetCurrentSkillID(), skill->GetObjectId()) << state;
        skill->warmingUp = false;
    }
}

TEST_F(ControllerPlayerTest, ATrappedPlayerUsesSkillsWithinReachAndRefusesTheRest) {
    Monster* enemy = MakeMonster(10);
    controller->SetCombatEnemy(enemy->GetObjectId());
    const uint32_t skill = MakeSkill(SkillTarget_Enemy)->GetObjectId();
    controller->BeginTrap();
    ASSERT_EQ(State(), "Trapped");
    uint32_t target = enemy->GetObjectId();
    // A free player would walk to an enemy at 10. A trapped one cannot, so the request is refused
    // outright instead of going to MoveToUseSkill.
    EXPECT_FALSE(Request(skill, At(10, 0), target)) << "out of reach: not approached";
    EXPECT_EQ(State(), "Trapped");
    // At 2.9 the enemy is inside the reach of 3.0, made up of 2.5 and the margin of 0.5. The skill
    // runs in a state of its own, which returns to Trapped when it ends; the ordinary UseSkill
    // would lose the trap.
    enemy->SetPathPosition(At(2.9f, 0));
    EXPECT_TRUE(Request(skill, At(2.9f, 0), target));
    EXPECT_EQ(State(), "UseSkillWhileTrapped");
    controller->HandleEvent(Name("End"));
    EXPECT_EQ(State(), "Trapped") << "back when the skill ends";
    controller->EndTrap();
    EXPECT_EQ(State(), "Idle");
}

// --- 5. Death, respawn and pets ---

TEST_F(ControllerPlayerTest, DeathWaitsForOneRespawnActivityThenRespawns) {
    controller->CharacterIsDying();
    EXPECT_EQ(State(), "Dying");
    // The life state and the Dead state are set by hand, without playing the death animation. The
    // notice that follows is thus a late one, and must not send the player through dying again.
    player->SetLifeState(LifeState_Dead);
    controller->SetState("Dead", ControllerAIStateData());
    controller->CharacterIsDead();
    EXPECT_EQ(State(), "Dead") << "a second death notice changes nothing";

    // The first update in death starts the activity that prepares the respawn. Its id is
    // remembered, because each later frame has to wait for this same one and not start another.
    controller->DeathUpdate(100);
    const uint32_t activity = controller->GetRespawnActivityId();
    ASSERT_NE(activity, 0u);
    int frames = 0;
    // Each frame advances the activity first and then lets the controller look at it. The limit of
    // 1000 frames ends the loop if the activity never gets ready, so a fault shows as a failed
    // check and not as a hang.
    while (player->GetLifeState() == LifeState_Dead && frames < 1000) {
        EXPECT_EQ(controller->GetRespawnActivityId(), activity) << "one activity, frame " << frames;
        EXPECT_EQ(State(), "Dead");
        ActivityManager::Get()->Update(100);
        controller->DeathUpdate(100);
        ++frames;
    }
    EXPECT_GT(frames, 1) << "the activity took its time to get ready";
    EXPECT_EQ(player->GetLifeState(), LifeState_Respawning);
    EXPECT_EQ(State(), "Respawning");
    EXPECT_EQ(controller->GetRespawnActivityId(), 0u);
    EXPECT_EQ(controller->GetRespawnCountdown(), 0) << "never lowered below its start";
    // The player's record names a respawn animation, so Respawning lasts until that animation's
    // "End" event and then gives way to Idle.
    controller->HandleEvent(Name("End"));
    EXPECT_EQ(State(), "Idle");
}

TEST_F(ControllerPlayerTest, APlayerLoadedDeadStartsDead) {
    Player* dead = Make<Player>(5, 5, "", "Player");
    // The life state is set before the controller's first Update, since that is when Startup
    // chooses what comes next: Dead here, where a living player gets LongIdle.
    dead->SetLifeState(LifeState_Dead);
    dead->SetIsControllingCharacter(true);
    // From here on State() and Click() refer to the dead player's controller and no longer to the
    // one from the setup.
    controller = Objects().GetObject<ControllerPlayer>(dead->GetControllerId());
    ASSERT_NE(controller, nullptr);
    controller->Update(0);
    EXPECT_EQ(State(), "Dead");
    uint32_t id = 0;
    EXPECT_FALSE(Click(At(20, 0), id));
    EXPECT_FALSE(controller->UseItem(5, true)) << "refused while dead";
}

TEST_F(ControllerPlayerTest, APetObeysOnceAndOnlyItsOwnLeader) {
    Monster* pet = MakeMonster(3, TeamManager::DefaultPlayerTeam());
    pet->SetLeader(player->GetObjectId());
    Monster* foe = MakeMonster(8);
    controller->SetPet(pet->GetObjectId());
    uint32_t target = pet->GetObjectId();
    // Naming the pet as its own target is refused but keeps it selected, so the player can still
    // click a proper one.
    EXPECT_FALSE(controller->HandlePetAction(*player, false, false, At(3, 0), target)) << "the pet itself";
    EXPECT_EQ(controller->GetPet(), pet->GetObjectId()) << "still waiting";

    const int before = Plays();
    target = foe->GetObjectId();
    // A carried out order uses the selection up. The same call right after it is therefore
    // refused, as there is no pet left to command.
    EXPECT_TRUE(controller->HandlePetAction(*player, false, false, At(8, 0), target));
    EXPECT_EQ(Plays() - before, 1) << "the pet's attack sound";
    EXPECT_EQ(controller->GetPet(), 0u) << "given once";
    EXPECT_FALSE(controller->HandlePetAction(*player, false, false, At(8, 0), target)) << "no pet waits";

    // The leader is changed while the pet stays on the player's team, so the refusal comes from
    // the leader. Unlike the click on the pet itself, this one also drops the selection.
    pet->SetLeader(foe->GetObjectId());
    controller->SetPet(pet->GetObjectId());
    EXPECT_FALSE(controller->HandlePetAction(*player, false, false, At(8, 0), target)) << "another's pet";
    EXPECT_EQ(controller->GetPet(), 0u);
}

// --- The controller's own small parts ---

TEST_F(ControllerPlayerTest, MailboxesAndGivingItems) {
    controller->SetUserText("", 5);
    controller->SetUserText("hello", 0);
    EXPECT_EQ(controller->GetMailboxUserText(), "") << "neither empty text nor a time of 0 is queued";
    EXPECT_EQ(controller->GetMailboxUserTextTime(), 0);
    controller->SetUserText("hello", 3);
    EXPECT_EQ(controller->GetMailboxUserText(), "hello");
    EXPECT_EQ(controller->GetMailboxUserTextTime(), 3);
    // The first call removes "hello" and the second meets an empty queue, which must do no harm.
    // The item mailbox is popped while empty below for the same reason.
    controller->PopUserText();
    controller->PopUserText();
    EXPECT_EQ(controller->GetMailboxItem(), 0u);
    controller->PopMailboxItem();
    EXPECT_FALSE(controller->GiveItemToPlayer(0));
}

TEST_F(ControllerPlayerTest, AGivenItemGoesToAFreeEquipmentSlotBeforeTheBag) {
    AddRecord("Records/Items/Ring.dbr", "Class = ArmorJewelry_Ring\n");
    ItemReplicaInfo replica;
    replica.baseName = "Records/Items/Ring.dbr";
    replica.seed = 7;
    Item* ring = Item::CreateItem(replica);
    ASSERT_NE(ring, nullptr);
    // The ring goes into the bag first, so giving it has to move it to the finger slot. Equipment
    // requirements are switched off, as this new player might not meet them and the ring would
    // then stay behind.
    player->GetInventory().AddItemToInventory(ring->GetObjectId(), false);
    controller->SetIgnoreEquipmentRequirements(true);
    EXPECT_TRUE(controller->GiveItemToPlayer(ring->GetObjectId()));
    EXPECT_EQ(controller->GetEquipmentCtrl().GetItem_Finger1(), ring->GetObjectId());
}

// The record gives seconds, and 2.5 is kept as 2500 ms. The respawn countdown stays at 0, so
// loading the delay does not start it.
TEST_F(ControllerPlayerTest, TheDeathDelayIsKeptInMillisecondsButArmsNothing) {
    AddRecord("Records/Test/DelayedController.dbr", "Class = ControllerPlayer\ncontrollerDeathDelay = 2.5\n");
    auto* delayed = Objects().CreateObjectFromFile<ControllerPlayer>("Records/Test/DelayedController.dbr");
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->GetDeathDelay(), 2500);
    EXPECT_EQ(delayed->GetRespawnCountdown(), 0);
}

}  // namespace
}  // namespace GAME::test
