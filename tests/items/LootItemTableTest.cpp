// Item tables and master tables: validity and bell-curve weights of the
// dynamic table, picks with their affixes, the test pick, and the nesting
// budget of master tables.
#include <gtest/gtest.h>

#include "Engine/LoadTable.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/LootItemTable.h"
#include "Game/items/LootMasterTable.h"
#include "tests/items/LootTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Path shared by the dynamic-table tests; each one registers its own record text here before
// creating a table from it.
constexpr const char* kDyn = "Records/Loot/Dyn.dbr";

// Common ground for the item-table tests and, through inheritance, the master-table tests: it
// makes item records by level and creates tables from their records.
class LootItemTables : public EngineTest {
protected:
    // Item records named "Records/Item/L<level>_<n>.dbr"; returns the "itemNames" list.
    static std::string AddItems(const std::vector<int>& levels) {
        std::string names;
        for (size_t i = 0; i < levels.size(); ++i) {
            // The index keeps the paths apart when levels repeat: levels 3, 7, 7 give L3_0, L7_1
            // and L7_2, so the tie case below has two distinct entries. The order of the list is
            // the order of the table's entries.
            std::string path = "Records/Item/L" + std::to_string(levels[i]) + "_" + std::to_string(i) + ".dbr";
            AddRecord(path, "itemLevel = " + std::to_string(levels[i]) + "\n");
            names += (i ? ";" : "") + path;
        }
        return names;
    }
    // Creates the object as the requested type. Tests that take a table as LootBase do not depend
    // on which kind of table the record names.
    template <class T>
    static T* Create(const std::string& path) {
        return Objects().CreateObjectFromFile<T>(path);
    }
};

// Makes SetValidItemLevel callable from the test, so level ranges can be given directly instead of
// through formulas in a record.
class DynWeightProbe : public LootItemTable_DynWeight {
public:
    using LootItemTable_DynWeight::SetValidItemLevel;
};

// Entries inside the range are valid. If there are none, one entry is kept as a fallback so that
// the table can still give something: the highest level below the minimum or, failing that, the
// first entry. For levels 3, 25, 7 and the range 10 to 20, nothing fits, 25 is too high, and 7
// beats 3.
TEST_F(LootItemTables, ValidityFollowsTheLevelRange) {
    struct Case {
        std::vector<int> levels;
        int minimum, maximum;
        std::vector<bool> valid;
        const char* why;
    } cases[] = {
        {{5, 10, 15}, 8, 12, {false, true, false}, "within the range"},
        {{20, 30}, 10, 15, {true, false}, "all above the maximum, none below the minimum: the first entry"},
        {{3, 7, 7}, 10, 20, {false, true, false}, "only below the minimum: the highest, the first of equals"},
        {{3, 25, 7}, 10, 20, {false, false, true}, "below and above: the highest below"},
        {{30, 0}, 10, 20, {true, false}, "a level-0 entry never beats the starting candidate, entry 0"},
    };
    for (const Case& c : cases) {
        LoadTable record;
        // The text is parsed straight into a LoadTable and loaded by the probe, so it needs
        // neither a registered path nor a Class entry.
        record.Parse("itemNames = " + AddItems(c.levels) + "\n");
        DynWeightProbe table;
        table.Load(record);
        table.SetValidItemLevel(c.minimum, c.maximum);
        std::vector<bool> valid;
        for (const auto& entry : table.GetEntries()) valid.push_back(entry.valid);
        EXPECT_EQ(valid, c.valid) << c.why;
    }
}

// The position in bellSlope is the distance from the target level. Parent level 10 gives the range
// 5 to 15 and average player level 10 gives the target 10, so levels 8, 10, 11 and 14 are valid at
// distances 2, 0, 1 and 4, while 30 is out of range.
TEST_F(LootItemTables, BellCurveWeightsAroundTheTarget) {
    AddRecord(kDyn, "Class = LootItemTable_DynWeight\nitemNames = " + AddItems({8, 10, 11, 14, 30}) +
                        "\ndefaultWeight = 40.9\nbellSlope = 100; 50; 0.5\n"
                        "minItemLevelEquation = parentLevel-5\nmaxItemLevelEquation = parentLevel+5\n"
                        "targetLevelEquation = averagePlayerLevel*1\n");
    auto* table = Create<LootItemTable_DynWeight>(kDyn);
    ASSERT_NE(table, nullptr);
    // Levels have to be set before the first GetLootName, because that call evaluates the formulas
    // and fixes the weights.
    table->SetLevel(10, 10);
    RandomUniform gen;
    gen.Seed(4);
    std::string item, prefix, suffix;
    int iterations = 5;
    table->GetLootName(item, prefix, suffix, gen, iterations);

    struct Expect {
        uint32_t weight;
        bool valid;
        const char* why;
    } expected[] = {
        {0, true, "distance 2: a bell value below 1 scales to 0"},
        {40, true, "distance 0: 100 percent of the default weight (40.9 truncated)"},
        {20, true, "distance 1: 50 percent"},
        {40, true, "distance 4, beyond the curve: the default weight"},
        {40, false, "above the maximum: not valid, not scaled"},
    };
    const auto& entries = table->GetEntries();
    // The sizes must agree before the loop, since it indexes both arrays with the same i.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].weight, expected[i].weight) << expected[i].why;
        EXPECT_EQ(entries[i].valid, expected[i].valid) << expected[i].why;
    }
    // 0 + 40 + 20 + 40 gives 100; counting the invalid entry's 40 as well would give 140.
    EXPECT_EQ(table->GetTotalWeight(), 100u) << "only valid entries count";
    EXPECT_NE(item, entries[0].name) << "a weight-0 entry is never picked";

    // Levels set after the first pick change nothing.
    table->SetLevel(30, 30);
    // Worked out again for level 30, the range would be 25 to 35, making entry 4 valid and entry 1
    // invalid. The unchanged flags show that the first result is kept.
    table->GetLootName(item, prefix, suffix, gen, iterations);
    EXPECT_EQ(table->GetTotalWeight(), 100u);
    EXPECT_TRUE(table->GetEntries()[1].valid);
    EXPECT_FALSE(table->GetEntries()[4].valid);
}

TEST_F(LootItemTables, AFormulaThatFailsIsLoggedAndCountsAsZero) {
    const char* keys[] = {"minItemLevelEquation", "maxItemLevelEquation", "targetLevelEquation"};
    for (const char* key : keys) {
        // Clearing the log for each key lets the check demand exactly one message, naming the
        // formula that failed.
        log.Clear();
        LoadTable record;
        // The formula ends in a plus sign with nothing after it, so it cannot be loaded. The other
        // two formulas are left out of the record and must not log anything.
        record.Parse("itemNames = " + AddItems({4, 9}) + "\nbellSlope = 100\n" + key + " = parentLevel+\n");
        LootItemTable_DynWeight table;
        table.Load(record);
        EXPECT_EQ(log.Texts(1),
                  std::vector<std::string>{std::string("-=- LootItemTable_DynWeight:: Equation  load failure : ") + key + " "});
    }
    // No formulas: minimum, maximum and target are 0 raised to the lowest level.
    LoadTable record;
    // With the lowest level 4, the range becomes 4 to 4. Only the first item fits, at distance 0
    // and full weight, so the pick does not depend on the seed.
    record.Parse("itemNames = " + AddItems({4, 9}) + "\nbellSlope = 100\ndefaultWeight = 10\n");
    LootItemTable_DynWeight table;
    table.Load(record);
    std::string item, prefix, suffix;
    int iterations = 1;
    RandomUniform gen;
    gen.Seed(8);
    table.GetLootName(item, prefix, suffix, gen, iterations);
    EXPECT_TRUE(table.GetEntries()[0].valid);
    EXPECT_FALSE(table.GetEntries()[1].valid);
    EXPECT_EQ(item, table.GetEntries()[0].name);
}

TEST_F(LootItemTables, FormulaVariables) {
    LootItemTable_DynWeight table;
    // The first argument feeds parentLevel and the second averagePlayerLevel; two different
    // numbers would reveal a swap.
    table.SetLevel(12, 17);
    struct Case {
        const char* name;
        float value;
        bool known;
    } cases[] = {
        {"minPlayerLevel", 1.0f, true},  {"maxPlayerLevel", 1.0f, true}, {"numberOfPlayers", 1.0f, true},
        {"gameDifficulty", 0.0f, true},  {"parentLevel", 12.0f, true},   {"averagePlayerLevel", 17.0f, true},
        {"ParentLevel", 0.0f, false},    {"monsterLevel", 0.0f, false},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a value is written in every case: an unknown name returns
        // false but still stores 0. Names are case-sensitive, so ParentLevel is unknown.
        float value = -1.0f;
        EXPECT_EQ(table.GetDesignerVariable(c.name, value), c.known) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(LootItemTables, WithoutABellCurveTheFirstWeightedValidEntryIsAlwaysPicked) {
    // There is no bellSlope here. All three levels lie within the range, yet the total weight
    // stays 0 despite defaultWeight = 10, so the roll has no width and the seed cannot affect the
    // result.
    AddRecord(kDyn, "Class = LootItemTable_DynWeight\nitemNames = " + AddItems({5, 6, 7}) +
                        "\ndefaultWeight = 10\nmaxItemLevelEquation = 99*1\n");
    for (unsigned long seed : {1ul, 2ul, 3ul, 4ul}) {
        // A new table for each seed is needed because a table keeps the weights from its first
        // pick.
        auto* table = Create<LootItemTable_DynWeight>(kDyn);
        RandomUniform gen;
        gen.Seed(seed);
        std::string item, prefix, suffix;
        int iterations = 1;
        table->GetLootName(item, prefix, suffix, gen, iterations);
        EXPECT_EQ(table->GetTotalWeight(), 0u);
        EXPECT_EQ(item, table->GetEntries()[0].name) << "the draw IGenerate(0, -1) is always 0";
        Objects().DestroyObjectEx(table, __FILE__, __LINE__);
    }
}

TEST_F(LootItemTables, FixedWeightAffixesTakeModifiersThenNoBroken) {
    // The broken list has a single entry, so reaching it always gives the prefix "Broken".
    AddRecord("Records/Loot/RBroken.dbr", "Class = LootRandomizerTable\nrandomizerName1 = Broken\nrandomizerWeight1 = 1\n");
    AddRecord("Records/Loot/Fixed.dbr",
              "Class = LootItemTable_FixedWeight\nlootName1 = Records/Item/A.dbr\nlootWeight1 = 1\n"
              "lootName2 = Records/Item/B.dbr\nlootWeight2 = 1\n"
              "brokenRandomizerChance = 100\nbrokenRandomizerName1 = Records/Loot/RBroken.dbr\n"
              "brokenRandomizerWeight1 = 1\nnoPrefixNoSuffix = 1\nbrokenOnly = 1\n");
    // Draws: the item roll, then the outcome roll (0 both, 1 broken, 2 neither).
    unsigned long seed = FindSeed([](RandomUniform& g) { return g.IGenerate(0, 1) == 1 && g.IGenerate(0, 2) == 1; });
    struct Case {
        bool noBroken;
        int brokenModifier;
        const char* prefix;
        const char* why;
    } cases[] = {
        {false, 0, "Broken", "roll 1 lands on broken"},
        {true, 0, "p", "no broken: its weight moved to neither"},
        {false, -100, "p", "the modifiers reach the lists: broken lowered to 0"},
    };
    // The same seed is used for each row, so the rolls stay equal and only the table's settings
    // can change the outcome.
    for (const Case& c : cases) {
        auto* table = Create<LootBase>("Records/Loot/Fixed.dbr");
        ASSERT_NE(table, nullptr);
        table->SetNoBrokenItems(c.noBroken);
        // Only the last modifier varies; the other four stay 0, so a changed prefix can only come
        // from the broken weight.
        table->SetRandomizerWeightModifiers(RandomizerWeightModifiers{0, 0, 0, 0, c.brokenModifier});
        RandomUniform gen;
        gen.Seed(seed);
        // Marker texts show whether the table wrote to a name at all: an untouched prefix stays
        // "p", which an empty start value could not tell from a written empty one.
        std::string item, prefix = "p", suffix = "s";
        // A fixed-weight table still picks with a budget of 0; it neither checks nor spends the
        // count that limits master tables.
        int iterations = 0;
        table->GetLootName(item, prefix, suffix, gen, iterations);
        // The weights 1 and 1 add up to 1 and 2. A roll of 1 is not below 1 but is below 2, so the
        // second item is chosen.
        EXPECT_EQ(item, "Records/Item/B.dbr") << "roll 1 is not below the first cumulative weight";
        EXPECT_EQ(prefix, c.prefix) << c.why;
        EXPECT_EQ(suffix, "s") << c.why;
    }
}

TEST_F(LootItemTables, TheTestPickWalksEveryItemWithFullAffixes) {
    // The weight of 1000 for no affixes would swamp a normal pick, so getting a prefix each time
    // shows that the test pick ignores it. Prefix and broken lists share one table, so the prefix
    // is P whichever of the two is used.
    const std::string affixes =
        "prefixRandomizerName1 = Records/Loot/RP.dbr\nprefixRandomizerWeight1 = 1\n"
        "suffixRandomizerName1 = Records/Loot/RS.dbr\nsuffixRandomizerWeight1 = 1\n"
        "brokenRandomizerName1 = Records/Loot/RP.dbr\nbrokenRandomizerWeight1 = 1\nnoPrefixNoSuffix = 1000\n";
    AddRecord("Records/Loot/RP.dbr", "Class = LootRandomizerTable\nrandomizerName1 = P\nrandomizerWeight1 = 1\n");
    AddRecord("Records/Loot/RS.dbr", "Class = LootRandomizerTable\nrandomizerName1 = S\nrandomizerWeight1 = 1\n");
    // The uneven weights 1 and 9 would favour B in a normal draw; the test pick has to go in
    // record order regardless.
    AddRecord("Records/Loot/Fixed.dbr", "Class = LootItemTable_FixedWeight\nlootName1 = Records/Item/A.dbr\n"
                                        "lootWeight1 = 1\nlootName2 = Records/Item/B.dbr\nlootWeight2 = 9\n" +
                                            affixes);
    AddRecord(kDyn, "Class = LootItemTable_DynWeight\nitemNames = Records/Item/A.dbr;Records/Item/B.dbr\n" + affixes);
    for (const char* record : {"Records/Loot/Fixed.dbr", kDyn}) {
        auto* table = Create<LootBase>(record);
        ASSERT_NE(table, nullptr);
        RandomUniform gen;
        gen.Seed(21);
        std::vector<std::string> items;
        // Three calls on a table with two items: the third wraps round to the first. The position
        // is held by the table, so the same object has to be used throughout.
        for (int i = 0; i < 3; ++i) {
            // New strings each turn keep a prefix from an earlier pick from passing the check.
            std::string item, prefix, suffix;
            table->OverrideTest(item, prefix, suffix, gen);
            items.push_back(item);
            EXPECT_EQ(prefix, "P") << record << ": every chance 100, neither never drawn";
        }
        EXPECT_EQ(items, (std::vector<std::string>{"Records/Item/A.dbr", "Records/Item/B.dbr", "Records/Item/A.dbr"}))
            << record;
    }
}

// Adds the tables that master tables can point at: a fixed one with a single item, one that
// records the calls made on it, and one that is not loot at all.
class LootMasterTables : public LootItemTables {
protected:
    void SetUp() override {
        LootItemTables::SetUp();
        // The call list is static and outlives a test, so it is emptied before each one.
        RecordingLoot::calls.clear();
        AddRecord("Records/Loot/Fixed.dbr",
                  "Class = LootItemTable_FixedWeight\nlootName1 = Records/Item/X.dbr\nlootWeight1 = 3\n");
        AddRecord("Records/Loot/Recording.dbr", "Class = RecordingLoot\n");
        AddRecord("Records/Item/Plain.dbr", "Class = LootRandomizerTable\n");
    }
    // A master table whose one entry is name.
    static void AddMaster(const std::string& path, const std::string& name) {
        // Even with a single entry the master table makes a roll, and the step counts below
        // include it.
        AddRecord(path, "Class = LootMasterTable\nlootName1 = " + name + "\nlootWeight1 = 2\n");
    }
};

// Each master table takes one from the budget and passes the rest on, while the item table takes
// nothing. M2 with 5 goes to 4, then M1 to 3, and the rolls are M2, M1, item and outcome, 4 in
// all. With 1, M2 makes its roll and leaves 0, so M1 stops before rolling.
TEST_F(LootMasterTables, TheBudgetIsSharedDownTheNesting) {
    AddMaster("Records/Loot/M1.dbr", "Records/Loot/Fixed.dbr");
    AddMaster("Records/Loot/M2.dbr", "Records/Loot/M1.dbr");
    struct Case {
        const char* record;
        int iterations;
        const char* item;
        int left;
        int steps;
        const char* why;
    } cases[] = {
        {"Records/Loot/M1.dbr", 0, "kept", 0, 0, "no budget: no draw, nothing written"},
        {"Records/Loot/M1.dbr", 1, "Records/Item/X.dbr", 0, 3, "one level: master, item and outcome rolls"},
        {"Records/Loot/M2.dbr", 1, "kept", 0, 1, "the nested master table finds the budget spent"},
        {"Records/Loot/M2.dbr", 5, "Records/Item/X.dbr", 3, 4, "two master levels spend two"},
    };
    for (const Case& c : cases) {
        auto* table = Create<LootBase>(c.record);
        ASSERT_NE(table, nullptr);
        RandomUniform gen, before;
        gen.Seed(9);
        // The copy keeps the state from before the pick, so the number of draws can be measured
        // afterwards.
        before = gen;
        std::string item = "kept", prefix, suffix;
        // GetLootName changes the count through a reference, so a local copy is passed and the
        // remainder read from it.
        int iterations = c.iterations;
        table->GetLootName(item, prefix, suffix, gen, iterations);
        EXPECT_EQ(item, c.item) << c.why;
        EXPECT_EQ(iterations, c.left) << c.why;
        EXPECT_EQ(StepsBetween(before, gen), c.steps) << c.why;
    }
}

TEST_F(LootMasterTables, TheDrawnTableIsConfiguredAskedAndDestroyed) {
    AddMaster("Records/Loot/M.dbr", "Records/Loot/Recording.dbr");
    auto* master = Create<LootBase>("Records/Loot/M.dbr");
    master->SetLevel(7, 9);
    master->SetNoBrokenItems(true);
    // Five different values make a lost or swapped modifier visible in the recorded text.
    master->SetRandomizerWeightModifiers(RandomizerWeightModifiers{1, 2, 3, 4, 5});
    RandomUniform gen;
    gen.Seed(2);
    std::string item, prefix, suffix;
    int iterations = 3;
    master->GetLootName(item, prefix, suffix, gen, iterations);
    // The order is part of the check: the settings must reach the drawn table before it is asked
    // for a name. It is asked with 2 because the master table has already taken one from the
    // budget of 3.
    EXPECT_EQ(RecordingLoot::calls, (std::vector<std::string>{"SetLevel(7,9)", "SetNoBrokenItems(true)",
                                                              "SetRandomizerWeightModifiers(1,2,3,4,5)",
                                                              "GetLootName(2)"}));
    EXPECT_EQ(item, "Records/Item/Recorded.dbr");
    // The latest destroy record belongs to the drawn table, so it is a temporary object that the
    // master table creates and removes within the pick.
    const auto& destroyed = Objects().GetDestroyRecords().back();
    EXPECT_EQ(destroyed.className, "RecordingLoot");
    EXPECT_EQ(destroyed.file, "Project/Game/LootMasterTable");
    // The file text and number are pinned exactly as the destroy call reports them, so a change to
    // those arguments must be made here too.
    EXPECT_EQ(destroyed.line, 102);
}

TEST_F(LootMasterTables, AnEntryThatIsNoLootBaseIsLogged) {
    AddMaster("Records/Loot/M.dbr", "Records/Item/Plain.dbr");
    auto* master = Create<LootBase>("Records/Loot/M.dbr");
    RandomUniform gen;
    gen.Seed(2);
    std::string item = "kept", prefix, suffix;
    int iterations = 5;
    master->GetLootName(item, prefix, suffix, gen, iterations);
    // The record exists but its class is not a loot table, so the pick ends with a log message and
    // leaves the caller's item name as it was.
    EXPECT_EQ(item, "kept");
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"LootMasterTable: Unable to create LootBase (Records/Item/Plain.dbr)"});
}

}  // namespace
}  // namespace GAME::test
