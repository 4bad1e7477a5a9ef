#pragma once
// The key under which play statistics count damage: a kind and a subtype.
#include <cstdint>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

struct PlayStatsDamageType {
    // 1 a combat attribute (subtype = its CombatAttributeType), 2 retaliation,
    // 3 reflection, 4 racial bonus, 5 radius buff, 6 attack-radius buff, 7 self buff.
    int32_t kind = 0;
    int32_t subtype = 0;

    PlayStatsDamageType() = default;
    PlayStatsDamageType(int32_t k, int32_t s) : kind(k), subtype(s) {}
    PlayStatsDamageType(int32_t k, CombatAttributeType type) : kind(k), subtype(static_cast<int32_t>(type)) {}

    friend bool operator==(const PlayStatsDamageType&, const PlayStatsDamageType&) = default;
    // Ordered by kind, then subtype.
    friend bool operator<(const PlayStatsDamageType& a, const PlayStatsDamageType& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.subtype < b.subtype;
    }
};

}  // namespace GAME
