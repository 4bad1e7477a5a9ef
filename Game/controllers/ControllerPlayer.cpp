#include "Game/controllers/ControllerPlayer.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerPlayer, ControllerAI)

ControllerPlayer::ControllerPlayer() { inventory_.SetController(this); }

void ControllerPlayer::PostParentAttached() {
    ControllerAI::PostParentAttached();
    Player* player = Objects().GetObject<Player>(GetParentId());
    GetEquipmentCtrl().SetParent(player);
    inventory_.SetParent(player);
}

}  // namespace GAME
