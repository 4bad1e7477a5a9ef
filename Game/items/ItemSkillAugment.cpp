/*
 * Gathers skill raises and granted skills from one or more item records, then applies them to a
 * character and takes them off again. Loading stores names and levels and sums the cost figures,
 * but makes no skill objects; CreateSkills does that, and granted skills can be installed or shown
 * only after it. Install and Remove walk the same lists, so these must not change while the
 * augments are on a character. The granted skill objects belong to this class and are destroyed
 * when it is cleared or destructed.
 */
#include "Game/items/ItemSkillAugment.h"

#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

namespace {

// The display-name tag of the skill record's shared profile; empty when none is known.
std::string DisplayNameTag(const std::string& recordName) {
    // Without a game engine the line is still built, with an empty skill name.
    if (!gGameEngine) return {};
    return gGameEngine->GetSkillResource(Name(MakeFileNameKey(recordName)))->GetDisplayNameTag();
}

}  // namespace

ItemSkillAugment::~ItemSkillAugment() { Clear(); }

void ItemSkillAugment::Clear() {
    // The ids live in grantedSkills_, so the objects go before the list is emptied. Looking up by
    // id skips a skill that was not created or no longer exists.
    for (const GrantedSkill& granted : grantedSkills_)
        if (Skill* skill = Objects().GetObject<Skill>(granted.skillId))
            Objects().DestroyObjectEx(skill, "Project/Game/ItemSkillAugment", __LINE__);
    skillAugments_.clear();
    masteryAugments_.clear();
    allSkillLevel_ = 0;
    grantedSkills_.clear();
    costInfo_.Zero();
}

void ItemSkillAugment::Load(const LoadTable& record) {
    struct Kind {
        const char* levelKey[2];
        const char* nameKey[2];
        std::vector<Augment>* list;
    } kinds[] = {
        {{"augmentSkillLevel1", "augmentSkillLevel2"}, {"augmentSkillName1", "augmentSkillName2"}, &skillAugments_},
        {{"augmentMasteryLevel1", "augmentMasteryLevel2"}, {"augmentMasteryName1", "augmentMasteryName2"},
         &masteryAugments_},
    };
    for (const Kind& kind : kinds) {
        for (int n = 0; n < 2; ++n) {
            // Level 0 means the slot is unused, and its name is not even read.
            uint32_t level = static_cast<uint32_t>(record.GetInt(kind.levelKey[n], 0));
            if (level == 0) continue;
            std::string name = record.GetString(kind.nameKey[n], "");
            if (name.empty()) continue;
            NormalizeFileName(name);
            kind.list->push_back({name, level});
            // Cost figures grow with each accepted raise: skill levels 2 and 3 plus an all-skills
            // raise of 1 give augmentLevel 6 and augmentCount 3. Granted skills do not enter them.
            costInfo_.augmentLevel += level;
            costInfo_.augmentCount += 1;
        }
    }
    uint32_t all = static_cast<uint32_t>(record.GetInt("augmentAllLevel", 0));
    if (all != 0) {
        // Records merge into a single raise: 1 from the base and 2 from a prefix install as one
        // raise of 3, yet count as two augments in the cost.
        allSkillLevel_ += all;
        costInfo_.augmentLevel += all;
        costInfo_.augmentCount += 1;
    }
    std::string granted = record.GetString("itemSkillName", "");
    // The id 0 marks a skill whose object is still to be made by CreateSkills.
    if (!granted.empty())
        grantedSkills_.push_back({granted, static_cast<uint32_t>(record.GetInt("itemSkillLevel", 0)), 0});
}

void ItemSkillAugment::LoadFromFile(const std::string& recordName) {
    if (const LoadTable* record = Objects().LoadTableFile(recordName)) Load(*record);
}

void ItemSkillAugment::CreateSkills() {
    for (GrantedSkill& granted : grantedSkills_) {
        // Skills that already have an object are kept, so a repeated call fills in just the
        // missing ones, including those whose creation failed before and left id 0.
        if (Objects().GetObject<Skill>(granted.skillId)) continue;
        Skill* skill = Objects().CreateObjectFromFile<Skill>(granted.name, 0, true);
        granted.skillId = skill ? skill->GetObjectId() : 0;
        if (skill) skill->SetAsItemSkill(true);
    }
}

void ItemSkillAugment::Install(Character& character) const {
    for (const Augment& augment : skillAugments_) character.SetSkillLevelAugment(augment.name, augment.level);
    for (const Augment& augment : masteryAugments_) character.SetMasteryLevelAugment(augment.name, augment.level);
    if (allSkillLevel_ != 0) character.SetAllSkillLevelAugment(allSkillLevel_, "");
    for (const GrantedSkill& granted : grantedSkills_)
        if (granted.level != 0 && Objects().GetObject<Skill>(granted.skillId))
            character.AddItemSkill(granted.skillId, granted.level);
}

// Hands back the same names and levels that Install passed in, so call it before Clear or a
// further Load; otherwise the amounts removed would differ from those added.
void ItemSkillAugment::Remove(Character& character) const {
    for (const Augment& augment : skillAugments_) character.RemoveSkillLevelAugment(augment.name, augment.level);
    for (const Augment& augment : masteryAugments_) character.RemoveMasteryLevelAugment(augment.name, augment.level);
    if (allSkillLevel_ != 0) character.RemoveAllSkillLevelAugment(allSkillLevel_, "");
    for (const GrantedSkill& granted : grantedSkills_)
        if (Objects().GetObject<Skill>(granted.skillId)) character.RemoveItemSkill(granted.skillId);
}

void ItemSkillAugment::GetUIDisplayText(GameTextClass textClass, std::vector<GameTextLine>& lines) const {
    const LocalizationManager& text = *LocalizationManager::Instance();
    for (const Augment& augment : skillAugments_)
        lines.emplace_back(textClass, text.Format("ItemSkillIncrement", augment.level, DisplayNameTag(augment.name)),
                           false);
    for (const Augment& augment : masteryAugments_)
        lines.emplace_back(textClass, text.Format("ItemMasteryIncrement", augment.level, DisplayNameTag(augment.name)),
                           false);
    if (allSkillLevel_ != 0) lines.emplace_back(textClass, text.Format("ItemAllSkillIncrement", allSkillLevel_), false);
    // The blank line and heading below belong to the granted skills, so an item without them ends
    // here.
    if (grantedSkills_.empty()) return;
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    lines.emplace_back(GameTextClass::ItemSkillHeading, text.Format("tagItemGrantSkill"), false);
    for (const GrantedSkill& granted : grantedSkills_)
        if (const Skill* skill = Objects().GetObject<Skill>(granted.skillId))
            skill->CreateUISkillName(GameTextClass::ItemSkillName, lines);
}

}  // namespace GAME
