#pragma once
// The controllers of a herd: the animals, and the herder that tends them.
#include <string>

#include "Game/controllers/ControllerAI.h"

namespace GAME {

class ControllerNpcHerdAnimal : public ControllerAI {
    GAME_DECLARE_CLASS()
};

class ControllerNpcHerder : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // The herd the herder tends.
    virtual void SetHerdName(const std::string& /*name*/) {}
};

}  // namespace GAME
