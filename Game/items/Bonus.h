#pragma once
// An instant gift to a character: life, mana, gold, points, experience and an effect.
#include <cstdint>
#include <string>

namespace GAME {

class LoadTable;

struct Bonus {
    uint32_t receiverId = 0;  // the player it is meant for; never read from a record
    float lifePoints = 0;
    float lifePercent = 0;
    float manaPoints = 0;
    float manaPercent = 0;
    uint32_t goldPoints = 0;
    uint32_t skillPoints = 0;
    uint32_t attributePoints = 0;
    uint32_t experiencePoints = 0;
    std::string effectName;
    uint32_t sourceId = 0;  // the creature or object that gave it; never read from a record

    Bonus() = default;
    Bonus(const Bonus&) = default;
    // Keeps this bonus's effect name: the bonus packets do not carry it, and a
    // bonus filled from a packet must not lose the name it already has.
    Bonus& operator=(const Bonus& other);

    // The nine record keys; the two ids stay as they are.
    void Load(const LoadTable& table);
    // Everything the bonus gives, the percentages weighted.
    float GetTotalValue(float lifePercentWeight, float manaPercentWeight) const;
};

}  // namespace GAME
