/*
 * Queues its question once, then polls the dialog manager at each update until an answer for its
 * party arrives. That answer ends the activity, whether or not a teleport starts.
 */
#include "Game/core/GameActivityConfirmTeleport.h"

#include "Engine/Engine.h"

#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

void GameActivityConfirmTeleport::Update(int) {
    if (!gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (!asked_) {
        // Player id 0: the question names no one.
        dialogs.AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyConfirmTeleport, textTag_, true, 0,
                          true);
        asked_ = true;
    }
    // Without this check the default record returned for an empty queue would count as a "no" and
    // end the activity at once.
    if (dialogs.GetNumResponsesFor(DialogManager::PartyConfirmTeleport) <= 0) return;
    DialogManager::YesNoResponse response = dialogs.GetResponseFor(DialogManager::PartyConfirmTeleport);
    if (Region* region = destination_.GetRegion(); response.answer == 1 && region) {
        const IntVec3& offset = region->GetOffsetFromWorld();
        const Vec3& p = destination_.GetRegionPosition();
        // Region offset plus local position gives world coordinates; the cast drops the fraction,
        // so 100 + 2.7 becomes 102.
        gGameEngine->InitiatePlayerTeleport(static_cast<int>(static_cast<float>(offset.x) + p.x),
                                            static_cast<int>(static_cast<float>(offset.y) + p.y),
                                            static_cast<int>(static_cast<float>(offset.z) + p.z));
    }
    answered_ = true;
}

void GameActivityConfirmTeleport::AddStatistics() { gEngine->AddStatisticText("GameActivityConfirmTeleport"); }

}  // namespace GAME
