/*
 * Checks how a Bonus is read from a record and summed into one value, and which members survive
 * assignment as against copying. The tests need no engine fixture: a LoadTable parsed from text is
 * enough.
 */
#include <gtest/gtest.h>

#include "Engine/LoadTable.h"
#include "Game/items/Bonus.h"

namespace GAME::test {
namespace {

TEST(Bonus, RecordKeysAndTotalValue) {
    LoadTable record;
    record.Parse(
        "bonusLifePoints = 10\nbonusLifePercent = 5\nbonusManaPoints = 4\nbonusManaPercent = 2\n"
        "bonusGoldPoints = 100\nbonusSkillPoints = 1\nbonusAttributePoints = 2\nbonusExperiencePoints = 300\n"
        "bonusEffectName = Records/Fx/Glow.dbr\n");
    Bonus bonus;
    bonus.leadingWord = 7;
    bonus.Load(record);
    EXPECT_EQ(bonus.leadingWord, 7u) << "the ids are no record keys";
    EXPECT_EQ(bonus.effectName, "Records/Fx/Glow.dbr");
    // The arguments weigh the percentages: life 5 * 2 = 10, mana 2 * 10 = 20. With the points 10 +
    // 4 + 100 + 1 + 2 + 300 the total is 447.
    EXPECT_FLOAT_EQ(bonus.GetTotalValue(2, 10), 5 * 2 + 10 + 4 + 2 * 10 + 100 + 1 + 2 + 300);

    Bonus empty;
    empty.Load(LoadTable());
    EXPECT_FLOAT_EQ(empty.GetTotalValue(1, 1), 0) << "a record without bonus keys gives nothing";
}

TEST(Bonus, AssignmentKeepsTheTargetsEffectNameCopyingTakesIt) {
    Bonus source;
    source.lifePoints = 3;
    source.trailingWord = 9;
    source.effectName = "Records/Fx/Source.dbr";
    Bonus target;
    target.effectName = "Records/Fx/Target.dbr";
    // Assignment copies the numbers and ids but leaves effectName alone, unlike the copy
    // constructor below.
    target = source;
    EXPECT_FLOAT_EQ(target.lifePoints, 3);
    EXPECT_EQ(target.trailingWord, 9u);
    EXPECT_EQ(target.effectName, "Records/Fx/Target.dbr") << "bonus packets carry no effect name";
    Bonus copy(source);
    EXPECT_EQ(copy.effectName, "Records/Fx/Source.dbr");
}

}  // namespace
}  // namespace GAME::test
