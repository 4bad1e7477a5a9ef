#include "Game/world/SoundObject.h"

namespace GAME {

GAME_DEFINE_CLASS(SoundObject, Actor)

}  // namespace GAME
