// Grid sacks: free places in both search orders, footprints, conflicts,
// snapping and the operations that empty a sack.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/GraphicsEngine.h"
#include "Engine/ObjectManager.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/InventorySack.h"
#include "Game/items/OneShot.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// A player controller that puts every item it is given straight back into a sack.
class SackReturningController : public ControllerPlayer {
    // Pairs with GAME_DEFINE_CLASS below; the test that gives all items creates this controller by
    // its class name.
    GAME_DECLARE_CLASS()
public:
    // Notes the id, then changes the sack in the middle of the sack's own GiveAllItems call. It
    // answers true, as if the player had kept the item.
    bool GiveItemToPlayer(uint32_t itemId) override {
        given.push_back(itemId);
        if (sack) sack->AddItem(Objects().GetObject<Item>(itemId), true);
        return true;
    }
    // Not owned. The test points it at a local sack, which must outlive the calls; while it is
    // null, gifts are only recorded.
    InventorySack* sack = nullptr;
    std::vector<uint32_t> given;
};
GAME_DEFINE_CLASS(SackReturningController, ControllerPlayer)

namespace {

// A sack whose searches and cell size tests may reach.
class OpenSack : public InventorySack {
public:
    using InventorySack::IsConflict;
};

// Fixture for the sack tests. Sized makes items of a chosen pixel size, the tests place them
// through one of the AddItem forms, and At reads back the rectangle the sack stored.
class InventorySackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        // Each test gets a new graphics engine: Sized registers texture sizes in it, and some
        // tests change its screen size and downsizing.
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    }
    // Undoes SetUp in reverse: the objects go first, while the engine they were created under is
    // still there.
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // An item whose bitmap is width × height pixels.
    static Item* Sized(int width, int height) {
        // The size names both texture and record: 64 and 96 give 64x96.tex. Items of equal size
        // thus share a record but are separate objects with their own ids.
        const std::string texture = std::to_string(width) + "x" + std::to_string(height) + ".tex";
        const std::string path = "Records/Items/Sized" + texture + ".dbr";
        AddRecord(path, "Class = OneShot\nbitmap = " + texture + "\n");
        // The size is registered under the name the record's bitmap key holds, so no real texture
        // file is needed.
        gEngine->GetGraphicsEngine()->SetTextureSize(texture, width, height);
        return Objects().CreateObjectFromFile<Item>(path);
    }
    // Uses at(), which throws for an item that is not in the sack, so a missing item fails the
    // test instead of yielding an empty rectangle.
    static Rect At(const InventorySack& sack, const Item* item) { return sack.GetInventory().at(item->GetObjectId()); }
};

// Both search orders start at the top left corner; they differ in whether the next place tried
// lies to the right or below.
TEST_F(InventorySackTest, ItemsLandAtTheFirstFreeCornerOfEachSearchOrder) {
    struct Case {
        bool vertical;
        int secondWidth, secondHeight;
        Rect second;
        const char* why;
    };
    // The sack is 384 × 160 pixels, 12 × 5 cells of 32, and the first item covers 64 × 96 of it.
    // Below that item 160 − 96 = 64 pixels remain: too low for a second item 96 high, which moves
    // to x = 64, but enough for one of 32 × 32 at y = 96.
    const Case cases[] = {
        {false, 64, 96, Rect(64, 0, 64, 96), "row-first: beside the first"},
        {true, 64, 96, Rect(64, 0, 64, 96), "vertical: the column below has no room, so the next column"},
        {false, 32, 32, Rect(64, 0, 32, 32), "row-first: a small item goes right along the top row"},
        {true, 32, 32, Rect(0, 96, 32, 32), "vertical: a small item goes down the first column"},
        {false, 20, 20, Rect(64, 0, 32, 32), "a bitmap under a cell still takes a full cell"},
    };
    for (const Case& c : cases) {
        InventorySack sack;
        sack.SetDims(12 * 32, 5 * 32, c.vertical);
        Item* first = Sized(64, 96);
        Item* second = Sized(c.secondWidth, c.secondHeight);
        ASSERT_TRUE(sack.AddItem(first, true)) << c.why;
        ASSERT_TRUE(sack.AddItem(second, true)) << c.why;
        EXPECT_EQ(At(sack, first), Rect(0, 0, 64, 96)) << c.why;
        EXPECT_EQ(At(sack, second), c.second) << c.why;
    }
}

// The item is 13 cells or 416 pixels wide, the sack 12 cells or 384. All three ways of asking must
// agree, with (-1, -1) as the point for no place, and the failed adds must leave nothing listed.
TEST_F(InventorySackTest, AnItemWiderThanTheSackNeverFits) {
    for (bool vertical : {false, true}) {
        InventorySack sack;
        sack.SetDims(12 * 32, 5 * 32, vertical);
        Item* wide = Sized(13 * 32, 32);
        EXPECT_FALSE(sack.IsSpaceForItem(wide)) << vertical;
        EXPECT_FALSE(sack.AddItem(wide, true)) << vertical;
        EXPECT_EQ(sack.AddItemAndReturnPoint(wide), Vec2(-1, -1)) << vertical;
        EXPECT_TRUE(sack.GetInventory().empty()) << vertical;
    }
}

TEST_F(InventorySackTest, TouchingRectanglesDoNotConflictButOverlappingOnesDo) {
    OpenSack sack;
    // Placed one cell in from the corner, the item covers 32 up to 96 on both axes, which leaves
    // room for a candidate to touch each of its four edges.
    sack.AddItem(Vec2(32, 32), Sized(64, 64), true);
    struct Case {
        Rect candidate;
        bool conflict;
        const char* why;
    };
    const Case cases[] = {
        {Rect(96, 32, 32, 32), false, "touches the right edge"},
        {Rect(0, 32, 32, 32), false, "touches the left edge"},
        {Rect(32, 96, 32, 32), false, "touches the bottom edge"},
        {Rect(32, 0, 32, 32), false, "touches the top edge"},
        {Rect(95, 32, 32, 32), true, "one pixel inside"},
        {Rect(0, 0, 160, 160), true, "covers it"},
    };
    for (const Case& c : cases) EXPECT_EQ(sack.IsConflict(c.candidate), c.conflict) << c.why;
}

// With a 0 × 0 screen and downsizing on, the cell size becomes 0, and each method that divides by
// it needs an answer of its own: (-1, -1) for a grid position, 0 for the dimensions, no space for
// any item.
TEST_F(InventorySackTest, AnEmptyCellSizeNeverDividesByZero) {
    // Both settings come before the sack is made, because its cell size is already checked right
    // after construction.
    gEngine->GetGraphicsEngine()->SetScreenSize(0, 0);
    gEngine->GetGraphicsEngine()->SetDownsizing(true);
    InventorySack sack;  // cells follow the screen: 0 × 0
    ASSERT_EQ(sack.GetCellWidth(), 0.0f);
    EXPECT_EQ(sack.PixelsToGrid(Vec2(10, 10)), Vec2(-1, -1));
    sack.SetDims(384, 160, false);
    EXPECT_EQ(sack.GetWidth(), 0u);
    EXPECT_EQ(sack.GetHeight(), 0u);
    Rect rect(-5, -5, 10, 10);
    sack.AlignRect(rect);
    // NaN is the one floating-point value that does not equal itself, so these comparisons fail
    // exactly when a coordinate is NaN.
    EXPECT_TRUE(rect.x == rect.x && rect.y == rect.y) << "no NaN";
    EXPECT_FALSE(sack.IsSpaceForItem(Sized(32, 32)));
}

// The 32 pixel cell shrinks to 32 × 0.78125 = 25, so the point (50, 75) lies at column 50 / 25 = 2
// and row 75 / 25 = 3.
TEST_F(InventorySackTest, DownsizingShrinksCellsFromTheScreen) {
    gEngine->GetGraphicsEngine()->SetScreenSize(800, 600);
    gEngine->GetGraphicsEngine()->SetDownsizing(true, 0.78125f);
    InventorySack sack;
    EXPECT_EQ(sack.GetCellWidth(), 25.0f);
    EXPECT_EQ(sack.GetCellHeight(), 25.0f);
    EXPECT_EQ(sack.PixelsToGrid(Vec2(50, 75)), Vec2(2, 3));
}

TEST_F(InventorySackTest, ArrangingPlacesUnpositionedItemsWhereAFindingAddWould) {
    InventorySack found;
    InventorySack arranged;
    Item* first = Sized(64, 96);
    Item* second = Sized(32, 32);
    found.AddItem(first, true);
    found.AddItem(second, true);
    // With false the item is listed without a search for a place, and its rectangle holds -1
    // throughout until the sack is arranged.
    arranged.AddItem(first, false);
    arranged.AddItem(second, false);
    EXPECT_EQ(At(arranged, second), Rect(-1, -1, -1, -1));
    EXPECT_TRUE(arranged.ArrangeUnpositionedItems());
    // Compares ids and rectangles at once. The items went into both sacks in the same order, so
    // the first free places must match too.
    EXPECT_EQ(arranged.GetInventory(), found.GetInventory());

    // No room: the item leaves the sack and the answer is false.
    InventorySack small;
    // Exactly the size of the first item, so no cell is left for the third.
    small.SetDims(64, 96, false);
    Item* third = Sized(32, 32);
    small.AddItem(first, true);
    small.AddItem(third, false);
    EXPECT_FALSE(small.ArrangeUnpositionedItems());
    EXPECT_EQ(small.GetInventory().count(third->GetObjectId()), 0u);
    EXPECT_EQ(small.GetInventory().count(first->GetObjectId()), 1u);
}

// A fresh search would put the item at (0, 0). The second add still answers true, but the
// rectangle stays at (64, 64).
TEST_F(InventorySackTest, AddingAnIdAgainKeepsItsRectangle) {
    InventorySack sack;
    Item* item = Sized(32, 32);
    sack.AddItem(Vec2(64, 64), item, true);
    EXPECT_TRUE(sack.AddItem(item, true));
    EXPECT_EQ(At(sack, item), Rect(64, 64, 32, 32));
}

TEST_F(InventorySackTest, ADropOverTwoItemsReportsBothAndSnapsToTheGrid) {
    InventorySack sack;
    Item* left = Sized(32, 32);
    Item* right = Sized(32, 32);
    sack.AddItem(Vec2(0, 0), left, true);
    sack.AddItem(Vec2(32, 0), right, true);
    std::vector<Rect> conflicts;
    Rect placed;
    // A 64 × 32 item centred on (40, 10): corner (40 − 32 + 16, 10 − 16 + 16) = (24, 10), snapped to (0, 0).
    sack.GetConflicts(Vec2(40, 10), Sized(64, 32), conflicts, placed);
    EXPECT_EQ(placed, Rect(0, 0, 64, 32));
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0], At(sack, left));
    EXPECT_EQ(conflicts[1], At(sack, right));

    // Dropped past the far corner it is pulled back inside.
    conflicts.clear();
    sack.GetConflicts(Vec2(1000, 1000), Sized(64, 32), conflicts, placed);
    // The sack is 384 × 160, so the furthest corner for a 64 × 32 item is (384 − 64, 160 − 32) =
    // (320, 128).
    EXPECT_EQ(placed, Rect(320, 128, 64, 32));
    EXPECT_TRUE(conflicts.empty());
}

// A cell owns its left edge but not its right one: x = 31.5 belongs to the item at 0 and x = 32 to
// its neighbour. An id of 0 means that no item lies there.
TEST_F(InventorySackTest, PointQueriesUseHalfOpenCells) {
    InventorySack sack;
    Item* low = Sized(32, 32);
    Item* high = Sized(32, 32);
    sack.AddItem(Vec2(32, 0), high, true);
    sack.AddItem(Vec2(0, 0), low, true);
    EXPECT_EQ(sack.GetItemUnderPoint(Vec2(31.5f, 0)), low->GetObjectId());
    EXPECT_EQ(sack.GetItemUnderPoint(Vec2(32, 0)), high->GetObjectId());
    EXPECT_EQ(sack.GetItemUnderPoint(Vec2(100, 100)), 0u);
    // The item at the left was added last and is still the first, so the order of adding does not
    // decide.
    EXPECT_EQ(sack.GetFirstItem(), low->GetObjectId());
    // Column 40 / 32 gives 1 and row 70 / 32 gives 2, so the cell starts at (32, 64).
    EXPECT_EQ(sack.GetRectUnderPoint(Vec2(40, 70)), Rect(32, 64, 32, 32));
    EXPECT_EQ(sack.GetRectUnderPoint(Vec2(-1, 0)), Rect(0, 160, 32, 32)) << "none: the cell below the first column";
}

// The controller puts each item back while the sack is still giving. Every id must be given
// exactly once, and the entries put back during the walk must not survive it.
TEST_F(InventorySackTest, GivingAllWalksACopyWhileThePlayerRefillsTheSack) {
    InventorySack sack;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        Item* item = Sized(32, 32);
        sack.AddItem(item, true);
        ids.push_back(item->GetObjectId());
    }
    auto* controller = Objects().CreateObject<SackReturningController>("SackReturningController");
    controller->sack = &sack;
    sack.GiveAllItems(controller);
    EXPECT_EQ(controller->given, ids);
    EXPECT_TRUE(sack.GetInventory().empty());
}

TEST_F(InventorySackTest, DestroyingAllItemsDestroysTheObjectsRemovingAllDoesNot) {
    InventorySack sack;
    Item* kept = Sized(32, 32);
    sack.AddItem(kept, true);
    // Forgets the items but leaves the objects alive, which is why the same pointer can be added
    // again below.
    sack.RemoveAllItems();
    EXPECT_NE(Objects().GetObject(kept->GetObjectId()), nullptr);
    sack.AddItem(kept, true);
    // The id is read before the destruction, since the pointer must not be used afterwards.
    const uint32_t id = kept->GetObjectId();
    sack.DestroyAllItems();
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    EXPECT_TRUE(sack.GetInventory().empty());
}

}  // namespace
}  // namespace GAME::test
