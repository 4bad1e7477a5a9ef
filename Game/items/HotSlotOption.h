#pragma once
// What one hot slot holds: a skill or a potion type the user can fire at once.
#include <cstdint>

namespace GAME {

class Player;

class HotSlotOption {
public:
    // The stored type; -1 marks an empty slot in a saved game.
    enum SLOT_TYPE : int32_t { SLOT_TYPE_SKILL = 0, SLOT_TYPE_POTION = 1 };

    HotSlotOption(Player* player, SLOT_TYPE type) : player_(player), storedType_(type) {}
    virtual ~HotSlotOption() = default;

    virtual bool Validate() { return true; }
    // Same stored type, same player.
    virtual bool operator==(const HotSlotOption& other) const {
        return storedType_ == other.storedType_ && player_ == other.player_;
    }
    virtual void Activate(bool& targetingNeeded, bool& activated) = 0;
    virtual float GetCooldownCompletion() const { return 0.0f; }
    // 0: unavailable.
    virtual int32_t GetStatus() const { return 0; }
    // 0 for an option that holds no skill.
    virtual uint32_t GetSkillId() const { return 0; }

    SLOT_TYPE GetStoredType() const { return storedType_; }
    Player* GetPlayer() const { return player_; }
    void SetPlayer(Player* player) { player_ = player; }

private:
    Player* player_;
    SLOT_TYPE storedType_;
};

}  // namespace GAME
