/*
 * Runs weapon pools, two of which count pooled attacks that reached targets as charges.
 * WPAttackCallback raises a local counter where Services() exists and sends it out;
 * ReceiveActiveUpdate takes the level in as the active state's skillSubLevel and changes the
 * visible effect. Attributes and the full-charge test read that received level, while timers read
 * the local chargeLevel_, so a changed counter must be sent before the rest follows. The linear
 * pool loses one charge per elapsed period and lends attributes; the finale pool loses them all
 * together and, once full, replaces the pooled attack with its own.
 */
#include "Game/skills/Skill_WeaponPool.h"

#include "Engine/LocalizationManager.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/Skill_WPAttack.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_WeaponPool_Default, SkillActivatedWeaponPool)
GAME_DEFINE_CLASS(Skill_WeaponPool_BasicAttack, SkillActivatedWeaponPool)
GAME_DEFINE_CLASS(Skill_WeaponPool_ChargedLinear, SkillActivatedWeaponPool)
GAME_DEFINE_CLASS(Skill_WeaponPool_ChargedFinale, SkillActivatedWeaponPool)

// ---- Default and basic ----

Skill_WeaponPool_Default::Skill_WeaponPool_Default() {
    typeText_ = "^bDefault Weapon Attack";
    primary_ = true;
    secondary_ = true;
    State().skillEnabled = true;
    SetDefaultSkill(true);
    ranged_ = false;
}

bool Skill_WeaponPool_Default::SetAvailability(bool, bool) {
    reason_ = UseQuery_Usable;
    return true;
}

Skill_WeaponPool_BasicAttack::Skill_WeaponPool_BasicAttack() {
    typeText_ = "^bBasic Weapon Attack";
    primary_ = true;
    secondary_ = true;
    useDefaultWhenShortOfMana_ = true;
    ranged_ = false;
}

// ---- Linear charge ----

Skill_WeaponPool_ChargedLinear::Skill_WeaponPool_ChargedLinear() {
    typeText_ = "^bCharging Weapon Attack - Linear";
    primary_ = true;
    secondary_ = true;
    useDefaultWhenShortOfMana_ = true;
    useDefaultWhileCoolingDown_ = true;
    ranged_ = false;
}

void Skill_WeaponPool_ChargedLinear::SendCharge() {
    if (SkillServicesBase* services = Services())
        services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(static_cast<int32_t>(chargeLevel_), false, false));
}

// At the maximum a further hit adds no charge but still renews the time. With a maximum of 3, hits
// at charge 2 and then 3 both leave 3, each with the full duration of charge 3. The duration is
// read after the change, so it belongs to the new level.
void Skill_WeaponPool_ChargedLinear::IncrementCharge() {
    if (static_cast<int>(chargeLevel_) < GetSkillProfile().GetMaxChargeLevel(GetCurrentLevel())) ++chargeLevel_;
    timeLeft_ = GetSkillProfile().GetChargeDuration(chargeLevel_);
}

// The level below starts with its own full duration, so a pool left alone at charge 3 passes
// through 2 and 1 before reaching 0 instead of dropping there at once.
void Skill_WeaponPool_ChargedLinear::DecrementCharge() {
    if (chargeLevel_ > 0) --chargeLevel_;
    timeLeft_ = GetSkillProfile().GetChargeDuration(chargeLevel_);
}

void Skill_WeaponPool_ChargedLinear::ResetCharge() {
    chargeLevel_ = 0;
    timeLeft_ = GetSkillProfile().GetChargeDuration(0);
}

// An empty target list costs nothing and charges nothing. Mana and cooldown come before the
// Services() test, so they are handled here even where the counter is not kept.
void Skill_WeaponPool_ChargedLinear::WPAttackCallback(Character&, const std::vector<uint32_t>& targets) {
    if (targets.empty()) return;
    SubtractManaCost();
    StartCooldown();
    if (!Services()) return;
    IncrementCharge();
    SendCharge();
}

void Skill_WeaponPool_ChargedLinear::Update(Character& character, int milliseconds) {
    SkillActivatedWeaponPool::Update(character, milliseconds);
    if (Services()) {
        timeLeft_ -= milliseconds;
        // At most one level is lost per call: with 10 milliseconds left, a frame of 500 drops one
        // charge, and the overshoot of 490 is not taken from the next period.
        if (IsSkillEnabled() && chargeLevel_ > 0 && timeLeft_ < 1) {
            DecrementCharge();
            SendCharge();
        } else if (!IsSkillEnabled() && chargeLevel_ != 0) {
            ResetCharge();
            SendCharge();
        }
    }
    if (chargeLevel_ != 0) NotifyUIOnActivate();
}

void Skill_WeaponPool_ChargedLinear::StopSkill(Character&) {
    if (!Services()) return;
    ResetCharge();
    SendCharge();
}

void Skill_WeaponPool_ChargedLinear::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                         bool replicated) {
    // Read before the base call, which takes in the new state; afterwards the old level is gone
    // and a rise could not be told from a fall.
    const int32_t old = GetActiveState().skillSubLevel;
    SkillActivatedWeaponPool::ReceiveActiveUpdate(character, state, replicated);
    const int32_t level = GetActiveState().skillSubLevel;
    if (!replicated && level > old) SubtractManaCost();
    SetChargeEffect(character, level > 0 ? static_cast<unsigned int>(level) : 0);
}

void Skill_WeaponPool_ChargedLinear::SetChargeEffect(Character& character, unsigned int level) {
    if (currentEffect_ != 0) character.StopParticleEffect(currentEffect_);
    currentEffect_ = 0;
    if (level == 0) return;
    // Effects are made in level order so that index level - 1 fits. If only level 1 exists and
    // level 3 arrives, this makes 2 and 3, then starts element 2. The ids are kept for later
    // changes and belong to the character they were added to, so each call needs that same
    // character.
    while (chargeEffects_.size() < level) {
        const unsigned int made = static_cast<unsigned int>(chargeEffects_.size()) + 1;
        chargeEffects_.push_back(character.AddParticleEffect(GetSkillProfile().GetChargeAuraName(made), ""));
    }
    currentEffect_ = chargeEffects_[level - 1];
    character.StartParticleEffect(currentEffect_);
}

int Skill_WeaponPool_ChargedLinear::TrackableTotalTime(unsigned int) const {
    return GetSkillProfile().GetMaxChargeLevel(GetCurrentLevel());
}

// The window shows what a full charge lends, not the skill level's own values.
void Skill_WeaponPool_ChargedLinear::AppendChargedText(std::vector<GameTextLine>& lines, unsigned int skillLevel,
                                                       const char* title) const {
    const int charge = GetSkillProfile().GetMaxChargeLevel(skillLevel);
    if (charge <= 0) return;
    lines.emplace_back(GameTextClass::SkillLevelTitles, LocalizationManager::Instance()->Format(title), false);
    CreateUISpecializedText(GameTextClass::SkillStatsCurrent, lines);
    CreateUIModifierText(GameTextClass::SkillStatsCurrent, lines);
    // Only these texts are given the full charge; skillLevel serves just to look up that maximum.
    // If a level allows 4 charges, the values listed are those of charge 4.
    AppendStoreTexts(GameTextClass::SkillStatsCurrent, lines, true, static_cast<unsigned int>(charge));
}

void Skill_WeaponPool_ChargedLinear::CreateUIParameterText(std::vector<GameTextLine>& lines) const {
    AppendChargedText(lines, GetCurrentLevel(), "tagCurrentLevel");
}

void Skill_WeaponPool_ChargedLinear::CreateUINextParameterText(std::vector<GameTextLine>& lines) const {
    AppendChargedText(lines, GetCurrentLevel() + 1, "tagNextLevel");
}

// A zero or negative received level becomes 0, which the collectors take as no charge. The cast is
// kept from turning a negative number into a huge unsigned level.
unsigned int Skill_WeaponPool_ChargedLinear::ChargeLevelForAttributes() const {
    const int32_t level = GetActiveState().skillSubLevel;
    return level > 0 ? static_cast<unsigned int>(level) : 0;
}

// The pattern of the collectors below: the profile is read at the charge level, then the skill's
// modifiers are added, and neither happens at charge 0. The base version is not called, so the
// values for the skill level are not added on top.
void Skill_WeaponPool_ChargedLinear::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetCharAttributes(acc, level);
        AddModifierCharAttributes(acc);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetSkillAttributes(acc, level);
        AddModifierSkillAttributes(acc);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetOffensiveDamageAttributes(acc, level);
        AddModifierOffensiveDamageAttributes(acc);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetOffensiveModifierAttributes(acc, level);
        AddModifierOffensiveModifierAttributes(acc);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetRetaliationAttributes(acc, level);
        AddModifierRetaliationAttributes(acc);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetDefenseAttributes(acc, level);
        AddModifierDefenseAttributes(acc);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                                     RacialBonus_Damage& bonus) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetRacialBonusDamage(races, bonus, level);
        AddModifierRacialBonusDamage(races, bonus);
    }
}
void Skill_WeaponPool_ChargedLinear::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                                      RacialBonus_Defense& bonus) const {
    if (unsigned int level = ChargeLevelForAttributes()) {
        GetSkillProfile().GetRacialBonusDefense(races, bonus, level);
        AddModifierRacialBonusDefense(races, bonus);
    }
}

// ---- Charge with a finale ----

Skill_WeaponPool_ChargedFinale::Skill_WeaponPool_ChargedFinale() {
    typeText_ = "^bCharging Weapon Attack with Finale";
    primary_ = true;
    secondary_ = true;
    useDefaultWhenShortOfMana_ = true;
    useDefaultWhileCoolingDown_ = true;
    wpUseParentResources_ = false;
}

void Skill_WeaponPool_ChargedFinale::SendCharge() {
    if (SkillServicesBase* services = Services())
        services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(static_cast<int32_t>(chargeLevel_), false, false));
}

// Compares the received level, so the finale becomes due only when the last charge has come in
// through ReceiveActiveUpdate. With a maximum of 3, a received 2 still gives a pooled attack and 3
// gives the finale; a maximum of 0 is met already at 0.
bool Skill_WeaponPool_ChargedFinale::IsAtFullCharge() const {
    return GetActiveState().skillSubLevel >= GetSkillProfile().GetMaxChargeLevel(GetCurrentLevel());
}

int Skill_WeaponPool_ChargedFinale::TrackableTotalTime(unsigned int) const {
    return GetSkillProfile().GetMaxChargeLevel(GetCurrentLevel());
}

void Skill_WeaponPool_ChargedFinale::WPAttackCallback(Character&, const std::vector<uint32_t>& targets) {
    if (targets.empty()) return;
    SubtractManaCost();
    StartCooldown();
    if (!Services()) return;
    ++chargeLevel_;
    SendCharge();
    timeLeft_ = GetSkillProfile().GetChargeDuration(chargeLevel_);
}

void Skill_WeaponPool_ChargedFinale::Update(Character& character, int milliseconds) {
    SkillActivatedWeaponPool::Update(character, milliseconds);
    if (Services()) {
        timeLeft_ -= milliseconds;
        // All charges go together: at charge 3 with the time used up the counter falls straight to
        // 0, unlike the linear pool's step to 2.
        if (chargeLevel_ > 0 && timeLeft_ < 1) {
            chargeLevel_ = 0;
            SendCharge();
        }
    }
    if (chargeLevel_ != 0) NotifyUIOnActivate();
}

bool Skill_WeaponPool_ChargedFinale::StartAction(Character& character, uint32_t target, const WorldVec3& point,
                                                 unsigned int seed, const TargetLeadingData& leading) {
    if (!IsAtFullCharge()) return SkillActivatedWeaponPool::StartAction(character, target, point, seed, leading);
    // The finale belongs to no pooled attack, so the id of an earlier choice must not remain for
    // EndAction to act on.
    chosenSkill_ = 0;
    const float speed = GetManager() ? GetManager()->GetAttackSpeed() : 1.0f;
    if (StartSpecialAnimation(character, speed, false)) return true;
    return StartNormalAnimation(character, AnimationSet_Attack, Name(), speed, false, 0);
}

void Skill_WeaponPool_ChargedFinale::SwipeAction(Character& character, const Name& event, uint32_t target,
                                                 const WorldVec3& point) {
    if (IsAtFullCharge())
        PlaySwipeSound(character.GetCoords().GetPosition());
    else
        SkillActivatedWeaponPool::SwipeAction(character, event, target, point);
}

void Skill_WeaponPool_ChargedFinale::HitAction(Character& character, const Name& event, uint32_t target,
                                               const WorldVec3& point) {
    if (!IsAtFullCharge()) {
        SkillActivatedWeaponPool::HitAction(character, event, target, point);
        return;
    }
    uint32_t weapon = 0;
    if (GetManager()) {
        const std::string& name = event.ToString();
        if (name == "RightHandHit") weapon = GetManager()->GetRightHandWeapon();
        else if (name == "LeftHandHit") weapon = GetManager()->GetLeftHandWeapon();
    }
    const bool sent = GetManager() && GetManager()->IsRangedWeapon()
                          ? ExecuteRangedAttack(character, GetCoordsFromCallback(character, event), target, point, weapon)
                          : ExecuteMeleeAttack(character, target, point, weapon);
    // The charge is spent only once the attack has gone out; a failed attack keeps it, so the next
    // action can be a finale again.
    if (!sent || !Services()) return;
    chargeLevel_ = 0;
    SendCharge();
    timeLeft_ = 0;
}

bool Skill_WeaponPool_ChargedFinale::EndAction(Character& character) {
    Skill_WPAttack* chosen = Chosen();
    return chosen ? chosen->EndAction(character) : true;
}

// Finale hits apply the weapon damage directly and do not call WPAttackCallback here, so the
// strike that spends the charge does not begin a new one.
void Skill_WeaponPool_ChargedFinale::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                                  const WorldCoords& coords, unsigned int seed, unsigned int weaponId,
                                                  bool melee) {
    ApplyWeaponDamage(attacker, ids, coords, seed, weaponId, melee);
}

void Skill_WeaponPool_ChargedFinale::StopSkill(Character&) {
    if (!Services()) return;
    chargeLevel_ = 0;
    SendCharge();
    NotifyUIOnDeactivate();
}

void Skill_WeaponPool_ChargedFinale::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                         bool replicated) {
    SkillActivatedWeaponPool::ReceiveActiveUpdate(character, state, replicated);
    const int32_t level = GetActiveState().skillSubLevel;
    if (!replicated && level >= 1) SubtractManaCost();
    SetChargeEffect(character, level > 0 ? static_cast<unsigned int>(level) : 0);
}

void Skill_WeaponPool_ChargedFinale::SetChargeEffect(Character& character, unsigned int level) {
    if (chargeAura_ != 0) character.RemoveAura(chargeAura_);
    chargeAura_ = 0;
    // Level 0 is looked up like any other; a level whose aura name is empty ends with no aura and
    // chargeAura_ at 0.
    const std::string& aura = GetSkillProfile().GetChargeAuraName(level);
    if (!aura.empty()) chargeAura_ = character.AddAura(aura, true, 0);
}

}  // namespace GAME
