/*
 * Each handler here plays one part of a death and decides for itself when that part is over, while
 * the list passes every event on to all of them in the order they were added. A run goes from
 * ExecuteAll through Update and the callbacks until IsFinished turns true, and then Finish marks
 * the owner dead and lets the handlers clean up. Ids have to be assigned before ExecuteAll,
 * because a handler that spawns an actor or bones does nothing while its id is 0. Effects, lights
 * and bones made along the way are kept by id and looked up again at each use, so one that has
 * gone is skipped.
 */
#include "Game/attributes/DeathHandler.h"

#include <algorithm>

#include "Engine/EffectEntity.h"
#include "Engine/EngineRoots.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerMonster.h"

namespace GAME {

namespace {
constexpr int kPhysicsRagDoll = 3;
constexpr int kAnimationDie = 12;  // the animation set's Die slot
constexpr const char* kDeathHandlerSource = "Project/Game/DeathHandler";

// An empty record gives null, so callers test the result instead of checking the record first.
template <class T>
T* Create(const std::string& record, uint32_t id = 0) {
    return record.empty() ? nullptr : Objects().CreateObjectFromFile<T>(record, id);
}

// The body leaves the world and is destroyed at the end of the frame, so the
// list that runs this (owned by the body) stays valid until it returns.
void RemoveAndDestroy(Character* owner, int line) {
    gEngine->GetWorld()->RemoveEntity(owner);
    Objects().DestroyObjectEx(owner, kDeathHandlerSource, line);
}
}  // namespace

// --- Default ---

void DefaultDeathHandler::Execute() {
    finished_ = false;
    if (!owner_) return;
    // A late crumple takes the animation branch first and turns into a rag doll only at the
    // "ragDoll" callback. If the animation does not play, no "End" can be expected from it, so the
    // handler finishes here and does not hold up the list.
    if (owner_->ShouldDoRagDoll() && !owner_->ShouldDoLateCrumple()) {
        owner_->SetPhysicsType(kPhysicsRagDoll);
        owner_->PlayAnimationSound(*owner_, Name("deathSound1"));
    } else if (!owner_->PlayAnimation(kAnimationDie, 1.0f)) {
        Finish();
    }
    if (!owner_->InRenderPreLoadFrustum() && !owner_->GetClassInfo().IsA(Player::classInfo)) owner_->SetVisibility(false);
}

void DefaultDeathHandler::AnimationCallback(const Name& name) {
    if (!owner_) return;
    if (name == Name("End")) {
        Finish();
    } else if (name == Name("ragDoll") && owner_->ShouldDoRagDoll() && owner_->ShouldDoLateCrumple()) {
        owner_->SetRagdollData({.effect = CharacterRagDoll::Crumple}, true);
        owner_->SetPhysicsType(kPhysicsRagDoll);
    }
}

void DefaultDeathHandler::ExternalEvent(const Name& name) {
    if (owner_ && name == Name("PhysicsComplete")) Finish();
}

// The flag is set before the owner test, so a handler without an owner still finishes. Both "End"
// and "PhysicsComplete" lead here, so this can run twice in one death. The effects stay attached;
// they are only told to stop and fade.
void DefaultDeathHandler::Finish() {
    finished_ = true;
    if (!owner_) return;
    for (Entity* child : owner_->GetAttachedChildren()) {
        if (child->GetClassInfo().IsA(EffectEntity::classInfo)) {
            auto* effect = static_cast<EffectEntity*>(child);
            effect->StopEmitting();
            effect->FadeLight();
        }
    }
}

// --- Spawn actor ---

void SpawnActorDeathHandler::Execute() {
    finished_ = false;
    // When the owner waits for the callback, the actor appears at "spawnDeathActor" instead.
    // Spawning does not finish the handler in either case; "End" does.
    if (owner_ && !owner_->ShouldWaitForCallbackToSpawn()) SpawnActor();
}

void SpawnActorDeathHandler::AnimationCallback(const Name& name) {
    if (!owner_) return;
    if (name == Name("spawnDeathActor") && owner_->ShouldWaitForCallbackToSpawn())
        SpawnActor();
    else if (name == Name("End"))
        Finish();
}

void SpawnActorDeathHandler::SpawnActor() {
    if (!owner_ || objectId_ == 0) return;
    if (Character* spawned = Create<Character>(owner_->GetActorToSpawnOnDeath(), objectId_)) {
        spawned->SetSpawnPoint(owner_->GetCoords());
        gEngine->GetWorld()->AddEntity(spawned, owner_->GetCoords());
    }
}

// --- Dissolve ---

void DissolveActorDeathHandler::Execute() {
    finished_ = false;
    // "DissolveOnCallback" starts at the "dissolve" callback instead; with any other behaviour the
    // dissolve never starts.
    if (owner_ && owner_->GetDeleteBehavior() == "Dissolve") StartDissolve();
}

void DissolveActorDeathHandler::StartDissolve() {
    if (!owner_) return;
    owner_->GetMeshInstance().BeginDissolve(static_cast<float>(owner_->GetDissolveColorRed()),
                                            static_cast<float>(owner_->GetDissolveColorGreen()),
                                            static_cast<float>(owner_->GetDissolveColorBlue()),
                                            owner_->GetDissolveTime(), owner_->GetDissolveTexture());
    if (EffectEntity* effect = Create<EffectEntity>(owner_->GetDissolveEffect())) {
        owner_->Attach(effect, Coords(), Name(""));
        effectId_ = effect->GetObjectId();
    }
    if (Light* light = Create<Light>(owner_->GetDissolveLight())) {
        owner_->Attach(light, Coords(), Name("Target"));
        light->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
        light->SetRadius(10.0f);
        lightId_ = light->GetObjectId();
    }
    // This matches the radius given to the light above, and Update counts down from it: a 16 ms
    // frame takes off 0.08, so 10 reaches 0 after two seconds, however long the dissolve takes.
    lightRadius_ = 10.0f;
}

void DissolveActorDeathHandler::Update(int milliseconds) {
    if (!owner_) return;
    if (owner_->GetIsDissolved()) {
        Finish();
        return;
    }
    // The light dies out at 5 units a second while the body dissolves.
    lightRadius_ = std::max(lightRadius_ - static_cast<float>(milliseconds) * 0.001f * 5.0f, 0.0f);
    if (Light* light = FindObject<Light>(lightId_)) light->SetRadius(lightRadius_);
}

void DissolveActorDeathHandler::AnimationCallback(const Name& name) {
    if (!owner_) return;
    if (name == Name("dissolve") && owner_->GetDeleteBehavior() == "DissolveOnCallback") {
        StartDissolve();
    } else if (name == Name("End")) {
        // The light goes with the body, so it is detached and destroyed, and its id is cleared to
        // keep Update from looking for it. "End" finishes the handler even if the body has not
        // fully dissolved.
        if (Light* light = FindObject<Light>(lightId_)) {
            owner_->Detach(light);
            Objects().DestroyObjectEx(light, kDeathHandlerSource, 0);
        }
        lightId_ = 0;
        // The effect stays in the world where the body was until its particles die out.
        if (EffectEntity* effect = FindObject<EffectEntity>(effectId_)) {
            owner_->Detach(effect);
            effect->StopEmitting();
            effect->AddToWorld(owner_->GetCoords());
        }
        Finish();
    }
}

void DissolveActorDeathHandler::ExternalEvent(const Name& name) {
    // With "Dissolve" the end of the rag doll does not count, so the body can go on dissolving
    // after it has come to rest.
    if (owner_ && name == Name("PhysicsComplete") && owner_->GetDeleteBehavior() != "Dissolve") Finish();
}

void DissolveActorDeathHandler::PostProcess() {
    if (owner_) RemoveAndDestroy(owner_, 452);
}

// --- Fade ---

void FadeActorDeathHandler::Execute() {
    if (!owner_) return;
    tint_ = owner_->GetTintColor();
    // The dissolve time is in seconds and Update counts milliseconds, so 2 becomes 2000.
    fadeTime_ = owner_->GetDissolveTime() * 1000.0f;
}

void FadeActorDeathHandler::Update(int milliseconds) {
    if (!owner_) return;
    elapsed_ += milliseconds;
    if (fadeTime_ > 0.0f) {
        // The factor is applied to the tint saved by Execute, not to the current one, so frames do
        // not compound. With a fade time of 2000 and 500 elapsed, k is 0.75 and a red of 0.8
        // becomes 0.6. The clamp keeps the colour at black if updates go on past the end.
        float k = std::max(1.0f - static_cast<float>(elapsed_) / fadeTime_, 0.0f);
        owner_->SetTintColor(Color(k * tint_.r, k * tint_.g, k * tint_.b, 1.0f));
    } else {
        Finish();
    }
    if (static_cast<float>(elapsed_) >= fadeTime_) Finish();
}

void FadeActorDeathHandler::PostProcess() {
    if (owner_) RemoveAndDestroy(owner_, 558);
}

// --- Spawn my bones ---

// The bones' controller waits aside while they ride on the body.
void SpawnMyBonesDeathHandler::Execute() {
    finished_ = false;
    if (objectId_ == 0 || !owner_) return;
    if (Monster* bones = Create<Monster>(owner_->GetActorToSpawnForMyBones(), objectId_)) {
        // The bones ride the body without a mind of their own.
        ControllerMonster* brain = bones->Lobotomize();
        // The controller is remembered by id so that "End" can give it back; 0 means there was
        // none.
        brainId_ = brain ? brain->GetObjectId() : 0;
        owner_->Attach(bones, Coords(), Name(""));
        bonesId_ = bones->GetObjectId();
    }
}

void SpawnMyBonesDeathHandler::AnimationCallback(const Name& name) {
    if (name != Name("End")) return;
    if (owner_) {
        if (Monster* bones = FindObject<Monster>(bonesId_)) {
            // The bones leave the body before they enter the world on their own. Scale and place
            // are read now, not in Execute, so they match where the body ended up.
            owner_->Detach(bones);
            bones->BrainTransplant(FindObject<ControllerMonster>(brainId_));
            bones->SetScale(owner_->GetCurrentScale());
            gEngine->GetWorld()->AddEntity(bones, owner_->GetCoords());
        }
        bonesId_ = 0;
    }
    Finish();
}

// --- Effect and sound ---

void PlayEffectDeathHandler::Execute() {
    if (owner_) {
        if (EffectEntity* effect = Create<EffectEntity>(owner_->GetDeathEffect())) {
            effectId_ = effect->GetObjectId();
            owner_->Attach(effect, Coords(), Name("Target"));
            effect->StartEmitting();
        }
    }
    // Finishing at once, even without an owner or an effect, keeps this handler from delaying the
    // list; the effect plays on while attached.
    Finish();
}

void PlaySoundDeathHandler::Execute() {
    if (owner_) owner_->PlayDeathSound();
    Finish();
}

// --- The list ---

void DeathHandlerList::AddHandler(DeathHandler* handler) {
    if (handler) handlers_.emplace_back(handler);
}

void DeathHandlerList::TellOwner() {
    // Only the list the owner currently holds may write the flag, so another list made for the
    // same owner cannot overwrite it.
    if (owner_ && owner_->GetDeathHandlerList() == this) owner_->SetDeathHandlersRunning(started_ && !done_);
}

// The done flag is not cleared here, so a list that has finished needs Reset before it can run
// again.
void DeathHandlerList::ExecuteAll() {
    started_ = true;
    TellOwner();
    if (owner_) owner_->ImDying();
    for (auto& handler : handlers_) handler->Execute();
}

void DeathHandlerList::Update(int milliseconds) {
    if (!started_ || done_) return;
    for (auto& handler : handlers_) handler->Update(milliseconds);
}

bool DeathHandlerList::IsFinished() const {
    if (!started_ || done_) return false;
    // An empty list counts as finished as soon as it has started. The test above turns the answer
    // false again after Finish, so a caller that polls this sees the end of a death only once.
    return std::all_of(handlers_.begin(), handlers_.end(), [](const auto& h) { return h->IsFinished(); });
}

// ImDead comes before the post-processing because that may remove and destroy the owner. A second
// call repeats ImDead but not the post-processing.
void DeathHandlerList::Finish() {
    if (owner_) owner_->ImDead();
    if (!done_)
        for (auto& handler : handlers_) handler->PostProcess();
    done_ = true;
    TellOwner();
}

void DeathHandlerList::AnimationCallback(const Name& name) {
    for (auto& handler : handlers_) handler->AnimationCallback(name);
}

void DeathHandlerList::OnRagDollDisabled(const Name& name) {
    for (auto& handler : handlers_) handler->ExternalEvent(name);
}

// Both flags are cleared before the owner is told, so it sees an idle list.
void DeathHandlerList::Reset() {
    started_ = done_ = false;
    TellOwner();
    for (auto& handler : handlers_) handler->Reset();
}

void DeathHandlerList::PreLoad() {
    for (auto& handler : handlers_) handler->PreLoad();
}

std::vector<uint32_t> DeathHandlerList::CreateObjectIds() const {
    std::vector<uint32_t> ids;
    for (const auto& handler : handlers_)
        if (handler->NeedsObjectId()) ids.push_back(Objects().CreateObjectID());
    return ids;
}

// The ids pair up only if both lists hold the same kinds of handler in the same order, as
// CreateObjectIds uses the same test. With default, spawn actor, sound and bones handlers, ids {7,
// 8} give 7 to the actor and 8 to the bones. If there are too few, the remaining handlers keep the
// id they had.
void DeathHandlerList::AssignObjectIds(const std::vector<uint32_t>& ids) {
    size_t k = 0;
    for (auto& handler : handlers_) {
        if (!handler->NeedsObjectId()) continue;
        if (k >= ids.size()) break;
        handler->SetObjectId(ids[k++]);
    }
}

}  // namespace GAME
