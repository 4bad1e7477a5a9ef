#include "Game/characters/Dezarez.h"

namespace GAME {

GAME_DEFINE_CLASS(Dezarez, Monster)

void Dezarez::UnequipAndExplodeSickle(bool explode) {
    if (explode) ++sickleExplosions_;
    sickleExploded_ = true;
}

}  // namespace GAME
