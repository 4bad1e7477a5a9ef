#pragma once
// A started module with one flat region, a caster and its skill that records
// every hit the projectiles report, and projectiles made from in-memory records.
#include <string>
#include <vector>

#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/skills/Skill.h"
#include "Game/world/Projectile.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

// A skill that keeps what its projectiles tell it.
class RecordingSkill : public Skill {
    GAME_DECLARE_CLASS()
public:
    struct Report {
        Vec3 at;
        std::vector<uint32_t> ids;
    };
    void TargetInformation(const ProjectileInfo&, const WorldCoords& coords, const std::vector<uint32_t>& ids) override {
        hits.push_back({coords.GetRegionCoords().origin, ids});
    }
    void TargetFriendInformation(const ProjectileInfo&, const WorldCoords& coords,
                                 const std::vector<uint32_t>& ids) override {
        friends.push_back({coords.GetRegionCoords().origin, ids});
    }
    // Every id reported, in order.
    std::vector<uint32_t> AllHitIds() const;

    std::vector<Report> hits;
    std::vector<Report> friends;
};

// A projectile that only keeps what it was launched with (fragments under test).
class LaunchProbe : public ProjectileBase {
    GAME_DECLARE_CLASS()
public:
    void ProjectileGo() override {
        ProjectileBase::ProjectileGo();
        launched.push_back(GetObjectId());
    }
    static std::vector<uint32_t> launched;
};

class ProjectileTest : public ModuleTest {
protected:
    void SetUp() override;

    WorldVec3 At(float x, float y, float z) const { return WorldVec3(region, Vec3(x, y, z)); }
    // A monster of the minor team standing at (x, 0, z), its initial update done
    // at the next world update; foes of the caster are orange, friends red.
    Monster* Place(float x, float z, uint32_t minor);
    Monster* Foe(float x, float z) { return Place(x, z, TeamMinorMonster_Orange); }
    // The launch record from the caster's skill, at from facing to, aimed at to.
    ProjectileInfo Info(const WorldVec3& from, const WorldVec3& to) const;
    template <class T = ProjectileBase>
    T* Make(const std::string& record) {
        return Objects().CreateObjectFromFile<T>(record, 0, true);
    }
    // Made, given the record and the caster's modifier (radius, piercing) and launched.
    template <class T>
    T* Launch(const std::string& record, const ProjectileInfo& info, float radius = 0.0f) {
        T* projectile = Make<T>(record);
        projectile->LoadInfo(info, 7);
        ProjectileModifierEntry own;
        own.skillId = skill->GetObjectId();
        own.explosionRadius = radius;
        projectile->AddProjectileModifier(own);
        projectile->ProjectileGo();
        return projectile;
    }
    void Frames(int count, int ms) {
        for (int i = 0; i < count; ++i) gEngine->GetWorld()->Update(ms);
    }
    bool Exists(uint32_t id) { return Objects().GetObject(id) != nullptr; }

    Region* region = nullptr;
    Monster* caster = nullptr;
    RecordingSkill* skill = nullptr;
};

}  // namespace GAME::test
