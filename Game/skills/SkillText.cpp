// The lines of text the skill window shows for a skill.
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

namespace {
// The instance is dereferenced unchecked, so the localization manager must exist before any skill
// text is built.
const LocalizationManager& Text() { return *LocalizationManager::Instance(); }

void Append(std::vector<GameTextLine>& lines, GameTextClass c, const std::vector<std::u16string>& texts) {
    GameTextLine::AppendLines(texts, c, lines);
}

// Formats one tag into one line. The arguments must fit the placeholders of that tag's text, in
// number, order and type.
template <class... Args>
void Line(std::vector<GameTextLine>& lines, GameTextClass c, const char* tag, const Args&... args) {
    lines.emplace_back(c, Text().Format(tag, args...), false);
}
}  // namespace

// The display tag is looked up first and its text then goes through the plain format. An item
// skill gets the short mark here, while the heading uses the longer tag.
std::u16string Skill::CreateUISkillName() const {
    std::u16string name = Text().Format("SimpleStringFormat", Text().Format(GetDisplayNameTag().c_str()));
    if (itemSkill_) name += Text().Format("tagItemSkillShort");
    return name;
}

// Unlike the overload that returns a string, this one adds no item mark, even when itemSkill_ is
// set.
void Skill::CreateUISkillName(GameTextClass c, std::vector<GameTextLine>& lines) const {
    Line(lines, c, "SimpleStringFormat", Text().Format(GetDisplayNameTag().c_str()));
}

void Skill::CreateUINameText(GameTextClass c, std::vector<GameTextLine>& lines) const {
    Line(lines, c, "SimpleStringFormat", Text().Format(GetDisplayNameTag().c_str()));
}

// Adds two lines, the name and then the base description. The item mark is joined to the name
// before the line is made, so both share one line.
void Skill::CreateUISkillHeading(std::vector<GameTextLine>& lines) const {
    std::u16string name = Text().Format("SimpleStringFormat", Text().Format(GetDisplayNameTag().c_str()));
    if (itemSkill_) name += Text().Format("tagItemSkill");
    lines.emplace_back(GameTextClass::SkillName, name, false);
    Line(lines, GameTextClass::SkillDescription, "SimpleStringFormat",
         Text().Format(GetBaseDescriptionTag().c_str()));
}

void Skill::AppendStoreTexts(GameTextClass c, std::vector<GameTextLine>& lines, bool withSkillAttributes) const {
    AppendStoreTexts(c, lines, withSkillAttributes, GetCurrentLevel());
}

// The order of the blocks is the order on screen: damage, character, skill, retaliation, defense,
// racial. The level is a parameter, so a caller can ask for one other than the current.
// AppendNextStoreTexts follows the same order, and a store added here needs its counterpart there.
void Skill::AppendStoreTexts(GameTextClass c, std::vector<GameTextLine>& lines, bool withSkillAttributes,
                             unsigned int level) const {
    const SkillProfile& p = GetSkillProfile();
    TextList a, b, d;
    p.GetDamageAttrStore().CreateText(a, b, d, level);
    for (TextList* list : {&a, &b, &d}) Append(lines, c, *list);
    TextList charFirst, charSecond;
    p.GetCharAttrStore().CreateText(charFirst, charSecond, level);
    // The penalty store is handed the same two lists as the bonus store, so neither list is
    // appended until both stores have run.
    p.GetCharAttrStorePenalty().CreateText(charFirst, charSecond, level);
    Append(lines, c, charFirst);
    Append(lines, c, charSecond);
    // CreateUIShortSummaryText passes false and so leaves this block out; the full parameter text
    // passes true.
    if (withSkillAttributes) {
        TextList skill;
        p.GetSkillAttrStore().CreateText(skill, level);
        Append(lines, c, skill);
    }
    TextList r1, r2, r3;
    p.GetRetaliationAttrStore().CreateText(r1, r2, r3, level);
    for (TextList* list : {&r1, &r2, &r3}) Append(lines, c, *list);
    TextList defBase, defBonus;
    p.GetDefenseAttrStore().CreateText(defBase, defBonus, level);
    Append(lines, c, defBase);
    Append(lines, c, defBonus);
    if (const RacialBonus* racial = p.GetRacialBonus()) racial->GetUIDisplayText(level, c, lines);
}

// Gives each store the current and the next level together, so the store itself decides how to
// word the step between them. The skill attributes have no switch here and are always included.
void Skill::AppendNextStoreTexts(GameTextClass c, std::vector<GameTextLine>& lines) const {
    const SkillProfile& p = GetSkillProfile();
    unsigned int level = GetCurrentLevel();
    // There is no cap at this point. An unlearned skill asks for the pair 0 and 1, a skill at
    // level 4 for 4 and 5.
    unsigned int next = level + 1;
    TextList a, b, d;
    p.GetDamageAttrStore().CreateNextText(a, b, d, level, next);
    for (TextList* list : {&a, &b, &d}) Append(lines, c, *list);
    TextList charFirst, charSecond;
    p.GetCharAttrStore().CreateNextText(charFirst, charSecond, level, next);
    p.GetCharAttrStorePenalty().CreateNextText(charFirst, charSecond, level, next);
    Append(lines, c, charFirst);
    Append(lines, c, charSecond);
    TextList skill;
    p.GetSkillAttrStore().CreateNextText(skill, level, next);
    Append(lines, c, skill);
    TextList r1, r2, r3;
    p.GetRetaliationAttrStore().CreateNextText(r1, r2, r3, level, next);
    for (TextList* list : {&r1, &r2, &r3}) Append(lines, c, *list);
    TextList defBase, defBonus;
    p.GetDefenseAttrStore().CreateNextText(defBase, defBonus, level, next);
    Append(lines, c, defBase);
    Append(lines, c, defBonus);
    if (const RacialBonus* racial = p.GetRacialBonus()) racial->GetUINextDisplayText(level, next, c, lines);
}

void Skill::CreateUIParameterText(std::vector<GameTextLine>& lines) const {
    unsigned int level = GetCurrentLevel();
    // An unlearned skill has no current values, so not even the level title is shown.
    if (level == 0) return;
    Line(lines, GameTextClass::SkillLevelTitles, "tagCurrentLevel", level);
    CreateUISpecializedText(GameTextClass::SkillStatsCurrent, lines);
    CreateUIModifierText(GameTextClass::SkillStatsCurrent, lines);
    AppendStoreTexts(GameTextClass::SkillStatsCurrent, lines, true);
}

// There is no level 0 check here, unlike the current text: an unlearned skill is titled with level
// 1 and shows what the first point would give.
void Skill::CreateUINextParameterText(std::vector<GameTextLine>& lines) const {
    Line(lines, GameTextClass::SkillLevelTitles, "tagNextLevel", GetCurrentLevel() + 1);
    CreateUINextSpecializedText(lines);
    CreateUINextModifierText(lines);
    AppendNextStoreTexts(GameTextClass::SkillStatsNext, lines);
}

// Two sources are joined: the skill fills in its own modifier data, while the projectile modifiers
// come straight from the profile for the current level.
void Skill::CreateUIModifierText(GameTextClass c, std::vector<GameTextLine>& lines) const {
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    data.CreateText(c, lines);
    GetSkillProfile().GetSkillProjectileModifierData(GetCurrentLevel()).CreateText(c, lines);
}

// The next level's values where they change.
void Skill::CreateUINextModifierText(std::vector<GameTextLine>& lines) const {
    unsigned int level = GetCurrentLevel();
    // Past the ultimate level there is nothing to compare. With an ultimate level of 10, level 9
    // goes on (10 is not above 10) and level 10 stops here.
    if (level + 1 > GetUltimateLevel()) return;
    const SkillProfile& p = GetSkillProfile();
    // A copy, so the subtractions below leave the profile's own record alone. Both sides come from
    // the profile, not from the skill's GetSkillModifierData that the current text uses.
    SkillProfile_Modifiers change = p.GetSkillModifierData(level + 1);
    const SkillProfile_Modifiers& now = p.GetSkillModifierData(level);
    // Each field becomes next minus now: a mana cost of 10 rising to 12 leaves 2 to print. A field
    // with no subtraction here would reach CreateText with its whole next value, so a new field in
    // the struct needs a line of its own.
    change.manaCost -= now.manaCost;
    change.activeLifeCost -= now.activeLifeCost;
    change.activeManaCost -= now.activeManaCost;
    change.activeDuration -= now.activeDuration;
    change.targetRadius -= now.targetRadius;
    change.targetAngle -= now.targetAngle;
    // The counts are unsigned: a smaller next one shows no line, as a float change below 0 does.
    change.targetNumber = change.targetNumber > now.targetNumber ? change.targetNumber - now.targetNumber : 0;
    change.speedAcceleration -= now.speedAcceleration;
    change.explosionRadius -= now.explosionRadius;
    change.projectileLaunchNumber = change.projectileLaunchNumber > now.projectileLaunchNumber
                                        ? change.projectileLaunchNumber - now.projectileLaunchNumber
                                        : 0;
    change.projectilePiercing -= now.projectilePiercing;
    change.CreateText(GameTextClass::SkillStatsNext, lines);
    // The projectile modifiers are a separate record with the same treatment: copy the next level,
    // subtract the current one, print what is left.
    SkillProfile_ProjectileModifiers projectile = p.GetSkillProjectileModifierData(level + 1);
    const SkillProfile_ProjectileModifiers& nowProjectile = p.GetSkillProjectileModifierData(level);
    projectile.explosionRadius -= nowProjectile.explosionRadius;
    projectile.piercingChance -= nowProjectile.piercingChance;
    projectile.CreateText(GameTextClass::SkillStatsNext, lines);
}

// Shared by the current and the next text. The values are those of the level passed in, not
// differences; next changes just the label of the charge line and which preview pet is described.
// A value that is not set adds no line.
void Skill::AppendSpecializedText(GameTextClass c, unsigned int level, std::vector<GameTextLine>& lines,
                                  bool next) const {
    const SkillProfile& p = GetSkillProfile();
    if (int charge = p.GetMaxChargeLevel(level); charge != 0)
        Line(lines, c, "SkillIntFormat", charge, Text().Format(next ? "SkillChargeMaxMod" : "SkillChargeMax"));
    // The count takes no level, so the current and the next text show the same number. A single
    // projectile is not worth a line.
    if (p.GetNumberOfProjectiles() > 1) Line(lines, c, "SkillNumProjectilesFormat", p.GetNumberOfProjectiles());
    if (int weight = p.GetChanceWeight(level); weight != 0) Line(lines, c, "SkillChanceWeight", weight);
    if (float percent = p.GetLifeMonitorPercent(level); percent > 0) Line(lines, c, "LifeMonitorPercent", percent);
    if (float chance = p.GetActivationChance(level); chance > 0)
        Line(lines, c, "SkillPercentFormat", chance, Text().Format("SkillActivationChance"));
    if (float v = p.GetLifeBonus(level); v > 0) Line(lines, c, "SkillLifeBonus", v);
    if (float v = p.GetManaBonus(level); v > 0) Line(lines, c, "SkillManaBonus", v);
    if (float v = p.GetDamageAbsorption(level); v > 0) Line(lines, c, "SkillDamageAbsorption", v);
    if (float v = p.GetDamageAbsorptionPercent(level); v > 0) Line(lines, c, "SkillDamageAbsorptionPercent", v);
    // The tags do not depend on the level either. The title appears only when at least one tag
    // will follow it.
    if (!p.GetQualifyingDamageTags().empty()) {
        Line(lines, c, "tagDamageAbsorptionTitle");
        for (const std::string& tag : p.GetQualifyingDamageTags())
            Line(lines, c, "formatQualifyingDamage", Text().Format(tag.c_str()));
    }
    // Limits of 0 and 1 add no line; the first one shown is 2.
    if (int limit = p.GetPetLimit(level); limit > 1) Line(lines, c, "SkillPetLimit", limit);
    // The pet's name is read from a preview object, so these lines appear only while the chosen
    // preview id still finds a Character.
    if (const Character* pet = Objects().GetObject<Character>(next ? nextPetPreview_ : petPreview_)) {
        Line(lines, c, "SkillPetDescriptionHeading", pet->GetObjectName());
        // The time is held in milliseconds and shown in seconds: 4500 becomes 4.5. The float
        // divisor keeps the fraction.
        if (p.GetSpawnObjectTimeToLive(level) > 0)
            Line(lines, c, "tagSkillPetTimeToLive", p.GetSpawnObjectTimeToLive(level) / 1000.0f);
    }
    // The cast drops the fraction, so 12.7 is shown as 12.
    if (float enhancement = p.GetSkillEnhancement(level); enhancement != 0)
        Line(lines, c, "SkillEnhancement", static_cast<int>(enhancement));
}

void Skill::CreateUISpecializedText(GameTextClass c, std::vector<GameTextLine>& lines) const {
    // The values would be asked for at level 0 without this check. CreateUIShortSummaryText calls
    // here with no check of its own, so it belongs here and not in the callers.
    if (GetCurrentLevel() == 0) return;
    AppendSpecializedText(c, GetCurrentLevel(), lines, false);
}

void Skill::CreateUINextSpecializedText(std::vector<GameTextLine>& lines) const {
    // Level 0 is welcome here, since it asks for the values of level 1.
    AppendSpecializedText(GameTextClass::SkillStatsNext, GetCurrentLevel() + 1, lines, true);
}

// The class passed in only chooses between two pairs of styles, one for the name and one for the
// stats. The values are the current level's in both cases.
void Skill::CreateUIShortSummaryText(GameTextClass c, std::vector<GameTextLine>& lines) const {
    bool next = c == GameTextClass::SkillStatsNext;
    GameTextClass nameClass = next ? GameTextClass::PetSkillNameNext : GameTextClass::PetSkillNameCurrent;
    GameTextClass statsClass = next ? GameTextClass::PetSkillStatsNext : GameTextClass::PetSkillStatsCurrent;
    CreateUINameText(nameClass, lines);
    CreateUISpecializedText(statsClass, lines);
    CreateUIModifierText(statsClass, lines);
    // AppendStoreTexts does not test the level itself, so an unlearned skill is stopped here and
    // keeps just its name and modifier lines.
    if (GetCurrentLevel() > 0) AppendStoreTexts(statsClass, lines, false);
}

}  // namespace GAME
