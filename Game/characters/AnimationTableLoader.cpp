/*
 * Turns a weapon style's prefix into a list of record keys and uses it to fill an animation set.
 * GetEntryKeys spells the list once for each pair of prefix and special count; LoadStyle walks it
 * and hands each entry to ReadEntry, which reads the values and adds the animation to the set. The
 * public loaders differ only in prefix and number of specials. The spelled lists are shared by all
 * callers and guarded by a mutex.
 */
#include "Game/characters/AnimationTableLoader.h"

#include <map>
#include <mutex>
#include <utility>

#include "Engine/LoadTable.h"

namespace GAME {

namespace {
// A shared table gives the weapon styles with many special attacks five more.
constexpr int kTableSpecialsMany = 15;
}  // namespace

const std::vector<AnimationTableLoader::EntryKeys>& AnimationTableLoader::GetEntryKeys(const std::string& prefix,
                                                                                       int numSpecials) {
    static std::mutex spelling;
    static std::map<std::pair<std::string, int>, std::vector<EntryKeys>> spelled;
    // Held while a new list is being filled, so another thread waits and never sees half of it.
    const std::lock_guard<std::mutex> lock(spelling);
    auto [at, added] = spelled.try_emplace({prefix, numSpecials});
    // References into a std::map stay valid as it grows, and a finished list is not changed again,
    // so callers may keep reading it after the lock is released.
    std::vector<EntryKeys>& keys = at->second;
    if (!added) return keys;
    auto add = [&](AnimationSet_Type type, const std::string& file, const std::string& speed,
                   const std::string& weightKey = {}, float fixedWeight = 0.0f, const std::string& reference = {}) {
        // The prefix goes in front of each key, as in "unarmedRunAnim". A missing weight or
        // reference key must stay empty, without the prefix, because ReadEntry tests for that.
        keys.push_back({type, prefix + file, prefix + speed, weightKey.empty() ? "" : prefix + weightKey, fixedWeight,
                        reference.empty() ? "" : prefix + reference});
    };
    // Adds numbered entries, both ends included. The number comes last in each key:
    // "AttackIdleAnim2" goes with "AttackIdleAnimSpeed2" and "AttackIdleAnimWeight2".
    auto pool = [&](AnimationSet_Type type, const std::string& stem, const std::string& speedStem,
                    const std::string& weightStem, int first, int last) {
        for (int n = first; n <= last; ++n) {
            std::string k = std::to_string(n);
            add(type, stem + k, speedStem + k, weightStem + k);
        }
    };

    // The first attack idle always weighs 100.
    add(AnimationSet_AttackIdle, "AttackIdleAnim", "AttackIdleAnimSpeed", "", 100.0f);
    // Starts at 2 because the first attack idle has no number in its keys.
    pool(AnimationSet_AttackIdle, "AttackIdleAnim", "AttackIdleAnimSpeed", "AttackIdleAnimWeight", 2, 5);
    add(AnimationSet_IdleTransition, "IdleTransAnim", "IdleTranAnimSpeed");
    add(AnimationSet_LongIdle, "LongIdleAnim", "LongIdleAnimSpeed");
    pool(AnimationSet_Fidget, "FidgetAnim", "FidgetAnimSpeed", "FidgetAnimWeight", 1, 3);
    add(AnimationSet_Run, "RunAnim", "RunAnimSpeed");
    add(AnimationSet_Walk, "WalkAnim", "WalkAnimSpeed");
    add(AnimationSet_Pickup, "PickupAnim", "PickupAnimSpeed");
    add(AnimationSet_PassItem, "PassItemAnim", "PassItemAnimSpeed");
    add(AnimationSet_Chat, "ChatAnim", "ChatAnimSpeed");
    add(AnimationSet_Stun, "StunAnim", "StunAnimSpeed");
    add(AnimationSet_CriticalHit, "CriticalHitAnim", "CriticalHitAnimSpeed");
    pool(AnimationSet_Die, "DieAnim", "DieAnimSpeed", "DieAnimWeight", 1, 3);
    // The buff speed and weight keys leave out "Anim", so they need stems of their own.
    pool(AnimationSet_BuffSelf, "BuffSelfAnim", "BuffSelfSpeed", "BuffSelfWeight", 1, 3);
    pool(AnimationSet_BuffOther, "BuffOtherAnim", "BuffOtherSpeed", "BuffOtherWeight", 1, 3);
    add(AnimationSet_SpellCast, "SpellAttackAnim", "SpellAttackAnimSpeed");
    pool(AnimationSet_Attack, "AttackAnim", "AttackAnimSpeed", "AttackAnimWeight", 1, 3);
    for (int n = 1; n <= numSpecials; ++n) {
        std::string k = std::to_string(n);
        // Specials carry a reference key in place of a weight key, and their weight is fixed at 0.
        add(AnimationSet_Special, "SpecialAnim" + k, "SpecialAnimSpeed" + k, "", 0.0f, "SpecialAnimRef" + k);
    }
    add(AnimationSet_Spawn, "SpawnAnim", "SpawnAnimSpeed");
    add(AnimationSet_Respawn, "RespawnAnim", "RespawnAnimSpeed");
    // Relies on the eight turn types being consecutive in the enum, and on their text names
    // matching the record keys. The mount and dismount types before them get no entries. With 10
    // specials a style comes to 50 entries, with 15 to 55.
    for (int type = AnimationSet_AttTurnRight90; type <= AnimationSet_TurnLeft180; ++type) {
        std::string name = AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(type));
        add(static_cast<AnimationSet_Type>(type), name + "Anim", name + "AnimSpeed");
    }
    return keys;
}

void AnimationTableLoader::ReadEntry(const LoadTable& record, AnimationSet& set, const EntryKeys& keys) {
    std::string file = record.GetString(keys.fileKey.c_str(), "");
    // Most useful for optional entries: without a file name, the other keys are not read.
    if (file.empty()) return;  // adds nothing
    std::string reference = keys.referenceKey.empty() ? "" : record.GetString(keys.referenceKey.c_str(), "");
    float speed = record.GetFloat(keys.speedKey.c_str(), 1.0f);
    // An entry with a weight key that the record lacks weighs 0; one without a weight key takes
    // its fixed weight.
    float weight = keys.weightKey.empty() ? keys.fixedWeight : record.GetFloat(keys.weightKey.c_str(), 0.0f);
    set.AddAnimation(keys.type, file, speed, weight, reference.c_str());
}

void AnimationTableLoader::LoadStyle(const LoadTable& table, AnimationSet& set, const char* prefix, int numSpecials) {
    // Entries are added in list order, which matters to a holder that keeps the first animation it
    // gets.
    for (const EntryKeys& keys : GetEntryKeys(prefix, numSpecials)) ReadEntry(table, set, keys);
}

void AnimationTableLoader::LoadUnarmedAnimationSet(const LoadTable& table, AnimationSet& set) const {
    // Unarmed, bow and staff read 10 specials, the same number as a character's own record.
    LoadStyle(table, set, "unarmed", kRecordSpecials);
}

void AnimationTableLoader::LoadSingleHandedAnimationSet(const LoadTable& table, AnimationSet& set) const {
    // Single-handed, dual-wielded and spear read 15 specials. The count is part of the lookup in
    // GetEntryKeys, so a prefix read with 10 elsewhere has a separate list.
    LoadStyle(table, set, "sHanded", kTableSpecialsMany);
}

void AnimationTableLoader::LoadDualWieldedAnimationSet(const LoadTable& table, AnimationSet& set) const {
    LoadStyle(table, set, "dHanded", kTableSpecialsMany);
}

void AnimationTableLoader::LoadSpearAnimationSet(const LoadTable& table, AnimationSet& set) const {
    LoadStyle(table, set, "spear", kTableSpecialsMany);
}

void AnimationTableLoader::LoadBowAnimationSet(const LoadTable& table, AnimationSet& set) const {
    LoadStyle(table, set, "bow", kRecordSpecials);
}

void AnimationTableLoader::LoadStaffAnimationSet(const LoadTable& table, AnimationSet& set) const {
    LoadStyle(table, set, "staff", kRecordSpecials);
}

}  // namespace GAME
