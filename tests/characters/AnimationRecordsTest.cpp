// The animation sets a character fills from its record or a shared animation table.
#include <gtest/gtest.h>

#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/items/Weapon.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// A bow for the hand state: the weapon kinds themselves come with the items.
class RecordTestBow : public Weapon {
    GAME_DECLARE_CLASS()
public:
    Weapon_Type GetWeaponType() const override { return Weapon_Bow; }
};
GAME_DEFINE_CLASS(RecordTestBow, Weapon)

namespace {

class AnimationRecordsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallGraphics();
        for (const char* name : {"idle", "idle2", "trans", "special", "shared"}) RegisterAnimation(name);
    }
    // Each character from a record of its own.
    Character* Make(const std::string& cls, const std::string& keys) {
        std::string path = "Records/Creatures/Anim" + std::to_string(++made_) + ".dbr";
        AddRecord(path, "Class = " + cls + "\n" + keys);
        return Objects().CreateObjectFromFile<Character>(path);
    }
    int made_ = 0;
    static const AnimationPool& Pool(const AnimationSet& set, AnimationSet_Type type) {
        return dynamic_cast<const AnimationPool&>(set.GetAnimations(type));
    }
    static const AnimationSingle& Single(const AnimationSet& set, AnimationSet_Type type) {
        return dynamic_cast<const AnimationSingle&>(set.GetAnimations(type));
    }
    static const AnimationSelected& Selected(const AnimationSet& set) {
        return dynamic_cast<const AnimationSelected&>(set.GetAnimations(AnimationSet_Special));
    }
};

TEST_F(AnimationRecordsTest, TheFirstAttackIdleWeighsOneHundred) {
    Character* c = Make("Character", "unarmedAttackIdleAnim = idle\n");
    ASSERT_NE(c, nullptr);
    AnimationSet* set = c->GetAnimationSet(AnimSet_Unarmed);
    ASSERT_NE(set, nullptr);
    const auto& entries = Pool(*set, AnimationSet_AttackIdle).GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].weight, 100.0f);
    EXPECT_EQ(entries[0].speed, 1.0f);

    Character* weighted = Make("Character",
                               "unarmedAttackIdleAnim = idle\nunarmedAttackIdleAnimSpeed = 2\n"
                               "unarmedAttackIdleAnim2 = idle2\nunarmedAttackIdleAnimWeight2 = 300\n"
                               "unarmedAttackIdleAnimWeight = 5\n");
    const auto& both = Pool(*weighted->GetAnimationSet(AnimSet_Unarmed), AnimationSet_AttackIdle).GetEntries();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].weight, 100.0f) << "the first entry has no weight key";
    EXPECT_EQ(both[0].speed, 2.0f);
    EXPECT_EQ(both[1].weight, 300.0f);
}

TEST_F(AnimationRecordsTest, TheIdleTransitionSpeedHasItsOwnSpelling) {
    Character* c = Make("Character",
                        "unarmedIdleTransAnim = trans\nunarmedIdleTransAnimSpeed = 5\nunarmedIdleTranAnimSpeed = 2\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Single(*c->GetAnimationSet(AnimSet_Unarmed), AnimationSet_IdleTransition).GetEntry().speed, 2.0f);
}

TEST_F(AnimationRecordsTest, SpecialsNeedTheirReferences) {
    Character* c = Make("Character",
                        "unarmedSpecialAnim3 = special\n"
                        "unarmedSpecialAnim4 = special\nunarmedSpecialAnimRef4 = Whirl\nunarmedSpecialAnimSpeed4 = 1.5\n");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(log.Texts(1),
              std::vector<std::string>{"AnimationSelected: Invalid reference () name for animation (special)"});
    const auto& entries = Selected(*c->GetAnimationSet(AnimSet_Unarmed)).GetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, Name("Whirl"));
    EXPECT_EQ(entries.begin()->second.speed, 1.5f);
}

TEST_F(AnimationRecordsTest, ASharedTableHoldsFifteenSpecialsForThreeStyles) {
    const std::string specials12 =
        "sHandedSpecialAnim12 = special\nsHandedSpecialAnimRef12 = Twelve\n"
        "bowSpecialAnim12 = special\nbowSpecialAnimRef12 = Twelve\n"
        "spearSpecialAnim15 = special\nspearSpecialAnimRef15 = Fifteen\n";
    Character* own = Make("Player", specials12);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->GetAnimationSet(AnimSet_SingleHanded)->DoesAnimationExist(AnimationSet_Special))
        << "a character's own record holds ten";

    AddRecord("Records/Creatures/SharedAnims.dbr", specials12 + "unarmedRunAnim = shared\n");
    Character* shared =
        Make("Player", "charAnimationTableName = Records/Creatures/SharedAnims.dbr\nunarmedWalkAnim = idle\n");
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->GetAnimationSet(AnimSet_SingleHanded)->DoesAnimationExist(AnimationSet_Special));
    EXPECT_TRUE(shared->GetAnimationSet(AnimSet_Spear)->DoesAnimationExist(AnimationSet_Special));
    EXPECT_FALSE(shared->GetAnimationSet(AnimSet_Bow)->DoesAnimationExist(AnimationSet_Special))
        << "the bow has ten in the table too";
    EXPECT_TRUE(shared->GetAnimationSet(AnimSet_Unarmed)->DoesAnimationExist(AnimationSet_Run));
    EXPECT_FALSE(shared->GetAnimationSet(AnimSet_Unarmed)->DoesAnimationExist(AnimationSet_Walk))
        << "with a table the character's own keys are not read";

    Character* missing = Make("Player", "charAnimationTableName = Records/Creatures/Nowhere.dbr\nunarmedWalkAnim = idle\n");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->GetAnimationSet(AnimSet_Unarmed)->DoesAnimationExist(AnimationSet_Walk))
        << "a table that does not load leaves the own record";
}

TEST_F(AnimationRecordsTest, AMonsterHoldsItsHandStatesSetAndAPlayerAllSix) {
    AddRecord("Records/Creatures/Archer.dbr", "Class = Monster\nbowRunAnim = idle\nunarmedRunAnim = idle\n");
    auto* monster = Objects().CreateObject<Monster>("Monster");
    auto* bow = Objects().CreateObject<RecordTestBow>("RecordTestBow");
    ASSERT_TRUE(monster && bow);
    monster->SetObjectName("Records/Creatures/Archer.dbr");
    monster->GetCombatManager().AttachItemAction(bow->GetObjectId(), EquipLocations::LeftHand);
    ASSERT_EQ(monster->GetCombatManager().GetHandState(), EquipManager_HandState::Bow);
    monster->Load(Objects().GetLoadTable("Records/Creatures/Archer.dbr"));
    for (int which = 0; which < kNumCharacterAnimationSets; ++which)
        EXPECT_EQ(monster->GetAnimationSet(static_cast<CharacterAnimationSet>(which)) != nullptr, which == AnimSet_Bow)
            << which;
    EXPECT_TRUE(monster->GetAnimationSet(AnimSet_Bow)->DoesAnimationExist(AnimationSet_Run));

    Character* player = Make("Player", "");
    ASSERT_NE(player, nullptr);
    for (int which = 0; which < kNumCharacterAnimationSets; ++which)
        EXPECT_NE(player->GetAnimationSet(static_cast<CharacterAnimationSet>(which)), nullptr) << which;
}

TEST_F(AnimationRecordsTest, TheCharacterPlaysThroughItsCurrentSet) {
    Character* c = Make("Character", "unarmedDieAnim1 = idle\nunarmedDieAnimWeight1 = 1\n");
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->PlayAnimation(AnimationSet_Die, 1.0f)) << "no set is current before the first update";
    EXPECT_EQ(c->GetCurrentAnimation(), nullptr);
    c->InitialUpdate();
    EXPECT_TRUE(c->CanPlayAnimation(AnimationSet_Die));
    EXPECT_FALSE(c->CanPlayAnimation(AnimationSet_Stun));
    ASSERT_TRUE(c->PlayAnimation(AnimationSet_Die, 1.0f));
    ASSERT_NE(c->GetCurrentAnimation(), nullptr);
    EXPECT_EQ(c->GetCurrentAnimation()->GetName(), "idle");
    EXPECT_FALSE(c->PlayAnimation(AnimationSet_Stun, 1.0f));
    EXPECT_EQ(c->LoadAnimation(""), nullptr);
    EXPECT_NE(c->LoadAnimation("trans"), nullptr);
}

}  // namespace
}  // namespace GAME::test
