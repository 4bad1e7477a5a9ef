/*
 * Checks how items judge a level requirement, restore saved state, work out a cost, keep their own
 * identity, get a random seed and sparkle. The first test calls the static requirement rules with
 * plain numbers; the others work on objects in a started engine, mostly built from small text
 * records. Order matters there: a record is registered before an object is created from it, and an
 * item has to be in the world before its first update can randomize it.
 */
#include "Game/items/Item.h"

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/QuestItem.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SavedActorState.h"

namespace GAME::test {
namespace {

// The first word of a formatted line: the tag (unknown tags format as "tag(args)").
std::string TagOf(const GameTextLine& line) {
    std::string text = LocalizationManager::ToChar(line.text);
    // Without a bracket find returns npos, and substr then keeps the whole text, so a bare tag
    // comes back unchanged.
    return text.substr(0, text.find('('));
}

TEST(ItemRequirements, RuleAndLine) {
    struct Case {
        float have, required, reduction;
        bool met;
        const char* line;  // "" for none
        const char* why;
    } cases[] = {
        {8, 10, 25, true, "MeetsRequirementWithReduction", "10 - 2.5 + 0.5 truncates to 8"},
        {7, 10, 25, false, "FailsRequirementWithReduction", "below the adjusted value"},
        {10, 10, 25, true, "MeetsRequirement", "exactly the full requirement"},
        {9, 10, 0, false, "FailsRequirement", "no reduction to fall back on"},
        {0, 0, 0, true, "", "no requirement: always met, no line"},
        {0, 0, 50, true, "", "no requirement even with a reduction"},
        {5, 10, 100, true, "MeetsRequirementWithReduction", "fully reduced requirement is 0"},
    };
    // Each row goes through both the yes/no rule and the text generator, so the two cannot drift
    // apart. With 5 against 10 and a reduction of 100, the adjusted value is 10 - 10 + 0.5, which
    // truncates to 0, so 5 passes, but with the reduction line because the full 10 is not reached.
    for (const Case& c : cases) {
        EXPECT_EQ(Item::MeetsRequirements(c.have, c.required, c.reduction), c.met) << c.why;
        std::vector<GameTextLine> lines;
        Item::GenerateRequirementText(c.have, c.required, c.reduction, "LevelRequirement", lines);
        if (*c.line == '\0') {
            EXPECT_TRUE(lines.empty()) << c.why;
            continue;
        }
        // The assertion stops the test before lines[0] could be read from an empty list.
        ASSERT_EQ(lines.size(), 1u) << c.why;
        EXPECT_EQ(TagOf(lines[0]), c.line) << c.why;
        EXPECT_EQ(lines[0].textClass, GameTextClass::ItemRequirements);
    }
}

// Items made from records with the game engine started on the test records.
class ItemRecordTest : public TestRecordsModuleTest {
protected:
    // Registers the record text under the path, then creates the object from it. The result can be
    // null, which is why callers assert on it before use.
    template <class T = Item>
    T* Make(const std::string& path, const std::string& record) {
        AddRecord(path, record);
        return Objects().CreateObjectFromFile<T>(path);
    }
    static void Place(Entity* entity) { gEngine->GetWorld()->AddEntity(entity, WorldCoords()); }
    // Counts entities whose own class name matches exactly, so an object of a derived class is not
    // included. The std::string makes the comparison go by text.
    static size_t Count(const char* className) {
        size_t n = 0;
        for (Entity* e : gEngine->GetWorld()->GetAllEntities())
            if (e->GetClassInfo().GetName() == std::string(className)) ++n;
        return n;
    }
};

TEST_F(ItemRecordTest, LevelRequirementAgainstACharacter) {
    Item* item = Make("Records/Items/Token.dbr", "Class = Item\nlevelRequirement = 10\n");
    Item* free = Make("Records/Items/Free.dbr", "Class = Item\n");
    ASSERT_TRUE(item && free);
    EXPECT_FALSE(item->AreRequirementsMet(nullptr)) << "no character has no level";
    EXPECT_TRUE(free->AreRequirementsMet(nullptr)) << "requirement 0 needs no character";

    auto* character = Objects().CreateObject<Character>("Character");
    EXPECT_TRUE(free->AreRequirementsMet(character));
    // Level 10 meets the requirement exactly and level 9 misses it by one, which pins the boundary
    // as "at least".
    character->GetExperienceLevelControl().SetLevelAndExperience(10, 0);
    EXPECT_TRUE(item->AreRequirementsMet(character));
    character->GetExperienceLevelControl().SetLevelAndExperience(9, 0);
    EXPECT_FALSE(item->AreRequirementsMet(character)) << "no reduction: the full level";
}

// The actor's part comes first in the bytes but applies only once the item's
// description has read: a state cut in the description leaves the item where it was.
TEST_F(ItemRecordTest, AStateCutAnywhereLeavesTheItemAsItWas) {
    Item* saved = Make("Records/Items/Token.dbr", "Class = Item\n");
    ASSERT_TRUE(saved);
    // The saved item gets a prefix, a seed, a position and a hidden state that a newly made item
    // lacks, so any part applied too early would show up as a difference.
    ItemReplicaInfo info = saved->GetItemReplicaInfo();
    info.prefixName = "Records/Affixes/Fine.dbr";
    info.seed = 42;
    saved->SetItemReplicaInfo(info);
    saved->SetCoords(WorldCoords(WorldVec3(nullptr, Vec3(5, 0, 7))));
    saved->SetVisibility(false);
    const std::vector<uint8_t> bytes = SavedBytes(*saved);

    // A second object from the same record receives the cut bytes; the saved one only supplies
    // them.
    Item* item = Objects().CreateObjectFromFile<Item>("Records/Items/Token.dbr");
    ASSERT_TRUE(item);
    EXPECT_EQ(CutsThatChangeIt(*item, bytes), std::vector<size_t>{});
    // Still visible and without the saved prefix: neither value leaked in from the bytes.
    EXPECT_TRUE(item->IsVisible());
    EXPECT_NE(item->GetItemReplicaInfo().prefixName, info.prefixName);
}

TEST_F(ItemRecordTest, CostIsTheBaseWithItsScale) {
    Item* scaled = Make("Records/Items/Gem.dbr", "Class = Item\nitemCost = 100;40\nitemCostScalePercent = 15\n");
    Item* none = Make("Records/Items/Pebble.dbr", "Class = Item\nitemCost =\n");
    ASSERT_TRUE(scaled && none);
    // 100 plus 15 percent of 100 is 115; the second entry, 40, plays no part. An empty cost entry
    // gives 0.
    EXPECT_EQ(scaled->GetItemCost(false), 115u) << "the first entry only, plus 15 %";
    EXPECT_EQ(none->GetItemCost(false), 0u);
}

TEST_F(ItemRecordTest, DescriptionKeepsTheItemsOwnRecordAndId) {
    Item* item = Make("Records/Items/Token.dbr", "Class = Item\n");
    ASSERT_TRUE(item);
    ItemReplicaInfo other;
    other.baseName = "Records/Items/Other.dbr";
    // The offset guarantees an id different from the item's own, so the check below fails if the
    // id were copied from the description.
    other.objectId = item->GetObjectId() + 77;
    other.prefixName = "Records/Affixes/Fine.dbr";
    other.seed = 42;
    item->SetItemReplicaInfo(other);
    EXPECT_EQ(item->GetItemReplicaInfo().baseName, "Records/Items/Token.dbr");
    EXPECT_EQ(item->GetItemReplicaInfo().objectId, item->GetObjectId());
    EXPECT_EQ(item->GetItemReplicaInfo().prefixName, "Records/Affixes/Fine.dbr");
    EXPECT_EQ(item->GetItemReplicaInfo().seed, 42u);
}

TEST_F(ItemRecordTest, APlacedItemGetsA16BitSeedOnce) {
    Item* item = Make("Records/Items/Token.dbr", "Class = Item\n");
    Item* held = Make("Records/Items/Held.dbr", "Class = Item\n");
    ASSERT_TRUE(item && held);
    // This item was never placed, so its first update must leave it uninitialized.
    held->InitialUpdate();
    EXPECT_FALSE(held->IsInitialized()) << "only an item in the world randomizes";

    Place(item);
    item->InitialUpdate();
    ASSERT_TRUE(item->IsInitialized());
    uint32_t seed = item->GetItemReplicaInfo().seed;
    EXPECT_LE(seed, 0xFFFFu);
    // Randomizing again must not draw a new seed, or an item's rolled properties could change
    // after it was set up.
    item->RandomizeItem();
    EXPECT_EQ(item->GetItemReplicaInfo().seed, seed) << "an initialized item keeps its description";
}

TEST_F(ItemRecordTest, QuestItemsShowOnTheMinimapAndSparkleCommonOnesNever) {
    AddRecord("Records/Effects/SparkleQuest.dbr", "Class = EffectEntity\n");
    auto* quest = Make<QuestItem>("Records/Items/Letter.dbr", "Class = QuestItem\nitemClassification = Quest\n");
    Item* common = Make("Records/Items/Token.dbr", "Class = Item\nitemClassification = Common\n");
    ASSERT_TRUE(quest && common);
    Place(quest);
    Place(common);
    EXPECT_TRUE(quest->IncludeInMinimap());
    EXPECT_FALSE(common->IncludeInMinimap());
    std::vector<MinimapGameNugget> nuggets;
    quest->AppendDetailMapData(nuggets);
    // Both items append to the same list, so a size of 1 shows that the common item added nothing.
    common->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 1u);
    EXPECT_EQ(nuggets[0].type, 8);

    const int commonTimer = common->GetSparkleTimer();
    for (int frame = 0; frame < 20; ++frame) {
        // Each update advances 1000 ms. The timer stays below 5000, so 20 updates, or 20000 ms,
        // must bring at least 20000 / 5000 = 4 sparkles.
        quest->UpdateSelf(1000);
        common->UpdateSelf(1000);
        EXPECT_GE(quest->GetSparkleTimer(), 0);
        EXPECT_LT(quest->GetSparkleTimer(), 5000);
        EXPECT_EQ(common->GetSparkleTimer(), commonTimer) << "a common item never counts down";
    }
    EXPECT_GE(Count("EffectEntity"), 4u) << "a sparkle at least every 5 s over 20 s";
    size_t sparkles = Count("EffectEntity");

    gEngine->SetNoEffectsMode(true);
    // The same 20 updates that produced sparkles before must now leave the count unchanged.
    for (int frame = 0; frame < 20; ++frame) quest->UpdateSelf(1000);
    EXPECT_EQ(Count("EffectEntity"), sparkles) << "no sparkle without effects";
}

TEST_F(ItemRecordTest, SparkleTimesLieInTheirRange) {
    // A fixed seed makes the 400 draws repeatable, so the checks on the spread below cannot fail
    // by chance from run to run.
    GAME::srand(7);
    // The limits start at opposite ends, so the first timer read replaces them. The accepted range
    // is 3000 up to, but not including, 5000.
    int low = 5000, high = 0;
    for (int i = 0; i < 400; ++i) {
        Item* item = Objects().CreateObject<Item>("Item");
        low = std::min(low, item->GetSparkleTimer());
        high = std::max(high, item->GetSparkleTimer());
        Objects().DestroyObjectEx(item, "ItemTest", __LINE__);
    }
    EXPECT_GE(low, 3000);
    EXPECT_LT(high, 5000);
    EXPECT_LT(low, 3200) << "the range is used, not one value";
    EXPECT_GT(high, 4800);
}

TEST_F(ItemRecordTest, ARecordOfAnotherClassCreatesNothing) {
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Character\n");
    ItemReplicaInfo info;
    info.baseName = "Records/Creatures/Wolf.dbr";
    size_t before = Objects().GetNumObjects();
    EXPECT_EQ(Item::CreateItem(info), nullptr);
    // An equal object count shows the class is checked before anything is created, rather than the
    // wrong object being made and then destroyed.
    EXPECT_EQ(Objects().GetNumObjects(), before) << "the creature is never made";
    EXPECT_EQ(log.Texts(1).size(), 1u);

    AddRecord("Records/Items/Token.dbr", "Class = Item\n");
    info.baseName = "Records/Items/Token.dbr";
    info.seed = 9;
    Item* item = Item::CreateItem(info);
    ASSERT_TRUE(item);
    // An item created from a description counts as initialized at once, so its seed of 9 is kept
    // and not replaced by a random one.
    EXPECT_TRUE(item->IsInitialized());
    EXPECT_EQ(item->GetItemReplicaInfo().seed, 9u);
}

}  // namespace
}  // namespace GAME::test
