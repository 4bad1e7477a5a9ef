#pragma once
// The skill a fixed item fires at its users: a warning when used, the effect
// after the item's delay. The kinds buff the user's friends or summon a
// monster against the user.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Object.h"

namespace GAME {

class FixedItem;
class SoundPak;

class FixedItemSkill : public Object {
    GAME_DECLARE_CLASS()
public:
    ~FixedItemSkill() override;

    void Load(const LoadTable& table) override;
    virtual void AssignParent(FixedItem* parent) { parent_ = parent; }
    // The ids the effect lands on; the base adds none.
    virtual void GetTargets(unsigned int userId, std::vector<unsigned int>& out) const;
    virtual void ProcessTargetResults(unsigned int userId, const std::vector<unsigned int>& targets);
    void PreLoad();
    // At the parent's position, unrotated: the effect, then the sound.
    void PlayWarningFx();
    void PlayActiveFx();

    FixedItem* GetParent() const { return parent_; }
    SoundPak* GetWarningSound() const;
    SoundPak* GetActivateSound() const;

private:
    void PlayFx(const std::string& effectName, uint32_t soundId);

    FixedItem* parent_ = nullptr;
    uint32_t warningSoundId_ = 0;  // owned
    std::string warningFxName_;
    uint32_t activateSoundId_ = 0;  // owned
    std::string activateFxName_;
};

// Buffs the user's friends within the radius (or the user alone).
class FixedItemSkill_Buff : public FixedItemSkill {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    void GetTargets(unsigned int userId, std::vector<unsigned int>& out) const override;
    void ProcessTargetResults(unsigned int userId, const std::vector<unsigned int>& targets) override;

    const std::string& GetBuffSkillName() const { return buffSkillName_; }
    float GetTargetRadius() const { return targetRadius_; }
    int GetActiveDuration() const { return activeDuration_; }

private:
    std::string buffSkillName_;
    float targetRadius_ = 0.0f;
    int32_t activeDuration_ = 0;
};

// Summons one monster that goes after the user.
class FixedItemSkill_SpawnMonster : public FixedItemSkill {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    // One fresh object id for the monster to be made.
    void GetTargets(unsigned int userId, std::vector<unsigned int>& out) const override;
    void ProcessTargetResults(unsigned int userId, const std::vector<unsigned int>& targets) override;

    const std::string& GetMonsterName() const { return monsterName_; }
    int GetTimeToLive() const { return timeToLive_; }

private:
    std::string monsterName_;
    int32_t timeToLive_ = 0;
};

}  // namespace GAME
