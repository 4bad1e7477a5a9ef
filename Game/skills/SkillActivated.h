#pragma once
// The base of every skill used as an action: the protocol the skill manager
// drives from the character's skill action (start, swipe, hit, end, warm-up),
// and the attack machinery its kinds share: deciding the targets of a melee,
// radius or ranged attack on the controlling machine, and applying the
// reported result alike on every machine.
#include <string>
#include <vector>

#include "Game/skills/Skill.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

class RandomUniform;

// What a controller must pick before using the skill.
enum SkillTargetType : int32_t {
    SkillTarget_None = 0,
    SkillTarget_Self = 1,
    SkillTarget_Enemy = 2,
    SkillTarget_Friend = 3,
};

class SkillActivated : public Skill {
    GAME_DECLARE_CLASS()
public:
    SkillActivated();

    // The base's keys, then the camera shake.
    void Load(const LoadTable& table) override;
    // Made from the weapon's record (or none) under the reported id, on every machine.
    void CreateProjectile(Character& character, const WorldCoords& coords, unsigned int targetId,
                          const WorldVec3& point, unsigned int weaponId, unsigned int objectId,
                          unsigned int seed) override;

    virtual float GetRunSpeedAcceleration() const { return 0.0f; }
    // True when the action's animation started.
    virtual bool StartAction(Character&, uint32_t /*target*/, const WorldVec3& /*point*/, unsigned int /*seed*/,
                             const TargetLeadingData&) {
        return false;
    }
    virtual void SwipeAction(Character&, const Name& /*event*/, uint32_t /*target*/, const WorldVec3& /*point*/) {}
    virtual void HitAction(Character&, const Name& /*event*/, uint32_t /*target*/, const WorldVec3& /*point*/) {}
    // True when the action is over.
    virtual bool EndAction(Character&) { return true; }
    // True when a warm-up began.
    virtual bool WarmUpStart() { return false; }
    virtual void WarmUpEnd() {}
    // "GameEvent_CameraShake" when the record asks for a shake.
    virtual void CameraShake();
    virtual SkillTargetType GetTargetType() const { return targetType_; }
    virtual void ActivateNow(Character&, const Name& /*event*/, uint32_t /*target*/, const WorldVec3& /*point*/) {
        NotifyUIOnActivate();
    }
    // Each answers whether a report was sent (false where this machine does
    // not control the character).
    virtual bool ExecuteRangedAttack(Character& character, const WorldCoords& coords, uint32_t target,
                                     const WorldVec3& point, uint32_t weaponId);
    virtual bool ExecuteMeleeAttack(Character& character, uint32_t target, const WorldVec3& point, uint32_t weaponId);
    virtual bool ExecuteRadiusAttack(Character& character, uint32_t target, const WorldVec3& point);
    virtual void ApplyRangedDamage(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                   unsigned int seed, uint32_t weaponId);
    virtual void ApplyMeleeDamage(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                                  unsigned int seed, uint32_t weaponId);
    // The damage is shared among the targets.
    virtual void ApplyMeleeDamageInherent(Character& attacker, const std::vector<uint32_t>& ids,
                                          const WorldCoords& coords, unsigned int seed);
    virtual const std::string& GetProjectileName() const;
    // The melee or the ranged application of a reported attack.
    void ApplyWeaponDamage(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                           unsigned int seed, uint32_t weaponId, bool melee) {
        if (melee)
            ApplyMeleeDamage(attacker, ids, coords, seed, weaponId);
        else
            ApplyRangedDamage(attacker, ids, coords, seed, weaponId);
    }

    float GetCameraShakeDuration() const { return cameraShakeSeconds_; }
    float GetCameraShakeAmplitude() const { return cameraShakeAmplitude_; }

protected:
    // Hands the buff of the record to the target as coming from this skill.
    void ApplyBuffOnTarget(Character& caster, Character& target, const std::string& buffRecord, int value);
    // A projectile's report becomes a free target result (its cost was paid at launch).
    void ReportProjectileHits(const ProjectileInfo& info, const WorldCoords& coords, const std::vector<uint32_t>& ids);
    // One attack on target drawn from gen: parameters, their collection,
    // rag-doll data from `from`, the target effect (at fxAt, else at the
    // target), then TakeAttack's answer.
    bool AttackOne(Character& attacker, Character& target, RandomUniform& gen, const WorldCoords& from,
                   ParametersCombatStyle style, bool withWeapon, uint32_t weaponId, float damagePercent,
                   const WorldCoords* fxAt = nullptr);
    // AttackOne on every live character of ids, from one generator seeded with seed.
    void AttackEach(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& from, unsigned int seed,
                    ParametersCombatStyle style, bool withWeapon, uint32_t weaponId, float damagePercent);
    // Null where this machine does not control the character.
    SkillServicesBase* Services() const;
    // The point to lead a moving target to, when the data asks for leading and
    // the point lies in a region of the world.
    static bool GetLeadPoint(const TargetLeadingData& leading, WorldVec3& point);
    static unsigned int NewSeed();

    SkillTargetType targetType_ = SkillTarget_None;

private:
    float cameraShakeSeconds_ = 0;
    float cameraShakeAmplitude_ = 0;
};

}  // namespace GAME
