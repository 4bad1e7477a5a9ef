/*
 * Expands one record into separate effect objects and then gets out of the way. InitialUpdate
 * spawns the mesh and particle effects at the pack's coordinates, and they run on without it. The
 * sound is created in Load but kept by id, and looked up again before it is played or destroyed.
 * The pack's first update in the world with time on the clock destroys it.
 */
#include "Game/world/FxPak.h"

#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/world/Fx.h"

namespace GAME {

GAME_DEFINE_CLASS(FxPak, Entity)

// The activation sound is the pack's own object: it goes with the pack.
FxPak::~FxPak() {
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    // The lookup gives null when the sound is already gone, and then there is nothing to destroy.
    if (SoundPak* sound = activateSoundId_ ? objects->GetObject<SoundPak>(activateSoundId_) : nullptr)
        objects->DestroyObjectEx(sound, "Project/Game/FxPak", 1);
}

void FxPak::Load(const LoadTable& table) {
    Entity::Load(table);
    table.GetStringArray("particleEffectNames", particleEffects_);
    table.GetStringArray("meshEffectNames", meshEffects_);
    std::string sound = table.GetString("activateSound", "");
    if (!sound.empty())
        if (auto* pak = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(sound))
            activateSoundId_ = pak->GetObjectId();
}

void FxPak::LoadResources() {
    ObjectManager* objects = Singleton<ObjectManager>::Get();
    for (const std::string& name : meshEffects_) {
        if (name.empty()) continue;
        if (auto* mesh = objects->CreateObjectFromFile<FxMesh>(name)) {
            // The effect gets its place before it starts. The pack keeps no pointer to it, as
            // FxMesh destroys itself when it is over.
            mesh->AddToWorld(GetCoords());
            mesh->Start();
        }
    }
    meshEffects_.clear();
    for (const std::string& name : particleEffects_) {
        if (name.empty()) continue;
        if (auto* effect = objects->CreateObjectFromFile<EffectEntity>(name)) {
            effect->StartEmitting();
            effect->AddToWorld(GetCoords());
        }
    }
    particleEffects_.clear();
}

void FxPak::InitialUpdate() {
    Entity::InitialUpdate();
    LoadResources();
    if (activateSoundId_)
        if (auto* sound = Singleton<ObjectManager>::Get()->GetObject<SoundPak>(activateSoundId_))
            sound->Play(GetPosition(), false, true);
}

void FxPak::UpdateSelf(int frameTimeMs) {
    Entity::UpdateSelf(frameTimeMs);
    // An update of zero length does not count, so the pack waits for one in which time passes.
    if (!IsInWorld() || frameTimeMs <= 0) return;
    gEngine->GetWorld()->RemoveEntity(this);
    Singleton<ObjectManager>::Get()->DestroyObjectEx(this, "Project/Game/FxPak", 2);
}

void FxPak::UpdateBoundingBox() {
    // Covers the pack's own spot with a half size of 1, not the reach of the spawned effects.
    SetRegionBoundingBox({GetCoords().GetRegionCoords().origin, Vec3(1, 1, 1)}, false);
}

}  // namespace GAME
