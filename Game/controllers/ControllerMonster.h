#pragma once
// The brain of an ordinary monster and the base of the boss, pet and ally
// controllers. The monster fills its skill slots: which skill to use for each
// behaviour, the special attacks with their timing, and the skill ranges.
#include <cstdint>
#include <string>

#include "Engine/UniqueId.h"
#include "Game/controllers/ControllerAI.h"

namespace GAME {

// The distance class a special attack is used at; 0 is any.
enum SkillUseRange : int32_t {
    SkillUseRange_Any = 0,
    SkillUseRange_Short = 1,
    SkillUseRange_Medium = 2,
    SkillUseRange_Long = 3,
};

// "ShortRange" 1, "MediumRange" 2, "LongRange" 3, any other text 0 (exact comparison).
SkillUseRange StringToSkillUseRange(const std::string& text);

// Whom a chained skill is used on.
enum ChainedSkillBehavior : int32_t {
    ChainedSkillBehavior_None = 0,
    ChainedSkillBehavior_UseOnLeader = 1,
    ChainedSkillBehavior_UseOnSelf = 2,
};

class ControllerMonster : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // One of the five special attacks; times in milliseconds, chance in percent.
    struct SpecialAttack {
        uint32_t skillId = 0;
        int32_t timeout = 0;
        int32_t delay = 0;
        int32_t delayCountdown = 0;
        int32_t timeoutCountdown = 0;
        uint32_t chance = 0;
        SkillUseRange range = SkillUseRange_Any;
    };
    static constexpr int kNumSpecialAttacks = 5;

    // --- Skill slots (skill object ids) ---
    virtual void SetDefaultAttackSkill(uint32_t skillId) { defaultSkill_ = skillId; }
    virtual void SetNormalAttackSkill(uint32_t skillId) { normalSkill_ = skillId; }
    virtual void SetBuffSelfSkill(uint32_t skillId) { buffSelf_[0] = skillId; }
    virtual void SetBuffSelf2Skill(uint32_t skillId) { buffSelf_[1] = skillId; }
    virtual void SetBuffSelf3Skill(uint32_t skillId) { buffSelf_[2] = skillId; }
    virtual void SetBuffOtherSkill(uint32_t skillId) { buffOther_[0] = skillId; }
    virtual void SetBuffOther2Skill(uint32_t skillId) { buffOther_[1] = skillId; }
    virtual void SetBuffOther3Skill(uint32_t skillId) { buffOther_[2] = skillId; }
    virtual void SetBerserkSkill(uint32_t skillId) { berserkSkill_ = skillId; }
    virtual void SetDyingSkill(uint32_t skillId) { dyingSkill_ = skillId; }
    virtual void SetInitialSkill(uint32_t skillId) { initialSkill_ = skillId; }
    virtual void SetChainInitialSkill(uint32_t skillId) { chainInitialSkill_ = skillId; }
    virtual void SetChainNextSkill(uint32_t skillId) { chainNextSkill_ = skillId; }
    // The timeout also starts the attack's running timer.
    virtual void SetSpecialAttackSkill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(0, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack2Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(1, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack3Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(2, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack4Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(3, skillId, timeout, delay, chance, range);
    }
    virtual void SetSpecialAttack5Skill(uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range) {
        SetSpecialAttack(4, skillId, timeout, delay, chance, range);
    }
    virtual void SetHealSkill(uint32_t skillId, int delay) {
        healSkill_ = skillId;
        healDelay_ = delay;
    }
    virtual void SetSkillRanges(float shortMin, float shortMax, float mediumMin, float mediumMax, float longMin,
                                float longMax);
    virtual void SetChainBehavior(ChainedSkillBehavior behavior) { chainBehavior_ = behavior; }

    uint32_t GetDefaultSkillId() const { return defaultSkill_; }
    uint32_t GetNormalSkillId() const { return normalSkill_; }
    uint32_t GetBuffSelfSkillId() const { return buffSelf_[0]; }
    uint32_t GetBuffSelf2SkillId() const { return buffSelf_[1]; }
    uint32_t GetBuffSelf3SkillId() const { return buffSelf_[2]; }
    uint32_t GetBuffOtherSkillId() const { return buffOther_[0]; }
    uint32_t GetBuffOther2SkillId() const { return buffOther_[1]; }
    uint32_t GetBuffOther3SkillId() const { return buffOther_[2]; }
    uint32_t GetBerserkSkillId() const { return berserkSkill_; }
    uint32_t GetDyingSkillId() const { return dyingSkill_; }
    uint32_t GetInitialSkillId() const { return initialSkill_; }
    uint32_t GetChainInitialSkill() const { return chainInitialSkill_; }
    uint32_t GetChainNextSkill() const { return chainNextSkill_; }
    ChainedSkillBehavior GetChainBehavior() const { return chainBehavior_; }
    uint32_t GetHealSkillId() const { return healSkill_; }
    int GetHealDelay() const { return healDelay_; }
    // Index 0 to 4; any other index gives an empty attack.
    const SpecialAttack& GetSpecialAttack(int index) const;
    float GetShortRangeMin() const { return shortRange_[0]; }
    float GetShortRangeMax() const { return shortRange_[1]; }
    float GetMediumRangeMin() const { return mediumRange_[0]; }
    float GetMediumRangeMax() const { return mediumRange_[1]; }
    float GetLongRangeMin() const { return longRange_[0]; }
    float GetLongRangeMax() const { return longRange_[1]; }

    // --- Other operations the creatures call ---
    // The monster's remaining life time (0: unlimited).
    virtual void SetLifetime(int /*milliseconds*/) {}
    // The other controller takes over this one's targets.
    virtual void TransferAnger(ControllerMonster& /*other*/) {}
    virtual void ClearAnger() {}
    // The character the monster goes after first.
    virtual void SetMostHatedEnemy(unsigned int id) { mostHatedEnemy_ = id; }
    unsigned int GetMostHatedEnemy() const { return mostHatedEnemy_; }
    // The proxy the monster drops; an existing one is replaced only when asked.
    virtual void SetTreasureProxy(const std::string& /*record*/, bool /*replace*/) {}
    virtual void Confuse(int /*milliseconds*/) {}
    virtual void NewLeader(uint32_t /*leaderId*/) {}
    // The caster's new place after it teleported itself.
    virtual void Teleported(const WorldCoords& /*where*/) {}
    // The unique id of the proxy that spawned the monster (null for none).
    void SetProxyId(const UniqueId& id) { proxyId_ = id; }
    const UniqueId& GetProxyId() const { return proxyId_; }

private:
    void SetSpecialAttack(int index, uint32_t skillId, int timeout, int delay, uint32_t chance, SkillUseRange range);

    uint32_t mostHatedEnemy_ = 0;
    uint32_t defaultSkill_ = 0;
    uint32_t normalSkill_ = 0;
    uint32_t berserkSkill_ = 0;
    uint32_t dyingSkill_ = 0;
    uint32_t healSkill_ = 0;
    int32_t healDelay_ = 0;
    uint32_t buffSelf_[3] = {0, 0, 0};
    uint32_t buffOther_[3] = {0, 0, 0};
    SpecialAttack specialAttacks_[kNumSpecialAttacks];
    uint32_t initialSkill_ = 0;
    uint32_t chainInitialSkill_ = 0;
    uint32_t chainNextSkill_ = 0;
    ChainedSkillBehavior chainBehavior_ = ChainedSkillBehavior_None;
    float shortRange_[2] = {0.0f, 4.0f};
    float mediumRange_[2] = {4.0f, 8.0f};
    float longRange_[2] = {8.0f, 16.0f};
    UniqueId proxyId_;
};

}  // namespace GAME
