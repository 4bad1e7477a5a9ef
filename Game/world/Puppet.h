#pragma once
// A stand-alone animated figure: an optional start animation, an idle loop
// while it is ready, an optional end animation, then it fades out and removes
// itself from the world; it may fade in at the start.
#include <cstdint>

#include "Engine/Actor.h"
#include "Game/characters/Animation.h"

namespace GAME {

class Puppet : public Actor {
    GAME_DECLARE_CLASS()
public:
    enum Phase : int32_t {
        Phase_Inactive = 0,
        Phase_Starting = 1,  // start animation playing
        Phase_Ready = 2,     // idle animation looping
        Phase_Ending = 3,    // end animation playing
        Phase_FadingOut = 4,
    };

    Puppet();
    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override { Actor::InitialUpdate(); }
    void AnimationCallback(int channel, const Name& event) override;
    void UpdateSelf(int frameTimeMs) override;

    virtual bool IsReady() const { return phase_ == Phase_Ready; }
    virtual void StartAnimating();
    virtual void FadeIn();
    virtual void FadeOut();
    virtual void ReleaseToWorld();

    int32_t GetPhase() const { return phase_; }

private:
    int32_t phase_ = Phase_Inactive;
    AnimationSingle startAnimation_;
    AnimationSingle idleAnimation_;
    AnimationSingle endAnimation_;
    int32_t fadeTimer_ = 0;
    int32_t fadeInTime_ = 0;
    int32_t fadeOutTime_ = 0;
    bool fadingIn_ = false;
};

}  // namespace GAME
