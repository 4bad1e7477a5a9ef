#pragma once
// The controllers of a herd: the animals, and the herder that tends them.
// Their states have names and hooks but no movement, so a herd stands still.
#include <string>

#include "Game/controllers/ControllerAI.h"

namespace GAME {

class ControllerNpcHerdAnimal : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // Reads nothing, not even the view distance, which keeps its default.
    void Load(const LoadTable&) override {}

protected:
    // "FollowHerd".
    void RegisterStates() override;
    // "Wiggle", which nothing in the module queues.
    void RegisterTemporaryStates() override;
    void InitializeStates() override;
};

class ControllerNpcHerder : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // Reads nothing.
    void Load(const LoadTable&) override {}
    // The herd the herder tends (virtual so that test doubles can watch it).
    virtual void SetHerdName(const std::string& name) { herdName_ = name; }
    virtual std::string GetHerdName() const { return herdName_; }

protected:
    // "DirectHerd".
    void RegisterStates() override;
    void InitializeStates() override;

private:
    std::string herdName_;
};

}  // namespace GAME
