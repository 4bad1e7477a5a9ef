#include "Game/items/Weapon.h"

#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(Weapon, ItemEquipment)
GAME_DEFINE_CLASS(WeaponMelee, Weapon)
GAME_DEFINE_CLASS(WeaponMelee_Sword, WeaponMelee)
GAME_DEFINE_CLASS(WeaponMelee_Axe, WeaponMelee)
GAME_DEFINE_CLASS(WeaponMelee_Mace, WeaponMelee)
GAME_DEFINE_CLASS(WeaponHunting, Weapon)
GAME_DEFINE_CLASS(WeaponHunting_Bow, WeaponHunting)
GAME_DEFINE_CLASS(WeaponHunting_Spear, WeaponHunting)
GAME_DEFINE_CLASS(WeaponMagical, Weapon)
GAME_DEFINE_CLASS(WeaponMagical_Staff, WeaponMagical)

Weapon::Weapon() {
    isArmor_ = false;
    costEquationKey_ = "weaponCostEquation";
    familyStrengthReductionType_ = CharAttributeType::WeaponStrengthReqReduction;
    familyDexterityReductionType_ = CharAttributeType::WeaponDexterityReqReduction;
    familyIntelligenceReductionType_ = CharAttributeType::WeaponIntelligenceReqReduction;
}

Weapon::~Weapon() {
    DestroySound(swipeSoundId_, "Project/Game/Weapon");
    DestroySound(hitSoundId_, "Project/Game/Weapon");
}

void Weapon::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    hitSoundId_ = CreateSound(record, "hitSound");
    swipeSoundId_ = CreateSound(record, "swipeSound");
    weaponTrail_ = record.GetString("weaponTrail", "");
    basicProjectileName_ = record.GetString("basicProjectileName", "");
    piercingChance_ = record.GetFloat("piercingProjectile", 0.0f);
}

void Weapon::PlaySwipeSound(const WorldVec3& position) { PlaySound(swipeSoundId_, position); }
void Weapon::PlayHitSound(const WorldVec3& position) { PlaySound(hitSoundId_, position); }

#define WEAPON_REQUIREMENTS(prefix)                           \
    strengthEquationKey_ = prefix "StrengthEquation";         \
    dexterityEquationKey_ = prefix "DexterityEquation";       \
    intelligenceEquationKey_ = prefix "IntelligenceEquation"; \
    levelEquationKey_ = prefix "LevelEquation"

WeaponMelee::WeaponMelee() {
    kindStrengthReductionType_ = CharAttributeType::MeleeStrengthReqReduction;
    kindDexterityReductionType_ = CharAttributeType::MeleeDexterityReqReduction;
    kindIntelligenceReductionType_ = CharAttributeType::MeleeIntelligenceReqReduction;
}

WeaponMelee_Sword::WeaponMelee_Sword() { WEAPON_REQUIREMENTS("sword"); }
WeaponMelee_Axe::WeaponMelee_Axe() { WEAPON_REQUIREMENTS("axe"); }
WeaponMelee_Mace::WeaponMelee_Mace() { WEAPON_REQUIREMENTS("mace"); }

WeaponHunting::WeaponHunting() {
    kindStrengthReductionType_ = CharAttributeType::HuntingStrengthReqReduction;
    kindDexterityReductionType_ = CharAttributeType::HuntingDexterityReqReduction;
    kindIntelligenceReductionType_ = CharAttributeType::HuntingIntelligenceReqReduction;
}

WeaponHunting_Bow::WeaponHunting_Bow() {
    WEAPON_REQUIREMENTS("bow");
    costEquationKey_ = "weaponRangedCostEquation";
    style_ = Style_Bow;
}

WeaponHunting_Spear::WeaponHunting_Spear() { WEAPON_REQUIREMENTS("spear"); }

WeaponMagical_Staff::WeaponMagical_Staff() {
    WEAPON_REQUIREMENTS("staff");
    costEquationKey_ = "weaponRangedCostEquation";
    style_ = Style_Staff;
    kindStrengthReductionType_ = CharAttributeType::StaffStrengthReqReduction;
    kindDexterityReductionType_ = CharAttributeType::StaffDexterityReqReduction;
    kindIntelligenceReductionType_ = CharAttributeType::StaffIntelligenceReqReduction;
}

#undef WEAPON_REQUIREMENTS

}  // namespace GAME
