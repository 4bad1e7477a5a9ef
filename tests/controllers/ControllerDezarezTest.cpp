// Dezarez: its sickle lost (in the fight or in a restored game), the attack
// that lasts while lifted objects fly, the objects that explode at its death,
// and its drop zones.
#include "Game/controllers/ControllerDezarez.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/AttachPointOffsets.h"
#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/Name.h"
#include "Game/characters/Dezarez.h"
#include "Game/core/BinaryWriter.h"
#include "Game/items/Item.h"
#include "Game/skills/Skill_AttackTelekinesis.h"
#include "Game/world/DezarezDropZone.h"
#include "Game/world/FxPak.h"
#include "Game/world/ProjectileTelekinesis.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Each test builds its boss, sickles and rocks from the records SetUp registers, so a record has
// to exist before the helper that names it is called. The helpers return raw pointers or ids, and
// the object manager holds the objects themselves.
class ControllerDezarezTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        AddRecord("Records/Test/DezarezAI.dbr", "Class = ControllerDezarez\n");
        AddRecord("Records/Fx/SickleBlast.dbr", "Class = FxPak\n");
        AddRecord("Records/Items/Sickle.dbr", "Class = ItemEquipment\n");
        AddRecord("Records/FX/Beam.dbr", "Class = ChaosBeam\n");
        AddRecord("Records/Test/Skills/Lift.dbr",
                  "Class = Skill_AttackTelekinesis\nskillMaxLevel = 1\nchaosBeamName = Records/FX/Beam.dbr\n");
        AddRecord("Records/Test/Rock.dbr", "Class = ProjectileTelekinesis\n");
    }
    // The telekinesis skill takes slot 6 and is added after the keys Skills() supplies. The
    // controller record gives the boss the controller class under test, and sickleExplosion names
    // the effect that Explosions() later looks for.
    Dezarez* Boss(float x, float z) {
        return Make<Dezarez>(x, z,
                             "controller = Records/Test/DezarezAI.dbr\nsickleExplosion = Records/Fx/SickleBlast.dbr\n" +
                                 Skills() + "skillName6 = Records/Test/Skills/Lift.dbr\nskillLevel6 = 1\n",
                             "Dezarez");
    }
    static ControllerMonster* Brain(const Character* c) {
        return Objects().GetObject<ControllerMonster>(c->GetControllerId());
    }
    // Returns the id rather than the pointer, because the tests ask about the sickle after it may
    // have left the inventory. The callers run ExecuteCommands afterwards, before they rely on the
    // sickle being in the hand.
    static uint32_t Sickle(Dezarez* boss, EquipLocations hand) {
        ItemReplicaInfo info;
        info.baseName = "Records/Items/Sickle.dbr";
        Item* sickle = Item::CreateItem(info);
        boss->AttachItemAction(sickle->GetObjectId(), hand);
        return sickle->GetObjectId();
    }
    ProjectileTelekinesis* Rock(float x) {
        auto* made = Objects().CreateObjectFromFile<ProjectileTelekinesis>("Records/Test/Rock.dbr");
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0)));
        return made;
    }
    // Scans the whole world, not the surroundings of one boss, so a blast left over from an
    // earlier table row would be counted again. The class test before the static_cast is what
    // makes the cast valid.
    static std::vector<FxPak*> Explosions() {
        std::vector<FxPak*> found;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (entity->GetClassInfo().IsA(FxPak::classInfo)) found.push_back(static_cast<FxPak*>(entity));
        return found;
    }
};

// Rows stand 40 apart along z and share one world. Each row arms the hands it names, explodes the
// sickle, and then checks the queued commands, the blast's place and what is left in the
// inventory.
TEST_F(ControllerDezarezTest, TheSickleIsTakenFromEitherHandAndExplodesAtThatHand) {
    struct Case {
        bool right, left;
        size_t commands;
        const char* why;
    } cases[] = {
        {true, true, 2, "the right hand first: detached, then out of the inventory"},
        {false, true, 2, "else the left hand"},
        {false, false, 0, "no sickle: nothing to queue, yet the blast at the left hand"},
    };
    float z = 0;
    for (const Case& k : cases) {
        z += 40;
        Dezarez* boss = Boss(0, z);
        ControllerMonster* c = Brain(boss);
        c->Update(0);
        c->SetState("Return", ControllerAIStateData());
        // The two hands differ in the sign of x, so the blast's position tells which hand was
        // used. For the first row, with z = 40, the right hand gives (1, 2, 40) and the left would
        // give (-1, 2, 40).
        SetAttachPointOffset(*boss, Name("R Hand"), Vec3(1, 2, 0));
        SetAttachPointOffset(*boss, Name("L Hand"), Vec3(-1, 2, 0));
        const uint32_t right = k.right ? Sickle(boss, EquipLocations::RightHand) : 0;
        const uint32_t left = k.left ? Sickle(boss, EquipLocations::LeftHand) : 0;
        // Empties the queue before the call under test. The counts of 2 and 0 below then belong to
        // UnequipAndExplodeSickle alone.
        boss->ExecuteCommands();

        boss->UnequipAndExplodeSickle(true);
        EXPECT_EQ(boss->GetNumQueuedCommands(), k.commands) << k.why;
        EXPECT_TRUE(boss->IsSickleExploded()) << k.why;
        EXPECT_TRUE(InState(c, "Idle")) << k.why;
        const std::vector<FxPak*> blasts = Explosions();
        ASSERT_EQ(blasts.size(), 1u) << k.why;
        // The left hand is also the fallback when neither hand holds a sickle, so the second and
        // third rows both expect -1.
        const float x = k.right ? 1.0f : -1.0f;
        EXPECT_EQ(blasts[0]->GetPosition(), WorldVec3(region, Vec3(x, 2, z))) << k.why;
        EXPECT_EQ(blasts[0]->GetCoords().GetXAxis(), Vec3(1, 0, 0)) << k.why;
        // The blast is removed before the next row, which again expects to find exactly one in the
        // world. Marking it is not enough: DestroyPendingObjects carries the destruction out.
        Objects().DestroyObjectEx(blasts[0], __FILE__, __LINE__);
        Objects().DestroyPendingObjects(-1);

        boss->ExecuteCommands();
        if (right) {
            EXPECT_FALSE(boss->HasItem(right)) << k.why;
        }
        if (left) {
            // One call takes one sickle. With both hands armed the left one stays (k.right is
            // true), and with the left hand alone armed it goes (k.right is false).
            EXPECT_EQ(boss->HasItem(left), k.right) << k.why;
        }
    }
}

// Checks the saved bytes first, then restores them into two armed bosses: one from a save with the
// sickle gone, one from a save with it still there.
TEST_F(ControllerDezarezTest, ARestoredBossWithoutItsSickleLosesItAgainWithoutTheBlast) {
    Dezarez* saved = Boss(0, 0);
    saved->UnequipAndExplodeSickle(false);
    BinaryWriter writer;
    saved->SaveState(writer);
    BinaryWriter monster;
    // The qualified call writes the base class's part alone. The boss's own stream must be exactly
    // those bytes followed by four more, 1, 0, 0, 0, which is the number one with its low byte
    // first.
    saved->Monster::SaveState(monster);
    std::vector<uint8_t> expected = monster.GetBytes();
    expected.insert(expected.end(), {1, 0, 0, 0});
    EXPECT_EQ(writer.GetBytes(), expected);

    Dezarez* restored = Boss(0, 20);
    // The restored boss is given a sickle beforehand, so that the restore has something to take
    // away.
    const uint32_t sickle = Sickle(restored, EquipLocations::RightHand);
    restored->ExecuteCommands();
    const std::vector<uint8_t> bytes = writer.GetBytes();
    BinaryReader reader(bytes);
    ASSERT_TRUE(restored->RestoreState(reader));
    EXPECT_TRUE(restored->IsSickleExploded());
    EXPECT_EQ(restored->GetNumSickleExplosions(), 0);
    EXPECT_TRUE(Explosions().empty());
    // RestoreState only queues the removal, so the inventory is checked after the queue has run.
    restored->ExecuteCommands();
    EXPECT_FALSE(restored->HasItem(sickle));

    Dezarez* whole = Boss(0, 40);
    const uint32_t kept = Sickle(whole, EquipLocations::RightHand);
    whole->ExecuteCommands();
    // Reuses the base bytes but ends them with a zero flag. Restoring that must leave the queue
    // empty and the sickle where it is.
    std::vector<uint8_t> unexploded = monster.GetBytes();
    unexploded.insert(unexploded.end(), {0, 0, 0, 0});
    BinaryReader again(unexploded);
    ASSERT_TRUE(whole->RestoreState(again));
    EXPECT_FALSE(whole->IsSickleExploded());
    EXPECT_EQ(whole->GetNumQueuedCommands(), 0u);
    EXPECT_TRUE(whole->HasItem(kept));
}

// The same "End" event is sent twice: once during an attack with Bite, which it ends, and once
// while telekinesis is unfinished, when it must not end the attack.
TEST_F(ControllerDezarezTest, TheAttackEndsOnlyOnceTheLiftedObjectsAreDone) {
    Dezarez* boss = Boss(0, 0);
    ControllerMonster* c = Brain(boss);
    c->Update(0);
    Character* foe = Foe(1);
    const uint32_t lift = SkillOf(boss, "Lift");
    ASSERT_NE(lift, 0u);
    auto* telekinesis = Objects().GetObject<Skill_AttackTelekinesis>(lift);
    ASSERT_NE(telekinesis, nullptr);
    ASSERT_TRUE(telekinesis->IsTelkineFinished());

    c->SetState("Attack", ControllerAIStateData(foe->GetObjectId(), 0, SkillOf(boss, "Bite"), WorldVec3()));
    ASSERT_TRUE(InState(c, "Attack"));
    // Shows that this controller supplies its own state under the name "Attack", in place of the
    // ordinary one.
    EXPECT_NE(dynamic_cast<ControllerDezarezStateAttack*>(c->GetState("Attack")), nullptr);
    c->HandleEvent(Name("End"));
    EXPECT_FALSE(InState(c, "Attack")) << "another skill: the ordinary attack's end";

    c->SetState("Attack", ControllerAIStateData(foe->GetObjectId(), 0, lift, WorldVec3()));
    ASSERT_TRUE(InState(c, "Attack"));
    // The rock has to be in the world before the swipe, which then leaves the skill unfinished.
    // The assertion on IsTelkineFinished guards that premise; without it the last check would
    // prove nothing.
    Rock(3);
    ASSERT_TRUE(telekinesis->SetAvailability(false, false));
    telekinesis->SwipeAction(*boss, Name("Swipe"), 0, At(0, 0));
    ASSERT_FALSE(telekinesis->IsTelkineFinished());
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Attack")) << "the lifted object is still on its way";
}

// The rocks at 29 and 31 lie on either side of the limit. The one at 5 is well inside it, so its
// escape can come only from its state and not from its distance.
TEST_F(ControllerDezarezTest, AtDeathOnlyIdleObjectsWithin30Explode) {
    Dezarez* boss = Boss(0, 0);
    ProjectileTelekinesis* near = Rock(29);
    ProjectileTelekinesis* far = Rock(31);
    ProjectileTelekinesis* thrown = Rock(5);
    // Takes the rock out of Idle before the boss dies, which the assertion below confirms.
    thrown->ProjectileFall();
    ASSERT_FALSE(thrown->IsIdle());
    boss->CharacterIsDying();
    EXPECT_EQ(near->GetState(), ProjectileTelekinesis::Exploded);
    EXPECT_EQ(far->GetState(), ProjectileTelekinesis::Idle);
    EXPECT_NE(thrown->GetState(), ProjectileTelekinesis::Exploded) << "already on its way";
}

TEST_F(ControllerDezarezTest, ADropZoneIsNeitherSeenNorHitInPlay) {
    AddRecord("Records/Level/Zone.dbr", "Class = DezarezDropZone\nradius = 3\n");
    // The ray starts at z = -10 and points at the zone's centre. With a radius of 3 it enters at z
    // = -3, which is 10 - 3 = 7 along the ray.
    Ray ray;
    ray.origin = Vec3(0, 0, -10);
    ray.direction = Vec3(0, 0, 1);
    for (bool editor : {false, true}) {
        // The mode is set before the zone is created and first updated, so the zone goes through
        // InitialUpdate in the mode being tested.
        gEngine->SetEditor(editor);
        auto* zone = Objects().CreateObjectFromFile<DezarezDropZone>("Records/Level/Zone.dbr");
        gEngine->GetWorld()->AddEntity(zone, WorldCoords(At(0, 0)));
        zone->InitialUpdate();
        EXPECT_EQ(zone->IsVisible(), editor);
        EXPECT_FALSE(zone->CanCollide(nullptr));
        EXPECT_FALSE(zone->OccludesPathing());
        // In the editor the scale follows the record's radius of 3, while in play it stays at 1.
        EXPECT_FLOAT_EQ(zone->GetScale(), editor ? 3.0f : 1.0f);
        Intersection hit;
        zone->GetIntersection(ray, hit, PhysicsSurface_Grass);
        if (editor) {
            EXPECT_FLOAT_EQ(hit.distance, 7.0f);
            EXPECT_EQ(hit.point, Vec3(0, 0, -3));
        } else {
            EXPECT_EQ(hit.distance, kInfinity);
        }
        // A fresh result is needed here, since in the editor pass the first one already holds the
        // hit at 7.
        Intersection none;
        zone->GetIntersection(ray, none, PhysicsSurface_Default);
        EXPECT_EQ(none.distance, kInfinity) << "surface 0 never hits";
    }
    // The mode is set on the global engine, so it is switched back before the test ends.
    gEngine->SetEditor(false);
}

}  // namespace
}  // namespace GAME::test
