#include "Game/world/FixedItemSkill.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemSkill, Object)

}  // namespace GAME
