#pragma once
// Fighters for the combat tests: characters made from in-memory records whose
// later-subsystem hooks (defences, retaliation, racial defence, reactions,
// effects) are scripted and recorded, and a filter a test can arm.
#include <functional>
#include <string>
#include <vector>

#include "Engine/World.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/CombatFilter.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {

using AccumulatorHook = std::function<void(CombatAttributeAccumulator&)>;

// What a fighter was asked by the combat rules.
struct FighterLog {
    std::vector<uint32_t> underAttack;
    std::vector<CombatAttributeType> fired, damageStarted, damageStopped, involuntaryStarted, involuntaryStopped;
    int resets = 0, disarms = 0, impactSounds = 0, deathSounds = 0, speedUpdates = 0;
    bool dying = false, dead = false;
};

#define GAME_TEST_FIGHTER_HOOKS                                                                                    \
    AccumulatorHook defenses, retaliation;                                                                         \
    std::function<void(CharAttributeAccumulator&)> attributes;                                                     \
    void ContributeGameBalanceCharAttributes(CharAttributeAccumulator& a) const override {                         \
        if (attributes) attributes(a);                                                                             \
    }                                                                                                              \
    RacialBonus_Defense racial;                                                                                    \
    bool canPlayDeathAnimation = false;                                                                            \
    FighterLog calls;                                                                                              \
    void ContributeGameBalanceDefenseAttributes(CombatAttributeAccumulator& a) override {                          \
        if (defenses) defenses(a);                                                                                 \
    }                                                                                                              \
    void ContributeGameBalanceRetaliationAttributes(CombatAttributeAccumulator& a) override {                      \
        if (retaliation) retaliation(a);                                                                           \
    }                                                                                                              \
    void ContributeRacialBonusDefense(const std::vector<std::string>&, RacialBonus_Defense& d) override {           \
        d.percent += racial.percent;                                                                               \
        d.absolute += racial.absolute;                                                                             \
    }                                                                                                              \
    void UnderAttack(uint32_t id) override { calls.underAttack.push_back(id); }                                    \
    void ResetAbsEffects() override { ++calls.resets; }                                                            \
    void DisarmAbsEffects() override { ++calls.disarms; }                                                          \
    void FireAbsEffect(CombatAttributeType t) override { calls.fired.push_back(t); }                               \
    void StartDamageEffect(CombatAttributeType t) override { calls.damageStarted.push_back(t); }                   \
    void StopDamageEffect(CombatAttributeType t) override { calls.damageStopped.push_back(t); }                    \
    void StartInvoluntaryEffect(CombatAttributeType t) override { calls.involuntaryStarted.push_back(t); }         \
    void StopInvoluntaryEffect(CombatAttributeType t) override { calls.involuntaryStopped.push_back(t); }          \
    void PlayImpactSound() override { ++calls.impactSounds; }                                                      \
    void PlayDeathSound() override { ++calls.deathSounds; }                                                        \
    bool PlayAnimation(int, float) override { return canPlayDeathAnimation; }                                      \
    void CharacterIsDying() override { calls.dying = true; }                                                       \
    void CharacterHasDied() override { calls.dead = true; }

// A creature of the combat tests.
class Fighter : public Character {
    GAME_DECLARE_CLASS()
public:
    GAME_TEST_FIGHTER_HOOKS
};

// The same on the player's side of the class tree (statistics count for players).
class PlayerFighter : public Player {
    GAME_DECLARE_CLASS()
public:
    GAME_TEST_FIGHTER_HOOKS
};

// Invulnerability for everyone, or a cut of the damage that passes.
class TestFilter : public CombatFilter {
public:
    bool invulnerable = false;
    float keep = 1.0f;
    std::vector<float> seen;
    float ModifyDamage(float amount, CombatAttributeType) override {
        seen.push_back(amount);
        return amount * keep;
    }
    bool ProvidesInvulnerability(const std::vector<std::string>&) override { return invulnerable; }
};

// Adds a value to one attribute of the totals.
inline std::function<void(CharAttributeAccumulator&)> Attribute(CharAttributeType type, float value) {
    return [type, value](CharAttributeAccumulator& a) { a.AddValue(type, value); };
}

class CombatTest : public EngineTest {
protected:
    // A fighter from a record (its class named by "Class"), first update done
    // so life and mana are full.
    // The fighter is put in the world, which gives it its first update;
    // setup runs before (scripted attributes count from there).
    template <class T = Fighter>
    T* Spawn(const std::string& path, const std::string& record, const std::function<void(T&)>& setup = {}) {
        AddRecord(path, record);
        T* character = Objects().CreateObjectFromFile<T>(path);
        if (character) {
            if (setup) setup(*character);
            gEngine->GetWorld()->AddEntity(character, WorldCoords());
            gEngine->GetWorld()->Update(0);
        }
        return character;
    }
    // The combat channel's lines.
    std::vector<std::string> CombatLines() const;
    // The character's own update over a frame of that length: the clocks move first.
    static void UpdateSelf(Character& character, int milliseconds) {
        gEngine->AdvanceTime(static_cast<uint32_t>(milliseconds));
        character.UpdateSelf(milliseconds);
    }
};

}  // namespace GAME::test
