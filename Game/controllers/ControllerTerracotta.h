#pragma once
// The controller of a terracotta warrior: it stands still until an enemy
// comes close ahead of it, or until its boss sets it marching, then marches
// forward in steps until an enemy is within its attack range in front of it,
// when it fights like any monster.
#include <cstdint>

#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerTerracotta : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    static constexpr float kDefaultAttackRange = 2.0f;
    static constexpr float kDefaultMarchRange = 0.0f;
    static constexpr float kMarchStep = 5.0f;

    // The monster's keys, then "AttackRange" and "MarchRange".
    void Load(const LoadTable& table) override;

    // "AttackMarch".
    void StartMarch();
    // "Return": the monster's behaviour from here on.
    void ReturnToMonsterBehavior();
    // How far ahead the character stands along the warrior's facing; 0 behind it or for no character.
    float GetForwardDistance(uint32_t characterId) const;
    float GetAttackRange() const { return attackRange_; }
    float GetMarchRange() const { return marchRange_; }

protected:
    // The monster's states, with its own "Startup" and "AttackMarch".
    void RegisterStates() override;

private:
    float attackRange_ = kDefaultAttackRange;
    float marchRange_ = kDefaultMarchRange;
};

// Waits idle; an enemy ahead starts the march (or the fight when already within reach).
class ControllerTerracottaStateStartup : public ControllerMonsterState<ControllerTerracotta, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;
    bool ShouldFindEnemy() const override { return true; }
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
};

// Marches forward a step at a time until an enemy ahead is within the attack range.
class ControllerTerracottaStateAttackMarch : public ControllerMonsterState<ControllerTerracotta, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;
    bool ShouldFindEnemy() const override { return true; }
    void OnBegin() override { Step(); }
    void EndOfPathReached() override { Step(); }
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;

private:
    // A step that ends as it starts (no walk, or already there) reports its
    // end from inside the walk; that end starts no further step, or the
    // steps would recurse without bound.
    void Step();
    bool stepping_ = false;
};

}  // namespace GAME
