// The bag's section of a character file, read into a player's bag. The bag
// never holds more than four sacks nor selects past the last; every item a
// sack holds is the player's, every stack's visible potion counts its hidden
// ones; what was read writes back into bytes that read and write the same.
// One player serves every input: each input gets a fresh bag, and the items
// it made are destroyed after it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/OneShot.h"
#include "Game/items/PlayerInventoryCtrl.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

Player* Setup() {
    gEngine->SetLogKeep(false);
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    gEngine->GetGraphicsEngine()->SetTextureSize("big.tex", 64, 64);
    RecordDatabase& records = ObjectManager::GetRecords();
    records.AddRecord("Records/Game/GameEngine.dbr",
                      "UICharWindowInventorySack0DimsX = 128\nUICharWindowInventorySack0DimsY = 64\n"
                      "UICharWindowInventorySack1DimsX = 64\nUICharWindowInventorySack1DimsY = 64\n"
                      "potionStackLimit = 3\n");
    const char* items[][2] = {
        {"Records/Items/Health30.dbr", "Class = OneShot_PotionHealth\nbitmap = potion.tex\n"},
        {"Records/Items/Mana40.dbr", "Class = OneShot_PotionMana\nbitmap = potion.tex\n"},
        {"Records/Items/Dye.dbr", "Class = OneShot_Dye\nbitmap = dye.tex\n"},
        {"Records/Items/Chest.dbr", "Class = OneShot_Dye\nbitmap = big.tex\n"},
        {"Records/Items/Sack.dbr", "Class = OneShot_Sack\nbitmap = sack.tex\n"},
        {"Records/Items/Ring.dbr", "Class = ArmorJewelry_Ring\nbitmap = ring.tex\n"},
    };
    for (const auto& [path, text] : items) records.AddRecord(path, text);
    InitializeObjects();
    return Objects().CreateObject<Player>("Player");
}

std::vector<uint8_t> Written(PlayerInventoryCtrl& bag) {
    IOStreamWrite out;
    bag.StreamProperties(&out);
    return out.GetBytes();
}

void CheckShape(const PlayerInventoryCtrl& bag, const Player& player) {
    FUZZ_CHECK(bag.GetNumberOfSacks() >= 1 && bag.GetNumberOfSacks() <= PlayerInventoryCtrl::MaxSacks);
    FUZZ_CHECK(bag.GetFocusSackNumber() < bag.GetNumberOfSacks());
    FUZZ_CHECK(bag.GetSelectedSackNumber() < bag.GetNumberOfSacks());
    for (unsigned int s = 0; s < bag.GetNumberOfSacks(); ++s) {
        for (const auto& [id, rect] : bag.GetInventoryInSack(static_cast<int>(s))) {
            FUZZ_CHECK(player.GetInventory().IsItemInInventory(id));
            const OneShot_Potion* potion = Objects().GetObject<OneShot_Potion>(id);
            const PlayerInventoryCtrl::PotionInfo* info = potion ? bag.FindPotionInfo(potion->GetObjectName()) : nullptr;
            if (!info) continue;
            for (const PotionStack& stack : info->stacks)
                if (stack.GetVisiblePotion() == id) FUZZ_CHECK(potion->GetNumberInStack() == stack.GetNumberInStack());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Player* const player = Setup();
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> written;
    {
        PlayerInventoryCtrl bag;
        bag.SetParent(player);
        IOStreamRead in(bytes, IOStream::kState);
        bag.StreamProperties(&in);
        CheckShape(bag, *player);
        written = Written(bag);
    }
    player->GetInventory().DestroyAllObjects();
    {
        PlayerInventoryCtrl again;
        again.SetParent(player);
        IOStreamRead back(written, IOStream::kState);
        again.StreamProperties(&back);
        FUZZ_CHECK(back.IsUsable() && back.GetPosition() == written.size());
        CheckShape(again, *player);
        FUZZ_CHECK(Written(again) == written);
    }
    player->GetInventory().DestroyAllObjects();
    Objects().DestroyPendingObjects();
    return 0;
}
