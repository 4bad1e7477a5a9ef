#pragma once
// The one owner of the running game activities: installs, updates, draws and
// destroys them, and finds them again by the id it gives them.
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/core/GameActivity.h"

namespace GAME {

class ContextSlot;

class ActivityManager {
public:
    // The single manager, created empty on the first call.
    static ActivityManager* Get();
    // Destroys the manager and every activity it holds; the next Get makes a new one.
    static void Destroy();

    ActivityManager() = default;
    ~ActivityManager();
    ActivityManager(const ActivityManager&) = delete;
    ActivityManager& operator=(const ActivityManager&) = delete;

    // Takes ownership and gives the next id; the activity first runs at the next Update.
    void InstallActivity(GameActivity* activity);
    // The same, but active at once, so GetActivity finds it immediately.
    void FastInstallActivity(GameActivity* activity);

    // Starts the pending activities, then updates every active one in order and
    // destroys each that reports itself finished after its update.
    void Update(int ms);
    void Render(GraphicsCanvas& canvas) const;
    // Destroys the active activities; pending ones stay pending. Called from an
    // activity's own update, it ends the walk and the activities die after it.
    void Clear();

    // Active activities only.
    GameActivity* GetActivity(uint32_t id);
    bool IsActivityActive(uint32_t id) const;

    size_t GetNumActive() const { return active_.size(); }
    size_t GetNumPending() const { return pending_.size(); }

private:
    // The active machine's manager: a per-context global.
    static ActivityManager* singleton;
    static ContextSlot singletonSlot;

    std::vector<std::unique_ptr<GameActivity>> active_;
    std::vector<std::unique_ptr<GameActivity>> pending_;
    uint32_t lastId_ = 0;
    bool walking_ = false;
    // Activities cleared during the walk, destroyed once it is over.
    std::vector<std::unique_ptr<GameActivity>> cleared_;
};

}  // namespace GAME
