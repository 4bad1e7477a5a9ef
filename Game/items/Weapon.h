#pragma once
// An equipment item held in the hands to attack with: its sounds, its trail,
// the projectile ranged attacks fire, and the requirement reductions every
// weapon keeps beside those of its kind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/items/ItemEnums.h"
#include "Game/items/ItemEquipment.h"

namespace GAME {

class EffectEntity;
class ProjectileBase;
class WeaponEnchantment;
class WeaponTrail;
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
    void PreLoad(bool flag) override;
    std::u16string GetGameDescription(bool detailed) const override;
    void GetUIGameDescription(std::vector<GameTextLine>& lines) const override;
    // The base damage and attributes, then the bonuses of every store.
    void CreateUIAttributeText(std::vector<GameTextLine>& lines) override;

    // Held at the wearer's weapon scale, with the weapon's own trail.
    void AttachItem(Character& character, const char* attachPoint) override;
    // Back to the base scale, without enchantment or trail.
    void DetachItem(Character& character) override;

    // Each kind of weapon answers its own type.
    virtual Weapon_Type GetWeaponType() const { return Weapon_Generic; }
    // The trail and the enchantment's active effect run only while swinging.
    virtual void EnableWeaponTrail();
    virtual void DisableWeaponTrail();
    // Replaces the attached trail with one made from the record (none for "").
    virtual void SwitchWeaponTrail(const char* trailRecord);
    // Clears the old enchantment, then applies the named one (none for "").
    virtual void SetWeaponEnchantment(Character& character, const std::string& recordName);
    // The look goes back to the weapon's own; the enchantment's effects play
    // out in the world when the wearer is in it.
    void ClearWeaponEnchantment(Character& character);

    // The enchantment's and then the weapon's own sound at the place.
    void PlaySwipeSound(const WorldVec3& position);
    void PlayHitSound(const WorldVec3& position);

    // The enchantment's projectile when it names one, else the weapon's own.
    const std::string& GetProjectileName() const;
    const std::string& GetBasicProjectileName() const { return basicProjectileName_; }
    ProjectileBase* GetBasicProjectile() const;
    SoundPak* GetSwipeSound() const { return FindSound(swipeSoundId_); }
    const WeaponEnchantment* GetWeaponEnchantment() const { return enchantment_.get(); }
    WeaponTrail* GetWeaponTrail() const;
    const std::string& GetCurrentTrailName() const { return currentTrail_; }
    EffectEntity* GetEnchantmentEffect() const;
    EffectEntity* GetEnchantmentActiveEffect() const;
    float GetProjectilePiercingChance() const { return piercingChance_; }
    const std::string& GetWeaponTrailName() const { return weaponTrail_; }
    Style GetWeaponStyle() const { return style_; }

protected:
    // The wearer's weapon scale over the base scale; never 0 or below.
    void ApplyHoldingScale(Character& character);
    void ResetHoldingScale();

    Style style_ = Style_Melee;

private:
    // Creates the effect from the record and hangs it on the weapon; 0 when none.
    uint32_t AttachEffect(const std::string& record, bool emitting);
    void ReleaseEffect(uint32_t& id, Character& character);

    std::unique_ptr<WeaponEnchantment> enchantment_;
    // The owned engine objects, by id (0: none).
    uint32_t effectId_ = 0;
    uint32_t activeEffectId_ = 0;
    uint32_t swipeSoundId_ = 0;
    uint32_t hitSoundId_ = 0;
    uint32_t trailId_ = 0;
    uint32_t basicProjectileId_ = 0;
    std::string currentTrail_;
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
