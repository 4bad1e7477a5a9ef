// Spawn selection: the pool file's entries, the must-spawn, weighted and
// least-difficult phases within the budget, champions, the hero and boss
// registry, and the accessory pool's one fixed item.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/world/FixedItem.h"
#include "Game/world/ProxyAccessoryPool.h"
#include "Game/world/ProxyPool.h"
#include "tests/world/ProxyFixture.h"

namespace GAME::test {
namespace {

// Runs pools directly under a bare parent proxy that never enters the world, so the results depend
// on the pool text and the budget alone, without placement or the proxy's own chance to run.
class ProxyPoolTest : public ProxyWorldTest {
protected:
    void SetUp() override {
        ProxyWorldTest::SetUp();
        // These records give no characterLife, unlike the Imp's; no test of this class updates the
        // world.
        for (const char* name : {"A", "B", "C", "X", "Z", "O"})
            AddRecord(std::string("Records/Creatures/") + name + ".dbr", "Class = SpawnedMonster\n");
        AddRecord("Records/Creatures/Hero.dbr", "Class = SpawnedMonster\nmonsterClassification = Hero\n");
        parent = Objects().CreateObject<Proxy>("Proxy");
    }
    // A pool of the parent loaded from the file text and run with the budget.
    std::unique_ptr<ProxyPool> RunPool(const std::string& text, int budget,
                                       const std::string& path = "Records/Pools/Test.dbr") {
        // The record has to exist before LoadFromFile reads it, and the parent is set before the
        // run makes objects. The returned pool owns its unplaced objects, so a caller must keep it
        // for as long as it looks at them.
        AddRecord(path, text);
        auto pool = std::make_unique<ProxyPool>();
        pool->SetParent(parent);
        pool->LoadFromFile(path);
        pool->RunPool(budget);
        return pool;
    }
    // Joins the names in the order the pool made them, so "A B B" checks the order as well as the
    // counts. A pool that made nothing gives an empty string.
    static std::string Made(ProxyPool& pool) {
        std::string made;
        for (const std::string& name : Names(pool.GetObjects())) made += (made.empty() ? "" : " ") + name;
        return made;
    }

    Proxy* parent = nullptr;
};

// Entry(2, "A", "difficulty=10 limit=2") gives the lines name2, difficulty2 = 10 and limit2 = 2.
// With the kind "Champion" and number 1 the keys become nameChampion1, difficultyChampion1 and so
// on.
std::string Entry(int n, const char* creature, const std::string& rest = "", const char* kind = "") {
    std::string number = std::string(kind) + std::to_string(n);
    std::string text = "name" + number + " = Records/Creatures/" + creature + ".dbr\n";
    size_t start = 0;
    // rest: "key=value key=value", each key numbered like the name.
    while (start < rest.size()) {
        size_t end = rest.find(' ', start);
        std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t eq = pair.find('=');
        text += pair.substr(0, eq) + number + " = " + pair.substr(eq + 1) + "\n";
        // The last pair has no space after it, so the loop ends here; going on would wrap npos + 1
        // to 0 and read the text again from the start.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text;
}

TEST_F(ProxyPoolTest, EntriesAreReadByNumberSkippingEmptyNames) {
    // The entry costs 4 against a budget of 0, so only its alwaysSpawn flag gets it made.
    auto pool = RunPool("spawnMax = 1\n" + Entry(3, "A", "weight=2 difficulty=4 difficultyCutoff=9 alwaysSpawn=1"), 0);
    ASSERT_EQ(pool->GetEntries().size(), 1u) << "numbers 1 and 2 are skipped, not the end of the list";
    const ProxyPool::ProxyPoolEntry& entry = pool->GetEntries()[0];
    EXPECT_EQ(entry.name, "Records/Creatures/A.dbr");
    EXPECT_EQ(entry.weight, 2u);
    EXPECT_EQ(entry.difficulty, 4);
    EXPECT_EQ(entry.difficultyCutoff, 9);
    EXPECT_EQ(entry.limit, 0u) << "limit 0 became spawnMax 1, then the must-spawn pick used it";
    EXPECT_TRUE(entry.alwaysSpawn);
    EXPECT_EQ(Made(*pool), "A");
}

TEST_F(ProxyPoolTest, PhasesFillTheMinimumAndSpendTheBudget) {
    // Each pick has a single possible outcome, so no seed is needed. In the cut-off case the
    // budget of 5 exceeds B's cut-off of 3, which leaves A; A costs 2 and uses up its limit, the 3
    // left no longer exceeds the cut-off, and B, at no cost, takes the other two places. With a
    // budget of 25, two A cost 20 and B fills the third place.
    struct Case {
        std::string file;
        int budget;
        const char* made;
        const char* why;
    } cases[] = {
        {"spawnMin = 3\nspawnMax = 0\n" + Entry(1, "A", "difficulty=5 limit=3 weight=1") +
             Entry(2, "B", "difficulty=2 limit=5 weight=1") + Entry(3, "C", "difficulty=1 weight=1"),
         0, "B B B",
         "no weighted pick fits a budget of 0; the least difficult with a limit left fills the minimum (C's limit "
         "is spawnMax 0)"},
        {"spawnMax = 4\n" + Entry(1, "A", "weight=1"), 0, "A A A A", "limit 0 means spawnMax as read"},
        {"spawnMax = 3\n" + Entry(1, "B", "weight=1") + Entry(2, "A", "difficulty=10 limit=2 alwaysSpawn=1"), 5,
         "A A", "must-spawn entries are made whatever their cost; the budget left (-15) buys nothing"},
        {"spawnMax = 3\n" + Entry(1, "B", "weight=1") + Entry(2, "A", "difficulty=10 limit=2 alwaysSpawn=1"), 25,
         "A A B", "must-spawn entries come first, then the one weighted pick left"},
        {"spawnMax = 3\n" + Entry(1, "A", "weight=1 difficulty=2 limit=1") + Entry(2, "B", "weight=1 difficultyCutoff=3"),
         5, "A B B", "a cut-off excludes its entry while the remaining budget exceeds it"},
        {"spawnMin = -2\nspawnMax = 1\n" + Entry(1, "A", "weight=1"), 0, "A", "a negative count counts as 0"},
    };
    for (const Case& c : cases) {
        auto pool = RunPool(c.file, c.budget);
        EXPECT_EQ(Made(*pool), c.made) << c.why;
    }
}

TEST_F(ProxyPoolTest, ChampionsComeFirstAndTheirMinimumDropsTheLeftover) {
    // X costs 4 of the champion budget of 10; Z never fits a weighted pick.
    std::string champions = Entry(1, "X", "difficulty=4 limit=5 weight=1", "Champion") +
                            Entry(2, "Z", "difficulty=20 limit=5 weight=1", "Champion") +
                            "spawnMax = 5\n" + Entry(1, "O", "difficulty=1 weight=1");
    // In the first case two X cost 8 of 10 and the 2 left cannot buy a third, so the minimum
    // forces one more X, cheaper than Z, and no O follows. In the second the maximum stops at two
    // X, and the 2 left pays for two O at 1 each, although spawnMax would allow more. A
    // championChance of 0 does not keep champions out in either case.
    struct Case {
        const char* counts;
        const char* made;
        const char* why;
    } cases[] = {
        {"championMin = 3\nchampionMax = 2\n", "X X X",
         "three weighted picks fit two X; the least difficult fills the third; the leftover 2 is dropped"},
        {"championMin = 2\nchampionMax = 2\n", "X X O O", "the minimum is met, so the leftover 2 buys two O"},
    };
    for (const Case& c : cases) {
        auto pool = RunPool(std::string(c.counts) + "championChance = 0\n" + champions, 10);
        EXPECT_EQ(Made(*pool), c.made) << c.why;
    }
}

TEST_F(ProxyPoolTest, ARegisteredHeroIsNeverMadeAgainUntilItsPoolIsGone) {
    const std::string file = "spawnMin = 1\nspawnMax = 1\n" + Entry(1, "Hero", "weight=1");
    auto first = RunPool(file, 0);
    EXPECT_EQ(Made(*first), "Hero");
    EXPECT_TRUE(gGameEngine->IsProxyHeroBossInGame("Records/Creatures/Hero.dbr"));

    // The first pool is still alive here, so its hero is still registered and the second pool's
    // entry ends with no limit left.
    auto second = RunPool(file, 0);
    ASSERT_EQ(second->GetEntries().size(), 1u);
    EXPECT_EQ(second->GetEntries()[0].limit, 0u);
    EXPECT_EQ(Made(*second), "") << "not even for the minimum";

    // The id is copied out first, because the pool's list goes away with the pool.
    uint32_t hero = first->GetObjects()[0];
    first.reset();
    EXPECT_EQ(Objects().GetObject(hero), nullptr) << "an unplaced object dies with its pool";
    EXPECT_FALSE(gGameEngine->IsProxyHeroBossInGame("Records/Creatures/Hero.dbr"));
    // The temporary pool lives until the end of the full expression, so Made still reads a live
    // object.
    EXPECT_EQ(Made(*RunPool(file, 0)), "Hero");
}

TEST_F(ProxyPoolTest, ACreatureThatCannotBeMadeIsLoggedAndSkipped) {
    auto pool = RunPool("spawnMax = 2\nname1 = Records/Creatures/Missing.dbr\nweight1 = 1\n", 0);
    // A failed creation adds no id at all; a dead id in the list would show up as "?".
    EXPECT_EQ(Made(*pool), "");
    EXPECT_TRUE(log.Contains("Proxy Pool (Records/Pools/Test.dbr) could not create object (Records/Creatures/Missing.dbr)"));
}

TEST_F(ProxyPoolTest, TheAccessoryPoolMakesOneFixedItemAtTheProxyLevel) {
    AddRecord("Records/Items/Chest.dbr", "Class = FixedItem\n");
    AddRecord("Records/Pools/Chests.dbr",
              "fixedItemChance = 100\nfixedItemName4 = Records/Items/Chest.dbr\nfixedItemWeight4 = 3\n");
    AddRecord("Records/Pools/Empty.dbr", "fixedItemChance = 100\n");
    ProxyAccessoryPool pool;
    pool.SetParent(parent);
    pool.LoadFromFile("Records/Pools/Chests.dbr");
    ASSERT_EQ(pool.GetChoices().size(), 1u);
    EXPECT_EQ(pool.GetChoices()[0].weight, 3u);
    // Each run adds one item to the same list instead of replacing it, hence five objects after
    // five runs. The argument, 6, is the level each item is given.
    for (int run = 0; run < 5; ++run) pool.RunPool(6);
    ASSERT_EQ(pool.GetObjects().size(), 5u) << "a chance of 100 always succeeds";
    auto* chest = Objects().GetObject<FixedItem>(pool.GetObjects()[0]);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetProxyLevel(), 6u);

    // No parent is set for this pool: with no names to draw from, the run ends without making
    // anything.
    ProxyAccessoryPool empty;
    empty.LoadFromFile("Records/Pools/Empty.dbr");
    empty.RunPool(6);
    EXPECT_TRUE(empty.GetObjects().empty()) << "no names: nothing to make";
}

// Weights of two billion each would wrap the sum the draw takes as an int:
// the sums stop at the top of the range, and a pick is still made.
TEST_F(ProxyPoolTest, WeightsPastTheIntRangeStillPick) {
    // The two large weights add up to 4000000000, past the int limit of 2147483647. The test
    // checks how many objects are made, not which, since more than one entry can be drawn.
    auto pool = RunPool("spawnMax = 1\n" + Entry(1, "A", "weight=2000000000") + Entry(2, "B", "weight=2000000000") +
                            Entry(3, "C", "weight=-1"),
                        0);
    EXPECT_EQ(pool->GetObjects().size(), 1u);

    AddRecord("Records/Items/Chest.dbr", "Class = FixedItem\n");
    // The accessory pool is put through the same sum; both choices name the same chest, so either
    // draw will do.
    AddRecord("Records/Pools/Heavy.dbr", "fixedItemChance = 100\nfixedItemName1 = Records/Items/Chest.dbr\n"
                                         "fixedItemWeight1 = 2000000000\nfixedItemName2 = Records/Items/Chest.dbr\n"
                                         "fixedItemWeight2 = 2000000000\n");
    ProxyAccessoryPool accessories;
    accessories.SetParent(parent);
    accessories.LoadFromFile("Records/Pools/Heavy.dbr");
    accessories.RunPool(1);
    EXPECT_EQ(accessories.GetObjects().size(), 1u);
}

}  // namespace
}  // namespace GAME::test
