#pragma once
// The scripted fight of Zarozarudi: idle and invincible until a quest makes
// it use a skill, then its bursts once, then attacks on its conduit at random
// intervals until the conduit falls; and the conduit's four-state brain.
#include <cstdint>

#include "Game/characters/Zarozarudi.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerZarozarudi : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // The monster's keys, then "CheckForPlayerRadius".
    void Load(const LoadTable& table) override;
    // Read from the record for the designers; no rule uses it.
    float GetCheckForPlayerRadius() const { return checkForPlayerRadius_; }

protected:
    // The monster's 32 states, then "Startup" (replacing the monster's),
    // "LaunchBursts" and "AttackConduit".
    void RegisterStates() override;

private:
    float checkForPlayerRadius_ = 20.0f;
};

// Never pursues or attacks: only "Startup", "Idle", "Dying" and "Dead".
class ControllerZarozarudiConduit : public ControllerMonster {
    GAME_DECLARE_CLASS()

protected:
    void RegisterStates() override;
};

using ControllerZarozarudiState = ControllerMonsterState<ControllerZarozarudi, Zarozarudi>;

class ControllerZarozarudiStateStartup : public ControllerZarozarudiState {
public:
    using ControllerZarozarudiState::ControllerZarozarudiState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    // Whatever the quest names: the bursts go.
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) override;
};

class ControllerZarozarudiStateLaunchBursts : public ControllerZarozarudiState {
public:
    using ControllerZarozarudiState::ControllerZarozarudiState;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

class ControllerZarozarudiStateAttackConduit : public ControllerZarozarudiState {
public:
    using ControllerZarozarudiState::ControllerZarozarudiState;
    // The conduit is postponed by this much when a quest makes the boss use a skill.
    static constexpr int kQuestPostponement = 1000000;

    void OnBegin() override;
    // The boss may be hurt once it leaves.
    void OnEnd() override;
    void OnUpdate(int milliseconds) override;
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) override;
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool loop) override {
        DefaultQuestCommandPlayAnimationResponse(animation, loop);
    }
    void QuestCommandMove(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandMoveResponse(id, point); }
    void QuestCommandWalk(uint32_t id, const WorldVec3& point) override { DefaultQuestCommandWalkResponse(id, point); }

    int GetAttackTimer() const { return attackTimer_; }
    uint32_t GetConduit() const { return conduit_; }

private:
    int attackTimer_ = 0;
    uint32_t conduit_ = 0;
};

// The boss controller's states for a plain monster, built once in the module for callers outside it.
extern template class ControllerMonsterState<ControllerZarozarudi, Monster>;

}  // namespace GAME
