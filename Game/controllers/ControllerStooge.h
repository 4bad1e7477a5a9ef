#pragma once
// The controller of an ambient creature that never thinks for itself: it
// plays its spawn animation once, answers every hit by firing its first skill
// at itself, and may drop up to three extra items when it dies.
#include <cstdint>
#include <memory>

#include "Game/controllers/ControllerCombat.h"

namespace GAME {

class LootLoader;

class ControllerStooge : public ControllerCombat {
    GAME_DECLARE_CLASS()
public:
    // The combat controller's, then the spawn animation when the creature has one.
    void InitialUpdate() override;
    // Whoever attacked: the creature's first skill, fired at its own position.
    void UnderAttack(uint32_t attackerId) override;
    // The extra drops.
    void CharacterIsDead() override;

    // Kept for callers outside the module; nothing here reads it.
    void SetOnHitSkillId(uint32_t skillId) { onHitSkillId_ = skillId; }
    uint32_t GetOnHitSkillId() const { return onHitSkillId_; }

protected:
    // Three misc slots of the creature's own record, each decided on its own
    // with a draw from the game engine's shared generator.
    void CreateDropMiscItems(Character& creature);
    // The picker of the drops (a test substitutes its picks here).
    virtual std::unique_ptr<LootLoader> CreateLootLoader() const;

private:
    uint32_t onHitSkillId_ = 0;
};

}  // namespace GAME
