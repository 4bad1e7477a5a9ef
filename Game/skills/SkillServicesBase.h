#pragma once
// How the skills of the character this machine controls announce what they
// decided, so that every machine applies the same result.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Actor;
class WorldCoords;
class WorldVec3;
struct SkillActiveState;
struct SkillBuffTransfer;
struct SkillState;
enum Weapon_Type : int32_t;

class SkillServicesBase {
public:
    virtual ~SkillServicesBase() = default;

    virtual void SetParent(Actor* parent) = 0;
    virtual void Dead() = 0;
    virtual void SendTargetResult(uint32_t skillId, const std::vector<uint32_t>& targets, const WorldCoords& coords,
                                  uint32_t seed, uint32_t value, bool flag) = 0;
    virtual void SendSkillStateUpdate(uint32_t skillId, const SkillState& state) = 0;
    virtual void SendSkillActiveUpdate(uint32_t skillId, const SkillActiveState& state) = 0;
    virtual void SendCreateProjectile(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                                      const WorldVec3& targetPoint, uint32_t seed, uint32_t weaponId) = 0;
    virtual void SendSpawnObject(uint32_t skillId, const WorldCoords& origin, uint32_t value,
                                 const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                 uint32_t seed) = 0;
    virtual void CreateUpdateSkillBuff(const SkillBuffTransfer& buff, const std::vector<Weapon_Type>& weapons,
                                       bool flag) = 0;
    virtual void RemoveSkillBuff(const std::string& buffName) = 0;

    // Counts the reports of one action: mana and cooldown are charged on the first.
    void ClearHitIteration() { hitIteration_ = 0; }
    void IncHitIteration() { ++hitIteration_; }
    uint32_t GetHitIteration() const { return hitIteration_; }

private:
    uint32_t hitIteration_ = 0;
};

}  // namespace GAME
