#pragma once
// Everything that acts on one character over time after an attack: damage per
// second of a kind, and levels held for a time (slows, reductions, stun ...).
// Time runs in ticks of 100 ms; each effect is a schedule of per-tick values.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Game/attributes/CombatAttributeType.h"

namespace GAME {

class Character;
class CombatManager;
class NetPacketInBuffer;
class NetPacketOutBuffer;

// A run of `count` ticks of `value`.
struct DurationDamageInfo {
    float value = 0.0f;
    float count = 0.0f;
};

// The running damage over time of one attacker and kind, as it travels to a
// peer: positive runs only. Written field by field, little-endian: type,
// attacker, run count (signed), then value and count of each run.
struct DurationDamageReplication {
    uint32_t type = 0;
    uint32_t attackerId = 0;
    std::vector<DurationDamageInfo> runs;

    void Write(NetPacketOutBuffer& out) const;
    // False when the buffer ends early or the run count is negative.
    bool Read(NetPacketInBuffer& in);
    // A 32-bit count, then each record.
    static void WriteList(NetPacketOutBuffer& out, const std::vector<DurationDamageReplication>& list);
    // Records a peer may not send (see ReplicaRefusal) are logged and left out;
    // false, with the list untouched, when the buffer is damaged or announces
    // more records than a list may hold.
    static bool ReadList(NetPacketInBuffer& in, std::vector<DurationDamageReplication>& list);
};

// A held level as it travels to a peer: type, run count, runs.
struct FixedDurationDamageReplication {
    uint32_t type = 0;
    std::vector<DurationDamageInfo> runs;

    void Write(NetPacketOutBuffer& out) const;
    bool Read(NetPacketInBuffer& in);
    static void WriteList(NetPacketOutBuffer& out, const std::vector<FixedDurationDamageReplication>& list);
    static bool ReadList(NetPacketInBuffer& in, std::vector<FixedDurationDamageReplication>& list);
};

// What a replica may hold: records of known types, finite values and counts
// not below 0, at most kMaxReplicaRuns runs and kMaxReplicaTicks ticks (an
// hour) per record and per entry they fill, and at most kMaxReplicaRecords
// records per list.
inline constexpr int kMaxReplicaTicks = 36000;
inline constexpr int kMaxReplicaRuns = kMaxReplicaTicks;
inline constexpr int kMaxReplicaRecords = 256;
// Why a peer's record may not be taken (for the log line), or null when it may.
const char* ReplicaRefusal(uint32_t type, const std::vector<DurationDamageInfo>& runs);

// One effect's schedule. What an attack adds waits in `pending` until the
// attack ends, so attributes of one attack add up while a new attack only
// lifts the schedule where it is stronger. The schedule advances by an index:
// the ticks before it are spent, and leave in bulk once they are as many as
// those still to come, so a tick costs the same whatever the effect's length.
class DurationDamageEntry {
public:
    DurationDamageEntry(uint32_t attackerId, CombatAttributeType type) : attackerId_(attackerId), type_(type) {}
    virtual ~DurationDamageEntry() = default;

    // info is (value, duration in seconds): adds to each of the next
    // trunc(duration * 10) pending ticks.
    virtual void Add(const DurationDamageInfo& info) = 0;
    virtual float GetValue() const = 0;
    virtual std::unique_ptr<DurationDamageEntry> Clone() const = 0;

    // pending merged into schedule: per tick the larger value wins.
    void EndAttack();
    // The clock: ticks fall due once more than 100 ms have gathered.
    void Tick(int milliseconds);
    // The due ticks leave the schedule; true when it has run out.
    bool DropDueTicks();
    // The schedule's runs of equal positive values.
    void GetRuns(std::vector<DurationDamageInfo>& runs) const;
    // The ticks still to come.
    size_t GetScheduleLength() const { return schedule_.size() - head_; }
    // Appends trunc(count) copies of each run's value.
    void AppendRuns(const std::vector<DurationDamageInfo>& runs);
    // "^bAttacker ..." and one line per stretch of equal values, to the engine log.
    void DebugListing() const;

    uint32_t GetAttackerId() const { return attackerId_; }
    CombatAttributeType GetType() const { return type_; }
    const std::vector<float>& GetPending() const { return pending_; }
    // The ticks still to come (the spent ones are dropped first).
    const std::vector<float>& GetSchedule() const {
        DropSpentTicks();
        return schedule_;
    }
    int32_t GetDueTicks() const { return dueTicks_; }

protected:
    void AddToPending(float perTick, float duration);
    // The due ticks the schedule still holds.
    size_t DueCount() const;
    const float* Live() const { return schedule_.data() + head_; }
    // Moves the ticks still to come to the front.
    void DropSpentTicks() const;

    uint32_t attackerId_;
    CombatAttributeType type_;
    std::vector<float> pending_;
    // Spent ticks before head_, the ones to come from there; tidied up by
    // const readers too, hence mutable.
    mutable std::vector<float> schedule_;
    mutable size_t head_ = 0;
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
    std::unique_ptr<DurationDamageEntry> Clone() const override;
};

// A level held for a time.
class DurationDamageHeldEntry : public DurationDamageEntry {
public:
    using DurationDamageEntry::DurationDamageEntry;
    void Add(const DurationDamageInfo& info) override;
    // The level in force: the first value of the schedule.
    float GetValue() const override;
    std::unique_ptr<DurationDamageEntry> Clone() const override;
};

class DurationDamageManager {
public:
    using EntryList = std::vector<std::unique_ptr<DurationDamageEntry>>;

    DurationDamageManager() = default;
    virtual ~DurationDamageManager() = default;
    DurationDamageManager(const DurationDamageManager& other);
    DurationDamageManager& operator=(const DurationDamageManager& other);

    void AssignParents(Character* owner, CombatManager* combat);
    // The attacker to which rate entries added from now on belong.
    void SetAttacker(uint32_t attackerId) { attackerId_ = attackerId; }

    // The per-frame step: clocks, speed tracking, effects, damage, the
    // delayed clear, then the due ticks leave the schedules.
    virtual void Update(int milliseconds);
    // The held level of the first entry of that type, 0 when none.
    virtual float GetFixedDamage(CombatAttributeType type) const;
    // Damage per second for a duration in seconds; ignored for an invincible
    // owner or a value or duration not above 0.
    virtual void AddDamage(CombatAttributeType type, float value, float duration);
    // A level held for a duration in seconds; the same guards.
    virtual void AddFixedDamage(CombatAttributeType type, float value, float duration);
    virtual void Clear();
    // Clears everything 250 ms later (a dying character).
    virtual void DelayedClearHack() {
        clearTimer_ = clearDelay_;
        idle_ = IsIdle();
    }

    // Commits what the current attack added, rate entries first.
    void EndAttack();
    bool IsPoisoned() const;
    // The attack-speed or run-speed slow changed in the last update.
    bool GetSpeedUpdate() const { return attackSpeedChanged_ || runSpeedChanged_; }
    CombatAttributeType GetInvoluntaryEffect() const { return involuntaryEffect_; }

    // One record per entry with at least one positive run, in entry order.
    void GetDamageReplica(std::vector<DurationDamageReplication>& replica) const;
    void GetFixedDamageReplica(std::vector<FixedDurationDamageReplication>& replica) const;
    // Appends each record's runs to the matching entry (a new one when none);
    // records a peer may not send are logged and left out.
    void SetDamageReplica(const std::vector<DurationDamageReplication>& replica);
    void SetFixedDamageReplica(const std::vector<FixedDurationDamageReplication>& replica);

    // Every entry's listing, to the engine log.
    void DebugListing() const;

    const EntryList& GetRateEntries() const { return rateEntries_; }
    const EntryList& GetHeldEntries() const { return heldEntries_; }

private:
    bool Refuses(float value, float duration) const;
    // Nothing to tick, apply or show, and nothing shown or slowed last update.
    bool IsIdle() const;
    void ExecuteEffects();
    void ApplyDamage();

    // What an idle frame reads, first: IsIdle() as of the last change of
    // what it reads, so that the frame need not read the lists and values.
    Character* owner_ = nullptr;
    bool idle_ = true;
    bool attackSpeedChanged_ = false;
    bool runSpeedChanged_ = false;
    CombatManager* combat_ = nullptr;
    float lastAttackSlow_ = 0.0f;
    float lastRunSlow_ = 0.0f;
    uint32_t attackerId_ = 0;
    CombatAttributeType involuntaryEffect_ = CombatAttributeType::BasePhysical;
    // The kinds whose visual effect runs, and whether this frame saw them.
    std::map<CombatAttributeType, bool> activeEffects_;
    int32_t clearTimer_ = 0;
    int32_t clearDelay_ = 250;
    EntryList rateEntries_;
    EntryList heldEntries_;
};

}  // namespace GAME
