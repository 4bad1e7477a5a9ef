/*
 * Turns quest commands into PreloadQuestAction records and queues them on the controller instead
 * of acting on them. Each command fills in the fields its kind needs, and all of them pass through
 * Remember, which stamps the interruption flag and appends the record. Nothing is carried out
 * here, so the order of arrival is the order of the AddPreloadQuestAction calls.
 */
#include "Game/controllers/ControllerAIStatePreStart.h"

#include "Game/characters/Character.h"

namespace GAME {

// Takes the record by value, so the flag is stamped on a private copy at the moment the command
// arrives.
void ControllerAIStatePreStart::Remember(ControllerAI::PreloadQuestAction action) {
    action.allowInterruptions = GetController()->GetAllowQuestInterruptions();
    GetController()->AddPreloadQuestAction(action);
}

// Fields not set here, such as the skill and the animation, keep the record's defaults.
void ControllerAIStatePreStart::RememberPlace(int32_t kind, uint32_t targetId, const WorldVec3& position) {
    ControllerAI::PreloadQuestAction action;
    action.kind = kind;
    action.id = targetId;
    action.position = position;
    Remember(action);
}

void ControllerAIStatePreStart::QuestCommandMove(uint32_t targetId, const WorldVec3& position) {
    RememberPlace(ControllerAI::PreloadQuestAction::Move, targetId, position);
}

void ControllerAIStatePreStart::QuestCommandWalk(uint32_t targetId, const WorldVec3& position) {
    RememberPlace(ControllerAI::PreloadQuestAction::Walk, targetId, position);
}

void ControllerAIStatePreStart::QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping) {
    ControllerAI::PreloadQuestAction action;
    action.kind = ControllerAI::PreloadQuestAction::PlayAnimation;
    action.animation = animation;
    action.looping = looping;
    Remember(action);
}

void ControllerAIStatePreStart::QuestCommandUseSkill(uint32_t skillId, uint32_t targetId,
                                                     const std::string& skillName) {
    ControllerAI::PreloadQuestAction action;
    action.kind = ControllerAI::PreloadQuestAction::UseSkill;
    // The record's id is the target, as in the other commands; the skill has a field of its own.
    action.id = targetId;
    action.skillId = skillId;
    action.skillName = skillName;
    Remember(action);
}

void ControllerAIStatePreStart::QuestCommandOrient(uint32_t targetId, const WorldVec3& position) {
    RememberPlace(ControllerAI::PreloadQuestAction::Orient, targetId, position);
}

void ControllerAIStatePreStart::OnBegin() {
    // The lookup gives null while the parent id resolves to no character, and then nothing
    // happens.
    Character* character = GetCharacter();
    if (character && character->IsAlive()) GetController()->Die();
}

}  // namespace GAME
