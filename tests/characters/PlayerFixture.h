#pragma once
// A started module on the test records with a player record that names a
// skill tree, sounds and textures, for the player's rules and its character file.
#include <string>

#include "Engine/GameInfo.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerCharacter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

class PlayerTest : public EngineTest {
protected:
    static constexpr const char* kHero = "Records/Test/Hero.dbr";

    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        AddRecord(kHero,
                  "Class = Player\n"
                  "characterLife = 100\n"
                  "characterMana = 50\n"
                  "characterRunSpeed = 100\n"
                  "longIdleTriggerTime = 10000\n"
                  "defaultGold = 250\n"
                  "skillTree1 = Records/Test/HeroTree.dbr\n"
                  "playerTextures = red.tex;blue.tex\n"
                  "maxMoveToRatio = 1.5\n"
                  "lockedChestSound = Records/Test/Vox.dbr\n"
                  "notEnoughManaSound = Records/Test/Vox.dbr\n"
                  "skillCooldownSound = Records/Test/Vox.dbr\n");
        AddRecord("Records/Test/HeroTree.dbr",
                  "skillName1 = Records/Test/Swing.dbr\nskillLevel1 = 0\n"
                  "skillName2 = Records/Test/Guard.dbr\nskillLevel2 = 0\n");
        AddRecord("Records/Test/Swing.dbr", "Class = Skill_Passive\nskillMaxLevel = 10");
        AddRecord("Records/Test/Guard.dbr", "Class = Skill_Passive\nskillMaxLevel = 10");
        AddRecord("Records/Test/Vox.dbr", "Class = SoundPak\n");
        InitializeObjects();
        log.Clear();
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }

    static Player* MakeHero() { return Objects().CreateObjectFromFile<Player>(kHero); }
    static void SetDifficulty(int difficulty) {
        gEngine->GetGameInfo()->SetDifficulty(static_cast<GameDifficulty>(difficulty));
    }
};

// The player with the three pieces of equipment the replica and paper-doll tests wear.
class PlayerItemsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        AddRecord("Records/Test/Charm.dbr", "Class = ItemEquipment\n");
        AddRecord("Records/Test/Helm.dbr", "Class = ArmorProtective_Head\n");
        AddRecord("Records/Test/Ring.dbr", "Class = ArmorJewelry_Ring\n");
    }

    // An item made from its record and seed, carried by the player and worn at
    // the location unless it is None.
    // Worn items take their place in the equipment control, whose attach
    // command reaches the body at once (a head piece on the head, a ring on
    // the first free finger).
    static Item* Give(Player& player, const char* record, uint32_t seed, EquipLocations location) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = seed;
        Item* item = Item::CreateItem(info);
        if (!item) return nullptr;
        player.GetInventory().AddItemToInventory(item->GetObjectId(), false);
        if (location == EquipLocations::None) return item;
        auto* controller = Objects().GetObject<ControllerCharacter>(player.GetControllerId());
        if (!controller) return item;
        EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
        EquipmentCtrlLocation place = EquipmentCtrlLocation_None;
        if (location == EquipLocations::Head) place = EquipmentCtrlLocation_Head;
        if (location == EquipLocations::Finger)
            place = equipment.GetItem_Finger1() ? EquipmentCtrlLocation_Finger2 : EquipmentCtrlLocation_Finger1;
        uint32_t id = item->GetObjectId();
        equipment.PlaceItem(place, id);
        player.ExecuteCommands();
        return item;
    }
};

}  // namespace GAME::test
