#pragma once
// A shield: blocks hits with its block chance, defence and absorption, then
// needs its recovery time before it can block again.
#include <cstdint>
#include <string>

#include "Game/items/WeaponArmor.h"

namespace GAME {

class WorldVec3;

class WeaponArmor_Shield : public WeaponArmor {
    GAME_DECLARE_CLASS()
public:
    WeaponArmor_Shield();
    ~WeaponArmor_Shield() override;

    // The block figures and "blockSound", the sound pak's record.
    // The figures are copied into the shield's cost figures, which the
    // designer formulas read before any affix changes the figures.
    void Load(const LoadTable& record) override;
    void PreLoad(bool flag) override;
    // "tagShieldBlockInfo" with the block chance and the block.
    void GetUIArmorSpecificText(std::vector<GameTextLine>& lines) override;
    // "shieldBlockChanceModifier" and "shieldBlockModifier" of both affixes
    // raise the block chance and the block by that percent.
    void InitializeEquipmentSpecial(const LoadTable* prefix, const LoadTable* suffix) override;
    Weapon_Type GetWeaponType() const override { return Weapon_Shield; }

    Market_TypeEnum GetItemMarketType() const override { return MarketType_Armor; }
    EquipmentHandTypes GetLeftHandType() const override { return EquipmentHand_Shield; }

    // Percent.
    float GetShieldBlockChance() const { return blockChance_; }
    float GetShieldDefense() const { return block_; }
    float GetShieldAbsorption() const { return absorption_; }
    // Milliseconds, truncated.
    int32_t GetShieldRecoveryTime() const { return static_cast<int32_t>(recoveryTime_ * 1000.0f); }
    void PlayBlockSound(const WorldVec3& position);
    uint32_t GetBlockSoundId() const { return blockSoundId_; }

private:
    float blockChance_ = 0.0f;
    float block_ = 0.0f;
    float absorption_ = 0.0f;
    float recoveryTime_ = 0.0f;  // seconds
    // The owned sound pak, by id (0 when the record names none).
    uint32_t blockSoundId_ = 0;
};

}  // namespace GAME
