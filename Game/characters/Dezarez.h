#pragma once
// The boss that throws objects by telekinesis and loses its sickle in the
// fight; whether the sickle is gone is saved with the game.
#include <string>

#include "Game/characters/Monster.h"

namespace GAME {

class Dezarez : public Monster {
    GAME_DECLARE_CLASS()
public:
    // Idle telekinesis objects this close explode when the boss dies.
    static constexpr float kProjectileRadius = 30.0f;

    // The monster's keys, then "sickleExplosion".
    void Load(const LoadTable& record) override;
    // The monster's state, then the sickle-gone flag (4 bytes).
    void SaveState(BinaryWriter& writer) override;
    // A boss restored without its sickle loses it again, without the explosion.
    bool RestoreState(BinaryReader& reader) override;
    void CharacterIsDying() override;

    // Takes the sickle (right hand, else left) off and out of the inventory,
    // shows the explosion at the hand when asked, and sends the boss idle.
    virtual void UnequipAndExplodeSickle(bool explode);

    bool IsSickleExploded() const { return sickleExploded_; }
    // How often the sickle was taken off with the explosion shown.
    int GetNumSickleExplosions() const { return sickleExplosions_; }
    const std::string& GetSickleExplosion() const { return sickleExplosion_; }

private:
    std::string sickleExplosion_;
    bool sickleExploded_ = false;
    int sickleExplosions_ = 0;
};

}  // namespace GAME
