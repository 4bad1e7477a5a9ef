#include "Game/world/FxPak.h"

namespace GAME {

GAME_DEFINE_CLASS(FxPak, Entity)

}  // namespace GAME
