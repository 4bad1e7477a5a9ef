#include "Game/items/ItemEquipment.h"

namespace GAME {

GAME_DEFINE_CLASS(ItemEquipment, Item)

}  // namespace GAME
