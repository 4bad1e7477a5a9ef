#pragma once
// A monster controller registered under a name of its own whose record is
// not read: it runs on the monster controller's construction defaults.
#include "Game/controllers/ControllerMonster.h"

namespace GAME {

class ControllerRadirov : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable&) override {}
};

}  // namespace GAME
