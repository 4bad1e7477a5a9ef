#pragma once
// Characters whose commands run as soon as they are enqueued, so that what the
// equipment control sends reaches the equip manager at once; the equipment
// records the item tests share.
#include <memory>
#include <string>

#include "Engine/Actor.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/controllers/ControllerCharacter.h"
#include "Game/items/EquipManager.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {

class ImmediateCharacter : public Character {
    GAME_DECLARE_CLASS()
public:
    void Enqueue(ActorConfigCommand* command) override {
        std::unique_ptr<ActorConfigCommand> owned(command);
        owned->Execute();
    }
};

class EquipmentTest : public ControllerWorldTest {
protected:
    void SetUp() override {
        ControllerWorldTest::SetUp();
        const char* records[][2] = {
            {"Sword", "WeaponMelee_Sword"}, {"Axe", "WeaponMelee_Axe"},     {"Spear", "WeaponHunting_Spear"},
            {"Bow", "WeaponHunting_Bow"},   {"Staff", "WeaponMagical_Staff"}, {"Shield", "WeaponArmor_Shield"},
            {"Helm", "ArmorProtective_Head"}, {"Amulet", "ArmorJewelry_Amulet"}, {"Ring", "ArmorJewelry_Ring"},
            {"Mail", "ArmorProtective_UpperBody"}, {"Legs", "ArmorProtective_LowerBody"},
            {"Bracer", "ArmorJewelry_Bracelet"}, {"Hair", "ArmorProtective_Head"},
        };
        for (const auto& [name, className] : records)
            AddRecord(Path(name), std::string("Class = ") + className + "\n");
    }
    static std::string Path(const std::string& name) { return "Records/Items/" + name + ".dbr"; }
    // An item of the shared records, made from its description and carried
    // by the latest wearer (the attach command acts only on items it holds).
    uint32_t Made(const std::string& name) {
        ItemReplicaInfo replica;
        replica.baseName = Path(name);
        replica.seed = 7;
        Item* item = Item::CreateItem(replica);
        if (!item) return 0;
        if (wearer) wearer->GetInventory().AddItemToInventory(item->GetObjectId(), false);
        return item->GetObjectId();
    }
    // A character that runs its commands at once, driven by a character
    // controller; requirements are ignored unless a test asks for them.
    ImmediateCharacter* Wearer(bool requirements = false) {
        ImmediateCharacter* c = Make<ImmediateCharacter>(0, 0, "", "ImmediateCharacter");
        wearer = c;
        controller = Control<ControllerCharacter>(c, "ControllerCharacter");
        if (!requirements) controller->SetIgnoreEquipmentRequirements(true);
        return c;
    }
    EquipmentCtrl& Equipment() { return controller->GetEquipmentCtrl(); }
    static EquipManager& Worn(Character* c) { return c->GetCombatManager().GetEquipManager(); }

    ControllerCharacter* controller = nullptr;
    ImmediateCharacter* wearer = nullptr;
};

}  // namespace GAME::test
