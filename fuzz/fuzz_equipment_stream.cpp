// The equipment's section of a character file, read into a character's
// equipment control. Every item a read makes is held by a slot (none is left
// without an owner), and what was read writes back into bytes that read and
// write the same again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

void AddItemRecords() {
    RecordDatabase& records = ObjectManager::GetRecords();
    const char* items[][2] = {
        {"Records/Items/Helm.dbr", "ArmorProtective_Head"},    {"Records/Items/Amulet.dbr", "ArmorJewelry_Amulet"},
        {"Records/Items/Mail.dbr", "ArmorProtective_UpperBody"}, {"Records/Items/Legs.dbr", "ArmorProtective_LowerBody"},
        {"Records/Items/Bracer.dbr", "ArmorJewelry_Bracelet"}, {"Records/Items/Ring.dbr", "ArmorJewelry_Ring"},
        {"Records/Items/Sword.dbr", "WeaponMelee_Sword"},      {"Records/Items/Shield.dbr", "WeaponArmor_Shield"},
        {"Records/Items/Bow.dbr", "WeaponHunting_Bow"},
    };
    for (const auto& [path, className] : items) records.AddRecord(path, std::string("Class = ") + className + "\n");
}

std::vector<uint8_t> Written(EquipmentCtrl& equipment) {
    IOStreamWrite out;
    equipment.StreamProperties(&out);
    return out.GetBytes();
}

// The items the control holds, each slot and hand counted once.
size_t HeldItems(const EquipmentCtrl& equipment) {
    size_t held = 0;
    for (int location = EquipmentCtrlLocation_Head; location <= EquipmentCtrlLocation_Forearm; ++location)
        held += equipment.GetItem(EquipmentCtrlLocation(location)) != 0;
    for (bool second : {false, true}) {
        const EquipmentCtrl::WeaponSet& set = equipment.GetWeaponSet(second);
        held += set.GetRightHand().info.itemId != 0;
        held += set.GetLeftHand().info.itemId != 0;
    }
    return held;
}

size_t LiveItems() {
    size_t live = 0;
    for (uint32_t id = 1; id < 4096; ++id) live += Objects().GetObject<Item>(id) != nullptr;
    return live;
}

}  // namespace

// Each input builds up to nine whole items (their attribute stores loaded).
FUZZ_DEFAULT_FLAGS("-entropic=0")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = (AddItemRecords(), true);
    (void)once;
    gEngine->SetLogKeep(false);
    const std::vector<uint8_t> bytes(data, data + size);

    Character* wearer = Objects().CreateObject<Character>("Character");
    EquipmentCtrl equipment;
    equipment.SetParent(wearer);
    IOStreamRead in(bytes, IOStream::kState);
    equipment.StreamProperties(&in);
    FUZZ_CHECK(LiveItems() == HeldItems(equipment));

    // Without a character nothing is made.
    EquipmentCtrl spare;
    IOStreamRead alone(bytes, IOStream::kState);
    spare.StreamProperties(&alone);
    FUZZ_CHECK(LiveItems() == HeldItems(equipment));

    const std::vector<uint8_t> written = Written(equipment);
    Character* again = Objects().CreateObject<Character>("Character");
    EquipmentCtrl reread;
    reread.SetParent(again);
    IOStreamRead back(written, IOStream::kState);
    reread.StreamProperties(&back);
    FUZZ_CHECK(back.IsUsable() && back.GetPosition() == written.size());
    FUZZ_CHECK(Written(reread) == written);
    Objects().Reset();
    return 0;
}
