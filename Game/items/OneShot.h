#pragma once
// Consumables that act once when used: potions (which stack), gold, sacks,
// instant rewards and dyes. Each plays its use sound, then acts by kind; a
// trail shows while the item flies through the world.
#include <cstdint>
#include <string>
#include <vector>

#include "Game/core/PlayStats.h"
#include "Game/items/Bonus.h"
#include "Game/items/Item.h"

namespace GAME {

class OneShot : public Item {
    GAME_DECLARE_CLASS()
public:
    ~OneShot() override;

    // Pictures, bonus, use delay, use sound and the trail, attached unlit.
    void Load(const LoadTable& record) override;
    // The trail runs while the item is simulated and stops when it rests.
    void UpdateSelf(int milliseconds) override;
    const GraphicsTexture* GetBitmap() override;

    // Plays the use sound at the user; the kinds then act.
    virtual void Use(Character* character);
    virtual SoundPak* GetUseSound() const;
    // Milliseconds.
    virtual int32_t GetUseDelayTime() const { return useDelayTime_; }

    const std::string& GetButtonUpBitmapName() const { return bitmapButtonUp_; }
    const std::string& GetButtonDownBitmapName() const { return bitmapButtonDown_; }
    const Bonus& GetBonus() const { return bonus_; }
    EffectEntity* GetTrailEffect() const;
    // True only in the update in which the item came to rest.
    bool HasLanded() const { return landed_; }

protected:
    Bonus bonus_;
    PlayStatsLifeType lifeType_ = PlayStatsLifeType::Unknown;

private:
    const GraphicsTexture* bitmapTexture_ = nullptr;
    std::string bitmap_;
    std::string bitmapButtonUp_;
    std::string bitmapButtonDown_;
    uint32_t useSoundId_ = 0;
    int32_t useDelayTime_ = 0;
    uint32_t trailEffectId_ = 0;
    bool emitting_ = false;
    bool landed_ = false;
};

// Potions stack: the stack holds its number + 1.
class OneShot_Potion : public OneShot {
    GAME_DECLARE_CLASS()
public:
    OneShot_Potion();
    // Marks the main player's first potion for the tutorial, takes one from
    // the stack, then gives the bonus.
    void Use(Character* character) override;
    // A right click drinks it.
    CursorHandler* CreateSecondaryCursorHandler(const Character* character) override;
    // The whole stack's count, when there is more than one.
    void GetUIBitmapText(std::u16string& text) const override;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) override;
    // With wholeStack, the price of every potion in the stack.
    unsigned int GetItemCost(bool wholeStack) const override;

    // Adds without a cap: callers ask IsStackFull first. Returns the number.
    unsigned int AddToStack(unsigned int count);
    // Never below 0. Returns the number.
    unsigned int RemoveFromStack(unsigned int count);
    void SetStackCount(unsigned int count) { numberInStack_ = count; }
    unsigned int GetNumberInStack() const { return numberInStack_; }
    // One more potion would reach the game's "potionStackLimit".
    bool IsStackFull() const;

private:
    unsigned int GetStackLimit() const;

    unsigned int stackLimit_ = 10;
    unsigned int numberInStack_ = 0;
};

class OneShot_PotionHealth : public OneShot_Potion {
    GAME_DECLARE_CLASS()
};

class OneShot_PotionMana : public OneShot_Potion {
    GAME_DECLARE_CLASS()
};

// Gold on the ground; its value travels as the description's var1.
class OneShot_Gold : public OneShot {
    GAME_DECLARE_CLASS()
public:
    OneShot_Gold();
    // Takes the value from the description.
    void InitializeItem() override;
    std::u16string GetGameDescription(bool detailed) const override;
    void GetUIGameDescription(std::vector<GameTextLine>& lines) const override;
    // Only the local player sends the gold to the server; others get nothing.
    void Use(Character* character) override;
    virtual void SetGoldValue(float value);
    uint32_t GetGoldValue() const { return bonus_.goldPoints; }

private:
    std::u16string FormatGold() const;
};

class OneShot_Sack : public OneShot {
    GAME_DECLARE_CLASS()
public:
    OneShot_Sack();
    void Use(Character* character) override;
};

class OneShot_InstantReward : public OneShot {
    GAME_DECLARE_CLASS()
public:
    OneShot_InstantReward();
    void Use(Character* character) override;
};

// Changes a player's texture by gender; the bonus is not used.
class OneShot_Dye : public OneShot {
    GAME_DECLARE_CLASS()
public:
    OneShot_Dye();
    void Load(const LoadTable& record) override;
    void GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) override;
    void Use(Character* character) override;
    // A right click uses it.
    CursorHandler* CreateSecondaryCursorHandler(const Character* character) override;

private:
    std::string maleTexture_;
    std::string femaleTexture_;
};

}  // namespace GAME
