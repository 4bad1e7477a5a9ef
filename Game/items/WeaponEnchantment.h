#pragma once
// What an enchantment adds to a weapon while it lasts: a trail, effects, a
// tint, the sounds of the weapon's style and, for bows, the projectile fired.
#include <cstdint>
#include <string>

#include "Engine/Math.h"

namespace GAME {

class ProjectileBase;
class SoundPak;
class WorldVec3;

class WeaponEnchantment {
public:
    // The style (Weapon::Style) picks the sounds the record is read for.
    explicit WeaponEnchantment(int32_t style) : style_(style) {}
    ~WeaponEnchantment();
    WeaponEnchantment(const WeaponEnchantment&) = delete;
    WeaponEnchantment& operator=(const WeaponEnchantment&) = delete;

    // A weapon without a style (a shield) reads nothing from the record.
    void Load(const std::string& recordName);
    void PreLoad(bool flag);

    const std::string& GetRecordName() const { return recordName_; }
    const std::string& GetTrailName() const { return trail_; }
    const std::string& GetEffectName() const { return effect_; }
    const std::string& GetActiveEffectName() const { return activeEffect_; }
    bool UsesTint() const { return useTint_; }
    const Color& GetTint() const { return tint_; }
    const std::string& GetProjectileName() const { return projectileName_; }
    ProjectileBase* GetProjectile() const;
    SoundPak* GetSwipeSound() const;
    SoundPak* GetHitSound() const;

private:
    std::string recordName_;
    int32_t style_;
    std::string trail_;
    std::string effect_;
    std::string activeEffect_;
    bool useTint_ = false;
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
    // The owned engine objects, by id (0: none).
    uint32_t swipeSoundId_ = 0;
    uint32_t hitSoundId_ = 0;
    std::string projectileName_;
    uint32_t projectileId_ = 0;
};

}  // namespace GAME
