/*
 * Supplies two test doubles that work as a pair: the manager answers a skill's questions from
 * plain fields and hands out the services object, which stores each message it records and carries
 * none of them out. A test sets the fields, runs the skill and then reads the vectors and sums.
 * The services pointer starts null, so a test that expects messages must set it first.
 */
#pragma once
// Recording stand-ins for a skill's owner and services, so a skill can be
// driven without a character's whole skill manager.
#include <string>
#include <vector>

#include "Engine/Region.h"
#include "Game/core/PlayStatsDamageType.h"
#include "Game/items/EquipManager.h"
#include "Game/items/ItemEnums.h"
#include "Game/skills/SkillManagerBase.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/skills/SkillState.h"

namespace GAME::test {

// Entries are kept in the order sent. The structs are filled by position, so their field order
// must match the braces in the push_back calls; two swapped uint32_t fields would still compile.
class RecordingServices : public SkillServicesBase {
public:
    struct TargetResult {
        uint32_t skillId;
        std::vector<uint32_t> targets;
        uint32_t seed, value;
        bool flag = false;
        // Read from the base class at the moment of sending, so each entry keeps the value that
        // was current then.
        uint32_t hitIteration = 0;
        // Only the position of the coordinates is kept; the orientation is dropped.
        WorldVec3 at;
    };
    struct Projectile {
        uint32_t targetId;
        WorldVec3 aim;
        uint32_t seed, weaponId;
        uint32_t hitIteration;
    };
    struct Launch {
        WorldCoords coords;
        uint32_t weaponId;
    };
    struct Spawn {
        uint32_t skillId;
        WorldCoords origin;
        uint32_t value;
        std::vector<WorldCoords> places;
        std::vector<uint32_t> ids;
        uint32_t seed;
    };
    void SetParent(Actor*) override {}
    void Dead() override {}
    void SendTargetResult(uint32_t skillId, const std::vector<uint32_t>& targets, const WorldCoords& coords,
                          uint32_t seed, uint32_t value, bool flag) override {
        targetResults.push_back({skillId, targets, seed, value, flag, GetHitIteration(), coords.GetPosition()});
    }
    void SendSkillStateUpdate(uint32_t skillId, const SkillState& state) override {
        stateUpdates.push_back({skillId, state});
    }
    void SendSkillActiveUpdate(uint32_t, const SkillActiveState& state) override { activeUpdates.push_back(state); }
    // Fills two lists in step, so index i in projectiles and in launches belongs to the same
    // message.
    void SendCreateProjectile(uint32_t, const WorldCoords& coords, uint32_t targetId, const WorldVec3& aim,
                              uint32_t seed, uint32_t weaponId) override {
        projectiles.push_back({targetId, aim, seed, weaponId, GetHitIteration()});
        launches.push_back({coords, weaponId});
    }
    void SendSpawnObject(uint32_t skillId, const WorldCoords& origin, uint32_t value,
                         const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                         uint32_t seed) override {
        spawns.push_back({skillId, origin, value, places, ids, seed});
    }
    void CreateUpdateSkillBuff(const SkillBuffTransfer&, const std::vector<Weapon_Type>&, bool) override {}
    void RemoveSkillBuff(const std::string&) override {}

    std::vector<std::pair<uint32_t, SkillState>> stateUpdates;
    std::vector<SkillActiveState> activeUpdates;
    std::vector<TargetResult> targetResults;
    std::vector<Projectile> projectiles;
    std::vector<Launch> launches;
    std::vector<Spawn> spawns;
};

// Answers what a test sets and records the list and effect calls.
class RecordingManager : public SkillManagerBase {
public:
    // Clearing controlling hides the services even when they are set, which lets a test run a
    // skill without them.
    SkillServicesBase* GetSkillServices() const override { return controlling ? services : nullptr; }
    Character* GetParent() const override { return parent; }
    bool IsMonsterSkill() const override { return monster; }
    EquipManager_HandState GetHandState() const override { return handState; }
    bool IsRangedWeapon() const override { return ranged; }
    // Derived from the same flag as IsRangedWeapon, so the two answers cannot contradict each
    // other.
    Skill_RangeProfile GetWeaponRangeProfile() const override { return ranged ? RangeProfile_Long : RangeProfile_Melee; }
    void GetWeaponTypes(Weapon_Type& r, Weapon_Type& l) const override {
        r = right;
        l = left;
    }
    // Adds to a running total and leaves mana as it is, so two casts at 4 read 8 here while
    // GetCurrentMana still gives the value the test set.
    void SubtractMana(float amount) override { manaSubtracted += amount; }
    void SubtractLife(float amount, const PlayStatsDamageType&) override { lifeSubtracted += amount; }
    float GetCurrentMana() const override { return mana; }
    uint32_t GetRightHandWeapon() const override { return 0; }
    uint32_t GetLeftHandWeapon() const override { return 0; }
    // Only the two reductions can be set; other attribute types read 0.
    float GetTotalSkillAttribute(SkillAttributeType type) const override {
        return type == SkillAttributeType::CooldownReduction   ? cooldownReduction
               : type == SkillAttributeType::ManaCostReduction ? manaCostReduction
                                                               : 0.0f;
    }
    // Leaves the accumulator untouched, so the owner adds no damage of its own to what a skill
    // collects.
    void CollectAvailableOffensiveDamageAttributes(uint32_t, CombatAttributeAccumulator&) override {}
    void CollectAvailableOffensiveModifierAttributes(CombatAttributeAccumulator&) override {}
    float CalculateOffensiveAbility(float) const override { return offensiveAbility; }
    void ForceSpeedUpdate() override {}
    void SetSpeedUpdateNeeded() override {}
    // Does nothing, so a test of refreshed cooldowns needs a real skill manager.
    void RefreshCooldown(int) override {}
    float GetAttackSpeed() const override { return 0; }
    float GetSpellCastSpeed() const override { return 0; }
    // List, pet, enchantment and effect calls share one log, so a test can check their order
    // across these groups.
    void AddToActiveList(Skill* skill) override { calls.push_back("add " + Id(skill)); }
    void RemoveFromActiveList(Skill* skill) override { calls.push_back("remove " + Id(skill)); }
    // Returns the preset id without drawing from the random source, so the sequence of random
    // numbers is not moved on.
    uint32_t SelectWeaponPoolSkill(RandomUniform&) override { return poolPick; }
    uint32_t GetDefaultWPSkillId() const override { return 0; }
    void PushPetInitialize(Character*) override { calls.push_back("push pet"); }
    void PopPetInitialize(Character*) override { calls.push_back("pop pet"); }
    void AddWeaponEnchantment(uint32_t, const std::string& name) override { calls.push_back("enchant " + name); }
    void RemoveWeaponEnchantment(uint32_t) override { calls.push_back("unenchant"); }
    // Puts a space before each name: A and B give "fx A B", and an empty list gives just "fx".
    void AddCharFxPak(uint32_t, const std::vector<std::string>& names) override {
        std::string all;
        for (const std::string& n : names) all += " " + n;
        calls.push_back("fx" + all);
    }
    void RemoveCharFxPak(uint32_t) override { calls.push_back("unfx"); }

    // Not owned. The object it points to has to outlive the skill calls made through this manager.
    RecordingServices* services = nullptr;
    bool controlling = true;
    Character* parent = nullptr;
    bool monster = false;
    bool ranged = false;
    uint32_t poolPick = 0;
    EquipManager_HandState handState = EquipManager_HandState::NoWeapon;
    Weapon_Type right = Weapon_None, left = Weapon_None;
    float mana = 0, manaSubtracted = 0, lifeSubtracted = 0, cooldownReduction = 0, manaCostReduction = 0, offensiveAbility = 0;
    std::vector<std::string> calls;

private:
    // The same word for each skill, so the log shows that a skill was added or removed but not
    // which one.
    static std::string Id(Skill*) { return "skill"; }
};

}  // namespace GAME::test
