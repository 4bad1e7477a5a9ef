#pragma once
// The controller layer of every fighting creature: the notices of combat
// (attacks, stun, fear, taunt, dying, dead) and the update of a dead body.
#include <cstdint>

#include "Game/controllers/ControllerCharacter.h"

namespace GAME {

class ControllerCombat : public ControllerCharacter {
    GAME_DECLARE_CLASS()
public:
    // While the character is dead, DeathUpdate runs only when this is true.
    virtual bool NeedsDeathUpdate() const { return false; }
    virtual void DeathUpdate(int /*milliseconds*/) {}
    virtual void StunMe(float /*seconds*/) {}
    virtual void ScareMe(uint32_t /*scarerId*/, float /*duration*/) {}
    // Makes the controlled character die.
    virtual void KillMe() {}
    virtual void TauntMe(float /*amount*/, uint32_t /*taunterId*/) {}
    virtual void BeginStun() {}
    virtual void EndStun() {}
    virtual void BeginImmobilize() {}
    virtual void EndImmobilize() {}
    virtual void BeginTrap() {}
    virtual void EndTrap() {}
    virtual void UnderAttack(uint32_t /*attackerId*/) {}
    virtual void AllyAttacked(uint32_t /*allyId*/, uint32_t /*attackerId*/) {}
    virtual void CharacterIsDying() {}
    virtual void CharacterIsDead() {}
};

}  // namespace GAME
