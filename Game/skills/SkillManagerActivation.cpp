// The skill manager while its character lives: starting skills, routing
// their animation events, target results, the per-frame update, buffs and death.
#include <algorithm>
#include <iterator>
#include <span>

#include "Engine/Name.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/Utility.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillActivated.h"
#include "Game/skills/SkillBuff.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/SkillManagerObjects.h"
#include "Game/skills/SkillOnDeath.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/Skill_Modifier.h"
#include "Game/world/Prop.h"

namespace GAME {


namespace {

// The animation events skills react to, made once.
enum class SkillEvent {
    // Several animation names can share one kind here, so the kind alone does not say which hand
    // or which hit fired. A name that Classify does not know becomes Other, which has no effect.
    End, Swipe, SkillSound1, SkillSound2,
    Prop1Add, Prop1Hide, Prop1Remove, Prop2Add, Prop2Hide, Prop2Remove,
    PS1Start, PS1End, PS2Start, PS2End, PS3Start, PS3End, Hit, Other,
};

// One row of the table in Classify, pairing an animation's event name with the kind it is handled
// as.
struct EventName {
    Name name;
    SkillEvent kind;
};

// Looks the event up in a table built on the first call and kept for later ones. SkillPropAdd and
// SkillProp1Add, for instance, both give Prop1Add, so animations may use either spelling for the
// first prop.
SkillEvent Classify(const Name& event) {
    static const EventName kEvents[] = {
        {Name("End"), SkillEvent::End},
        {Name("Swipe"), SkillEvent::Swipe},
        {Name("SwipeRight"), SkillEvent::Swipe},
        {Name("SwipeLeft"), SkillEvent::Swipe},
        {Name("SwipeBoth"), SkillEvent::Swipe},
        {Name("SkillSound1"), SkillEvent::SkillSound1},
        {Name("SkillSound2"), SkillEvent::SkillSound2},
        {Name("SkillPropAdd"), SkillEvent::Prop1Add},
        {Name("SkillPropHide"), SkillEvent::Prop1Hide},
        {Name("SkillPropRemove"), SkillEvent::Prop1Remove},
        {Name("SkillProp1Add"), SkillEvent::Prop1Add},
        {Name("SkillProp1Hide"), SkillEvent::Prop1Hide},
        {Name("SkillProp1Remove"), SkillEvent::Prop1Remove},
        {Name("SkillProp2Add"), SkillEvent::Prop2Add},
        {Name("SkillProp2Hide"), SkillEvent::Prop2Hide},
        {Name("SkillProp2Remove"), SkillEvent::Prop2Remove},
        {Name("PS1Start"), SkillEvent::PS1Start},
        {Name("PS1End"), SkillEvent::PS1End},
        {Name("PS2Start"), SkillEvent::PS2Start},
        {Name("PS2End"), SkillEvent::PS2End},
        {Name("PS3Start"), SkillEvent::PS3Start},
        {Name("PS3End"), SkillEvent::PS3End},
        {Name("Hit"), SkillEvent::Hit},
        {Name("RightHandHit"), SkillEvent::Hit},
        {Name("LeftHandHit"), SkillEvent::Hit},
        {Name("FootHit"), SkillEvent::Hit},
        {Name("SpecialHit01"), SkillEvent::Hit},
        {Name("SpecialHit02"), SkillEvent::Hit},
        {Name("SpecialHit03"), SkillEvent::Hit},
        {Name("SpecialHit04"), SkillEvent::Hit},
    };
    // No name appears twice in the table, so the order of the rows does not change the result.
    for (const EventName& entry : kEvents)
        if (entry.name == event) return entry.kind;
    return SkillEvent::Other;
}

// Adds, hides or removes one prop according to the event. The prop number in the kind is ignored,
// because the caller has already picked the prop. Pass only the six prop kinds: whatever is
// neither an add nor a hide ends in the removal branch.
void ShowProp(Character& character, Prop* prop, SkillEvent what) {
    if (!prop) return;
    switch (what) {
        case SkillEvent::Prop1Add:
        case SkillEvent::Prop2Add:
            character.AddEquipmentProp(prop);
            break;
        case SkillEvent::Prop1Hide:
        case SkillEvent::Prop2Hide:
            // A hidden prop stays attached to the character; only its visibility changes.
            prop->SetVisibility(false);
            break;
        default:
            character.RemoveEquipmentProp(prop->GetObjectId());
            // Visibility is put back on removal, so a prop hidden during one action does not start
            // out hidden when it is next added.
            prop->SetVisibility(true);
            break;
    }
}
}  // namespace

// ---- Activation ----

bool SkillManager::StartSkill(uint32_t reference, uint32_t targetId, const WorldVec3& position, unsigned int seed,
                              const TargetLeadingData& leading) {
    // The typed lookup gives null for a skill that is not a SkillActivated, so a reference to such
    // a skill makes the start fail quietly, without the log line below.
    auto* skill = FindSkillObject<SkillActivated>(GetSkillIdFromReference(reference));
    if (!skill || !skill->IsSkillEnabled() || !parent_) return false;
    bool started = skill->StartAction(*parent_, targetId, position, seed, leading);
    if (started) {
        // The hit count is cleared only once the action has started, so a refused start leaves the
        // current count alone. The Hit events of the new action then raise it from there.
        if (services_) services_->ClearHitIteration();
        parent_->GetPlayStats().SkillUsed(skill->GetObjectName());
    } else {
        gEngine->Log(2, "Animation failed to start in SkillManager::StartSkill - %s %s",
                     parent_->GetObjectName().c_str(), skill->GetObjectName().c_str());
    }
    return started;
}

// Routes one animation event to the skill that is playing. The result is not a sign that the event
// was handled: only End can return true, passing on the answer of EndAction, and each other kind
// returns false even when it did its work.
bool SkillManager::HandleSkillAnimationCallback(const Name& event, uint32_t reference, uint32_t targetId,
                                                const WorldVec3& position) {
    auto* skill = FindSkillObject<SkillActivated>(GetSkillIdFromReference(reference));
    if (!skill || !parent_) return false;
    Character& character = *parent_;
    SkillEvent kind = Classify(event);
    switch (kind) {
        case SkillEvent::End:
            return skill->EndAction(character);
        case SkillEvent::Swipe:
            // The event name goes along with the call, since the kind no longer tells SwipeLeft
            // from SwipeRight. HitAction gets it for the same reason.
            skill->SwipeAction(character, event, targetId, position);
            break;
        case SkillEvent::SkillSound1:
            skill->PlaySkillSound1(character.GetCoords().GetPosition());
            break;
        case SkillEvent::SkillSound2:
            skill->PlaySkillSound2(character.GetCoords().GetPosition());
            break;
        case SkillEvent::Prop1Add:
        case SkillEvent::Prop1Hide:
        case SkillEvent::Prop1Remove:
            ShowProp(character, skill->GetProp1(), kind);
            break;
        case SkillEvent::Prop2Add:
        case SkillEvent::Prop2Hide:
        case SkillEvent::Prop2Remove:
            ShowProp(character, skill->GetProp2(), kind);
            break;
        case SkillEvent::PS1Start:
        case SkillEvent::PS1End:
            // Start and end events share one call, and the flag is true for the start. PS1End
            // therefore passes false, as CancelSkillAction does.
            skill->ParticleEffect1(character, kind == SkillEvent::PS1Start);
            break;
        case SkillEvent::PS2Start:
        case SkillEvent::PS2End:
            skill->ParticleEffect2(character, kind == SkillEvent::PS2Start);
            break;
        case SkillEvent::PS3Start:
        case SkillEvent::PS3End:
            skill->ParticleEffect3(character, kind == SkillEvent::PS3Start);
            break;
        case SkillEvent::Hit:
            // The count goes up before HitAction runs, so the skill already sees the current hit
            // included: during the first hit after a start, one increment has been made since the
            // count was cleared.
            if (services_) services_->IncHitIteration();
            skill->HitAction(character, event, targetId, position);
            break;
        case SkillEvent::Other:
            break;
    }
    return false;
}

// Stops by hand what the animation's own end and remove events would have stopped, since a
// cancelled animation may never reach them. It does not ask which effects or props are in use, and
// ShowProp passes over a prop that is null. The skill's own Cancel comes last, when its effects
// and props are already gone.
void SkillManager::CancelSkillAction(uint32_t reference) {
    auto* skill = FindSkillObject<SkillActivated>(GetSkillIdFromReference(reference));
    if (!skill || !parent_) return;
    Character& character = *parent_;
    skill->ParticleEffect1(character, false);
    skill->ParticleEffect2(character, false);
    skill->ParticleEffect3(character, false);
    ShowProp(character, skill->GetProp1(), SkillEvent::Prop1Remove);
    ShowProp(character, skill->GetProp2(), SkillEvent::Prop2Remove);
    skill->Cancel(character);
}

bool SkillManager::SkillWarmUp(uint32_t reference, uint32_t end) {
    auto* skill = FindSkillObject<SkillActivated>(GetSkillIdFromReference(reference));
    if (!skill) return false;
    // A nonzero end finishes the warm-up and returns false. Zero begins it and returns whatever
    // WarmUpStart answers, so the result means something only for a start.
    if (end != 0) {
        skill->WarmUpEnd();
        return false;
    }
    return skill->WarmUpStart();
}

void SkillManager::SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets,
                                     const WorldCoords& coords, unsigned int seed, unsigned int weaponId, bool flag,
                                     int pay) {
    Skill* skill = FindSkillObject(GetSkillIdFromReference(reference));
    if (!skill || !parent_) return;
    skill->TargetResult(*parent_, targets, coords, seed, weaponId, flag);
    // The cost falls due only when something was hit. With pay at 1 and an empty target list,
    // TargetResult still runs, but no mana is taken and no cooldown starts.
    if (pay == 1 && !targets.empty()) {
        skill->SubtractManaCost();
        skill->StartCooldown();
    }
}

void SkillManager::CreateProjectile(uint32_t reference, unsigned int weaponId, const WorldCoords& coords,
                                    unsigned int targetId, const WorldVec3& direction, unsigned int objectId,
                                    unsigned int seed, int pay) {
    Skill* skill = FindSkillObject(GetSkillIdFromReference(reference));
    if (!skill || !parent_) return;
    // A projectile has no target list to wait for, so launching it is what costs, whether or not
    // it later hits. Mana and cooldown are dealt with before the projectile exists, the reverse of
    // the order in SkillTargetResult.
    if (pay == 1) {
        skill->SubtractManaCost();
        skill->StartCooldown();
    }
    skill->CreateProjectile(*parent_, coords, targetId, direction, weaponId, objectId, seed);
}

void SkillManager::SkillSpawnObject(uint32_t reference, const WorldCoords& coords, unsigned int value,
                                    const std::vector<WorldCoords>& positions, const std::vector<uint32_t>& ids,
                                    unsigned int seed) {
    Skill* skill = FindSkillObject(GetSkillIdFromReference(reference));
    // Spawning takes no payment here, unlike target results and projectiles.
    if (skill && parent_) skill->SkillSpawnObject(*parent_, coords, value, positions, ids, seed);
}

// This update needs no character, so it goes through even while parent_ is null. The active update
// below hands the character to the skill and is dropped without one.
void SkillManager::SkillStateUpdateCommand(uint32_t reference, const SkillState& state) {
    if (Skill* skill = FindSkillObject(GetSkillIdFromReference(reference))) skill->ReceiveStateUpdate(state, false);
}

void SkillManager::SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state) {
    Skill* skill = FindSkillObject(GetSkillIdFromReference(reference));
    if (skill && parent_) skill->ReceiveActiveUpdate(*parent_, state, false);
}

// ---- The active list ----

// A skill is installed as it joins the list and uninstalled as it leaves:
// every state update passes through here, and an uninstall of a skill never
// installed (a buff, whose manager installs it itself) would take back what
// it never gave, such as skill levels.
void SkillManager::AddToActiveList(Skill* skill) {
    if (!skill) return;
    uint32_t id = skill->GetObjectId();
    // A skill already listed is left alone. Repeated state updates therefore install it once,
    // which keeps each Install matched by a single UnInstall.
    if (std::find(activeList_.begin(), activeList_.end(), id) != activeList_.end()) return;
    activeList_.push_back(id);
    // activeGives_ runs parallel to activeList_: the same index means the same skill. Add and
    // remove in both together, or the notes end up with the wrong skills.
    activeGives_.push_back(NoteGives(*skill));
    // Install comes after the id is listed, so a nested call for the same skill stops at the
    // duplicate check instead of installing it twice.
    if (parent_) skill->Install(parent_);
}

void SkillManager::RemoveFromActiveList(Skill* skill) {
    if (!skill) return;
    auto at = std::find(activeList_.begin(), activeList_.end(), skill->GetObjectId());
    if (at == activeList_.end()) return;
    // The index is worked out from the iterator, so this has to come before activeList_ is erased,
    // which invalidates it. For an id found at position 2, entry 2 of activeGives_ goes first and
    // then entry 2 of the list.
    activeGives_.erase(activeGives_.begin() + (at - activeList_.begin()));
    activeList_.erase(at);
    if (parent_) skill->UnInstall(parent_);
}

// ---- Each frame ----

void SkillManager::Update(int milliseconds) {
    if (!petsToInitialize_.empty()) {
        std::vector<uint32_t> pets;
        // The swap empties the member list before any pet is initialised. A pet pushed while this
        // loop runs lands in the member list and waits for the next frame, and the loop's own
        // vector stays unchanged.
        pets.swap(petsToInitialize_);
        for (uint32_t id : pets)
            if (Character* pet = FindSkillObject<Character>(id)) {
                pet->PreLoad(true);
                pet->InitialUpdate();
            }
    }

    // Attributes, weapons and range are gathered anew before any skill updates, so the skills
    // below work with this frame's values. This part runs even without a character.
    skillAttributes_.Clear();
    CollectAvailableSkillAttributes(skillAttributes_);
    EquipManager_HandState hand = CollectWeapons();
    // Only a bow or a staff counts as ranged and gets the long profile. Any other hand state is
    // treated as melee.
    rangedWeapon_ = hand == EquipManager_HandState::Bow || hand == EquipManager_HandState::Staff;
    weaponRangeProfile_ = rangedWeapon_ ? RangeProfile_Long : RangeProfile_Melee;
    if (!parent_) return;
    Character& character = *parent_;

    // Each walk is over a copy (skills may add or remove entries while they
    // update): on the stack when it fits, so that the frame touches no line
    // of a scratch list; a longer one in the manager's scratch list.
    uint32_t onStack[16];
    // Copies the ids of a list and returns a view of them. All calls share the same two buffers,
    // so a view holds only until the next call; finish one walk before starting another.
    auto copyOf = [&](const auto& list, auto idOf) {
        uint32_t* ids = onStack;
        // A list of 16 ids still fits on the stack, while one of 17 goes to updateScratch_. The
        // resize happens before data() is taken, as it may move the storage.
        if (list.size() > std::size(onStack)) {
            updateScratch_.resize(list.size());
            ids = updateScratch_.data();
        }
        size_t n = 0;
        for (const auto& entry : list) ids[n++] = idOf(entry);
        return std::span<const uint32_t>(ids, n);
    };
    auto itself = [](uint32_t id) { return id; };
    bool dualWield = false;
    // An id removed during the walk is still visited if its object can be found, and is skipped if
    // it cannot. A skill added during the walk gets its first update next frame.
    for (uint32_t id : copyOf(activeList_, itself))
        if (Skill* skill = FindSkillObject(id)) {
            skill->Update(character, milliseconds);
            // One skill that allows dual wielding is enough. The answer is rebuilt from nothing
            // each frame, so the permission ends once no listed skill gives it.
            dualWield |= skill->AllowDualWieldWeapons();
        }
    // The character is told only when the answer changes, not every frame.
    if (dualWield != dualWieldAllowed_) {
        dualWieldAllowed_ = dualWield;
        character.AllowDualWieldWeapons(dualWield);
    }

    // Only the buff itself is updated here; the ids of its modifiers are not walked.
    for (uint32_t id : copyOf(activeBuffs_, [](const auto& buff) { return buff.second.buff; }))
        if (Skill* buff = FindSkillObject(id)) buff->Update(character, milliseconds);

    for (uint32_t id : copyOf(itemSkills_, itself))
        if (Skill* skill = FindSkillObject(id)) skill->Update(character, milliseconds);
}

// The two lists have different conditions: an active skill must report that its on-hit part is
// active, while an item skill only needs a level other than zero.
void SkillManager::UnderAttack(const ParametersCombat& params) {
    if (!parent_) return;
    for (uint32_t id : activeList_)
        if (Skill* skill = FindSkillObject(id); skill && skill->IsSkillOnHitActive()) skill->OnHitActivation(*parent_, params);
    for (uint32_t id : itemSkills_)
        if (Skill* skill = FindSkillObject(id); skill && skill->GetCurrentLevel() != 0) skill->OnHitActivation(*parent_, params);
}

// Covers active and item skills but not buffs, whereas ApplyCooldownDamage below reaches buffs as
// well.
void SkillManager::RefreshCooldown(int milliseconds) {
    for (const std::vector<uint32_t>* list : {&activeList_, &itemSkills_})
        for (uint32_t id : *list)
            if (Skill* skill = FindSkillObject(id)) skill->EndCooldown(milliseconds);
}

void SkillManager::ApplyCooldownDamage(float milliseconds) {
    for (uint32_t id : activeList_)
        if (Skill* skill = FindSkillObject(id)) skill->ApplyDisruptionCooldownTime(milliseconds);
    for (const auto& [name, entry] : activeBuffs_)
        if (Skill* buff = FindSkillObject(entry.buff)) buff->ApplyDisruptionCooldownTime(milliseconds);
    for (uint32_t id : itemSkills_)
        if (Skill* skill = FindSkillObject(id)) skill->ApplyDisruptionCooldownTime(milliseconds);
}

void SkillManager::PushPetInitialize(Character* pet) {
    // The id is kept rather than the pointer, so a pet that is gone before the next Update is
    // simply not found there.
    if (pet) petsToInitialize_.push_back(pet->GetObjectId());
}

// Withdraws a pet that is still waiting for Update. One that was already initialised is no longer
// in the list, and nothing happens.
void SkillManager::PopPetInitialize(Character* pet) {
    if (!pet) return;
    auto at = std::find(petsToInitialize_.begin(), petsToInitialize_.end(), pet->GetObjectId());
    if (at != petsToInitialize_.end()) petsToInitialize_.erase(at);
}

// ---- Buffs ----

// The buff is uninstalled here once: it never joins the active list, so its
// state update leaves the character as it is. The object manager runs no
// OnDestroy for a skill, so the props go here.
void SkillManager::TakeDownBuff(const BuffEntry& entry, bool replicated) {
    // The callers take the entry out of activeBuffs_ first, so code reached from here no longer
    // finds the buff in the map. A modifier slot may be 0, which means the buff has no such
    // modifier.
    for (uint32_t id : {entry.buff, entry.modifier1, entry.modifier2}) {
        Skill* skill = FindSkillObject(id);
        if (!skill) continue;
        skill->ReceiveStateUpdate(SkillState(), true);
        if (parent_) skill->ReceiveActiveUpdate(*parent_, SkillActiveState(0, false, false), replicated);
        // Only the buff is uninstalled, because CreateSkillBuff installs only the buff and links
        // the modifiers to it by id.
        if (id == entry.buff && parent_) skill->UnInstall(parent_);
        skill->OnDestroy();
    }
    // Objects are destroyed after the whole loop, so the modifiers still exist while the buff
    // linked to them is being uninstalled.
    DestroySkillObject(entry.buff);
    DestroySkillObject(entry.modifier1);
    DestroySkillObject(entry.modifier2);
}

void SkillManager::RebuildUITempSkillList() {
    uiTempSkills_.clear();
    for (const auto& [name, entry] : activeBuffs_)
        if (FindSkillObject(entry.buff)) uiTempSkills_.push_back(entry.buff);
}

// Sets a buff to a level, with zero meaning removal. If the character has the buff and level 3
// arrives, the old one is taken down and a new one is made at level 3; if level 0 arrives, it is
// only taken down.
void SkillManager::CreateRemoveSkillBuff(uint32_t, const std::string& buffName, uint32_t buffLevel,
                                         const std::string& modifier1Name, uint32_t modifier1Level,
                                         const std::string& modifier2Name, uint32_t modifier2Level,
                                         int32_t timeToLive, uint32_t casterId, bool replicated) {
    std::string key = MakeFileNameKey(buffName);
    auto found = activeBuffs_.find(key);
    if (found != activeBuffs_.end()) {
        // The entry is copied because erasing it from the map ends the life of the original, and
        // TakeDownBuff needs its ids afterwards.
        BuffEntry entry = found->second;
        activeBuffs_.erase(found);
        TakeDownBuff(entry, replicated);
    }
    // A dead character gets no new buff, though the old one has already been taken down above.
    if (buffLevel != 0 && parent_ && parent_->IsAlive()) {
        // The level goes into both the state and the active state. An unused modifier passes
        // through here too, with an empty name that CreateSkillBuff skips.
        auto entry = [](const std::string& name, uint32_t level) {
            int32_t signedLevel = static_cast<int32_t>(level);
            return _SkillReplica{name, SkillState{signedLevel, true}, SkillActiveState(signedLevel, true, true)};
        };
        _SkillBuffReplica replica;
        replica.buff = entry(key, buffLevel);
        replica.modifier1 = entry(modifier1Name, modifier1Level);
        replica.modifier2 = entry(modifier2Name, modifier2Level);
        replica.timeToLive = timeToLive;
        replica.casterId = casterId;
        CreateSkillBuff(replica, false);
    }
    RebuildUITempSkillList();
}

void SkillManager::CreateSkillBuff(const _SkillBuffReplica& replica, bool replicated) {
    if (!parent_) return;
    auto* buff = Objects().CreateObjectFromFile<SkillBuff>(replica.buff.skillName, 0, true);
    // The new object is made before the old buff is touched, so when creation fails here, an
    // existing buff of that name stays in place.
    if (!buff) return;
    // A replica of a buff the character has already replaces it: an entry the
    // map would not keep could never be taken down again.
    std::string key = MakeFileNameKey(replica.buff.skillName);
    if (auto old = activeBuffs_.find(key); old != activeBuffs_.end()) {
        BuffEntry entry = old->second;
        activeBuffs_.erase(old);
        TakeDownBuff(entry, replicated);
    }
    Character& character = *parent_;
    buff->SetManager(this);
    buff->SetAsTempSkill(true);
    buff->ReceiveStateUpdate(replica.buff.state, true);
    buff->ReceiveActiveUpdate(character, replica.buff.activeState, replicated);
    buff->SetCasterId(replica.casterId);

    BuffEntry entry{buff->GetObjectId(), 0, 0};
    // Each pair joins a modifier's description to the slot in entry that receives its id. If a
    // modifier has no name or cannot be created, its slot stays 0 and the buff goes on without it.
    for (auto [modifier, slot] : {std::pair{&replica.modifier1, &entry.modifier1}, std::pair{&replica.modifier2, &entry.modifier2}}) {
        if (modifier->skillName.empty()) continue;
        auto* skill = Objects().CreateObjectFromFile<Skill_Modifier>(modifier->skillName, 0, true);
        if (!skill) continue;
        skill->SetManager(this);
        skill->SetAsTempSkill(true);
        skill->ReceiveStateUpdate(modifier->state, true);
        skill->ReceiveActiveUpdate(character, modifier->activeState, replicated);
        buff->AddModifier(skill->GetObjectId());
        *slot = skill->GetObjectId();
    }
    buff->SetTimeToLive(replica.timeToLive);
    // The entry is stored before Install, so code reached from there can already find the buff.
    // The key is free by now, which matters because emplace would not overwrite an existing entry.
    activeBuffs_.emplace(key, entry);
    // Installing comes last, when level, caster, modifiers and time to live are all set.
    buff->Install(&character);
}

void SkillManager::DispelSkillBuffs() {
    if (!parent_) return;
    std::vector<uint32_t> copy;
    // The ids are copied first because dispelling a buff may change activeBuffs_ during the walk.
    for (const auto& [name, entry] : activeBuffs_) copy.push_back(entry.buff);
    for (uint32_t id : copy)
        if (auto* buff = FindSkillObject<SkillBuff>(id)) buff->DispelBuff(*parent_);
    // This copy is taken after the buffs have been dispelled, so it holds the lists as that left
    // them. Active and item skills are then asked to end their own self buffs.
    copy = activeList_;
    copy.insert(copy.end(), itemSkills_.begin(), itemSkills_.end());
    for (uint32_t id : copy)
        if (Skill* skill = FindSkillObject(id)) skill->DispellSelfBuff(*parent_);
}

// Unlike DispelSkillBuffs, this goes through the buff map alone and leaves active and item skills
// untouched.
void SkillManager::DispelSkillDeBuffs() {
    if (!parent_) return;
    std::vector<uint32_t> copy;
    for (const auto& [name, entry] : activeBuffs_) copy.push_back(entry.buff);
    for (uint32_t id : copy)
        if (auto* buff = FindSkillObject<SkillBuff>(id)) buff->DispelDeBuff(*parent_);
}

// ---- Death and destruction ----

void SkillManager::ImDead() {
    // The services hear of the death even when there is no character to stop skills for.
    if (services_) services_->Dead();
    if (!parent_) return;
    Character& character = *parent_;
    // Stopping a skill may take it off activeList_, so the walk uses a copy.
    std::vector<uint32_t> copy = activeList_;
    for (uint32_t id : copy)
        if (Skill* skill = FindSkillObject(id)) skill->StopSkill(character);
    BuffMap buffs;
    // The map is emptied in one step before the first buff is taken down, so the loop owns the
    // entries and changes to activeBuffs_ cannot disturb it.
    buffs.swap(activeBuffs_);
    for (const auto& [name, entry] : buffs) TakeDownBuff(entry, false);
    // On-death skills fire only after the active skills have been stopped and the buffs and their
    // effects have gone.
    for (uint32_t id : onDeathSkills_)
        if (auto* skill = FindSkillObject<SkillOnDeath>(id)) skill->ActivateOnDeathNow(character);
    copy = itemSkills_;
    for (uint32_t id : copy) {
        Skill* skill = FindSkillObject(id);
        if (!skill) continue;
        skill->StopSkill(character);
        // Item skills are of mixed types, and the typed lookup picks out those that act on death.
        // Each is stopped first and activated afterwards; in the other order the stop could end
        // what the death had just set off.
        if (auto* onDeath = FindSkillObject<SkillOnDeath>(id)) onDeath->ActivateOnDeathNow(character);
    }
}

// Runs the skills' own teardown for learned skills, buffs and item skills. The lists keep their
// ids, and no object is destroyed here.
void SkillManager::OnDestroy() {
    for (uint32_t id : skills_)
        if (Skill* skill = FindSkillObject(id)) skill->OnDestroy();
    for (const auto& [name, entry] : activeBuffs_)
        if (Skill* buff = FindSkillObject(entry.buff)) buff->OnDestroy();
    for (uint32_t id : itemSkills_)
        if (Skill* skill = FindSkillObject(id)) skill->OnDestroy();
}

}  // namespace GAME
