#include "Game/characters/Npc.h"

#include "Engine/EventManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/quests/Dialog.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/NpcInterfaceActions.h"
#include "Game/quests/QuestRepository.h"

namespace GAME {

GAME_DEFINE_CLASS(Npc, Character)

namespace {
// The marker an NPC with lines to say wears.
const char* const kDialogMarkerEffect = "Records/Effects/ObjectEffects/Exclamation01.dbr";
}  // namespace

Npc::~Npc() { NpcDialogPak::Destroy(dialogPak_); }

void Npc::OnPlayerInteract(uint32_t playerId, bool, bool) { Converse(playerId); }

void Npc::Converse(uint32_t playerId) {
    if (!gGameEngine || playerId != gGameEngine->GetPlayerId()) return;
    QuestRepository::Get()->EnableDelayedActions(true);
    GameEvent_ConversationBegin event;
    event.npcName = GetObjectName();
    event.playerId = playerId;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ConversationBegin::kName);
}

void Npc::SetBoatMaster(bool on, const std::string& tag, int x, int y, int z) {
    if (!gGameEngine || !gGameEngine->GetMainPlayer()) return;
    boatMaster_ = on;
    // Seam: the player keeps its boat masters (Player::AddBoatMaster) once
    // the player's data holds them; until then the NPC keeps its offer.
    boatTag_ = tag;
    boatTarget_ = IntVec3(x, y, z);
    markerEffect_ = kBoatMasterEffect;
}

void Npc::Dialog_ReplaceStatic(const std::string& dialogFile, Action_UpdateNPCDialog* action, bool noPrimaryDialog) {
    if (boatMaster_) return;
    dialogAction_ = action;
    NpcDialogPak* pak = dialogFile.empty() ? nullptr : NpcDialogPak::Spawn(dialogFile);
    NpcDialogPak::Destroy(dialogPak_);
    dialogPak_ = pak;
    if (!pak) {
        markerEffect_.clear();
        return;
    }
    markerEffect_ = kDialogMarkerEffect;
    if (noPrimaryDialog)
        if (Dialog* primary = pak->GetPrimaryDialog()) primary->SetHasBeenPlayed(true);
}

void Npc::Dialog_Illuminate(Action_IlluminateNpc* action) {
    if (!action || action->IsDeluminate()) return;
    illuminateAction_ = action;
    markerEffect_.clear();
    int type = action->GetType();
    illumination_ = type >= kPrimary && type <= kTertiary ? type : kNoHighlight;
}

}  // namespace GAME
