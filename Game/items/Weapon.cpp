/*
 * Ties a held weapon to its engine objects and its look. Load creates the sounds and the
 * projectile but only stores the trail's name; AttachItem creates the trail, and
 * SetWeaponEnchantment lays a second record's tint, trail and effects over the weapon. The objects
 * are kept as ids and looked up at each use, so a missing one is skipped. Enchant after attaching,
 * because AttachItem puts the weapon's own trail in place; DetachItem undoes both. The
 * constructors choose the equations, reductions and style of each kind.
 */
#include "Game/items/Weapon.h"

#include <algorithm>

#include "Engine/EffectEntity.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/WeaponTrail.h"
#include "Game/characters/Character.h"
#include "Game/items/EquipmentText.h"
#include "Game/items/WeaponEnchantment.h"
#include "Game/world/Projectile.h"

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

namespace {
constexpr const char* kWeaponSource = "Project/Game/Weapon";
const EquipmentNameFormats kWeaponNames{"CommonWeaponFormat", "RandomMagicalWeaponFormat"};

// Takes the id by reference and zeroes it, so that no later lookup uses the id of a destroyed
// object.
void DestroyWeaponObject(uint32_t& id) {
    if (Object* object = Objects().GetObject(id)) Objects().DestroyObjectEx(object, kWeaponSource, __LINE__);
    id = 0;
}
}  // namespace

// Runs before the constructors of the kinds, which add their own reductions and equations beside
// the family reductions set here. A kind that sets no cost key, such as the sword, keeps this one.
Weapon::Weapon() {
    SetOutlineColor(Color(1.0f, 1.0f, 0.0f, 0.3f));
    isArmor_ = false;
    costEquationKey_ = "weaponCostEquation";
    familyStrengthReductionType_ = CharAttributeType::WeaponStrengthReqReduction;
    familyDexterityReductionType_ = CharAttributeType::WeaponDexterityReqReduction;
    familyIntelligenceReductionType_ = CharAttributeType::WeaponIntelligenceReqReduction;
}

// The enchantment needs no line here: its unique_ptr is destroyed with the members, and its
// destructor destroys the sounds and projectile it made.
Weapon::~Weapon() {
    DestroySound(swipeSoundId_, kWeaponSource);
    DestroySound(hitSoundId_, kWeaponSource);
    DestroyWeaponObject(basicProjectileId_);
    // The attached engine objects go with the weapon.
    DestroyWeaponObject(trailId_);
    // Effects already handed to the world by ReleaseEffect have id 0 here, so they outlive the
    // weapon.
    DestroyWeaponObject(effectId_);
    DestroyWeaponObject(activeEffectId_);
}

void Weapon::Load(const LoadTable& record) {
    ItemEquipment::Load(record);
    // The old object is destroyed before its id is overwritten, here and for the two below, so
    // loading a weapon again leaves none behind.
    DestroySound(hitSoundId_, kWeaponSource);
    hitSoundId_ = CreateSound(record, "hitSound");
    DestroySound(swipeSoundId_, kWeaponSource);
    swipeSoundId_ = CreateSound(record, "swipeSound");
    weaponTrail_ = record.GetString("weaponTrail", "");
    basicProjectileName_ = record.GetString("basicProjectileName", "");
    // Also sets the id to 0, which is what remains when the record yields no projectile.
    DestroyWeaponObject(basicProjectileId_);
    if (ProjectileBase* projectile = CreateProjectileFromTable(record, "basicProjectileName"))
        basicProjectileId_ = projectile->GetObjectId();
    piercingChance_ = record.GetFloat("piercingProjectile", 0.0f);
}

void Weapon::PreLoad(bool flag) {
    Item::PreLoad(flag);
    for (uint32_t id : {swipeSoundId_, hitSoundId_})
        if (SoundPak* sound = FindSound(id)) sound->PreLoad(0);
    if (enchantment_) enchantment_->PreLoad(flag);
    if (ProjectileBase* projectile = GetBasicProjectile()) projectile->PreLoad(flag);
}

std::u16string Weapon::GetGameDescription(bool) const { return GetEquipmentGameDescription(*this, kWeaponNames); }

void Weapon::GetUIGameDescription(std::vector<GameTextLine>& lines) const {
    AppendEquipmentUIName(*this, kWeaponNames, lines);
}

void Weapon::CreateUIAttributeText(std::vector<GameTextLine>& lines) {
    EquipmentTextLists t(*this);
    AppendTextLines(t.damage[0], GameTextClass::ItemBaseStats, lines);
    AppendTextLines(t.character[0], GameTextClass::ItemBaseStats, lines);
    AppendSeparator(lines);
    for (const auto* list : {&t.damage[1], &t.damage[2], &t.defense[0], &t.defense[1], &t.retaliation[0],
                             &t.retaliation[1], &t.retaliation[2], &t.character[1], &t.skill})
        AppendTextLines(*list, GameTextClass::ItemBonuses, lines);
    // Without any bonus lines the separator added above would be the last line of the text.
    DropTrailingSeparator(lines);
}

// Multiplies the two scales and falls back in steps. Base 1.2 and wearer 0.5 give 0.6; wearer 0
// gives 0, so the base 1.2 is used; if the base is 0 too, the result is 1. The tests are written
// as !(scale > 0) so that NaN also fails them: std::max hands back its NaN first argument, and the
// second test turns it into 1.
void Weapon::ApplyHoldingScale(Character& character) {
    float scale = GetBaseScale() * character.GetWeaponScale();
    if (!(scale > 0.0f)) {
        scale = std::max(scale, GetBaseScale());
        if (!(scale > 0.0f)) scale = 1.0f;
    }
    SetScale(scale);
}

void Weapon::ResetHoldingScale() { SetScale(GetBaseScale() > 0.0f ? GetBaseScale() : 1.0f); }

void Weapon::AttachItem(Character& character, const char* attachPoint) {
    ApplyHoldingScale(character);
    ItemEquipment::AttachItem(character, attachPoint);
    SwitchWeaponTrail(weaponTrail_.c_str());
}

void Weapon::DetachItem(Character& character) {
    ResetHoldingScale();
    // Must come before the empty trail switch, because clearing an enchantment puts the weapon's
    // own trail back.
    ClearWeaponEnchantment(character);
    SwitchWeaponTrail("");
    ItemEquipment::DetachItem(character);
}

WeaponTrail* Weapon::GetWeaponTrail() const { return Objects().GetObject<WeaponTrail>(trailId_); }
EffectEntity* Weapon::GetEnchantmentEffect() const { return Objects().GetObject<EffectEntity>(effectId_); }
EffectEntity* Weapon::GetEnchantmentActiveEffect() const { return Objects().GetObject<EffectEntity>(activeEffectId_); }
ProjectileBase* Weapon::GetBasicProjectile() const { return Objects().GetObject<ProjectileBase>(basicProjectileId_); }

// Always drops the current trail first, even when the same record is asked for again. The name is
// stored before the object is created, so GetCurrentTrailName gives the requested record even when
// creation fails and the id stays 0. A null name counts as empty.
void Weapon::SwitchWeaponTrail(const char* trailRecord) {
    std::string record = trailRecord ? trailRecord : "";  // may point into a string changed below
    if (WeaponTrail* trail = GetWeaponTrail()) {
        // Detached first, so that the weapon does not keep a destroyed object among its
        // attachments.
        Detach(trail);
        Objects().DestroyObjectEx(trail, kWeaponSource, __LINE__);
    }
    trailId_ = 0;
    currentTrail_ = record;
    if (record.empty()) return;
    if (WeaponTrail* trail = Objects().CreateObjectFromFile<WeaponTrail>(record, 0, true)) {
        trail->SetBBox(GetRegionBoundingBox(0));
        Attach(trail, Coords(), Name(""));
        trailId_ = trail->GetObjectId();
    }
}

// The effect looked up here was attached with its emission stopped, so this call is what makes it
// visible during a swing.
void Weapon::EnableWeaponTrail() {
    if (WeaponTrail* trail = GetWeaponTrail()) trail->Start();
    if (EffectEntity* effect = GetEnchantmentActiveEffect()) effect->StartEmitting();
}

void Weapon::DisableWeaponTrail() {
    if (WeaponTrail* trail = GetWeaponTrail()) trail->Stop();
    if (EffectEntity* effect = GetEnchantmentActiveEffect()) effect->StopEmitting();
}

// An empty name and a failed creation both give 0, which callers store directly as "no effect".
uint32_t Weapon::AttachEffect(const std::string& record, bool emitting) {
    if (record.empty()) return 0;
    EffectEntity* effect = Objects().CreateObjectFromFile<EffectEntity>(record, 0, true);
    if (!effect) return 0;
    Attach(effect, Coords(), Name(""));
    if (emitting)
        effect->StartEmitting();
    else
        effect->StopEmitting();
    return effect->GetObjectId();
}

// The old enchantment goes first, so its effects are released before their ids are overwritten.
// The weapon's style is passed on because it decides which sound keys Load reads. An enchantment
// without a trail name leaves the weapon's own trail in place.
void Weapon::SetWeaponEnchantment(Character& character, const std::string& recordName) {
    ClearWeaponEnchantment(character);
    if (recordName.empty()) return;
    enchantment_ = std::make_unique<WeaponEnchantment>(style_);
    enchantment_->Load(recordName);
    if (enchantment_->UsesTint()) SetTintColor(enchantment_->GetTint());
    if (!enchantment_->GetTrailName().empty()) SwitchWeaponTrail(enchantment_->GetTrailName().c_str());
    effectId_ = AttachEffect(enchantment_->GetEffectName(), true);
    // The active effect emits only while the trail runs.
    activeEffectId_ = AttachEffect(enchantment_->GetActiveEffectName(), false);
}

// Ends the weapon's ownership either way: in the world the stopped effect stays there at the
// weapon's place, otherwise it is destroyed. The zeroed id keeps the destructor from destroying an
// effect that is still playing out.
void Weapon::ReleaseEffect(uint32_t& id, Character& character) {
    if (EffectEntity* effect = Objects().GetObject<EffectEntity>(id)) {
        Detach(effect);
        effect->StopEmitting();
        if (character.IsInWorld())
            effect->AddToWorld(GetCoords(), true);  // plays out there
        else
            Objects().DestroyObjectEx(effect, kWeaponSource, __LINE__);
    }
    id = 0;
}

void Weapon::ClearWeaponEnchantment(Character& character) {
    // A weapon without an enchantment keeps its tint and trail untouched, and its trail is not
    // created anew.
    if (!enchantment_) return;
    enchantment_.reset();
    SetTintColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    SwitchWeaponTrail(weaponTrail_.c_str());
    ReleaseEffect(effectId_, character);
    ReleaseEffect(activeEffectId_, character);
}

// The result may refer to a string inside the enchantment, so do not hold it across a change of
// enchantment.
const std::string& Weapon::GetProjectileName() const {
    if (enchantment_ && !enchantment_->GetProjectileName().empty()) return enchantment_->GetProjectileName();
    return basicProjectileName_;
}

// Unlike the projectile, the enchantment's sound does not replace the weapon's own: both play.
// PlayHitSound works the same way.
void Weapon::PlaySwipeSound(const WorldVec3& position) {
    if (SoundPak* sound = enchantment_ ? enchantment_->GetSwipeSound() : nullptr) sound->Play(position, false, true);
    PlaySound(swipeSoundId_, position);
}

void Weapon::PlayHitSound(const WorldVec3& position) {
    if (SoundPak* sound = enchantment_ ? enchantment_->GetHitSound() : nullptr) sound->Play(position, false, true);
    PlaySound(hitSoundId_, position);
}

// Adjacent string literals are joined, so the prefix must be a literal: "bow" gives
// "bowStrengthEquation". The last line has no semicolon; the caller writes it.
#define WEAPON_REQUIREMENTS(prefix)                           \
    strengthEquationKey_ = prefix "StrengthEquation";         \
    dexterityEquationKey_ = prefix "DexterityEquation";       \
    intelligenceEquationKey_ = prefix "IntelligenceEquation"; \
    levelEquationKey_ = prefix "LevelEquation"

// Leaves style_ at Style_Melee, so swords, axes and maces take the melee sounds of an enchantment.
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
    // With this style an enchantment reads its bow sounds and, for this style alone, a projectile.
    style_ = Style_Bow;
}

// Keeps the base cost key and Style_Melee: a spear has the hunting reductions but is enchanted
// with melee sounds.
WeaponHunting_Spear::WeaponHunting_Spear() { WEAPON_REQUIREMENTS("spear"); }

WeaponMagical_Staff::WeaponMagical_Staff() {
    WEAPON_REQUIREMENTS("staff");
    costEquationKey_ = "weaponRangedCostEquation";
    style_ = Style_Staff;
    // The staff sets these itself, since WeaponMagical has no constructor to do it.
    kindStrengthReductionType_ = CharAttributeType::StaffStrengthReqReduction;
    kindDexterityReductionType_ = CharAttributeType::StaffDexterityReqReduction;
    kindIntelligenceReductionType_ = CharAttributeType::StaffIntelligenceReqReduction;
}

#undef WEAPON_REQUIREMENTS

}  // namespace GAME
