#pragma once
// Holds one particle effect attached to its owner: made from a record, started
// and stopped, and at the end left in the world to finish or destroyed.
#include <cstdint>
#include <string>

namespace GAME {

class Actor;
class EffectEntity;
class WorldCoords;

class SpecialFX {
public:
    SpecialFX() = default;
    // Leaves the effect alone: the owner releases or deletes it before it goes.
    virtual ~SpecialFX() = default;
    SpecialFX(const SpecialFX&) = delete;
    SpecialFX& operator=(const SpecialFX&) = delete;

    // An empty name (or a record of another class) leaves the holder empty;
    // a made effect starts stopped, attached to the owner.
    virtual void LoadFX(const std::string& name, Actor* owner);
    virtual void StartFx();
    virtual void StopFx();
    // A started effect is left in the world at the coordinates to finish by
    // itself; one never started is destroyed.
    virtual void ReleaseFx(const WorldCoords& coords);
    void PreLoad(bool flag);

    // The effect, null when none (or it no longer exists).
    EffectEntity* GetEffect() const;
    bool IsStarted() const { return started_; }

private:
    virtual void DeleteFx();

    uint32_t effectId_ = 0;  // held by id: the world may destroy it first
    Actor* owner_ = nullptr;
    bool started_ = false;
};

}  // namespace GAME
