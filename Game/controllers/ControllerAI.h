#pragma once
// The base of every controller that thinks for a creature: requests and quest
// commands reach it, and it hears of its character's team changes.
#include <cstdint>

#include "Game/characters/AnimationSet.h"
#include "Game/controllers/ControllerCombat.h"

namespace GAME {

class WorldVec3;

class ControllerAI : public ControllerCombat {
    GAME_DECLARE_CLASS()
public:
    virtual void GoToIdleState() {}
    virtual void RequestAttack(uint32_t /*targetId*/, uint32_t /*skillId*/) {}
    virtual void RequestMove(uint32_t /*targetId*/, const WorldVec3& /*position*/) {}
    // True when the creature takes up the conversation.
    virtual bool RequestConversation(uint32_t /*otherId*/) { return false; }
    // Quest commands; allow says whether the creature may be interrupted.
    virtual void QuestCommandMove(uint32_t /*targetId*/, const WorldVec3& /*position*/, bool /*allow*/) {}
    virtual void QuestCommandWalk(uint32_t /*targetId*/, const WorldVec3& /*position*/, bool /*allow*/) {}
    virtual void QuestCommandPlayAnimation(AnimationSet_Type /*animation*/, bool /*looping*/, bool /*allow*/) {}
    virtual void QuestCommandUseSkill(uint32_t /*skillId*/, uint32_t /*targetId*/, bool /*allow*/) {}
    // The character's team changed.
    virtual void TeamChanged() {}

    // An ambient conversation asks the character to join, facing the centre;
    // and tells it when the conversation is over.
    virtual void RequestSidelineConversation(const WorldVec3& /*centre*/) {}
    virtual void NotifySidelineConversationEnd() {}
};

}  // namespace GAME
