/*
 * Holds the skills of one character: its own, the copies its items give, and the active buffs,
 * kept as object ids and looked up when used, so a skill destroyed elsewhere is passed over.
 * Loading creates the skills and ties modifiers and secondary skills to their base; the attribute
 * methods then add up what skills and buffs give. List positions double as reference numbers, so a
 * released item skill is blanked instead of erased. Initialize must come before
 * SetAsControllingManager, which passes the parent on to the services.
 */
#include "Game/skills/SkillManager.h"

#include <algorithm>

#include "Engine/ObjectManager.h"
#include "Game/characters/CharFxPak.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/core/Utility.h"
#include "Game/items/EquipManager.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/Weapon.h"
#include "Game/characters/Player.h"
#include "Game/network/ClientRequests.h"
#include "Game/network/ItemLedger.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillBuff.h"
#include "Game/skills/SkillManagerObjects.h"
#include "Game/skills/SkillOnDeath.h"
#include "Game/skills/SkillSecondary.h"
#include "Game/skills/SkillServices_Character.h"
#include "Game/skills/Skill_Mastery.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/skills/Skill_WPAttack.h"

namespace GAME {


namespace {

// A client's player's purse is the server's: what its reclamation spent or
// gave back there is told.
void TellPurseChange(Character& character, uint32_t before) {
    // Acts only if the character is a player. The 64-bit difference lets a loss come out negative:
    // from 500 down to 300 tells -200.
    if (auto* player = Objects().GetObject<Player>(character.GetObjectId()))
        TellGold(*player, int64_t{character.GetCurrentMoney()} - before);
}

constexpr const char* kDefaultWPAttack = "Records/Skills/Default/DefaultWPBasicAttack.dbr";
constexpr const char* kDefaultWeaponAttack = "Records/Skills/Default/DefaultWeaponAttack.dbr";

const char* NameOf(const Character* character) { return character ? character->GetObjectName().c_str() : ""; }
}  // namespace

// Each step multiplies by 5 and adds the next byte: for the bytes 97 and 98 the result is 5 * 97 +
// 98 = 583. The bytes are read as unsigned so that those above 127 do not count as negative. The
// hash tells upper from lower case, so lookups must use the same MakeFileNameKey form as the
// stored keys.
size_t SkillManager::BuffNameHash::operator()(const std::string& name) const {
    size_t h = 0;
    for (unsigned char c : name) h = 5 * h + c;
    return h;
}

// Both hands count as generic until CollectWeapons has looked at them.
SkillManager::SkillManager()
    : activeBuffs_(100), rightWeaponType_(Weapon_Generic), leftWeaponType_(Weapon_Generic) {}

SkillManager::~SkillManager() {
    for (const std::vector<uint32_t>* list : {&skills_, &itemSkills_})
        for (uint32_t id : *list)
            if (Skill* skill = FindSkillObject(id)) {
                // Detached before it is destroyed, so the skill cannot call back into a manager
                // that is itself being torn down.
                skill->SetManager(nullptr);
                Objects().DestroyObjectEx(skill, kSkillManagerSource, __LINE__);
            }
    for (const auto& [name, entry] : activeBuffs_) {
        DestroySkillObject(entry.buff);
        DestroySkillObject(entry.modifier1);
        DestroySkillObject(entry.modifier2);
    }
    DestroyCharFxPaks();
    // Owned since SetAsControllingManager; on a manager that was not the controlling one this is a
    // delete of null, which does nothing.
    delete services_;
}

void SkillManager::Initialize(CombatManager* combatManager, Character* parent) {
    combatManager_ = combatManager;
    parent_ = parent;
}

void SkillManager::SetAsControllingManager() {
    // Creates the services once. They get the parent known at this moment, and a later Initialize
    // does not update them.
    if (services_) return;
    services_ = new SkillServices_Character();
    services_->SetParent(parent_);
}

// ---- What the skills ask of their owner ----

EquipManager_HandState SkillManager::GetHandState() const {
    return combatManager_ ? combatManager_->GetHandState() : EquipManager_HandState::NoWeapon;
}

// Answers what the last CollectWeapons found, so a change of weapon shows only after the types
// have been collected again.
void SkillManager::GetWeaponTypes(Weapon_Type& right, Weapon_Type& left) const {
    right = rightWeaponType_;
    left = leftWeaponType_;
}

void SkillManager::SubtractMana(float amount) {
    if (parent_) parent_->SubtractMana(amount);
}

void SkillManager::SubtractLife(float amount, const PlayStatsDamageType& kind) {
    if (parent_) parent_->SubtractLife(amount, kind);
}

// Without a parent or a combat manager this and the following queries answer 0, so callers need no
// check of their own.
float SkillManager::GetCurrentMana() const { return parent_ ? parent_->GetCurrentMana() : 0.0f; }
uint32_t SkillManager::GetRightHandWeapon() const { return combatManager_ ? combatManager_->GetRightHandWeapon() : 0; }
uint32_t SkillManager::GetLeftHandWeapon() const { return combatManager_ ? combatManager_->GetLeftHandWeapon() : 0; }
uint32_t SkillManager::GetArmorId() const { return combatManager_ ? combatManager_->GetEquipmentArmorId() : 0; }
float SkillManager::GetTotalSkillAttribute(SkillAttributeType type) const { return skillAttributes_.GetValue(type); }
float SkillManager::GetAttackSpeed() const { return parent_ ? parent_->GetAttackSpeed() : 0.0f; }
float SkillManager::GetSpellCastSpeed() const { return parent_ ? parent_->GetSpellCastSpeed() : 0.0f; }

float SkillManager::CalculateOffensiveAbility(float bonus) const {
    return parent_ ? parent_->DesignerCalculateOffensiveAbility(bonus) : 0.0f;
}

void SkillManager::ForceSpeedUpdate() {
    if (parent_) parent_->ForceSpeedUpdate();
}

void SkillManager::AllowDualWieldWeapons(bool allow) {
    if (parent_) parent_->AllowDualWieldWeapons(allow);
}

void SkillManager::CollectWeaponTypes() { CollectWeapons(); }

// One look-up a hand gives both the kinds and the hand state GetHandState answers.
EquipManager_HandState SkillManager::CollectWeapons() {
    const Weapon* right = nullptr;
    const Weapon* left = nullptr;
    if (combatManager_) {
        right = combatManager_->GetEquipManager().FindRightHandWeapon();
        left = combatManager_->GetEquipManager().FindLeftHandWeapon();
    }
    // An empty hand is stored as generic, which makes it look the same as a generic weapon in
    // GetWeaponTypes.
    rightWeaponType_ = right ? right->GetWeaponType() : Weapon_Generic;
    leftWeaponType_ = left ? left->GetWeaponType() : Weapon_Generic;
    return combatManager_ ? EquipManager::HandStateOf(right, left) : EquipManager_HandState::NoWeapon;
}

// ---- Loading ----

void SkillManager::Load(const LoadTable& record) {
    auto readList = [&record](const char* key, std::vector<uint32_t>& out) {
        std::vector<int> values;
        record.GetIntArray(key, values);
        // Replaces the old values, so loading a second record does not append to the first.
        out.assign(values.begin(), values.end());
    };
    readList("masteryIncrementLevel", masteryIncrementLevels_);
    readList("reclamationPointTiers", reclamationPointTiers_);
    readList("reclamationPointCosts", reclamationPointCosts_);
}

// The two ids carry over from one call to the next, so the order of the records decides the links.
// In the order mastery, skill A, modifier, skill B, the modifier is tied to A and the mastery, and
// B then becomes the base for whatever follows it.
uint32_t SkillManager::CreateAndLoadSkill(const char* recordName, unsigned int level, uint32_t& masteryId,
                                          uint32_t& baseSkillId) {
    Skill* skill = FindSkillObject(FindSkillId(recordName));
    if (!skill) {
        skill = Objects().CreateObjectFromFile<Skill>(recordName, 0, true);
        if (!skill) {
            gEngine->Log(1, "SkillManager::Unable to create skill (%s) (%s)", recordName, NameOf(parent_));
            return 0;
        }
        skill->SetManager(this);
        ListSkill(*skill);
        AddToUISkillList(skill->GetObjectId());
        skill->SetSkillLevel(level);
    } else if (!skill->GetClassInfo().IsA(Skill_Modifier::classInfo)) {
        gEngine->Log(1, "SkillManager::Tried to create duplicate non-modifier skill (%s)", recordName);
        return 0;
    }

    uint32_t id = skill->GetObjectId();
    if (skill->GetClassInfo().IsA(Skill_Mastery::classInfo)) {
        masteryId = id;
        // A new mastery starts without a base, so a modifier does not get tied to a skill of the
        // previous mastery.
        baseSkillId = 0;
    } else if (skill->GetClassInfo().IsA(Skill_Modifier::classInfo)) {
        skill->AddMastery(masteryId);
        skill->AddBaseSkill(baseSkillId);
        if (Skill* base = FindSkillObject(baseSkillId)) base->AddModifier(id);
    } else if (skill->GetClassInfo().IsA(SkillSecondary::classInfo)) {
        skill->AddMastery(masteryId);
        skill->AddBaseSkill(baseSkillId);
        if (Skill* base = FindSkillObject(baseSkillId)) base->AddSecondarySkill(id);
        // The secondary skill becomes the base in turn, so modifiers that follow are tied to it
        // and not to the skill it belongs to.
        baseSkillId = id;
    } else {
        // Also noted in its own list, from which SelectWeaponPoolSkill draws.
        if (skill->GetClassInfo().IsA(Skill_WPAttack::classInfo)) weaponPoolAttacks_.push_back(id);
        skill->AddMastery(masteryId);
        baseSkillId = id;
        if (skill->GetClassInfo().IsA(SkillOnDeath::classInfo)) onDeathSkills_.push_back(id);
    }
    return id;
}

void SkillManager::LoadSkills(const LoadTable& record, unsigned int count) {
    // A count outside 1 to 31 loads nothing; it is not cut to the range.
    if (count < 1 || count > 31) return;
    uint32_t masteryId = 0, baseSkillId = 0;
    int difficulty = gGameEngine ? static_cast<int>(gGameEngine->GetGameDifficulty()) : 0;
    for (unsigned int n = 1; n <= count; ++n) {
        std::string nameKey = "skillName" + std::to_string(n);
        std::string name = record.GetString(nameKey.c_str(), "");
        // A gap in the numbering is skipped, and the skills after it are still loaded.
        if (name.empty()) continue;
        std::string levelKey = "skillLevel" + std::to_string(n);
        // The level is an array indexed by the game difficulty, with 0 as the default: at
        // difficulty 2 the third value is asked for.
        int level = record.GetIntAt(levelKey.c_str(), difficulty, 0);
        CreateAndLoadSkill(name.c_str(), static_cast<unsigned int>(level), masteryId, baseSkillId);
    }
}

void SkillManager::LoadSkills(const std::string& recordFile, unsigned int count) {
    if (recordFile.empty()) return;
    // The file has to be loaded before its table can be fetched.
    Objects().LoadTableFile(recordFile);
    LoadSkills(Objects().GetLoadTable(recordFile), count);
}

// The two default attacks are created directly, so they get no mastery and no base. If the pooled
// one cannot be created the other is still made, and 0 is returned only if the plain weapon attack
// fails.
uint32_t SkillManager::LoadDefaultSkills() {
    if (auto* pooled = Objects().CreateObjectFromFile<Skill_WPAttack>(kDefaultWPAttack, 0, true)) {
        pooled->SetManager(this);
        defaultWPSkillId_ = pooled->GetObjectId();
        ListSkill(*pooled);
        AddToUISkillList(defaultWPSkillId_);
        pooled->SetSkillLevel(1);
        // Read once, after the level is set, because the weight is asked of the skill itself; the
        // pool choice uses this stored number from then on.
        defaultWPChanceWeight_ = static_cast<uint32_t>(pooled->GetChanceWeight(true));
    }
    Skill* weapon = Objects().CreateObjectFromFile<Skill>(kDefaultWeaponAttack, 0, true);
    if (!weapon) return 0;
    weapon->SetManager(this);
    defaultSkillId_ = weapon->GetObjectId();
    ListSkill(*weapon);
    AddToUISkillList(defaultSkillId_);
    weapon->SetSkillLevel(1);
    return defaultSkillId_;
}

void SkillManager::PreLoad(bool flag) {
    if (gGameEngine) skillAttributes_.SetSeed(gGameEngine->GetRandomSeed());
    for (uint32_t id : skills_)
        if (Skill* skill = FindSkillObject(id)) skill->PreLoad(flag);
    // Item copies stay listed at level 0 after their item is taken off, so those are left out
    // here.
    for (uint32_t id : itemSkills_)
        if (Skill* skill = FindSkillObject(id); skill && skill->GetCurrentLevel() > 0) skill->PreLoad(flag);
}

// ---- Lookups ----

void SkillManager::ListSkill(const Skill& skill) {
    const std::string& name = skill.GetObjectName();
    uint32_t first = skill.GetObjectId();
    // The walk looks for an earlier skill whose name is equal by file-name rules even if spelled
    // differently. It runs before the new id is appended, so the index entry points to the first
    // of its name.
    for (uint32_t id : skills_)
        if (const Skill* listed = FindSkillObject(id); listed && FileNamesEqual(listed->GetObjectName(), name)) {
            first = id;
            break;
        }
    skills_.push_back(skill.GetObjectId());
    // Does not overwrite an entry that exists. If the skill it names is destroyed later,
    // FindListedSkill falls back to walking the list.
    skillsByName_.try_emplace(name, first);
}

// A skill's id is never another skill's (skills are made under new ids), so
// an indexed skill still alive is the first of its name the walk would find.
Skill* SkillManager::FindListedSkill(const std::string& recordName) const {
    if (auto named = skillsByName_.find(recordName); named != skillsByName_.end())
        if (Skill* skill = FindSkillObject(named->second)) return skill;
    // Reached for a spelling that is not indexed or an indexed skill that is gone.
    for (uint32_t id : skills_)
        if (Skill* skill = FindSkillObject(id); skill && FileNamesEqual(skill->GetObjectName(), recordName)) return skill;
    return nullptr;
}

uint32_t SkillManager::FindSkillId(const std::string& recordName) const {
    if (const Skill* skill = FindListedSkill(recordName)) return skill->GetObjectId();
    // Listed skills take precedence; an active buff is found only if none of them has the name.
    auto buff = activeBuffs_.find(MakeFileNameKey(recordName));
    return buff != activeBuffs_.end() ? buff->second.buff : 0;
}

// Gives the id of the copy this manager made, not that of the item's own skill.
uint32_t SkillManager::FindItemSkillId(const std::string& recordName) const {
    for (uint32_t id : itemSkills_) {
        const Skill* skill = FindSkillObject(id);
        if (skill && FileNamesEqual(skill->GetObjectName(), recordName)) return id;
    }
    return 0;
}

uint32_t SkillManager::GetSkillReferenceNumber(uint32_t skillId) const {
    // Has to be caught first: released item skills leave 0 in their place, and a search for 0
    // would find one of those.
    if (skillId == 0) return 0xFFFFFFFFu;
    auto at = std::find(skills_.begin(), skills_.end(), skillId);
    if (at != skills_.end()) return static_cast<uint32_t>(at - skills_.begin());
    at = std::find(itemSkills_.begin(), itemSkills_.end(), skillId);
    // The third item skill gets the base plus 2. The number holds only as long as entries keep
    // their places.
    if (at != itemSkills_.end()) return kItemSkillReferenceBase + static_cast<uint32_t>(at - itemSkills_.begin());
    return 0xFFFFFFFFu;
}

uint32_t SkillManager::GetSkillIdFromReference(uint32_t reference) const {
    if (reference < skills_.size() && skills_[reference] != 0) return skills_[reference];
    // For a reference below the base the unsigned subtraction wraps round to a large number, which
    // the size test then turns down.
    uint32_t item = reference - kItemSkillReferenceBase;
    return item < itemSkills_.size() ? itemSkills_[item] : 0;
}

bool SkillManager::IsSkillValidForUse(uint32_t skillId, bool isItem) const {
    const Skill* skill = FindSkillObject(skillId);
    if (!skill) return false;
    // The character's own skills need a level whatever isItem says; an item copy at level 0 passes
    // only if the use comes from an item.
    if (std::find(skills_.begin(), skills_.end(), skillId) != skills_.end()) return skill->GetSkillLevel() != 0;
    if (std::find(itemSkills_.begin(), itemSkills_.end(), skillId) != itemSkills_.end())
        return isItem || skill->GetSkillLevel() != 0;
    return false;
}

bool SkillManager::IsSkillBuffActive(const std::string& buffName) const {
    return activeBuffs_.count(MakeFileNameKey(buffName)) != 0;
}

uint32_t SkillManager::GetSkillMasteriesActive() const {
    uint32_t count = 0;
    for (uint32_t id : activeList_)
        if (const auto* mastery = FindSkillObject<Skill_Mastery>(id); mastery && mastery->GetCurrentLevel() != 0) ++count;
    return count;
}

// Picks by the same test as GetSkillMasteriesActive, so the number of values appended matches that
// count.
void SkillManager::GetSkillMasteries(std::vector<uint32_t>& out) const {
    for (uint32_t id : activeList_)
        if (const auto* mastery = FindSkillObject<Skill_Mastery>(id); mastery && mastery->GetCurrentLevel() != 0)
            out.push_back(mastery->GetEnumeration());
}

uint32_t SkillManager::GetNumRegularSkillPoints() const {
    uint32_t sum = 0;
    for (uint32_t id : activeList_) {
        const Skill* skill = FindSkillObject(id);
        // The default attacks are left out because LoadDefaultSkills gives them level 1 without a
        // point being spent.
        if (!skill || id == defaultSkillId_ || id == defaultWPSkillId_ || skill->IsSkillTheMasterySkill()) continue;
        sum += skill->GetSkillLevel();
    }
    return sum;
}

// The counterpart of GetNumRegularSkillPoints: the two sums share no skill, and together they
// cover the active list apart from the default attacks.
uint32_t SkillManager::GetNumMasteryPoints() const {
    uint32_t sum = 0;
    for (uint32_t id : activeList_) {
        const Skill* skill = FindSkillObject(id);
        if (!skill || id == defaultSkillId_ || id == defaultWPSkillId_ || !skill->IsSkillTheMasterySkill()) continue;
        sum += skill->GetSkillLevel();
    }
    return sum;
}

uint32_t SkillManager::GetNumOfNonMasterySkillsWithPoints() const {
    uint32_t count = 0;
    for (uint32_t id : activeList_) {
        const Skill* skill = FindSkillObject(id);
        if (!skill || skill->GetClassInfo().IsA(Skill_Mastery::classInfo) || id == defaultSkillId_ || id == defaultWPSkillId_) continue;
        if (skill->GetCurrentLevel() != 0) ++count;
    }
    return count;
}

// A record with fewer costs than tiers would index past the list: its last cost serves.
uint32_t SkillManager::GetCurrentSkillReclamationCost() const {
    if (reclamationPointCosts_.empty()) return 0;
    size_t n = reclamationPointTiers_.size();
    // With fewer than two tiers there is no range to search, and the first cost applies.
    size_t index = 0;
    if (n >= 2) {
        // Starts at the last tier, which has no upper bound, and the loop looks for a lower one.
        // With tiers 0, 10 and 20, 12 points used lie between 10 and 20 and give index 1, while 25
        // match no range and keep index 2.
        index = n - 1;
        for (size_t i = 0; i + 1 < n; ++i)
            if (reclamationPointTiers_[i] <= reclamationPointsUsed_ && reclamationPointsUsed_ < reclamationPointTiers_[i + 1]) {
                index = i;
                break;
            }
    }
    return reclamationPointCosts_[std::min(index, reclamationPointCosts_.size() - 1)];
}

// ---- Changes ----

void SkillManager::IncrementSkill(uint32_t skillId, unsigned int amount) {
    if (Skill* skill = FindSkillObject(skillId)) skill->IncrementSkillLevel(amount);
}

// Walks the character's own skills only, so item copies and active buffs are not raised or lowered
// with them. The predicate chooses which skills count.
template <class Pass>
void SkillManager::ChangeAugments(unsigned int level, bool raise, Pass pass) {
    for (uint32_t id : skills_) {
        Skill* skill = FindSkillObject(id);
        if (!skill || !pass(*skill)) continue;
        if (raise)
            skill->IncrementAugmentedSkillLevel(level);
        else
            skill->DecrementAugmentedSkillLevel(level);
    }
}

// Adds to the augment that is already there. To undo it, RemoveSkillLevelAugment has to be called
// with the same name and level.
void SkillManager::SetSkillLevelAugment(const std::string& skillName, unsigned int level) {
    if (Skill* skill = FindSkillObject(FindSkillId(skillName))) skill->IncrementAugmentedSkillLevel(level);
}

void SkillManager::RemoveSkillLevelAugment(const std::string& skillName, unsigned int level) {
    if (Skill* skill = FindSkillObject(FindSkillId(skillName))) skill->DecrementAugmentedSkillLevel(level);
}

// The name is compared byte for byte: items pass an empty one, so every skill counts.
void SkillManager::SetAllSkillAugment(unsigned int level, const std::string& exceptName) {
    ChangeAugments(level, true, [&exceptName](const Skill& skill) { return skill.GetObjectName() != exceptName; });
}

void SkillManager::RemoveAllSkillAugment(unsigned int level, const std::string& exceptName) {
    ChangeAugments(level, false, [&exceptName](const Skill& skill) { return skill.GetObjectName() != exceptName; });
}

void SkillManager::SetMasteryAugment(const std::string& masteryName, unsigned int level) {
    uint32_t mastery = FindSkillId(masteryName);
    ChangeAugments(level, true, [&masteryName, mastery](const Skill& skill) {
        // The mastery itself matches by its name, its skills by its id. If the mastery is not
        // found the id is 0, and without the extra test skills that have no mastery would match.
        return skill.GetObjectName() == masteryName || (mastery != 0 && skill.GetMasteryId() == mastery);
    });
}

// Uses the same test as SetMasteryAugment, so lowering reaches the skills that raising did as long
// as the name still finds the same mastery.
void SkillManager::RemoveMasteryAugment(const std::string& masteryName, unsigned int level) {
    uint32_t mastery = FindSkillId(masteryName);
    ChangeAugments(level, false, [&masteryName, mastery](const Skill& skill) {
        return skill.GetObjectName() == masteryName || (mastery != 0 && skill.GetMasteryId() == mastery);
    });
}

void SkillManager::AddItemSkill(uint32_t sourceSkillId, unsigned int level) {
    auto mapped = itemSkillMap_.find(sourceSkillId);
    // A source that already has a copy only gets its level set. This is also how an item put on
    // again revives the copy that RemoveItemSkill left at level 0.
    if (mapped != itemSkillMap_.end()) {
        if (Skill* copy = FindSkillObject(mapped->second)) copy->SetSkillLevel(level);
        return;
    }
    ReleaseOrphanedItemSkills();
    const Skill* source = FindSkillObject(sourceSkillId);
    if (!source) return;
    Skill* copy = Objects().CreateObjectFromFile<Skill>(source->GetObjectName(), 0, true);
    if (!copy) return;
    // The copy is marked as a temporary item skill and given its manager before it gets a level or
    // appears in a list.
    copy->SetAsTempSkill(true);
    copy->SetAsItemSkill(true);
    copy->SetManager(this);
    copy->SetSkillLevel(level);
    itemSkills_.push_back(copy->GetObjectId());
    // itemGives_ runs parallel to itemSkills_: both grow together, because ForAttributeSkills
    // reads them with one index.
    itemGives_.push_back(NoteGives(*copy));
    itemSkillMap_[sourceSkillId] = copy->GetObjectId();
    AddToUISkillList(copy->GetObjectId());
}

void SkillManager::RemoveItemSkill(uint32_t sourceSkillId) {
    auto mapped = itemSkillMap_.find(sourceSkillId);
    if (mapped == itemSkillMap_.end()) return;
    // The copy is put at level 0 and not destroyed, so it keeps its reference number while the
    // source skill exists.
    if (Skill* copy = FindSkillObject(mapped->second)) copy->SetSkillLevel(0);
    ReleaseOrphanedItemSkills();
}

void SkillManager::ReleaseOrphanedItemSkills() {
    for (auto mapped = itemSkillMap_.begin(); mapped != itemSkillMap_.end();) {
        // A copy lives as long as the skill it was made from; once that is gone, nothing can ask
        // for the copy by its source any more.
        if (FindSkillObject(mapped->first)) {
            ++mapped;
            continue;
        }
        const uint32_t id = mapped->second;
        mapped = itemSkillMap_.erase(mapped);
        // Blanked with 0 and not erased: erasing would shift the later copies, change their
        // reference numbers and put them out of step with itemGives_.
        std::replace(itemSkills_.begin(), itemSkills_.end(), id, 0u);
        RemoveFromUISkillList(id);
        if (Skill* copy = FindSkillObject(id)) {
            // The skill is stopped and told of its end while it still has its manager; only then
            // is it detached and destroyed.
            if (parent_) copy->StopSkill(*parent_);
            copy->OnDestroy();
            copy->SetManager(nullptr);
            Objects().DestroyObjectEx(copy, kSkillManagerSource, __LINE__);
        }
    }
}

void SkillManager::RemoveFromUISkillList(uint32_t id) {
    uiSkills_.erase(std::remove(uiSkills_.begin(), uiSkills_.end(), id), uiSkills_.end());
}

// Allows at most one more mastery per call. With thresholds 2 and 8, a character at level 8 with
// none counted yet reaches the first on this call and the second on the next.
void SkillManager::UpdateMasteriesAllowed(uint32_t characterLevel) {
    if (masteriesAllowed_ >= masteryIncrementLevels_.size()) return;
    uint32_t threshold = masteryIncrementLevels_[masteriesAllowed_];
    if (threshold == 0 || characterLevel < threshold) return;
    ++masteriesAllowed_;
    if (gGameEngine) gGameEngine->AutoSave();
}

void SkillManager::AddMasteryAllowedIncrementLevel(uint32_t level) {
    // A zero is refused because UpdateMasteriesAllowed stops at a zero threshold and would not get
    // past it.
    if (level != 0) masteryIncrementLevels_.push_back(level);
}

// The totals are summed in 64 bits: a 32-bit sum of many costs would wrap
// round to a price the character can pay.
bool SkillManager::UseReclamationPoints(int k) {
    uint64_t total = 0;
    if (k >= 1) {
        const uint64_t money = parent_ ? parent_->GetCurrentMoney() : 0;
        int bought = 0;
        // Stops as soon as the price passes what the character has.
        while (bought < k && total <= money) {
            total += GetCurrentSkillReclamationCost();
            // Counted up inside the loop so that the next point is priced at its own tier, which
            // is why a failed purchase has to take the count back.
            ++reclamationPointsUsed_;
            ++bought;
        }
        if (!parent_ || money < total) {
            reclamationPointsUsed_ -= static_cast<uint32_t>(bought);
            return false;
        }
        // Read before the payment, so the ledger and the message to the server can work from the
        // change in the purse.
        const uint32_t before = parent_->GetCurrentMoney();
        parent_->SubtractMoney(static_cast<uint32_t>(total));
        ItemLedger::CountPurse(*parent_, before, ItemLedger::Purse::Dealt);
        TellPurseChange(*parent_, before);
        return true;
    }
    // Only the points used are refunded: the count never wraps below 0.
    for (int i = 0; i > k && reclamationPointsUsed_ > 0; --i) {
        // Lowered before the price is read, the reverse of buying. A point bought at a count of 9
        // is then refunded at the price for 9, also where a tier ends at 10.
        --reclamationPointsUsed_;
        total += GetCurrentSkillReclamationCost();
    }
    if (!parent_) return true;
    const uint32_t before = parent_->GetCurrentMoney();
    // Capped before the cast, since a larger total would otherwise lose its upper bits.
    parent_->AddMoney(static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX)));
    ItemLedger::CountPurse(*parent_, before, ItemLedger::Purse::Dealt);
    TellPurseChange(*parent_, before);
    return true;
}

uint32_t SkillManager::SelectWeaponPoolSkill(RandomUniform& random) {
    // Pairs of a running total and a skill id, kept in a member whose storage is used again from
    // call to call.
    std::vector<uint32_t>& entries = poolScratch_;
    entries.clear();
    int total = 0;
    for (uint32_t id : weaponPoolAttacks_) {
        const auto* attack = FindSkillObject<Skill_WPAttack>(id);
        // Attacks without a level or a positive weight take no part, so the running totals rise
        // strictly.
        if (!attack || attack->GetCurrentLevel() == 0) continue;
        int weight = attack->GetChanceWeight(false);
        if (weight <= 0) continue;
        total += weight;
        entries.push_back(static_cast<uint32_t>(total));
        entries.push_back(id);
    }
    // The default attack fills up to 100 but gets at least its own weight. Weights 30 and 20 leave
    // it 50, and a draw of 45 falls to the second attack, whose range ends at 50. If the others
    // add up to 95 and its weight is 10, it gets 10 and the whole is 105.
    int share = std::max(100 - total, static_cast<int>(defaultWPChanceWeight_));
    entries.push_back(static_cast<uint32_t>(total + share));
    entries.push_back(defaultWPSkillId_);
    int r = random.IGenerate(0, total + share);
    for (size_t i = 0; i < entries.size(); i += 2)
        if (static_cast<int>(entries[i]) >= r) return entries[i + 1];
    return 0;
}

// ---- Attributes ----

void SkillManager::ModifierAdded(const Skill& skill) {
    // A modifier can bring attributes its base did not have, so the noted flags are worked out
    // again wherever this skill is listed. Without that, ForAttributeSkills would go on passing it
    // over.
    const uint32_t id = skill.GetObjectId();
    for (auto [ids, kept] : {std::pair{&activeList_, &activeGives_}, std::pair{&itemSkills_, &itemGives_}})
        for (size_t i = 0; i < ids->size(); ++i)
            if ((*ids)[i] == id) (*kept)[i] = NoteGives(skill);
}

uint8_t SkillManager::NoteGives(const Skill& skill) {
    // kGivesOther is set for every skill noted, so only the character and skill attributes can
    // cause one to be passed over.
    const uint8_t gives = kGivesOther | (skill.MayGiveCharAttributes() ? kGivesCharAttributes : 0) |
                          (skill.MayGiveSkillAttributes() ? kGivesSkillAttributes : 0);
    // Bits are only added here. One left over from a skill that is gone costs a needless walk but
    // does not change a sum.
    listedGives_ |= gives;
    return gives;
}

// A skill passed over would add nothing and draw nothing (its collector
// reads an empty store), so the sums and their draws are as over every skill.
template <class F>
void SkillManager::ForAttributeSkills(uint8_t gives, F f) const {
    // If no noted skill gives this kind, both lists are skipped without a single lookup.
    if (listedGives_ & gives)
        for (auto [ids, kept] : {std::pair{&activeList_, &activeGives_}, std::pair{&itemSkills_, &itemGives_}})
            for (size_t i = 0; i < ids->size(); ++i)
                if ((*kept)[i] & gives)
                    if (const Skill* skill = FindSkillObject((*ids)[i]); skill && skill->GetCurrentLevel() != 0) f(*skill);
    // No flags are kept for buffs, so those still alive are visited whatever kind is asked for,
    // and without the level test used for listed skills.
    for (const auto& [name, entry] : activeBuffs_)
        if (const Skill* buff = FindSkillObject(entry.buff)) f(*buff);
}

void SkillManager::GetCharAttributes(CharAttributeAccumulator& acc) const {
    ForAttributeSkills(kGivesCharAttributes,
                       [&acc](const Skill& skill) { skill.CollectPassiveCharAttributes(acc); });
}

void SkillManager::GetSkillAttributes(SkillAttributeAccumulator& acc) const {
    ForAttributeSkills(kGivesSkillAttributes,
                       [&acc](const Skill& skill) { skill.CollectPassiveSkillAttributes(acc); });
}

void SkillManager::GetOffensiveDamageAttributes(CombatAttributeAccumulator& acc) const {
    ForAttributeSkills(kGivesOther,
                       [&acc](const Skill& skill) { skill.CollectPassiveOffensiveDamageAttributes(acc); });
}

void SkillManager::GetOffensiveModifierAttributes(CombatAttributeAccumulator& acc) const {
    ForAttributeSkills(kGivesOther,
                       [&acc](const Skill& skill) { skill.CollectPassiveOffensiveModifierAttributes(acc); });
}

void SkillManager::GetRetaliationAttributes(CombatAttributeAccumulator& acc) const {
    ForAttributeSkills(kGivesOther, [&acc](const Skill& skill) { skill.CollectPassiveRetaliationAttributes(acc); });
}

void SkillManager::GetDefenseAttributes(CombatAttributeAccumulator& acc) const {
    ForAttributeSkills(kGivesOther, [&acc](const Skill& skill) { skill.CollectPassiveDefenseAttributes(acc); });
}

void SkillManager::ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonus_Damage& bonus) const {
    ForAttributeSkills(kGivesOther, [&](const Skill& skill) { skill.CollectPassiveRacialBonusDamage(races, bonus); });
}

void SkillManager::ContributeRacialBonusDefense(const std::vector<std::string>& races,
                                                RacialBonus_Defense& bonus) const {
    ForAttributeSkills(kGivesOther, [&](const Skill& skill) { skill.CollectPassiveRacialBonusDefense(races, bonus); });
}

// Gathers from equipment, item sets and game balance before the skills. Without a parent only the
// skills and buffs contribute.
void SkillManager::CollectAvailableSkillAttributes(SkillAttributeAccumulator& acc) const {
    if (parent_) {
        parent_->GetEquipSkillAttributes(acc);
        parent_->ContributeItemSetSkillAttributes(acc);
        parent_->ContributeGameBalanceSkillAttributes(acc);
    }
    GetSkillAttributes(acc);
}

void SkillManager::CollectAvailableOffensiveDamageAttributes(uint32_t weaponId, CombatAttributeAccumulator& acc) {
    // The character comes from the combat manager here and not from parent_; without one, its
    // equipment and set bonuses are left out.
    Character* character = combatManager_ ? combatManager_->GetCharacter() : nullptr;
    if (character) {
        character->GetEquipArmorDamageAttributes(acc);
        character->ContributeItemSetOffensiveDamageAttributes(acc);
        character->ContributeGameBalanceOffensiveDamageAttributes(acc);
    }
    GetOffensiveDamageAttributes(acc);
    // An id of 0 means a bare hand and adds the hand's own damage. An id that leads to no living
    // weapon adds nothing.
    if (weaponId != 0) {
        if (Weapon* weapon = FindSkillObject<Weapon>(weaponId)) weapon->GetOffensiveDamageAttributes(acc);
    } else if (combatManager_) {
        combatManager_->GetHandHitDamage(acc);
    }
}

void SkillManager::CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator& acc) {
    Character* character = combatManager_ ? combatManager_->GetCharacter() : nullptr;
    if (character) {
        character->GetEquipOffensiveModifierAttributes(acc);
        character->ContributeItemSetOffensiveModifierAttributes(acc);
        character->ContributeGameBalanceOffensiveModifierAttributes(acc);
    }
    GetOffensiveModifierAttributes(acc);
}

// ---- Weapon enchantments and effect packs ----

void SkillManager::AddWeaponEnchantment(uint32_t sourceId, const std::string& name) {
    // The newest enchantment goes to the back and is the one shown, while older ones wait behind
    // it.
    weaponEnchantments_.emplace_back(sourceId, name);
    if (parent_) parent_->SetWeaponEnchantment(name);
}

void SkillManager::RemoveWeaponEnchantment(uint32_t sourceId) {
    std::erase_if(weaponEnchantments_, [sourceId](const auto& entry) { return entry.first == sourceId; });
    // Shows the newest of those left: after A and then B were added, removing B brings A back, and
    // removing A leaves B showing.
    if (parent_) parent_->SetWeaponEnchantment(weaponEnchantments_.empty() ? std::string() : weaponEnchantments_.back().second);
}

void SkillManager::AddCharFxPak(uint32_t sourceId, const std::vector<std::string>& names) {
    // The newest entry goes to the front, because ResetCharFxPaks shows only the front one.
    charFxPaks_.insert(charFxPaks_.begin(), {sourceId, names});
    ResetCharFxPaks();
}

void SkillManager::RemoveCharFxPak(uint32_t sourceId) {
    std::erase_if(charFxPaks_, [sourceId](const auto& entry) { return entry.first == sourceId; });
    // Only the loss of the source on show rebuilds the effects. Removing a waiting one leaves the
    // running packs undisturbed.
    if (sourceId == currentCharFxSource_) ResetCharFxPaks();
}

void SkillManager::DestroyCharFxPaks() {
    currentCharFxSource_ = 0;
    // The packs are owned by this list as plain pointers, so they are switched off, unloaded and
    // deleted before it is cleared.
    for (CharFxPak* pak : currentCharFxPaks_) {
        pak->Enable(false);
        pak->UnLoad();
        delete pak;
    }
    currentCharFxPaks_.clear();
}

void SkillManager::ResetCharFxPaks() {
    // The old packs go first, so those of two sources do not run at once.
    DestroyCharFxPaks();
    if (charFxPaks_.empty()) return;
    const auto& [sourceId, names] = charFxPaks_.front();
    for (const std::string& name : names) {
        if (name.empty()) continue;
        auto* pak = new CharFxPak();
        pak->LoadFromDatabase(name);
        // The parent is set before the pack is prepared and enabled; 0 stands for no parent.
        pak->SetParent(parent_ ? parent_->GetObjectId() : 0);
        pak->PreLoad();
        pak->InitializeFxPak();
        pak->Enable(true);
        currentCharFxPaks_.push_back(pak);
    }
    // Remembered so that RemoveCharFxPak can tell whether the source it removes is the one on
    // show.
    currentCharFxSource_ = sourceId;
}

}  // namespace GAME
