#pragma once
// A damage filter a buff puts on a character: it may let less damage through,
// or make the character ignore attacks from attackers of some races.
#include <string>
#include <vector>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

class CombatFilter {
public:
    virtual ~CombatFilter() = default;
    // The damage that passes.
    virtual float ModifyDamage(float amount, CombatAttributeType type) = 0;
    // True to ignore an attack from an attacker of these races.
    virtual bool ProvidesInvulnerability(const std::vector<std::string>& attackerRaces) = 0;
};

}  // namespace GAME
