#pragma once
// Projectiles that skills launch: the launch record they carry and the base
// that keeps the entries of the skills that modify them.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/Region.h"
#include "Game/characters/Team.h"

namespace GAME {

// What a projectile is launched with, in the order it is built.
struct ProjectileInfo {
    uint32_t skillId = 0;
    uint32_t ownerId = 0;
    WorldCoords coords;
    uint32_t weaponId = 0;  // 0 for spells
    uint32_t targetId = 0;
    WorldVec3 targetPoint;
    Team team;
    float piercingChance = 0.0f;
    int32_t activeDuration = 0;  // whole seconds
    float speedModifier = 0.0f;
    // Handed on to the game engine's target filter.
    bool targetFilterFlag = false;
};

// One skill's share of a projectile: the projectile reports its hits to that skill.
struct ProjectileModifierEntry {
    uint32_t skillId = 0;
    float explosionRadius = 0.0f;
    std::string fragmentsName;
    uint32_t fragmentsMin = 0;
    uint32_t fragmentsMax = 0;
    float piercingChance = 0.0f;
};

class ProjectileBase : public Actor {
    GAME_DECLARE_CLASS()
public:
    virtual void LoadInfo(const ProjectileInfo& info, unsigned int seed);
    virtual void ProjectileGo() { launched_ = true; }
    virtual void PlaySwipeSound(const WorldVec3& position) { swipePositions_.push_back(position); }
    virtual void AddProjectileModifier(const ProjectileModifierEntry& entry) { modifiers_.push_back(entry); }

    const ProjectileInfo& GetInfo() const { return info_; }
    unsigned int GetSeed() const { return seed_; }
    bool IsLaunched() const { return launched_; }
    const std::vector<ProjectileModifierEntry>& GetProjectileModifiers() const { return modifiers_; }
    const std::vector<WorldVec3>& GetSwipePositions() const { return swipePositions_; }

private:
    ProjectileInfo info_;
    unsigned int seed_ = 0;
    bool launched_ = false;
    std::vector<ProjectileModifierEntry> modifiers_;
    std::vector<WorldVec3> swipePositions_;
};

}  // namespace GAME
