#include "Game/characters/CharacterActionHandler.h"

#include "Engine/CharacterAction.h"

namespace GAME {

CharacterActionHandler::CharacterActionHandler() = default;

CharacterActionHandler::~CharacterActionHandler() = default;

void CharacterActionHandler::Execute(CharacterAction* action) {
    if (!action) return;
    Stop();
    current_.reset(action);
    current_->Execute();
}

void CharacterActionHandler::Stop() {
    if (!current_) return;
    current_->Finish();
    current_.reset();
}

bool CharacterActionHandler::IsActive() const { return current_ && current_->IsActive(); }

void CharacterActionHandler::AnimationCallback(const Name& event) {
    if (current_) current_->AnimationCallback(event);
}

}  // namespace GAME
