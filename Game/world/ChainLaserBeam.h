#pragma once
// The beam the chain-laser boss skill draws from the boss to a chain.
#include "Engine/EngineRoots.h"

namespace GAME {

class ChainLaserBeam : public ChaosBeam {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
