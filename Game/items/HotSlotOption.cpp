/*
 * Implements what a quick slot can hold, a potion type or a skill, behind one interface for use,
 * status, pictures, text and saving. An option keeps a type or an object id and looks up the
 * controller, bag or skill again at each call, so a vanished object shows up as a null that every
 * lookup has to handle. Potion pictures and names come from a table shared by all potion options,
 * which the host fills through SetDefaultPotionData. StreamProperties serves both saving and
 * loading, so the order of its fields is the saved format.
 */
#include "Game/items/HotSlotOption.h"

#include <array>

#include "Engine/IOStream.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/GameTextLine.h"
#include "Game/items/PlayerInventoryCtrl.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/SkillProfile.h"

namespace GAME {

namespace {

// Returned by reference wherever there is no picture, so it has to outlive the call; a local
// string would leave the caller with a dangling reference.
const std::string kNoName;

// The host's pictures and name for each potion type.
struct DefaultPotionData {
    std::string up;
    std::string down;
    std::u16string name;
};
// Created at the first call and kept until the program ends. The rows are indexed by the potion
// type's value, so callers check the type first.
std::array<DefaultPotionData, 2>& DefaultPotions() {
    static std::array<DefaultPotionData, 2> table;
    return table;
}

}  // namespace

// --- HotSlotOption ---

const std::string& HotSlotOption::GetBitmapNameUp() const { return kNoName; }
const std::string& HotSlotOption::GetBitmapNameDown() const { return kNoName; }

void HotSlotOption::DeepCopy(const HotSlotOption* other) {
    // A null source leaves this option unchanged. Otherwise both options refer to the same player
    // afterwards.
    if (!other) return;
    player_ = other->player_;
    storedType_ = other->storedType_;
}

ControllerPlayer* HotSlotOption::GetPlayerController() const {
    return player_ ? Objects().GetObject<ControllerPlayer>(player_->GetControllerId()) : nullptr;
}

// --- HotSlotOptionPotion ---

void HotSlotOptionPotion::SetDefaultPotionData(OPTION_POTION_DEFAULT_TYPE type, const std::string& up,
                                               const std::string& down, const std::u16string& name) {
    // Refuses any other type, since the value becomes the table index below.
    if (type != OPTION_POTION_HEALTH && type != OPTION_POTION_MANA) return;
    DefaultPotionData& row = DefaultPotions()[static_cast<size_t>(type)];
    row.up = up.substr(0, kMaxDefaultText);
    row.down = down.substr(0, kMaxDefaultText);
    row.name = name.substr(0, kMaxDefaultText);
}

bool HotSlotOptionPotion::operator==(const HotSlotOption& other) const {
    // The base comparison comes first; the cast then gives null for an option of another kind,
    // which counts as unequal.
    if (!HotSlotOption::operator==(other)) return false;
    const auto* potion = dynamic_cast<const HotSlotOptionPotion*>(&other);
    return potion && potion->type_ == type_;
}

void HotSlotOptionPotion::Activate(bool& targetingNeeded, bool& activated) {
    targetingNeeded = false;
    activated = false;
    ControllerPlayer* controller = GetPlayerController();
    // The controller is null when there is no player, so testing it first also covers the
    // GetPlayer() call that follows.
    if (!controller || !GetPlayer()->IsAlive() || !HasValidType()) return;
    activated = controller->GetInventoryCtrl().UsePotionOfType(type_, 0.8f, 1.2f);
}

float HotSlotOptionPotion::GetCooldownCompletion() const {
    const ControllerPlayer* controller = GetPlayerController();
    if (!controller || !HasValidType()) return 1.0f;
    const PlayerInventoryCtrl& bag = controller->GetInventoryCtrl();
    const int32_t total = bag.GetTotalCooldown(type_);
    // Guards the division below: a type without a cooldown counts as ready.
    if (total == 0) return 0.0f;
    // The share still to wait, going from 1 down to 0 as the current value rises to the total.
    // With a total of 8 and a current value of 2 it is 0.75.
    return 1.0f - static_cast<float>(bag.GetCurrentCooldown(type_)) / static_cast<float>(total);
}

HotSlotOptionStatus HotSlotOptionPotion::GetStatus() const {
    const ControllerPlayer* controller = GetPlayerController();
    if (!controller) return HotSlotOptionStatus_Unavailable;
    // The count is tested before the cooldown, so an exhausted type reports none left even while
    // it is cooling down.
    if (controller->GetInventoryCtrl().GetTotalPotions(type_) < 1) return HotSlotOptionStatus_NoneLeft;
    return GetCooldownCompletion() <= 0.0f ? HotSlotOptionStatus_Ready : HotSlotOptionStatus_CoolingDown;
}

int HotSlotOptionPotion::GetNumberAvailable() const {
    const ControllerPlayer* controller = GetPlayerController();
    if (!controller || !HasValidType()) return 0;
    return static_cast<int>(controller->GetInventoryCtrl().GetTotalPotions(type_));
}

const std::string& HotSlotOptionPotion::GetBitmapNameUp() const {
    // The reference points into the shared table, so a later SetDefaultPotionData for this type
    // changes the text behind it.
    return HasValidType() ? DefaultPotions()[static_cast<size_t>(type_)].up : kNoName;
}

const std::string& HotSlotOptionPotion::GetBitmapNameDown() const {
    return HasValidType() ? DefaultPotions()[static_cast<size_t>(type_)].down : kNoName;
}

void HotSlotOptionPotion::GetDisplayName(std::u16string& name) const {
    name.clear();
    // The name needs a controller as well as a valid type, whereas the pictures need just the
    // type.
    if (GetPlayerController() && HasValidType()) name = DefaultPotions()[static_cast<size_t>(type_)].name;
}

void HotSlotOptionPotion::GetRolloverText(std::vector<GameTextLine>& lines) const {
    std::u16string name;
    GetDisplayName(name);
    // A line is added even when the name came back empty.
    lines.emplace_back(GameTextClass(8), name, false);
}

void HotSlotOptionPotion::StreamProperties(IOStream* stream) {
    if (!stream) return;
    // The kind of option is written here but not read here. On loading, the stream must already
    // stand past it, at the field below.
    if (!stream->IsReading()) {
        int32_t stored = SLOT_TYPE_POTION;
        stream->StreamInt32("storedType", stored);
    }
    // Streamed through a plain integer, so that a loaded value can be checked before it becomes a
    // type.
    int32_t type = type_;
    stream->StreamInt32("storedDefaultType", type);
    // Only the two known types are kept; anything else leaves the option
    // without a type, and the next validation empties its slot.
    type_ = type == OPTION_POTION_HEALTH || type == OPTION_POTION_MANA ? OPTION_POTION_DEFAULT_TYPE(type)
                                                                       : OPTION_POTION_NONE;
}

// --- HotSlotOptionSkill ---

namespace {
// Id 0 means no skill and is answered without a lookup.
const Skill* LiveSkill(uint32_t id) { return id ? Objects().GetObject<Skill>(id) : nullptr; }
}  // namespace

bool HotSlotOptionSkill::Validate() {
    // Tested before the id: a skill that failed to load also has id 0, and the next line would
    // pass it as a valid empty option.
    if (unresolved_) return false;
    if (skillId_ == 0) return true;
    const Player* player = GetPlayer();
    return player && player->GetSkillManager().IsSkillValidForUse(skillId_, true);
}

bool HotSlotOptionSkill::operator==(const HotSlotOption& other) const {
    if (!HotSlotOption::operator==(other)) return false;
    const auto* skill = dynamic_cast<const HotSlotOptionSkill*>(&other);
    return skill && skill->skillId_ == skillId_;
}

void HotSlotOptionSkill::Activate(bool& targetingNeeded, bool& activated) {
    targetingNeeded = false;
    activated = false;
    const Skill* skill = LiveSkill(skillId_);
    if (!skill) return;
    // A skill that needs a target is not sent from here; the caller learns through the flag that
    // it must obtain one first.
    if (skill->GetSkillType() != Skill::SkillType_NoTarget) {
        targetingNeeded = true;
        return;
    }
    Player* player = GetPlayer();
    ControllerPlayer* controller = GetPlayerController();
    if (!player || !controller) return;
    // A skill without a target is sent with the player's own id and position in place of one.
    uint32_t target = player->GetObjectId();
    activated = controller->SendSkillAction(*player, false, false, skillId_, player->GetPathPosition(), target);
}

float HotSlotOptionSkill::GetCooldownCompletion() const {
    const Skill* skill = LiveSkill(skillId_);
    return skill ? skill->GetCooldownCompletion() : 0.0f;
}

HotSlotOptionStatus HotSlotOptionSkill::GetStatus() const {
    const Skill* skill = LiveSkill(skillId_);
    if (!skill) return HotSlotOptionStatus_Unavailable;
    switch (skill->GetReason()) {
        case Skill::UseQuery_Usable: return HotSlotOptionStatus_Ready;
        case Skill::UseQuery_CoolingDown: return HotSlotOptionStatus_CoolingDown;
        case Skill::UseQuery_LowMana: return HotSlotOptionStatus_LowMana;
        case Skill::UseQuery_WeaponsUnqualified: return HotSlotOptionStatus_Unusable;
        // Every other reason is merged into unavailable, as is a missing skill above.
        default: return HotSlotOptionStatus_Unavailable;
    }
}

const std::string& HotSlotOptionSkill::GetBitmapNameUp() const {
    const Skill* skill = LiveSkill(skillId_);
    // The pictures belong to the skill's profile, which the game engine looks up by resource name;
    // without engine, skill or profile the name is empty.
    const SkillProfile* profile = skill && gGameEngine ? gGameEngine->GetSkillResource(skill->GetResourceName()) : nullptr;
    return profile ? profile->GetUpBitmapName() : kNoName;
}

const std::string& HotSlotOptionSkill::GetBitmapNameDown() const {
    const Skill* skill = LiveSkill(skillId_);
    const SkillProfile* profile = skill && gGameEngine ? gGameEngine->GetSkillResource(skill->GetResourceName()) : nullptr;
    return profile ? profile->GetDownBitmapName() : kNoName;
}

void HotSlotOptionSkill::GetDisplayName(std::u16string& name) const {
    name.clear();
    if (const Skill* skill = LiveSkill(skillId_))
        name = LocalizationManager::Instance()->Format(skill->GetDisplayNameTag().c_str());
}

void HotSlotOptionSkill::GetRolloverText(std::vector<GameTextLine>& lines) const {
    // A missing skill adds no lines, unlike a potion, which adds its name line regardless.
    if (const Skill* skill = LiveSkill(skillId_)) GameEngine::GenerateUISkillInfo(skill, lines);
}

void HotSlotOptionSkill::ResolveSkillId(const std::string& name, uint32_t& id, bool isItemSkill) const {
    const Player* player = GetPlayer();
    // Without a player the id stays as the caller set it, so the caller must start it at 0.
    if (!player) return;
    const SkillManager& skills = player->GetSkillManager();
    id = isItemSkill ? skills.FindItemSkillId(name) : skills.FindSkillId(name);
}

std::string HotSlotOptionSkill::GetSkillRecord(uint32_t id) const {
    const Skill* skill = LiveSkill(id);
    return skill ? skill->GetObjectName() : std::string();
}

void HotSlotOptionSkill::StreamProperties(IOStream* stream) {
    if (!stream) return;
    const Skill* skill = LiveSkill(skillId_);
    // Saved by record name, which is resolved to an object id again on loading. Both values are
    // taken from the live skill for writing, and reading replaces them.
    std::string name = GetSkillRecord(skillId_);
    bool itemSkill = skill && skill->IsItemSkill();
    if (!stream->IsReading()) {
        int32_t stored = SLOT_TYPE_SKILL;
        stream->StreamInt32("storedType", stored);
    }
    stream->StreamString("skillName", name);
    stream->StreamBool("isItemSkill", itemSkill);
    if (!stream->IsReading()) return;
    uint32_t id = 0;
    // Needs the player to be set already, since the name is looked up among that player's skills;
    // item skills have a search of their own.
    if (!name.empty()) ResolveSkillId(name, id, itemSkill);
    SetSkillId(id);
    // Tells a lost skill from an empty option. A name that finds nothing leaves id 0 and sets the
    // flag, so Validate fails; an empty name also leaves id 0 but clears the flag, and Validate
    // passes.
    unresolved_ = !name.empty() && id == 0;
}

}  // namespace GAME
