#pragma once
// The brain of a spirit, a monster that does not fight: it picks a free
// spirit host near it, flies to it, strikes it with its fifth special attack
// to wake it, and vanishes; and the spirit's states.
#include <cstdint>

#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerSpirit : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // The fifth special attack against a spirit host (unless asked with the range check).
    uint32_t ChooseBestSkillOverride(uint32_t enemyId, bool checkRange) const override;

    uint32_t GetAnimateTarget() const { return animateTarget_; }
    void SetAnimateTarget(uint32_t hostId) { animateTarget_ = hostId; }

protected:
    // The monster's 32 states, then "Startup", "Idle", "AttackToAnimate" and "PursueToAnimate".
    void RegisterStates() override;

private:
    uint32_t animateTarget_ = 0;
};

class ControllerSpiritState : public ControllerMonsterState<ControllerSpirit, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;

protected:
    uint32_t GetAnimateTarget() const { return GetController()->GetAnimateTarget(); }
    void SetAnimateTarget(uint32_t hostId) { GetController()->SetAnimateTarget(hostId); }
    // Reserves the nearest free host among the allies in sight; false (the
    // target kept) when there is none.
    bool FindNewAnimateTarget();
};

class ControllerSpiritStateStartup : public ControllerSpiritState {
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
    // The spirit goes unseen by everyone.
    virtual void SetMyTeam();
};

class ControllerSpiritStateIdle : public ControllerSpiritState {
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

class ControllerSpiritStatePursueToAnimate : public ControllerSpiritState {
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;
};

class ControllerSpiritStateAttackToAnimate : public ControllerSpiritState {
public:
    using ControllerSpiritState::ControllerSpiritState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // The strike is over: the spirit dies.
    void HandleEvent(const Name& event) override;
};

}  // namespace GAME
