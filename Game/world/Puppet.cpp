/*
 * Takes an actor through a start, an idle and an end animation while its colour fades in and out.
 * StartAnimating and ReleaseToWorld begin the two halves, AnimationCallback moves phase_ on when
 * the start or end animation finishes, and UpdateSelf runs the fade and at last removes and
 * destroys the puppet.
 */
#include "Game/world/Puppet.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"

namespace GAME {

GAME_DEFINE_CLASS(Puppet, Actor)

namespace {
const Name& PuppetEndEvent() {
    static const Name end("End");
    return end;
}

int32_t SecondsToMs(float seconds) { return static_cast<int32_t>(seconds * 1000.0f); }
}  // namespace

Puppet::Puppet() { SetPhysicsType(0); }

void Puppet::Load(const LoadTable& table) {
    Actor::Load(table);
    startAnimation_.Add(table.GetString("startAnimation", ""), table.GetFloat("startAnimationSpeed", 0.0f), 0.0f,
                        nullptr);
    idleAnimation_.Add(table.GetString("idleAnimation", ""), table.GetFloat("idleAnimationSpeed", 0.0f), 0.0f, nullptr);
    endAnimation_.Add(table.GetString("endAnimation", ""), table.GetFloat("endAnimationSpeed", 0.0f), 0.0f, nullptr);
    fadeInTime_ = SecondsToMs(table.GetFloat("fadeInTime", 0.0f));
    fadeOutTime_ = SecondsToMs(table.GetFloat("fadeOutTime", 0.0f));
}

void Puppet::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    startAnimation_.PreLoad(0);
    idleAnimation_.PreLoad(0);
    endAnimation_.PreLoad(0);
}

void Puppet::StartAnimating() {
    FadeIn();
    // When Play returns false there is no end event to wait for, so the puppet goes straight to
    // idling.
    if (startAnimation_.Play(*this, Name(), 1.0f, false, 0)) {
        phase_ = Phase_Starting;
        return;
    }
    idleAnimation_.Play(*this, Name(), 1.0f, true, 0);
    phase_ = Phase_Ready;
}

void Puppet::FadeIn() {
    fadeTimer_ = fadeInTime_;
    fadingIn_ = true;
}

void Puppet::FadeOut() {
    // A time of 0 leaves the timer at 0, and the next update in Phase_FadingOut then removes the
    // puppet without a fade.
    fadeTimer_ = fadeOutTime_;
    fadingIn_ = false;
}

void Puppet::ReleaseToWorld() {
    if (endAnimation_.Play(*this, Name(), 1.0f, false, 0)) {
        phase_ = Phase_Ending;
        return;
    }
    FadeOut();
    phase_ = Phase_FadingOut;
}

void Puppet::AnimationCallback(int channel, const Name& event) {
    Actor::AnimationCallback(channel, event);
    if (channel != 0 || event != PuppetEndEvent()) return;
    if (phase_ == Phase_Starting) {
        idleAnimation_.Play(*this, Name(), 1.0f, true, 0);
        phase_ = Phase_Ready;
    } else if (phase_ == Phase_Ending) {
        FadeOut();
        phase_ = Phase_FadingOut;
    }
}

void Puppet::UpdateSelf(int frameTimeMs) {
    Actor::UpdateSelf(frameTimeMs);
    if (fadeTimer_ > 0) {
        fadeTimer_ -= frameTimeMs;
        // The timer only runs when its time is above 0, so neither division is by 0.
        float f = fadingIn_ ? 1.0f - static_cast<float>(fadeTimer_) / static_cast<float>(fadeInTime_)
                            : static_cast<float>(fadeTimer_) / static_cast<float>(fadeOutTime_);
        // The last step can carry the timer below 0: 10 ms left and a 16 ms frame give -6, which
        // would put f outside 0 to 1.
        f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        GetMeshInstance().SetDiffuseColor(Color(f, f, f, 1.0f));
    }
    if (phase_ == Phase_FadingOut && fadeTimer_ <= 0) {
        gEngine->GetWorld()->RemoveEntity(this);
        // The phase is set before the destruction, since members must not be touched once the
        // object is destroyed.
        phase_ = Phase_Inactive;
        Objects().DestroyObjectEx(this, "Project/Game/Puppet", __LINE__);
    }
}

}  // namespace GAME
