/*
 * Manages the life of one particle effect through its object id. LoadFX creates it stopped and
 * attaches it to the owner, StartFx and StopFx switch its emission, and ReleaseFx either hands it
 * to the world or destroys it. The owner pointer is kept for detaching, so the owner must outlive
 * those calls.
 */
#include "Game/world/SpecialFX.h"

#include "Engine/Actor.h"
#include "Engine/EffectEntity.h"
#include "Engine/ObjectManager.h"

namespace GAME {

EffectEntity* SpecialFX::GetEffect() const {
    return effectId_ ? Singleton<ObjectManager>::Get()->GetObject<EffectEntity>(effectId_) : nullptr;
}

void SpecialFX::LoadFX(const std::string& name, Actor* owner) {
    owner_ = owner;
    if (name.empty()) return;
    auto* effect = Singleton<ObjectManager>::Get()->CreateObjectFromFile<EffectEntity>(name, 0, true);
    if (!effect) return;
    effectId_ = effect->GetObjectId();
    effect->StopEmitting();
    if (owner_) owner_->Attach(effect, Coords(), Name());
}

void SpecialFX::PreLoad(bool flag) {
    if (EffectEntity* effect = GetEffect()) effect->PreLoad(flag);
}

void SpecialFX::StartFx() {
    EffectEntity* effect = GetEffect();
    if (!effect) return;
    effect->StartEmitting();
    started_ = true;
}

void SpecialFX::StopFx() {
    // started_ stays true, so an effect that was started and then stopped still goes to the world
    // on release.
    if (EffectEntity* effect = GetEffect()) effect->StopEmitting();
}

void SpecialFX::ReleaseFx(const WorldCoords& coords) {
    EffectEntity* effect = GetEffect();
    if (!effect) return;
    if (owner_) owner_->Detach(effect);
    if (!started_) {
        DeleteFx();
        return;
    }
    effect->AddToWorld(coords, true);  // it plays out there and goes
    // Forgetting the id ends the holder's control: later calls find no effect.
    effectId_ = 0;
}

void SpecialFX::DeleteFx() {
    EffectEntity* effect = GetEffect();
    effectId_ = 0;
    if (!effect) return;
    effect->StopEmitting();
    if (owner_) owner_->Detach(effect);
    Singleton<ObjectManager>::Get()->DestroyObjectEx(effect, "Project/Game/SpecialFX", 62);
}

}  // namespace GAME
