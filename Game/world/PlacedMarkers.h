#pragma once
// Small placed markers that tell other systems about places: named map areas,
// the hall-of-fame stage, player spawn points and script points. Each shows
// only in the editor.
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

// A named area of the detail map.
class AreaOfInterest : public Actor {
    GAME_DECLARE_CLASS()
public:
    AreaOfInterest();
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    // One nugget of kind 6 with the localised area name.
    void AppendDetailMapData(std::vector<MinimapGameNugget>& out) override;
    float GetRadius() const { return radius_; }
    const std::string& GetAreaDescription() const { return areaDescription_; }

private:
    std::string areaDescription_;
    float radius_ = 1.0f;
};

// Where the hall of fame's camera stands.
class HallOfFameCamera : public Actor {
    GAME_DECLARE_CLASS()
public:
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return true; }
    bool CanCollide(const Entity*) const override { return false; }
};

// Where the hall of fame shows its heroes.
class HallOfFameStand : public Actor {
    GAME_DECLARE_CLASS()
public:
    void InitialUpdate() override;
    bool ShouldServerSpawn() const override { return true; }
    bool CanCollide(const Entity*) const override { return false; }
};

// Where players appear in a level.
class PlayerSpawnPoint : public Actor {
    GAME_DECLARE_CLASS()
public:
    void InitialUpdate() override;
    bool OccludesPathing() const override { return false; }
    bool CanCollide(const Entity*) const override { return false; }
    bool IsStatic() const override { return false; }
    bool ShouldServerSpawn() const override { return false; }
};

// Where a script places one of its characters. It tells the world
// ("GameEvent_ScriptPoint") at its initial update, and again whenever its
// character comes into the world, so a character that arrives after the point
// (a spawned boss) still learns it.
class ScriptPoint : public Actor {
    GAME_DECLARE_CLASS()
public:
    ScriptPoint();
    void Load(const LoadTable& table) override;
    void InitialUpdate() override;
    // Nothing to collide with.
    OrientedBox GetCollisionBox(int index) const override;
    bool CanCollide(const Entity*) const override { return false; }
    // The actor's radius on each axis about the object-space origin.
    virtual AxisAlignedBox GetObjectSpaceBoundingBox() const;

    const std::string& GetScriptCharacter() const { return scriptCharacter_; }
    int GetSequenceNumber() const { return sequenceNumber_; }

    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event);
    GAME_EVENT_LISTENER(ScriptPoint, CreatureInitialUpdate)

private:
    // Sends this point (coordinates, character, sequence number) to whoever listens.
    void SendScriptPoint() const;

    std::string scriptCharacter_;
    int sequenceNumber_ = 0;
    bool started_ = false;
    GameEventCreatureInitialUpdateListener creatureListener_;
};

}  // namespace GAME
