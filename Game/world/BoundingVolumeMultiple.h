#pragma once
// A compound trigger volume of up to four nested spheres, each a child
// BoundingVolume whose enter and exit events it hears; the music-event and
// boss kinds start and fade music as the player comes closer.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Entity.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class BoundingVolumeMultiple : public Entity {
    GAME_DECLARE_CLASS()
public:
    BoundingVolumeMultiple();
    ~BoundingVolumeMultiple() override;

    void Load(const LoadTable& table) override;
    void UpdateBoundingBox() override;
    OrientedBox GetCollisionBox(int index) const override;
    bool CanCollide(const Entity* other) const override {
        (void)other;
        return false;
    }
    void GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) override;
    void InitialUpdate() override;
    void OnDestroy() override;

    // Sorts the children innermost first and attaches every live one to the parent.
    virtual void AttachVolumes(Entity* parent);
    virtual void OnEnterVolume(int index) { (void)index; }
    virtual void OnExitVolume(int index) { (void)index; }

    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event);
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event);

    struct Entry {
        uint32_t volumeId = 0;
        float radius = 0.0f;
        bool attached = false;
    };
    const std::vector<Entry>& GetVolumes() const { return volumes_; }
    bool IsDone() const { return done_; }
    // Lists the spheres and, for the third, the live entities inside it.
    std::string GetDebugDescription() const;

    GAME_EVENT_LISTENER(BoundingVolumeMultiple, EnterBoundingVolume)
    GAME_EVENT_LISTENER(BoundingVolumeMultiple, ExitBoundingVolume)

protected:
    void SetDone() { done_ = true; }
    const std::string& GetEventMusicFile() const { return eventMusicFile_; }
    void SetEventMusicFile(const std::string& file) { eventMusicFile_ = file; }

private:
    void CreateChild(float radius);
    // The outer radius used for the region box and picking.
    float OuterRadius() const;
    int IndexOf(uint32_t volumeId) const;

    bool done_ = false;
    std::string eventMusicFile_;
    std::vector<Entry> volumes_;
    GameEventEnterBoundingVolumeListener enterListener_;
    GameEventExitBoundingVolumeListener exitListener_;
};

// Plays its event music once in the innermost sphere and fades the level's
// music out in the second.
class BoundingVolumeMusicEvent : public BoundingVolumeMultiple {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void UpdateSelf(int frameTimeMs) override;
    void OnEnterVolume(int index) override;
    void OnExitVolume(int index) override;

private:
    bool needsAttaching_ = true;
};

// Follows a boss: the music fades out in the third sphere, and nothing happens
// once the boss starts to die.
class BoundingVolumeBossMonster : public BoundingVolumeMultiple {
    GAME_DECLARE_CLASS()
public:
    BoundingVolumeBossMonster();

    void OnEnterVolume(int index) override;
    void OnExitVolume(int index) override { (void)index; }
    void OnCreatureStartDeath(const GameEvent_CreatureStartDeath& event);

    uint32_t GetBossId() const { return bossId_; }
    void SetBossId(uint32_t id) { bossId_ = id; }

    GAME_EVENT_LISTENER(BoundingVolumeBossMonster, CreatureStartDeath)

private:
    uint32_t bossId_ = 0;
    GameEventCreatureStartDeathListener deathListener_;
};

}  // namespace GAME
