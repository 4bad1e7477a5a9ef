/*
 * Keeps damage over time and held effects on a character as lists of 100 ms ticks. AddDamage and
 * AddFixedDamage gather an attack's hits as pending ticks, and EndAttack merges them into each
 * entry's running schedule; it must come before the next Update, which drops entries with an empty
 * schedule. Update advances the clocks, notices changed slows, shows effects, deals the damage
 * that is due and only then removes spent ticks. For replication, schedules become runs of equal
 * ticks, and a peer's runs are checked and appended. idle_ lets Update skip most steps, so it must
 * follow the state.
 */
#include "Game/attributes/DurationDamageManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/attributes/AttributeValues.h"
#include "Game/attributes/CombatManager.h"
#include "Game/characters/Character.h"
#include "Game/items/Bonus.h"

namespace GAME {

namespace {
using C = CombatAttributeType;

constexpr int kTickMs = 100;

// Whole ticks of 100 ms in a duration in seconds, saturating on absurd values.
size_t TickCount(float duration) {
    // 2.55 s gives 25.5 and so 25 ticks; 0.05 s gives 0.5 and so none.
    float ticks = duration * 10.0f;
    // Written as a negation so that NaN also gives 0 ticks and does not reach the cast.
    if (!(ticks >= 1.0f)) return 0;
    constexpr float kMaxTicks = 1.0e6f;  // 27 hours: more than any record asks for
    return static_cast<size_t>(std::min(ticks, kMaxTicks));
}

void WriteRuns(NetPacketOutBuffer& out, const std::vector<DurationDamageInfo>& runs) {
    out.Add32Bit(static_cast<uint32_t>(static_cast<int32_t>(runs.size())));
    for (const DurationDamageInfo& run : runs) {
        out.AddFloat(run.value);
        out.AddFloat(run.count);
    }
}

// Reads every run the count announces but keeps no more than the cap, so a
// record too long to accept still leaves the buffer where the next one starts
// (ReplicaRefusal then refuses it).
bool ReadRuns(NetPacketInBuffer& in, std::vector<DurationDamageInfo>& runs) {
    runs.clear();
    uint32_t word = 0;
    if (!in.Remove32Bit(word)) return false;
    int32_t count = static_cast<int32_t>(word);
    if (count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        DurationDamageInfo run;
        if (!in.RemoveFloat(run.value) || !in.RemoveFloat(run.count)) return false;
        // Keeps one run more than the cap: that extra run makes the size test in ReplicaRefusal
        // fail, while the runs after it are read and dropped.
        if (runs.size() <= static_cast<size_t>(kMaxReplicaRuns)) runs.push_back(run);
    }
    return true;
}

template <class Record>
void WriteRecords(NetPacketOutBuffer& out, const std::vector<Record>& list) {
    out.Add32Bit(static_cast<uint32_t>(list.size()));
    for (const Record& record : list) record.Write(out);
}

// A list longer than a list may be: logged, and nothing of it is taken.
bool IsOverlong(size_t count) {
    if (count <= static_cast<size_t>(kMaxReplicaRecords)) return false;
    gEngine->Log(1, "Damage over time replica list refused: %zu records (at most %d)", count, kMaxReplicaRecords);
    return true;
}

// Logs the refusal of a record a peer may not send; true when refused.
bool Refused(uint32_t type, const std::vector<DurationDamageInfo>& runs) {
    const char* why = ReplicaRefusal(type, runs);
    if (why) gEngine->Log(1, "Damage over time replica of type %u refused: %s", type, why);
    return why != nullptr;
}

template <class Record>
bool ReadRecords(NetPacketInBuffer& in, std::vector<Record>& list) {
    uint32_t count = 0;
    if (!in.Remove32Bit(count) || IsOverlong(count)) return false;
    std::vector<Record> read;
    for (uint32_t i = 0; i < count; ++i) {
        Record record;
        if (!record.Read(in)) {
            gEngine->Log(1, "Damage over time replica damaged: record %u of %u unreadable", i, count);
            return false;
        }
        // A refused record is skipped without failing the list: its bytes were read in full, so
        // the next record starts in the right place.
        if (!Refused(record.type, record.runs)) read.push_back(std::move(record));
    }
    list = std::move(read);
    return true;
}

// The runs of a schedule: stretches of equal values, positive ones only.
void CollectRuns(const float* schedule, size_t size, std::vector<DurationDamageInfo>& runs) {
    // The ticks 3 3 3 1 1 give the runs {3, 3} and {1, 2}. Stretches of 0 are passed over and
    // leave no gap in the runs.
    for (size_t i = 0; i < size;) {
        size_t j = i + 1;
        while (j < size && schedule[j] == schedule[i]) ++j;
        if (schedule[i] > 0.0f) runs.push_back({schedule[i], static_cast<float>(j - i)});
        i = j;
    }
}

// The whole ticks of a record's runs.
double ReplicaTicks(const std::vector<DurationDamageInfo>& runs) {
    // Truncates as AppendRuns does, so a count of 2.9 is 2 ticks in both and the limit is tested
    // on what would be stored.
    double ticks = 0.0;
    for (const DurationDamageInfo& run : runs) ticks += std::trunc(run.count);
    return ticks;
}

// The list's entry of the type (and attacker, unless any will do), made when
// there is none: a list holds one entry per key.
template <class Entry>
DurationDamageEntry& FindOrAddEntry(DurationDamageManager::EntryList& list, C type, uint32_t attackerId,
                                    bool anyAttacker) {
    for (auto& entry : list)
        if (entry->GetType() == type && (anyAttacker || entry->GetAttackerId() == attackerId)) return *entry;
    list.push_back(std::make_unique<Entry>(attackerId, type));
    return *list.back();
}
}  // namespace

// --- Replication records ---

const char* ReplicaRefusal(uint32_t type, const std::vector<DurationDamageInfo>& runs) {
    if (type >= static_cast<uint32_t>(kNumCombatAttributeTypes)) return "unknown type";
    if (runs.size() > static_cast<size_t>(kMaxReplicaRuns)) return "bad or too many runs";
    for (const DurationDamageInfo& run : runs) {
        // The count is later cast to size_t, which is defined only for finite values in range;
        // this test and the tick limit below keep it there.
        if (!std::isfinite(run.value) || !std::isfinite(run.count) || run.count < 0.0f)
            return "bad or too many runs";
        // Damage and held levels are never negative (a slow of -500 % would
        // make a character six times faster).
        if (run.value < 0.0f) return "negative value";
    }
    if (ReplicaTicks(runs) > kMaxReplicaTicks) return "bad or too many runs";
    return nullptr;
}

void DurationDamageReplication::Write(NetPacketOutBuffer& out) const {
    out.Add32Bit(type);
    out.Add32Bit(attackerId);
    WriteRuns(out, runs);
}

bool DurationDamageReplication::Read(NetPacketInBuffer& in) {
    return in.Remove32Bit(type) && in.Remove32Bit(attackerId) && ReadRuns(in, runs);
}

void DurationDamageReplication::WriteList(NetPacketOutBuffer& out, const std::vector<DurationDamageReplication>& list) {
    WriteRecords(out, list);
}

bool DurationDamageReplication::ReadList(NetPacketInBuffer& in, std::vector<DurationDamageReplication>& list) {
    return ReadRecords(in, list);
}

// Carries no attacker, as a held entry is found by its type alone.
void FixedDurationDamageReplication::Write(NetPacketOutBuffer& out) const {
    out.Add32Bit(type);
    WriteRuns(out, runs);
}

bool FixedDurationDamageReplication::Read(NetPacketInBuffer& in) { return in.Remove32Bit(type) && ReadRuns(in, runs); }

void FixedDurationDamageReplication::WriteList(NetPacketOutBuffer& out,
                                               const std::vector<FixedDurationDamageReplication>& list) {
    WriteRecords(out, list);
}

bool FixedDurationDamageReplication::ReadList(NetPacketInBuffer& in,
                                              std::vector<FixedDurationDamageReplication>& list) {
    return ReadRecords(in, list);
}

// --- Entries ---

void DurationDamageEntry::AddToPending(float perTick, float duration) {
    // Hits of one attack add up tick by tick: 5 per tick for 3 ticks and 2 per tick for 5 ticks
    // leave 7 7 7 2 2. None of it acts until EndAttack.
    size_t n = TickCount(duration);
    if (pending_.size() < n) pending_.resize(n, 0.0f);
    for (size_t i = 0; i < n; ++i) pending_[i] += perTick;
}

void DurationDamageEntry::EndAttack() {
    // Separate attacks do not add up: where a schedule still runs, each tick keeps the greater
    // value. Live ticks 4 4 1 and pending 3 3 3 3 become 4 4 3 3.
    if (GetScheduleLength() == 0) {
        // The two lists trade places, and with them their room.
        schedule_.clear();
        head_ = 0;
        schedule_.swap(pending_);
    } else {
        // pending_ lines up with the first live tick, not with the start of schedule_, so the
        // head_ spent ticks are added to the new size.
        if (GetScheduleLength() < pending_.size()) schedule_.resize(head_ + pending_.size(), 0.0f);
        float* live = schedule_.data() + head_;
        for (size_t i = 0; i < pending_.size(); ++i) live[i] = std::max(live[i], pending_[i]);
    }
    pending_.clear();
}

void DurationDamageEntry::Tick(int milliseconds) {
    // From 40 ms a frame of 70 ms makes 110: one tick is due and 10 ms stay on the clock. A long
    // frame that reaches 250 makes two due and leaves 50.
    elapsed_ += milliseconds;
    // A clock that reaches exactly 100 ms waits for the next frame.
    if (elapsed_ <= kTickMs) {
        dueTicks_ = 0;
    } else {
        dueTicks_ = elapsed_ / kTickMs;
        elapsed_ %= kTickMs;
    }
}

size_t DurationDamageEntry::DueCount() const {
    return std::min(static_cast<size_t>(std::max(dueTicks_, 0)), GetScheduleLength());
}

void DurationDamageEntry::DropSpentTicks() const {
    schedule_.erase(schedule_.begin(), schedule_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
}

bool DurationDamageEntry::DropDueTicks() {
    // dueTicks_ is not reset here, so a second call without a Tick in between would drop that many
    // ticks again.
    head_ += DueCount();
    if (head_ == schedule_.size()) {
        schedule_.clear();
        head_ = 0;
    } else if (head_ * 2 >= schedule_.size()) {
        // At most as many ticks move as were spent since the last move.
        DropSpentTicks();
    }
    // True tells Update to delete the entry. Pending ticks do not count, so they go with it if
    // EndAttack has not run.
    return schedule_.empty();
}

void DurationDamageEntry::GetRuns(std::vector<DurationDamageInfo>& runs) const {
    CollectRuns(Live(), GetScheduleLength(), runs);
}

void DurationDamageEntry::AppendRuns(const std::vector<DurationDamageInfo>& runs) {
    // Goes straight into the schedule, behind the ticks already there, without the greater-value
    // rule of EndAttack. The runs must have passed ReplicaRefusal, as the cast needs finite counts
    // that are not negative.
    for (const DurationDamageInfo& run : runs)
        schedule_.insert(schedule_.end(), static_cast<size_t>(run.count), run.value);
}

void DurationDamageEntry::DebugListing() const {
    gEngine->Log(0, "^bAttacker (0x%08x)  Damage Type (%d)", attackerId_, static_cast<int>(type_));
    std::vector<DurationDamageInfo> runs;
    CollectRuns(Live(), GetScheduleLength(), runs);
    for (const DurationDamageInfo& run : runs)
        gEngine->Log(0, "^g   Damage(%f)  Duration (%f) Seconds", run.value * run.count,
                     static_cast<double>(run.count) * 0.1);
}

// The value is per second, and count here means seconds, not ticks: 30 for 2 s becomes 20 ticks of
// 3, or 60 in all.
void DurationDamageRateEntry::Add(const DurationDamageInfo& info) { AddToPending(info.value * 0.1f, info.count); }

// A frame with three due ticks deals all three at once, and one with none gives 0. The sum is
// right only between Tick and DropDueTicks.
float DurationDamageRateEntry::GetValue() const {
    float sum = 0.0f;
    const float* live = Live();
    for (size_t i = 0, due = DueCount(); i < due; ++i) sum += live[i];
    return sum;
}

std::unique_ptr<DurationDamageEntry> DurationDamageRateEntry::Clone() const {
    return std::make_unique<DurationDamageRateEntry>(*this);
}

void DurationDamageHeldEntry::Add(const DurationDamageInfo& info) { AddToPending(info.value, info.count); }

// The level at the present tick, whether or not a tick is due in this frame.
float DurationDamageHeldEntry::GetValue() const { return GetScheduleLength() == 0 ? 0.0f : *Live(); }

std::unique_ptr<DurationDamageEntry> DurationDamageHeldEntry::Clone() const {
    return std::make_unique<DurationDamageHeldEntry>(*this);
}

// --- Manager ---

DurationDamageManager::DurationDamageManager(const DurationDamageManager& other) { *this = other; }

// Owner and combat manager are copied as pointers, so a copy acts on the same character until
// AssignParents changes them. The entries are cloned, and idle_ is worked out from the copied
// state.
DurationDamageManager& DurationDamageManager::operator=(const DurationDamageManager& other) {
    if (this == &other) return *this;
    owner_ = other.owner_;
    combat_ = other.combat_;
    lastAttackSlow_ = other.lastAttackSlow_;
    lastRunSlow_ = other.lastRunSlow_;
    attackSpeedChanged_ = other.attackSpeedChanged_;
    runSpeedChanged_ = other.runSpeedChanged_;
    attackerId_ = other.attackerId_;
    involuntaryEffect_ = other.involuntaryEffect_;
    activeEffects_ = other.activeEffects_;
    clearTimer_ = other.clearTimer_;
    clearDelay_ = other.clearDelay_;
    CloneList(other.rateEntries_, rateEntries_);
    CloneList(other.heldEntries_, heldEntries_);
    idle_ = IsIdle();
    return *this;
}

void DurationDamageManager::AssignParents(Character* owner, CombatManager* combat) {
    owner_ = owner;
    combat_ = combat;
}

bool DurationDamageManager::Refuses(float value, float duration) const {
    return (owner_ && owner_->IsInvincible()) || !(value > 0.0f) || !(duration > 0.0f);
}

float DurationDamageManager::GetFixedDamage(CombatAttributeType type) const {
    for (const auto& entry : heldEntries_)
        if (entry->GetType() == type) return entry->GetValue();
    return 0.0f;
}

// Entries are kept per type and attacker: poison from two attackers runs side by side and both
// deal damage, while a second attack by the same attacker is merged in EndAttack.
void DurationDamageManager::AddDamage(CombatAttributeType type, float value, float duration) {
    if (Refuses(value, duration)) return;
    // The effect shows from the next update, which finds the new entry.
    FindOrAddEntry<DurationDamageRateEntry>(rateEntries_, type, attackerId_, false).Add({value, duration});
    // Without this, Update could take its short path and never reach the new entry.
    idle_ = false;
}

void DurationDamageManager::AddFixedDamage(CombatAttributeType type, float value, float duration) {
    if (Refuses(value, duration)) return;
    // All attackers share one entry per type, stored under id 0. Slows of 20 and 30 from two
    // attacks hold 30 while both last, not 50.
    FindOrAddEntry<DurationDamageHeldEntry>(heldEntries_, type, 0, true).Add({value, duration});
    idle_ = false;
}

void DurationDamageManager::Clear() {
    rateEntries_.clear();
    heldEntries_.clear();
    // May still be false with both lists empty: a shown effect or a remembered slow needs one more
    // full Update to end it.
    idle_ = IsIdle();
}

void DurationDamageManager::EndAttack() {
    for (auto& entry : rateEntries_) entry->EndAttack();
    for (auto& entry : heldEntries_) entry->EndAttack();
}

bool DurationDamageManager::IsPoisoned() const {
    for (const auto& entry : rateEntries_)
        if (entry->GetType() == C::Poison) return true;
    return false;
}

void DurationDamageManager::Update(int milliseconds) {
    if (idle_) {
        // Nothing runs, is held or shown, and no slow or clear is pending: of
        // the steps below only the rag doll's blow and the speed update act.
        if (attackSpeedChanged_ || runSpeedChanged_) attackSpeedChanged_ = runSpeedChanged_ = false;
        if (owner_) {
            owner_->SetRagdollData({.effect = CharacterRagDoll::Crumple}, false);
            if (owner_->GetSkillManager().IsSpeedUpdateNeeded()) owner_->ForceSpeedUpdate();
        }
        return;
    }
    for (auto& entry : rateEntries_) entry->Tick(milliseconds);
    for (auto& entry : heldEntries_) entry->Tick(milliseconds);

    attackSpeedChanged_ = runSpeedChanged_ = false;
    // A slow that has run out reads 0, which differs from the last value, so its end is reported
    // as a change too.
    float attackSlow = GetFixedDamage(C::AttackSpeed);
    if (attackSlow != lastAttackSlow_) {
        lastAttackSlow_ = attackSlow;
        attackSpeedChanged_ = true;
    }
    float runSlow = GetFixedDamage(C::RunSpeed);
    if (runSlow != lastRunSlow_) {
        lastRunSlow_ = runSlow;
        runSpeedChanged_ = true;
    }

    if (owner_) {
        ExecuteEffects();
        ApplyDamage();
        if (GetSpeedUpdate() || owner_->GetSkillManager().IsSpeedUpdateNeeded()) owner_->ForceSpeedUpdate();
    }

    if (clearTimer_ > 0) {
        clearTimer_ -= milliseconds;
        // This frame's damage has been dealt by now. Effects already shown stay in activeEffects_,
        // keep the manager from going idle and are stopped by the next Update.
        if (clearTimer_ < 1) Clear();
    }

    // Comes after the effects and the damage, as both read the ticks about to be dropped.
    for (EntryList* list : {&rateEntries_, &heldEntries_})
        std::erase_if(*list, [](std::unique_ptr<DurationDamageEntry>& entry) { return entry->DropDueTicks(); });
    idle_ = IsIdle();
}

bool DurationDamageManager::IsIdle() const {
    // Looks beyond the lists because the end of an effect is noticed one update late: when the
    // last Freeze tick is dropped, involuntaryEffect_ is still Freeze, and only the next full
    // Update stops it.
    return rateEntries_.empty() && heldEntries_.empty() && activeEffects_.empty() &&
           involuntaryEffect_ == C::BasePhysical && lastAttackSlow_ == 0.0f && lastRunSlow_ == 0.0f && clearTimer_ <= 0;
}

void DurationDamageManager::ExecuteEffects() {
    owner_->SetRagdollData({.effect = CharacterRagDoll::Crumple}, false);

    // The strongest involuntary effect in force is the one shown.
    C effect = C::BasePhysical;
    // The order is the rank: with Freeze and Stun both held, Freeze is shown, and Stun takes over
    // once Freeze has run out. BasePhysical stands for no effect.
    for (C type : {C::Immobilize, C::Petrify, C::Freeze, C::Trap, C::Stun}) {
        if (GetFixedDamage(type) > 0.0f) {
            effect = type;
            break;
        }
    }
    if (effect != involuntaryEffect_) {
        owner_->StopInvoluntaryEffect(involuntaryEffect_);
        owner_->StartInvoluntaryEffect(effect);
        involuntaryEffect_ = effect;
    }

    // Marks the shown types as unseen, lets the entries mark theirs, then ends those left
    // unmarked. A type held by several entries still starts only one effect.
    for (auto& [type, seen] : activeEffects_) seen = false;
    for (const EntryList* list : {&heldEntries_, &rateEntries_}) {
        for (const auto& entry : *list) {
            auto [it, added] = activeEffects_.try_emplace(entry->GetType(), true);
            if (added)
                owner_->StartDamageEffect(entry->GetType());
            else
                it->second = true;
        }
    }
    for (auto it = activeEffects_.begin(); it != activeEffects_.end();) {
        if (it->second) {
            ++it;
            continue;
        }
        owner_->StopDamageEffect(it->first);
        it = activeEffects_.erase(it);
    }
}

void DurationDamageManager::ApplyDamage() {
    if (!combat_) return;
    // The calls in this loop must not add to or clear rateEntries_, or its iterators become
    // invalid.
    for (const auto& entry : rateEntries_) {
        float value = entry->GetValue();
        if (!(value > 0.0f)) continue;
        C type = entry->GetType();
        if (type == C::LifeLeech) {
            // Read before the blow: with 12 due and 8 life left the bonus is 8, not 12. It is
            // given only when ApplyDamage returns true.
            float life = owner_->GetCurrentLife();
            combat_->SetAttacker(entry->GetAttackerId());
            if (combat_->ApplyDamage(value, PlayStatsDamageType(PlayStatsDamageType::CombatAttribute, int(type)), type)) {
                Bonus bonus;
                bonus.lifePoints = std::min(value, life);
                combat_->GiveBonus(bonus, entry->GetAttackerId());
            }
        } else if (type == C::ManaLeech) {
            // Mana is taken from the owner directly, not through ApplyDamage, so no attacker is
            // set. 10 due against 4 mana gives a bonus of 4.
            float mana = owner_->GetCurrentMana();
            owner_->SubtractMana(value);
            Bonus bonus;
            bonus.manaPoints = std::min(value, mana);
            combat_->GiveBonus(bonus, entry->GetAttackerId());
        } else {
            combat_->SetAttacker(entry->GetAttackerId());
            combat_->ApplyDamage(value, PlayStatsDamageType(PlayStatsDamageType::CombatAttribute, int(type)), type);
        }
    }
}

// Reports the running schedules only: an entry whose ticks are all still pending has no runs and
// is left out. Time already on an entry's clock is not part of the record.
void DurationDamageManager::GetDamageReplica(std::vector<DurationDamageReplication>& replica) const {
    for (const auto& entry : rateEntries_) {
        DurationDamageReplication record;
        entry->GetRuns(record.runs);
        if (record.runs.empty()) continue;
        record.type = static_cast<uint32_t>(entry->GetType());
        record.attackerId = entry->GetAttackerId();
        replica.push_back(std::move(record));
    }
}

void DurationDamageManager::GetFixedDamageReplica(std::vector<FixedDurationDamageReplication>& replica) const {
    for (const auto& entry : heldEntries_) {
        FixedDurationDamageReplication record;
        entry->GetRuns(record.runs);
        if (record.runs.empty()) continue;
        record.type = static_cast<uint32_t>(entry->GetType());
        replica.push_back(std::move(record));
    }
}

namespace {
// Appends a peer's record to the entry it fills, unless the entry would then
// hold more ticks than a record may.
void AppendReplica(DurationDamageEntry& entry, const std::vector<DurationDamageInfo>& runs, uint32_t type) {
    // A record extends the entry, so the ticks already held count too: 20 held and 30 received
    // make 50.
    if (static_cast<double>(entry.GetScheduleLength()) + ReplicaTicks(runs) > kMaxReplicaTicks) {
        gEngine->Log(1, "Damage over time replica of type %u refused: the entry would hold more than %d ticks", type,
                     kMaxReplicaTicks);
        return;
    }
    entry.AppendRuns(runs);
}

}  // namespace

void DurationDamageManager::SetDamageReplica(const std::vector<DurationDamageReplication>& replica) {
    if (IsOverlong(replica.size())) return;
    for (const DurationDamageReplication& record : replica) {
        if (Refused(record.type, record.runs)) continue;
        // A new entry holds nothing yet, so a record that passed takes it.
        AppendReplica(FindOrAddEntry<DurationDamageRateEntry>(rateEntries_, static_cast<C>(record.type),
                                                              record.attackerId, false),
                      record.runs, record.type);
    }
    // Worked out from the state and not simply set to false, as the records may all have been
    // refused.
    idle_ = IsIdle();
}

void DurationDamageManager::SetFixedDamageReplica(const std::vector<FixedDurationDamageReplication>& replica) {
    if (IsOverlong(replica.size())) return;
    for (const FixedDurationDamageReplication& record : replica) {
        if (Refused(record.type, record.runs)) continue;
        // Uses id 0 and any attacker, as AddFixedDamage does, so that replicated and local effects
        // of one type share an entry.
        AppendReplica(FindOrAddEntry<DurationDamageHeldEntry>(heldEntries_, static_cast<C>(record.type), 0, true),
                      record.runs, record.type);
    }
    idle_ = IsIdle();
}

void DurationDamageManager::DebugListing() const {
    for (const auto& entry : rateEntries_) entry->DebugListing();
    for (const auto& entry : heldEntries_) entry->DebugListing();
}

}  // namespace GAME
