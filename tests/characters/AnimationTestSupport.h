#pragma once
// A graphics engine for animation tests, with animation files registered by name.
#include <memory>
#include <string>

#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"

namespace GAME::test {

inline GraphicsEngine& InstallGraphics() {
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    return *gEngine->GetGraphicsEngine();
}

// An animation of the length (frames) at 30 frames a second, its own speed 1.
inline void RegisterAnimation(const std::string& name, int length = 10, float speed = 1.0f) {
    GraphicsAnim::Info info;
    info.length = length;
    info.speed = speed;
    gEngine->GetGraphicsEngine()->RegisterAnimation(name, info);
}

// The name of the animation the actor played last ("" for none).
template <class ActorT>
std::string LastPlayed(const ActorT& actor) {
    const auto& plays = actor.GetAnimationPlays();
    return plays.empty() || !plays.back().animation ? "" : plays.back().animation->GetName();
}

}  // namespace GAME::test
