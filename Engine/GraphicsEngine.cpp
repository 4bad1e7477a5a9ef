#include "Engine/GraphicsEngine.h"

namespace GAME {

void GraphicsEngine::RegisterAnimation(const std::string& name, const GraphicsAnim::Info& info) {
    HeldAnimation& held = animations_[name];
    // A second registration changes the animation in place: loads keep their pointer.
    if (held.animation)
        *held.animation = GraphicsAnim(name, info);
    else
        held.animation = std::make_unique<GraphicsAnim>(name, info);
}

GraphicsAnim* GraphicsEngine::LoadAnimation(const std::string& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return nullptr;
    ++it->second.references;
    return it->second.animation.get();
}

void GraphicsEngine::UnloadAnimation(const GraphicsAnim* animation) {
    if (!animation) return;
    for (auto& [name, held] : animations_) {
        if (held.animation.get() != animation) continue;
        if (held.references > 0) --held.references;
        return;
    }
}

int GraphicsEngine::GetAnimationReferences(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? 0 : it->second.references;
}

}  // namespace GAME
