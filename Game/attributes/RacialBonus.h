#pragma once
// Extra damage against, or extra defence from, creatures of named races, read
// from an item's, relic's or skill's record with a value per level.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Game/core/GameTextLine.h"

namespace GAME {

class LoadTable;

// The racial bonus records that items, relics and skills add into when an
// opponent's races match: a percent and an absolute amount, zeroed by the caller.
struct RacialBonus_Damage {
    float percent = 0.0f;
    float absolute = 0.0f;
};

struct RacialBonus_Defense {
    float percent = 0.0f;
    float absolute = 0.0f;
};

class RacialBonus {
public:
    RacialBonus() = default;
    virtual ~RacialBonus() = default;

    // Null when the record gives none of the five lists.
    static std::unique_ptr<RacialBonus> CreateFromTable(const LoadTable& table);
    // Null for an empty name or a missing record.
    static std::unique_ptr<RacialBonus> CreateFromFile(const std::string& recordName);

    virtual void Load(const LoadTable& table);

    // When any of the bonus's races equals (letter case counts) any of the
    // opponent's, the level's values are added once.
    void ContributeDamage(const std::vector<std::string>& targetRaces, RacialBonus_Damage& bonus,
                          unsigned int level) const;
    void ContributeDefense(const std::vector<std::string>& attackerRaces, RacialBonus_Defense& bonus,
                           unsigned int level) const;

    // Per value that is not 0 (percent and absolute damage, percent and
    // absolute defence), one line per race.
    void GetUIDisplayText(unsigned int level, GameTextClass textClass, std::vector<GameTextLine>& lines) const;
    // The same for each value that changes at the next level, showing that level's value.
    void GetUINextDisplayText(unsigned int level, unsigned int nextLevel, GameTextClass textClass,
                              std::vector<GameTextLine>& lines) const;

    const std::vector<std::string>& GetRaces() const { return races_; }
    float GetPercentDamage(unsigned int level) const;
    float GetAbsoluteDamage(unsigned int level) const;
    float GetPercentDefense(unsigned int level) const;
    float GetAbsoluteDefense(unsigned int level) const;

private:
    struct ShownValue {
        const std::vector<float>* values;
        const char* tag;
    };
    // The four value lists with their display tags, in display order.
    std::array<ShownValue, 4> GetShownValues() const;
    bool IsEmpty() const;
    bool Matches(const std::vector<std::string>& races) const;
    void AppendLines(const char* tag, float value, GameTextClass textClass, std::vector<GameTextLine>& lines) const;

    std::vector<std::string> races_;
    std::vector<float> percentDamage_;
    std::vector<float> absoluteDamage_;
    std::vector<float> percentDefense_;
    std::vector<float> absoluteDefense_;
};

}  // namespace GAME
