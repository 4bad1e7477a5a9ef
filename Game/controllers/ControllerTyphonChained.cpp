/*
 * Plays the boss's scripted scene as a chain of states moved on by quest commands and animation
 * events. An animation command frees it from Chained, the end of that animation leads to
 * WaitToWalk, and a move or walk command sends it to the portal. Completed steps are reported back
 * through commands queued on the boss.
 */
#include "Game/controllers/ControllerTyphonChained.h"

#include "Engine/Name.h"
#include "Game/characters/CharConfigCommand.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerTyphonChained, ControllerMonster)

void ControllerTyphonChained::RegisterStates() {
    // The base registration is not called, so this class adds none of the ordinary monster states.
    AddState("Startup", new ControllerTyphonChainedStateStartup(this));
    AddState("Chained", new ControllerTyphonChainedStateChained(this));
    AddState("BreakingTheChains", new ControllerTyphonChainedStateBreakingTheChains(this));
    AddState("WaitToWalk", new ControllerTyphonChainedStateWaitToWalk(this));
    AddState("WalkToPortal", new ControllerTyphonChainedStateWalkToPortal(this));
}

void ControllerTyphonChainedStateStartup::OnBegin() {
    SetState("Chained", ControllerAIStateData());
    // Nothing clears it again: the boss is never hurt in its scene.
    GetController()->SetInvincible(true);
}

void ControllerTyphonChainedStateChained::QuestCommandPlayAnimation(AnimationSet_Type, bool) {
    SetState("BreakingTheChains", ControllerAIStateData());
}

void ControllerTyphonChainedStateBreakingTheChains::OnBegin() {
    // The animation is fixed: the type named in the quest command is ignored.
    PlayAnimation(AnimationSet_Chat, Name(), 1.0f, false, 0);
}

void ControllerTyphonChainedStateBreakingTheChains::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    if (!(event == kEnd)) return;
    // The state changes before the completion is queued, so a move command given in answer finds
    // the boss in WaitToWalk, which handles it.
    SetState("WaitToWalk", ControllerAIStateData());
    if (Character* boss = GetCharacter()) boss->Enqueue(new QuestAnimationCompletedConfigCmd(boss->GetObjectId()));
}

void ControllerTyphonChainedStateWaitToWalk::QuestCommandMove(uint32_t, const WorldVec3& point) {
    // Move and walk commands are treated alike; the destination travels in the state data.
    SetState("WalkToPortal", ControllerAIStateData(0, 0, 0, point));
}

void ControllerTyphonChainedStateWaitToWalk::QuestCommandWalk(uint32_t, const WorldVec3& point) {
    SetState("WalkToPortal", ControllerAIStateData(0, 0, 0, point));
}

void ControllerTyphonChainedStateWalkToPortal::EndOfPathReached() {
    // No further state is set, so the boss stays in WalkToPortal after reporting its arrival.
    if (Character* boss = GetCharacter()) boss->Enqueue(new QuestMoveCompletedConfigCmd(boss->GetObjectId()));
}

}  // namespace GAME
