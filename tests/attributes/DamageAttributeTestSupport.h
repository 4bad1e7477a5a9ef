#pragma once
// Test helpers for damage and retaliation attributes: an accumulator whose
// chance tests and draws are scripted, and records that give a leaf values
// under its own keys.
#include <string>
#include <vector>

#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/DamageAttribute.h"
#include "Game/attributes/DamageAttributeStore.h"
#include "tests/attributes/AttributeTestSupport.h"

namespace GAME::test {

class ScriptedAccumulator : public CombatAttributeAccumulator {
public:
    ScriptedRandom random;
    std::vector<float> chanceTests;
    bool chanceResult = true;

    RandomUniform& GetRandomGen() override { return random; }
    bool EvaluateChance(float chance) override {
        chanceTests.push_back(chance);
        return chanceResult;
    }
};

inline std::u16string U(const std::string& text) { return LocalizationManager::ToWChar(text); }

inline TextList Texts(const std::vector<std::string>& lines) {
    TextList texts;
    for (const std::string& line : lines) texts.push_back(U(line));
    return texts;
}

// The three text lists one after another.
inline TextList Joined(const TextList& first, const TextList& second, const TextList& third) {
    TextList all = first;
    all.insert(all.end(), second.begin(), second.end());
    all.insert(all.end(), third.begin(), third.end());
    return all;
}

// Sets the leaf's values under its own keys: a range 10 to 20 for 2 seconds,
// a modifier of 10 with a duration modifier of 5, a pierce ratio of 30.
inline void SetLeafValues(const DamageAttribute& leaf, LoadTable& table) {
    if (auto abs = dynamic_cast<const DamageAttributeAbs*>(&leaf)) {
        table.Set(abs->GetLoadValueMinTag(), "10");
        table.Set(abs->GetLoadValueMaxTag(), "20");
        if (auto burn = dynamic_cast<const DamageAttributeAbs_ManaBurn*>(&leaf))
            table.Set(burn->GetLoadDamageRatioTag(), "50");
    } else if (auto dur = dynamic_cast<const DamageAttributeDur*>(&leaf)) {
        table.Set(dur->GetLoadValueMinTag(), "10");
        table.Set(dur->GetLoadValueMaxTag(), "20");
        table.Set(dur->GetLoadDurationMinTag(), "2");
        table.Set(dur->GetLoadDurationMaxTag(), "2");
    } else if (auto absMod = dynamic_cast<const DamageAttributeAbsMod*>(&leaf)) {
        table.Set(absMod->GetLoadModifierTag(), "10");
    } else if (auto durMod = dynamic_cast<const DamageAttributeDurMod*>(&leaf)) {
        table.Set(durMod->GetLoadModifierTag(), "10");
        table.Set(durMod->GetLoadDurationModifierTag(), "5");
    } else {
        table.Set("offensivePhysicalMin", "10");
        table.Set("offensivePhysicalMax", "20");
        table.Set("offensivePierceRatio", "30");
        table.Set("offensivePierceRatioMin", "30");
    }
}

// A record that gives every leaf of the order its values.
inline LoadTable RecordFor(const DamageAttributeStore::LoadOrder& order) {
    LoadTable table;
    for (const DamageAttributeLeafInfo& leaf : order) SetLeafValues(*leaf.create(), table);
    return table;
}

inline std::vector<std::string> ClassNames(const DamageAttributeStore::List& list) {
    std::vector<std::string> names;
    for (const auto& leaf : list) names.push_back(leaf->GetClassName());
    return names;
}

inline std::vector<std::string> ClassNames(const DamageAttributeStore::LoadOrder& order) {
    std::vector<std::string> names;
    for (const DamageAttributeLeafInfo& leaf : order) names.push_back(leaf.className);
    return names;
}

}  // namespace GAME::test
