#include "Game/core/ActivityManager.h"

#include <algorithm>

#include "Engine/EngineContext.h"

namespace GAME {

ActivityManager* ActivityManager::singleton = nullptr;
ContextSlot ActivityManager::singletonSlot(&ActivityManager::singleton);

ActivityManager* ActivityManager::Get() {
    if (!singleton) singleton = new ActivityManager();
    return singleton;
}

void ActivityManager::Destroy() {
    delete singleton;
    singleton = nullptr;
}

// Pending activities are destroyed too, through their own destructors.
ActivityManager::~ActivityManager() {
    Clear();
    pending_.clear();
}

void ActivityManager::InstallActivity(GameActivity* activity) {
    if (!activity) return;
    activity->SetId(++lastId_);
    pending_.emplace_back(activity);
}

void ActivityManager::FastInstallActivity(GameActivity* activity) {
    if (!activity) return;
    activity->SetId(++lastId_);
    active_.emplace_back(activity);
}

void ActivityManager::Update(int ms) {
    for (auto& activity : pending_) active_.push_back(std::move(activity));
    pending_.clear();

    // Walked by index over the activities active when the walk began: an
    // activity fast-installed by another's update may grow the list (and move
    // its storage) without disturbing the walk, and first runs next frame.
    // Clear() from inside the walk only moves the activities aside (the one
    // updating is still on the stack), and the walk stops there.
    walking_ = true;
    size_t count = active_.size();
    for (size_t i = 0; i < count && i < active_.size();) {
        GameActivity* activity = active_[i].get();
        activity->Update(ms);
        if (!cleared_.empty()) break;
        if (activity->IsFinished()) {
            active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
            --count;
        } else {
            ++i;
        }
    }
    walking_ = false;
    cleared_.clear();
}

void ActivityManager::Render(GraphicsCanvas& canvas) const {
    for (const auto& activity : active_) activity->Render(canvas);
}

void ActivityManager::Clear() {
    if (walking_) {
        for (auto& activity : active_) cleared_.push_back(std::move(activity));
    }
    active_.clear();
}

GameActivity* ActivityManager::GetActivity(uint32_t id) {
    for (const auto& activity : active_)
        if (activity->GetId() == id) return activity.get();
    return nullptr;
}

bool ActivityManager::IsActivityActive(uint32_t id) const {
    return std::any_of(active_.begin(), active_.end(),
                       [id](const auto& activity) { return activity->GetId() == id; });
}

}  // namespace GAME
