/*
 * Checks what a monster leaves behind through its controller: misc items, the per-party-member
 * item and the treasure proxy. A controller subclass supplies a loot picker that notes each
 * request in a shared LootProbe and names one fixed item. The tests can thus compare what was
 * asked with what landed in the world. The controller reaches the probe through a static pointer,
 * which the fixture must set before anything drops.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/World.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/LootLoader.h"
#include "Game/world/Proxy.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {

// What the misc drops asked of their loot picker.
struct LootProbe {
    // Filled in the order the picker is loaded, one entry for each load.
    std::vector<int> locations;
    // One entry for each item name asked for, holding the picker's setting at that moment.
    std::vector<bool> noBrokenItems;
};

// A picker that names one item for every location it is loaded with.
class ProbeLootLoader : public LootLoader {
public:
    // The probe is borrowed, not owned, and has to outlive the picker.
    explicit ProbeLootLoader(LootProbe* probe) : probe_(probe) {}
    using LootLoader::Load;
    // Notes the location and ignores the table. Overriding one Load would hide the base class's
    // other overloads, which is why the using-declaration stands above it.
    void Load(const LoadTable&, Location location, unsigned, unsigned) override {
        probe_->locations.push_back(location);
    }
    // Sets the item name and leaves the other two strings as they were passed in.
    void GetLootName(std::string& item, std::string&, std::string&, RandomUniform&) const override {
        probe_->noBrokenItems.push_back(GetNoBrokenItems());
        item = "Records/Test/Drop.dbr";
    }

private:
    LootProbe* probe_;
};

class LootProbeControllerMonster : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // Static because the controllers are created from a class name, which leaves no way to hand a
    // probe to one of them.
    static LootProbe* probe;

protected:
    // Each call makes a new picker, yet all of them write to the same probe.
    std::unique_ptr<LootLoader> CreateLootLoader() const override { return std::make_unique<ProbeLootLoader>(probe); }
};
LootProbe* LootProbeControllerMonster::probe = nullptr;
GAME_DEFINE_CLASS(LootProbeControllerMonster, ControllerMonster)

namespace {

class ControllerMonsterDropsTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        AddRecord("Records/Test/Drop.dbr", "Class = ItemEquipment\n");
        AddRecord("Records/Test/Treasure.dbr", "Class = Proxy\n");
        AddRecord("Records/Test/NotAProxy.dbr", "Class = ItemEquipment\n");
        // GoogleTest builds a new fixture object for each test, so the pointer has to be set again
        // every time.
        LootProbeControllerMonster::probe = &probe;
    }
    Monster* Dropper(float z, const std::string& monsterKeys) {
        return MakeMonster(0, z, "", monsterKeys, "LootProbeControllerMonster");
    }
    // The radius of 5 is well below the spacing of 20 between the monsters, so one monster's drops
    // are not counted for another.
    std::vector<Item*> ItemsNear(float z) {
        std::vector<Item*> items;
        GetObjectsInSphere(items, region, Sphere(Vec3(0, 0, z), 5.0f));
        return items;
    }

    LootProbe probe;
};

TEST_F(ControllerMonsterDropsTest, MiscItemsDropOnlyForTheChanceKeysTheRecordHolds) {
    Monster* none = Dropper(0, "");
    Brain(none)->CreateDropMiscItems();
    EXPECT_TRUE(probe.locations.empty()) << "without the chance keys a chance is 0, which no roll reaches";
    EXPECT_TRUE(ItemsNear(0).empty());

    Monster* all = Dropper(20, "chanceToEquipMisc1 = 100\nchanceToEquipMisc2 = 100\nchanceToEquipMisc3 = 100\n");
    Brain(all)->CreateDropMiscItems();
    // The order matters as well as the set: the slots are loaded from Misc1 to Misc3.
    EXPECT_EQ(probe.locations, (std::vector<int>{LootLoader::Misc1, LootLoader::Misc2, LootLoader::Misc3}));
    const std::vector<Item*> items = ItemsNear(20);
    ASSERT_EQ(items.size(), 3u) << "every slot drops at 100";
    for (const Item* item : items) EXPECT_LE(item->GetItemReplicaInfo().seed, 0xFFFFu) << "a 16-bit seed";
}

TEST_F(ControllerMonsterDropsTest, OnlyACommonMonsterMayDropBrokenItems) {
    struct Case {
        MonsterClassification classification;
        bool noBroken;
    } cases[] = {
        {MonsterClassification_Common, false},
        {MonsterClassification_Champion, true},
        {MonsterClassification_Boss, true},
    };
    int n = 0;
    for (const Case& k : cases) {
        // Clears the probe in place. The static pointer stays valid, and the next row again
        // expects a single entry.
        probe = LootProbe();
        Monster* m = Dropper(20.0f * static_cast<float>(++n), "chanceToEquipMisc1 = 100\n");
        // The classification is set after the monster is made, so the controller must look at it
        // when the drop happens.
        m->SetClassification(k.classification);
        Brain(m)->CreateDropMiscItems();
        ASSERT_EQ(probe.noBrokenItems.size(), 1u);
        EXPECT_EQ(probe.noBrokenItems[0], k.noBroken) << static_cast<int>(k.classification);
    }
}

TEST_F(ControllerMonsterDropsTest, ThePerPartyMemberItemDropsOnceWithoutAParty) {
    // With no chance keys the misc slots give nothing, so the one item found must be the token.
    Monster* m = Dropper(0, "");
    ItemReplicaInfo token;
    token.baseName = "Records/Test/Drop.dbr";
    m->SetDropPerPartyMemberItem(token);
    Brain(m)->CreateDropMiscItems();
    EXPECT_EQ(ItemsNear(0).size(), 1u);
}

TEST_F(ControllerMonsterDropsTest, ATreasureProxyNeverPlacedDiesWithTheController) {
    Monster* m = MakeMonster(0, 0);
    ControllerMonster* c = Brain(m);
    c->SetTreasureProxy("Records/Test/NotAProxy.dbr", false);
    EXPECT_EQ(c->GetTreasureProxy(), nullptr) << "a record of another class leaves none";
    c->SetTreasureProxy("", true);
    EXPECT_EQ(c->GetTreasureProxy(), nullptr);

    c->SetTreasureProxy("Records/Test/Treasure.dbr", false);
    Proxy* kept = c->GetTreasureProxy();
    ASSERT_NE(kept, nullptr);
    c->SetTreasureProxy("Records/Test/Treasure.dbr", false);
    EXPECT_EQ(c->GetTreasureProxy(), kept) << "kept unless replacing is asked";
    // The id is kept because the pointer must not be used once the object may be gone.
    const uint32_t unplaced = kept->GetObjectId();
    Objects().DestroyObjectEx(c, __FILE__, __LINE__);
    Objects().DestroyPendingObjects(-1);
    // The first pass destroys the controller, and this second one picks up what that destruction
    // marked in turn.
    Objects().DestroyPendingObjects(-1);
    EXPECT_EQ(Objects().GetObject(unplaced), nullptr) << "mended: it leaked before";

    Monster* other = MakeMonster(0, 20);
    ControllerMonster* owner = Brain(other);
    owner->SetTreasureProxy("Records/Test/Treasure.dbr", false);
    Proxy* placed = owner->GetTreasureProxy();
    // The one difference from the case above is that this proxy is placed in the world, so it must
    // survive its controller.
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(placed, WorldCoords(At(0, 20))));
    const uint32_t placedId = placed->GetObjectId();
    Objects().DestroyObjectEx(owner, __FILE__, __LINE__);
    Objects().DestroyPendingObjects(-1);
    EXPECT_NE(Objects().GetObject(placedId), nullptr) << "one in the world belongs to the world";
}

}  // namespace
}  // namespace GAME::test
