/*
 * Checks the text dumps of the cost records through the fixture's log. One test dumps freshly made
 * records and expects a title and nothing else; the other sets single fields and expects lines for
 * the nonzero ones. The log is cleared between dumps, because the checks count from the first text
 * logged.
 */
#include "Game/attributes/CostInfo.h"

#include <gtest/gtest.h>

#include "Game/attributes/CharAttribute.h"
#include "Game/attributes/DefenseAttribute.h"
#include "Game/attributes/SkillAttribute.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class CostInfoDump : public EngineTest {};

TEST_F(CostInfoDump, AnAllZeroRecordDumpsItsTitleOnly) {
    struct Case {
        // Lambdas without captures convert to plain function pointers, so record types with
        // separate Dump methods fit in one table.
        void (*dump)();
        const char* title;
    } cases[] = {
        {[] { CostInfo_CharacterAttributes().Dump(); }, "Character Cost Attributes"},
        {[] { CostInfo_SkillAttributes().Dump(); }, "Skill Cost Attributes"},
        {[] { CostInfo_DefenseAttributes().Dump(); }, "Defense Cost Attributes"},
        {[] { CostInfo_DamageAttributes().Dump(); }, "Damage Cost Attributes"},
        {[] { CostInfo_RetaliationAttributes().Dump(); }, "Retaliation Cost Attributes"},
        {[] { CostInfo_Augments().Dump(); }, "Augments Cost Attributes"},
        {[] { CostInfo_Shield().Dump(); }, "Shield Cost Attributes"},
    };
    for (const Case& c : cases) {
        log.Clear();
        c.dump();
        EXPECT_EQ(log.Texts(0), std::vector<std::string>{c.title});
    }
}

TEST_F(CostInfoDump, FiguresAndCounts) {
    CostInfo_CharacterAttributes character;
    // A nonzero count is enough to get the line printed, even though the figure beside it is 0.
    character.groups[CostInfo_CharacterAttributes::Group::Val].count = 2;  // figure 0, count 2
    EXPECT_EQ(character.GetCount(), 2);
    character.Dump();
    EXPECT_EQ(log.Texts(0), (std::vector<std::string>{
                                "Character Cost Attributes",
                                "   bonus          (0.000000)   bonusCount            (2)",
                            }));

    log.Clear();
    CostInfo_RetaliationAttributes retaliation;
    retaliation.avgBase = 3;
    retaliation.avgPierceRatio = 0.5f;
    retaliation.avgBonus = 1.5f;
    retaliation.count = 1;
    retaliation.Dump();
    EXPECT_EQ(log.Texts(0), (std::vector<std::string>{"Retaliation Cost Attributes",
                                                      "   avgBonus        = 1.500000",
                                                      "   count           = 1"}))
        << "retaliation never shows avgBase or avgPierceRatio";

    log.Clear();
    // This is the same object seen through its base type. Dump goes by the static type, so the
    // offensive version runs here and shows the 3 and 0.5 set above; a virtual Dump would print
    // the retaliation lines again.
    CostInfo_DamageAttributes& damage = retaliation;
    damage.Dump();
    EXPECT_EQ(log.Texts(0).at(1), "   avgBase (3.000000)  avgPierceRatio (0.500000)") << "the offensive dump does";

    retaliation.Zero();
    EXPECT_EQ(retaliation.GetCount(), 0);
    EXPECT_EQ(retaliation.avgBase, 0.0f);
}

}  // namespace
}  // namespace GAME::test
