/*
 * Gives cursor handlers their common footing: the activation sound they own and the way from a
 * stored player id to the controller, bag and equipment. The lookups run afresh at each call, so a
 * player who has gone yields null instead of a stale pointer.
 */
#include "Game/items/CursorHandler.h"

#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"

namespace GAME {

CursorHandler::~CursorHandler() {
    if (activationSound_) Objects().DestroyObjectEx(activationSound_, "Project/Game/CursorHandler", __LINE__);
}

void CursorHandler::PlayActivationSound() {
    if (activationSound_) activationSound_->Play(true);
}

// Escape counts as handled whatever Cancel returns; a handler that must refuse overrides this.
bool CursorHandler::Escape() {
    Cancel();
    return true;
}

void CursorHandler::SetPlayer(Player* player) { playerId_ = player ? player->GetObjectId() : 0; }

Player* CursorHandler::GetPlayer() const { return Objects().GetObject<Player>(playerId_); }

// Goes from player id to player to controller id to controller; a break at either lookup gives
// null, which the two getters below pass on.
ControllerPlayer* CursorHandler::GetPlayerCtrl() const {
    const Player* player = GetPlayer();
    return player ? Objects().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
}

PlayerInventoryCtrl* CursorHandler::GetInventoryCtrl() const {
    ControllerPlayer* controller = GetPlayerCtrl();
    return controller ? &controller->GetInventoryCtrl() : nullptr;
}

EquipmentCtrl* CursorHandler::GetEquipmentCtrl() const {
    ControllerPlayer* controller = GetPlayerCtrl();
    return controller ? &controller->GetEquipmentCtrl() : nullptr;
}

}  // namespace GAME
