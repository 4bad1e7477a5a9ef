#include "Engine/EffectEntity.h"

#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_CLASS(EffectEntity, Entity)

void EffectEntity::AddToWorld(const WorldCoords& coords) { gEngine->GetWorld()->AddEntity(this, coords); }

void EffectEntity::AddToWorld(const WorldCoords& coords, bool selfDeleting) {
    if (selfDeleting) selfDeleting_ = true;
    AddToWorld(coords);
}

}  // namespace GAME
