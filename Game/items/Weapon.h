#pragma once
// An equipment item held in the hands to attack with: its sounds, its trail,
// the projectile ranged attacks fire, and the requirement reductions every
// weapon keeps beside those of its kind.
#include <cstdint>
#include <string>

#include "Game/items/ItemEnums.h"
#include "Game/items/ItemEquipment.h"

namespace GAME {

class WorldVec3;

class Weapon : public ItemEquipment {
    GAME_DECLARE_CLASS()
public:
    // Which enchantment sounds apply.
    enum Style : int32_t { Style_None = 0, Style_Melee = 1, Style_Bow = 2, Style_Staff = 3 };

    Weapon();
    ~Weapon() override;

    // "hitSound", "swipeSound", "weaponTrail", "basicProjectileName",
    // "piercingProjectile".
    void Load(const LoadTable& record) override;

    // Each kind of weapon answers its own type.
    virtual Weapon_Type GetWeaponType() const { return Weapon_Generic; }
    virtual void EnableWeaponTrail() {}
    virtual void DisableWeaponTrail() {}

    // The swing's and the hit's sounds at the place.
    void PlaySwipeSound(const WorldVec3& position);
    void PlayHitSound(const WorldVec3& position);

    const std::string& GetProjectileName() const { return basicProjectileName_; }
    float GetProjectilePiercingChance() const { return piercingChance_; }
    const std::string& GetWeaponTrailName() const { return weaponTrail_; }
    Style GetWeaponStyle() const { return style_; }

protected:
    Style style_ = Style_Melee;

private:
    // The owned sound paks, by id (0 when the record names none).
    uint32_t swipeSoundId_ = 0;
    uint32_t hitSoundId_ = 0;
    std::string weaponTrail_;
    std::string basicProjectileName_;
    float piercingChance_ = 0.0f;
};

class WeaponMelee : public Weapon {
    GAME_DECLARE_CLASS()
public:
    WeaponMelee();
    Item_Type GetItemType() const override { return ItemType_Weapon; }
    EquipmentHandTypes GetRightHandType() const override { return EquipmentHand_RightMelee; }
    EquipmentHandTypes GetLeftHandType() const override { return EquipmentHand_LeftMelee; }
};

class WeaponMelee_Sword : public WeaponMelee {
    GAME_DECLARE_CLASS()
public:
    WeaponMelee_Sword();
    Weapon_Type GetWeaponType() const override { return Weapon_Sword; }
    Market_TypeEnum GetItemMarketType() const override { return MarketType_MeleeWeapons; }
};

class WeaponMelee_Axe : public WeaponMelee {
    GAME_DECLARE_CLASS()
public:
    WeaponMelee_Axe();
    Weapon_Type GetWeaponType() const override { return Weapon_Axe; }
    Market_TypeEnum GetItemMarketType() const override { return MarketType_MeleeWeapons; }
};

class WeaponMelee_Mace : public WeaponMelee {
    GAME_DECLARE_CLASS()
public:
    WeaponMelee_Mace();
    Weapon_Type GetWeaponType() const override { return Weapon_Mace; }
    Market_TypeEnum GetItemMarketType() const override { return MarketType_MeleeWeapons; }
};

class WeaponHunting : public Weapon {
    GAME_DECLARE_CLASS()
public:
    WeaponHunting();
    Item_Type GetItemType() const override { return ItemType_Weapon; }
};

class WeaponHunting_Bow : public WeaponHunting {
    GAME_DECLARE_CLASS()
public:
    WeaponHunting_Bow();
    Weapon_Type GetWeaponType() const override { return Weapon_Bow; }
    Market_TypeEnum GetItemMarketType() const override { return MarketType_RangedWeapons; }
    EquipmentHandTypes GetLeftHandType() const override { return EquipmentHand_Bow; }
};

class WeaponHunting_Spear : public WeaponHunting {
    GAME_DECLARE_CLASS()
public:
    WeaponHunting_Spear();
    Weapon_Type GetWeaponType() const override { return Weapon_Spear; }
    Market_TypeEnum GetItemMarketType() const override { return MarketType_RangedWeapons; }
    EquipmentHandTypes GetRightHandType() const override { return EquipmentHand_Spear; }
};

class WeaponMagical : public Weapon {
    GAME_DECLARE_CLASS()
public:
    Item_Type GetItemType() const override { return ItemType_Weapon; }
    Market_TypeEnum GetItemMarketType() const override { return MarketType_RangedWeapons; }
};

class WeaponMagical_Staff : public WeaponMagical {
    GAME_DECLARE_CLASS()
public:
    WeaponMagical_Staff();
    Weapon_Type GetWeaponType() const override { return Weapon_Staff; }
    EquipmentHandTypes GetLeftHandType() const override { return EquipmentHand_Staff; }
};

}  // namespace GAME
