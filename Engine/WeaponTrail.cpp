#include "Engine/WeaponTrail.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponTrail, Entity)

}  // namespace GAME
