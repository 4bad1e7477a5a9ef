#include "Game/world/Projectile.h"

namespace GAME {

GAME_DEFINE_CLASS(ProjectileBase, Actor)

void ProjectileBase::LoadInfo(const ProjectileInfo& info, unsigned int seed) {
    info_ = info;
    seed_ = seed;
}

}  // namespace GAME
