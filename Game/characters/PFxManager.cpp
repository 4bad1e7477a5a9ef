/*
 * Keeps the particle and mesh effects of one actor, keyed by object id, and looks each object up
 * again on every use because it may have been destroyed elsewhere. Meshes stop and go at once.
 * Particles go in two steps: stopping or removing only changes flags, and Update later detaches
 * and destroys them once their last particles are gone, so Update must keep running for removed
 * effects to disappear.
 */
#include "Game/characters/PFxManager.h"

#include "Engine/Actor.h"
#include "Engine/EffectEntity.h"
#include "Engine/ObjectManager.h"
#include "Game/world/Fx.h"

namespace GAME {

namespace {
const char* const kPFxManagerSource = "Project/Game/PFxManager";
}  // namespace

// Destroys the recorded effects without waiting for live particles; one-shot effects are not
// recorded and so are not touched.
PFxManager::~PFxManager() {
    for (const auto& [id, record] : particles_)
        if (Object* effect = Objects().GetObject(id)) Objects().DestroyObjectEx(effect, kPFxManagerSource, 39);
    for (const auto& [id, record] : meshes_)
        if (Object* mesh = Objects().GetObject(id)) Objects().DestroyObjectEx(mesh, kPFxManagerSource, 53);
}

// The returned id is the handle for the other calls, with 0 meaning that nothing was created. The
// new effect is neither attached nor emitting until it is started.
uint32_t PFxManager::AddParticleEffect(const std::string& file, const std::string& attachPoint) {
    if (file.empty()) return 0;
    EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(file);
    if (!effect) return 0;
    effect->PreLoad(true);
    particles_[effect->GetObjectId()] = ParticleRecord{attachPoint, false, false, false};
    return effect->GetObjectId();
}

void PFxManager::StartParticleEffect(uint32_t id) {
    auto it = particles_.find(id);
    if (it == particles_.end() || it->second.removed) return;
    EffectEntity* effect = Objects().GetObject<EffectEntity>(id);
    if (!effect) return;
    effect->Reset();
    // An effect restarted before Update has detached it is still attached, so it is not attached a
    // second time.
    if (!it->second.attached && actor_) {
        actor_->Attach(effect, Coords(), Name(it->second.attachPoint));
        it->second.attached = true;
    }
    effect->StartEmitting();
    it->second.emitting = true;
}

void PFxManager::StopParticleEffect(uint32_t id) {
    auto it = particles_.find(id);
    if (it == particles_.end() || !it->second.emitting) return;
    if (EffectEntity* effect = Objects().GetObject<EffectEntity>(id)) effect->StopEmitting();
    // The attached flag stays set, which lets particles already in the air finish on the actor.
    it->second.emitting = false;
}

void PFxManager::RemoveParticleEffect(uint32_t& id) {
    auto it = particles_.find(id);
    if (it != particles_.end()) {
        StopParticleEffect(id);
        it->second.removed = true;
    }
    // Only the caller's handle is cleared; the record stays under its own key until Update erases
    // it.
    id = 0;
}

uint32_t PFxManager::AddMeshEffect(const std::string& file) {
    if (file.empty()) return 0;
    FxMesh* mesh = Objects().CreateObjectFromFile<FxMesh>(file);
    if (!mesh) return 0;
    mesh->PreLoad(true);
    // The attach point comes from the mesh itself, unlike particles, where the caller names it.
    meshes_[mesh->GetObjectId()] = MeshRecord{mesh->GetAttachPoint(), false};
    return mesh->GetObjectId();
}

void PFxManager::StartMeshEffect(uint32_t id) {
    auto it = meshes_.find(id);
    if (it == meshes_.end() || it->second.started) return;
    FxMesh* mesh = Objects().GetObject<FxMesh>(id);
    if (!mesh) return;
    if (actor_) actor_->Attach(mesh, Coords(), Name(it->second.attachPoint));
    mesh->Start();
    it->second.started = true;
}

void PFxManager::StopMeshEffect(uint32_t id) {
    auto it = meshes_.find(id);
    if (it == meshes_.end() || !it->second.started) return;
    if (FxMesh* mesh = Objects().GetObject<FxMesh>(id)) {
        if (actor_) actor_->Detach(mesh);
        mesh->Stop();
    }
    it->second.started = false;
}

void PFxManager::RemoveMeshEffect(uint32_t& id) {
    auto it = meshes_.find(id);
    if (it != meshes_.end()) {
        if (FxMesh* mesh = Objects().GetObject<FxMesh>(id)) {
            // Stopping comes before destroying and erasing, since StopMeshEffect needs both the
            // record and the live object to detach it.
            StopMeshEffect(id);
            Objects().DestroyObjectEx(mesh, kPFxManagerSource, 309);
        }
        // A mesh destroyed elsewhere leaves nothing to keep.
        meshes_.erase(it);
    }
    id = 0;
}

void PFxManager::OneShotParticleEffect(const std::string& file, const std::string& attachPoint) {
    if (file.empty()) return;
    EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(file);
    if (!effect) return;
    // No record is kept and no id returned, so the manager cannot stop this effect later; its
    // deletion is left to the effect itself.
    effect->MakeSelfDeletingChild();
    effect->StartEmitting();
    if (actor_) actor_->Attach(effect, Coords(), Name(attachPoint));
}

void PFxManager::Update(int) {
    for (auto it = particles_.begin(); it != particles_.end();) {
        ParticleRecord& record = it->second;
        EffectEntity* effect = Objects().GetObject<EffectEntity>(it->first);
        // A vanished object counts as having no particles, so its record cannot stay attached
        // forever.
        if (record.attached && !record.emitting && (!effect || !effect->HasActiveParticles())) {
            if (effect && actor_) actor_->Detach(effect);
            record.attached = false;
        }
        // Tested after the detach step, so an effect whose particles have just ended is detached
        // and destroyed in the same pass; one removed before it ever started goes at the next
        // Update.
        if (record.removed && !record.emitting && !record.attached) {
            if (Object* object = Objects().GetObject(it->first)) Objects().DestroyObjectEx(object, kPFxManagerSource, 106);
            // erase returns the following element, so the continue skips the increment that would
            // otherwise jump over it.
            it = particles_.erase(it);
            continue;
        }
        ++it;
    }
}

}  // namespace GAME
