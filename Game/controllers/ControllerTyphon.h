#pragma once
// The final boss's brain: between spells of its own special attacks it goes
// to a god statue, strikes it and borrows that god's five special attacks for
// a while; plus the two states of that errand.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"

namespace GAME {

class TyphonStatue;

// 0 "zeus", 1 "demeter", 2 "hades", 3 "apollo"; any other text is god 0.
uint32_t GodNameToIndex(const std::string& name);
// "invalid" past the four.
std::string GodIndexToName(uint32_t index);

class ControllerTyphon : public ControllerMonster {
    GAME_DECLARE_CLASS()
public:
    static constexpr uint32_t kNumGods = 4;
    // The current set when the boss uses its own special attacks.
    static constexpr uint32_t kOwnSet = 4;
    // Statues farther than this from the boss are not sought.
    static constexpr float kStatueSearchRadius = 500.0f;

    struct GodSpecialAttack {
        uint32_t skillId = 0;
        int32_t timeout = 0;
        int32_t delay = 0;
        uint32_t chance = 0;
        SkillUseRange range = SkillUseRange_Any;
    };
    using AttackSet = std::array<GodSpecialAttack, kNumSpecialAttacks>;

    // The monster's keys, then the four god-skill times.
    void Load(const LoadTable& table) override;
    // The first spell without god skills is drawn; the own set is copied from
    // the special attacks the record gave.
    void InitialUpdate() override;
    // The monster's update, then (while engaged) the god-skill cycle.
    void Update(int milliseconds) override;

    // n is 1 to 5; a god or n out of range is ignored.
    void SetGodSpecialAttack(uint32_t god, int n, uint32_t skillId, int timeout, int delay, uint32_t chance,
                             SkillUseRange range);
    // The god's five attacks become the monster's special attacks.
    void SetGodSkills(uint32_t god);
    void RestoreOwnSkills();
    // The god's statue fell: its period ends at once when it was in force.
    void OnStatueDestroyed(uint32_t god);
    // Sends the boss to a living statue near it; false when there is none.
    bool ChooseStatue();

    void SetTransferSkillId(uint32_t god, uint32_t skillId) {
        if (god < kNumGods) transferSkills_[god] = skillId;
    }
    uint32_t GetTransferSkillId(uint32_t god) const { return god < kNumGods ? transferSkills_[god] : 0; }
    const AttackSet& GetGodSet(uint32_t god) const { return godSets_[god < kNumGods ? god : 0]; }
    const AttackSet& GetOwnSet() const { return ownSet_; }
    uint32_t GetCurrentSet() const { return currentSet_; }
    int GetLastStatueIndex() const { return lastStatueIndex_; }
    int GetTimeLeftWithoutGodSkills() const { return timeWithout_; }
    int GetTimeLeftWithGodSkills() const { return timeWith_; }
    int GetMinTimeWithoutGodSkills() const { return minWithout_; }
    int GetMaxTimeWithoutGodSkills() const { return maxWithout_; }
    int GetMinTimeWithGodSkills() const { return minWith_; }
    int GetMaxTimeWithGodSkills() const { return maxWith_; }

protected:
    // The monster's 32 states, then "PursueStatue" and "AttackStatue".
    void RegisterStates() override;

private:
    void Apply(const AttackSet& set);

    std::array<AttackSet, kNumGods> godSets_{};
    AttackSet ownSet_{};
    int32_t minWithout_ = 3000;
    int32_t maxWithout_ = 6000;
    int32_t timeWithout_ = 0;
    int32_t minWith_ = 10000;
    int32_t maxWith_ = 20000;
    int32_t timeWith_ = 0;
    std::array<uint32_t, kNumGods> transferSkills_{};
    int32_t lastStatueIndex_ = -1;
    uint32_t currentSet_ = kOwnSet;
    // Reused by each choice, so the search allocates nothing once warmed up.
    std::vector<TyphonStatue*> statues_;
};

// Walks the boss into reach of the statue it chose.
class ControllerTyphonStatePursueStatue : public ControllerMonsterStatePursue {
public:
    using ControllerMonsterStatePursue::ControllerMonsterStatePursue;
    void OnBegin() override;
    void OnUpdate(int milliseconds) override;
    void EndOfPathReached() override;

private:
    // The statue cannot be reached (or is gone): the boss forgets it.
    void GiveUp();
};

// One strike at the statue, which hands the god's skills over.
class ControllerTyphonStateAttackStatue : public ControllerMonsterStateAttack {
public:
    using ControllerMonsterStateAttack::ControllerMonsterStateAttack;
    void OnUpdate(int milliseconds) override;
    void HandleEvent(const Name& event) override;
    void OnEnd() override;
};

}  // namespace GAME
