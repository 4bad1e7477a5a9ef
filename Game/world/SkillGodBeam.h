#pragma once
// The beam a boss's skill transfer draws between itself and its target.
#include "Engine/EngineRoots.h"

namespace GAME {

class SkillGodBeam : public ChaosBeam {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
