#pragma once
// One look of a teleport, portal or quest object (open or closed): an
// animation, a sound and an effect, read from "<look>Animation",
// "<look>AnimationSpeed", "<look>Sound" and "<look>FxPakName".
#include <cstdint>
#include <string>

#include "Game/characters/Animation.h"

namespace GAME {

class Actor;
class LoadTable;
class SoundPak;

class FixedItemLook {
public:
    FixedItemLook() = default;
    // Destroys the sound.
    ~FixedItemLook();
    FixedItemLook(const FixedItemLook&) = delete;
    FixedItemLook& operator=(const FixedItemLook&) = delete;

    // prefix: "open" or "closed".
    void Load(const LoadTable& table, const std::string& prefix);
    void PreLoad();
    // Plays the animation once at speed 1; unless instantaneous, also the
    // sound at the actor's position and the effect added to the world there.
    void Show(Actor& actor, bool instantaneous);
    // The sound and the effect, as Show does when not instantaneous.
    void PlaySoundAndEffect(Actor& actor);

    AnimationSingle& GetAnimation() { return animation_; }
    const AnimationSingle& GetAnimation() const { return animation_; }
    SoundPak* GetSound() const;
    const std::string& GetEffectName() const { return effectName_; }

private:
    AnimationSingle animation_;
    uint32_t soundId_ = 0;  // owned
    std::string effectName_;
};

}  // namespace GAME
