#pragma once
// Wearable equipment that is not a weapon; plays its impact sound when its
// wearer is hit.
#include "Game/items/ItemEquipment.h"

namespace GAME {

class SoundPak;
class WorldVec3;

class Armor : public ItemEquipment {
    GAME_DECLARE_CLASS()
public:
    void PlayImpactSound(const WorldVec3& position);

private:
    // From "armorImpactSound" once the engine's sound paks are linked in.
    SoundPak* impactSound_ = nullptr;
};

}  // namespace GAME
