/*
 * Registers the beam class under ChaosBeam and adds no behaviour.
 */
#include "Game/world/ChainLaserBeam.h"

namespace GAME {

GAME_DEFINE_CLASS(ChainLaserBeam, ChaosBeam)

}  // namespace GAME
