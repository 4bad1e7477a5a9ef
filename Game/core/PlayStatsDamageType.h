#pragma once
// The key under which play statistics count damage: a kind and, for kind 1,
// a CombatAttributeType.
#include <cstdint>
#include <string>

namespace GAME {

struct PlayStatsDamageType {
    enum Kind {
        CombatAttribute = 1,
        Retaliation = 2,
        Reflection = 3,
        RacialBonus = 4,
        BuffRadius = 5,
        BuffAttackRadius = 6,
        BuffSelf = 7,
    };

    int kind = 0;
    int subtype = 0;

    PlayStatsDamageType() = default;
    PlayStatsDamageType(int kind_, int subtype_) : kind(kind_), subtype(subtype_) {}

    // Ordered by kind, then subtype.
    bool operator<(const PlayStatsDamageType& o) const {
        return kind != o.kind ? kind < o.kind : subtype < o.subtype;
    }
    bool operator==(const PlayStatsDamageType& o) const { return kind == o.kind && subtype == o.subtype; }

    // "Category::Name", "Unknown" for each part not given ("CombatAttributeType::Fire").
    std::string ToString() const;
};

}  // namespace GAME
