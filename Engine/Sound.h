#pragma once
// Sound output: sound paks made from records, the music jukebox and the
// ambiance. Nothing is heard; each records what it was asked.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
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
    // Plays at a place in the world, looping or once, as a 3-D sound or not.
    void Play(const WorldVec3& position, bool loop, bool is3D);
    int GetNumPlays() const { return static_cast<int>(plays_.size()); }
    // Where each positioned play happened, in order.
    const std::vector<WorldVec3>& GetPlayPositions() const { return positions_; }
    // The argument of each play, in order.
    const std::vector<bool>& GetPlays() const { return plays_; }
    const std::vector<std::string>& GetSoundNames() const { return sounds_; }
    struct PositionedPlay {
        WorldVec3 position;
        bool loop = false;
        bool is3D = false;
    };
    // Every positioned play with its flags, in order.
    const std::vector<PositionedPlay>& GetPositionedPlays() const { return positioned_; }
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

    // Whether a play repeats until stopped; a played sound with it sounds on.
    void SetInfiniteLoop(bool on) { infiniteLoop_ = on; }
    bool GetInfiniteLoop() const { return infiniteLoop_; }
    // Where a play at those coordinates is heard from (the stand-in: the coordinates' position).
    WorldVec3 GetPlayLocation(const WorldCoords& coords) const { return coords.GetPosition(); }
    // Lets a looping sound go quiet beyond its falloff (counted).
    void DoFalloffCheck() { ++falloffChecks_; }
    int GetNumFalloffChecks() const { return falloffChecks_; }
    // The distance over which the sound falls off (tests set it).
    float GetFalloff() const { return falloff_; }
    void SetFalloff(float distance) { falloff_ = distance; }
    // Ends a sound that plays on (as the sound finishing would).
    void EndPlaying() { playing_ = false; }
    // Tests hold single plays: they then sound until EndPlaying or a stop.
    void HoldPlays(bool on) { holdPlays_ = on; }

private:
    std::vector<std::string> sounds_;
    std::vector<bool> plays_;
    std::vector<WorldVec3> positions_;
    std::vector<PositionedPlay> positioned_;
    bool playing_ = false;
    std::vector<int> preloadPriorities_;
    uint32_t trackedId_ = 0;
    std::vector<int> fades_;
    int stops_ = 0;
    bool infiniteLoop_ = false;
    bool holdPlays_ = false;
    int falloffChecks_ = 0;
    float falloff_ = 10.0f;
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
    void PlayEventMusic(const std::string& record, bool flag) {
        eventMusic_.push_back({record, flag});
        calls_.push_back("PlayEventMusic(" + record + "," + (flag ? "1" : "0") + ")");
    }
    struct EventMusic {
        std::string record;
        bool flag = false;
    };
    const std::vector<EventMusic>& GetEventMusic() const { return eventMusic_; }
    // Playlists and fades, each kept as "Name(arguments)" in order with the
    // event music plays ("PlayEventMusic(record,flag)").
    void LoadAmbientPlaylist(const std::string& playlist, bool flag) {
        calls_.push_back("LoadAmbientPlaylist(" + playlist + "," + (flag ? "1" : "0") + ")");
    }
    void LoadMusicPlaylist(const std::string& playlist) { calls_.push_back("LoadMusicPlaylist(" + playlist + ")"); }
    void FadeOutMusic(int milliseconds) { calls_.push_back("FadeOutMusic(" + std::to_string(milliseconds) + ")"); }
    void FadeInMusic() { calls_.push_back("FadeInMusic()"); }
    void EndEventMusic() { calls_.push_back("EndEventMusic()"); }
    // Ends the event music, fading over the time (milliseconds).
    void EndEventMusic(int milliseconds) { calls_.push_back("EndEventMusic(" + std::to_string(milliseconds) + ")"); }
    const std::vector<std::string>& GetCalls() const { return calls_; }
    // Boss music: the zone the tracked player stands in, and the boss track,
    // which fades the current music out before it starts.
    bool IsInBossMusicZone() const { return inBossZone_; }
    void SetInBossMusicZone(bool on) { inBossZone_ = on; }
    bool IsBossMusicPlaying() const { return bossMusicPlaying_; }
    void PlayBossMusic(const std::string& music) {
        bossMusicPlaying_ = true;
        calls_.push_back("PlayBossMusic(" + music + ")");
    }
    void BossMusicLeave() {
        bossMusicPlaying_ = false;
        calls_.push_back("BossMusicLeave()");
    }

    void Reset();

private:
    uint32_t trackedPlayer_ = 0;
    uint32_t trackedBoss_ = 0;
    bool playerDead_ = false;
    bool bossDead_ = false;
    bool inBossZone_ = false;
    bool bossMusicPlaying_ = false;
    std::vector<EventMusic> eventMusic_;
    std::vector<std::string> calls_;
};

// One sound file loaded for playing by hand (not through a sound pack).
struct SoundDescriptor {
    std::string file;  // empty: holds no sound
    bool playing = false;
    bool looping = false;
    float volume = 1.0f;
    // How the sound plays (the engine's setting; spoken lines use 2).
    int playSetting = 0;
    // The sound playing from this descriptor (0: none yet).
    uint32_t handle = 0;
};

// Loads and plays single sounds and knows where the listener is. Per machine.
class SoundManager {
public:
    static SoundManager* Get();

    // Where the listener's ears are (tests set it).
    const WorldVec3& GetEarsPosition() const { return ears_; }
    void SetEarsPosition(const WorldVec3& position) { ears_ = position; }

    void Load(SoundDescriptor& descriptor, const std::string& file) {
        descriptor.file = file;
        ++loads_;
    }
    void PlayLooping(SoundDescriptor& descriptor) {
        if (descriptor.file.empty()) return;
        descriptor.playing = true;
        descriptor.looping = true;
    }
    void Stop(SoundDescriptor& descriptor) { descriptor.playing = false; }
    void SetVolume(SoundDescriptor& descriptor, float volume) { descriptor.volume = volume; }
    int GetNumLoads() const { return loads_; }

    // ---- quiet spells ----
    // Two switches a caller raises around work nobody should hear (a reward
    // handed over silently) and lowers after it: while the first is up no
    // sound starts in the world (positioned pak plays), while the second is
    // up no sound starts without a place (other pak plays, single 2-D plays).
    // What is dropped is counted.
    void SetWorldSoundsMuted(bool on) { worldMuted_ = on; }
    bool AreWorldSoundsMuted() const { return worldMuted_; }
    void SetFlatSoundsMuted(bool on) { flatMuted_ = on; }
    bool AreFlatSoundsMuted() const { return flatMuted_; }
    int GetNumMutedPlays() const { return mutedPlays_; }
    void CountMutedPlay() { ++mutedPlays_; }

    // ---- single sounds played by hand (spoken lines) ----
    // Forgets the loaded sound, stopping it.
    void Unload(SoundDescriptor& descriptor);
    // Plays the loaded sound without a place; it sounds until it ends (tests
    // end it) or is faded. A descriptor holding no sound plays nothing.
    void Play2D(SoundDescriptor& descriptor, bool flag);
    // The loaded sound's length in milliseconds, -1 when unknown (tests set lengths).
    int PlayLength(const SoundDescriptor& descriptor) const;
    void SetPlayLength(const std::string& file, int milliseconds) { lengths_[file] = milliseconds; }
    bool IsPlaying(const SoundDescriptor& descriptor) const;
    // Ends a playing sound as its finishing would.
    void EndSound(uint32_t handle);
    void UpdateVolume(SoundDescriptor& descriptor, float volume);
    void FadeSound(uint32_t handle, int milliseconds, int value, bool flag);
    struct Fade {
        uint32_t handle;
        int milliseconds;
        int value;
        bool flag;
    };
    struct Play {
        std::string file;
        uint32_t handle;
        float volume;
        int playSetting;
        bool flag;
    };
    const std::vector<Play>& GetPlays() const { return plays_; }
    const std::vector<Fade>& GetFades() const { return fades_; }
    // Every volume update as (handle, volume), in order.
    const std::vector<std::pair<uint32_t, float>>& GetVolumeUpdates() const { return volumeUpdates_; }
    int GetNumUnloads() const { return unloads_; }

private:
    WorldVec3 ears_;
    bool worldMuted_ = false;
    bool flatMuted_ = false;
    int mutedPlays_ = 0;
    int loads_ = 0;
    int unloads_ = 0;
    uint32_t nextHandle_ = 0;
    std::map<std::string, int> lengths_;
    std::vector<uint32_t> playing_;
    std::vector<Play> plays_;
    std::vector<Fade> fades_;
    std::vector<std::pair<uint32_t, float>> volumeUpdates_;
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
    // The sky's ambient light of an environment (black until set).
    Color GetSkyAmbientColor(int environment) const {
        for (const auto& [env, color] : skyColors_)
            if (env == environment) return color;
        return Color();
    }
    void SetSkyAmbientColor(int environment, const Color& color) {
        for (auto& [env, held] : skyColors_)
            if (env == environment) {
                held = color;
                return;
            }
        skyColors_.push_back({environment, color});
    }

    // Forgets what it was asked (a fresh engine).
    void Clear() { *this = AmbianceManager(); }

private:
    int resets_ = 0;
    WorldCoords target_;
    int targetUpdates_ = 0;
    int environmentUpdates_ = 0;
    int frustumUpdates_ = 0;
    std::vector<std::pair<int, Color>> skyColors_;
};

}  // namespace GAME
