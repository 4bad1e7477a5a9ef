#pragma once
// The player's bag: up to four grid sacks and, beside them, the potion kinds
// carried, each with its stacks and its cooldown; streamed into the saved game.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Game/items/Bonus.h"
#include "Game/items/PotionStack.h"

namespace GAME {

class ControllerPlayer;
class IOStream;
class InventorySack;
class Item;
class OneShot;
class OneShot_Potion;
class Player;

class PlayerInventoryCtrl {
public:
    static constexpr unsigned int MaxSacks = 4;
    // The potion type of the hot slots: 0 health, 1 mana.
    using PotionType = int32_t;

    struct PotionInfo {
        int32_t currentCooldown = 0;  // milliseconds left; 0 = ready
        int32_t totalCooldown = 0;    // length of the running cooldown
        std::string buttonUpBitmap;
        std::string buttonDownBitmap;
        std::u16string text;
        Bonus bonus;
        bool health = false;  // a kind that is not health counts as mana
        std::list<PotionStack> stacks;  // oldest first
    };

    PlayerInventoryCtrl();
    virtual ~PlayerInventoryCtrl();
    PlayerInventoryCtrl(const PlayerInventoryCtrl&) = delete;
    PlayerInventoryCtrl& operator=(const PlayerInventoryCtrl&) = delete;

    void SetParent(Player* parent) { parent_ = parent; }
    void SetController(ControllerPlayer* controller) { controller_ = controller; }
    Player* GetParent() const { return parent_; }

    // --- Sacks (a sack argument of -1 means the focused sack) ---
    unsigned int GetNumberOfSacks() const { return static_cast<unsigned int>(sacks_.size()); }
    unsigned int GetFocusSackNumber() const { return focusedSack_; }
    unsigned int GetSelectedSackNumber() const { return selectedSack_; }
    // A number past the last sack selects the last.
    void SetFocusSackNumber(unsigned int sack);
    void SetSelectedSackNumber(unsigned int sack);
    const std::map<uint32_t, Rect>& GetInventoryInSack(int sack) const;
    const InventorySack& GetSack(int sack) const;
    bool IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(int sack) const;
    void SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(bool added, int sack);
    uint32_t GetItemUnderPoint(Vec2 point, int sack) const;
    Rect GetRectUnderPoint(Vec2 point, int sack);
    void AlignRect(Rect& rect, int sack);
    // True when the id names no live item, or when something lies in the way.
    bool GetConflicts(const Vec2& point, uint32_t itemId, std::vector<Rect>& conflicts, Rect& placed, int sack) const;
    // Whether any sack has room for the item; false for no item.
    bool IsSpaceAvailable(const Item* item) const;

    // --- Items ---
    // Places the item in a sack (any sack when anySack); sacks, gold and
    // instant rewards are used at once and a potion may join a stack instead.
    // False when nothing takes it.
    bool AddItem(uint32_t id, bool anySack);
    // At the point in the sack, unchecked.
    bool AddItem(Vec2 point, uint32_t id, int sack);
    // A potion with the hidden potions that travelled with it. Always false.
    bool AddStackedItem(Vec2 point, uint32_t id, std::vector<uint32_t>& hidden, int sack);
    // False when no sack holds it. A visible potion's hidden potions are
    // appended to removedHidden: the caller decides their fate.
    bool RemoveItem(uint32_t id, std::vector<uint32_t>& removedHidden);
    // An item that left the player: a visible potion's hidden potions go
    // back into the bag (or beside the player), a hidden potion leaves its
    // stack. False when no sack held the id.
    bool RemoveItem(uint32_t id);
    // A potion is drunk as its kind; anything else leaves the bag and is used.
    void UseOneShot(uint32_t id);
    // Refused while any kind of the same type cools down.
    bool UsePotionOfType(const std::string& kindName);
    // The best kind of the type for what the player lacks, between low and
    // high times the limit.
    bool UsePotionOfType(PotionType type, float low, float high);
    // Advances the potion cooldowns.
    void Update(int milliseconds);

    // --- Potion kinds (a kind not carried gives 0, false or empty) ---
    unsigned int GetTotalPotions(const std::string& kindName) const;
    int32_t GetTotalCooldown(const std::string& kindName) const;
    int32_t GetCurrentCooldown(const std::string& kindName) const;
    const std::u16string& GetPotionText(const std::string& kindName) const;
    const std::string& GetButtonUpBitmapName(const std::string& kindName) const;
    const std::string& GetButtonDownBitmapName(const std::string& kindName) const;
    bool IsPotionHealth(const std::string& kindName) const;
    // Everything the kind gives, its percentages of the parent's potential.
    float GetTotalBonus(const std::string& kindName) const;
    // By type: the counts summed; the cooldowns of the first kind (name order) that has one.
    unsigned int GetTotalPotions(PotionType type) const;
    int32_t GetTotalCooldown(PotionType type) const;
    int32_t GetCurrentCooldown(PotionType type) const;
    // Appends every kind in name order.
    void GetPotionNames(std::vector<std::string>& names) const;
    // Enters a kind the player does not carry, from its record; false when the record makes no potion.
    bool AssurePotionMap(const std::string& kindName);
    const PotionInfo* FindPotionInfo(const std::string& kindName) const;

    // The bag's section of the saved game. Writing, the items held elsewhere
    // for the player (offered in an open trade) are written as carried, each
    // in the first sack with room, else without a place.
    void StreamProperties(IOStream* stream, const std::vector<uint32_t>& alsoCarried = {});

    static const std::string emptyString;

protected:
    bool AddSack();
    // Never removes a sack; stops at MaxSacks.
    void RestoreNumberOfSacks(unsigned int count);

    // A new kind (one stack with the potion unless withoutStack); a known kind is left alone.
    void CreatePotionMap(const std::string& kindName, const OneShot_Potion* potion, bool withoutStack);
    // True when the kind was new; else the potion starts a stack of its own.
    bool AddToOneShotMap(const std::string& kindName, OneShot_Potion* potion);
    // Onto the first stack of its kind that is not full.
    bool FindAndStackOneShot(OneShot_Potion& potion);
    bool AddToPotionStack(const std::string& kindName, uint32_t visibleId, uint32_t hiddenId);
    void GetPotionsInStack(const std::string& kindName, uint32_t visibleId, std::vector<uint32_t>& hidden) const;
    // Erases the potion's stack (the kind stays), its hidden ids appended.
    void RemoveFromPotionMap(const std::string& kindName, const OneShot_Potion* potion, std::vector<uint32_t>& hidden);
    // The first stack that is not full, else the last; its last hidden potion, else its visible one.
    static OneShot_Potion* PickOneShot(std::list<PotionStack>& stacks, bool& wasVisible);
    // True when the pick-up consumed the item or stacked it.
    bool OneShotFilter(OneShot& oneShot);

private:
    InventorySack* SackAt(int sack) const;
    static std::string KindOf(const std::string& name);
    static std::string KindOf(const Item& item);
    PotionInfo* FindKind(const std::string& kindName);
    // The first kind of the type (name order) whose cooldown field is not 0.
    const PotionInfo* FirstOfTypeWith(PotionType type, int32_t PotionInfo::*cooldown) const;
    static bool IsOfType(const PotionInfo& info, PotionType type);

    // Saved-game helpers.
    // The extras are written after the sack's own items, each at its cell.
    void WriteSack(IOStream* stream, InventorySack& sack, const std::vector<std::pair<const Item*, Vec2>>& extras);
    // Sack null: a block beyond the sacks that can exist. False when the
    // stream is out of step.
    bool ReadSack(IOStream* stream, InventorySack* sack, bool gridCoords, std::string& lastKind, uint32_t& lastPotion);
    // An item read without a place of its own: the first sack with room,
    // else dropped beside the player. True when a sack took it.
    bool PlaceOrDrop(Item& item);

    Player* parent_ = nullptr;
    ControllerPlayer* controller_ = nullptr;
    unsigned int focusedSack_ = 0;
    unsigned int selectedSack_ = 0;
    std::vector<std::unique_ptr<InventorySack>> sacks_;
    std::map<std::string, PotionInfo> potions_;
};

}  // namespace GAME
