/*
 * Keeps enemy ids with an anger value each, sorted by id, and picks a target from them. AddAnger
 * raises one entry and lowers the others, Update lets anger fade and drops enemies that no longer
 * count, and GetNewTarget chooses from what is left. Enemies are held by id and looked up when
 * needed, so one that has vanished shows up as null and is skipped or dropped.
 */
#include "Game/controllers/AngerManager.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/StatisticGraph.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Team.h"

namespace GAME {

namespace {
constexpr float kMaxEnemyDistance = 50.0f;
constexpr float kShareTaken = 0.7f;
constexpr float kNoClosestEnemy = 10000000.0f;

// The first entry whose id is not below the one sought.
template <class Entries>
auto LowerBound(Entries& entries, uint32_t enemyId) {
    return std::lower_bound(entries.begin(), entries.end(), enemyId,
                            [](const AngerManager::Entry& entry, uint32_t id) { return entry.first < id; });
}
}  // namespace

const AngerManager::Entry* AngerManager::Find(uint32_t enemyId) const {
    auto it = LowerBound(entries_, enemyId);
    return it != entries_.end() && it->first == enemyId ? &*it : nullptr;
}

bool AngerManager::ShouldRemoveEnemy(const Character* self, const Character* enemy) const {
    if (!enemy || !enemy->CausesAnger() || !enemy->IsAlive()) return true;
    // Without a self only the tests above apply; AddAnger relies on this, as it has no character
    // to measure from.
    if (!self) return false;
    if (TeamManager::IsFriend(self->GetTeam(), enemy->GetTeam())) return true;
    if (!self->IsInWorld() || !enemy->IsInWorld()) return true;
    return gEngine->GetWorld()->GetDistance(self->GetCoords(), enemy->GetCoords()) > kMaxEnemyDistance;
}

void AngerManager::AddAnger(uint32_t enemyId, float amount) {
    Character* enemy = FindObject<Character>(enemyId);
    if (ShouldRemoveEnemy(nullptr, enemy)) return;
    amount *= enemy->GetAngerMultiplier();
    auto it = LowerBound(entries_, enemyId);
    // Inserting at the lower bound keeps the ids ascending, which the binary search in Find
    // depends on.
    if (it == entries_.end() || it->first != enemyId) it = entries_.insert(it, {enemyId, 0.0f});
    float& anger = it->second;
    anger += amount;
    if (anger > GetMaxAnger()) anger = GetMaxAnger();
    if (entries_.size() < 2) return;
    // The divisor counts the angered enemy too: 30 added with three entries gives 30 / 3 * 0.7 = 7
    // off each of the two others. The share comes from the full amount even when the cap cut the
    // gain. An entry may go below zero here and stays listed until Update drops it.
    const float share = amount / static_cast<float>(entries_.size()) * kShareTaken;
    for (auto& [id, other] : entries_)
        if (id != enemyId) other -= share;
}

void AngerManager::Update(int milliseconds, float forgiveRate, Character* self) {
    if (mostHatedEnemy_ && ShouldRemoveEnemy(self, FindObject<Character>(mostHatedEnemy_))) mostHatedEnemy_ = 0;
    closestEnemy_ = 0;
    closestDistance_ = kNoClosestEnemy;
    const float forgiven = static_cast<float>(milliseconds) * 0.001f * forgiveRate;
    float closestSquared = kNoClosestEnemy;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Character* enemy = FindObject<Character>(it->first);
        bool remove = ShouldRemoveEnemy(self, enemy);
        if (!remove) {
            it->second -= forgiven;
            remove = it->second < 0.0f;
        }
        if (remove) {
            if (it->first == currentTarget_) currentTarget_ = 0;
            it = entries_.erase(it);
            continue;
        }
        if (self) {
            const float squared = (enemy->GetCoords().GetPosition() - self->GetCoords().GetPosition()).LengthSquared();
            if (squared < closestSquared) {
                closestSquared = squared;
                closestEnemy_ = it->first;
            }
        }
        ++it;
    }
    // The search compares squares, so one root is taken at the end; with no self or no entry left
    // the distance stays at kNoClosestEnemy.
    if (closestEnemy_) closestDistance_ = std::sqrt(closestSquared);
}

Character* AngerManager::GetNewTarget(float tolerance) const {
    if (mostHatedEnemy_)
        if (Character* hated = FindObject<Character>(mostHatedEnemy_)) return hated;
    uint32_t best = 0;
    Character* winner = nullptr;
    float bestValue = 0.0f;
    for (const auto& [id, anger] : entries_) {
        Character* enemy = FindObject<Character>(id);
        if (!enemy || !enemy->IsAlive()) continue;
        // The current target counts double, so the monster does not flip between equals.
        const float value = id == currentTarget_ ? anger * 2.0f : anger;
        // Starting from zero with a strict comparison, an entry without positive anger cannot win,
        // and a tie goes to the lower id. A current target at 40 counts as 80 and holds against
        // another at 70.
        if (value > bestValue) {
            bestValue = value;
            best = id;
            winner = enemy;
        }
    }
    // The doubled value is what meets the tolerance: a current target at 30 passes a tolerance of
    // 50 with 60.
    if (!winner || bestValue <= tolerance) return nullptr;
    currentTarget_ = best;
    return winner;
}

void AngerManager::TransferAnger(AngerManager& to) const {
    to.entries_ = entries_;
    to.mostHatedEnemy_ = mostHatedEnemy_;
}

void AngerManager::Clear() {
    entries_.clear();
    mostHatedEnemy_ = 0;
    closestEnemy_ = 0;
}

float AngerManager::GetAnger(uint32_t enemyId) const {
    const Entry* entry = Find(enemyId);
    return entry ? entry->second : 0.0f;
}

void AngerManager::ShowAngerLevels() const {
    AddAngerGraph(mostHatedEnemy_, GetMaxAnger());
    for (const auto& [id, anger] : entries_) AddAngerGraph(id, anger);
}

void AngerManager::AddAngerGraph(uint32_t id, float anger) const {
    Object* object = id ? Singleton<ObjectManager>::Get()->GetObject(id) : nullptr;
    StatisticGraphs* graphs = StatisticGraphs::Get();
    if (!object || !graphs) return;
    // Shifts from green to red with anger: 75 gives red 0.75 and green 0.25.
    graphs->AddStatisticGraph(object->GetObjectName(), anger, Color(anger * 0.01f, 1.0f - anger * 0.01f, 0.0f, 1.0f));
}

}  // namespace GAME
