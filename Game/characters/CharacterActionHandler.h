#pragma once
// Runs one character action at a time for its character: a new action
// replaces (finishes and deletes) the one before it.
#include <memory>

namespace GAME {

class CharacterAction;
class Name;

class CharacterActionHandler {
public:
    CharacterActionHandler();
    // Deletes the current action without finishing it.
    virtual ~CharacterActionHandler();
    CharacterActionHandler(const CharacterActionHandler&) = delete;
    CharacterActionHandler& operator=(const CharacterActionHandler&) = delete;

    // Takes ownership; the current action is stopped first. Null does nothing.
    void Execute(CharacterAction* action);
    // Finishes and deletes the current action.
    void Stop();
    // False when no action runs.
    bool IsActive() const;
    // Hands an animation event to the current action.
    void AnimationCallback(const Name& event);

private:
    std::unique_ptr<CharacterAction> current_;
};

}  // namespace GAME
