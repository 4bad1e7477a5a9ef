// A character's inventory: the tutorial pages a local pick-up unlocks, the
// add event, and the lookups by id and by record name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/ObjectManager.h"
#include "Game/items/Inventory.h"
#include "Game/items/Item.h"
#include "Game/quests/GameEvents.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

// Turns each add event into a short text such as "7 12 play", with owner id, item id and the
// restore flag, so a test can compare the whole sequence of events in one check.
class ItemAddRecorder : public GameEventListener<GameEvent_ItemAdd> {
public:
    void HandleEvent(const GameEvent* event) override {
        // The cast relies on the listener's template argument: this class listens for
        // GameEvent_ItemAdd, so that is the type behind the base pointer.
        const auto& e = *static_cast<const GameEvent_ItemAdd*>(event);
        heard.push_back(std::to_string(e.ownerId) + " " + std::to_string(e.itemId) + (e.restore ? " restore" : " play"));
    }
    const char* GetTypeName() const override { return "ItemAddRecorder"; }
    std::vector<std::string> heard;
};

// Fixture with one record for each item class the tests need. Made creates the object, and the
// inventories are then handed its id rather than the pointer.
class InventoryTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        AddRecord("Records/Items/Health.dbr", "Class = OneShot_PotionHealth\n");
        AddRecord("Records/Items/Mana.dbr", "Class = OneShot_PotionMana\n");
        AddRecord("Records/Items/Sack.dbr", "Class = OneShot_Sack\n");
        AddRecord("Records/Items/Relic.dbr", "Class = ItemRelic\n");
        AddRecord("Records/Items/Plain.dbr", "Class = Item\n");
    }
    static Item* Made(const std::string& path) { return Objects().CreateObjectFromFile<Item>(path); }
};

// An item counts as a local pick-up when the inventory's owner is the main player. It adds one to
// the counter, and its class decides which page is unlocked and whether the potion flag is set.
TEST_F(InventoryTest, ALocalPickUpUnlocksThePageOfItsKind) {
    struct Case {
        const char* record;
        unsigned int page;  // 0: none
        bool potion;
        const char* why;
    };
    const Case cases[] = {
        {"Records/Items/Health.dbr", 13, true, "health potion"},
        {"Records/Items/Mana.dbr", 13, true, "mana potion"},
        {"Records/Items/Sack.dbr", 24, false, "sack"},
        {"Records/Items/Relic.dbr", 18, false, "relic"},
        {"Records/Items/Plain.dbr", 0, false, "a plain item only counts"},
    };
    for (const Case& c : cases) {
        // Reset for each case, because the counter and the unlocked pages would otherwise carry
        // over and the expected count of 1 would hold only once.
        Game().ResetTutorialState();
        Player& me = MakeMainPlayer();
        Inventory inventory;
        inventory.SetOwner(me.GetObjectId());
        inventory.AddItemToInventory(Made(c.record)->GetObjectId(), false);
        EXPECT_EQ(Game().GetTutorialItemsPickedUp(), 1) << c.why;
        EXPECT_EQ(Game().IsTutorialPotionPickedUp(), c.potion) << c.why;
        // Checks all three pages, so an extra page unlocked by mistake fails as well. For page 0
        // no comparison matches, and all three must stay locked.
        for (unsigned int page : {13u, 18u, 24u}) EXPECT_EQ(Game().IsTutorialPageUnlocked(page), page == c.page) << c.why;
    }
}

TEST_F(InventoryTest, AnotherCharactersPickUpChangesNoTutorialState) {
    Game().ResetTutorialState();
    Player& me = MakeMainPlayer();
    Inventory inventory;
    // One more than the main player's id, so the owner is not the local player. A health potion is
    // used because a local pick-up of it would change all three states checked below.
    inventory.SetOwner(me.GetObjectId() + 1);
    inventory.AddItemToInventory(Made("Records/Items/Health.dbr")->GetObjectId(), false);
    EXPECT_EQ(Game().GetTutorialItemsPickedUp(), 0);
    EXPECT_FALSE(Game().IsTutorialPotionPickedUp());
    EXPECT_FALSE(Game().IsTutorialPageUnlocked(13));
}

TEST_F(InventoryTest, EachNewIdIsAnnouncedOnceWithItsRestoreFlagBeforeItIsListed) {
    // Created before the first add so that it hears every event of the test.
    ItemAddRecorder recorder;
    Inventory inventory;
    // The owner is only a number here; it comes back as the first part of each recorded text.
    inventory.SetOwner(7);
    inventory.SetGender(Gender_Female);
    Item* first = Made("Records/Items/Plain.dbr");
    Item* second = Made("Records/Items/Plain.dbr");
    const uint32_t a = first->GetObjectId();
    const uint32_t b = second->GetObjectId();
    inventory.AddItemToInventory(a, false);
    inventory.AddItemToInventory(a, true);  // already listed: no second event
    inventory.AddItemToInventory(b, true);
    // Id 0 stands for no item: it causes no event and is not listed.
    inventory.AddItemToInventory(0, true);
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"7 " + std::to_string(a) + " play", "7 " + std::to_string(b) + " restore"}));
    EXPECT_EQ(inventory.GetInventoryItems(), (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(second->GetGender(), Gender_Female) << "the inventory's gender goes to each item";
}

// Destroying the first item behind the inventory's back leaves its id in the list with no object.
// The search by name has to pass over it and reach the potion.
TEST_F(InventoryTest, AnItemIsFoundByNameBehindAStaleId) {
    Inventory inventory;
    Item* gone = Made("Records/Items/Plain.dbr");
    Item* potion = Made("Records/Items/Health.dbr");
    inventory.AddItemToInventory(gone->GetObjectId(), false);
    inventory.AddItemToInventory(potion->GetObjectId(), false);
    Objects().DestroyObjectEx(gone, "test", __LINE__);
    // The name differs from the record path in case and in slashes, and still has to match.
    EXPECT_TRUE(inventory.IsItemInInventory(std::string("records\\items\\HEALTH.dbr")));
    EXPECT_FALSE(inventory.IsItemInInventory(std::string("Records/Items/Mana.dbr")));
}

TEST_F(InventoryTest, RemovalPopAndDestructionKeepTheListConsistent) {
    Inventory inventory;
    // Ids are kept instead of pointers, because they can still be looked up after an object is
    // destroyed.
    const uint32_t a = Made("Records/Items/Plain.dbr")->GetObjectId();
    const uint32_t b = Made("Records/Items/Plain.dbr")->GetObjectId();
    inventory.AddItemToInventory(a, false);
    inventory.AddItemToInventory(b, false);
    inventory.RemoveItemFromInventory(0);
    EXPECT_EQ(inventory.GetInventoryItems().size(), 2u) << "id 0 changes nothing";
    // Popping returns the item added first and takes it off the list, so the destruction that
    // follows reaches only b.
    EXPECT_EQ(inventory.PopInventoryItem(), a);
    inventory.DestroyAllObjects();
    EXPECT_TRUE(inventory.GetInventoryItems().empty());
    EXPECT_EQ(Objects().GetObject(b), nullptr);
    EXPECT_NE(Objects().GetObject(a), nullptr) << "a popped item is no longer the inventory's";
    // An empty inventory answers 0, the id that stands for no item.
    EXPECT_EQ(inventory.PopInventoryItem(), 0u);
}

}  // namespace
}  // namespace GAME::test
