/*
 * Gives fixed items a skill in two steps: GetTargets collects object ids for a user, and
 * ProcessTargetResults acts on such a list. The base only plays effects and sounds at its parent;
 * one kind buffs the characters in the list, the other creates a monster under each listed id.
 * AssignParent has to come first, since without a parent no effect plays and no monster appears.
 * Sounds are made at load, held by id and destroyed with the skill.
 */
#include "Game/world/FixedItemSkill.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/world/FixedItem.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemSkill, Object)
GAME_DEFINE_CLASS(FixedItemSkill_Buff, FixedItemSkill)
GAME_DEFINE_CLASS(FixedItemSkill_SpawnMonster, FixedItemSkill)

namespace {

SoundPak* SkillSound(uint32_t id) { return id ? Objects().GetObject<SoundPak>(id) : nullptr; }

// Returns 0 when no sound was made, which SkillSound turns back into null.
uint32_t SkillSoundId(const LoadTable& table, const char* key) {
    SoundPak* sound = CreateSoundPakFromTable(table, key);
    return sound ? sound->GetObjectId() : 0;
}

int32_t SkillMilliseconds(float seconds) { return static_cast<int32_t>(seconds * 1000.0f); }

}  // namespace

FixedItemSkill::~FixedItemSkill() {
    if (SoundPak* sound = SkillSound(warningSoundId_)) Objects().DestroyObjectEx(sound, "Project/Game/FixedItemSkill", 30);
    if (SoundPak* sound = SkillSound(activateSoundId_)) Objects().DestroyObjectEx(sound, "Project/Game/FixedItemSkill", 31);
}

SoundPak* FixedItemSkill::GetWarningSound() const { return SkillSound(warningSoundId_); }
SoundPak* FixedItemSkill::GetActivateSound() const { return SkillSound(activateSoundId_); }

void FixedItemSkill::Load(const LoadTable& table) {
    Object::Load(table);
    warningSoundId_ = SkillSoundId(table, "skillWarningSound");
    activateSoundId_ = SkillSoundId(table, "skillActivateSound");
    warningFxName_ = table.GetString("skillWarningFxPak", "");
    activateFxName_ = table.GetString("skillActivateFxPak", "");
}

void FixedItemSkill::PreLoad() {
    if (SoundPak* sound = SkillSound(warningSoundId_)) sound->PreLoad(0);
    if (SoundPak* sound = SkillSound(activateSoundId_)) sound->PreLoad(0);
}

void FixedItemSkill::GetTargets(unsigned int, std::vector<unsigned int>&) const {}

// The ids are ignored here. Both kinds call this before their own work, so the active effect plays
// even for an empty list.
void FixedItemSkill::ProcessTargetResults(unsigned int, const std::vector<unsigned int>&) { PlayActiveFx(); }

void FixedItemSkill::PlayWarningFx() { PlayFx(warningFxName_, warningSoundId_); }

void FixedItemSkill::PlayActiveFx() { PlayFx(activateFxName_, activateSoundId_); }

void FixedItemSkill::PlayFx(const std::string& effectName, uint32_t soundId) {
    // The parent gives the place for both the effect and the sound, so without one neither plays.
    if (!parent_) return;
    WorldCoords coords(parent_->GetPosition());  // the parent's place without its rotation
    if (!effectName.empty()) {
        if (auto* effect = Objects().CreateObjectFromFile<Entity>(effectName))
            gEngine->GetWorld()->AddEntity(effect, coords);
    }
    if (SoundPak* sound = SkillSound(soundId)) sound->Play(coords.GetPosition(), false, true);
}

void FixedItemSkill_Buff::Load(const LoadTable& table) {
    FixedItemSkill::Load(table);
    buffSkillName_ = table.GetString("buffSkillName", "");
    targetRadius_ = table.GetFloat("targetRadius", 0.0f);
    activeDuration_ = SkillMilliseconds(table.GetFloat("skillActiveDuration", 0.0f));
    // Catches a missing key and also a duration below one millisecond: 0.0005 seconds is cut to 0
    // and then becomes 1000.
    if (activeDuration_ == 0) activeDuration_ = 1000;
}

void FixedItemSkill_Buff::GetTargets(unsigned int userId, std::vector<unsigned int>& out) const {
    // Written as a negated test so that zero, a negative radius and NaN all mean the user alone.
    // The id is added without checking that it belongs to a character.
    if (!(targetRadius_ > 0.0f)) {
        out.push_back(userId);
        return;
    }
    const Character* user = Objects().GetObject<Character>(userId);
    // The user's team selects the targets but the circle is centred on the parent, so both are
    // needed; if either is missing, out stays as it was.
    if (!user || !GetParent() || !gGameEngine) return;
    gGameEngine->GetTargetsInRadius(user->GetTeam(), GetParent()->GetPosition(), targetRadius_, out, 0, true);
}

void FixedItemSkill_Buff::ProcessTargetResults(unsigned int userId, const std::vector<unsigned int>& targets) {
    FixedItemSkill::ProcessTargetResults(userId, targets);
    SkillBuffTransfer buff;
    buff.buffName = buffSkillName_;
    buff.buffLevel = 1;
    buff.timeToLive = activeDuration_;
    // The fixed item counts as the caster, not the user who set it off.
    buff.casterId = GetParent() ? GetParent()->GetObjectId() : 0;
    const std::vector<Weapon_Type> anyWeapon;
    // Ids that no longer lead to a character are passed over.
    for (unsigned int id : targets)
        if (Character* target = Objects().GetObject<Character>(id)) target->ControllerAddSkillBuff(buff, anyWeapon, false);
}

void FixedItemSkill_SpawnMonster::Load(const LoadTable& table) {
    FixedItemSkill::Load(table);
    monsterName_ = table.GetString("monsterName", "");
    timeToLive_ = SkillMilliseconds(table.GetFloat("timeToLive", 0.0f));
}

void FixedItemSkill_SpawnMonster::GetTargets(unsigned int, std::vector<unsigned int>& out) const {
    // The id is drawn before the monster exists, and ProcessTargetResults then creates the monster
    // under it. Without a monster name the list stays empty, so nothing is summoned.
    if (!monsterName_.empty()) out.push_back(Objects().CreateObjectID());
}

void FixedItemSkill_SpawnMonster::ProcessTargetResults(unsigned int userId, const std::vector<unsigned int>& targets) {
    FixedItemSkill::ProcessTargetResults(userId, targets);
    // A client sees the effect only: the server's monster reaches it as a copy.
    if (!GetParent() || gEngine->IsNetworkClient()) return;
    for (unsigned int id : targets) {
        // Takes the id from the list instead of a new one, so the monster is the object that
        // GetTargets announced.
        auto* monster = Objects().CreateObjectFromFile<Monster>(monsterName_, id, true);
        if (!monster) continue;
        // With a time of 0 no lifetime is set.
        if (timeToLive_ > 0) monster->SetLifetime(timeToLive_);
        if (!gEngine->GetWorld()->AddEntity(monster, GetParent()->GetCoords(), false)) {
            // Refused by the world: nothing else would ever remove it.
            gEngine->Log(1, "FixedItemSkill_SpawnMonster: the world refused monster %s", monsterName_.c_str());
            Objects().DestroyObjectEx(monster, "Project/Game/FixedItemSkill", 120);
            continue;
        }
        // Its copy reaches the clients before the command that names it.
        ReplicationManager::Get()->Spawn(*monster);
        // Comes last, once the world has accepted the monster. A monster whose controller is of
        // another class is left without a chosen enemy.
        if (auto* controller = Objects().GetObject<ControllerMonster>(monster->GetControllerId()))
            controller->SetMostHatedEnemy(userId);
    }
}

}  // namespace GAME
