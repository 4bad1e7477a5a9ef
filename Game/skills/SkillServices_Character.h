#pragma once
// The skill services of the character this machine controls: each decision
// of its skills becomes a command queued on the character, which every
// machine then runs alike. Also keeps the buffs the character gave itself.
#include <vector>

#include "Game/skills/SkillBuffTransfer.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

class ActorConfigCommand;
class Character;

class SkillServices_Character : public SkillServicesBase {
public:
    // Keeps the actor only when it is a character.
    void SetParent(Actor* parent) override;
    // The buffs sent are forgotten.
    void Dead() override;
    void SendTargetResult(uint32_t skillId, const std::vector<uint32_t>& targets, const WorldCoords& coords,
                          uint32_t seed, uint32_t weaponId, bool flag) override;
    void SendSkillStateUpdate(uint32_t skillId, const SkillState& state) override;
    void SendSkillActiveUpdate(uint32_t skillId, const SkillActiveState& state) override;
    // The projectile's object id is drawn here, so every machine makes it under the same id.
    void SendCreateProjectile(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                              const WorldVec3& targetPoint, uint32_t seed, uint32_t weaponId) override;
    void SendSpawnObject(uint32_t skillId, const WorldCoords& origin, uint32_t value,
                         const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                         uint32_t seed) override;
    // Nothing on a dead parent or without a listed weapon (or dual wield when
    // asked); the same buff again only renews its time; another caster's
    // replaces it only with a greater sum of the three levels.
    void CreateUpdateSkillBuff(const SkillBuffTransfer& buff, const std::vector<Weapon_Type>& weapons,
                               bool dualWieldOnly) override;
    // Every buff sent of that name (case and slash direction ignored) is removed.
    void RemoveSkillBuff(const std::string& buffName) override;

    const std::vector<SkillBuffTransfer>& GetBuffsSent() const { return buffsSent_; }

private:
    // Queues on the parent; a command that could not be made is logged and dropped.
    void Queue(ActorConfigCommand* command);
    void QueueBuffCommand(const SkillBuffTransfer& buff);
    uint32_t Reference(uint32_t skillId) const;
    uint32_t ParentId() const;

    Character* parent_ = nullptr;
    std::vector<SkillBuffTransfer> buffsSent_;
};

}  // namespace GAME
