/*
 * Holds the behaviour shared by skills: loading a profile with its sounds and props, keeping the
 * level, working out mana cost and cooldown, deciding whether the skill can be used, finding
 * targets and gathering combat parameters. Numbers come from the shared profile at the current
 * level, then from the modifier skills listed in modifiers_. Related objects are held as object
 * ids and looked up at each use, so one that is gone is skipped. A skill may have no manager, and
 * then manager sums count as 0. Update runs the cooldown and, where skill services exist, reports
 * changes of availability.
 */
#include "Game/skills/Skill.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/attributes/CombatAttributeAccumulator.h"
#include "Game/attributes/ParametersCombat.h"
#include "Game/attributes/RacialBonus.h"
#include "Game/attributes/SkillAttributeAccumulator.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/Weapon.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillSecondary.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Projectile.h"
#include "Game/world/Prop.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill, Object)

namespace {
constexpr const char* kSkillSource = "Project/Game/Skill";

// The id is cleared even when the object is already gone, so OnDestroy and the destructor can both
// pass the same field without the second using a stale id.
void DestroyById(uint32_t& id) {
    if (Object* object = Objects().GetObject(id)) Objects().DestroyObjectEx(object, kSkillSource, __LINE__);
    id = 0;
}
}  // namespace

Skill::Skill() : typeText_("^r--- Invalid Type ----") {}

// Nothing here reaches the manager: the skill may outlive it until the
// object manager deletes it.
Skill::~Skill() {
    // Without this mark the skill leaves the objects behind its ids alone.
    if (!maker_.original) return;
    for (uint32_t& id : soundPaks_) DestroyById(id);
    DestroyById(skillSound1_);
    DestroyById(skillSound2_);
    DestroyById(prop1_);  // left by a skill whose OnDestroy never ran
    DestroyById(prop2_);
    DestroyById(petPreview_);
    DestroyById(nextPetPreview_);
}

// ---- Loading ----

void Skill::Load(const LoadTable& table) {
    resourceName_ = Name(MakeFileNameKey(GetObjectName()));
    LoadResources(table);
}

void Skill::LoadResources(const LoadTable& table) {
    // The profile must be in place before the sounds and props below, because their record names
    // are read from it. Without a game engine profile_ keeps the value it had.
    if (gGameEngine) profile_ = gGameEngine->LoadSkillResource(resourceName_, table);
    static const char* const kRanges[] = {"Melee", "Short", "Moderate", "Long", "Maximum"};
    std::string range = table.GetString("distanceProfile", "");
    // The position in kRanges becomes the enum value, so the two orders must match: "Moderate" is
    // index 2. Text that matches none leaves rangeProfile_ unchanged.
    for (int i = 0; i < 5; ++i)
        if (range == kRanges[i]) rangeProfile_ = static_cast<Skill_RangeProfile>(i);
    LoadSounds();
    for (auto [name, id] : {std::pair{&GetSkillProfile().GetPropName1(), &prop1_},
                            std::pair{&GetSkillProfile().GetPropName2(), &prop2_}}) {
        if (name->empty()) continue;
        Object* object = Objects().CreateObjectFromFile(*name);
        if (!object) continue;
        // The record may make an object of another class. Only a Prop's id is kept; anything else
        // is destroyed at once, as no field would hold it for later clean-up.
        if (Objects().GetObject<Prop>(object->GetObjectId()))
            *id = object->GetObjectId();
        else
            Objects().DestroyObjectEx(object, kSkillSource, __LINE__);
    }
}

// The two arrays run in parallel: the name at index i fills the id at index i. The slot numbers
// are fixed by the Play methods further down, for example the hit sound is slot 2, so a change of
// order here has to be made there too.
void Skill::LoadSounds() {
    const SkillProfile& p = GetSkillProfile();
    const std::string* names[9] = {&p.GetWarmUpSoundName(),   &p.GetSwipeSoundName(),      &p.GetHitSoundName(),
                                   &p.GetActivateSoundName(), &p.GetDeactivateSoundName(), &p.GetCastSoundName(),
                                   &p.GetUnCastSoundName(),   &p.GetSkillSound1Name(),     &p.GetSkillSound2Name()};
    uint32_t* ids[9] = {&soundPaks_[0], &soundPaks_[1], &soundPaks_[2], &soundPaks_[3], &soundPaks_[4],
                        &soundPaks_[5], &soundPaks_[6], &skillSound1_,  &skillSound2_};
    for (int i = 0; i < 9; ++i) {
        if (names[i]->empty()) continue;
        // An empty name or a record that makes no SoundPak leaves the id as it was.
        if (SoundPak* pak = Objects().CreateObjectFromFile<SoundPak>(*names[i])) *ids[i] = pak->GetObjectId();
    }
}

// Uses the same key as Load but drops the result, so profile_ is not changed by this call.
void Skill::LoadOriginalSkillResource(const LoadTable& table) const {
    if (gGameEngine) gGameEngine->LoadSkillResource(Name(MakeFileNameKey(GetObjectName())), table);
}

void Skill::PreLoad(bool) {
    for (uint32_t id : soundPaks_)
        if (SoundPak* pak = Objects().GetObject<SoundPak>(id)) pak->PreLoad(false);
    for (uint32_t id : {skillSound1_, skillSound2_})
        if (SoundPak* pak = Objects().GetObject<SoundPak>(id)) pak->PreLoad(false);
    for (uint32_t id : {prop1_, prop2_})
        if (Prop* prop = Objects().GetObject<Prop>(id)) prop->PreLoad(false);
}

// A prop is detached from its parent before it is destroyed, so the parent is not left with an
// attachment to a deleted object. Sound paks wait for the destructor.
void Skill::OnDestroy() {
    for (uint32_t* id : {&prop1_, &prop2_}) {
        if (Prop* prop = Objects().GetObject<Prop>(*id))
            if (Entity* parent = prop->GetAttachParent()) parent->Detach(prop);
        DestroyById(*id);
    }
}

void Skill::UnInstall(Character*) {
    if (!manager_) return;
    // Both removals go by this skill's object id, so they concern only what was registered under
    // it.
    manager_->RemoveWeaponEnchantment(GetObjectId());
    manager_->RemoveCharFxPak(GetObjectId());
}

Prop* Skill::GetProp1() const { return Objects().GetObject<Prop>(prop1_); }
Prop* Skill::GetProp2() const { return Objects().GetObject<Prop>(prop2_); }

// Without a game engine a default-built static profile stands in, so callers can read values
// without a check of their own.
const SkillProfile& Skill::NullSkillProfile() {
    static const SkillProfile empty;
    return gGameEngine ? *gGameEngine->GetNullSkillResource() : empty;
}

// ---- Levels ----

unsigned int Skill::GetCurrentLevel() const {
    // Augmented levels raise only a skill that has a level of its own. With an own level of 3, 4
    // augmented levels and an ultimate level of 6 the result is 6; with an own level of 0 it stays
    // 0.
    if (state_.skillLevel <= 0) return 0;
    return std::min(GetSkillLevel() + augmentedLevel_, GetUltimateLevel());
}

void Skill::AddSkillLevel(unsigned int n) {
    // Summed in 64 bits so that a large n cannot wrap. The cap here is the maximum level, not the
    // ultimate one: 8 plus 5 with a maximum of 10 gives 10. If nothing changes, no update is sent.
    int64_t wanted = static_cast<int64_t>(state_.skillLevel) + n;
    int32_t level = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, GetMaxLevel()));
    if (level == state_.skillLevel) return;
    SetSkillLevel(static_cast<unsigned int>(level));
    SendStateUpdate();
}

void Skill::SubtractSkillLevel(unsigned int n) {
    // The level stops at 0: taking 5 from 2 gives 0, and a skill already at 0 sends nothing.
    int32_t level = std::max<int32_t>(state_.skillLevel - static_cast<int32_t>(n), 0);
    if (level == state_.skillLevel) return;
    SetSkillLevel(static_cast<unsigned int>(level));
    SendStateUpdate();
}

bool Skill::DecrementSkillLevel() {
    if (state_.skillLevel < 1) return false;
    SubtractSkillLevel(1);
    // SetSkillLevel only adds to the active list, so a skill that drops to 0 has to be taken off
    // it here.
    if (state_.skillLevel == 0 && manager_) manager_->RemoveFromActiveList(this);
    return true;
}

// Stores the level without checking its range and without sending it; the add and subtract methods
// clamp first and send afterwards. A caller that sets the level directly has to see to both.
void Skill::SetSkillLevel(unsigned int level) {
    state_.skillLevel = static_cast<int32_t>(level);
    if (manager_) {
        // A temporary skill is kept off the active list whatever its level, as in
        // ReceiveStateUpdate.
        if (level >= 1 && !tempSkill_) manager_->AddToActiveList(this);
        if (manager_->IsMonsterSkill()) state_.skillEnabled = true;
    }
    PreLoadResources();
}

// A negative profile value becomes 0 first; cast directly it would turn into a huge unsigned
// level.
unsigned int Skill::GetMaxLevel() const { return static_cast<unsigned int>(std::max(GetSkillProfile().GetMaxLevel(), 0)); }
unsigned int Skill::GetUltimateLevel() const {
    return static_cast<unsigned int>(std::max(GetSkillProfile().GetUltimateLevel(), 0));
}
unsigned int Skill::GetMasteryLevelRequirement() const { return GetSkillProfile().GetMasteryLevelRequirement(); }
const std::string& Skill::GetDisplayNameTag() const { return GetSkillProfile().GetDisplayNameTag(); }
const std::string& Skill::GetBaseDescriptionTag() const { return GetSkillProfile().GetBaseDescriptionTag(); }
const std::vector<std::string>& Skill::GetSkillDependancy() const { return GetSkillProfile().GetSkillDependancy(); }
bool Skill::IsPetDisplayable() const { return GetSkillProfile().GetPetDisplayable(); }

unsigned int Skill::GetMasteryLevel() const {
    const Skill* mastery = Objects().GetObject<Skill>(masteryId_);
    return mastery ? mastery->GetSkillLevel() : 0;
}

bool Skill::IsBaseSkillEnabled() const {
    // A skill without base skills has nothing to wait for. Otherwise one base with a current level
    // above 0 is enough; they need not all have one.
    if (baseSkills_.empty()) return true;
    for (uint32_t id : baseSkills_)
        if (const Skill* base = Objects().GetObject<Skill>(id); base && base->GetCurrentLevel() > 0) return true;
    return false;
}

// ---- Per-level numbers and attributes ----

bool Skill::MayGiveCharAttributes() const {
    // A quick test that may say yes too often: a modifier counts even if it gives no character
    // attributes. A false answer means there is nothing to collect from the profile or from
    // modifiers.
    const SkillProfile& profile = GetSkillProfile();
    return !modifiers_.empty() || !profile.GetCharAttrStore().GetAttributes().empty() ||
           !profile.GetCharAttrStorePenalty().GetAttributes().empty();
}

bool Skill::MayGiveSkillAttributes() const {
    return !modifiers_.empty() || !GetSkillProfile().GetSkillAttrStore().GetAttributes().empty();
}

// Adds to data rather than replacing it, so callers begin with a fresh object. At current level 0
// the modifiers are left out as well, and data stays untouched.
void Skill::GetSkillModifierData(SkillProfile_Modifiers& data) const {
    unsigned int level = GetCurrentLevel();
    if (level == 0) return;
    data += GetSkillProfile().GetSkillModifierData(level);
    for (uint32_t id : modifiers_)
        if (const Skill_Modifier* modifier = Objects().GetObject<Skill_Modifier>(id)) modifier->GetSkillModifierData(data);
}

void Skill::AddManaCost(float& cost) const {
    // Without a cost at any level and without modifiers it would add only
    // zeros, which change no sum begun at 0 (such a sum is never -0).
    if (!hasModifiers_ && !GetSkillProfile().HasManaCost()) return;
    // Must give the same sum as the manaCost part of GetSkillModifierData: the availability test
    // uses this method, while the mana actually taken comes from the other.
    unsigned int level = GetCurrentLevel();
    if (level == 0) return;
    cost += GetSkillProfile().GetSkillModifierData(level).manaCost;
    for (uint32_t id : modifiers_)
        if (const Skill_Modifier* modifier = Objects().GetObject<Skill_Modifier>(id)) modifier->AddManaCost(cost);
}

// Each call with a game engine draws one seed from the game's random generator.
// DrawOwnSkillAttributeSeed repeats exactly that draw, so a change in the number of draws here has
// to be made there as well.
float Skill::GetOwnSkillAttribute(SkillAttributeType type) const {
    SkillAttributeAccumulator acc;
    acc.SetSeed(gGameEngine ? gGameEngine->GetRandomSeed() : 0);
    GetSkillProfile().GetSkillAttributes(acc, GetCurrentLevel());
    AddModifierSkillAttributes(acc);
    return acc.GetValue(type);
}

// The skill's own part comes first, then what the manager adds; without a manager that second part
// is 0.
float Skill::GetTotalSkillAttribute(SkillAttributeType type) const {
    return GetOwnSkillAttribute(type) + (manager_ ? manager_->GetTotalSkillAttribute(type) : 0.0f);
}

// ---- Mana and cooldown ----

namespace {
// The reduction is in percent: a cost of 40 with 25 gives 30. Above 100 the product turns negative
// and is held at 0, so using a skill never gives mana back.
float ReducedManaCost(float cost, float reduction) { return std::max((1.0f - reduction * 0.01f) * cost, 0.0f); }
}  // namespace

// The seed's value is not read, so the generator is only stepped.
void Skill::DrawOwnSkillAttributeSeed() const {
    if (gGameEngine) gGameEngine->GetRandomGen().Skip(1);
}

// Stands in for GetTotalSkillAttribute where its value is not needed. It has to step the generator
// as often as that method does, or later random results would shift.
void Skill::DrawTotalSkillAttributeSeeds() const { DrawOwnSkillAttributeSeed(); }

float Skill::GetManaCost() const {
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    float reduction = GetTotalSkillAttribute(SkillAttributeType::ManaCostReduction);
    return ReducedManaCost(data.manaCost, reduction);
}

bool Skill::CostsMoreManaThanHeld() const {
    // Without a manager the mana held is 0, so a cost above 0 counts as too much.
    const float mana = manager_ ? manager_->GetCurrentMana() : 0.0f;
    float cost = 0.0f;
    AddManaCost(cost);
    // Every frame asks it of every skill, and most cost nothing: a cost of 0
    // reduced by anything is 0 (or not a number), never more than mana of 0
    // or more, so the reduction's sum is skipped; the draws that seed it are
    // still made, so the game's generator moves as it did.
    if (cost == 0.0f && mana >= 0.0f) {
        DrawTotalSkillAttributeSeeds();
        return false;
    }
    // A cost equal to the mana held is still affordable: 30 against 30 gives false.
    return ReducedManaCost(cost, GetTotalSkillAttribute(SkillAttributeType::ManaCostReduction)) > mana;
}

void Skill::SubtractManaCost() const {
    if (manager_) manager_->SubtractMana(GetManaCost());
}

float Skill::GetCooldownTime() const {
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    float reduction = GetTotalSkillAttribute(SkillAttributeType::CooldownReduction);
    // The profile's seconds become milliseconds: 6 seconds with a 25 percent reduction gives 4500.
    // Unlike the mana cost this has no floor, so a reduction above 100 gives a negative time,
    // which StartCooldown ignores.
    return data.cooldownTime * 1000.0f * (1.0f - reduction * 0.01f);
}

void Skill::StartCooldown() {
    float time = GetCooldownTime();
    if (time <= 0.1f) return;
    ReplaceCooldownTime(time);
}

// A new time can only lengthen the cooldown. With 3000 ms remaining, 2000 is ignored, while 5000
// replaces both the remaining time and the total, so completion starts again from 0.
void Skill::ReplaceCooldownTime(float milliseconds) {
    if (milliseconds > 0.0f && static_cast<float>(cooldownRemaining_) < milliseconds) {
        cooldownRemaining_ = static_cast<int32_t>(milliseconds);
        cooldownTotal_ = cooldownRemaining_;
    }
}

void Skill::ApplyDisruptionCooldownTime(float milliseconds) {
    if (disruptionRestartsCooldown_) ReplaceCooldownTime(milliseconds);
}

// A positive amount shortens the cooldown, 3000 less 1000 leaving 2000; zero or a negative amount
// ends it at once.
void Skill::EndCooldown(int milliseconds) {
    cooldownRemaining_ = milliseconds > 0 ? std::max(cooldownRemaining_ - milliseconds, 0) : 0;
}

float Skill::GetCooldownCompletion() const {
    // A skill that never cooled down counts as complete, which also avoids a division by 0. With
    // 1500 of 6000 ms remaining the result is 0.75.
    if (cooldownTotal_ < 1) return 1.0f;
    return 1.0f - static_cast<float>(cooldownRemaining_) / static_cast<float>(cooldownTotal_);
}

// ---- Availability ----

bool Skill::IsQualifyingWeapons(Weapon_Type right, Weapon_Type left, const std::vector<Weapon_Type>& list) {
    // An empty list sets no demand. Otherwise a match in either hand is enough, so a listed weapon
    // in the left hand qualifies whatever the right one holds.
    if (list.empty()) return true;
    return std::find(list.begin(), list.end(), right) != list.end() ||
           std::find(list.begin(), list.end(), left) != list.end();
}

// Every weapon key the profile reads counts, not only the hand-held ones.
bool Skill::QualifyingWeapon() const {
    Weapon_Type right = Weapon_None, left = Weapon_None;
    if (manager_) manager_->GetWeaponTypes(right, left);
    return IsQualifyingWeapons(right, left, GetSkillProfile().GetQualifyingWeapons());
}

bool Skill::QualifyingHandState() const {
    if (!GetSkillProfile().GetQualifyingDualWeapons()) return true;
    // A skill that demands two weapons fails without a manager, since the hand state is then
    // unknown.
    return manager_ && manager_->GetHandState() == EquipManager_HandState::DualWielded;
}

bool Skill::AllowDualWieldWeapons() const {
    // The skill has to be learned: at current level 0 it does not permit two weapons even if its
    // profile asks for them.
    return GetSkillProfile().GetQualifyingDualWeapons() && GetCurrentLevel() != 0;
}

bool Skill::SetAvailability(bool ignoreMana, bool ignoreCooldown) {
    // All four flags are set before a reason is picked, and the ignore arguments do not affect
    // them, because UseDefaultWhenUnavailable reads the flags later.
    notEnoughMana_ = CostsMoreManaThanHeld();
    coolingDown_ = cooldownRemaining_ > 0;
    weaponUnqualified_ = !QualifyingWeapon();
    handStateUnqualified_ = !QualifyingHandState();
    // The first failing test gives the reason. A skill both short of mana and cooling down reports
    // UseQuery_LowMana, but with ignoreMana it reports UseQuery_CoolingDown.
    if (!ignoreMana && notEnoughMana_) reason_ = UseQuery_LowMana;
    else if (!ignoreCooldown && coolingDown_) reason_ = UseQuery_CoolingDown;
    else if (weaponUnqualified_ || handStateUnqualified_) reason_ = UseQuery_WeaponsUnqualified;
    else if (GetCurrentLevel() == 0) reason_ = UseQuery_NoLevel;
    else {
        reason_ = UseQuery_Usable;
        return true;
    }
    return false;
}

// Relies on the flags left by the last SetAvailability. Wrong weapons always lead to the default;
// lack of mana and cooldown do so only if their own settings allow it.
bool Skill::UseDefaultWhenUnavailable() const {
    if (weaponUnqualified_ || handStateUnqualified_) return true;
    return (notEnoughMana_ && useDefaultWhenShortOfMana_) || (coolingDown_ && useDefaultWhileCoolingDown_);
}

void Skill::Update(Character&, int milliseconds) {
    // The last step may pass 0; availability asks only for a value above 0, so that counts as
    // finished.
    if (cooldownRemaining_ > 0) cooldownRemaining_ -= milliseconds;
    // The cooldown runs everywhere, but only a controlling skill judges its availability;
    // elsewhere skillEnabled arrives through ReceiveStateUpdate.
    if (!IsControllingSkill()) return;
    bool available = SetAvailability(ignoreMana_, false);
    // Sent only when the answer changes, not at every update.
    if (available != state_.skillEnabled) {
        state_.skillEnabled = available;
        SendStateUpdate();
    }
}

// ---- Network state ----

bool Skill::IsControllingSkill() const { return manager_ && manager_->GetSkillServices(); }

void Skill::SendStateUpdate() const {
    if (SkillServicesBase* services = manager_ ? manager_->GetSkillServices() : nullptr)
        services->SendSkillStateUpdate(GetObjectId(), state_);
}

void Skill::SendActiveStateUpdate() const {
    if (SkillServicesBase* services = manager_ ? manager_->GetSkillServices() : nullptr)
        services->SendSkillActiveUpdate(GetObjectId(), activeState_);
}

void Skill::ReceiveStateUpdate(const SkillState& state, bool force) {
    // A controlling skill is the source of this state, so an incoming copy is dropped unless
    // forced.
    if (IsControllingSkill() && !force) return;
    // Has to be compared before state_ is overwritten, or a change of level would go unseen and
    // the resources for it would not be preloaded.
    bool levelChanged = state.skillLevel != state_.skillLevel;
    state_ = state;
    if (manager_) {
        // The active list is brought into line in both directions here, since a received level may
        // have fallen to 0 as well as risen.
        if (state_.skillLevel < 1 || tempSkill_)
            manager_->RemoveFromActiveList(this);
        else
            manager_->AddToActiveList(this);
    }
    if (levelChanged) PreLoadResources();
}

void Skill::ReceiveActiveUpdate(Character&, const SkillActiveState& state, bool) { activeState_ = state; }

// ---- Range and targets ----

float Skill::GetRange() const {
    // 1.0 is the fallback both without a game engine and for a profile value the switch does not
    // list.
    if (!gGameEngine) return 1.0f;
    switch (GetRangeProfile()) {
        case RangeProfile_Melee: return gGameEngine->GetMeleeRange();
        case RangeProfile_Short: return gGameEngine->GetShortRange();
        case RangeProfile_Moderate: return gGameEngine->GetModerateRange();
        case RangeProfile_Long: return gGameEngine->GetLongRange();
        case RangeProfile_Maximum: return gGameEngine->GetMaximumRange();
    }
    return 1.0f;
}

bool Skill::GetValidTarget(const Character&, uint32_t& target, const WorldVec3&, bool, float) const {
    // The base version accepts any use but clears the target, so the id passed in is lost to the
    // caller.
    target = 0;
    return true;
}

bool Skill::IsTargetInRange(const Character& character, uint32_t target, float range) const {
    const Character* other = Objects().GetObject<Character>(target);
    if (!other || !other->IsAlive()) return false;
    float distance = (other->GetCoords().GetPosition() - character.GetCoords().GetPosition()).Length();
    // Measures the gap between the two bodies, not between their centres: 5 apart with extents of
    // 1 and 1.5 leaves 2.5, which is within a range of 3.
    return distance - character.GetExtents() - other->GetExtents() <= range;
}

bool Skill::GetValidMeleeTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                bool useCasterPosition, float radius, bool noSearch) const {
    // A search succeeds even when it finds nobody; target is then 0, so a true result does not
    // promise an enemy. With noSearch and no target the checks below decide instead.
    if (target == 0 && !noSearch) {
        std::vector<uint32_t> found;
        if (gGameEngine)
            gGameEngine->GetTargetsInRadius(character.GetTeam(),
                                            useCasterPosition ? character.GetCoords().GetPosition() : point, radius,
                                            found, 0, false);
        target = found.empty() ? 0 : found.front();
        return true;
    }
    const Character* other = Objects().GetObject<Character>(target);
    bool foe = other && TeamManager::IsFoe(character, *other);
    // A target that is gone or not a foe is cleared along with the false result, so the caller
    // does not keep a useless id.
    if (!foe) target = 0;
    return foe;
}

bool Skill::GetValidRangedTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool,
                                 float radius) const {
    // A given target is only checked, never replaced by a search: if it is not a foe the call
    // fails. Without one the search is centred on the point, as the caster-position argument is
    // unused here.
    if (target != 0) {
        const Character* other = Objects().GetObject<Character>(target);
        if (other && TeamManager::IsFoe(character, *other)) return true;
        target = 0;
        return false;
    }
    std::vector<uint32_t> found;
    if (gGameEngine) gGameEngine->GetTargetsInRadius(character.GetTeam(), point, radius, found, 0, false);
    target = found.empty() ? 0 : found.front();
    return true;
}

bool Skill::GetValidFriendTarget(const Character& character, uint32_t& target, const WorldVec3& point,
                                 bool useCasterPosition, float radius) const {
    if (target != 0) {
        const Character* other = Objects().GetObject<Character>(target);
        if (other && TeamManager::IsFriend(character, *other)) return true;
        target = 0;
        return false;
    }
    std::vector<uint32_t> found;
    // The last argument is true here and false in the two foe searches; it asks for friends.
    if (gGameEngine)
        gGameEngine->GetTargetsInRadius(character.GetTeam(),
                                        useCasterPosition ? character.GetCoords().GetPosition() : point, radius,
                                        found, 0, true);
    // The caster may be among those found. That is noted before its id is removed, so another
    // friend is preferred and the caster serves only as the last choice.
    bool foundSelf = std::find(found.begin(), found.end(), character.GetObjectId()) != found.end();
    found.erase(std::remove(found.begin(), found.end(), character.GetObjectId()), found.end());
    if (!found.empty()) {
        target = found.front();
        return true;
    }
    if (foundSelf) {
        target = character.GetObjectId();
        return true;
    }
    // Unlike the melee and ranged searches, finding nobody here is a failure.
    target = 0;
    return false;
}

// Turns an animation event name into a place on the character. The hand events map to differently
// named attachment points, the four special hits use their own name, and other events give the
// character's own coordinates.
WorldCoords Skill::GetCoordsFromCallback(const Character& character, const Name& event) {
    const std::string& name = event.ToString();
    if (name == "RightHandHit") return character.GetAttachedCoords(Name("R Hand"));
    if (name == "LeftHandHit") return character.GetAttachedCoords(Name("L Hand"));
    if (name == "SpecialHit01" || name == "SpecialHit02" || name == "SpecialHit03" || name == "SpecialHit04")
        return character.GetAttachedCoords(event);
    return character.GetCoords();
}

// ---- Combat parameters ----

void Skill::CollectCombatParameters(const Character& attacker, const Character* defender, ParametersCombatStyle style,
                                    bool withWeapon, uint32_t weaponId, ParametersCombat& params,
                                    float damagePercent) const {
    // Racial bonuses depend on the defender's races, so without a defender this whole part is
    // skipped and damagePercent stays as given.
    if (defender) {
        std::vector<std::string> races = defender->GetRace();
        RacialBonus_Damage bonus;
        CollectLocalRacialBonusDamage(races, bonus);
        // The cast is needed because the attacker arrives const while its contribution is asked
        // for through a non-const object.
        if (GetSkillProfile().IncludeRacialDamage())
            const_cast<Character&>(attacker).ContributeRacialBonusDamage(races, weaponId, bonus);
        params.racialBonusDamage = bonus.absolute;
        if (bonus.percent > 0.0f) {
            // With a racial percentage, 0 is taken as full damage before the bonus is added: 0
            // with a bonus of 20 becomes 120, and 50 becomes 70. The bonus is added in points, not
            // multiplied.
            if (damagePercent == 0.0f) damagePercent = 100.0f;
            damagePercent += bonus.percent;
            gEngine->LogChannel(0, gLogCombat, "^bRacial Bonus Damage Percent %f", damagePercent);
        }
        if (bonus.absolute > 0.0f)
            gEngine->LogChannel(0, gLogCombat, "^bRacial Bonus Damage Absolute %f", bonus.absolute);
    }
    params.style = style;
    params.attackerId = attacker.GetObjectId();

    // A reference into params, so all that is gathered below ends up in the caller's object.
    CombatAttributeAccumulator& acc = params.accumulator;
    CollectLocalOffensiveModifierAttributes(acc);
    if (manager_) manager_->CollectAvailableOffensiveModifierAttributes(acc);
    CollectLocalOffensiveDamageAttributes(acc);
    // Without the weapon, its damage attributes are left out and the offensive reduction stays 0;
    // the attacker's total damage reductions still apply.
    float offensiveReduction = 0.0f;
    if (withWeapon) {
        if (manager_) manager_->CollectAvailableOffensiveDamageAttributes(weaponId, acc);
        offensiveReduction = attacker.GetOffensiveReduction();
    }
    // Has to follow every collecting call above, since it works on what the accumulator holds at
    // that moment.
    acc.ProcessDamage(attacker, damagePercent, offensiveReduction, attacker.GetTotalDamageReductionPercent(),
                      attacker.GetTotalDamageReductionAbsolute());
    params.offensiveAbility = manager_ ? manager_->CalculateOffensiveAbility(0.0f) : 0.0f;
    params.fumbleChance = attacker.GetFumbleDamage();
    // GetManaCost draws a random seed when there is a game engine, so moving or repeating this
    // call changes the generator's later results.
    params.manaCost = GetManaCost();
}

void Skill::CollectLocalOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    GetSkillProfile().GetOffensiveDamageAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveDamageAttributes(acc);
}

void Skill::CollectLocalOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    GetSkillProfile().GetOffensiveModifierAttributes(acc, GetCurrentLevel());
    AddModifierOffensiveModifierAttributes(acc);
}

void Skill::CollectLocalRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const {
    GetSkillProfile().GetRacialBonusDamage(races, bonus, GetCurrentLevel());
    AddModifierRacialBonusDamage(races, bonus);
}

void Skill::Cancel(Character& character) {
    CombatManager& combat = character.GetCombatManager();
    // A hand without a weapon is skipped, so this also works for a character with one weapon or
    // none.
    for (uint32_t id : {combat.GetRightHandWeapon(), combat.GetLeftHandWeapon()})
        if (Weapon* weapon = Objects().GetObject<Weapon>(id)) weapon->DisableWeaponTrail();
}

// ---- Modifier, secondary and base skills ----

namespace {
// Visits the modifiers in list order and passes over ids whose object is gone or is not a
// Skill_Modifier. All the AddModifier collectors below go through it and add to the accumulator or
// bonus they are given.
template <class F>
void ForEachModifier(const std::vector<uint32_t>& ids, F f) {
    for (uint32_t id : ids)
        if (const Skill_Modifier* modifier = Objects().GetObject<Skill_Modifier>(id)) f(*modifier);
}
}  // namespace

void Skill::AddModifierCharAttributes(CharAttributeAccumulator& acc) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierCharAttributes(acc); });
}
void Skill::AddModifierSkillAttributes(SkillAttributeAccumulator& acc) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierSkillAttributes(acc); });
}
void Skill::AddModifierOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierOffensiveDamageAttributes(acc); });
}
void Skill::AddModifierOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierOffensiveModifierAttributes(acc); });
}
void Skill::AddModifierRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierRetaliationAttributes(acc); });
}
void Skill::AddModifierDefenseAttributes(CombatAttributeAccumulator& acc) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierDefenseAttributes(acc); });
}
void Skill::AddModifierRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierRacialBonusDamage(races, bonus); });
}
void Skill::AddModifierRacialBonusDefense(const std::vector<std::string>& races, RacialBonus_Defense& bonus) const {
    ForEachModifier(modifiers_, [&](const Skill_Modifier& m) { m.CollectModifierRacialBonusDefense(races, bonus); });
}

void Skill::GetModifierInfo(unsigned int index, std::string& recordPath, unsigned int& level) const {
    // A bad index or a missing modifier leaves both outputs as they were, so the caller should set
    // them beforehand.
    if (index >= modifiers_.size()) return;
    if (const Skill* modifier = Objects().GetObject<Skill>(modifiers_[index])) {
        recordPath = modifier->GetObjectName();
        level = modifier->GetCurrentLevel();
    }
}

void Skill::AddProjectileModifier(ProjectileBase* projectile) const {
    if (!projectile || GetCurrentLevel() == 0) return;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    const SkillProfile_ProjectileModifiers& own = GetSkillProfile().GetSkillProjectileModifierData(GetCurrentLevel());
    ProjectileModifierEntry entry;
    entry.skillId = GetObjectId();
    // Radius and piercing add two sources: data, which already includes the modifier skills, and
    // this skill's own projectile values. A radius of 2 in data and 1.5 of its own gives 3.5. The
    // fragment values come from its own alone.
    entry.explosionRadius = data.explosionRadius + own.explosionRadius;
    entry.fragmentsName = own.fragmentsName;
    entry.fragmentsMin = own.fragmentsLaunchNumberMin;
    entry.fragmentsMax = own.fragmentsLaunchNumberMax;
    entry.piercingChance = data.projectilePiercing + own.piercingChance;
    projectile->AddProjectileModifier(entry);
    // Projectile modifiers then add themselves to the same projectile, after this skill's entry.
    for (uint32_t id : modifiers_)
        if (const Skill_ProjectileModifier* modifier = Objects().GetObject<Skill_ProjectileModifier>(id))
            modifier->AddProjectileModifier(projectile);
}

// By index: a secondary skill may cascade further, but never edits this list.
void Skill::PrimaryActivateSecondarySkills(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                           const WorldVec3& point) {
    for (size_t i = 0; i < secondarySkills_.size(); ++i)
        if (SkillSecondary* secondary = Objects().GetObject<SkillSecondary>(secondarySkills_[i]))
            secondary->PrimaryActivateNow(character, target, ids, point);
}

void Skill::ActivateSecondarySkills(Character& character, uint32_t target, const std::vector<uint32_t>& ids,
                                    const WorldVec3& point) {
    for (size_t i = 0; i < secondarySkills_.size(); ++i)
        if (SkillSecondary* secondary = Objects().GetObject<SkillSecondary>(secondarySkills_[i]))
            secondary->ActivateNow(character, target, ids, point);
}

void Skill::PrimaryStopSecondarySkills(Character& character) {
    for (size_t i = 0; i < secondarySkills_.size(); ++i)
        if (SkillSecondary* secondary = Objects().GetObject<SkillSecondary>(secondarySkills_[i]))
            secondary->PrimaryStop(character);
}

std::u16string Skill::GetBaseNamesText() const {
    std::u16string text;
    const LocalizationManager& loc = *LocalizationManager::Instance();
    // Each base name is translated first and then placed in the list format. The pieces are joined
    // as they come, so any separator has to be part of that format.
    for (uint32_t id : baseSkills_)
        if (const Skill* base = Objects().GetObject<Skill>(id))
            text += loc.Format("SkillBaseNamesFormat", loc.Format(base->GetDisplayNameTag().c_str()));
    return text;
}

std::string Skill::GetBaseNameText() const {
    // Gives the tag of the first base skill that still exists, not translated text; empty when
    // there is none.
    for (uint32_t id : baseSkills_)
        if (const Skill* base = Objects().GetObject<Skill>(id)) return base->GetDisplayNameTag();
    return {};
}

// ---- Sounds ----

void Skill::PlayPak(uint32_t pakId, const WorldVec3& position) const {
    // A slot whose sound was not loaded finds no pak and stays silent, so callers need no check.
    if (SoundPak* pak = Objects().GetObject<SoundPak>(pakId)) pak->Play(position, false, true);
}
// The slot numbers in these methods follow the order set in LoadSounds.
void Skill::PlaySwipeSound(const WorldVec3& p) const { PlayPak(soundPaks_[1], p); }
void Skill::PlayHitSound(const WorldVec3& p) const { PlayPak(soundPaks_[2], p); }
void Skill::PlaySkillSound1(const WorldVec3& p) const { PlayPak(skillSound1_, p); }
void Skill::PlaySkillSound2(const WorldVec3& p) const { PlayPak(skillSound2_, p); }
void Skill::PlayWarmUpSound(const WorldVec3& p) const { PlayPak(soundPaks_[0], p); }
void Skill::PlayActivateSound(const WorldVec3& p) const { PlayPak(soundPaks_[3], p); }
void Skill::PlayDeactivateSound(const WorldVec3& p) const { PlayPak(soundPaks_[4], p); }
void Skill::PlayCastSound(const WorldVec3& p) const { PlayPak(soundPaks_[5], p); }
void Skill::PlayUnCastSound(const WorldVec3& p) const { PlayPak(soundPaks_[6], p); }
void Skill::PlayCastSounds(const WorldVec3& p, bool on) const { on ? PlayCastSound(p) : PlayUnCastSound(p); }
void Skill::PlayActivatedSounds(const WorldVec3& p, bool on) const {
    on ? PlayActivateSound(p) : PlayDeactivateSound(p);
}

}  // namespace GAME
