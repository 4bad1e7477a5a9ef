#pragma once
// Everything that acts on one character over time after an attack: damage per
// second of a kind, and levels held for a time (slows, reductions, stun ...).
// Time runs in ticks of 100 ms; each effect is a schedule of per-tick values.
#include <cstdint>
#include <memory>
#include <vector>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

class Character;
class CombatManager;

// A run of `count` ticks of `value`.
struct DurationDamageInfo {
    float value = 0.0f;
    float count = 0.0f;
};

// One effect's schedule. What an attack adds waits in `pending` until the
// attack ends, so attributes of one attack add up while a new attack only
// lifts the schedule where it is stronger.
class DurationDamageEntry {
public:
    DurationDamageEntry(uint32_t attackerId, CombatAttributeType type) : attackerId_(attackerId), type_(type) {}
    virtual ~DurationDamageEntry() = default;

    // info is (value, duration in seconds): adds to each of the next
    // trunc(duration * 10) pending ticks.
    virtual void Add(const DurationDamageInfo& info) = 0;
    virtual float GetValue() const = 0;

    // pending merged into schedule: per tick the larger value wins.
    void EndAttack();

    uint32_t GetAttackerId() const { return attackerId_; }
    CombatAttributeType GetType() const { return type_; }
    const std::vector<float>& GetPending() const { return pending_; }
    const std::vector<float>& GetSchedule() const { return schedule_; }

protected:
    void AddToPending(float perTick, float duration);

    uint32_t attackerId_;
    CombatAttributeType type_;
    std::vector<float> pending_;
    std::vector<float> schedule_;
    int32_t elapsed_ = 0;
    int32_t dueTicks_ = 0;
};

// Damage per second: each tick holds a tenth of the rate.
class DurationDamageRateEntry : public DurationDamageEntry {
public:
    using DurationDamageEntry::DurationDamageEntry;
    void Add(const DurationDamageInfo& info) override;
    // The damage of the ticks due this frame.
    float GetValue() const override;
};

// A level held for a time.
class DurationDamageHeldEntry : public DurationDamageEntry {
public:
    using DurationDamageEntry::DurationDamageEntry;
    void Add(const DurationDamageInfo& info) override;
    // The level in force: the first value of the schedule.
    float GetValue() const override;
};

class DurationDamageManager {
public:
    DurationDamageManager() = default;
    virtual ~DurationDamageManager() = default;

    void AssignParents(Character* owner, CombatManager* combat);
    // The attacker to which rate entries added from now on belong.
    void SetAttacker(uint32_t attackerId) { attackerId_ = attackerId; }

    // The held level of the first entry of that type, 0 when none.
    virtual float GetFixedDamage(CombatAttributeType type) const;
    // Damage per second for a duration in seconds; ignored for an invincible
    // owner or a value or duration not above 0.
    virtual void AddDamage(CombatAttributeType type, float value, float duration);
    // A level held for a duration in seconds; the same guards.
    virtual void AddFixedDamage(CombatAttributeType type, float value, float duration);
    virtual void Clear();

    // Commits what the current attack added, rate entries first.
    void EndAttack();
    bool IsPoisoned() const;

    const std::vector<std::unique_ptr<DurationDamageEntry>>& GetRateEntries() const { return rateEntries_; }
    const std::vector<std::unique_ptr<DurationDamageEntry>>& GetHeldEntries() const { return heldEntries_; }

private:
    bool Refuses(float value, float duration) const;

    Character* owner_ = nullptr;
    CombatManager* combat_ = nullptr;
    uint32_t attackerId_ = 0;
    std::vector<std::unique_ptr<DurationDamageEntry>> rateEntries_;
    std::vector<std::unique_ptr<DurationDamageEntry>> heldEntries_;
};

}  // namespace GAME
