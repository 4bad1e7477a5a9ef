#pragma once
// The player's hot slots: the skills and potions bound to the quick-use bar.
#include <cstdint>

namespace GAME {

class IOStream;
class Player;

class PlayerHotSlotCtrl {
public:
    virtual ~PlayerHotSlotCtrl() = default;

    void SetPlayer(Player* player) { player_ = player; }
    Player* GetPlayer() const { return player_; }
    void SetToDefaults();
    void Update(int milliseconds);
    // True until the user changes a binding.
    bool IsInDefaultState() const { return defaultState_; }
    // 0 when nothing is bound.
    uint32_t GetPrimarySkillId() const { return primarySkillId_; }
    void SetPrimarySkillId(uint32_t id);
    uint32_t GetSecondarySkillId() const { return secondarySkillId_; }
    void SetSecondarySkillId(uint32_t id);
    // The hot slots' section of the saved game.
    void StreamProperties(IOStream* stream);

private:
    Player* player_ = nullptr;
    uint32_t primarySkillId_ = 0;
    uint32_t secondarySkillId_ = 0;
    bool defaultState_ = true;
};

}  // namespace GAME
