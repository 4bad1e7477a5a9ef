#include "Game/characters/Npc.h"

namespace GAME {

GAME_DEFINE_CLASS(Npc, Character)

}  // namespace GAME
