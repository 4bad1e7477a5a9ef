#pragma once
// An instant gift to a character: life and mana as points and percentages,
// gold, skill and attribute points, experience and an effect to play.
#include <cstdint>
#include <string>

namespace GAME {

class LoadTable;

class Bonus {
public:
    Bonus() = default;
    Bonus(const Bonus&) = default;
    // Keeps this bonus's effect name: the bonus packets do not carry it.
    Bonus& operator=(const Bonus& other);

    // The nine record keys; the two unnamed words stay as they are.
    void Load(const LoadTable& table);
    // The whole gift as one number, the percentages weighted.
    float GetTotalValue(float lifeWeight, float manaWeight) const;

    uint32_t leadingWord = 0;
    float lifePoints = 0.0f;
    float lifePercent = 0.0f;
    float manaPoints = 0.0f;
    float manaPercent = 0.0f;
    uint32_t goldPoints = 0;
    uint32_t skillPoints = 0;
    uint32_t attributePoints = 0;
    uint32_t experiencePoints = 0;
    std::string effectName;
    uint32_t trailingWord = 0;
};

}  // namespace GAME
