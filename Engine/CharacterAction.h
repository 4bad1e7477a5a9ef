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
    virtual void Finish() {
        active_ = false;
        if (activeMirror_) *activeMirror_ = false;
    }
    // Not virtual: the handler that runs the action keeps a copy of it.
    bool IsActive() const { return active_; }
    // The flag (or none) that follows IsActive from now on, so that its
    // owner can read the answer without reaching the action.
    void MirrorActiveTo(bool* mirror) {
        activeMirror_ = mirror;
        if (mirror) *mirror = active_;
    }

    uint32_t GetCharacterId() const { return characterId_; }

private:
    uint32_t characterId_;
    bool active_ = true;
    bool* activeMirror_ = nullptr;
};

}  // namespace GAME
