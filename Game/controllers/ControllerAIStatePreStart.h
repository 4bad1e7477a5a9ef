#pragma once
// The state current from a controller's construction until its first real
// state is set: it remembers the quest commands that arrive meanwhile, for
// the controller to replay on its first update.
#include <string>

#include "Game/controllers/ControllerAIStateT.h"

namespace GAME {

class ControllerAIStatePreStart : public ControllerAIStateT<ControllerAI, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;

    void QuestCommandMove(uint32_t targetId, const WorldVec3& position) override;
    void QuestCommandWalk(uint32_t targetId, const WorldVec3& position) override;
    void QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping) override;
    void QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, const std::string& skillName);
    using ControllerAIStateT::QuestCommandUseSkill;
    // Remembered, but never replayed.
    void QuestCommandOrient(uint32_t targetId, const WorldVec3& position);

    // A living character dies (the controller never begins this state).
    void OnBegin() override;
    void OnEnd() override {}
    void OnUpdate(int) override {}

private:
    // The record carries the allow flag of the command that brought it.
    void Remember(ControllerAI::PreloadQuestAction action);
    // A command that names a target and a place.
    void RememberPlace(int32_t kind, uint32_t targetId, const WorldVec3& position);
};

}  // namespace GAME
