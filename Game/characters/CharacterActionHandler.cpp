/*
 * Runs one action at a time: Execute finishes and deletes the current action, installs the next
 * and starts it. An action handed in while that is under way goes to pending_ and runs afterwards,
 * in a loop and not by recursion. The current action is given the address of currentActive_, so
 * current_ changes only through SetCurrentAction, which moves that link along with it.
 */
#include "Game/characters/CharacterActionHandler.h"

#include "Engine/CharacterAction.h"
#include "Game/characters/CharacterActions.h"

namespace GAME {

namespace {
const CharacterActionBase* AsBase(const CharacterAction* action) {
    return dynamic_cast<const CharacterActionBase*>(action);
}
}  // namespace

CharacterActionHandler::CharacterActionHandler() {
    pending_.reserve(2);  // an action started from another's start waits here: room from the start
}

void CharacterActionHandler::SetCurrentAction(CharacterAction* action) {
    // The old action must let go of currentActive_ before reset deletes it.
    if (current_) current_->MirrorActiveTo(nullptr);
    current_.reset(action);
    currentActive_ = false;
    if (action) action->MirrorActiveTo(&currentActive_);
}

CharacterActionHandler::~CharacterActionHandler() = default;

void CharacterActionHandler::SetActionFilter(FilterFunction<CharacterAction>* filter) { filter_.reset(filter); }

void CharacterActionHandler::Execute(CharacterAction* action) {
    while (action) {
        if (executing_) {
            pending_.emplace_back(action);
            return;
        }
        // Set before Stop, so that an action started from the old one's Finish is queued too.
        executing_ = true;
        Stop();
        SetCurrentAction(action);
        action->Execute();
        executing_ = false;
        if (pending_.empty()) return;
        // Oldest first: if A's start queues B and C, B runs next, and whatever B starts waits
        // behind C.
        action = pending_.front().release();
        pending_.erase(pending_.begin());
    }
}

void CharacterActionHandler::Stop() {
    if (!current_) return;
    current_->Finish();
    SetCurrentAction(nullptr);
}

CharacterActionType CharacterActionHandler::GetActionType() const {
    const CharacterActionBase* base = AsBase(GetCurrentAction());
    return base ? base->GetType() : CharacterAction_None;
}

bool CharacterActionHandler::IsCurrentActionActive() const { return current_ && current_->IsActive(); }

float CharacterActionHandler::GetBlendTime() const {
    const CharacterActionBase* base = AsBase(GetCurrentAction());
    return base ? base->GetBlendTime() : 0.0f;
}

void CharacterActionHandler::AnimationCallback(const Name& event) {
    if (current_) current_->AnimationCallback(event);
}

std::string CharacterActionHandler::GetActionAsString() const {
    const CharacterActionBase* base = AsBase(GetCurrentAction());
    return "Current Action: " + (current_ ? (base ? base->ToString() : std::string("(unset value)")) : "(no text)");
}

}  // namespace GAME
