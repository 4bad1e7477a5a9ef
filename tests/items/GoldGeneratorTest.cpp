// Gold drops: the chance roll, the amount between two clamped formulas, the
// split into piles and the pile descriptions, with the draws each one makes.
#include <gtest/gtest.h>

#include "Engine/GameInfo.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/GoldGenerator.h"
#include "Game/items/ItemReplicaInfo.h"
#include "tests/items/LootTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Every test here stores its own text under this one path with AddRecord before a generator loads
// it. kCoins is the path that goldActors names, and it must come back as the base name of each
// pile.
constexpr const char* kGold = "Records/Loot/Gold.dbr";
constexpr const char* kCoins = "Records/Item/Coins.dbr";

// Fixture for the gold tests. Most of them go through RunRecord, which turns one record text and
// one seed into pile amounts and a draw count, so a test can pin both the result and how far the
// random generator moved.
class GoldGenerators : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The tests compare the logged texts exactly, so a line left from start-up would fail the
        // checks that expect no text or a fixed list.
        log.Clear();  // what the module's start logged
    }
    // The outcome of one run: pile amounts in the order they were produced, and the number of
    // steps the random generator advanced.
    struct Run {
        std::vector<uint32_t> piles;
        int steps = 0;
    };
    // Runs the record once from seed and gives the pile amounts and the draws made.
    static Run RunRecord(const std::string& record, unsigned long seed, float chance = 100.0f) {
        AddRecord(kGold, record);
        GoldGenerator gold;
        gold.LoadFromDatabase(kGold);
        gold.SetChance(chance);
        // A reference to the engine's own generator, the one the gold generator draws from.
        // Seeding it here therefore fixes the rolls of the run that follows.
        RandomUniform& gen = gGameEngine->GetRandomGen();
        gen.Seed(seed);
        // This has to be a copy, taken after seeding. It keeps the starting state while gen moves
        // on, and StepsBetween counts the draws between the two.
        RandomUniform before = gen;
        std::vector<ItemReplicaInfo> out;
        gold.RunGenerator(out);
        Run run;
        run.steps = StepsBetween(before, gen);
        for (const ItemReplicaInfo& pile : out) {
            // These are EXPECT checks because the fatal ASSERT macros return no value and cannot
            // be used in a function that returns Run.
            EXPECT_EQ(pile.baseName, kCoins);
            EXPECT_EQ(pile.objectId, 0u);
            EXPECT_EQ(pile.seed, 0u);
            // The amount of a pile travels in var1 of its description.
            run.piles.push_back(pile.var1);
        }
        return run;
    }
};

// Checks fixed amounts together with their draw counts, so that a draw added or dropped on some
// path fails even when the piles stay the same.
TEST_F(GoldGenerators, AmountsPilesAndDraws) {
    const std::string coins = std::string("goldActors = ") + kCoins + "\n";
    const std::string onePile = "goldSplitMin = 1\ngoldSplitMax = 1\n";
    const std::string range = "goldValueMin = 0\ngoldValueMax = 1000\n";
    const unsigned long nearHundred = SeedBeforeState(2147483646u);  // a chance roll that rounds to 100.0f
    // One run and its expected outcome. The full path takes 4 draws for one pile: chance, amount,
    // split and actor. Chance 0 skips the first and leaves 3; amount 0 skips the actor and also
    // leaves 3. With minimum 100 and maximum 10, the formulas 5 and 50 are both raised to 100 and
    // then cut to 10, so the maximum has the last word.
    struct Case {
        std::string record;
        float chance;
        unsigned long seed;
        std::vector<uint32_t> piles;
        int steps;
        const char* why;
    } cases[] = {
        {"goldAmountEquation = 25*1\n" + range + onePile + coins, 100, 3, {25}, 4,
         "chance, amount IGenerate(25, 25), split, actor: one pile of the whole amount"},
        {"goldAmountEquation = 25*1\n" + range + onePile + coins, 100, nearHundred, {25}, 4,
         "chance 100 passes even on the draw just below 100"},
        {"goldAmountEquation = 25*1\n" + range + onePile + coins, 0, 3, {25}, 3, "chance 0 makes no draw and passes"},
        {"goldAmountEquation = 5*1\ngoldAmountEquation2 = 50*1\ngoldValueMin = 100\ngoldValueMax = 10\n" + onePile +
             coins,
         100, 3, {10}, 4, "a minimum above the maximum clamps both formulas to the maximum"},
        {range + onePile + coins, 100, 3, {}, 3, "amount 0 gives no pile, yet the split is drawn"},
        {"goldAmountEquation = 10*1\ngoldSplitSizeMin = 5\ngoldSplitMin = 3\ngoldSplitMax = 3\n" + range + coins, 100, 3,
         {10}, 4, "10 is not above twice 5: one whole pile, and the splitting ends"},
    };
    for (const Case& c : cases) {
        Run run = RunRecord(c.record, c.seed, c.chance);
        EXPECT_EQ(run.piles, c.piles) << c.why;
        EXPECT_EQ(run.steps, c.steps) << c.why;
    }
    EXPECT_TRUE(log.Texts(1).empty());

    // Looks for a seed whose first draw is above 50. RunRecord seeds with the same value, so the
    // chance roll against 50 is that very draw and must fail.
    unsigned long fails = FindSeed([](RandomUniform& g) { return g.FGenerate(0, 100) > 50.0f; });
    Run run = RunRecord("goldAmountEquation = 25*1\n" + range + onePile + coins, fails, 50);
    EXPECT_TRUE(run.piles.empty()) << "a roll above the chance drops nothing";
    // Only the chance was rolled: a failed roll ends the run before the amount is drawn.
    EXPECT_EQ(run.steps, 1);
}

// Splits 200 into up to three piles of at least 10. The sizes depend on the seed, so the test
// checks what must hold for each outcome instead of fixed amounts.
TEST_F(GoldGenerators, ThreePilesShareTheAmount) {
    const std::string record = std::string("goldAmountEquation = 200*1\ngoldValueMin = 0\ngoldValueMax = 1000\n") +
                               "goldSplitMin = 3\ngoldSplitMax = 3\ngoldSplitSizeMin = 10\ngoldActors = " + kCoins + "\n";
    for (unsigned long seed = 1; seed <= 30; ++seed) {
        Run run = RunRecord(record, seed);
        // Two drawn piles and the remainder, or a drawn pile and a whole one
        // when no more than twice the smallest size was left.
        const int n = static_cast<int>(run.piles.size());
        ASSERT_TRUE(n == 2 || n == 3) << n;
        uint32_t sum = 0;
        for (uint32_t pile : run.piles) {
            EXPECT_GE(pile, 10u) << "each drawn pile leaves at least the smallest size behind";
            sum += pile;
        }
        EXPECT_EQ(sum, 200u);
        // For three piles this is 3 + 2 + 3 = 8 draws, for two piles 3 + 1 + 2 = 6. The last pile
        // takes what remains and needs no size draw.
        EXPECT_EQ(run.steps, 2 * n + 2) << "chance, amount, split, n - 1 pile sizes, n actors";
        EXPECT_EQ(RunRecord(record, seed).piles, run.piles) << "the same state gives the same piles";
    }
}

// The record has no goldActors key. The amount 20 is above twice 5, so one size is drawn and two
// piles result; each fails to find an actor, logs one line and is left out of the output.
TEST_F(GoldGenerators, AnEmptyActorListLogsEachPile) {
    Run run = RunRecord(
        "goldAmountEquation = 20*1\ngoldValueMin = 0\ngoldValueMax = 100\ngoldSplitMin = 2\ngoldSplitMax = 2\n"
        "goldSplitSizeMin = 5\n",
        4);
    EXPECT_TRUE(run.piles.empty());
    EXPECT_EQ(run.steps, 4) << "chance, amount, split, one pile size; no actor draw";
    EXPECT_EQ(log.Texts(1), (std::vector<std::string>(2, "GoldGenerator:  Unable to resolve gold actor name")));
}

TEST_F(GoldGenerators, FormulasAndTheirVariables) {
    for (const char* key : {"goldAmountEquation", "goldAmountEquation2"}) {
        // Cleared for each key, so that the exact comparison below sees only the message of the
        // formula under test.
        log.Clear();
        // The open parenthesis and trailing operator make the formula unreadable. The record holds
        // no other key, so the message must name this one.
        AddRecord(kGold, std::string(key) + " = (generatorLevel*\n");
        GoldGenerator gold;
        gold.LoadFromDatabase(kGold);
        EXPECT_EQ(log.Texts(1), std::vector<std::string>{std::string("-=- GoldGenerator Equation load failure : ") + key + " "});
    }

    // Set before the run because the formula reads gameDifficulty, which counts as 2 for this
    // setting.
    gEngine->GetGameInfo()->SetDifficulty(GameDifficulty_Legendary);
    AddRecord(kGold, std::string("goldAmountEquation = (generatorLevel*currentPlayerLevel)+gameDifficulty\n") +
                         "goldValueMin = 0\ngoldValueMax = 1000\ngoldSplitMin = 1\ngoldSplitMax = 1\ngoldActors = " +
                         kCoins + "\n");
    GoldGenerator gold;
    gold.LoadFromDatabase(kGold);
    // The fractions show the truncation: 7 × 12 + 2 = 86, whereas 7.9 × 12.2 + 2 would be about
    // 98.
    gold.SetGeneratorLevel(7.9f);
    gold.SetPlayerLevel(12.2f);
    gold.SetMonsterExperience(300.0f);
    std::vector<ItemReplicaInfo> out;
    gold.RunGenerator(out);
    // Fatal on purpose, since the next line reads the first element.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].var1, 7u * 12u + 2u) << "levels truncated, difficulty from the player information";

    struct Case {
        const char* name;
        float value;
        bool known;
    } cases[] = {
        {"generatorLevel", 7, true},      {"currentPlayerLevel", 12, true}, {"gameDifficulty", 2, true},
        {"averagePlayerLevel", 0, true},  {"minPlayerLevel", 0, true},      {"maxPlayerLevel", 0, true},
        {"numberOfPlayers", 0, true},     {"monsterExperience", 0, false},  {"gameDifficultyDV", 0, false},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no case expects, so the check proves that the call writes the
        // value. An unknown name also writes 0 and differs from a known zero only by the returned
        // false; monsterExperience does so although 300 was set above.
        float value = -1;
        EXPECT_EQ(gold.GetDesignerVariable(c.name, value), c.known) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

}  // namespace
}  // namespace GAME::test
