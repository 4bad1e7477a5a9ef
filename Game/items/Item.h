#pragma once
// The base of every item: made from its record, carried, dropped and traded.
#include "Engine/Actor.h"

namespace GAME {

class Item : public Actor {
    GAME_DECLARE_CLASS()
};

}  // namespace GAME
