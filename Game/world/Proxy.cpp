#include "Game/world/Proxy.h"

namespace GAME {

GAME_DEFINE_CLASS(Proxy, Actor)

}  // namespace GAME
