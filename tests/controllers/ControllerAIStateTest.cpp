/*
 * Checks the helpers that the AI states share: finding characters in sight, picking the closest
 * entity, judging whether the way to a target is free and whether an enemy is near enough for a
 * skill. The fixture puts a monster at the origin, gives it a controller and wraps that in a state
 * which does nothing itself but makes the helpers callable. The answers depend on what stands in
 * the world at the moment of the call, so tests place, move and remove entities between calls.
 * Several helpers report bad ids through the log, whose texts are compared as whole lists.
 */
#include "Game/controllers/ControllerAIStateT.h"

#include <gtest/gtest.h>

#include "Engine/Entity.h"
#include "Engine/UniqueIdMap.h"
#include "Game/characters/DynamicBarrier.h"
#include "Game/characters/Team.h"
#include "Game/skills/Skill.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

// A static entity that paths cannot cross.
class Pillar : public Entity {
    // Together with the definition after the class, this gives the type the name by which PillarAt
    // has it created.
    GAME_DECLARE_CLASS()
public:
    bool OccludesPathing() const override { return true; }
    bool IsStatic() const override { return true; }
};
GAME_DEFINE_CLASS(Pillar, Entity)

namespace {

// A state that opens the toolkit to the test.
class ToolkitState : public ControllerAIStateT<ControllerAI, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;
    // The three callbacks are empty because the tests call the helpers directly and never run the
    // state through its life cycle.
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    using ControllerAIStateT::FindAlliesInSight;
    using ControllerAIStateT::FindAlliesOfType;
    using ControllerAIStateT::FindEnemiesInSight;
    using ControllerAIStateT::GetCharacter;
    using ControllerAIStateT::GetClosest;
    using ControllerAIStateT::IsBarrierBlocking;
    using ControllerAIStateT::IsPathClear;
    using ControllerAIStateT::ValidateObjectId;
};

class ControllerAIStateTest : public ControllerWorldTest {
protected:
    void SetUp() override {
        ControllerWorldTest::SetUp();
        self = Make(0, 0);
        self->SetTeam(TeamManager::DefaultMonsterTeam());
        // The order is fixed: the controller needs the character it steers, and the state needs
        // the controller.
        ai = Control<ControllerAI>(self, "ControllerAI");
        state = std::make_unique<ToolkitState>(ai);
        // Drops whatever the set-up logged, so that a test can compare the log's whole content
        // with its own messages.
        log.Clear();
    }
    Character* Other(float x, float z, const Team& team, const std::string& extra = "") {
        // The extra text goes into the character's record; the team is set afterwards, since sight
        // sorts characters by it.
        Character* c = Make(x, z, extra);
        c->SetTeam(team);
        return c;
    }
    uint32_t MakeSkill(const char* profile) {
        // The profile name serves as file name and as distanceProfile: "Melee" makes
        // Records/Skills/Melee.dbr. The id is returned because the distance check takes ids.
        const std::string path = std::string("Records/Skills/") + profile + ".dbr";
        AddRecord(path, std::string("Class = Skill\ndistanceProfile = ") + profile + "\n");
        return Objects().CreateObjectFromFile<Skill>(path)->GetObjectId();
    }
    Pillar* PillarAt(float x, float z) {
        Pillar* pillar = Objects().CreateObject<Pillar>("Pillar");
        // The radius gives the pillar a body, so that a line passing half a unit beside its centre
        // still meets it.
        pillar->SetBoundingRadius(1.0f);
        gEngine->GetWorld()->AddEntity(pillar, WorldCoords(At(x, z)));
        return pillar;
    }

    Character* self = nullptr;
    ControllerAI* ai = nullptr;
    // Held by pointer because the state's constructor needs a controller, which does not exist
    // before SetUp.
    std::unique_ptr<ToolkitState> state;
};

TEST_F(ControllerAIStateTest, SightSeesCharactersWithinTheViewDistanceByTeamInTheWorldsOrder) {
    const Team players = TeamManager::DefaultPlayerTeam();
    const Team monsters = TeamManager::DefaultMonsterTeam();
    Character* foe1 = Other(5, 0, players);
    Character* friend1 = Other(0, 5, monsters);
    Other(25, 0, players);  // beyond the view distance of 20
    Character* foe2 = Other(-19, 0, players);
    // The list starts with an entry already in it. It must come out once, so the search replaces
    // the content instead of adding to it.
    std::vector<Character*> seen{foe1};
    state->FindEnemiesInSight(seen);
    EXPECT_EQ(seen, (std::vector<Character*>{foe1, foe2}));
    // The same list is used again, now holding two enemies that must be gone.
    state->FindAlliesInSight(seen);
    EXPECT_EQ(seen, std::vector<Character*>{friend1}) << "itself left out";
}

TEST_F(ControllerAIStateTest, AlliesOfATypeMatchSlashesEitherWayButNotLetterCase) {
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Character\n");
    AddRecord("Records/Creatures/WOLF2.dbr", "Class = Character\n");
    auto place = [&](const char* record, float x) {
        Character* c = Objects().CreateObjectFromFile<Character>(record);
        gEngine->GetWorld()->AddEntity(c, WorldCoords(At(x, 0)));
        // The path position is kept apart from the world coordinates, so the character is given
        // the same spot in both.
        c->SetPathPosition(At(x, 0));
        return c;
    };
    Character* wolf = place("Records/Creatures/Wolf.dbr", 3);
    // A second ally in sight with another record: it is near enough to be found, so the name alone
    // must keep it out.
    place("Records/Creatures/WOLF2.dbr", 4);
    ASSERT_EQ(wolf->GetObjectName(), "Records/Creatures/Wolf.dbr");
    std::vector<Character*> found;
    state->FindAlliesOfType(found, "Records\\Creatures\\Wolf.dbr");
    EXPECT_EQ(found, std::vector<Character*>{wolf});
    // Apart from letter case this is the wolf's own path. The list still holds the wolf from the
    // search before, so an empty result also shows that a search without a match clears it.
    state->FindAlliesOfType(found, "records/creatures/wolf.dbr");
    EXPECT_TRUE(found.empty());
}

TEST_F(ControllerAIStateTest, TheClosestOfAListIsItsIndexOrMinusOne) {
    Pillar* far = PillarAt(9, 0);
    // This pillar and the next both stand 4 away from the character, one along each axis, to make
    // a tie. The farther one comes first in the list, so index 1 cannot come from merely taking
    // the first.
    Pillar* near = PillarAt(0, 4);
    Pillar* alsoNear = PillarAt(4, 0);
    const UniqueId ids[] = {UniqueId(1, 0, 0, 0), UniqueId(2, 0, 0, 0), UniqueId(3, 0, 0, 0)};
    far->SetUniqueID(ids[0]);
    near->SetUniqueID(ids[1]);
    alsoNear->SetUniqueID(ids[2]);
    EXPECT_EQ(state->GetClosest({}), -1);
    EXPECT_EQ(state->GetClosest({UniqueId(9, 9, 9, 9)}), -1) << "nothing resolves";
    EXPECT_EQ(state->GetClosest({ids[0], ids[1], ids[2]}), 1) << "the lower index of equals";
    // Shows that the third id does resolve, so it lost the tie by its place in the list and not by
    // a failed lookup.
    EXPECT_EQ(UniqueIdMap::Get()->GetEntity(ids[2]), alsoNear);
}

TEST_F(ControllerAIStateTest, APathIsBlockedOnlyByAStaticOccluderStrictlyNearerThanTheTarget) {
    Character* target = Other(10, 0, TeamManager::DefaultPlayerTeam());
    // Starting with a real entity shows that the helper resets the blocker to null, even when it
    // gives up for want of a target.
    Entity* blocker = self;
    EXPECT_FALSE(state->IsPathClear(424242, blocker)) << "no target";
    EXPECT_EQ(blocker, nullptr);

    EXPECT_TRUE(state->IsPathClear(target->GetObjectId(), blocker));
    Pillar* atTarget = PillarAt(10, 0);
    // Pillar and target both stand 10 away. An occluder has to be strictly nearer, otherwise
    // something standing right at the target would make it unreachable.
    EXPECT_TRUE(state->IsPathClear(target->GetObjectId(), blocker)) << "exactly as far as the target";
    (void)atTarget;
    // Its centre is 0.5 off the line, less than its radius of 1, so the straight way still runs
    // into it at about half the distance.
    Pillar* between = PillarAt(5, 0.5f);
    EXPECT_FALSE(state->IsPathClear(target->GetObjectId(), blocker));
    EXPECT_EQ(blocker, between);
}

TEST_F(ControllerAIStateTest, TheGroundBetweenBlocksThePathWithoutABlocker) {
    self->SetCenterOfMass(Vec3(0, 1, 0));
    // The ray runs between the two centres of mass, each 1 above its feet. On level ground it
    // stays at height 1, and for the ledge it climbs from 1 to 3. For the pit it sinks from 1 to
    // -2 over 10 units and crosses the floor at height 0 after about 3.3, well before the target.
    struct Case {
        float height;
        bool clear;
        const char* why;
    } cases[] = {
        {0.0f, true, "level ground: the ray runs above the floor"},
        {2.0f, true, "on a ledge: the ray rises"},
        {-3.0f, false, "down in a pit: the floor is met before its centre"},
    };
    for (const Case& c : cases) {
        Character* target = Other(10, 0, TeamManager::DefaultPlayerTeam());
        target->SetCenterOfMass(Vec3(0, 1, 0));
        // Moves the target up or down after it was placed at floor height, so the ray's far end
        // follows the row.
        target->SetPathPosition(WorldVec3(region, Vec3(10, c.height, 0)));
        Entity* blocker = self;
        EXPECT_EQ(state->IsPathClear(target->GetObjectId(), blocker), c.clear) << c.why;
        // Null in the blocked row too: the ground is no entity, so a caller cannot take a null
        // blocker to mean a clear path.
        EXPECT_EQ(blocker, nullptr) << c.why;
        // Taken out again so that each row is judged with its own target alone.
        gEngine->GetWorld()->RemoveEntity(target);
    }
}

TEST_F(ControllerAIStateTest, AMissingSkillIsADatabaseIssueReportedBeforeTheEnemyIsLookedUp) {
    // Neither id exists, yet the skill is the one message logged: it is checked first and the
    // helper returns before it looks for the enemy.
    EXPECT_FALSE(state->CloseEnoughToUseSkill(555, 556));
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{
                                "ControllerAIState::CloseEnoughToUseSkill() - invalid skill used by " +
                                self->GetObjectName() + ".  This is most likely a database record issue."});
    log.Clear();
    // With a real skill the check gets as far as the enemy, whose absence has its own message.
    EXPECT_FALSE(state->CloseEnoughToUseSkill(555, MakeSkill("Melee")));
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"ControllerAIState::CloseEnoughToUseSkill() - invalid enemy "
                                                     "being attacked by " + self->GetObjectName() + "."});
    log.Clear();
    // The text passed in becomes the start of the message, which tells a reader of the log which
    // caller held the bad id.
    EXPECT_EQ(state->ValidateObjectId(555, "Hunt"), nullptr);
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{"Hunt Error - invalid Object ID."});
}

TEST_F(ControllerAIStateTest, MeleeOnAStandingEnemyNeedsAnAttackSlotARunningOneTheRange) {
    const uint32_t sword = MakeSkill("Melee");
    Character* enemy = Other(6, 0, TeamManager::DefaultPlayerTeam());
    // Any path to a slot will do for a creature, whatever its length.
    const WorldVec3 slot = self->GetMoveToPoint(enemy->GetObjectId(), sword, enemy->GetPathPosition());
    ASSERT_NE(slot.GetRegion(), nullptr) << "a slot round the standing enemy";
    // Points from the enemy through the slot, so the distances below lead straight away from the
    // enemy.
    const Vec3 outwards = (slot - enemy->GetPathPosition()).Unit();
    // The tolerance of 0.5 applies to the slot, not to the enemy, so 0.45 passes and 0.55 fails
    // even where the skill's own range would reach.
    struct Case {
        float fromSlot;
        bool closeEnough;
        const char* why;
    } cases[] = {
        {0.0f, true, "on the slot"},
        {0.45f, true, "within 0.5 of it"},
        {0.55f, false, "beyond 0.5 of it, though the range would reach"},
        {3.0f, false, "far from it"},
    };
    for (const Case& c : cases) {
        WorldVec3 at = slot;
        at.Translate(outwards * c.fromSlot);
        self->SetPathPosition(at);
        EXPECT_EQ(state->CloseEnoughToUseSkill(enemy->GetObjectId(), sword), c.closeEnough) << c.why;
    }

    // From here on the enemy counts as moving, and the slot is no longer asked for: plain distance
    // to the enemy decides.
    enemy->SetActionState(ActionState_Move);
    const float reach = Character::GetTargetDistance(self->GetObjectId(), enemy->GetObjectId(), sword) + 0.5f;
    // The enemy stands at x = 6, so this leaves a gap 0.01 below the reach, and the second
    // position one 0.01 above it. The pair pins the limit down from both sides.
    self->SetPathPosition(At(6 - reach + 0.01f, 0));
    EXPECT_TRUE(state->CloseEnoughToUseSkill(enemy->GetObjectId(), sword)) << "a moving enemy: range + 0.5";
    self->SetPathPosition(At(6 - reach - 0.01f, 0));
    EXPECT_FALSE(state->CloseEnoughToUseSkill(enemy->GetObjectId(), sword));
}

TEST_F(ControllerAIStateTest, AStandingEnemyWithNoReachableSlotIsNeverCloseEnough) {
    const uint32_t sword = MakeSkill("Melee");
    Character* enemy = Other(20, 0, TeamManager::DefaultPlayerTeam());
    // A wall all round the enemy and its slots, with no way through.
    World::PathBlocker wall;
    // Centred on the enemy with half sizes of 8, the box covers x from 12 to 28 and z from -8 to
    // 8. The character at the origin is outside it.
    wall.region = region;
    wall.box.center = Vec3(20, 0, 0);
    wall.box.halfSize = Vec3(8, 1, 8);
    gEngine->GetWorld()->AddPathBlocker(wall);
    // A point without a region is how the search says that no slot can be reached. Checking it
    // first shows that the refusal below has this cause.
    EXPECT_EQ(self->GetMoveToPoint(enemy->GetObjectId(), sword, enemy->GetPathPosition()).GetRegion(), nullptr);
    EXPECT_FALSE(state->CloseEnoughToUseSkill(enemy->GetObjectId(), sword));
}

TEST_F(ControllerAIStateTest, TheNearestLivingHostileBarrierOnTheWayBlocks) {
    Character* target = Other(10, 0, TeamManager::DefaultPlayerTeam());
    // The barrier has a radius of 0.5, so one standing 4 to the side stays well clear of the
    // straight way to the target.
    auto barrierAt = [&](float x, float z, const Team& team) {
        auto* barrier = Make<DynamicBarrier>(x, z, "", "DynamicBarrier");
        barrier->SetTeam(team);
        barrier->SetBoundingRadius(0.5f);
        return barrier;
    };
    const Team hostile = TeamManager::DefaultPlayerTeam();
    const Team friendly = TeamManager::DefaultMonsterTeam();
    EXPECT_EQ(state->IsBarrierBlocking(424242), nullptr) << "no target";
    EXPECT_EQ(state->IsBarrierBlocking(target->GetObjectId()), nullptr) << "nothing on the way";

    // The first row blocks, and each later row changes one thing about it: the team, the life
    // state or the place. Each condition is thus shown to be needed by itself.
    struct Case {
        float x, z;
        bool hostile, alive, blocks;
        const char* why;
    } cases[] = {
        {5, 0, true, true, true, "a living hostile barrier on the way"},
        {5, 0, false, true, false, "a friendly barrier lets us through"},
        {5, 0, true, false, false, "a broken barrier no longer stands"},
        {5, 4, true, true, false, "beside the way"},
        {14, 0, true, true, false, "beyond the target"},
    };
    for (const Case& c : cases) {
        DynamicBarrier* barrier = barrierAt(c.x, c.z, c.hostile ? hostile : friendly);
        if (!c.alive) barrier->SetLifeState(LifeState_Dead);
        EXPECT_EQ(state->IsBarrierBlocking(target->GetObjectId()), c.blocks ? barrier : nullptr) << c.why;
        // Without this the first row's barrier would still block the way in the rows after it.
        gEngine->GetWorld()->RemoveEntity(barrier);
    }

    // The farther barrier is added first, so the answer must come from distance and not from the
    // order of adding. The two at x = 3 tie, and there the order does decide.
    DynamicBarrier* far = barrierAt(7, 0, hostile);
    DynamicBarrier* near = barrierAt(3, 0, hostile);
    DynamicBarrier* alsoNear = barrierAt(3, 0, hostile);
    (void)far;
    (void)alsoNear;
    EXPECT_EQ(state->IsBarrierBlocking(target->GetObjectId()), near) << "the nearest, the first of equals";
}

TEST_F(ControllerAIStateTest, TheCharacterIsLookedUpOnceFound) {
    // A controller without a parent has no character to look up yet.
    auto* orphan = Objects().CreateObject<ControllerAI>("ControllerAI");
    ToolkitState lonely(orphan);
    EXPECT_EQ(lonely.GetCharacter(), nullptr);
    // The failed lookup must not be remembered, or a state made before its controller was attached
    // would never find its character.
    orphan->SetParentId(self->GetObjectId());
    EXPECT_EQ(lonely.GetCharacter(), self) << "tried again while missing";
    // Once found, the character is kept without asking the parent id again, so a state goes on
    // with its first character even when the controller's parent changes.
    orphan->SetParentId(0);
    EXPECT_EQ(lonely.GetCharacter(), self) << "kept once found";
}

}  // namespace
}  // namespace GAME::test
