#pragma once
// The death of a character played out by a list of small state machines: the
// death animation or rag doll, a sound, an effect, a dissolve or fade of the
// body, an actor spawned in its place, the body's removal from the world.
#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Math.h"
#include "Engine/Name.h"

namespace GAME {

class Character;

class DeathHandler {
public:
    explicit DeathHandler(Character* owner) : owner_(owner) {}
    virtual ~DeathHandler() = default;

    // Driven by the die action, the per-frame update, animation callbacks
    // ("End" is the end of the death animation) and the rag doll's end.
    virtual void Execute() { finished_ = false; }
    virtual void Update(int) {}
    virtual void AnimationCallback(const Name&) {}
    virtual void ExternalEvent(const Name&) {}
    // Runs once the whole list has finished.
    virtual void PostProcess() {}
    virtual void Finish() { finished_ = true; }
    virtual void Reset() { finished_ = false; }
    virtual void PreLoad() {}
    // Handlers that create an object take an id agreed across the network.
    virtual bool NeedsObjectId() const { return false; }
    virtual void SetObjectId(uint32_t) {}

    bool IsFinished() const { return finished_; }
    Character* GetOwner() const { return owner_; }

protected:
    Character* owner_;
    bool finished_ = false;
};

// The death animation, or the rag doll when the body should fall as one.
class DefaultDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Execute() override;
    void AnimationCallback(const Name& name) override;
    void ExternalEvent(const Name& name) override;
    // Also lets the effects attached to the body die out.
    void Finish() override;
};

// An actor (the owner's "actorToSpawnOnDeath") put where the owner died.
class SpawnActorDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Execute() override;
    void AnimationCallback(const Name& name) override;
    bool NeedsObjectId() const override { return true; }
    void SetObjectId(uint32_t id) override { objectId_ = id; }
    // Without an id nothing is spawned.
    virtual void SpawnActor();

private:
    uint32_t objectId_ = 0;
};

// The body dissolves (at once, or on the "dissolve" event) with an effect and
// a shrinking red light; the body is removed and destroyed afterwards. With
// the delete behaviour "Delete" it never dissolves but is still removed.
class DissolveActorDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Execute() override;
    void Update(int milliseconds) override;
    void AnimationCallback(const Name& name) override;
    void ExternalEvent(const Name& name) override;
    void PostProcess() override;
    virtual void StartDissolve();

    uint32_t GetEffectId() const { return effectId_; }
    uint32_t GetLightId() const { return lightId_; }
    float GetLightRadius() const { return lightRadius_; }

private:
    uint32_t effectId_ = 0;
    uint32_t lightId_ = 0;
    float lightRadius_ = 0.0f;
};

// The same dissolve (no character is given one).
class TelkineDeathHandler : public DissolveActorDeathHandler {
public:
    using DissolveActorDeathHandler::DissolveActorDeathHandler;
};

// The body fades to black over its dissolve time, then is removed and destroyed.
class FadeActorDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    // Keeps the tint and the fade time; does not clear the finished flag.
    void Execute() override;
    void Update(int milliseconds) override;
    void PostProcess() override;

private:
    Color tint_;
    int32_t elapsed_ = 0;
    float fadeTime_ = 0.0f;  // milliseconds
};

// A monster (the owner's "actorToSpawnForMyBones") held on the body and let
// loose where the owner fell at the end of the death animation.
class SpawnMyBonesDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Execute() override;
    void AnimationCallback(const Name& name) override;
    bool NeedsObjectId() const override { return true; }
    void SetObjectId(uint32_t id) override { objectId_ = id; }

private:
    uint32_t objectId_ = 0;
    // The bones are held by id: a stale id is simply not let loose.
    uint32_t bonesId_ = 0;
    // The bones' own controller, set aside while they ride on the body.
    uint32_t brainId_ = 0;
};

// The owner's death effect, emitting from its "Target" point.
class PlayEffectDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Execute() override;
    uint32_t GetEffectId() const { return effectId_; }

private:
    uint32_t effectId_ = 0;
};

class PlaySoundDeathHandler : public DeathHandler {
public:
    using DeathHandler::DeathHandler;
    void Execute() override;
};

// A character's death handlers, run in the order added.
class DeathHandlerList {
public:
    explicit DeathHandlerList(Character* owner) : owner_(owner) {}
    virtual ~DeathHandlerList() = default;
    DeathHandlerList(const DeathHandlerList&) = delete;
    DeathHandlerList& operator=(const DeathHandlerList&) = delete;

    // Takes ownership; null is ignored.
    void AddHandler(DeathHandler* handler);
    // The die action: the owner is dying, then every handler executes.
    void ExecuteAll();
    void Update(int milliseconds);
    // True once started, not yet done, and every handler has finished.
    bool IsFinished() const;
    // The owner is dead; the handlers post-process once.
    void Finish();
    void AnimationCallback(const Name& name);
    void OnRagDollDisabled(const Name& name);
    // Back to idle for a respawn.
    void Reset();
    void PreLoad();
    // One new id for each handler that needs one, in list order.
    std::vector<uint32_t> CreateObjectIds() const;
    // The k-th handler that needs an id gets the k-th id.
    void AssignObjectIds(const std::vector<uint32_t>& ids);

    const std::vector<std::unique_ptr<DeathHandler>>& GetHandlers() const { return handlers_; }
    bool IsStarted() const { return started_; }
    bool IsDone() const { return done_; }

private:
    // The owner keeps whether the list runs (started, not done), so that its
    // frame need not read the list.
    void TellOwner();

    Character* owner_;
    std::vector<std::unique_ptr<DeathHandler>> handlers_;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace GAME
