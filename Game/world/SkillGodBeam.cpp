/*
 * Supplies the class definition for a beam whose behaviour comes from ChaosBeam.
 */
#include "Game/world/SkillGodBeam.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillGodBeam, ChaosBeam)

}  // namespace GAME
