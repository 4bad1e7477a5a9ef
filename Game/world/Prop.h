#pragma once
// An animated object another actor carries at one of its attachment points
// (the props of equipment and skills): it plays its own animation and, when
// attached, its sound.
#include <cstdint>
#include <string>

#include "Engine/Actor.h"
#include "Game/characters/Animation.h"

namespace GAME {

class SoundPak;

class Prop : public Actor {
    GAME_DECLARE_CLASS()
public:
    ~Prop() override;
    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;

    // Attaches to the carrier at the attach point, loops the animation and
    // plays the sound at the carrier.
    virtual void AttachProp(Actor& carrier);
    virtual void DetachProp(Actor& carrier);
    // Where the prop attaches to its holder.
    const std::string& GetAttachPoint() const { return attachPoint_; }
    // The animation sound; null for none.
    SoundPak* GetAnimationSound() const;

private:
    uint32_t soundId_ = 0;  // owned
    AnimationSingle animation_;
    std::string attachPoint_;
};

}  // namespace GAME
