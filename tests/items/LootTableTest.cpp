// Loot tables and randomizer tables: draw order, walk rules, chance tests,
// nesting, and the affix lists of item tables.
#include <gtest/gtest.h>

#include "Game/core/RandomUniform.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/LootItemTableRandomizer.h"
#include "Game/items/LootTable.h"
#include "tests/items/LootTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// The tests and their cases rewrite this one path, so a table object has to be loaded after the
// record is added.
constexpr const char* kTable = "Records/Loot/Table.dbr";
constexpr const char* kAffix = "Records/Affix/Sharp.dbr";
constexpr const char* kAffix2 = "Records/Affix/OfFire.dbr";

class LootTables : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both affixes are plain LootRandomizer records, not randomizer tables, so following a
        // name ends at them.
        AddRecord(kAffix, "Class = LootRandomizer\n");
        AddRecord(kAffix2, "Class = LootRandomizer\n");
    }
    // A randomizer table whose single entry is name.
    static void AddRandomizerTable(const std::string& path, const std::string& name) {
        // With one weighted entry the roll cannot change the name, but it is still drawn and
        // counts as a step.
        AddRecord(path, "Class = LootRandomizerTable\nrandomizerName1 = " + name + "\nrandomizerWeight1 = 4\n");
    }
    struct Names {
        std::string item, prefix, suffix;
        bool operator==(const Names&) const = default;
    };
    // The loot table of kTable picked once from seed; steps counts the draws.
    static Names PickLootTable(Names names, unsigned long seed, int& steps) {
        LootTable table;
        EXPECT_TRUE(table.ManualLoad(kTable));
        RandomUniform gen, before;
        gen.Seed(seed);
        before = gen;
        table.GetLootName(names.item, names.prefix, names.suffix, gen);
        steps = StepsBetween(before, gen);
        return names;
    }
};

// Exposes the chance roll and weighted pick of one affix list.
class LootTableProbe : public LootTable {
public:
    using LootTable::GetRandomizerName;
};

TEST_F(LootTables, LootTableDrawOrder) {
    const std::string sword = "lootName1 = Records/Item/Sword.dbr\nlootWeight1 = 5\n";
    const std::string prefixes = std::string("prefixRandomizerName1 = ") + kAffix + "\nprefixRandomizerWeight1 = 3\n";
    const std::string suffixes = std::string("suffixRandomizerName1 = ") + kAffix2 + "\nsuffixRandomizerWeight1 = 3\n";
    // Each case fixes both the names and the number of draws. The count is what catches a draw
    // that is skipped or added without changing a name.
    struct Case {
        std::string record;
        int steps;
        Names expected;
        const char* why;
    } cases[] = {
        {sword + prefixes + suffixes + "prefixRandomizerChance = 100\nsuffixRandomizerChance = 0\nbothPrefixSuffix = 1\n", 5,
         {"Records/Item/Sword.dbr", kAffix, "s"},
         "loot, prefix chance and pick, suffix chance (fails: the caller's suffix stays), outcome; a plain affix "
         "record is no table and takes no draw"},
        {prefixes + suffixes + "prefixRandomizerChance = 100\nsuffixRandomizerChance = 100\n", 1, {"i", "p", "s"},
         "no loot entry: one draw, nothing touched"},
        {sword + prefixes + suffixes + "prefixRandomizerChance = 100\nsuffixRandomizerChance = 100\n", 6,
         {"Records/Item/Sword.dbr", kAffix, kAffix2}, "all outcome weights 0: the roll is 0 and keeps both"},
        {sword + prefixes + suffixes +
             "prefixRandomizerChance = 100\nsuffixRandomizerChance = 100\nnoPrefixNoSuffix = 1000000\n",
         6, {"Records/Item/Sword.dbr", "", ""}, "both picks are drawn, then the outcome clears them"},
        {sword + prefixes + suffixes + "prefixRandomizerChance = 100\nsuffixRandomizerChance = 100\nprefixOnly = 1000000\n",
         6, {"Records/Item/Sword.dbr", kAffix, ""}, "prefix only clears the suffix"},
    };
    for (const Case& c : cases) {
        // A weight of 1000000 makes its outcome all but certain, so these cases do not hinge on
        // the exact roll of the seed.
        AddRecord(kTable, "Class = LootTable\n" + c.record);
        int steps = 0;
        // The starting names are not empty, so a name left alone ("s") differs from one the
        // outcome cleared ("").
        EXPECT_EQ(PickLootTable({"i", "p", "s"}, 77, steps), c.expected) << c.why;
        // The full count of 6 is one loot draw, a chance and a pick for each affix, and the
        // outcome. A failed chance saves its pick and gives 5.
        EXPECT_EQ(steps, c.steps) << c.why;
    }
}

TEST_F(LootTables, AnEmptyRandomizerTableDrawsAndGivesNoName) {
    AddRecord("Records/Loot/Empty.dbr", "Class = LootRandomizerTable\nrandomizerName1 = Records/Affix/Sharp.dbr\n");
    LootRandomizerTable table;
    ASSERT_TRUE(table.ManualLoad("Records/Loot/Empty.dbr")) << "an entry without weight is skipped";
    RandomUniform gen, before;
    gen.Seed(5);
    before = gen;
    // Unlike a loot table without entries, which leaves the caller's names, an empty randomizer
    // table overwrites this text with an empty name.
    std::string out = "caller";
    table.GetRandomizerName(out, gen);
    EXPECT_EQ(out, "");
    EXPECT_EQ(StepsBetween(before, gen), 1);
}

TEST_F(LootTables, AChangedRecordIsReadAfresh) {
    RandomUniform gen;
    gen.Seed(1);
    std::string out;
    for (const char* affix : {kAffix, kAffix2}) {
        // The second pass puts different content under the same path. A new table object must then
        // give the new affix, so nothing read in the first pass may be reused.
        AddRandomizerTable("Records/Loot/R.dbr", affix);
        LootRandomizerTable table;
        ASSERT_TRUE(table.ManualLoad("Records/Loot/R.dbr"));
        table.GetRandomizerName(out, gen);
        EXPECT_EQ(out, affix);
    }
}

TEST_F(LootTables, ManualLoadComparesTheClassExactly) {
    AddRecord("Records/Loot/A.dbr", "Class = LootTable\nlootName1 = X\nlootWeight1 = 1\n");
    AddRecord("Records/Loot/B.dbr", "Class = loottable\nlootName1 = X\nlootWeight1 = 1\n");
    AddRecord("Records/Loot/C.dbr", "Class = LootRandomizerTable\nrandomizerName1 = X\nrandomizerWeight1 = 1\n");
    struct Case {
        const char* record;
        bool lootTable, randomizerTable;
        const char* why;
    } cases[] = {
        {"Records/Loot/A.dbr", true, false, "a loot table"},
        {"Records/Loot/B.dbr", false, false, "letter case counts"},
        {"Records/Loot/C.dbr", false, true, "a randomizer table"},
        {"Records/Loot/None.dbr", false, false, "a missing record"},
        {"", false, false, "no name"},
    };
    // Both table types are tried on every record, so each accepted class is also shown to be
    // refused by the other type.
    for (const Case& c : cases) {
        LootTable loot;
        LootRandomizerTable randomizer;
        EXPECT_EQ(loot.ManualLoad(c.record), c.lootTable) << c.why;
        EXPECT_EQ(randomizer.ManualLoad(c.record), c.randomizerTable) << c.why;
    }
    // A refused record loads nothing: the table still has no entry to give.
    LootTable refused;
    // Record B does hold a weighted entry X. Had the refused load kept any of it, the pick below
    // would replace "kept".
    refused.ManualLoad("Records/Loot/B.dbr");
    std::string item = "kept", prefix, suffix;
    RandomUniform gen;
    gen.Seed(3);
    refused.GetLootName(item, prefix, suffix, gen);
    EXPECT_EQ(item, "kept");
}

TEST_F(LootTables, ChanceTestsDifferBetweenLootTablesAndItemTableLists) {
    // State 0 makes every draw its minimum: the chance roll is exactly 0.0.
    RandomUniform zero;
    zero.Seed(0);
    LootTableProbe probe;
    std::string out = "caller";
    // The list, the chance and the output are passed directly, so no record or loot draw comes
    // before the chance roll under test.
    probe.GetRandomizerName({{kAffix, 1}}, 0.0f, 1.0f, out, zero);
    EXPECT_EQ(out, "caller") << "a loot table needs r < chance: chance 0 never picks";

    AddRandomizerTable("Records/Loot/R.dbr", kAffix);
    // The record sets no prefix chance, so the chance is 0 here. Its one outcome weight selects
    // both affixes, which brings the prefix list into play.
    AddRecord(kTable, "prefixRandomizerName1 = Records/Loot/R.dbr\nprefixRandomizerWeight1 = 1\nbothPrefixSuffix = 1\n");
    LootItemTableRandomizer lists;
    lists.LoadFromDatabase(kTable);
    std::string prefix, suffix;
    // The same generator can be used again: a step multiplies the state, so state 0 stays 0 and
    // this chance roll is 0.0 too.
    lists.GetRandomizerNames(prefix, suffix, zero);
    EXPECT_EQ(prefix, kAffix) << "an item table list passes at r <= chance: a draw of 0.0 picks at chance 0";

    // The draw just below 100 rounds to 100.0f as a float; the whole value still passes.
    RandomUniform high;
    // 2147483646 is the highest state the generator can reach, one below its modulus, so the next
    // draw is the largest possible.
    high.Seed(SeedBeforeState(2147483646u));
    RandomUniform rounded = high;
    // Checks the premise on a copy, leaving high in place for the probe. If the value did not
    // round up to 100.0f, the pick below would prove nothing.
    ASSERT_EQ(rounded.FGenerate(0.0f, 100.0f), 100.0f);
    out = "caller";
    probe.GetRandomizerName({{kAffix, 1}}, 100.0f, 1.0f, out, high);
    EXPECT_EQ(out, kAffix) << "chance 100 always picks";
}

TEST_F(LootTables, WalkRulesAtTheBoundary) {
    // Running sums 1 and 2; a roll of 1 reaches the first sum.
    AddRecord("Records/Loot/Two.dbr",
              "Class = LootRandomizerTable\nrandomizerName1 = A\nrandomizerWeight1 = 1\nrandomizerName2 = B\n"
              "randomizerWeight2 = 1\n");
    LootRandomizerTable table;
    ASSERT_TRUE(table.ManualLoad("Records/Loot/Two.dbr"));
    RandomUniform gen;
    // The total weight is 2, so the roll is 0, 1 or 2. Rolls 0 and 1 give A and 2 gives B; a
    // strict comparison would give B at 1.
    gen.Seed(FindSeed([](RandomUniform& g) { return g.IGenerate(0, 2) == 1; }));
    std::string out;
    table.GetRandomizerName(out, gen);
    EXPECT_EQ(out, "A") << "randomizer tables take the first entry with roll <= sum";

    // Cumulative weights 1 and 2, roll drawn up to 1; a roll of 1 is not below the first.
    AddRandomizerTable("Records/Loot/RA.dbr", "A");
    AddRandomizerTable("Records/Loot/RB.dbr", "B");
    AddRecord(kTable,
              "prefixRandomizerChance = 100\nprefixRandomizerName1 = Records/Loot/RA.dbr\nprefixRandomizerWeight1 = 1\n"
              "prefixRandomizerName2 = Records/Loot/RB.dbr\nprefixRandomizerWeight2 = 1\nprefixOnly = 1\n");
    LootItemTableRandomizer lists;
    lists.LoadFromDatabase(kTable);
    // Draws: outcome, chance, entry roll, the randomizer table's own roll.
    gen.Seed(FindSeed([](RandomUniform& g) {
        // The entry roll is the third draw of a list pick. The outcome and chance draws are
        // replayed first, so that the roll being tested is the one the list will see.
        g.IGenerate(0, 1);
        g.FGenerate(0, 100);
        return g.IGenerate(0, 1) == 1;
    }));
    std::string prefix, suffix = "s";
    lists.GetRandomizerNames(prefix, suffix, gen);
    // Here roll 0 gives A and roll 1 gives B, the opposite side of the boundary from the
    // randomizer table above.
    EXPECT_EQ(prefix, "B") << "item table lists take the first cumulative weight above the roll";
    EXPECT_EQ(suffix, "s");
}

TEST_F(LootTables, NestedRandomizerTablesResolveUpToSixTimes) {
    // The list entry R1 is the starting name. With 5 tables the fifth resolution gives the affix.
    // With 6 the sixth gives it and warns. With 7 the sixth gives R7, which is kept.
    struct Case {
        int tables;
        std::string expected;
        int warnings;
        const char* why;
    } cases[] = {
        {5, kAffix, 0, "five tables resolve fully"},
        {6, kAffix, 1, "the sixth resolution warns, also when it gives a plain affix"},
        {7, "Records/Loot/R7.dbr", 1, "the sixth name stands even when it is a table"},
    };
    for (const Case& c : cases) {
        log.Clear();
        // The last table of a case names the affix, and the next case rewrites it to name one more
        // table.
        for (int i = 1; i <= c.tables; ++i)
            AddRandomizerTable("Records/Loot/R" + std::to_string(i) + ".dbr",
                               i == c.tables ? std::string(kAffix) : "Records/Loot/R" + std::to_string(i + 1) + ".dbr");
        AddRecord(kTable,
                  "Class = LootTable\nlootName1 = Records/Item/Sword.dbr\nlootWeight1 = 1\nprefixRandomizerChance = 100\n"
                  "prefixRandomizerName1 = Records/Loot/R1.dbr\nprefixRandomizerWeight1 = 1\n");
        int steps = 0;
        Names names = PickLootTable({}, 11, steps);
        EXPECT_EQ(names.prefix, c.expected) << c.why;
        std::vector<std::string> warnings = log.Texts(1);
        // Must be fatal, since the text check below reads the first warning and relies on its
        // being there.
        ASSERT_EQ(static_cast<int>(warnings.size()), c.warnings) << c.why;
        if (c.warnings) {
            EXPECT_EQ(warnings[0], "Recursion too deep on LootTable (" + c.expected + ")");
        }
    }
}

// An item table list draws the outcome first and then only the affixes it calls for, whereas a
// loot table draws the affixes first. Outcome, chance, entry and the nested table's roll make 4
// steps; an outcome with nothing to pick makes 1.
TEST_F(LootTables, ItemTableListsRouteTheOutcome) {
    AddRandomizerTable("Records/Loot/RP.dbr", "Prefix");
    AddRandomizerTable("Records/Loot/RBroken.dbr", "Broken");
    const std::string lists =
        "prefixRandomizerChance = 100\nprefixRandomizerName1 = Records/Loot/RP.dbr\nprefixRandomizerWeight1 = 1\n"
        "brokenRandomizerChance = 100\nbrokenRandomizerName1 = Records/Loot/RBroken.dbr\nbrokenRandomizerWeight1 = 1\n";
    struct Case {
        std::string record;
        std::string prefix, suffix;
        int steps;
        const char* why;
    } cases[] = {
        {lists + "brokenOnly = 1000000\n", "Broken", "s", 4, "a broken affix comes in the prefix"},
        {lists + "suffixOnly = 1000000\n", "p", "s", 1, "an empty suffix list makes no draw"},
        {lists + "noPrefixNoSuffix = 1000000\n", "p", "s", 1, "neither: the caller's names stay"},
        {std::string("prefixRandomizerChance = 100\nprefixRandomizerName1 = ") + kAffix +
             "\nprefixRandomizerWeight1 = 1\nprefixOnly = 1\n",
         "", "s", 4, "an entry that is no randomizer table still draws, and gives no name"},
    };
    for (const Case& c : cases) {
        AddRecord(kTable, c.record);
        LootItemTableRandomizer randomizer;
        randomizer.LoadFromDatabase(kTable);
        RandomUniform gen, before;
        // The range matches the outcome roll of the cases with weight 1000000, so their roll is
        // above 0 and falls inside the one outcome that has weight.
        gen.Seed(FindSeed([](RandomUniform& g) { return g.IGenerate(0, 1000000) > 0; }));
        before = gen;
        // Affixes the outcome does not call for keep these values. A loot table would clear them
        // instead.
        std::string prefix = "p", suffix = "s";
        randomizer.GetRandomizerNames(prefix, suffix, gen);
        EXPECT_EQ(prefix, c.prefix) << c.why;
        EXPECT_EQ(suffix, c.suffix) << c.why;
        EXPECT_EQ(StepsBetween(before, gen), c.steps) << c.why;
    }
}

TEST_F(LootTables, OutcomeWeightAdjustments) {
    AddRecord(kTable, "bothPrefixSuffix = 40\nnoPrefixNoSuffix = 100\nprefixOnly = 3\nsuffixOnly = 0\nbrokenOnly = 20\n");
    using W = LootItemTableRandomizer::OutcomeWeights;
    // Fields: noPrefixNoSuffix, bothPrefixSuffix, prefixOnly, suffixOnly, brokenOnly.
    RandomizerWeightModifiers raise{50, 50, 33, 80, 10};
    LootItemTableRandomizer r;
    r.LoadFromDatabase(kTable);
    r.SetWeightModifiers(raise);
    // Both: 40 + 50 * 40 / 100 = 60. Neither: 100 + 50 = 150. Prefix: 33 * 3 / 100 truncates to 0,
    // so 3 stays. Broken: 20 + 2 = 22.
    EXPECT_EQ(r.GetOutcomeWeights(), (W{60, 150, 3, 0, 22})) << "w + m * w / 100, the division truncating";
    r.SetNoBrokenItems();
    // The modifiers are applied before the move: 150 + 22 = 172. Moving the unraised 20 would give
    // 170.
    EXPECT_EQ(r.GetOutcomeWeights(), (W{60, 172, 3, 0, 0})) << "the raised broken weight moves to neither";
    r.OverrideWeightsAndChance();
    // The override replaces the record's weights, the modifiers and the ban on broken items alike,
    // so the broken weight is back.
    EXPECT_EQ(r.GetOutcomeWeights(), (W{100, 0, 0, 0, 100}));

    // A second object is needed because the first one's weights are now overridden.
    LootItemTableRandomizer lowered;
    lowered.LoadFromDatabase(kTable);
    lowered.SetWeightModifiers(RandomizerWeightModifiers{-200, -50, 0, 0, 0});
    // Neither: 100 - 200 would be -100 and is held at 0. Both: 40 - 20 = 20.
    EXPECT_EQ(lowered.GetOutcomeWeights(), (W{20, 0, 3, 0, 20}))
        << "a negative percentage lowers a weight, never below 0 (unsigned arithmetic would make it huge)";
}

}  // namespace
}  // namespace GAME::test
