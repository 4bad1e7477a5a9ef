#include "Game/items/OneShot.h"

namespace GAME {

GAME_DEFINE_CLASS(OneShot, Item)
GAME_DEFINE_CLASS(OneShot_Potion, OneShot)
GAME_DEFINE_CLASS(OneShot_PotionHealth, OneShot_Potion)
GAME_DEFINE_CLASS(OneShot_PotionMana, OneShot_Potion)
GAME_DEFINE_CLASS(OneShot_Gold, OneShot)
GAME_DEFINE_CLASS(OneShot_Sack, OneShot)
GAME_DEFINE_CLASS(OneShot_Dye, OneShot)
GAME_DEFINE_CLASS(OneShot_InstantReward, OneShot)

}  // namespace GAME
