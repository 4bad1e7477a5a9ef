#pragma once
// The player states that use skills and suffer conditions: walking to use a
// skill, using it, immobilised, stunned, trapped (and a skill used while
// trapped), dying or dead, and respawning.
#include <cstdint>

#include "Game/controllers/ControllerPlayerStateMovement.h"

namespace GAME {

class ControllerPlayerStateMoveToUseSkill : public ControllerPlayerStateMoveToActorBase {
public:
    using ControllerPlayerStateMoveToActorBase::ControllerPlayerStateMoveToActorBase;
    // Idle once the target is no living character.
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;
    // The target and skill already approached, or a skill warming up, swallow the request.
    bool RequestSkillAction(bool stayInPlace, bool second, uint32_t skillId, const WorldVec3& point,
                            uint32_t& targetId) override;
};

class ControllerPlayerStateUseSkill : public ControllerPlayerStateDefaults {
public:
    // A held button repeats the same skill on the same target no sooner than this.
    static constexpr int kRepeatGuard = 200;

    using ControllerPlayerStateDefaults::ControllerPlayerStateDefaults;
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int milliseconds) override;
    // "End" leaves, unless an attack still runs.
    void HandleEvent(const Name& event) override;
    bool RequestSkillAction(bool stayInPlace, bool second, uint32_t skillId, const WorldVec3& point,
                            uint32_t& targetId) override;
    // Ignored while the button is held.
    void RequestMoveAction(bool a, bool b, const WorldVec3& point) override;
    // A moving enemy under attack is followed from further away.
    float GetSkillUseTolerance(uint32_t targetId) const override;
    int GetRepeatGuard() const { return repeatGuard_; }

private:
    int32_t repeatGuard_ = 0;
};

// A condition: things and moves are ignored, skills refused; the items,
// pets and relics still answer.
class ControllerPlayerStateCondition : public ControllerPlayerStateInert {
public:
    using ControllerPlayerStateInert::ControllerPlayerStateInert;
    bool RequestUseItem(uint32_t itemId, bool flag) override { return DefaultRequestUseItemAction(itemId, flag); }
    bool RequestReleasePet(uint32_t petId) override { return DefaultRequestReleasePetAction(petId); }
    bool RequestUseRelic(uint32_t relicId, uint32_t itemId) override {
        return DefaultRequestUseRelicAction(relicId, itemId);
    }

protected:
    // The release command of the condition, on the player.
    void EnqueueRelease(ActorConfigCommand* command);
};

class ControllerPlayerStateImmobilized : public ControllerPlayerStateCondition {
public:
    using ControllerPlayerStateCondition::ControllerPlayerStateCondition;
    void OnBegin() override;
    void OnEnd() override;
    void EndImmobilize() override { SetState("Idle", ControllerAIStateData()); }
};

class ControllerPlayerStateStunned : public ControllerPlayerStateCondition {
public:
    using ControllerPlayerStateCondition::ControllerPlayerStateCondition;
    void OnBegin() override { TakeStun(); }
    void OnEnd() override;
    void EndStun() override { SetState("Idle", ControllerAIStateData()); }
};

// A trapped player uses skills where it stands, never approaching.
class ControllerPlayerStateTrapped : public ControllerPlayerStateCondition {
public:
    using ControllerPlayerStateCondition::ControllerPlayerStateCondition;
    void OnBegin() override;
    void OnEnd() override;
    void EndTrap() override { SetState("Idle", ControllerAIStateData()); }
    bool RequestSkillAction(bool stayInPlace, bool second, uint32_t skillId, const WorldVec3& point,
                            uint32_t& targetId) override;
};

class ControllerPlayerStateUseSkillWhileTrapped : public ControllerPlayerStateCondition {
public:
    using ControllerPlayerStateCondition::ControllerPlayerStateCondition;
    void OnBegin() override;
    void HandleEvent(const Name& event) override;
    void EndTrap() override;
};

// "Dying" and "Dead": everything refused, both death notices ignored, until respawned.
class ControllerPlayerStateDying : public ControllerPlayerStateInert {
public:
    using ControllerPlayerStateInert::ControllerPlayerStateInert;
    void CharacterIsDying() override {}
    void CharacterIsDead() override {}
};

class ControllerPlayerStateRespawning : public ControllerPlayerStateInert {
public:
    using ControllerPlayerStateInert::ControllerPlayerStateInert;
    // Life state Respawning and the respawn action toward the closest respawn point.
    void OnBegin() override;
    void HandleEvent(const Name& event) override;
    void CharacterIsDying() override {}
    void CharacterIsDead() override { SetState("Idle", ControllerAIStateData()); }
};

}  // namespace GAME
