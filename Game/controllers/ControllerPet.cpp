/*
 * Registers the pet controller class and gives it the monster controller's regular and temporary
 * states unchanged.
 */
#include "Game/controllers/ControllerPet.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerPet, ControllerMonster)

ControllerPet::~ControllerPet() = default;

void ControllerPet::RegisterStates() { ControllerMonster::RegisterStates(); }

void ControllerPet::RegisterTemporaryStates() { ControllerMonster::RegisterTemporaryStates(); }

}  // namespace GAME
