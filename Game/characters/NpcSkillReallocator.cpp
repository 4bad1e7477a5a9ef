/*
 * Opens the skill-reallocation window for the local player and speaks through a merchant's pak.
 * The greeting follows only when the engine reports the window as shown, while the farewell waits
 * for a caller of Dialog_Goodbye. Both go through SpeakLine, which stays silent until
 * Dialog_ReplaceStatic has installed a pak.
 */
#include "Game/characters/NpcSkillReallocator.h"

#include "Engine/MinimapGameNugget.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/Dialog.h"

namespace GAME {

GAME_DEFINE_CLASS(NpcSkillReallocator, Npc)

NpcSkillReallocator::NpcSkillReallocator() { SetDialogType(5); }

void NpcSkillReallocator::Load(const LoadTable& record) {
    Npc::Load(record);
    AttachPunctuation("Records/Effects/ObjectEffects/Reallocation01.dbr");
}

void NpcSkillReallocator::Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog*, bool) {
    DestroyDialogPak();
    delete merchantPak_;
    // Cleared at once so that an empty file name leaves null and not a pointer to the deleted pak.
    merchantPak_ = nullptr;
    if (!dialogFile.empty()) merchantPak_ = MerchantDialogPak::Spawn(dialogFile);
}

void NpcSkillReallocator::OnPlayerInteract(uint32_t playerId, bool, bool) {
    if (!gGameEngine || playerId != gGameEngine->GetPlayerId()) return;
    if (gGameEngine->DisplaySkillReallocationWindow(GetObjectId())) Dialog_Hello();
}

void NpcSkillReallocator::SpeakLine(int selector) {
    auto* pak = static_cast<MerchantDialogPak*>(merchantPak_);
    if (!pak) return;
    // The mode goes first because Speak takes no line argument: the choice has to be in the pak
    // already.
    pak->SetDialogMode(selector);
    pak->Speak(nullptr);
}

void NpcSkillReallocator::Dialog_Hello() { SpeakLine(2); }
void NpcSkillReallocator::Dialog_Goodbye() { SpeakLine(3); }

void NpcSkillReallocator::AppendDetailMapData(std::vector<MinimapGameNugget>& out) {
    MinimapGameNugget entry;
    entry.type = 10;
    entry.name = GetGameDescription(false);
    entry.position = GetPosition();
    entry.direction = GetCoords().GetZAxis();
    out.push_back(entry);
}

}  // namespace GAME
