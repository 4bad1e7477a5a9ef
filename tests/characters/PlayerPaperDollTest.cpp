// The paper doll: a copy of the player in a region of its own that the
// player's update drives, wearing copies of the player's worn items; and the
// developer's sphere round the player.
#include "Engine/Engine.h"
#include "Engine/EngineRoots.h"
#include "Engine/PrivateRegion.h"
#include "Engine/World.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/items/EquipManager.h"
#include "Game/items/Item.h"
#include "tests/characters/PlayerFixture.h"

namespace GAME::test {
namespace {

// Exercises the second Player that a Player makes of itself with CreatePaperDoll. The tests build
// a player from a record, dress it through Give, which runs the equipment control's attach
// commands at once, and then follow item ids from the player to the doll through GetPaperDollItem,
// where 0 means no copy. Later equipment, texture and update calls go to the player alone, and the
// doll is examined for their effect. Objects that should be gone are looked up by a saved id,
// since their pointers can no longer be used. The debug sphere test shares the fixture but makes
// no doll.
class PaperDollTest : public PlayerItemsTest {
protected:
    // The base SetUp must come first because it starts the engine and adds the item records that
    // Give uses. The lamp gives one hero a light of its own, without which the removal of the
    // doll's light could not be seen.
    void SetUp() override {
        PlayerItemsTest::SetUp();
        AddRecord("Records/Test/Lamp.dbr", "Class = Light\n");
        AddRecord("Records/Test/LitHero.dbr", "Class = Player\nplayerLight = Records/Test/Lamp.dbr\n");
    }

    // The doll's copy of a worn item: another object of the same description, worn at the same place.
    static void ExpectMirrored(Player& player, Player& doll, uint32_t itemId, EquipLocations location) {
        // The ASSERT on this id leaves only this helper when it fails, and the calling test goes
        // on. It keeps id 0 from being looked up as an item.
        const uint32_t copyId = player.GetPaperDollItem(itemId);
        ASSERT_NE(copyId, 0u) << itemId;
        EXPECT_NE(copyId, itemId);
        const Item* item = Objects().GetObject<Item>(itemId);
        const Item* copy = Objects().GetObject<Item>(copyId);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetItemReplicaInfo(), item->GetItemReplicaInfo());
        bool worn = false;
        // Id and place must match in the same entry, so a copy worn elsewhere, or another item at
        // this place, does not count. The |= keeps an earlier match while the loop runs on.
        for (const EquipManagerContainer& c : doll.GetAttachedItems()) worn |= c.itemId == copyId && c.location == location;
        EXPECT_TRUE(worn) << "worn by the doll where the player wears the item";
    }
};

TEST_F(PaperDollTest, TheDollIsACopyStandingIdleInARegionOfItsOwnWearingCopiesOfThePlayersItems) {
    // This hero's record names a light and kHero's does not, and the light checks below need one.
    Player* player = Objects().CreateObjectFromFile<Player>("Records/Test/LitHero.dbr");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetLightId(), 0u);
    player->SetPlayerName(u"Rhea");
    player->SetIsControllingCharacter(true);
    player->SetPlayerTexture("blue.tex");
    // With no place given, Give stops after the inventory step, so the charm is carried but never
    // worn. The two rings share a record and differ in their seeds, 13 and 14, which lets the
    // mirrored descriptions be told apart.
    Item* charm = Give(*player, "Records/Test/Charm.dbr", 11, EquipLocations::None);
    Item* helm = Give(*player, "Records/Test/Helm.dbr", 12, EquipLocations::Head);
    Item* ring1 = Give(*player, "Records/Test/Ring.dbr", 13, EquipLocations::Finger);
    Item* ring2 = Give(*player, "Records/Test/Ring.dbr", 14, EquipLocations::Finger);
    ASSERT_TRUE(charm && helm && ring1 && ring2);
    // Counted after the player and its items exist and before the doll does, so a later difference
    // can come only from making the doll.
    const size_t inWorld = gEngine->GetWorld()->GetNumEntities();

    player->CreatePaperDoll();
    Player* doll = player->GetPaperDoll();
    ASSERT_NE(doll, nullptr);
    EXPECT_NE(doll, player);
    EXPECT_TRUE(doll->IsCopy());
    EXPECT_FALSE(player->IsCopy());
    EXPECT_FALSE(doll->IsControllingCharacter()) << "the user controls the player, never the doll";
    EXPECT_EQ(doll->GetPlayerName(), u"Rhea");
    EXPECT_EQ(doll->GetPlayerTexture(), "blue.tex");
    EXPECT_EQ(doll->GetObjectName(), player->GetObjectName()) << "made from the same record";

    PrivateRegion* region = player->GetPaperDollRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->Contains(doll));
    EXPECT_EQ(doll->GetCoords(), WorldCoords(region->GetRegion(), Coords())) << "at the region's origin";
    EXPECT_EQ(gEngine->GetWorld()->GetNumEntities(), inWorld) << "the world never meets the doll";

    ASSERT_NE(doll->GetActionHandler(), nullptr);
    EXPECT_EQ(doll->GetActionHandler()->GetActionType(), CharacterAction_LongIdle);
    EXPECT_EQ(doll->GetLightId(), 0u) << "the doll's light is removed";
    EXPECT_NE(Objects().GetObject<Light>(player->GetLightId()), nullptr) << "the player keeps its own";

    // Both rings are looked for at the same place, Finger, so the place cannot tell them apart.
    // The item id is what leads to the right copy.
    ExpectMirrored(*player, *doll, helm->GetObjectId(), EquipLocations::Head);
    ExpectMirrored(*player, *doll, ring1->GetObjectId(), EquipLocations::Finger);
    ExpectMirrored(*player, *doll, ring2->GetObjectId(), EquipLocations::Finger);
    EXPECT_NE(player->GetPaperDollItem(ring1->GetObjectId()), player->GetPaperDollItem(ring2->GetObjectId()))
        << "two rings at one place have a copy each";
    EXPECT_EQ(player->GetPaperDollItem(charm->GetObjectId()), 0u) << "carried items are not mapped";
    // The list holds the charm's copy alone although the doll also wears three copies: worn items
    // are not counted among the inventory items.
    EXPECT_EQ(doll->GetInventoryItems().size(), 1u) << "the doll carries a copy of the charm";

    // Set after the doll was made and with no update in between, so the setter itself has to pass
    // the texture on.
    player->SetPlayerTexture("red.tex");
    EXPECT_EQ(doll->GetBaseTexture(), "red.tex") << "a new texture reaches the doll";
}

// Shows that the item map is built from the equipment control's places and not from what is
// attached to the body. The helm is in both, the stray ring only on the body, so only the helm
// gets an entry.
TEST_F(PaperDollTest, TheDollsItemsArePairedWithTheEquipmentControlsPlaces) {
    Player* player = MakeHero();
    Item* helm = Give(*player, "Records/Test/Helm.dbr", 12, EquipLocations::Head);
    // Worn on the body without the equipment control knowing of it.
    Item* stray = Give(*player, "Records/Test/Ring.dbr", 15, EquipLocations::None);
    ASSERT_TRUE(helm && stray);
    // The qualified call runs Character's own version and passes by any override in Player, so the
    // ring reaches the body while the equipment control still has no entry for it.
    player->Character::AttachItemAction(stray->GetObjectId(), EquipLocations::Finger);
    player->CreatePaperDoll();
    Player* doll = player->GetPaperDoll();
    ASSERT_NE(doll, nullptr);
    ExpectMirrored(*player, *doll, helm->GetObjectId(), EquipLocations::Head);
    EXPECT_EQ(player->GetPaperDollItem(stray->GetObjectId()), 0u) << "in none of the ten places";
}

TEST_F(PaperDollTest, EquipmentChangesAreRepeatedOnTheDoll) {
    Player* player = MakeHero();
    Item* helm = Give(*player, "Records/Test/Helm.dbr", 12, EquipLocations::Head);
    player->CreatePaperDoll();
    Player* doll = player->GetPaperDoll();
    ASSERT_NE(doll, nullptr);

    // Give executes the player's commands before it returns, so the doll must already wear its
    // copy here without an UpdateSelf.
    Item* ring = Give(*player, "Records/Test/Ring.dbr", 13, EquipLocations::Finger);
    ExpectMirrored(*player, *doll, ring->GetObjectId(), EquipLocations::Finger);

    // Read before the detach, because the mapping is gone afterwards and this id is then the only
    // way to ask whether the copy still exists.
    const uint32_t helmCopy = player->GetPaperDollItem(helm->GetObjectId());
    ASSERT_NE(helmCopy, 0u);
    player->DetachItemAction(helm->GetObjectId());
    EXPECT_EQ(player->GetPaperDollItem(helm->GetObjectId()), 0u);
    EXPECT_FALSE(doll->HasItem(helmCopy)) << "detached and out of the doll's inventory";
    EXPECT_EQ(Objects().GetObject(helmCopy), nullptr) << "and destroyed";
    EXPECT_TRUE(player->HasItem(helm->GetObjectId())) << "the player keeps its helm, carried";

    // The helm stayed in the player's inventory, so it can be worn again. The earlier copy was
    // destroyed, so the doll needs a new one and a new mapping.
    player->AttachItemAction(helm->GetObjectId(), EquipLocations::Head);
    ExpectMirrored(*player, *doll, helm->GetObjectId(), EquipLocations::Head);
}

TEST_F(PaperDollTest, ThePlayersUpdateDrivesTheDollsRegionAndANewDollReplacesTheOld) {
    Player* player = MakeHero();
    player->UpdateSelf(10);  // no doll: nothing to drive
    Give(*player, "Records/Test/Helm.dbr", 12, EquipLocations::Head);
    player->CreatePaperDoll();
    Player* doll = player->GetPaperDoll();
    PrivateRegion* region = player->GetPaperDollRegion();
    ASSERT_TRUE(doll && region);
    // Making the doll does not update it. Its first update comes only when the player's UpdateSelf
    // drives the region.
    EXPECT_FALSE(doll->IsInitialUpdateDone());

    // Two player updates of 40 must give two region updates and leave the doll at frame 2, while
    // the engine's game time stays at the value saved here.
    const uint32_t gameTime = gEngine->GetGameTime();
    player->UpdateSelf(40);
    player->UpdateSelf(40);
    EXPECT_EQ(region->GetNumUpdates(), 2u);
    EXPECT_TRUE(doll->IsInitialUpdateDone());
    EXPECT_EQ(doll->GetLastUpdateFrame(), 2u);
    EXPECT_EQ(gEngine->GetGameTime(), gameTime) << "the doll's frames do not move the clocks";

    const uint32_t oldDoll = doll->GetObjectId();
    // The helm is the only attached item, so entry 0 is the helm. The empty check prevents an
    // index out of range, and its 0 makes the next ASSERT fail instead.
    const uint32_t oldHelm = player->GetAttachedItems().empty() ? 0 : player->GetPaperDollItem(player->GetAttachedItems()[0].itemId);
    ASSERT_NE(oldHelm, 0u);
    player->CreatePaperDoll();
    EXPECT_EQ(Objects().GetObject(oldDoll), nullptr) << "the old doll is dropped";
    EXPECT_EQ(Objects().GetObject(oldHelm), nullptr) << "with the copies it wore";
    ASSERT_NE(player->GetPaperDoll(), nullptr);
    EXPECT_NE(player->GetPaperDoll()->GetObjectId(), oldDoll);

    const uint32_t lastDoll = player->GetPaperDoll()->GetObjectId();
    // The doll must be gone as soon as its player is destroyed, before the pending objects are
    // flushed below.
    Objects().DestroyObjectEx(player, __FILE__, __LINE__);
    EXPECT_EQ(Objects().GetObject(lastDoll), nullptr) << "the doll goes with its player";
    Objects().DestroyPendingObjects();
}

TEST_F(PaperDollTest, ACopyNeedsARecordThatMakesAPlayer) {
    // Made from a class name, the object has no record file behind it. CreateCopy returns null,
    // CreatePaperDoll then leaves the doll null, and UpdateSelf must cope with that.
    Player* unnamed = Objects().CreateObject<Player>("Player");
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->CreateCopy(), nullptr) << "made by class name: no record to make a copy from";
    unnamed->CreatePaperDoll();
    EXPECT_EQ(unnamed->GetPaperDoll(), nullptr);
    unnamed->UpdateSelf(10);
}

TEST_F(PaperDollTest, TheDebugSphereIsDrawnRoundThePlayerWhileItHasARadius) {
    Player* player = MakeHero();
    DebugRenderManager& debug = gEngine->GetDebugRenderManager();
    debug.Clear();
    player->UpdateSelf(10);
    EXPECT_TRUE(debug.GetSpheres().empty()) << "radius 0 draws nothing";
    player->SetDebugSphereRadius(2.5f);
    // Nothing clears the list between updates, so two updates leave two spheres. For the same
    // reason the count stays at 2, and does not fall to 0, once the radius is 0 again.
    player->UpdateSelf(10);
    player->UpdateSelf(10);
    ASSERT_EQ(debug.GetSpheres().size(), 2u) << "one per update";
    EXPECT_EQ(debug.GetSpheres()[0].center, player->GetPosition());
    EXPECT_FLOAT_EQ(debug.GetSpheres()[0].radius, 2.5f);
    player->SetDebugSphereRadius(0);
    player->UpdateSelf(10);
    EXPECT_EQ(debug.GetSpheres().size(), 2u);
}

}  // namespace
}  // namespace GAME::test
