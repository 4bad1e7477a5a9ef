#include "Game/items/Weapon.h"

namespace GAME {

GAME_DEFINE_CLASS(Weapon, ItemEquipment)

}  // namespace GAME
