#pragma once
// A character's play statistics: play time and tallies of deaths, kills,
// potions, hits, damage, healing and skills; saved with the player's character
// file, offered to designer formulas, and shown as a statistics read-out.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Game/core/DesignerEquation.h"
#include "Game/core/PlayStatsDamageType.h"

namespace GAME {

struct GameEvent_PreRun;
class IOStream;
class LoadTable;
class Object;

enum class PlayStatsDamageReductionType {
    Unknown = 0,
    AbsorbtionProtection = 1,
    Absorbtion = 2,
    Protection = 3,
    ArmorRating = 4,
    Blocked = 5,
    ArmorAbsorbed = 6,
    Resisted = 7,
};
const char* GetPlayStatsDamageReductionName(PlayStatsDamageReductionType type);

enum class PlayStatsLifeType {
    Unknown = 0,
    Potion = 1,
    Skill = 2,
    Regeneration = 3,
    Shrine = 4,
};
const char* GetPlayStatsLifeName(PlayStatsLifeType type);

class PlayStats : public EquationInterface<float> {
public:
    // Hears "GameEvent_PreRun" for as long as it exists and hands it to its owner.
    class GameEventPreRunListener : public EventHandlerInterface {
    public:
        GameEventPreRunListener();
        ~GameEventPreRunListener() override;
        GameEventPreRunListener(const GameEventPreRunListener&) = delete;
        GameEventPreRunListener& operator=(const GameEventPreRunListener&) = delete;

        void HandleEvent(const GameEvent* event) override;
        void Send(const GameEvent_PreRun& event);

        PlayStats* owner = nullptr;
    };

    static constexpr int kNumDifficulties = 3;

    PlayStats();
    ~PlayStats() override;
    PlayStats(const PlayStats&) = delete;
    PlayStats& operator=(const PlayStats&) = delete;

    void IncrementDeaths() { ++deaths_; }
    void IncrementLevel() { ++maxLevel_; }
    void ReceiveHit() { ++hitsReceived_; }
    void InflictCriticalHit() { ++criticalHitsInflicted_; }
    void ReceiveCriticalHit() { ++criticalHitsReceived_; }
    void IMissed() { ++playerMisses_; }
    void IWasMissed() { ++monsterMisses_; }
    // The victim's experience reward and the hits it received.
    void IncrementKills(unsigned int experience, unsigned int hits);
    void GainExperience(unsigned int amount) { experienceGained_ += static_cast<int>(amount); }
    void LoseExperience(int amount) { experienceLost_ += amount; }
    void UseMana(float amount) { manaUsed_ += amount; }
    // Health and mana potions count apart; any other item, or none, not at all.
    void IncrementPotion(const Object* oneShot);
    void SkillUsed(const std::string& name) { ++skillsUsed_[name]; }

    void TallyDamageInflicted(float amount, const PlayStatsDamageType& type);
    void TallyDamageReceived(float amount, const PlayStatsDamageType& type) {
        receivedCache_.Find(damageReceived_, type) += amount;
    }
    void TallyDamageReduction(float amount, PlayStatsDamageReductionType type) { damageReduction_[type] += amount; }
    void GainLife(float amount, PlayStatsLifeType type) { lifeHealed_[type] += amount; }

    void SetShieldBlockChance(float chance) {
        shieldBlockChanceKnown_ = true;
        shieldBlockChance_ = chance;
    }
    void DisableShieldBlockChance() { shieldBlockChanceKnown_ = false; }

    // The entry of the current game difficulty; a difficulty outside the three
    // entries reads as empty and is not written.
    unsigned int GetGreatestMonsterKilledLevel() const;
    void SetGreatestMonsterKilledLevel(unsigned int level);
    unsigned int GetGreatestMonsterKilledLifeAndMana() const;
    void SetGreatestMonsterKilledLifeAndMana(unsigned int value);
    std::u16string GetGreatestMonsterKilledName() const;
    void SetGreatestMonsterKilledName(const std::u16string& name);

    // The attacks taken, and of those the ones that missed.
    unsigned int GetHitsReceived() const { return hitsReceived_; }
    unsigned int GetMissesReceived() const { return monsterMisses_; }
    unsigned int GetPlayTimeInSeconds() const { return playTimeInSeconds_; }
    unsigned int GetPlayTimeInMinutes() const { return playTimeInSeconds_ / 60; }
    int GetCarryMs() const { return carryMs_; }
    unsigned int GetDeaths() const { return deaths_; }
    unsigned int GetKills() const { return kills_; }
    unsigned int GetExperienceFromKills() const { return experienceFromKills_; }
    unsigned int GetHitsInflicted() const { return hitsInflicted_; }
    unsigned int GetHealthPotionsUsed() const { return healthPotionsUsed_; }
    unsigned int GetManaPotionsUsed() const { return manaPotionsUsed_; }
    unsigned int GetMaxLevel() const { return maxLevel_; }
    float GetGreatestDamageInflicted() const { return greatestDamageInflicted_; }
    unsigned int GetCriticalHitsInflicted() const { return criticalHitsInflicted_; }
    unsigned int GetCriticalHitsReceived() const { return criticalHitsReceived_; }
    int GetExperienceGained() const { return experienceGained_; }
    float GetManaUsed() const { return manaUsed_; }
    const std::map<PlayStatsDamageType, float>& GetDamageInflicted() const { return damageInflicted_; }
    const std::map<PlayStatsDamageType, float>& GetDamageReceived() const { return damageReceived_; }
    const std::map<std::string, unsigned int>& GetSkillsUsed() const { return skillsUsed_; }
    // How many tallies by kind and name it holds, plus the room of its recent
    // blows: they grow the first time a kind of damage, healing or a skill is
    // counted, or when more blows are recent than ever (and only then allocate).
    size_t GetTallyCount() const {
        return damageInflicted_.size() + damageReceived_.size() + damageReduction_.size() + lifeHealed_.size() +
               skillsUsed_.size() + recentDamage_.capacity();
    }

    // Whole seconds of play; the rest of the milliseconds waits for the next update.
    void Update(int ms);

    // The score formula's value truncated to an integer; 0 without a formula
    // (or when its value is not a number an integer can hold).
    int GetScore() const;
    bool HasScoreEquation() const { return scoreEquation_ != nullptr; }
    // Reads "scoreEquation"; an empty text keeps the formula there is.
    void Load(const LoadTable& table);
    // Loads the score formula from "Records/Game/PlayerScore.dbr".
    void OnPreRun(const GameEvent_PreRun& event);

    bool GetDesignerVariable(const char* name, float& value) override;
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override;
    bool GetBoundDesignerVariable(int slot, float& value) override;

    // Saves or restores the tallies kept in the character file.
    void StreamProperties(IOStream* stream);

    // The read-out: the real-time lines to the engine's statistics text.
    void Display();
    // The read-out: the real-time lines, then the log lines, to the engine log.
    void Dump();
    const std::vector<std::string>& GetRealTimeLines() const { return realTimeLines_; }
    const std::vector<std::string>& GetLogLines() const { return logLines_; }

private:
    struct RecentDamage {
        unsigned int second;
        PlayStatsDamageType type;
        float amount;
    };

    // Remembers where the totals of the last few keys live in a tally map (its
    // nodes never move and these maps never lose an entry), so that the blows
    // of a fight, which add to the same few types, skip the tree search.
    struct TallyCache {
        static constexpr unsigned kSize = 4;
        PlayStatsDamageType keys[kSize];
        float* totals[kSize] = {};
        unsigned next = 0;

        float& Find(std::map<PlayStatsDamageType, float>& map, const PlayStatsDamageType& key) {
            for (unsigned i = 0; i < kSize; ++i)
                if (totals[i] && keys[i] == key) return *totals[i];
            float& total = map[key];
            keys[next] = key;
            totals[next] = &total;
            next = (next + 1) % kSize;
            return total;
        }
    };

    void RebuildReadOut();
    void DropOldRecentDamage();
    const RecentDamage& RecentAt(size_t i) const { return recentDamage_[(recentFirst_ + i) & (recentDamage_.size() - 1)]; }
    // The index into the per-difficulty entries (the game engine's difficulty,
    // Normal without one), or -1 outside them.
    int DifficultyIndex() const;

    std::vector<std::string> realTimeLines_;
    std::vector<std::string> logLines_;
    unsigned int deaths_ = 0;
    unsigned int kills_ = 0;
    unsigned int experienceFromKills_ = 0;
    unsigned int healthPotionsUsed_ = 0;
    unsigned int manaPotionsUsed_ = 0;
    unsigned int maxLevel_ = 1;
    unsigned int hitsReceived_ = 0;
    unsigned int hitsInflicted_ = 0;
    float greatestDamageInflicted_ = 0.0f;
    unsigned int criticalHitsInflicted_ = 0;
    unsigned int criticalHitsReceived_ = 0;
    std::u16string greatestMonsterKilledName_[kNumDifficulties];
    unsigned int greatestMonsterKilledLevel_[kNumDifficulties] = {};
    unsigned int greatestMonsterKilledLifeAndMana_[kNumDifficulties] = {};
    std::map<PlayStatsDamageType, float> damageInflicted_;
    std::map<PlayStatsDamageType, float> damageReceived_;
    TallyCache inflictedCache_;
    TallyCache receivedCache_;
    // The recent blows in play-time order: recentCount_ entries from
    // recentFirst_ on, in a ring whose room (a power of two, or none) only
    // grows, so a hit allocates nothing once the ring has its usual size.
    std::vector<RecentDamage> recentDamage_;
    size_t recentFirst_ = 0;
    size_t recentCount_ = 0;
    std::map<PlayStatsDamageReductionType, float> damageReduction_;
    int experienceGained_ = 0;
    int experienceLost_ = 0;
    std::map<PlayStatsLifeType, float> lifeHealed_;
    float manaUsed_ = 0.0f;
    unsigned int playerMisses_ = 0;
    unsigned int monsterMisses_ = 0;
    bool shieldBlockChanceKnown_ = false;
    float shieldBlockChance_ = 0.0f;
    std::unique_ptr<DesignerEquation<float>> scoreEquation_;
    std::map<std::string, unsigned int> skillsUsed_;
    GameEventPreRunListener preRunListener_;
    // The clock every frame advances, last: the owner's frame members follow.
    int pendingMs_ = 0;
    int carryMs_ = 0;
    unsigned int playTimeInSeconds_ = 0;
    bool dirty_ = true;
};

}  // namespace GAME
