#include "Game/world/TyphonChains.h"

namespace GAME {

GAME_DEFINE_CLASS(TyphonChains, Actor)

}  // namespace GAME
