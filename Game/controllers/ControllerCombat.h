#pragma once
// The controller layer of every fighting creature: it notices when its
// character's life has run out and starts the death, shows and hides the
// character on the "show" and "hide" events, and declares the notices of
// combat (attacks, stun, fear, taunt, dying, dead) and the update of a dead
// body that the AI and player controllers fill in.
#include <cstdint>

#include "Game/controllers/ControllerCharacter.h"

namespace GAME {

class ControllerCombat : public ControllerCharacter {
    GAME_DECLARE_CLASS()
public:
    // The character update, then the death check while the parent lives.
    void Update(int milliseconds) override;
    // "show" and "hide" show and hide the character.
    void HandleEvent(const Name& event) override;

    // While the character is dead, DeathUpdate runs only when this is true.
    virtual bool NeedsDeathUpdate() const { return false; }
    virtual void DeathUpdate(int /*milliseconds*/) {}
    virtual void StunMe(float /*seconds*/) {}
    virtual void ScareMe(uint32_t /*scarerId*/, float /*duration*/) {}
    // Starts the death of a living creature that is no non-player character:
    // gold, Dying, the die action and "GameEvent_CreatureStartDeath".
    virtual void KillMe();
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

    void SetPrimarySkillId(uint32_t /*skillId*/) {}
    void SetSecondarySkillId(uint32_t /*skillId*/) {}

protected:
    // Drops the creature's gold where it stands (uses none of the controller's state).
    void RunGoldGenerator(Character* creature);
    // One fresh id for each of the parent's death handlers that needs one.
    std::vector<uint32_t> CreateDeathObjectIds(Character& parent) const;
};

}  // namespace GAME
