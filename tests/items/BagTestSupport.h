#pragma once
// A world with one controlled player whose bag has small sacks (4 × 2 cells,
// then 2 × 2 for each further sack, a potion stack of at most three), and the
// potion, sack and gear records the bag and hot-slot tests share.
#include <gtest/gtest.h>

#include <string>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/Utility.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/InventorySack.h"
#include "Game/items/OneShot.h"
#include "Game/items/PlayerHotSlotCtrl.h"
#include "Game/items/PlayerInventoryCtrl.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

class BagTest : public ControllerWorldTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        // Small sacks fill up quickly; the game engine reads them when it starts.
        LoadTable* game = Objects().GetRecords().Find("Records/Game/GameEngine.dbr");
        ASSERT_NE(game, nullptr);
        game->Set("UICharWindowInventorySack0DimsX", "128");
        game->Set("UICharWindowInventorySack0DimsY", "64");
        game->Set("UICharWindowInventorySack1DimsX", "64");
        game->Set("UICharWindowInventorySack1DimsY", "64");
        game->Set("potionStackLimit", "3");
        InitializeObjects();
        region = gEngine->GetWorld()->AddRegion(1, IntVec3(0, 0, 0));
        region->SetSize(IntVec3(1000, 10, 1000));
        InstallGraphics().SetTextureSize("big.tex", 64, 64);
        RegisterAnimation("anim");
        AddRecord("Records/Test/Vox.dbr", "Class = SoundPak\n");
        for (int points : {10, 30, 45, 70, 90})
            AddRecord(Path("Health" + std::to_string(points)),
                      "Class = OneShot_PotionHealth\nbitmap = potion.tex\nuseDelayTime = 2\nbonusLifePoints = " +
                          std::to_string(points) + "\n");
        AddRecord(Path("Mana40"), "Class = OneShot_PotionMana\nbitmap = potion.tex\nuseDelayTime = 1\nbonusManaPoints = 40\n");
        AddRecord(Path("Sack"), "Class = OneShot_Sack\nbitmap = sack.tex\n");
        AddRecord(Path("Gold"), "Class = OneShot_Gold\nbitmap = gold.tex\n");
        AddRecord(Path("Dye"), "Class = OneShot_Dye\nbitmap = dye.tex\n");
        AddRecord(Path("Chest"), "Class = OneShot_Dye\nbitmap = big.tex\n");  // four cells
        AddRecord(Path("Ring"), "Class = ArmorJewelry_Ring\nbitmap = ring.tex\n");
        player = NewPlayer();
    }

    // A controlled player, the main one, its controller past "Startup".
    Player* NewPlayer() {
        Player* made = Make<Player>(0, 0,
                                    "unarmedRunAnim = anim\nunarmedRespawnAnim = anim\nunarmedPickupAnim = anim\n"
                                    "skillCooldownSound = Records/Test/Vox.dbr\n",
                                    "Player");
        made->SetIsControllingCharacter(true);
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(made->GetObjectId());
        PlayerNetBasicInfo info;  // known to the server, which hands out picked-up gold
        info.info.objectId = made->GetObjectId();
        gGameEngine->GetPlayerManagerServer()->HandleNewPlayer(info);
        controller = Objects().GetObject<ControllerPlayer>(made->GetControllerId());
        EXPECT_NE(controller, nullptr);
        controller->Update(0);
        controller->SetState("Idle", ControllerAIStateData());
        player = made;
        return made;
    }

    static std::string Path(const std::string& name) { return "Records/Items/" + name + ".dbr"; }
    // The potion-map key of a record.
    static std::string Kind(const std::string& name) {
        std::string kind = Path(name);
        NormalizeFileName(kind);
        return kind;
    }
    // A new item of the record, carried by the player (in no sack yet).
    uint32_t Carried(const std::string& name, uint32_t seed = 7) {
        ItemReplicaInfo replica;
        replica.baseName = Path(name);
        replica.seed = seed;
        Item* item = Item::CreateItem(replica);
        if (!item) return 0;
        player->GetInventory().AddItemToInventory(item->GetObjectId(), false);
        return item->GetObjectId();
    }
    // Carried and put into the bag.
    uint32_t Bagged(const std::string& name) {
        const uint32_t id = Carried(name);
        EXPECT_TRUE(Bag().AddItem(id, true)) << name;
        return id;
    }
    PlayerInventoryCtrl& Bag() { return controller->GetInventoryCtrl(); }
    PlayerHotSlotCtrl& Slots() { return *player->GetPlayerHotSlotCtrl(); }
    // One world frame: queued commands run, then every entity updates.
    static void Frame(int milliseconds = 50) { gEngine->GetWorld()->Update(milliseconds); }
    void SetLife(float life) {
        player->GetCharacterBio().AddLifeFast(life - player->GetCurrentLife());
        ASSERT_FLOAT_EQ(player->GetCurrentLife(), life);
    }
    template <class T = Item>
    static T* Live(uint32_t id) {
        return Objects().GetObject<T>(id);
    }

    Player* player = nullptr;
    ControllerPlayer* controller = nullptr;
};

}  // namespace GAME::test
