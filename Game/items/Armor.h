#pragma once
// Wearable equipment that is not a weapon; plays its impact sound when its
// wearer is hit.
#include <cstdint>

#include "Game/items/ItemEquipment.h"

namespace GAME {

class WorldVec3;

class Armor : public ItemEquipment {
    GAME_DECLARE_CLASS()
public:
    Armor() { isArmor_ = true; }
    ~Armor() override;

    // "armorImpactSound": the sound pak's record.
    void Load(const LoadTable& record) override;
    void PlayImpactSound(const WorldVec3& position);

private:
    // The owned sound pak, by id (0 when the record names none).
    uint32_t impactSoundId_ = 0;
};

}  // namespace GAME
