#pragma once
// The boss that throws objects by telekinesis and loses its sickle in the fight.
#include "Game/characters/Monster.h"

namespace GAME {

class Dezarez : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Only records the request and marks the sickle gone for now.
    virtual void UnequipAndExplodeSickle(bool explode);

    bool IsSickleExploded() const { return sickleExploded_; }
    int GetNumSickleExplosions() const { return sickleExplosions_; }

private:
    bool sickleExploded_ = false;
    int sickleExplosions_ = 0;
};

}  // namespace GAME
