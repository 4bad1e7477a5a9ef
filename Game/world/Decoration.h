#pragma once
// A static prop of a level: plays its animation and now and then an idle one
// by chance, makes its own sounds and carries one attached object drawn at
// random and, optionally, a trigger volume.
#include <string>
#include <utility>
#include <vector>

#include "Engine/Actor.h"
#include "Game/characters/AnimationSound.h"
#include "Game/world/SoundObject.h"

namespace GAME {

class GraphicsAnim;

class Decoration : public Actor {
    GAME_DECLARE_CLASS()
public:
    Decoration();
    ~Decoration() override;

    void Load(const LoadTable& table) override;
    void PreLoad(bool flag) override;
    void InitialUpdate() override;
    bool IsStatic() const override { return !allowPathing_; }
    bool ShouldServerSpawn() const override { return false; }
    void AnimationCallback(int channel, const Name& event) override;
    bool IncludeInMinimap() const override { return true; }
    bool GetIsPartOfLevel() const override { return true; }
    void UpdateSelf(int frameTimeMs) override;
    virtual void SetInvisible() { invisible_ = true; }
    virtual void SetVisible() { invisible_ = false; }

    // Null without a main animation; else one draw in [0, 100] picks an idle
    // animation by its chance, or the main animation when none is picked.
    const GraphicsAnim* GetRandomAnimation();

    bool IsInvisible() const { return invisible_; }
    const GraphicsAnim* GetMainAnimation() const { return mainAnimation_; }
    const std::vector<std::pair<GraphicsAnim*, float>>& GetIdleAnimations() const { return idles_; }
    AnimationSound& GetAnimationSounds() { return sounds_; }

private:
    void AttachObject(const std::string& record, const std::string& attachPoint);

    bool invisible_ = false;
    GraphicsAnim* mainAnimation_ = nullptr;
    const GraphicsAnim* currentAnimation_ = nullptr;
    std::vector<std::pair<GraphicsAnim*, float>> idles_;
    AnimationSound sounds_;
    SoundAmbient ambient_;
    SoundPeriodic periodic_;
    bool allowPathing_ = false;
};

}  // namespace GAME
