// The fixed item controller's shared half: formula variables, the loot number,
// level and record, the loot slot, gold, extra copies and the skill countdown.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/world/FixedItemController.h"
#include "Game/world/FixedItemSkill.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// The least kind: it decides nothing, so the shared operations show alone.
class BareController : public FixedItemController {
public:
    void AnimationCallback(int, const Name&) override {}
    // Counts the calls, so that a test can see that SetController itself runs the initial update,
    // with no frame in between.
    void InitialUpdate() override { ++initialUpdates; }
    int initialUpdates = 0;

protected:
    // Left empty so that a touch sets off nothing by itself; the loot test calls LoadDropLoot on
    // its own.
    void TouchedByActor() override {}
};

// The tests put a BareController on an item and call the shared operations directly, mostly
// without running frames, so each result comes from the one call under test.
class FixedItemControllerTest : public FixedItemWorldTest {
protected:
    // The bare pointer is taken before the move, because the item owns the controller afterwards.
    // It is good for as long as the item keeps that controller.
    BareController* Install(FixedItem* item) {
        auto made = std::make_unique<BareController>();
        BareController* raw = made.get();
        item->SetController(std::move(made));
        return raw;
    }
    // Returns a separate list of the items in the world, so a caller may destroy them while
    // looping over it without disturbing the world's own collection.
    static std::vector<Item*> Dropped() {
        std::vector<Item*> items;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (auto* item = dynamic_cast<Item*>(entity)) items.push_back(item);
        return items;
    }
};

TEST_F(FixedItemControllerTest, IsIntroducedToItsItemAndReadsItsVariables) {
    FixedItem* item = MakeItem("Class = FixedItem\n");
    item->SetProxyLevel(7);
    BareController* controller = Install(item);
    EXPECT_EQ(controller->GetParent(), item);
    EXPECT_EQ(controller->GetRecordName(), "Records/Items/Thing.dbr");
    EXPECT_EQ(controller->initialUpdates, 1);

    // The value starts at -1, which none of the lookups here should give, so a 7 proves that the
    // lookup wrote it.
    float value = -1.0f;
    EXPECT_TRUE(controller->GetDesignerVariable("proxyLevel", value));
    EXPECT_EQ(value, 7.0f);
    for (const char* name : {"averagePlayerLevel", "minPlayerLevel", "maxPlayerLevel", "numberOfPlayers",
                             "gameDifficulty"})
        EXPECT_TRUE(controller->GetDesignerVariable(name, value)) << name;
    value = -1.0f;
    EXPECT_FALSE(controller->GetDesignerVariable("ProxyLevel", value)) << "names compare with case";
    EXPECT_EQ(value, -1.0f) << "an unknown name leaves the value";
}

// For the weights 0;0;5 the running sums are 0, 0 and 5, and the draw runs from 0 to 5 with both
// ends included. A draw of 0 is reached by entry 0; draws 1 to 5 are first reached by entry 2.
// Entry 1 can never win, since entry 0 has the same sum and comes first.
TEST_F(FixedItemControllerTest, WeightsChooseTheFirstNumberWhoseRunningSumReachesTheDraw) {
    BareController* controller = Install(MakeItem("Class = FixedItem\n"));
    AddRecord("Records/Loot/W.dbr", "numberWeights = 0;0;5\n");
    const LoadTable& loot = Objects().GetLoadTable("Records/Loot/W.dbr");
    bool sawZero = false, sawTwo = false;
    for (unsigned long seed = 1; seed <= 40; ++seed) {
        gGameEngine->GetRandomGen().Seed(seed);
        // A second generator with the same seed foretells the draw. This holds only while
        // SelectLootNumber takes IGenerate(0, 5) as its first draw; another draw before it would
        // put the two out of step.
        RandomUniform mirror;
        mirror.Seed(seed);
        int draw = mirror.IGenerate(0, 5);
        unsigned int expected = draw == 0 ? 0 : 2;  // the first entry's running sum 0 reaches a draw of 0
        EXPECT_EQ(controller->SelectLootNumber(loot), expected) << "seed " << seed;
        (expected == 0 ? sawZero : sawTwo) = true;
    }
    EXPECT_TRUE(sawZero && sawTwo) << "the seeds cover both cases";

    // With neither weights nor formulas in the record, the number is 0.
    AddRecord("Records/Loot/None.dbr", "x = 1\n");
    EXPECT_EQ(controller->SelectLootNumber(Objects().GetLoadTable("Records/Loot/None.dbr")), 0u);
}

TEST_F(FixedItemControllerTest, FormulasBoundTheNumberAndABadOneCountsZero) {
    BareController* controller = Install(MakeItem("Class = FixedItem\n"));
    // The lower bound is 3 and the upper is 1*3 = 3, so the result is the same whatever the
    // generator gives.
    AddRecord("Records/Loot/F.dbr", "numSpawnMinEquation = 3+0\nnumSpawnMaxEquation = 1*3\n");
    EXPECT_EQ(controller->SelectLootNumber(Objects().GetLoadTable("Records/Loot/F.dbr")), 3u);

    // Both formulas are broken, so each bound counts as 0 and the number can only be 0. Each
    // failure is logged under its own name, which is why two messages are expected.
    AddRecord("Records/Loot/Bad.dbr", "numSpawnMinEquation = (((\nnumSpawnMaxEquation = )(\n");
    EXPECT_EQ(controller->SelectLootNumber(Objects().GetLoadTable("Records/Loot/Bad.dbr")), 0u);
    EXPECT_TRUE(log.Contains("-=- Fixed Item Controller Equation load failure : minEquation"));
    EXPECT_TRUE(log.Contains("-=- Fixed Item Controller Equation load failure : maxEquation"));
}

TEST_F(FixedItemControllerTest, LevelRoundsHalfUpFromZeroAndPicksTheRecord) {
    BareController* controller = Install(MakeItem("Class = FixedItem\n"));
    // The level is rounded and raised to 0 if need be, then used as a zero-based index into the
    // three tables A, B and C. So 0-4 = -4 becomes 0 and takes A, 1 takes B, and 2.5 becomes 3,
    // one past the last index 2, and takes C.
    struct Case {
        const char* formula;
        unsigned int level;
        const char* record;
        const char* why;
    } cases[] = {
        // A lone number is no formula here (a level needs an operator), hence the "+0".
        {"2.5+0", 3, "Records/Loot/C.dbr", "half rounds up"},
        {"0-4", 0, "Records/Loot/A.dbr", "below 0 is raised to 0"},
        {"9+0", 9, "Records/Loot/C.dbr", "past the list's end takes its last entry"},
        {"1+0", 1, "Records/Loot/B.dbr", "indexes the list"},
    };
    for (const Case& c : cases) {
        AddRecord("Records/Loot/Level.dbr", std::string("levelEquation = ") + c.formula + "\n");
        // The item's record holds the list of tables and only names the record with the formula,
        // so a level calculation reads two records.
        AddRecord("Records/Items/Own.dbr", "levelEquationFile = Records/Loot/Level.dbr\n"
                                           "tables = Records/Loot/A.dbr;Records/Loot/B.dbr;Records/Loot/C.dbr\n");
        const LoadTable& own = Objects().GetLoadTable("Records/Items/Own.dbr");
        // This must come before PickLootRecord, which is given no level and goes by the one stored
        // here.
        controller->CalculateFixedItemLevel(own);
        EXPECT_EQ(controller->GetFixedItemLevel(), c.level) << c.why;
        std::string record;
        controller->PickLootRecord(own, record);
        EXPECT_EQ(record, c.record) << c.why;
    }

    // Own.dbr still names this record, so rewriting the formula is enough. The last case left the
    // level at 1, so the 0 expected below shows that a bad formula resets the level and does not
    // keep the old one.
    AddRecord("Records/Loot/Level.dbr", "levelEquation = 2 +* (\n");
    controller->CalculateFixedItemLevel(Objects().GetLoadTable("Records/Items/Own.dbr"));
    EXPECT_EQ(controller->GetFixedItemLevel(), 0u);
    EXPECT_TRUE(log.Contains("-=- Fixed Item Controller Equation load failure : levelEquation"));

    AddRecord("Records/Items/NoTables.dbr", "x = 1\n");
    std::string untouched;
    controller->PickLootRecord(Objects().GetLoadTable("Records/Items/NoTables.dbr"), untouched);
    EXPECT_EQ(untouched, "");
}

TEST_F(FixedItemControllerTest, AllChancesZeroTakeTheFirstSlot) {
    BareController* controller = Install(MakeItem("Class = FixedItem\n"));
    AddRecord("Records/Items/Sword.dbr", "Class = Item\n");
    AddRecord("Records/Items/Axe.dbr", "Class = Item\n");
    // Neither slot has a chance entry, so both count as zero. Each slot has a single name, so the
    // base name tells which slot was taken: the sword is slot 1, the axe slot 2.
    AddRecord("Records/Loot/S.dbr", "loot1Name1 = Records/Items/Sword.dbr\nloot1Weight1 = 1\n"
                                    "loot2Name1 = Records/Items/Axe.dbr\nloot2Weight1 = 1\n");
    std::string base, prefix, suffix;
    controller->SelectLoot(Objects().GetLoadTable("Records/Loot/S.dbr"), base, prefix, suffix, 1,
                           ChestClassification_Common);
    EXPECT_EQ(base, "Records/Items/Sword.dbr");
}

TEST_F(FixedItemControllerTest, LootDropsItemsGoldlessAndOnePartyItemEachWithItsOwnId) {
    AddRecord("Records/Items/Sword.dbr", "Class = Item\n");
    AddRecord("Records/Items/Ring.dbr", "Class = Item\n");
    AddRecord("Records/Loot/Two.dbr", "numSpawnMinEquation = 2+0\nnumSpawnMaxEquation = 2+0\n"
                                      "loot1Chance = 1\nloot1Name1 = Records/Items/Sword.dbr\nloot1Weight1 = 1\n");
    // The gold chance is 100, yet the record names no generator, so no gold is added. The ring
    // drops once per party member, and the party here is one player: 2 swords + 1 ring = 3 items.
    FixedItem* item = MakeItem("Class = FixedItem\ntables = Records/Loot/Two.dbr\ngoldGeneratorChance = 100\n"
                               "perPartyMemberDropItemName = Records/Items/Ring.dbr\n",
                               "Records/Items/Chest.dbr");
    BareController* controller = Install(item);
    controller->HasBeenTouchedByActor(player->GetObjectId());
    controller->LoadDropLoot();

    std::vector<Item*> items = Dropped();
    ASSERT_EQ(items.size(), 3u) << "two from the table, no gold without a generator, one ring";
    // A set drops duplicates, so three ids for three items means that no two share one.
    std::set<uint32_t> ids;
    int rings = 0;
    for (Item* dropped : items) {
        ids.insert(dropped->GetObjectId());
        if (dropped->GetObjectName() == "Records/Items/Ring.dbr") ++rings;
    }
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(rings, 1);
}

TEST_F(FixedItemControllerTest, ExtraCopiesGetIdsOfTheirOwn) {
    AddRecord("Records/Items/Ring.dbr", "Class = Item\n");
    BareController* controller = Install(MakeItem("Class = FixedItem\n"));
    ItemReplicaInfo ring;
    ring.baseName = "Records/Items/Ring.dbr";
    // The id is made before the drop because the first copy takes it over; the other two need new
    // ones, or the three copies would collapse to one id in the set.
    ring.objectId = Objects().CreateObjectID();
    controller->DropAdditionalItems(ring, 3);
    std::set<uint32_t> ids;
    for (Item* dropped : Dropped()) ids.insert(dropped->GetObjectId());
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids.count(ring.objectId)) << "the first copy keeps the record's id";

    // The earlier copies are cleared so that the count below is of the new drop alone, and so that
    // the id in the record, used again for its first copy, is no longer held by a live item.
    for (Item* dropped : Dropped()) Objects().DestroyObjectEx(dropped, __FILE__, __LINE__);
    Frame();
    controller->DropAdditionalItems(ring, 0);
    EXPECT_EQ(Dropped().size(), 1u) << "a count of 0 still drops one";
}

TEST_F(FixedItemControllerTest, TheArmedSkillFiresOnTheItemsTimer) {
    AddRecord("Records/Skills/Trap.dbr", "Class = FixedItemSkill\n");
    // The delay is given in seconds and counted in milliseconds: 0.5 becomes a countdown of 500.
    FixedItem* item = MakeItem<StateRecordingItem>("Class = StateRecordingItem\nskillName = Records/Skills/Trap.dbr\n"
                                                   "skillDelay = 0.5\n");
    BareController* controller = Install(item);
    // RunSkill only arms the countdown; the skill itself fires later, from Update.
    controller->RunSkill();
    EXPECT_EQ(controller->GetSkillCountdown(), 500);
    // Update is called directly and no frame is run, so a queued command stays in the item's queue
    // to be counted. At 500 - 499 = 1 nothing has been queued yet.
    controller->Update(499);
    EXPECT_EQ(controller->GetSkillCountdown(), 1);
    EXPECT_EQ(item->GetNumQueuedCommands(), 0u);
    controller->Update(1);
    EXPECT_EQ(controller->GetSkillCountdown(), 0) << "fired and disarmed";
    EXPECT_EQ(item->GetNumQueuedCommands(), 1u) << "the skill's target command";
    // A countdown of 0 means disarmed, not due, so more time passing queues no second command
    // until the skill is armed again.
    controller->Update(100);
    EXPECT_EQ(item->GetNumQueuedCommands(), 1u) << "once";
}

}  // namespace
}  // namespace GAME::test
