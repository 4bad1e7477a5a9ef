#pragma once
// The states of the herd controllers: hooks for the herd's movement, which
// do nothing yet (a herd stands still), and the animal's wiggle.
#include <cstdint>

#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerAIStateT.h"
#include "Game/controllers/ControllerNpcHerd.h"

namespace GAME {

class ControllerNpcAnimalStateFollowHerd : public ControllerAIStateT<ControllerNpcHerdAnimal, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void EndOfPathReached() override {}

protected:
    // Where following the herd will keep the animal; nothing yet.
    void MoveToPersonalHerdLocation() {}

    // The herd's bookkeeping, for the movement to come.
    uint32_t herdWord1_ = 0;
    uint32_t herdWord2_ = 0;
};

// A temporary state: idles until its animation ends.
class ControllerNpcAnimalStateWiggle : public ControllerAIStateT<ControllerNpcHerdAnimal, Npc> {
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override { Idle(); }
    void OnEnd() override {}
    void OnUpdate(int) override {}
    void HandleEvent(const Name& event) override;
};

class ControllerNpcStateDirectHerd : public ControllerAIStateT<ControllerNpcHerder, Character> {
public:
    using ControllerAIStateT::ControllerAIStateT;
    void OnBegin() override {}
    void OnEnd() override {}
    void OnUpdate(int) override {}
};

}  // namespace GAME
