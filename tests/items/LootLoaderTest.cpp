// Loot picks from a creature's or container's loot keys: the location key
// table, both loads, the drawn loot base and loot table chains, and one
// creature drop end to end.
#include <gtest/gtest.h>

#include "Engine/LoadTable.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/LootLoader.h"
#include "tests/items/LootTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Fixture for picks from a loader alone. Its helpers build a record from text and run one seeded
// pick, so a test states only the keys and the names it expects.
class LootLoaders : public EngineTest {
protected:
    struct Names {
        std::string item, prefix, suffix;
        bool operator==(const Names&) const = default;
    };
    // The given names are the caller's starting values and come back as the loader left them,
    // which lets a test tell an untouched name from a cleared one. The generator is new on each
    // call, so the loader's first draw is the first draw of the seed, as FindSeed assumes.
    static Names Pick(const LootLoader& loader, unsigned long seed, Names names = {}) {
        RandomUniform gen;
        gen.Seed(seed);
        loader.GetLootName(names.item, names.prefix, names.suffix, gen);
        return names;
    }
    // Parses the text straight into a table handed to Load. Records that a loot name must lead to
    // are added with AddRecord instead.
    static LoadTable Record(const std::string& text) {
        LoadTable record;
        record.Parse(text);
        return record;
    }
};

TEST_F(LootLoaders, EveryLocationReadsItsOwnKeys) {
    // The key words of the twelve locations, in location order.
    const char* words[] = {"Head",     "Neck",    "Torso",   "LowerBody", "Forearm", "LeftHand",
                           "RightHand", "Finger1", "Finger2", "Misc1",     "Misc2",   "Misc3"};
    // Stops the test when the sizes differ, because the loop below indexes words by location and
    // would read past its end.
    ASSERT_EQ(std::size(words), static_cast<size_t>(LootLoader::kNumLocations));
    for (int location = 0; location < LootLoader::kNumLocations; ++location) {
        const std::string word = words[location];
        const LootLoader::LocationKeys& keys = LootLoader::kLocationKeys[location];
        // Key names count from 1 and the key arrays from 0, hence n - 1.
        for (unsigned n = 1; n <= 6; ++n) {
            EXPECT_STREQ(keys.weightKeys[n - 1], ("chanceToEquip" + word + "Item" + std::to_string(n)).c_str());
            EXPECT_STREQ(keys.nameKeys[n - 1], ("loot" + word + "Item" + std::to_string(n)).c_str());
        }
        // Only the sixth entry exists. The pick can succeed only if the load reaches the last of
        // the six slots, and with a single weighted entry the seed does not matter.
        LoadTable record = Record("chanceToEquip" + word + "Item6 = 3\nloot" + word + "Item6 = Records/Item/" + word +
                                  ".dbr\n");
        LootLoader loader;
        loader.Load(record, static_cast<LootLoader::Location>(location), 6, 0);
        EXPECT_EQ(Pick(loader, 5).item, "Records/Item/" + word + ".dbr") << word;
    }
}

// One loader is reused throughout, so each expected name depends on the load before it. Keep the
// order: the refused Torso load proves something only while Head's entry is still in place.
TEST_F(LootLoaders, LoadsReplaceTheirEntriesExceptARefusedCount) {
    LoadTable record = Record(
        "chanceToEquipHeadItem1 = 2\nlootHeadItem1 = Records/Item/Cap.dbr\n"
        "chanceToEquipTorsoItem1 = 2\nlootTorsoItem1 = Records/Item/Vest.dbr\n"
        "chanceToEquipMisc1Item8 = 4\nlootMisc1Item8 = Records/Item/Ring.dbr\n"
        "chanceToEquipNeckItem1 = 0\nlootNeckItem1 = Records/Item/Amulet.dbr\n"
        "chanceToEquipNeckItem2 = 5\nlootNeckItem2 =\n");
    LootLoader loader;
    loader.Load(record, LootLoader::Head, 6, 0);
    // The record does hold a Torso entry. If the count 7 were accepted or cut down to 6, the pick
    // would give Vest instead of Cap.
    loader.Load(record, LootLoader::Torso, 7, 0);
    EXPECT_EQ(Pick(loader, 3).item, "Records/Item/Cap.dbr") << "count 7 is refused and keeps the previous entries";
    loader.Load(record, LootLoader::Torso, 6, 0);
    EXPECT_EQ(Pick(loader, 3).item, "Records/Item/Vest.dbr");
    // The two stems get the entry number appended. The only Misc1 entry is number 8, so a load
    // that stopped at six would find nothing.
    loader.Load(record, "lootMisc1Item", "chanceToEquipMisc1Item", 8, 0);
    EXPECT_EQ(Pick(loader, 3).item, "Records/Item/Ring.dbr") << "the stem load reads any count";

    // Neck has entry 1 with weight 0 and entry 2 with weight 5 but no name. Neither is kept, and
    // the Ring entry of the previous load is gone as well, so the total weight is 0.
    loader.Load(record, LootLoader::Neck, 6, 0);
    RandomUniform gen, before;
    gen.Seed(3);
    before = gen;
    Names names;
    loader.GetLootName(names.item, names.prefix, names.suffix, gen);
    EXPECT_EQ(names, Names{}) << "weight 0 and an empty name are skipped: nothing drops";
    EXPECT_EQ(StepsBetween(before, gen), 1) << "the draw IGenerate(0, 0) is still made";
}

TEST_F(LootLoaders, NameKeysAreReadForTheDifficulty) {
    LoadTable record = Record(
        "chanceToEquipHeadItem1 = 1\nlootHeadItem1 = Records/Item/Cap.dbr\n"
        "chanceToEquipHeadItem2 = 1\nlootHeadItem2 = Records/Item/A.dbr;Records/Item/B.dbr;Records/Item/C.dbr\n");
    const char* perDifficulty[] = {"Records/Item/A.dbr", "Records/Item/B.dbr", "Records/Item/C.dbr"};
    for (unsigned difficulty = 0; difficulty < 3; ++difficulty) {
        LootLoader single;
        // A count of 1 leaves the second entry unread, so Cap is the only possible pick.
        single.Load(record, LootLoader::Head, 1, difficulty);
        EXPECT_EQ(Pick(single, 8).item, "Records/Item/Cap.dbr") << "one value answers difficulty " << difficulty;
        LootLoader list;
        list.Load(record, "lootHeadItem", "chanceToEquipHeadItem", 2, difficulty);
        // Weights 1 and 1: a roll of 2 is the only one past the first entry.
        unsigned long seed = FindSeed([](RandomUniform& g) { return g.IGenerate(0, 2) == 2; });
        // Pick starts from the same seed, so its entry roll is the 2 that FindSeed saw. The first
        // entry covers rolls up to 1, so the roll of 2 lands on the list entry.
        EXPECT_EQ(Pick(list, seed).item, perDifficulty[difficulty]) << "a list answers by position";
    }
}

TEST_F(LootLoaders, ADrawnLootBaseIsConfiguredAskedAndDestroyed) {
    // The list is static and outlives a test, so earlier calls must be dropped before the exact
    // comparison below.
    RecordingLoot::calls.clear();
    AddRecord("Records/Loot/Recording.dbr", "Class = RecordingLoot\n");
    LootLoader loader;
    // The setters run here in the reverse of the order expected below. The recorded order is
    // therefore the loader's own and not an echo of this test.
    loader.SetLevel(12, 15);
    loader.SetRandomizerWeightModifiers(RandomizerWeightModifiers{5, 4, 3, 2, 1});
    loader.SetNoBrokenItems();
    loader.Load(Record("chanceToEquipMisc2Item1 = 1\nlootMisc2Item1 = Records/Loot/Recording.dbr\n"),
                LootLoader::Misc2, 6, 0);
    EXPECT_EQ(Pick(loader, 4).item, "Records/Item/Recorded.dbr");
    // The trailing 5 is the iteration count that the loader passes on with the request for a name.
    EXPECT_EQ(RecordingLoot::calls,
              (std::vector<std::string>{"SetNoBrokenItems(true)", "SetRandomizerWeightModifiers(5,4,3,2,1)",
                                        "SetLevel(12,15)", "GetLootName(5)"}));
    const auto& destroyed = Objects().GetDestroyRecords().back();
    EXPECT_EQ(destroyed.className, "RecordingLoot");
    // File and line are compared literally, so the loader has to report exactly this pair when it
    // destroys the drawn object.
    EXPECT_EQ(destroyed.file, "Project/Game/LootLoader");
    EXPECT_EQ(destroyed.line, 181);
    EXPECT_EQ(Objects().GetNumObjects(), 0u) << "nothing is left reachable";
}

TEST_F(LootLoaders, ALootBaseThatWritesNothingLeavesTheDrawnName) {
    AddRecord("Records/Loot/EmptyMaster.dbr", "Class = LootMasterTable\n");
    LootLoader loader;
    // The stem load takes any key pair, here a name stem and a weight stem that belong to no
    // location.
    loader.Load(Record("loot1Name1 = Records/Loot/EmptyMaster.dbr\nloot1Weight1 = 1\n"), "loot1Name", "loot1Weight", 6, 0);
    // The empty master table has no name to give. The drawn record path stays as the item, and the
    // caller's affixes pass through unchanged.
    EXPECT_EQ(Pick(loader, 6, {"", "p", "s"}), (Names{"Records/Loot/EmptyMaster.dbr", "p", "s"}));
}

// T1 names T2 and so on, and the last table names the sword. With 5 tables the fifth resolution
// gives the sword. With 6 the sixth gives it and warns. With 7 the sixth gives T7, where the
// loader stops.
TEST_F(LootLoaders, LootTableChainsAreFollowedUpToSixTimes) {
    struct Case {
        int tables;
        std::string item;
        bool warns;
        const char* why;
    } cases[] = {
        {5, "Records/Item/Sword.dbr", false, "five tables resolve fully"},
        {6, "Records/Item/Sword.dbr", true, "the sixth resolution warns"},
        {7, "Records/Loot/T7.dbr", true, "the sixth name stands even when it is a table"},
    };
    AddRecord("Records/Loot/RP.dbr", "Class = LootRandomizerTable\nrandomizerName1 = Sharp\nrandomizerWeight1 = 1\n");
    AddRecord("Records/Loot/RS.dbr", "Class = LootRandomizerTable\nrandomizerName1 = OfFire\nrandomizerWeight1 = 1\n");
    // Chance 100 and a single entry on each side make Sharp and OfFire certain for every table in
    // the chain, which fixes the affixes quoted in the warning.
    const std::string affixes =
        "prefixRandomizerChance = 100\nprefixRandomizerName1 = Records/Loot/RP.dbr\nprefixRandomizerWeight1 = 1\n"
        "suffixRandomizerChance = 100\nsuffixRandomizerName1 = Records/Loot/RS.dbr\nsuffixRandomizerWeight1 = 1\n";
    for (const Case& c : cases) {
        // Warnings of the previous case would otherwise be counted in this one.
        log.Clear();
        for (int i = 1; i <= c.tables; ++i) {
            // Each case writes its tables again under the same paths. T5, for example, names the
            // sword in the first case and T6 in the second.
            std::string next = i == c.tables ? "Records/Item/Sword.dbr" : "Records/Loot/T" + std::to_string(i + 1) + ".dbr";
            AddRecord("Records/Loot/T" + std::to_string(i) + ".dbr",
                      "Class = LootTable\nlootName1 = " + next + "\nlootWeight1 = 1\n" + affixes);
        }
        LootLoader loader;
        loader.Load(Record("chanceToEquipFinger1Item1 = 1\nlootFinger1Item1 = Records/Loot/T1.dbr\n"),
                    LootLoader::Finger1, 6, 0);
        Names names = Pick(loader, 13);
        EXPECT_EQ(names.item, c.item) << c.why;
        EXPECT_EQ(log.Texts(1), c.warns ? std::vector<std::string>{"Recursion too deep on LootLoader prefix (Sharp) or "
                                                                    "suffix (OfFire)"}
                                        : std::vector<std::string>{})
            << c.why;
    }
}

TEST_F(LootLoaders, OnlyTheFirstNameIsMadeAsALootBase) {
    AddRecord("Records/Loot/Fixed.dbr", "Class = LootItemTable_FixedWeight\nlootName1 = Records/Item/X.dbr\nlootWeight1 = 1\n");
    AddRecord("Records/Loot/T.dbr", "Class = LootTable\nlootName1 = Records/Loot/Fixed.dbr\nlootWeight1 = 1\n");
    LootLoader loader;
    // The first name, T.dbr, is a loot table, so it is resolved as a table. That yields Fixed.dbr,
    // which would have been made as a loot base had the loader drawn it directly. X.dbr would show
    // that it was asked.
    loader.Load(Record("chanceToEquipHeadItem1 = 1\nlootHeadItem1 = Records/Loot/T.dbr\n"), LootLoader::Head, 6, 0);
    EXPECT_EQ(Pick(loader, 2).item, "Records/Loot/Fixed.dbr") << "a loot base named by a loot table is not asked";
}

// One creature drop: a location group naming a bell-curve item table whose
// affixes come through randomizer tables. The expected names are worked out
// from the draws of a reference generator.
TEST_F(LootLoaders, ACreatureDropEndToEnd) {
    std::string items;
    for (int level : {9, 10, 11, 12}) {
        std::string path = "Records/Item/L" + std::to_string(level) + ".dbr";
        AddRecord(path, "itemLevel = " + std::to_string(level) + "\n");
        items += (items.empty() ? "" : ";") + path;
    }
    AddRecord("Records/Loot/RP.dbr", "Class = LootRandomizerTable\nrandomizerName1 = Sharp\nrandomizerWeight1 = 1\n"
                                     "randomizerName2 = Keen\nrandomizerWeight2 = 3\n");
    AddRecord("Records/Loot/RS.dbr", "Class = LootRandomizerTable\nrandomizerName1 = OfFire\nrandomizerWeight1 = 1\n");
    // With parent level 10 the equations give minimum 9, maximum 11 and target 10. The slope takes
    // 100 percent of the default weight at the target and 50 percent one level away.
    AddRecord("Records/Loot/Dyn.dbr",
              "Class = LootItemTable_DynWeight\nitemNames = " + items +
                  "\ndefaultWeight = 100\nbellSlope = 100;50\nminItemLevelEquation = parentLevel-1\n"
                  "maxItemLevelEquation = parentLevel+1\ntargetLevelEquation = parentLevel*1\n"
                  "prefixRandomizerChance = 100\nprefixRandomizerName1 = Records/Loot/RP.dbr\nprefixRandomizerWeight1 = 1\n"
                  "suffixRandomizerChance = 100\nsuffixRandomizerName1 = Records/Loot/RS.dbr\nsuffixRandomizerWeight1 = 1\n"
                  "bothPrefixSuffix = 1\n");
    LoadTable creature = Record("chanceToEquipTorsoItem1 = 5\nlootTorsoItem1 = Records/Loot/Dyn.dbr\n");
    LootLoader loader;
    loader.SetLevel(10, 8);
    loader.Load(creature, LootLoader::Torso, 6, 0);

    for (unsigned long seed = 1; seed <= 20; ++seed) {
        // Levels 9, 10, 11 are valid (12 is above 10 + 1) and weigh 50, 100, 50.
        RandomUniform reference;
        // The reference repeats the loader's draws in the same order. A draw added, dropped or
        // moved in the tables shifts each later roll and breaks the expected names.
        reference.Seed(seed);
        reference.IGenerate(0, 5);  // the loader's entry
        // The weights sum to 200 and the roll runs from 0 to 199: 0 to 49 is level 9, 50 to 149 is
        // level 10, and 150 to 199 is level 11.
        int itemRoll = reference.IGenerate(0, 199);
        reference.IGenerate(0, 1);        // the outcome: both
        reference.FGenerate(0, 100);      // prefix chance
        reference.IGenerate(0, 0);        // prefix list entry
        // Weights 1 and 3 are rolled from 0 to 4 with both ends included. Sharp takes 0 and 1,
        // Keen takes 2 to 4.
        int prefixRoll = reference.IGenerate(0, 4);
        Names expected{itemRoll < 50 ? "Records/Item/L9.dbr" : itemRoll < 150 ? "Records/Item/L10.dbr"
                                                                                : "Records/Item/L11.dbr",
                       prefixRoll <= 1 ? "Sharp" : "Keen", "OfFire"};

        RandomUniform gen, before;
        gen.Seed(seed);
        before = gen;
        Names names;
        loader.GetLootName(names.item, names.prefix, names.suffix, gen);
        EXPECT_EQ(names, expected) << "seed " << seed;
        // The sum is 1 + 1 + 1 + 3 + 3. The suffix's three draws come last and cannot change its
        // single name, so the reference leaves them out and only this count covers them.
        EXPECT_EQ(StepsBetween(before, gen), 9) << "entry, item, outcome, two affixes of three draws each";
    }
    EXPECT_TRUE(log.Texts().empty());
}

}  // namespace
}  // namespace GAME::test
