/*
 * Turns skill decisions into configuration commands and queues them on the parent character. The
 * Send methods build a command from the parent's id and the skill's reference number, and Queue
 * either hands it over or disposes of it. Buffs take a longer path: buffsSent_ remembers what was
 * last sent under each name, and CreateUpdateSkillBuff compares a request with it to decide
 * between sending, renewing and ignoring. SetParent has to come first, as commands without a
 * parent are discarded.
 */
#include "Game/skills/SkillServices_Character.h"

#include <algorithm>
#include <new>

#include "Engine/ObjectManager.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/core/Utility.h"
#include "Game/items/EquipManager.h"
#include "Game/items/ItemEnums.h"
#include "Game/items/Weapon.h"
#include "Game/skills/SkillBuff.h"

namespace GAME {

namespace {
// Every field has to match, so a request that differs only in its time to live is not the same
// buff and goes out as a new command. Names are compared as file names.
bool SameTransfer(const SkillBuffTransfer& a, const SkillBuffTransfer& b) {
    return FileNamesEqual(a.buffName, b.buffName) && a.buffLevel == b.buffLevel &&
           FileNamesEqual(a.modifierName1, b.modifierName1) && a.modifierLevel1 == b.modifierLevel1 &&
           FileNamesEqual(a.modifierName2, b.modifierName2) && a.modifierLevel2 == b.modifierLevel2 &&
           a.timeToLive == b.timeToLive && a.casterId == b.casterId;
}

// Widening the first term makes the whole sum 64-bit; in 32 bits, 4294967295 + 1 would wrap to 0
// and a strong buff would rank lowest.
uint64_t LevelSum(const SkillBuffTransfer& buff) {
    return uint64_t{buff.buffLevel} + buff.modifierLevel1 + buff.modifierLevel2;
}

// An empty hand arrives as null and counts as not listed.
bool Listed(const Weapon* weapon, const std::vector<Weapon_Type>& weapons) {
    return weapon && std::find(weapons.begin(), weapons.end(), weapon->GetWeaponType()) != weapons.end();
}
}  // namespace

void SkillServices_Character::SetParent(Actor* parent) {
    // The class check has to precede the cast. Any other actor leaves parent_ null, which makes
    // Queue drop later commands.
    parent_ = parent && parent->GetClassInfo().IsA(Character::classInfo) ? static_cast<Character*>(parent) : nullptr;
}

// With the list empty, the next request for a buff is sent as new instead of being taken for a
// renewal of one given before death.
void SkillServices_Character::Dead() { buffsSent_.clear(); }

uint32_t SkillServices_Character::ParentId() const { return parent_ ? parent_->GetObjectId() : 0; }

// Callers evaluate this and ParentId before Queue checks the parent, so both must cope with a null
// one.
uint32_t SkillServices_Character::Reference(uint32_t skillId) const {
    return parent_ ? parent_->GetSkillReferenceNumber(skillId) : 0xFFFFFFFFu;
}

// Takes ownership of the command: it is passed to the parent, or deleted when there is none. Null
// means the non-throwing new failed.
void SkillServices_Character::Queue(ActorConfigCommand* command) {
    if (!command) {
        gEngine->Log(1, "SkillServices_Character::Unable to allocate a command (%s)",
                     parent_ ? parent_->GetObjectName().c_str() : "");
        return;
    }
    if (!parent_) {
        delete command;
        return;
    }
    parent_->Enqueue(command);
}

void SkillServices_Character::SendTargetResult(uint32_t skillId, const std::vector<uint32_t>& targets,
                                               const WorldCoords& coords, uint32_t seed, uint32_t weaponId,
                                               bool flag) {
    // Only the low 16 bits of the seed are sent: 70000 arrives as 4464. The hit iteration is read
    // now, at queueing time, so it belongs to this report even if the counter moves on before the
    // command runs.
    Queue(new (std::nothrow) SkillTargetResultConfigCmd(ParentId(), Reference(skillId), targets, coords,
                                                        static_cast<uint16_t>(seed), weaponId, flag,
                                                        static_cast<int32_t>(GetHitIteration())));
}

void SkillServices_Character::SendSkillStateUpdate(uint32_t skillId, const SkillState& state) {
    Queue(new (std::nothrow) SkillStateUpdateConfigCmd(ParentId(), Reference(skillId), state));
}

void SkillServices_Character::SendSkillActiveUpdate(uint32_t skillId, const SkillActiveState& state) {
    Queue(new (std::nothrow) SkillActiveStateUpdateConfigCmd(ParentId(), Reference(skillId), state));
}

void SkillServices_Character::SendCreateProjectile(uint32_t skillId, const WorldCoords& coords, uint32_t targetId,
                                                   const WorldVec3& targetPoint, uint32_t seed, uint32_t weaponId) {
    uint32_t projectileId = Objects().CreateObjectID();
    Queue(new (std::nothrow) CreateProjectileConfigCmd(ParentId(), Reference(skillId), weaponId, coords, targetId,
                                                       targetPoint, projectileId, static_cast<uint16_t>(seed),
                                                       static_cast<int32_t>(GetHitIteration())));
}

void SkillServices_Character::SendSpawnObject(uint32_t skillId, const WorldCoords& origin, uint32_t value,
                                              const std::vector<WorldCoords>& places,
                                              const std::vector<uint32_t>& ids, uint32_t seed) {
    // The ids come from the caller, unlike the projectile's, and places must be in the same order
    // as ids.
    Queue(new (std::nothrow) SpawnObjectConfigCmd(ParentId(), Reference(skillId), origin, value, places, ids,
                                                  static_cast<uint16_t>(seed)));
}

void SkillServices_Character::QueueBuffCommand(const SkillBuffTransfer& buff) {
    Queue(new (std::nothrow) CreateRemoveSkillBuffConfigCmd(ParentId(), 0, buff.buffName, buff.buffLevel,
                                                            buff.modifierName1, buff.modifierLevel1,
                                                            buff.modifierName2, buff.modifierLevel2, buff.timeToLive,
                                                            buff.casterId));
}

void SkillServices_Character::RemoveSkillBuff(const std::string& buffName) {
    // Works from the remembered list, so a name that was never sent, or was forgotten on death,
    // queues nothing. The removal uses the same command as a creation, with zero levels, time and
    // caster and blank modifier names.
    for (auto it = buffsSent_.begin(); it != buffsSent_.end();) {
        if (!FileNamesEqual(it->buffName, buffName)) {
            ++it;
            continue;
        }
        it = buffsSent_.erase(it);
        Queue(new (std::nothrow) CreateRemoveSkillBuffConfigCmd(ParentId(), 0, buffName, 0, "", 0, "", 0, 0, 0));
    }
}

void SkillServices_Character::CreateUpdateSkillBuff(const SkillBuffTransfer& buff,
                                                    const std::vector<Weapon_Type>& weapons, bool dualWieldOnly) {
    if (!parent_ || !parent_->IsAlive()) return;
    const CombatManager& combat = parent_->GetCombatManager();
    // An empty list means no weapon requirement. Otherwise one listed weapon in either hand is
    // enough.
    if (!weapons.empty()) {
        const auto* right = Objects().GetObject<Weapon>(combat.GetRightHandWeapon());
        const auto* left = Objects().GetObject<Weapon>(combat.GetLeftHandWeapon());
        if (!Listed(right, weapons) && !Listed(left, weapons)) return;
    }
    if (dualWieldOnly && combat.GetHandState() != EquipManager_HandState::DualWielded) return;

    auto sent = std::find_if(buffsSent_.begin(), buffsSent_.end(), [&buff](const SkillBuffTransfer& entry) {
        return FileNamesEqual(entry.buffName, buff.buffName);
    });
    if (sent == buffsSent_.end()) {
        buffsSent_.push_back(buff);
        QueueBuffCommand(buff);
        return;
    }
    if (SameTransfer(*sent, buff)) {
        // A renewal queues no command; it resets the time on the buff object directly, if the
        // parent still has one.
        if (auto* existing = Objects().GetObject<SkillBuff>(parent_->FindSkillId(sent->buffName)))
            existing->SetTimeToLive(sent->timeToLive);
        return;
    }
    // The level test applies only between different casters. Against a stored 5 + 2 + 0 = 7,
    // another caster's 4 + 3 + 0 = 7 is ignored and a sum of 8 replaces it, while the same caster
    // may replace it even with lower levels.
    if (sent->casterId != buff.casterId && LevelSum(buff) <= LevelSum(*sent)) return;
    *sent = buff;
    QueueBuffCommand(buff);
}

}  // namespace GAME
