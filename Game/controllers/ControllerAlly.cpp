/*
 * Registers exactly the monster controller's states and temporary states, by forwarding both
 * registration calls to the base class.
 */
#include "Game/controllers/ControllerAlly.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerAlly, ControllerMonster)

ControllerAlly::~ControllerAlly() = default;

void ControllerAlly::RegisterStates() { ControllerMonster::RegisterStates(); }

void ControllerAlly::RegisterTemporaryStates() { ControllerMonster::RegisterTemporaryStates(); }

}  // namespace GAME
