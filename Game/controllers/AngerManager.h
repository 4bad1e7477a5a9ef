#pragma once
// A monster's memory of whom it is angry with: anger per enemy, raised by
// sight, attacks and calls for help, forgiven over time and shared away when a
// new enemy angers it; the most angering enemy above a tolerance is its target.
#include <cstdint>
#include <utility>
#include <vector>

namespace GAME {

class Character;

class AngerManager {
public:
    // The cap of every entry.
    static float GetMaxAnger() { return 100.0f; }

    // Adds anger (times the enemy's anger multiplier), capped; a new amount
    // takes 0.7 of itself, in equal shares, from every other entry.
    void AddAnger(uint32_t enemyId, float amount);
    // Forgives ms × 0.001 × forgiveRate from every entry, drops the enemies
    // that no longer count and finds the closest one that stays.
    void Update(int milliseconds, float forgiveRate, Character* self);
    // The most hated enemy when it exists; else the angriest living enemy
    // (the current target counting double) when its anger is above the
    // tolerance, which then becomes the current target.
    Character* GetNewTarget(float tolerance) const;
    // The other list takes this one's entries (in place of its own) and most hated enemy.
    void TransferAnger(AngerManager& to) const;
    void SetMostHatedEnemy(uint32_t id) { mostHatedEnemy_ = id; }
    uint32_t GetMostHatedEnemy() const { return mostHatedEnemy_; }
    // As of the last Update.
    void GetClosestEnemy(uint32_t& id, float& distance) const {
        id = closestEnemy_;
        distance = closestDistance_;
    }
    // Forgets every entry, the most hated and the closest enemy; the current
    // target and the closest distance stay.
    void Clear();
    // Debug bars: the most hated enemy full, then every entry.
    void ShowAngerLevels() const;

    // For inspection: (enemy id, anger) by ascending id.
    using Entry = std::pair<uint32_t, float>;
    const std::vector<Entry>& GetEntries() const { return entries_; }
    bool HasEntry(uint32_t enemyId) const { return Find(enemyId) != nullptr; }
    // 0 for an enemy without an entry.
    float GetAnger(uint32_t enemyId) const;
    uint32_t GetCurrentTarget() const { return currentTarget_; }

private:
    // Missing, angering nobody or dead; then (only with a self) a friend, out
    // of the world or farther than 50.
    bool ShouldRemoveEnemy(const Character* self, const Character* enemy) const;
    void AddAngerGraph(uint32_t id, float anger) const;
    const Entry* Find(uint32_t enemyId) const;

    // By ascending id, the order anger is shared and the target picked in; a
    // list (not a tree) so that entries coming and going reuse its storage.
    std::vector<Entry> entries_;
    uint32_t mostHatedEnemy_ = 0;
    mutable uint32_t currentTarget_ = 0;
    uint32_t closestEnemy_ = 0;
    float closestDistance_ = 0.0f;
};

}  // namespace GAME
