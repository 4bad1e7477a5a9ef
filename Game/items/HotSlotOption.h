#pragma once
// What one hot slot holds: a skill or a potion type the user can fire at once.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ControllerPlayer;
class IOStream;
class Player;
struct GameTextLine;

// What a slot shows the user.
enum HotSlotOptionStatus : int32_t {
    HotSlotOptionStatus_Unavailable = 0,  // no skill, no player controller
    HotSlotOptionStatus_Ready = 1,
    HotSlotOptionStatus_CoolingDown = 2,
    HotSlotOptionStatus_LowMana = 3,
    HotSlotOptionStatus_NoneLeft = 4,  // a potion type the player does not carry
    HotSlotOptionStatus_Unusable = 5,  // not in the current weapon configuration
};

class HotSlotOption {
public:
    // The stored type; -1 marks an empty slot in a saved game.
    enum SLOT_TYPE : int32_t { SLOT_TYPE_NONE = -1, SLOT_TYPE_SKILL = 0, SLOT_TYPE_POTION = 1 };

    HotSlotOption(Player* player, SLOT_TYPE type) : player_(player), storedType_(type) {}
    HotSlotOption(const HotSlotOption&) = default;
    HotSlotOption& operator=(const HotSlotOption&) = default;
    virtual ~HotSlotOption() = default;

    virtual bool Validate() { return true; }
    // Same stored type, same player.
    virtual bool operator==(const HotSlotOption& other) const {
        return storedType_ == other.storedType_ && player_ == other.player_;
    }
    virtual void Activate(bool& targetingNeeded, bool& activated) = 0;
    virtual float GetCooldownCompletion() const { return 0.0f; }
    virtual HotSlotOptionStatus GetStatus() const { return HotSlotOptionStatus_Unavailable; }
    virtual const std::string& GetBitmapNameUp() const;
    virtual const std::string& GetBitmapNameDown() const;
    // -1: not counted.
    virtual int GetNumberAvailable() const { return -1; }
    virtual void GetRolloverText(std::vector<GameTextLine>& /*lines*/) const {}
    virtual void GetDisplayName(std::u16string& name) const { name.clear(); }
    // Writing starts with "storedType"; reading starts after it (the owner read it).
    virtual void StreamProperties(IOStream* /*stream*/) {}
    // 0 for an option that holds no skill.
    virtual uint32_t GetSkillId() const { return 0; }

    SLOT_TYPE GetStoredType() const { return storedType_; }
    Player* GetPlayer() const { return player_; }
    void SetPlayer(Player* player) { player_ = player; }
    // Player and stored type.
    void DeepCopy(const HotSlotOption* other);

protected:
    // The player's controller, when it is a player controller.
    ControllerPlayer* GetPlayerController() const;

private:
    Player* player_;
    SLOT_TYPE storedType_;
};

// A potion type: drinks the best potion of that type the bag holds.
class HotSlotOptionPotion : public HotSlotOption {
public:
    enum OPTION_POTION_DEFAULT_TYPE : int32_t {
        OPTION_POTION_NONE = -1,
        OPTION_POTION_HEALTH = 0,
        OPTION_POTION_MANA = 1,
    };
    static constexpr size_t kMaxDefaultText = 127;

    explicit HotSlotOptionPotion(Player* player, OPTION_POTION_DEFAULT_TYPE type = OPTION_POTION_NONE)
        : HotSlotOption(player, SLOT_TYPE_POTION), type_(type) {}

    // Exported for the host: the pictures and name of a type, each cut at 127 characters.
    static void SetDefaultPotionData(OPTION_POTION_DEFAULT_TYPE type, const std::string& up, const std::string& down,
                                     const std::u16string& name);

    bool Validate() override { return type_ != OPTION_POTION_NONE; }
    bool operator==(const HotSlotOption& other) const override;
    void Activate(bool& targetingNeeded, bool& activated) override;
    float GetCooldownCompletion() const override;
    HotSlotOptionStatus GetStatus() const override;
    const std::string& GetBitmapNameUp() const override;
    const std::string& GetBitmapNameDown() const override;
    int GetNumberAvailable() const override;
    void GetRolloverText(std::vector<GameTextLine>& lines) const override;
    void GetDisplayName(std::u16string& name) const override;
    void StreamProperties(IOStream* stream) override;

    OPTION_POTION_DEFAULT_TYPE GetPotionType() const { return type_; }

private:
    bool HasValidType() const { return type_ == OPTION_POTION_HEALTH || type_ == OPTION_POTION_MANA; }

    OPTION_POTION_DEFAULT_TYPE type_;
};

// A skill of the player's: a skill used on oneself goes out at once, any
// other waits for the user to pick a target.
class HotSlotOptionSkill : public HotSlotOption {
public:
    explicit HotSlotOptionSkill(Player* player, uint32_t skillId = 0)
        : HotSlotOption(player, SLOT_TYPE_SKILL), skillId_(skillId) {}

    // Id 0 is valid; any other must still be usable by the player.
    bool Validate() override;
    bool operator==(const HotSlotOption& other) const override;
    void Activate(bool& targetingNeeded, bool& activated) override;
    float GetCooldownCompletion() const override;
    HotSlotOptionStatus GetStatus() const override;
    const std::string& GetBitmapNameUp() const override;
    const std::string& GetBitmapNameDown() const override;
    void GetRolloverText(std::vector<GameTextLine>& lines) const override;
    void GetDisplayName(std::u16string& name) const override;
    // Saved by record path and item-skill flag, found again by name when read.
    void StreamProperties(IOStream* stream) override;
    uint32_t GetSkillId() const override { return skillId_; }

private:
    void SetSkillId(uint32_t id) { skillId_ = id; }
    void ResolveSkillId(const std::string& name, uint32_t& id, bool isItemSkill) const;
    std::string GetSkillRecord(uint32_t id) const;

    uint32_t skillId_;
    // Read under a name the player no longer has: not valid, so the next
    // validation empties the slot instead of keeping an option of nothing.
    bool unresolved_ = false;
};

}  // namespace GAME
