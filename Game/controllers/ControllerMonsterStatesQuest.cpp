/*
 * Carries out quest orders to move, play an animation or use a skill, and runs the short states
 * that use one skill on an ally or a point. A quest state starts its work in OnBegin and goes to
 * Idle when the path or the "End" event arrives; its OnEnd then queues the completion command on
 * the monster. The completion report therefore hangs on leaving the state, not on success. The
 * temporary states report with SetDone instead and do not choose a next state.
 */
#include "Game/controllers/ControllerMonsterStatesQuest.h"

#include "Engine/Engine.h"
#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/skills/Skill.h"

namespace GAME {

namespace {

bool IsEnd(const Name& event) {
    // Built once and kept, so later events need only a comparison of names.
    static const Name kEnd("End");
    return event == kEnd;
}

// A fresh random number handed to each skill use.
uint32_t ActionValue() { return static_cast<uint32_t>(GAME::rand()); }
}  // namespace

// --- QuestMove and QuestWalk ---

void ControllerMonsterStateQuestMove::Go(bool walk) {
    Monster* self = GetCharacter();
    if (!self) return;
    // The ordered point is first brought to the closest point that can be moved to, and the reach
    // test and any placing use that result.
    const WorldVec3 target = GetController()->GetClosestMovePoint(GetController()->GetMoveTerrainPoint());
    if (!self->CanMoveTo(target, kMoveTolerance)) {
        // The quest must go on: the monster is put where it was sent.
        self->SetPathPosition(target);
        // No path was started in this case, so EndOfPathReached will not come and the state must
        // be ended here.
        SetState("Idle", ControllerAIStateData());
    } else if (walk) {
        WalkTo(target, 0);
    } else {
        MoveTo(target, 0, 0);
    }
}

void ControllerMonsterStateQuestMove::EndOfPathReached() {
    // The arrival point becomes the spawn point, so that a later Return does not take the monster
    // back to where the quest found it.
    if (Monster* self = GetCharacter()) self->SetSpawnPoint(self->GetCoords());
    SetState("Idle", ControllerAIStateData());
}

void ControllerMonsterStateQuestMove::OnEnd() {
    // Done before the monster is looked up, so the goal is released even when there is none.
    GetController()->ReleaseMoveGoal();
    Monster* self = GetCharacter();
    if (!self) return;
    self->Enqueue(new QuestMoveCompletedConfigCmd(self->GetObjectId()));
    // Repeated here because the state can end without reaching the path's end, as when the monster
    // was placed directly.
    self->SetSpawnPoint(self->GetCoords());
}

void ControllerMonsterStateQuestMove::ReportAnimationCompleted() {
    if (Monster* self = GetCharacter()) self->Enqueue(new QuestAnimationCompletedConfigCmd(self->GetObjectId()));
}

// --- QuestPlayAnimation ---

void ControllerMonsterStateQuestPlayAnimation::OnBegin() {
    const ControllerMonster& controller = *GetController();
    PlayAnimation(controller.GetQuestAnimation(), Name(), 1.0f, controller.GetQuestAnimationLooping(), 0);
}

void ControllerMonsterStateQuestPlayAnimation::HandleEvent(const Name& event) {
    // A looping animation ignores its "End" events and lasts until something else changes the
    // state.
    if (IsEnd(event) && !GetController()->GetQuestAnimationLooping()) SetState("Idle", ControllerAIStateData());
}

// --- QuestUseSkill ---

void ControllerMonsterStateQuestUseSkill::OnBegin() {
    Monster* self = GetCharacter();
    if (!self) return;
    const uint32_t skillId = GetCurrentSkillID();
    // An id of 0, or one that finds no skill, gives null and passes the readiness test below.
    const Skill* skill = skillId ? Singleton<ObjectManager>::Get()->GetObject<Skill>(skillId) : nullptr;
    if (skill && skill->GetReason() != Skill::UseQuery_Usable) {
        gEngine->Log(2, "Skill is not ready in ControllerMonsterStateQuestUseSkill - %s", self->GetObjectName().c_str());
        return;
    }
    const uint32_t targetId = GetCurrentEnemy();
    const Character* target = targetId ? Singleton<ObjectManager>::Get()->GetObject<Character>(targetId) : nullptr;
    // Without a target the monster uses the skill on itself, at its own position.
    if (target)
        UseSkill(targetId, target->GetPathPosition(), skillId, ActionValue(), TargetLeadingData());
    else
        UseSkill(self->GetObjectId(), self->GetPathPosition(), skillId, ActionValue(), TargetLeadingData());
}

void ControllerMonsterStateQuestUseSkill::HandleEvent(const Name& event) {
    if (IsEnd(event)) SetState("Idle", ControllerAIStateData());
}

// --- The temporary skill states ---

void ControllerMonsterStateTemporarySkill::HandleEvent(const Name& event) {
    if (IsEnd(event)) SetDone(true);
}

bool ControllerMonsterStateTemporarySkill::NotReady(uint32_t skillId) {
    const Skill* skill = skillId ? Singleton<ObjectManager>::Get()->GetObject<Skill>(skillId) : nullptr;
    // False for a missing skill too, so false does not prove that the skill exists.
    return skill && skill->GetReason() != Skill::UseQuery_Usable;
}

void ControllerMonsterStateUseSkillOnAlly::OnBegin() {
    const uint32_t skillId = GetCurrentSkillID();
    const uint32_t allyId = GetCurrentAlly();
    const Character* ally = allyId ? Singleton<ObjectManager>::Get()->GetObject<Character>(allyId) : nullptr;
    // Finishing at once hands control back; no skill was started, so no "End" event could do it.
    if (NotReady(skillId) || !ally) {
        SetDone(true);
        return;
    }
    UseSkill(allyId, ally->GetPathPosition(), skillId, ActionValue(), TargetLeadingData());
}

void ControllerMonsterStateUseSkillOnPoint::OnBegin() {
    const uint32_t skillId = GetCurrentSkillID();
    if (NotReady(skillId)) {
        SetDone(true);
        return;
    }
    // Target id 0 stands for no target; the skill is aimed at the point stored in the state data.
    UseSkill(0, GetPointOfInterest(), skillId, ActionValue(), TargetLeadingData());
}

}  // namespace GAME
