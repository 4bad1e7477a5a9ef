#pragma once
// The registered kinds of buff: dispellable, immobilising, pooled shields,
// periodic attacks in the caster's name, traps and freezes that the host's
// resistance shortens, and curses that spread to the host's allies.
#include "Game/characters/Team.h"
#include "Game/skills/SkillBuff.h"

namespace GAME {

// A beneficial buff that a dispel of buffs removes.
class SkillBuff_Passive : public SkillBuff {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_Passive();
    void DispelBuff(Character& character) override;
};

// Holds its host immobilised while it lasts (and a quarter second after).
class SkillBuff_BuffImmobilize : public SkillBuff_Passive {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_BuffImmobilize();
    void Update(Character& character, int milliseconds) override;

private:
    int32_t effectCountdown_ = 0;
    int32_t effectPeriod_ = 100;
    float effectDuration_ = 0.25f;
};

// A shield whose absorption pool is used up by what it takes off; emptied,
// it ends the buff at the next update.
class SkillBuff_PassiveShield : public SkillBuff_Passive {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_PassiveShield();
    float ModifyDamage(float damage, CombatAttributeType type) override;
    float GetAbsorptionPool() const { return absorptionPool_; }

protected:
    void InitializeBuff() override;

private:
    float absorptionPool_ = 0.0f;
};

// A harmful buff that attacks its host in the caster's name once a period,
// the first time on its first update.
class SkillBuff_Debuf : public SkillBuff {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_Debuf();
    void Update(Character& character, int milliseconds) override;
    void DispelDeBuff(Character& character) override;
    // A debuff never strengthens its host's attacks.
    void CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator&) const override {}
    void CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator&) const override {}

private:
    int32_t attackCountdown_ = 0;
    int32_t attackPeriod_ = 1000;
};

// A debuff that gives itself to the friends of the host's team near the host.
class SkillBuff_Contageous : public SkillBuff_Debuf {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_Contageous();
    // Takes the interval, the spread budget and the host's team of this moment.
    void Install(Character* character) override;
    void Update(Character& character, int milliseconds) override;
    int32_t GetSpreadsLeft() const { return spreadsLeft_; }

private:
    void Spread(Character& character);

    int32_t contagionCountdown_ = 0;
    int32_t spreadsLeft_ = 0;
    Team hostTeam_;
};

// A debuff that keeps its host trapped; on the controlling side the host's
// trap resistance shortens it when it is installed.
class SkillBuff_DebufTrap : public SkillBuff_Debuf {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_DebufTrap();
    void Install(Character* character) override;
    void Update(Character& character, int milliseconds) override;

protected:
    virtual void ApplyBuffDamage(Character& character);
    virtual float GetResistance(const CombatAttributeAccumulator& acc) const;

    float effectDuration_ = 0.25f;
    int32_t effectCountdown_ = 0;
    int32_t effectPeriod_ = 100;
};

// A trap of freezing, shortened by freeze resistance.
class SkillBuff_DebufFreeze : public SkillBuff_DebufTrap {
    GAME_DECLARE_CLASS()
public:
    SkillBuff_DebufFreeze();

protected:
    void ApplyBuffDamage(Character& character) override;
    float GetResistance(const CombatAttributeAccumulator& acc) const override;
};

}  // namespace GAME
