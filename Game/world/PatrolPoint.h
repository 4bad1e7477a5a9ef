#pragma once
// A point of a patrol route that patrolling monsters walk between.
#include "Engine/Actor.h"

namespace GAME {

class PatrolPoint : public Actor {
    GAME_DECLARE_CLASS()
public:
    PatrolPoint();
    ~PatrolPoint() override;
    void InitialUpdate() override;
};

}  // namespace GAME
