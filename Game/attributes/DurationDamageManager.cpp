#include "Game/attributes/DurationDamageManager.h"

#include <algorithm>

#include "Game/characters/Character.h"

namespace GAME {

namespace {
// Whole ticks of 100 ms in a duration in seconds, saturating on absurd values.
size_t TickCount(float duration) {
    float ticks = duration * 10.0f;
    if (!(ticks >= 1.0f)) return 0;
    constexpr float kMaxTicks = 1.0e6f;  // 27 hours: more than any record asks for
    return static_cast<size_t>(std::min(ticks, kMaxTicks));
}
}  // namespace

void DurationDamageEntry::AddToPending(float perTick, float duration) {
    size_t n = TickCount(duration);
    if (pending_.size() < n) pending_.resize(n, 0.0f);
    for (size_t i = 0; i < n; ++i) pending_[i] += perTick;
}

void DurationDamageEntry::EndAttack() {
    if (schedule_.empty()) {
        schedule_.swap(pending_);
    } else {
        if (schedule_.size() < pending_.size()) schedule_.resize(pending_.size(), 0.0f);
        for (size_t i = 0; i < pending_.size(); ++i) schedule_[i] = std::max(schedule_[i], pending_[i]);
    }
    pending_.clear();
}

void DurationDamageRateEntry::Add(const DurationDamageInfo& info) { AddToPending(info.value * 0.1f, info.count); }

float DurationDamageRateEntry::GetValue() const {
    float sum = 0.0f;
    size_t due = std::min(static_cast<size_t>(std::max(dueTicks_, 0)), schedule_.size());
    for (size_t i = 0; i < due; ++i) sum += schedule_[i];
    return sum;
}

void DurationDamageHeldEntry::Add(const DurationDamageInfo& info) { AddToPending(info.value, info.count); }

float DurationDamageHeldEntry::GetValue() const { return schedule_.empty() ? 0.0f : schedule_.front(); }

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

void DurationDamageManager::AddDamage(CombatAttributeType type, float value, float duration) {
    if (Refuses(value, duration)) return;
    bool found = false;
    for (auto& entry : rateEntries_) {
        if (entry->GetType() == type && entry->GetAttackerId() == attackerId_) {
            entry->Add({value, duration});
            found = true;
        }
    }
    if (!found) {
        rateEntries_.push_back(std::make_unique<DurationDamageRateEntry>(attackerId_, type));
        rateEntries_.back()->Add({value, duration});
    }
}

void DurationDamageManager::AddFixedDamage(CombatAttributeType type, float value, float duration) {
    if (Refuses(value, duration)) return;
    bool found = false;
    for (auto& entry : heldEntries_) {
        if (entry->GetType() == type) {
            entry->Add({value, duration});
            found = true;
        }
    }
    if (!found) {
        heldEntries_.push_back(std::make_unique<DurationDamageHeldEntry>(0, type));
        heldEntries_.back()->Add({value, duration});
    }
}

void DurationDamageManager::Clear() {
    rateEntries_.clear();
    heldEntries_.clear();
}

void DurationDamageManager::EndAttack() {
    for (auto& entry : rateEntries_) entry->EndAttack();
    for (auto& entry : heldEntries_) entry->EndAttack();
}

bool DurationDamageManager::IsPoisoned() const {
    for (const auto& entry : rateEntries_)
        if (entry->GetType() == CombatAttributeType::Poison) return true;
    return false;
}

}  // namespace GAME
