#pragma once
// Runs one character action at a time for its character: a new action
// replaces (finishes and deletes) the one before it, and actions started from
// inside an action's start wait their turn.
#include <memory>
#include <string>
#include <vector>

#include "Game/characters/CharacterEnums.h"

namespace GAME {

class CharacterAction;
class Name;
template <class T>
class FilterFunction;

class CharacterActionHandler {
public:
    CharacterActionHandler();
    // Deletes the current action without finishing it.
    virtual ~CharacterActionHandler();
    CharacterActionHandler(const CharacterActionHandler&) = delete;
    CharacterActionHandler& operator=(const CharacterActionHandler&) = delete;

    // Kept (and freed) for whoever sets it; the handler never consults it.
    virtual void SetActionFilter(FilterFunction<CharacterAction>* filter);

    // Takes ownership; the current action is stopped first. Null does nothing.
    void Execute(CharacterAction* action);
    // Finishes and deletes the current action.
    void Stop();
    // No action: type 0, inactive, blend 0.
    CharacterActionType GetActionType() const;
    // Whether the current action runs, read from the handler's copy: asked
    // of every character each frame, it need not reach the action.
    bool IsActive() const { return currentActive_; }
    // The same answer asked of the action itself.
    bool IsCurrentActionActive() const;
    float GetBlendTime() const;
    // Hands an animation event to the current action.
    void AnimationCallback(const Name& event);
    // "Current Action: " and the action's class, or "(no text)".
    std::string GetActionAsString() const;

private:
    CharacterAction* GetCurrentAction() const { return current_.get(); }
    void SetCurrentAction(CharacterAction* action);

    std::unique_ptr<CharacterAction> current_;
    std::unique_ptr<FilterFunction<CharacterAction>> filter_;
    bool executing_ = false;
    bool currentActive_ = false;  // the current action's IsActive, kept by the action
    std::vector<std::unique_ptr<CharacterAction>> pending_;  // a list, so that it keeps its storage
};

}  // namespace GAME
