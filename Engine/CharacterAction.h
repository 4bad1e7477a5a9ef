#pragma once
// One thing a character does (idle, move, attack, die …), run by the
// character's action handler, which owns it while it runs.
#include <cstdint>

#include "Engine/FilterFunction.h"
#include "Engine/Name.h"

namespace GAME {

class CharacterAction {
public:
    explicit CharacterAction(uint32_t characterId) : characterId_(characterId) {}
    virtual ~CharacterAction() = default;

    virtual void Execute() {}
    virtual void AnimationCallback(const Name& event) { (void)event; }
    // Ends the action; it stays with the handler, inactive, until replaced.
    virtual void Finish() { active_ = false; }
    virtual bool IsActive() const { return active_; }

    uint32_t GetCharacterId() const { return characterId_; }

private:
    uint32_t characterId_;
    bool active_ = true;
};

}  // namespace GAME
