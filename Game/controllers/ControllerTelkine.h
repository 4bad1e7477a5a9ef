#pragma once
// The brain of a spell-casting boss that stands and casts: in its first phase
// it emotes every twelve seconds and then throws by telekinesis at the
// nearest enemy that is not a player; in its second it strikes the nearest
// player every five seconds. It uses none of the monster's ordinary states.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Timer.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterState.h"

namespace GAME {

class ControllerTelkine : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    // Only "skeletonSpell", "telekinesisSpell" and "directAttack": the
    // monster's own keys keep their constructor values.
    void Load(const LoadTable& table) override;
    // The three skills are found among the boss's.
    void InitialUpdate() override;

    uint32_t GetSkeletonSpellId() const { return skeletonSpellId_; }
    uint32_t GetTelekinesisSpellId() const { return telekinesisSpellId_; }
    uint32_t GetDirectAttackId() const { return directAttackId_; }
    const std::string& GetSkeletonSpell() const { return skeletonSpell_; }
    const std::string& GetTelekinesisSpell() const { return telekinesisSpell_; }
    const std::string& GetDirectAttack() const { return directAttack_; }

protected:
    // "Startup", "AttackPhase1", "AttackPhase2", the monster's "Dying" and
    // "Dead", and the temporary "Emote".
    void RegisterStates() override;

private:
    std::string skeletonSpell_;
    std::string telekinesisSpell_;
    std::string directAttack_;
    uint32_t skeletonSpellId_ = 0;
    uint32_t telekinesisSpellId_ = 0;
    uint32_t directAttackId_ = 0;
};

class ControllerTelkineState : public ControllerMonsterState<ControllerTelkine, Monster> {
public:
    using ControllerMonsterState::ControllerMonsterState;

    // The living enemy in sight nearest the boss, of the preferred kind
    // (players or the others) when there is one; 0 when none is in sight.
    uint32_t ChooseTarget(bool playersFirst);

protected:
    uint32_t GetSkeletonSpellId() const { return GetController()->GetSkeletonSpellId(); }
    uint32_t GetTelekinesisSpellId() const { return GetController()->GetTelekinesisSpellId(); }
    uint32_t GetDirectAttackId() const { return GetController()->GetDirectAttackId(); }
    void Cast(uint32_t targetId, uint32_t skillId);

private:
    std::vector<Character*> enemies_;
};

class ControllerTelkineStateStartup : public ControllerTelkineState {
public:
    using ControllerTelkineState::ControllerTelkineState;
    void OnBegin() override { SetState("AttackPhase1", ControllerAIStateData()); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

class ControllerTelkineStateAttackPhase1 : public ControllerTelkineState {
public:
    using ControllerTelkineState::ControllerTelkineState;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    // The cast's "End": the next emote is due a full interval later.
    void HandleEvent(const Name& event) override;

    int GetTimeSinceLastCast() const { return sinceLastCast_; }
    // The telekinesis spells cast on a target; at the limit phase 2 begins.
    int GetCastCount() const { return castCount_; }
    bool IsCasting() const { return casting_; }
    bool IsEmotePending() const { return emotePending_; }

private:
    int sinceLastCast_ = 0;
    int castCount_ = 0;
    int castLimit_ = 12;
    int castInterval_ = 12000;
    bool casting_ = false;
    bool emotePending_ = true;
};

class ControllerTelkineStateAttackPhase2 : public ControllerTelkineState {
public:
    using ControllerTelkineState::ControllerTelkineState;
    void OnBegin() override { timer_.Reset(); }
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;

private:
    GameTimer timer_;
    int interval_ = 5000;
};

// A temporary state: the boss's emote before a cast.
class ControllerTelkineStateEmote : public ControllerTelkineState {
public:
    using ControllerTelkineState::ControllerTelkineState;
    void OnBegin() override;
    void OnEnd() override { Idle(); }
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

}  // namespace GAME
