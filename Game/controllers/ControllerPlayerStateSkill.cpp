#include "Game/controllers/ControllerPlayerStateSkill.h"

#include "Engine/Name.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/CharacterActions.h"
#include "Game/characters/Player.h"
#include "Game/skills/SkillActivated.h"

namespace GAME {

namespace {

constexpr float kSkillTargetRadius = 1.5f;
constexpr float kMovingEnemyTolerance = 3.0f;
constexpr float kStandingTolerance = 1.0f;

}  // namespace

// --- MoveToUseSkill ---

void ControllerPlayerStateMoveToUseSkill::OnUpdate(int) {
    const uint32_t ally = GetCurrentAlly();
    if (ally != 0 && !IsAlive(ally)) SetState("Idle", ControllerAIStateData());
}

void ControllerPlayerStateMoveToUseSkill::EndOfPathReached() {
    const uint32_t ally = GetCurrentAlly();
    SetState("UseSkill", ControllerAIStateData(ally, ally, GetCurrentSkillID(), GetController()->GetTargetPoint()));
}

bool ControllerPlayerStateMoveToUseSkill::RequestSkillAction(bool stayInPlace, bool, uint32_t skillId,
                                                             const WorldVec3& point, uint32_t& targetId) {
    if (targetId == GetCurrentAlly() && skillId == GetCurrentSkillID()) return true;
    const Skill* current = Objects().GetObject<Skill>(GetCurrentSkillID());
    if (current && current->GetWarmUpWasActive()) return true;
    return DefaultRequestSkillAction(stayInPlace, skillId, point, targetId);
}

// --- UseSkill ---

void ControllerPlayerStateUseSkill::OnBegin() {
    if (!UseCurrentSkill()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    repeatGuard_ = kRepeatGuard;
}

void ControllerPlayerStateUseSkill::OnUpdate(int milliseconds) {
    if (repeatGuard_ > 0) repeatGuard_ -= milliseconds;
}

void ControllerPlayerStateUseSkill::HandleEvent(const Name& event) {
    if (!(event == Name("End"))) return;
    const Player* player = GetCharacter();
    if (player && player->GetActionState() == ActionState_Attack) return;
    SetState("Idle", ControllerAIStateData());
}

bool ControllerPlayerStateUseSkill::RequestSkillAction(bool stayInPlace, bool, uint32_t skillId,
                                                       const WorldVec3& point, uint32_t& targetId) {
    const Skill* current = Objects().GetObject<Skill>(GetCurrentSkillID());
    if (current && current->GetWarmUpWasActive()) return true;
    if (targetId == GetCurrentAlly() && skillId == GetCurrentSkillID() && GetController()->IsCommandRepeated()) {
        if (repeatGuard_ > 0) return true;
        const SkillActivated* skill = Objects().GetObject<SkillActivated>(skillId);
        if (!skill || !skill->IsRepeatable()) return true;
    }
    repeatGuard_ = kRepeatGuard;
    return DefaultRequestSkillAction(stayInPlace, skillId, point, targetId);
}

void ControllerPlayerStateUseSkill::RequestMoveAction(bool a, bool b, const WorldVec3& point) {
    if (!GetController()->IsCommandRepeated()) ControllerPlayerStateDefaults::RequestMoveAction(a, b, point);
}

float ControllerPlayerStateUseSkill::GetSkillUseTolerance(uint32_t targetId) const {
    if (targetId != GetCurrentEnemy()) return kStandingTolerance;
    const Character* target = Objects().GetObject<Character>(targetId);
    return target && target->IsMoving() ? kMovingEnemyTolerance : kStandingTolerance;
}

// --- Conditions ---

// Through the controller: a copy's state ends too, but its owner sends the release.
void ControllerPlayerStateCondition::EnqueueRelease(ActorConfigCommand* command) {
    GetController()->SendCommand(command);
}

void ControllerPlayerStateImmobilized::OnBegin() { GetController()->Immobilize(); }

void ControllerPlayerStateImmobilized::OnEnd() {
    EnqueueRelease(new ReleaseImmobilizeConfigCmd(GetController()->GetParentId()));
}

void ControllerPlayerStateStunned::OnEnd() { EnqueueRelease(new ReleaseStunConfigCmd(GetController()->GetParentId())); }

void ControllerPlayerStateTrapped::OnBegin() { GetController()->TakeTrap(); }

void ControllerPlayerStateTrapped::OnEnd() { EnqueueRelease(new ReleaseTrapConfigCmd(GetController()->GetParentId())); }

bool ControllerPlayerStateTrapped::RequestSkillAction(bool stayInPlace, bool, uint32_t skillId,
                                                      const WorldVec3& point, uint32_t& targetId) {
    const uint32_t clicked = targetId;
    const SkillActivated* skill = Objects().GetObject<SkillActivated>(skillId);
    Player* player = GetCharacter();
    if (!skill || !player) return false;
    uint32_t target = 0;
    if (!PickSkillTarget(*skill, clicked, target)) return false;
    if (skill->GetReason() != Skill::UseQuery_Usable) return false;
    if (!skill->GetValidTarget(*player, target, point, stayInPlace, kSkillTargetRadius)) return false;

    WorldVec3 aim = point;
    if (const Character* aimed = Objects().GetObject<Character>(target)) {
        aim = aimed->GetPathPosition();
    } else if (clicked != 0) {
        const Character* under = Objects().GetObject<Character>(clicked);
        target = under ? clicked : 0;
        if (under) aim = under->GetPathPosition();
    }
    if (!stayInPlace && Character::GetTargetDistance(player->GetObjectId(), target, skillId) +
                                GetSkillUseTolerance(target) <=
                            (PlayerPosition() - aim).Length())
        return false;
    SetState("UseSkillWhileTrapped", ControllerAIStateData(target, target, skillId, aim));
    GetController()->SetMouseRepeat(target, aim);
    return true;
}

void ControllerPlayerStateUseSkillWhileTrapped::OnBegin() {
    if (!UseCurrentSkill())
        SetState("Trapped", ControllerAIStateData());
}

void ControllerPlayerStateUseSkillWhileTrapped::HandleEvent(const Name& event) {
    if (event == Name("End")) SetState("Trapped", ControllerAIStateData());
}

void ControllerPlayerStateUseSkillWhileTrapped::EndTrap() {
    EnqueueRelease(new ReleaseTrapConfigCmd(GetController()->GetParentId()));
    SetState("Idle", ControllerAIStateData());
}

// --- Respawning ---

void ControllerPlayerStateRespawning::OnBegin() {
    Player* player = GetCharacter();
    if (!player) return;
    player->SetLifeState(LifeState_Respawning);
    GetController()->HandleAction(new RespawnAction(player->GetObjectId(), player->GetClosestRespawnPoint()));
}

void ControllerPlayerStateRespawning::HandleEvent(const Name& event) {
    if (event == Name("End")) SetState("Idle", ControllerAIStateData());
}

}  // namespace GAME
