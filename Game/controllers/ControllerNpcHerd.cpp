/*
 * Gives each herd controller its regular state and starts it there with empty state data. The
 * animal can also run a temporary state that ends on an event.
 */
#include "Game/controllers/ControllerNpcHerd.h"

#include "Engine/Name.h"
#include "Game/controllers/ControllerNpcHerdStates.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerNpcHerdAnimal, ControllerAI)
GAME_DEFINE_CLASS(ControllerNpcHerder, ControllerAI)

void ControllerNpcHerdAnimal::RegisterStates() { AddState("FollowHerd", new ControllerNpcAnimalStateFollowHerd(this)); }

void ControllerNpcHerdAnimal::RegisterTemporaryStates() {
    AddTemporaryState("Wiggle", new ControllerNpcAnimalStateWiggle(this));
}

void ControllerNpcHerdAnimal::InitializeStates() { SetState("FollowHerd", ControllerAIStateData()); }

void ControllerNpcAnimalStateWiggle::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    // Other events are ignored, and OnUpdate does nothing, so time alone does not finish this
    // state.
    if (event == kEnd) SetDone(true);
}

void ControllerNpcHerder::RegisterStates() { AddState("DirectHerd", new ControllerNpcStateDirectHerd(this)); }

void ControllerNpcHerder::InitializeStates() { SetState("DirectHerd", ControllerAIStateData()); }

}  // namespace GAME
