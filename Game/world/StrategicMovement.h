#pragma once
// Strategic movement objects: map markers, respawn shrines and teleport
// shrines that the local player discovers by walking near them. Each is
// dormant until known and active once known, with a look per state, a light
// that fades in when it turns active, a path obstacle and a saved state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Tile.h"
#include "Engine/Timer.h"
#include "Game/characters/Animation.h"
#include "Game/characters/AnimationSound.h"

namespace GAME {

class DynamicObstacle;
class Light;
class Player;
class SoundPak;

enum StrategicMovementBaseState : int32_t {
    StrategicMovementBaseState_Undecided = 0,
    StrategicMovementBaseState_Editor = 1,
    StrategicMovementBaseState_Unqualified = 2,  // not on the map
    StrategicMovementBaseState_Dormant = 3,      // not yet discovered by the local player
    StrategicMovementBaseState_Active = 4,       // known
};

class StrategicMovementBase : public Tile {
    GAME_DECLARE_CLASS()
public:
    StrategicMovementBase();
    ~StrategicMovementBase() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    bool IsStatic() const override { return true; }
    bool ShouldServerSpawn() const override { return false; }
    bool ShouldSaveState() const override { return true; }
    // The state as one u32 after the base's part.
    void SaveState(BinaryWriter& writer) override;
    // Enters the saved state at once.
    bool RestoreState(BinaryReader& reader) override;
    void AnimationCallback(int layer, const Name& event) override;
    void OnRemoveFromLevel(Level* level) override;
    void UpdateSelf(int frameTimeMs) override;

    // Where a user walks to use the object: its own place.
    virtual WorldVec3 GetMoveToPoint(unsigned int userId) const;
    virtual void RequestToUse(unsigned int userId) { (void)userId; }
    // Not of interest while off the map.
    virtual bool IsOfInterest() const { return state_ != StrategicMovementBaseState_Unqualified; }
    virtual void HandleTargets(const std::vector<unsigned int>& targets) { (void)targets; }

    StrategicMovementBaseState GetState() const { return state_; }
    bool IsImmediate() const { return immediate_; }
    Light* GetLight() const;
    float GetBindDistance() const { return bindDistance_; }
    int GetLightFadeInTime() const { return lightFadeInTime_; }
    SoundPak* GetDormantSound() const { return Sound(dormantSoundId_); }
    SoundPak* GetDormantToActiveSound() const { return Sound(dormantToActiveSoundId_); }
    SoundPak* GetActiveSound() const { return Sound(activeSoundId_); }
    AnimationSound& GetAnimationSounds() { return animationSounds_; }
    size_t GetNumPathObstacles() const { return pathObstacles_.size(); }

    static constexpr float kNormalAnimationSpeed = 1.0f;
    static constexpr float kImmediateAnimationSpeed = 100.0f;

protected:
    virtual void SetState(StrategicMovementBaseState state, bool immediate);
    virtual StrategicMovementBaseState DetermineStateFromPlayer() { return StrategicMovementBaseState_Undecided; }
    virtual bool InstallOnPlayerProximity(Player* player) {
        (void)player;
        return false;
    }
    virtual void RemoveAndDestroyAttachments();
    virtual bool QualifyMapData();
    virtual void CreatePathObstacle();
    virtual void RemovePathObstacle();

    // The local player (null without one).
    static Player* LocalPlayer();
    // A minimap entry of the kind at the object.
    void AppendNugget(std::vector<MinimapGameNugget>& out, int kind);
    // Characters of the class inside the bind distance.
    template <class T>
    void GatherInBindDistance(std::vector<T*>& out) const;

    int GetElapsedTime() const { return elapsedMs_; }
    bool needsMapData_ = true;

private:
    float normalSpeed_ = kNormalAnimationSpeed;
    float immediateSpeed_ = kImmediateAnimationSpeed;
    int soundFadeTime_ = 10;
    int recheckInterval_ = 250;
    float bindDistance_ = 0.0f;
    AnimationSound animationSounds_;
    std::string soundNames_[5];
    AnimationSingle dormantAnimation_;
    AnimationSingle activeAnimation_;
    static SoundPak* Sound(uint32_t id);
    // Owned sound packs (0: none).
    uint32_t dormantSoundId_ = 0;
    uint32_t dormantToActiveSoundId_ = 0;
    uint32_t activeSoundId_ = 0;
    StrategicMovementBaseState state_ = StrategicMovementBaseState_Undecided;
    std::string lightName_;
    std::string lightAttachPoint_;
    int lightFadeInTime_ = 1;
    uint32_t lightId_ = 0;
    int lightFadeTimer_ = 0;
    int recheckCountdown_ = 0;
    int elapsedMs_ = 0;
    GameTimer frameTimer_;
    bool immediate_ = false;
    std::vector<std::unique_ptr<DynamicObstacle>> pathObstacles_;
};

// A map marker: recorded on the player that comes near, never of interest.
class StrategicMovementMarker : public StrategicMovementBase {
    GAME_DECLARE_CLASS()
public:
    StrategicMovementMarker() { needsMapData_ = false; }
    void InitialUpdate() override;
    void OnAddToLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    bool IsOfInterest() const override { return false; }

protected:
    StrategicMovementBaseState DetermineStateFromPlayer() override;
    bool InstallOnPlayerProximity(Player* player) override;
};

// A shrine where a dead player comes back to life; it heals the characters
// near it while it runs on the machine that owns the game.
class StrategicMovementRespawnShrine : public StrategicMovementBase {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    void OnAddToLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;
    void RequestToUse(unsigned int userId) override;
    // Heals each character among the ids.
    void HandleTargets(const std::vector<unsigned int>& targets) override;
    // The base's frame, then the healing.
    void UpdateSelf(int frameTimeMs) override;
    // Once a heal interval, a command that heals the characters within bindDistance.
    virtual void Update(int frameTimeMs);

    float GetHealthAbsolute() const { return healthAbsolute_; }
    float GetHealthPercent() const { return healthPercent_; }

protected:
    StrategicMovementBaseState DetermineStateFromPlayer() override;
    bool InstallOnPlayerProximity(Player* player) override;

private:
    int healTimer_ = 0;
    int healInterval_ = 1000;
    float healthAbsolute_ = 0.0f;
    float healthPercent_ = 0.0f;
};

// A shrine between which players teleport: using it opens the teleport menu.
class StrategicMovementTeleportShrine : public StrategicMovementBase {
    GAME_DECLARE_CLASS()
public:
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    // The own place put on the floor.
    WorldVec3 GetMoveToPoint(unsigned int userId) const override;
    void RequestToUse(unsigned int userId) override;

protected:
    StrategicMovementBaseState DetermineStateFromPlayer() override;
    bool InstallOnPlayerProximity(Player* player) override;
};

// Hands the characters a respawn shrine heals to the shrine, on every machine.
class StrategicMovementTargetConfigCmd : public ActorConfigCommand {
public:
    StrategicMovementTargetConfigCmd(unsigned int actorId, const std::vector<unsigned int>& targets);
    void Execute() override;
    NetPacket* GetNetPacket() override;

    std::vector<unsigned int> targets;
};

// The command a received packet 105 carries.
ActorConfigCommand* MakeStrategicMovementTargetConfigCmd(const NetPacket& received);

}  // namespace GAME
