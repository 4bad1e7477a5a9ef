// Items created on request: given to a character, or dropped into the world
// where the description's seed alone decides.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class InboundCreateItem : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        // The bare format passes text through unchanged, which is why the description expected
        // below is the tag's own name, tagToken.
        LocalizationManager::Instance()->SetTag("SimpleStringFormat", "%s");
        AddRecord("Records/Items/Token.dbr", "Class = Item\ndescription = tagToken\n");
    }
    // Sets the record and the seed alone. The object id keeps its default unless a test fills it
    // in, as the one with the unknown character does.
    static ItemReplicaInfo Replica(uint32_t seed, const char* record = "Records/Items/Token.dbr") {
        ItemReplicaInfo replica;
        replica.baseName = record;
        replica.seed = seed;
        return replica;
    }
    // The pointers are borrowed from the world, and they keep the order in which the world lists
    // its entities.
    static std::vector<Item*> ItemsInWorld() {
        std::vector<Item*> items;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (auto* item = dynamic_cast<Item*>(entity)) items.push_back(item);
        return items;
    }
    GameEngineInboundInterface inbound;
    const WorldCoords at{nullptr, Coords::Translation(Vec3(10, 0, 20))};
};

TEST_F(InboundCreateItem, TheStubRoleFillsTheDescription) {
    auto* character = Objects().CreateObject<Character>("Character");
    std::u16string description = u"untouched";
    gGameEngine->CreateItemForCharacter(character->GetObjectId(), at, Replica(3), &description);
    EXPECT_EQ(description, u"tagToken");
    EXPECT_TRUE(ItemsInWorld().empty()) << "given, not dropped";
}

TEST_F(InboundCreateItem, AnUnknownCharacterIsLoggedAndTheItemDestroyed) {
    // The count is taken before the call, so an equal count afterwards shows that no item was left
    // behind without an owner.
    size_t before = Objects().GetNumObjects();
    ItemReplicaInfo replica = Replica(3);
    replica.objectId = 4321;
    inbound.CreateItem(777, at, replica, nullptr);
    EXPECT_TRUE(log.Contains("GameEngine: Unable to resolve character (777) to give item (4321)"));
    EXPECT_EQ(Objects().GetNumObjects(), before);
}

TEST_F(InboundCreateItem, DropsOfOneSeedLandAndSpinAlike) {
    // Character id 0 names nobody, so the item is dropped into the world at the given coordinates.
    inbound.CreateItem(0, at, Replica(99), nullptr);
    inbound.CreateItem(0, at, Replica(99), nullptr);
    inbound.CreateItem(0, at, Replica(100), nullptr);
    std::vector<Item*> items = ItemsInWorld();
    ASSERT_EQ(items.size(), 3u);
    auto place = [](const Item* item) { return item->GetCoords().GetRegionCoords().origin; };
    for (const Item* item : items) {
        // Measured from the requested spot, each item lies 1 up and on a circle of radius 0.5
        // around it. The seed can choose the direction but not the distance.
        Vec3 offset = place(item) - Vec3(10, 0, 20);
        EXPECT_FLOAT_EQ(offset.y, 1.0f);
        EXPECT_NEAR(std::hypot(offset.x, offset.z), 0.5f, 1e-5f);
        EXPECT_EQ(item->GetPhysicsType(), 2);
        EXPECT_EQ(item->GetLinearVelocity(), Vec3(0, 4, 1)) << "the third axis, 4 up";
        EXPECT_EQ(item->GetMaxFallVelocity(), -25.0f);
        EXPECT_TRUE(item->IsDropSoundPending());
        // Each axis of the spin lies in a half-open range: -8 is allowed and 8 is not.
        for (float spin : {item->GetAngularVelocity().x, item->GetAngularVelocity().y, item->GetAngularVelocity().z}) {
            EXPECT_GE(spin, -8.0f);
            EXPECT_LT(spin, 8.0f);
        }
    }
    // Items 0 and 1 are taken to be the two made from seed 99 and item 2 the one from seed 100, so
    // these comparisons depend on the world listing entities in the order they were added.
    EXPECT_EQ(place(items[0]), place(items[1]));
    EXPECT_EQ(items[0]->GetAngularVelocity(), items[1]->GetAngularVelocity());
    EXPECT_EQ(items[0]->GetCoords().GetRegionCoords().xAxis, items[1]->GetCoords().GetRegionCoords().xAxis);
    EXPECT_NE(place(items[0]), place(items[2])) << "another seed, another place";
}

// The record exists but its class is not an item. The call has to leave no object, no entity in
// the world and the caller's description as it was, although a place to write it was passed.
TEST_F(InboundCreateItem, AReplicaNamingACreatureCreatesNothing) {
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Character\n");
    size_t before = Objects().GetNumObjects();
    std::u16string description = u"untouched";
    inbound.CreateItem(0, at, Replica(5, "Records/Creatures/Wolf.dbr"), &description);
    EXPECT_EQ(Objects().GetNumObjects(), before);
    EXPECT_TRUE(gEngine->GetWorld()->GetAllEntities().empty());
    EXPECT_EQ(description, u"untouched");
}

}  // namespace
}  // namespace GAME::test
