#include "Engine/EngineRoots.h"

namespace GAME {

GAME_DEFINE_CLASS(Light, Entity)
GAME_DEFINE_CLASS(ChaosBeam, Entity)
GAME_DEFINE_CLASS(LineEffect, Entity)
GAME_DEFINE_CLASS(Tile, Entity)

}  // namespace GAME
