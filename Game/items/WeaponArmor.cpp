#include "Game/items/WeaponArmor.h"

namespace GAME {

GAME_DEFINE_CLASS(WeaponArmor, Weapon)

}  // namespace GAME
