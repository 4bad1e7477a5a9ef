// The hot slots' section of a character file, read into a player's slots.
// What was read writes back into bytes that read and write the same; after
// one validation every slot holds a valid option or none, and both primary
// slots hold one. One player serves every input; each gets fresh slots.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/PlayerHotSlotCtrl.h"
#include "Game/skills/SkillManager.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

Player* Setup() {
    gEngine->SetLogKeep(false);
    RecordDatabase& records = ObjectManager::GetRecords();
    records.AddRecord("Records/Skills/Default/DefaultWeaponAttack.dbr", "Class = Skill\nskillMaxLevel = 1\n");
    records.AddRecord("Records/Skills/Test/Bolt.dbr", "Class = Skill\nskillMaxLevel = 1\n");
    InitializeObjects();
    Player* player = Objects().CreateObject<Player>("Player");
    SkillManager& skills = player->GetSkillManager();
    skills.LoadDefaultSkills();
    uint32_t mastery = 0, base = 0;
    skills.CreateAndLoadSkill("Records/Skills/Test/Bolt.dbr", 1, mastery, base);
    return player;
}

std::vector<uint8_t> Written(PlayerHotSlotCtrl& slots) {
    IOStreamWrite out;
    slots.StreamProperties(&out);
    return out.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Player* const player = Setup();
    const std::vector<uint8_t> bytes(data, data + size);
    PlayerHotSlotCtrl slots;
    slots.SetPlayer(player);
    IOStreamRead in(bytes, IOStream::kState);
    slots.StreamProperties(&in);
    const std::vector<uint8_t> written = Written(slots);

    PlayerHotSlotCtrl again;
    again.SetPlayer(player);
    IOStreamRead back(written, IOStream::kState);
    again.StreamProperties(&back);
    FUZZ_CHECK(back.IsUsable() && back.GetPosition() == written.size());
    FUZZ_CHECK(Written(again) == written);

    slots.Update(PlayerHotSlotCtrl::kValidationInterval);
    for (unsigned int i = 0; i < PlayerHotSlotCtrl::kNumSlots; ++i)
        if (HotSlotOption* option = slots.GetHotSlotOption(i)) FUZZ_CHECK(option->Validate());
    FUZZ_CHECK(slots.GetHotSlotOption(PlayerHotSlotCtrl::kPrimarySlot) != nullptr);
    FUZZ_CHECK(slots.GetHotSlotOption(PlayerHotSlotCtrl::kPrimarySlot + 1) != nullptr);
    return 0;
}
