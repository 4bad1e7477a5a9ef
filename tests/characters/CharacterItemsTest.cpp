/*
 * Checks how a character gets, wears, carries, drops and uses up items. Loot tests replace the
 * loader through CreateLootLoader, so the item for each location comes from a fixed table while
 * chances and item seeds still come from the seeded generator. The fixture writes records first,
 * then creates characters from them, since an object takes its class from its record. Items are
 * known by object id throughout, and tests follow an id between the loot struct, the attached
 * items, the inventory and the world. Characters that are to drop something must first be added to
 * the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/items/Item.h"
#include "Game/items/LootLoader.h"
#include "Game/items/OneShot.h"
#include "Game/items/Weapon.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// Picks the loot name of each location from a table and draws nothing, so
// that only the character's own rolls and seeds use the generator.
class TablePickLoader : public LootLoader {
public:
    explicit TablePickLoader(const std::map<int, std::string>& names) : names_(names) {}
    using LootLoader::Load;
    // Load keeps nothing but the location, which GetLootName then uses as its key, so Load has to
    // be called before each pick at a new location.
    void Load(const LoadTable&, Location location, unsigned, unsigned) override { location_ = location; }
    void GetLootName(std::string& item, std::string&, std::string&, RandomUniform&) const override {
        auto it = names_.find(location_);
        // A location without an entry leaves the caller's string as it was, so an empty string
        // passed in stays empty.
        if (it != names_.end()) item = it->second;
    }

private:
    // Held by reference: the map must outlive the loader, and a change to it shows in the next
    // pick.
    const std::map<int, std::string>& names_;
    Location location_ = Head;
};

// A character whose loot picks come from its table.
class LootPickCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    using Character::LoadLootFromSeed;
    using Character::LoadLootFromStruct;
    // Filled by the fixture after the object exists. A pick made earlier finds an empty map and
    // names no item.
    std::map<int, std::string> picks;

protected:
    // The loader refers to this character's own picks, so it must not be kept longer than the
    // character.
    std::unique_ptr<LootLoader> CreateLootLoader() const override { return std::make_unique<TablePickLoader>(picks); }
};
GAME_DEFINE_CLASS(LootPickCharacter, Character)

class TestBow : public Weapon {
    GAME_DECLARE_CLASS()
public:
    // The weapon type is fixed in code, so the record needs nothing but the class name to make a
    // bow.
    Weapon_Type GetWeaponType() const override { return Weapon_Bow; }
};
GAME_DEFINE_CLASS(TestBow, Weapon)

namespace {

// The description of a plain item of that record.
ItemReplicaInfo PlainWornItem(const std::string& record, uint32_t seed = 0) {
    ItemReplicaInfo info;
    info.baseName = record;
    info.seed = seed;
    return info;
}

constexpr const char* kAllLocations =
    "chanceToEquipHead = 100\nchanceToEquipNeck = 100\nchanceToEquipTorso = 100\nchanceToEquipLowerBody = 100\n"
    "chanceToEquipForearm = 100\nchanceToEquipLeftHand = 100\nchanceToEquipRightHand = 100\n"
    "chanceToEquipFinger1 = 100\nchanceToEquipFinger2 = 100\n";

// Gives each test a set of item records and a way to make loot-picking characters from a few
// record lines. The records exist before a character is created, because loot is turned into items
// by record name.
class CharacterItemsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        for (const char* path : {"Records/Items/Helm.dbr", "Records/Items/Amulet.dbr", "Records/Items/Mail.dbr",
                                 "Records/Items/Legs.dbr", "Records/Items/Bracer.dbr", "Records/Items/Sword.dbr",
                                 "Records/Items/Axe.dbr", "Records/Items/Ring.dbr"})
            AddRecord(path, "Class = ItemEquipment\n");
        AddRecord("Records/Items/Bow.dbr", "Class = TestBow\n");
    }
    void TearDown() override {
        // Objects are shut down while the engine that the base fixture owns is still there; the
        // base TearDown comes last.
        ShutdownObjects();
        EngineTest::TearDown();
    }
    // A character of the record with the loot picks, its left hand holding leftHand.
    LootPickCharacter* Make(const std::string& record, const std::string& leftHand = "Records/Items/Sword.dbr",
                            const std::string& path = "Records/Creatures/Looter.dbr") {
        // The record has to be written before the object is created from it. Characters that
        // differ within one test are given different paths, so that each has a record of its own.
        AddRecord(path, "Class = LootPickCharacter\n" + record);
        auto* c = Objects().CreateObjectFromFile<LootPickCharacter>(path);
        c->picks = {{LootLoader::Head, "Records/Items/Helm.dbr"},  {LootLoader::Neck, "Records/Items/Amulet.dbr"},
                    {LootLoader::Torso, "Records/Items/Mail.dbr"}, {LootLoader::LowerBody, "Records/Items/Legs.dbr"},
                    {LootLoader::Forearm, "Records/Items/Bracer.dbr"}, {LootLoader::LeftHand, leftHand},
                    {LootLoader::RightHand, "Records/Items/Axe.dbr"}, {LootLoader::Finger1, "Records/Items/Ring.dbr"},
                    {LootLoader::Finger2, "Records/Items/Ring.dbr"}};
        return c;
    }
    static const Item* ItemAt(const Character* c, int slot) {
        // The loot struct holds ids, not pointers, so an empty slot or an item that is gone comes
        // back as null.
        return Objects().GetObject<Item>(c->GetLootStruct().itemIds[slot]);
    }
    static uint32_t SeedAt(const Character* c, int slot) {
        const Item* item = ItemAt(c, slot);
        // The value for a missing item lies above 10000, the largest seed a roll gives, so it
        // can't be taken for a rolled seed.
        return item ? item->GetItemReplicaInfo().seed : 0xFFFFFFFFu;
    }
    static void DestroyWithItems(Character* c) {
        // The ids are copied before anything is destroyed, so the loop does not walk a list that
        // shrinks as items go. Looking each id up again skips one that no longer names an object.
        std::vector<uint32_t> ids = c->GetInventoryItems();
        for (const auto& worn : c->GetAttachedItems()) ids.push_back(worn.itemId);
        for (uint32_t id : ids)
            if (Object* item = Objects().GetObject(id)) Objects().DestroyObjectEx(item, "test", __LINE__);
        Objects().DestroyObjectEx(c, "test", __LINE__);
        // The character is gone only once the pending objects are destroyed. Tests that remake
        // items under the same ids need those ids free by then.
        Objects().DestroyPendingObjects();
    }
};

// Slots of the loot struct.
enum { kHead = 0, kRightHand = 2, kLeftHand = 3, kFinger1 = 7, kFinger2 = 8 };

TEST_F(CharacterItemsTest, AChanceOf100AlwaysEquipsAndOf0Never) {
    for (uint16_t seed = 0; seed < 20; ++seed) {
        LootPickCharacter* always = Make("chanceToEquipHead = 100\n", "", "Records/Creatures/Always.dbr");
        // Twenty seeds give twenty different chance rolls. A chance of 100 must pass them all,
        // since a roll is at most 100.
        always->LoadLootFromSeed(seed, 1);
        EXPECT_TRUE(always->HasItem(always->GetLootStruct().itemIds[kHead])) << seed;
        LootPickCharacter* never = Make("chanceToEquipHead = 0\n", "", "Records/Creatures/Never.dbr");
        never->LoadLootFromSeed(seed, 1);
        // A roll lies between 0.1 and 100, so even the lowest one is above a chance of 0.
        EXPECT_TRUE(never->GetAttachedItems().empty()) << "the roll is at least 0.1; seed " << seed;
    }
}

TEST_F(CharacterItemsTest, ABowInTheLeftHandSkipsTheRightHandRollWithoutADraw) {
    LootPickCharacter* swordsman = Make(kAllLocations, "Records/Items/Sword.dbr", "Records/Creatures/Swordsman.dbr");
    LootPickCharacter* archer = Make(kAllLocations, "Records/Items/Bow.dbr", "Records/Creatures/Archer.dbr");
    // Both characters use the same seed and the same chances, so their items can differ only from
    // the point where the bow changes the rolls.
    swordsman->LoadLootFromSeed(4711, 3);
    archer->LoadLootFromSeed(4711, 3);

    EXPECT_EQ(swordsman->GetAttachedItems().size(), 9u);
    EXPECT_EQ(archer->GetAttachedItems().size(), 8u) << "no right-hand item beside a bow";
    EXPECT_EQ(ItemAt(archer, kRightHand), nullptr);
    EXPECT_EQ(SeedAt(archer, kLeftHand), SeedAt(swordsman, kLeftHand)) << "the rolls before agree";
    // With the right-hand roll left out, each later roll of the archer moves up one place: its
    // first finger gets the draws of the swordsman's right hand, and its second finger those of
    // the swordsman's first.
    EXPECT_EQ(SeedAt(archer, kFinger1), SeedAt(swordsman, kRightHand)) << "the skipped roll drew nothing";
    EXPECT_EQ(SeedAt(archer, kFinger2), SeedAt(swordsman, kFinger1));

    // Independently: each roll draws its chance, then its item's seed in [0, 10000].
    RandomUniform random;
    random.Seed(4711);
    // Head, neck, torso, lower body and forearm come before the left hand. Their five rolls take
    // ten draws, so the left hand's chance is the eleventh draw and its seed the twelfth. The
    // chance must be drawn even at 100, or the seeds would shift.
    for (int roll = 0; roll < 5; ++roll) {
        random.FGenerate(0.1f, 100.0f);
        random.IGenerate(0, 10000);
    }
    random.FGenerate(0.1f, 100.0f);
    EXPECT_EQ(SeedAt(swordsman, kLeftHand), static_cast<uint32_t>(random.IGenerate(0, 10000)));
}

TEST_F(CharacterItemsTest, ALootStructMakesTheSameItemsUnderTheSameIds) {
    LootPickCharacter* first = Make(kAllLocations);
    first->LoadLootFromSeed(99, 2);
    // A copy, because the character that owns the struct is destroyed before the struct is used.
    const Character::LootStruct loot = first->GetLootStruct();
    std::map<uint32_t, ItemReplicaInfo> made;
    for (const auto& worn : first->GetAttachedItems())
        made[worn.itemId] = Objects().GetObject<Item>(worn.itemId)->GetItemReplicaInfo();
    // The first items must be gone before the second character is filled, as the struct asks for
    // the same ids again.
    DestroyWithItems(first);

    LootPickCharacter* second = Make(kAllLocations);
    second->LoadLootFromStruct(loot);
    ASSERT_EQ(second->GetAttachedItems().size(), made.size());
    for (const auto& worn : second->GetAttachedItems()) {
        // Indexing the map with an unknown id would add an empty entry, so the id is checked
        // before made is read.
        ASSERT_TRUE(made.count(worn.itemId)) << worn.itemId;
        const ItemReplicaInfo& again = Objects().GetObject<Item>(worn.itemId)->GetItemReplicaInfo();
        EXPECT_EQ(again, made[worn.itemId]);
        // The seed is compared separately, so the check holds whether or not the comparison above
        // takes it in.
        EXPECT_EQ(again.seed, made[worn.itemId].seed);
    }
}

TEST_F(CharacterItemsTest, DroppingFromAnEquipLocationAlwaysClearsTheId) {
    LootPickCharacter* c = Make("chanceToEquipHead = 100\n");
    gEngine->GetWorld()->AddEntity(c, WorldCoords());
    c->LoadLootFromSeed(1, 1);
    // An id that no object here has. The variable is passed by reference and must come back as 0
    // even though nothing was dropped.
    uint32_t nothing = 0x0FFFFFF0u;
    c->DropItemFromEquipLocation(nothing, EquipLocations::Head, true);
    EXPECT_EQ(nothing, 0u) << "an id naming nothing";

    uint32_t helm = c->GetLootStruct().itemIds[kHead];
    auto* item = Objects().GetObject<Item>(helm);
    ASSERT_NE(item, nullptr);
    // The helm is already worn from the loot. Adding it to the inventory as well gives the later
    // check something to find if the drop forgot to remove it.
    c->GetInventory().AddItemToInventory(helm, false);
    // The drop clears the variable it is given, so a copy is passed and helm still holds the id
    // for the inventory check.
    uint32_t id = helm;
    c->DropItemFromEquipLocation(id, EquipLocations::Head, true);
    EXPECT_EQ(id, 0u);
    EXPECT_FALSE(c->GetInventory().IsItemInInventory(helm));
    EXPECT_EQ(item->GetPhysicsType(), 2) << "thrown";
    // The last argument asks for a throw: the item starts upward at 4 and its fall is capped at 25
    // downward.
    EXPECT_EQ(item->GetLinearVelocity().y, 4.0f);
    EXPECT_EQ(item->GetMaxFallVelocity(), -25.0f);
    EXPECT_TRUE(item->IsDropSoundPending());
}

TEST_F(CharacterItemsTest, TakingEquippingAndUsingItems) {
    LootPickCharacter* c = Make("");
    auto make = [](const char* record) { return Item::CreateItem(PlainWornItem(record)); };
    Item* ring = make("Records/Items/Ring.dbr");
    Item* helm = make("Records/Items/Helm.dbr");
    c->GetInventory().AddItemToInventory(ring->GetObjectId(), false);
    c->AttachItemAction(helm->GetObjectId(), EquipLocations::Head);
    EXPECT_TRUE(c->GetChangeOfEquipmentNotification());
    EXPECT_TRUE(c->HasItem(ring->GetObjectId())) << "carried";
    EXPECT_TRUE(c->HasItem(helm->GetObjectId())) << "worn";
    // The record is found in spite of other letter case and backslashes, unlike the names in the
    // character file list, which compare exactly.
    EXPECT_TRUE(c->HasItem("records\\items\\HELM.dbr")) << "by record, as a file name";

    c->DetachItemAction(helm->GetObjectId());
    EXPECT_TRUE(c->GetInventory().IsItemInInventory(helm->GetObjectId())) << "back into the inventory";
    EXPECT_TRUE(c->GetChangeOfEquipmentNotification());
    c->AttachItemAction(helm->GetObjectId(), EquipLocations::Head);
    // Taken by record name while the item is worn, so the search has to cover the body as well as
    // the bag. The ring has another record and stays.
    c->TakeItemFromCharacter("Records/Items/Helm.dbr");
    EXPECT_FALSE(c->HasItem(helm->GetObjectId()));
    EXPECT_TRUE(c->HasItem(ring->GetObjectId()));

    AddRecord("Records/Items/Potion.dbr", "Class = OneShot_PotionHealth\n");
    Item* potion = make("Records/Items/Potion.dbr");
    // The id is saved first, because the potion object no longer exists once it is consumed and
    // its pointer must not be used.
    uint32_t potionId = potion->GetObjectId();
    c->GetInventory().AddItemToInventory(potionId, false);
    c->UseInventoryItem(ring->GetObjectId(), true);
    EXPECT_TRUE(c->HasItem(ring->GetObjectId())) << "not a one-shot: nothing happens";
    // With false the potion stays where it is; the call with true below destroys it.
    c->UseInventoryItem(potionId, false);
    EXPECT_TRUE(c->HasItem(potionId));
    c->UseInventoryItem(potionId, true);
    EXPECT_FALSE(c->HasItem(potionId));
    EXPECT_EQ(Objects().GetObject(potionId), nullptr) << "consumed";
    // One potion is gone, yet the count stands at 2 after the two calls that name it. The ring
    // adds nothing.
    EXPECT_EQ(c->GetPlayStats().GetHealthPotionsUsed(), 2u);
}

// A word to put a carried item on is obeyed only for a place the body has.
TEST_F(CharacterItemsTest, AnItemPutOnAtNoPlaceStaysInTheBag) {
    LootPickCharacter* c = Make("");
    gEngine->GetWorld()->AddEntity(c, WorldCoords());
    struct Case {
        EquipLocations at;
        bool worn;
        const char* why;
    };
    for (const Case& k : {Case{EquipLocations::None, false, "no place: it would be in no bag and on nobody"},
                          Case{static_cast<EquipLocations>(99), false, "a place past the body's"},
                          Case{EquipLocations::Head, true, "a place the body has: worn"}}) {
        SCOPED_TRACE(k.why);
        const uint32_t id = Item::CreateItem(PlainWornItem("Records/Items/Helm.dbr"))->GetObjectId();
        c->GetInventory().AddItemToInventory(id, false);
        // The command is run directly, with no network or queue between, so its effect can be read
        // on the next line.
        AttachItemConfigCmd(c->GetObjectId(), id, k.at).Execute();
        const auto& worn = c->GetAttachedItems();
        // Worn and carried are checked as opposites: exactly one must hold, so an item can neither
        // vanish nor be in both places.
        EXPECT_EQ(std::any_of(worn.begin(), worn.end(), [&](const auto& w) { return w.itemId == id; }), k.worn);
        const auto& bag = c->GetInventoryItems();
        EXPECT_EQ(std::find(bag.begin(), bag.end(), id) != bag.end(), !k.worn) << "in the bag unless worn";
    }
}

// A worn item dropped (or put on again by a command that comes late) is in
// one place: on the ground and on nobody's body, or worn there once.
TEST_F(CharacterItemsTest, AWornItemDroppedComesOffAndOneWornThereIsNotPutOnTwice) {
    LootPickCharacter* c = Make("");
    gEngine->GetWorld()->AddEntity(c, WorldCoords());
    Item* helm = Item::CreateItem(PlainWornItem("Records/Items/Helm.dbr"));
    const uint32_t id = helm->GetObjectId();
    c->AttachItemAction(id, EquipLocations::Head);
    // Clears messages from the setup, so the comparison below sees just what the repeated command
    // logs.
    log.Clear();
    AttachItemConfigCmd(c->GetObjectId(), id, EquipLocations::Head).Execute();
    EXPECT_EQ(c->GetAttachedItems().size(), 1u);
    EXPECT_EQ(log.Texts(2), std::vector<std::string>{}) << "already worn there: nothing to do";

    // Dropped, or dropped from its place on the body (a monster's equipment at its death too).
    for (bool fromItsPlace : {false, true}) {
        SCOPED_TRACE(fromItsPlace ? "dropped from its place" : "dropped");
        if (fromItsPlace) {
            // The first pass left the helm lying in the world. It has to be taken out before it is
            // worn again, or the second drop would start from an item already on the ground.
            gEngine->GetWorld()->RemoveEntity(helm);
            c->AttachItemAction(id, EquipLocations::Head);
            ASSERT_EQ(c->GetAttachedItems().size(), 1u);
            DropItemFromEquipLocationConfigCmd(c->GetObjectId(), id, EquipLocations::Head, true).Execute();
        } else {
            DropItemConfigCmd(c->GetObjectId(), id, 1.0f, 0.0f).Execute();
        }
        EXPECT_TRUE(helm->IsInWorld());
        EXPECT_TRUE(c->GetAttachedItems().empty()) << "on nobody's body";
        EXPECT_FALSE(c->HasItem(id));
    }
}

TEST_F(CharacterItemsTest, ARelicSetIntoEquipmentIsUsedUp) {
    LootPickCharacter* c = Make("");
    AddRecord("Records/Items/Relic.dbr", "Class = ItemRelic\nhelmet = 1\n");
    AddRecord("Records/Items/RelicHelm.dbr", "Class = ArmorProtective_Head\n");
    Item* relic = Item::CreateItem(PlainWornItem("Records/Items/Relic.dbr"));
    Item* helm = Item::CreateItem(PlainWornItem("Records/Items/RelicHelm.dbr"));
    // Kept as a plain id, since UseRelic destroys the relic and the pointer is dead afterwards.
    uint32_t relicId = relic->GetObjectId();
    c->GetInventory().AddItemToInventory(relicId, false);
    c->UseRelic(relicId, helm->GetObjectId());
    EXPECT_EQ(Objects().GetObject(relicId), nullptr) << "a relic without shards is destroyed";
    EXPECT_FALSE(c->HasItem(relicId));
    // What remains of the relic is its record name, written into the helm's description.
    EXPECT_EQ(helm->GetItemReplicaInfo().relicName, "Records/Items/Relic.dbr");
}

TEST_F(CharacterItemsTest, SetMembersCountOncePerWornPieceAndGiveTheSetsBonus) {
    // The bonus list is read by the number of pieces: the first value, 0, is for one piece and the
    // second, 7, for two.
    AddRecord("Records/Sets/Guard.dbr", "setMembers = Records/Items/Helm.dbr;Records/Items/Mail.dbr\n"
                                        "characterStrength = 0;7\n");
    gGameEngine->LoadItemSet("Records/Sets/Guard.dbr");
    LootPickCharacter* c = Make("characterStrength = 10\n");
    c->AddItemToSet("Records/Sets/Guard.dbr", "Records/Items/Helm.dbr");
    // Set and item are given in another spelling but must count toward the same set.
    c->AddItemToSet("records\\sets\\GUARD.dbr", "records/items/helm.dbr");
    EXPECT_EQ(c->GetNumberOfItemsInSet("Records/Sets/Guard.dbr"), 2u) << "the same item twice counts twice";
    c->GetCharacterBio().Update(*c, 0);
    // The record's own 10 plus the 7 for two pieces makes 17. The bio is updated first so that the
    // total takes in the set.
    EXPECT_EQ(c->GetTotalCharAttribute(CharAttributeType::Strength), 17.0f) << "the set's bonus for two pieces";
    c->RemoveItemFromSet("Records/Sets/Guard.dbr", "Records/Items/Helm.dbr");
    EXPECT_EQ(c->GetNumberOfItemsInSet("Records/Sets/Guard.dbr"), 1u);
}

TEST_F(CharacterItemsTest, TheInventoryReplicaRemakesCarriedAndWornItems) {
    LootPickCharacter* source = Make("");
    // Different seeds for ring and helm, so that an exchange of the two or a freshly rolled seed
    // would show.
    Item* ring = Item::CreateItem(PlainWornItem("Records/Items/Ring.dbr", 321));
    Item* helm = Item::CreateItem(PlainWornItem("Records/Items/Helm.dbr", 654));
    source->GetInventory().AddItemToInventory(ring->GetObjectId(), false);
    source->AttachItemAction(helm->GetObjectId(), EquipLocations::Head);
    std::vector<Character::InventoryReplica> replica;
    source->GetInventoryReplica(replica);
    ASSERT_EQ(replica.size(), 2u);
    EXPECT_EQ(replica[0].location, EquipLocations::None) << "carried items first";
    EXPECT_EQ(replica[1].location, EquipLocations::Head);
    // The replica must carry everything by value: the source and its items are gone before the
    // copy is made.
    DestroyWithItems(source);

    LootPickCharacter* copy = Make("");
    copy->SetInventoryReplica(replica);
    std::vector<Character::InventoryReplica> again;
    // Reading the replica back from the copy compares items and places in the same order, carried
    // before worn, without relying on object ids.
    copy->GetInventoryReplica(again);
    ASSERT_EQ(again.size(), 2u);
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].item, replica[i].item) << i;
        EXPECT_EQ(again[i].item.seed, replica[i].item.seed) << i;
        EXPECT_EQ(again[i].location, replica[i].location) << i;
    }
}

}  // namespace
}  // namespace GAME::test
