/*
 * Keeps a buff in force on its host. Install hooks it into the character as a combat filter and
 * applies its bonuses, and ReceiveActiveUpdate takes in the active state and recomputes the shield
 * that ModifyDamage then uses. Update counts a timed buff down and asks the skill services for its
 * removal. The collectors add its attributes to the caller's accumulators, but only while it is
 * active.
 */
#include "Game/skills/SkillBuff.h"

#include "Game/characters/Character.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillBuff, Skill)

SkillBuff::SkillBuff() {
    typeText_ = "^bSkill Buff";
    SetIgnoreMana(true);
}

void SkillBuff::Install(Character* character) {
    if (!character) return;
    character->AddCombatFilter(this);
    // Kept in a member because UnInstall must take back the same amount. Working it out again
    // there could give another number if the level had changed in between.
    allSkillEnhancement_ = static_cast<unsigned int>(GetSkillProfile().GetSkillEnhancement(GetCurrentLevel()));
    if (allSkillEnhancement_ != 0) character->SetAllSkillLevelAugment(allSkillEnhancement_, GetObjectName());
    ApplyBuffOtherEffects(*character, true);
}

void SkillBuff::UnInstall(Character* character) {
    if (!character) return;
    character->RemoveCombatFilter(this);
    // Amount and object name match those given at Install, and 0 is skipped on both sides, so the
    // calls stay paired.
    if (allSkillEnhancement_ != 0) character->RemoveAllSkillLevelAugment(allSkillEnhancement_, GetObjectName());
    ApplyBuffOtherEffects(*character, false);
}

void SkillBuff::RemoveThroughServices() {
    // Without a manager or services nothing happens and the buff stays. Its remaining time is
    // still below 0, so the next update asks again.
    if (SkillServicesBase* services = GetManager() ? GetManager()->GetSkillServices() : nullptr)
        services->RemoveSkillBuff(GetObjectName());
}

void SkillBuff::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    // A total of 0 marks an untimed buff, which is never counted down.
    if (totalTime_ == 0) return;
    remainingTime_ -= milliseconds;
    // The test is strict: with 100 ms left and updates of 50 ms the time goes 50, 0, -50, and the
    // third update asks for removal. ExpireAtNextUpdate relies on this by setting 0, so that any
    // update longer than 0 ms ends the buff.
    if (remainingTime_ < 0) RemoveThroughServices();
}

unsigned int SkillBuff::GetCurrentLevel() const {
    // The level comes from the active state, and a negative one becomes 0 before the unsigned
    // cast, which would otherwise make it huge.
    const int32_t level = GetActiveState().skillSubLevel;
    return level > 0 ? static_cast<unsigned int>(level) : 0;
}

void SkillBuff::InitializeBuff() {
    // The values are cached for ModifyDamage, so a change of level or of the enabled state takes
    // effect on the shield only when this runs again.
    if (IsSkillEnabled()) {
        damageAbsorption_ = GetSkillProfile().GetDamageAbsorption(GetCurrentLevel());
        reductionPercent_ = GetSkillProfile().GetDamageAbsorptionPercent(GetCurrentLevel());
    } else {
        damageAbsorption_ = 0.0f;
        reductionPercent_ = 0.0f;
    }
}

void SkillBuff::ReceiveActiveUpdate(Character& character, const SkillActiveState& state, bool quiet) {
    Skill::ReceiveActiveUpdate(character, state, quiet);
    if (!quiet) PlayCastSounds(character.GetCoords().GetPosition(), state.skillActive);
    ApplyCastVisualEffects(character, state.skillActive);
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
    // Comes after the base class has handled the new state, because the shield is computed from
    // the level in the active state.
    InitializeBuff();
}

float SkillBuff::ModifyDamage(float damage, CombatAttributeType type) {
    // Damage of a type the profile does not list passes through unchanged.
    if (!GetSkillProfile().IsQualifyingDamage(type)) return damage;
    return ShieldDamage(damage, reductionPercent_, damageAbsorption_);
}

// The collectors from here on share one order: leave if inactive, add the profile's share, then
// the modifiers'. The check matters because an installed buff can be inactive and must then add
// nothing.
void SkillBuff::CollectPassiveCharAttributes(CharAttributeAccumulator& acc) const {
    if (!IsActive()) return;
    GetSkillProfile().GetCharAttributes(acc, GetCurrentLevel());
    AddModifierCharAttributes(acc);
}

void SkillBuff::CollectPassiveSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (!IsActive()) return;
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
}

void SkillBuff::CollectPassiveOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsActive()) return;
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void SkillBuff::CollectPassiveOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsActive()) return;
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void SkillBuff::CollectPassiveRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsActive()) return;
    GetSkillProfile().GetRetaliationAttributes(acc, GetCurrentLevel());
    AddModifierRetaliationAttributes(acc);
}

void SkillBuff::CollectPassiveDefenseAttributes(CombatAttributeAccumulator& acc) const {
    if (!IsActive()) return;
    GetSkillProfile().GetDefenseAttributes(acc, GetCurrentLevel());
    AddModifierDefenseAttributes(acc);
}

// The races go unchanged to both the profile and the modifiers, and both add into the same bonus.
void SkillBuff::CollectPassiveRacialBonusDamage(const std::vector<std::string>& races,
                                                RacialBonus_Damage& bonus) const {
    if (!IsActive()) return;
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void SkillBuff::CollectPassiveRacialBonusDefense(const std::vector<std::string>& races,
                                                 RacialBonus_Defense& bonus) const {
    if (!IsActive()) return;
    GetSkillProfile().GetRacialBonusDefense(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDefense(races, bonus);
}

}  // namespace GAME
