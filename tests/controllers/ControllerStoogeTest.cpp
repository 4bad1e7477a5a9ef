// The stooge: an ambient creature that answers every hit with its own first
// skill and may drop three extra items when it dies.
#include "Game/controllers/ControllerStooge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/World.h"
#include "Game/characters/AmbientCharacter.h"
#include "Game/characters/CharacterActions.h"
#include "Game/items/Item.h"
#include "Game/network/CharacterActionPackets.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

// A stooge that keeps what it asked its creature to do.
class ShotRecordingStooge : public ControllerStooge {
    // Together with GAME_DEFINE_CLASS below, this registers the double under its own name, which
    // Stooge() passes as a string to create it.
    GAME_DECLARE_CLASS()
public:
    struct Shot {
        uint32_t target;
        WorldVec3 at;
        unsigned skill;
    };
    // Everything is read from the action before it goes to the base class, because a controller
    // that handles an action owns it and may have deleted it by the time the call returns. The two
    // casts are independent, so one action can be noted in both lists.
    void HandleAction(CharacterAction* action) override {
        if (auto* attack = dynamic_cast<AttackAction*>(action)) {
            // The packet belongs to the caller, hence the unique_ptr. The cast below is unchecked
            // and relies on an AttackAction making an AttackPacket.
            std::unique_ptr<NetPacket> packet(attack->GetNetPacket());
            const auto& fields = static_cast<const AttackPacket&>(*packet);
            shots.push_back({fields.defenderId, fields.location, fields.skillNumber});
        }
        if (auto* base = dynamic_cast<CharacterActionBase*>(action)) actions.push_back(base->ToString());
        ControllerStooge::HandleAction(action);
    }
    std::vector<Shot> shots;
    std::vector<std::string> actions;
};
GAME_DEFINE_CLASS(ShotRecordingStooge, ControllerStooge)

namespace {

class ControllerStoogeTest : public ControllerWorldTest {
protected:
    void SetUp() override {
        ControllerWorldTest::SetUp();
        InstallGraphics();
        // The last test names this animation in its unarmedSpawnAnim key, so it has to be
        // registered before any creature is made.
        RegisterAnimation("spawn");
        AddRecord("Records/Test/Skills/Zap.dbr", "Class = SkillActivated\nskillMaxLevel = 1\n");
        AddRecord("Records/Test/Drop.dbr", "Class = ItemEquipment\n");
    }
    AmbientCharacter* Ambient(float z, const std::string& keys) { return Make<AmbientCharacter>(0, z, keys, "AmbientCharacter"); }
    ShotRecordingStooge* Stooge(AmbientCharacter* creature) {
        return Control<ShotRecordingStooge>(creature, "ShotRecordingStooge");
    }
    // The sphere reaches 5 to each side of z. Tests that look for items must keep their creatures
    // more than 10 apart, or one case would count the drops of another.
    std::vector<Item*> ItemsNear(float z) {
        std::vector<Item*> items;
        GetObjectsInSphere(items, region, Sphere(Vec3(0, 0, z), 5.0f));
        return items;
    }
    // The three misc slots: the chance of the slot, and one sure entry of its loot group.
    static std::string Slot(int slot, const char* chance) {
        // Slot(2, "100") gives chanceToEquipMisc2 = 100, lootMisc2Item1 = Records/Test/Drop.dbr
        // and chanceToEquipMisc2Item1 = 100. Since the entry is sure once the slot is chosen, the
        // slot's chance alone decides the drop.
        const std::string n = std::to_string(slot);
        return "chanceToEquipMisc" + n + " = " + chance + "\nlootMisc" + n + "Item1 = Records/Test/Drop.dbr\n" +
               "chanceToEquipMisc" + n + "Item1 = 100\n";
    }
};

TEST_F(ControllerStoogeTest, AnAmbientCreatureOfTheStoogeTypeGetsAStooge) {
    AmbientCharacter* creature = Ambient(0, "controllerType = Stooge\n");
    EXPECT_NE(Objects().GetObject<ControllerStooge>(creature->GetControllerId()), nullptr);
}

TEST_F(ControllerStoogeTest, EachMiscSlotDropsByItsOwnChance) {
    struct Case {
        std::string keys;
        size_t drops;
        const char* why;
    } cases[] = {
        {"lootMisc1Item1 = Records/Test/Drop.dbr\nchanceToEquipMisc1Item1 = 100\n", 0,
         "without the chance keys the chance is 0, which no draw in [0.1, 100] reaches"},
        {Slot(1, "100") + Slot(2, "100") + Slot(3, "100"), 3, "a chance of 100 always drops, slot by slot"},
        {Slot(1, "0") + Slot(2, "100") + Slot(3, "0"), 1, "the slots are decided independently"},
        {"chanceToEquipMisc1 = 100\n", 0, "a slot whose loot names nothing drops nothing"},
    };
    float z = 0;
    for (const Case& k : cases) {
        // With steps of 20 the first search covers z from 15 to 25 and the next from 35 to 45, so
        // items left by earlier cases stay out of the count.
        z += 20;
        AmbientCharacter* creature = Ambient(z, k.keys);
        // Death is reported straight to the controller, without a fight, and the items must
        // already lie in the world when the call returns.
        Stooge(creature)->CharacterIsDead();
        const std::vector<Item*> items = ItemsNear(z);
        EXPECT_EQ(items.size(), k.drops) << k.why;
        for (const Item* item : items) EXPECT_EQ(item->GetItemReplicaInfo().baseName, "Records/Test/Drop.dbr");
    }
}

TEST_F(ControllerStoogeTest, EveryHitFiresTheFirstSkillAtItsOwnPositionWhoeverAttacked) {
    AmbientCharacter* creature =
        Ambient(0, "skillName1 = Records/Test/Skills/Zap.dbr\nskillLevel1 = 1\nskill1 = Records/Test/Skills/Zap.dbr\n");
    Character* attacker = Make(3, 0);
    ShotRecordingStooge* stooge = Stooge(creature);
    // A creature without the skill would have id 0, and the comparison of reference numbers below
    // would then prove nothing.
    ASSERT_NE(creature->GetSkillId1(), 0u);
    const unsigned reference = creature->GetSkillReferenceNumber(creature->GetSkillId1());
    // The three attackers are another character, nobody (id 0) and the creature itself; none of
    // them may change the target or stop the shot.
    for (uint32_t from : {attacker->GetObjectId(), 0u, creature->GetObjectId()}) stooge->UnderAttack(from);
    // Checking for exactly one shot per hit also keeps the loop below from passing on an empty
    // list.
    ASSERT_EQ(stooge->shots.size(), 3u);
    for (const ShotRecordingStooge::Shot& shot : stooge->shots) {
        EXPECT_EQ(shot.target, creature->GetObjectId()) << "at itself";
        EXPECT_EQ(shot.at, creature->GetCoords().GetPosition());
        EXPECT_EQ(shot.skill, reference);
    }
}

TEST_F(ControllerStoogeTest, OnlyACreatureWithASpawnAnimationPlaysItAtTheStart) {
    struct Case {
        const char* keys;
        bool plays;
    } cases[] = {{"", false}, {"unarmedSpawnAnim = spawn\n", true}};
    float z = 0;
    for (const Case& k : cases) {
        ShotRecordingStooge* stooge = Stooge(Ambient(z += 20, k.keys));
        stooge->Update(0);
        // The emptiness check must come first, as front() on an empty vector is undefined. Only
        // the first action counts, so a creature without the animation may still do something
        // else.
        const bool played = !stooge->actions.empty() && stooge->actions.front() == "PlayAnimationAction";
        EXPECT_EQ(played, k.plays) << k.keys;
    }
}

}  // namespace
}  // namespace GAME::test
