#pragma once
// Test helpers for the attribute families: a generator that returns scripted
// draws and records what was asked of it, and a character that records what
// attacks do to it.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Engine/LoadTable.h"
#include "Game/characters/Character.h"
#include "Game/core/RandomUniform.h"

namespace GAME::test {

class ScriptedRandom : public RandomUniform {
public:
    std::deque<int> ints;      // returned by IGenerate in turn (0 when used up)
    std::deque<float> floats;  // returned by FGenerate in turn (0 when used up)
    std::vector<std::pair<int, int>> intCalls;
    std::vector<std::pair<float, float>> floatCalls;

    int IGenerate(int min, int max) override {
        intCalls.emplace_back(min, max);
        return Take(ints);
    }
    float FGenerate(float min, float max) override {
        floatCalls.emplace_back(min, max);
        return Take(floats);
    }

private:
    template <class T>
    static T Take(std::deque<T>& queue) {
        if (queue.empty()) return T{};
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

inline LoadTable MakeTable(const std::vector<std::pair<std::string, std::string>>& values) {
    LoadTable table;
    for (const auto& [key, value] : values) table.Set(key, value);
    return table;
}

// A character whose later-subsystem reactions are recorded instead of performed.
class RecordingCharacter : public Character {
public:
    struct Damage {
        float amount;
        PlayStatsDamageType kind;
        CombatAttributeType type;
    };
    std::vector<Damage> damage;
    std::vector<int> cooldowns, fears, confusions;
    std::vector<float> taunts, lifeLeech;
    struct Join {
        uint32_t leader;
        int milliseconds;
        bool flag;
    };
    std::vector<Join> joins;
    float defenseCap = 0.0f;

    void ApplyDamage(float amount, const PlayStatsDamageType& kind, CombatAttributeType type) override {
        damage.push_back({amount, kind, type});
        Character::ApplyDamage(amount, kind, type);
    }
    float GetDefenseAttributeCap() const override { return defenseCap; }
    void CombatAddCooldownDamage(int ms) override { cooldowns.push_back(ms); }
    void CombatAddLifeLeechDamage(float percent) override { lifeLeech.push_back(percent); }
    void CombatExertInfluenceFear(int ms) override { fears.push_back(ms); }
    void CombatExertInfluenceTaunt(float amount) override { taunts.push_back(amount); }
    void CombatExertInfluenceConfusion(int ms) override { confusions.push_back(ms); }
    void JoinMe(uint32_t leader, int ms, bool flag) override { joins.push_back({leader, ms, flag}); }

    // Full life and mana from the record values, then a larger mana total
    // while the current mana stays where it was.
    void SetPools(float life, float mana, float manaTotal) {
        CharacterBio& bio = GetCharacterBio();
        bio.Load(MakeTable({{"characterLife", std::to_string(life)}, {"characterMana", std::to_string(mana)}}));
        bio.InitialUpdate(*this);
        bio.Update(*this, 0);
        bio.GetBaseAttributes().SetBaseValue(CharAttributeType::Mana, manaTotal);
        bio.BioIsTainted();
        bio.Update(*this, 0);
    }
};

}  // namespace GAME::test
