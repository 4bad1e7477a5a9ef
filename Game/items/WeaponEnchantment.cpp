/*
 * Reads an enchantment record into the names, tint and objects that a weapon lays over its own
 * look. The style must be set before Load, because it picks the sound keys and decides whether a
 * projectile is made. Trail and effects are kept as names only, for the weapon to create and own;
 * the sounds and the projectile are created here, held by id and destroyed with the enchantment.
 */
#include "Game/items/WeaponEnchantment.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/world/Projectile.h"

namespace GAME {

namespace {
constexpr const char* kWeaponEnchantmentSource = "Project/Game/WeaponEnchantment";

// Turns a failed creation into 0, so the results of the create calls can be stored unchecked.
uint32_t IdOf(const Object* object) { return object ? object->GetObjectId() : 0; }

void DestroyEnchantmentObject(uint32_t id) {
    if (Object* object = Objects().GetObject(id)) Objects().DestroyObjectEx(object, kWeaponEnchantmentSource, __LINE__);
}
}  // namespace

WeaponEnchantment::~WeaponEnchantment() {
    DestroyEnchantmentObject(swipeSoundId_);
    DestroyEnchantmentObject(hitSoundId_);
    DestroyEnchantmentObject(projectileId_);
}

void WeaponEnchantment::Load(const std::string& recordName) {
    recordName_ = recordName;
    // Style 0, a shield's, keeps the record name and nothing else; a record that cannot be found
    // ends the same way.
    if (style_ == 0) return;
    const LoadTable* record = Objects().LoadTableFile(recordName);
    if (!record) return;
    trail_ = record->GetString("weaponTrail", "");
    effect_ = record->GetString("weaponEffect", "");
    activeEffect_ = record->GetString("weaponActiveEffect", "");
    useTint_ = record->GetBool("useWeaponTint", false);
    // The factor is 1/255: 255 becomes 1.0 and 51 becomes 0.2. A channel the record leaves out
    // becomes 0, alpha included, so a tint should give all four.
    if (useTint_) {
        // The record gives 0-255.
        tint_.r = record->GetFloat("weaponTintRed", 0.0f) * 0.003921569f;
        tint_.g = record->GetFloat("weaponTintGreen", 0.0f) * 0.003921569f;
        tint_.b = record->GetFloat("weaponTintBlue", 0.0f) * 0.003921569f;
        tint_.a = record->GetFloat("weaponTintAlpha", 0.0f) * 0.003921569f;
    }
    // The numbers are those of Weapon::Style: 1 melee, 2 bow, 3 staff.
    switch (style_) {
        case 1:
            swipeSoundId_ = IdOf(CreateSoundPakFromTable(*record, "meleeSwipeSound"));
            hitSoundId_ = IdOf(CreateSoundPakFromTable(*record, "meleeHitSound"));
            break;
        case 2:
            swipeSoundId_ = IdOf(CreateSoundPakFromTable(*record, "bowSwipeSound"));
            hitSoundId_ = IdOf(CreateSoundPakFromTable(*record, "bowHitSound"));
            // Name and object come from the same key: the name is what Weapon::GetProjectileName
            // hands out, the object serves PreLoad.
            projectileName_ = record->GetString("projectileName", "");
            projectileId_ = IdOf(CreateProjectileFromTable(*record, "projectileName"));
            break;
        case 3:
            swipeSoundId_ = IdOf(CreateSoundPakFromTable(*record, "staffSwipeSound"));
            hitSoundId_ = IdOf(CreateSoundPakFromTable(*record, "staffHitSound"));
            break;
        default: break;
    }
}

void WeaponEnchantment::PreLoad(bool flag) {
    if (SoundPak* sound = GetSwipeSound()) sound->PreLoad(0);
    if (SoundPak* sound = GetHitSound()) sound->PreLoad(0);
    if (ProjectileBase* projectile = GetProjectile()) projectile->PreLoad(flag);
}

// Each lookup goes by id and gives null when nothing was loaded, so callers test the result.
ProjectileBase* WeaponEnchantment::GetProjectile() const { return Objects().GetObject<ProjectileBase>(projectileId_); }
SoundPak* WeaponEnchantment::GetSwipeSound() const { return Objects().GetObject<SoundPak>(swipeSoundId_); }
SoundPak* WeaponEnchantment::GetHitSound() const { return Objects().GetObject<SoundPak>(hitSoundId_); }

}  // namespace GAME
