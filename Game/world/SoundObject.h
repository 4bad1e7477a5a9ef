#pragma once
// A placed, invisible entity that makes a level's background sounds: an
// ambient sound kept going near the listener and a periodic one.
#include <cstdint>

#include "Engine/Actor.h"

namespace GAME {

class SoundPak;

// Keeps one sound going while the listener is near.
class SoundAmbient {
public:
    SoundAmbient() = default;
    ~SoundAmbient();
    SoundAmbient(const SoundAmbient&) = delete;
    SoundAmbient& operator=(const SoundAmbient&) = delete;

    void Load(const LoadTable& table);
    void PreLoad();
    void StartSound(bool looping);
    void StopSound();
    void Update(const WorldCoords& coords, int ms);

    bool IsActive() const { return active_; }
    // Null without one (or once it is gone).
    SoundPak* GetSound() const;

private:
    bool active_ = false;
    bool looping_ = false;
    uint32_t soundId_ = 0;  // held by id: the sound is an object of its own
};

// Plays one sound every period, fixed or drawn anew each time.
class SoundPeriodic {
public:
    SoundPeriodic() = default;
    ~SoundPeriodic();
    SoundPeriodic(const SoundPeriodic&) = delete;
    SoundPeriodic& operator=(const SoundPeriodic&) = delete;

    void Load(const LoadTable& table);
    void PreLoad();
    void StartSound();
    void StopSound() { active_ = false; }
    void InitializeSoundPeriod();
    void Update(const WorldCoords& coords, int ms);

    bool IsActive() const { return active_; }
    int GetCountdown() const { return countdown_; }
    // Null without one (or once it is gone).
    SoundPak* GetSound() const;

private:
    bool active_ = false;
    uint32_t soundId_ = 0;  // held by id: the sound is an object of its own
    int period_ = 0;
    bool randomPeriod_ = false;
    int minPeriod_ = 0;
    int maxPeriod_ = 0;
    int countdown_ = 0;
};

class SoundObject : public Actor {
    GAME_DECLARE_CLASS()
public:
    ~SoundObject() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    void UpdateSelf(int frameTimeMs) override;
    bool ShouldServerSpawn() const override { return false; }
    bool CanCollide(const Entity*) const override { return false; }
    bool OccludesPathing() const override { return false; }

    SoundAmbient& GetAmbient() { return ambient_; }
    SoundPeriodic& GetPeriodic() { return periodic_; }

private:
    bool startOnLoad_ = false;
    SoundAmbient ambient_;
    SoundPeriodic periodic_;
};

}  // namespace GAME
