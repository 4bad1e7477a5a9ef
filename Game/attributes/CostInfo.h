#pragma once
// The price figures an equipment item keeps besides those its attribute
// stores fill: its retaliation, skill augments and shield block.
#include <cstdint>

#include "Game/attributes/DamageAttribute.h"

namespace GAME {

// Filled by a retaliation store like the offensive record; its dump leaves
// out the average base and pierce ratio, which retaliation never prices.
struct CostInfo_RetaliationAttributes : CostInfo_DamageAttributes {
    void Zero() { *this = CostInfo_RetaliationAttributes(); }
    void Dump() const;
};

struct CostInfo_Augments {
    uint32_t augmentLevel = 0;  // the sum of the augment levels
    uint32_t augmentCount = 0;  // the augment entries

    void Zero() { *this = CostInfo_Augments(); }
    uint32_t GetCount() const { return augmentCount; }
    void Dump() const;
};

// A shield's block figures; they price the shield but do not count as attributes.
struct CostInfo_Shield {
    float blockChance = 0.0f;
    float blockDefense = 0.0f;
    float blockAbsorption = 0.0f;
    float blockRecoveryTime = 0.0f;

    void Zero() { *this = CostInfo_Shield(); }
    void Dump() const;
};

}  // namespace GAME
