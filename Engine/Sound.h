#pragma once
// Sound output: sound paks made from records, the music jukebox and the
// ambiance. Nothing is heard; each records what it was asked.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Object.h"
#include "Engine/Region.h"

namespace GAME {

class WorldFrustum;

// A set of sounds read from a record; plays are counted.
class SoundPak : public Object {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;

    void Play(bool flag = true);
    // Plays at a place in the world; channel 1 loops.
    void Play(const WorldVec3& position, int channel, bool flag);
    int GetNumPlays() const { return static_cast<int>(plays_.size()); }
    // Where each positioned play happened, in order.
    const std::vector<WorldVec3>& GetPlayPositions() const { return positions_; }
    // The argument of each play, in order.
    const std::vector<bool>& GetPlays() const { return plays_; }
    const std::vector<std::string>& GetSoundNames() const { return sounds_; }
    // A looping play sounds until it is stopped or faded; a single play ends at once.
    bool IsPlaying() const { return playing_; }

    // Loads the sounds ahead of their first play, at a loading priority.
    void PreLoad(int priority) { preloadPriorities_.push_back(priority); }
    const std::vector<int>& GetPreLoads() const { return preloadPriorities_; }
    // Plays follow the entity of that id (0: none) while it moves.
    void Track(uint32_t objectId) { trackedId_ = objectId; }
    void StopTracking() { trackedId_ = 0; }
    uint32_t GetTrackedId() const { return trackedId_; }
    // Fades the sound played last out over the time (milliseconds).
    void FadeLastPlayedSound(int milliseconds) {
        fades_.push_back(milliseconds);
        playing_ = false;
    }
    const std::vector<int>& GetFades() const { return fades_; }
    void Stop() {
        ++stops_;
        playing_ = false;
    }
    int GetNumStops() const { return stops_; }

private:
    std::vector<std::string> sounds_;
    std::vector<bool> plays_;
    std::vector<WorldVec3> positions_;
    bool playing_ = false;
    std::vector<int> preloadPriorities_;
    uint32_t trackedId_ = 0;
    std::vector<int> fades_;
    int stops_ = 0;
};

// The music: follows one player and one boss, and is told when they die.
class Jukebox {
public:
    static Jukebox* Get();

    uint32_t GetTrackedPlayer() const { return trackedPlayer_; }
    void SetTrackedPlayer(uint32_t id) { trackedPlayer_ = id; }
    uint32_t GetTrackedBoss() const { return trackedBoss_; }
    void SetTrackedBoss(uint32_t id) { trackedBoss_ = id; }
    bool IsTrackedPlayerDead() const { return playerDead_; }
    void SetTrackedPlayerDead(bool dead) { playerDead_ = dead; }
    bool IsTrackedBossDead() const { return bossDead_; }
    void SetTrackedBossDead(bool dead) { bossDead_ = dead; }
    // Plays the music record of a scripted event.
    void PlayEventMusic(const std::string& record, bool flag) { eventMusic_.push_back({record, flag}); }
    struct EventMusic {
        std::string record;
        bool flag = false;
    };
    const std::vector<EventMusic>& GetEventMusic() const { return eventMusic_; }

    void Reset();

private:
    uint32_t trackedPlayer_ = 0;
    uint32_t trackedBoss_ = 0;
    bool playerDead_ = false;
    bool bossDead_ = false;
    std::vector<EventMusic> eventMusic_;
};

// The ambient sound and weather around the listener.
class AmbianceManager {
public:
    static AmbianceManager* Get();

    void Reset() { ++resets_; }
    void SetTargetPosition(const WorldCoords& coords) { target_ = coords; ++targetUpdates_; }
    void UpdateEnvironmentEffects(const WorldCoords& coords) { (void)coords; ++environmentUpdates_; }
    void UpdateEnvironmentEffects(const WorldFrustum& frustum) { (void)frustum; ++frustumUpdates_; }

    int GetNumResets() const { return resets_; }
    const WorldCoords& GetTargetPosition() const { return target_; }
    int GetNumTargetUpdates() const { return targetUpdates_; }
    int GetNumEnvironmentUpdates() const { return environmentUpdates_; }
    int GetNumFrustumUpdates() const { return frustumUpdates_; }

    // Forgets what it was asked (a fresh engine).
    void Clear() { *this = AmbianceManager(); }

private:
    int resets_ = 0;
    WorldCoords target_;
    int targetUpdates_ = 0;
    int environmentUpdates_ = 0;
    int frustumUpdates_ = 0;
};

}  // namespace GAME
