#pragma once
// A timed piece of game flow that runs over many frames beside the world,
// owned and run by the ActivityManager.
#include <cstdint>

namespace GAME {

class GraphicsCanvas;

class GameActivity {
public:
    GameActivity() = default;
    virtual ~GameActivity() = default;

    virtual void Update(int ms) = 0;
    virtual void Render(GraphicsCanvas& canvas) = 0;
    // True once the manager may destroy the activity.
    virtual bool IsFinished() const = 0;
    // One line naming the activity in the engine's statistics text.
    virtual void AddStatistics() = 0;

    // 0 until the manager installs the activity.
    uint32_t GetId() const { return id; }
    void SetId(uint32_t value) { id = value; }

protected:
    uint32_t id = 0;
};

}  // namespace GAME
