/*
 * Places effects in the active engine's world and destroys the self-deleting ones once their
 * particles are gone.
 */
#include "Engine/EffectEntity.h"

#include "Engine/ObjectManager.h"
#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_CLASS(EffectEntity, Entity)

void EffectEntity::AddToWorld(const WorldCoords& coords) { gEngine->GetWorld()->AddEntity(this, coords); }

void EffectEntity::AddToWorld(const WorldCoords& coords, bool selfDeleting) {
    // Passing false does not clear a mark set earlier, for example by MakeSelfDeletingChild.
    if (selfDeleting) selfDeleting_ = true;
    AddToWorld(coords);
}

void EffectEntity::UpdateSelf(int frameTimeMs) {
    Entity::UpdateSelf(frameTimeMs);
    if (selfDeleting_ && IsInWorld() && !HasActiveParticles())
        Singleton<ObjectManager>::Get()->DestroyObjectEx(this, "Engine/EffectEntity", __LINE__);
}

}  // namespace GAME
