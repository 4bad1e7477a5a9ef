#pragma once
// One-off visual effects in the world: Fx, the base, and FxMesh, an animated
// mesh effect that characters attach at the attach point its record names.
#include <string>

#include "Engine/Entity.h"

namespace GAME {

class Fx : public Entity {
    GAME_DECLARE_CLASS()
public:
    virtual void Start() {}
    virtual void Stop() {}
};

class FxMesh : public Fx {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override;
    // Starts and stops the mesh's animation.
    void Start() override;
    void Stop() override;

    const std::string& GetAttachPoint() const { return attachPoint_; }
    bool IsStarted() const { return started_; }
    int GetNumStarts() const { return starts_; }
    int GetNumStops() const { return stops_; }

private:
    std::string attachPoint_;
    bool started_ = false;
    int starts_ = 0;
    int stops_ = 0;
};

}  // namespace GAME
