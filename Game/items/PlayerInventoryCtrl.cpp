/*
 * Arranges the player's bag: items take cells in the sacks, and potions of one kind are gathered
 * into stacks in potions_, keyed by normalized record name. A stack has one visible potion, which
 * lies in a sack, and hidden ones, which lie in none. Items enter through AddItem, where
 * OneShotFilter first uses up gold, sacks and rewards or slips a potion into a stack with room.
 * They leave through RemoveItem or by being used, and a potion's use starts the cooldown that
 * Update counts down. StreamProperties saves the sacks as records and rebuilds both sacks and
 * stacks from them.
 */
#include "Game/items/PlayerInventoryCtrl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/items/InventorySack.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/items/OneShot.h"
#include "Game/items/PlayerHotSlotCtrl.h"

namespace GAME {

const std::string PlayerInventoryCtrl::emptyString;

namespace {

const std::u16string kEmptyText;
const std::map<uint32_t, Rect> kNoItems;

// Positions far outside any sack (a damaged file) are kept within 32 bits.
int32_t NearestInt(float v) {
    // Rounds halves upwards: 2.5 gives 3 and -1.4 gives -1. The work is done in double because a
    // float cannot hold 2147483647 exactly, which would blur the upper test.
    const double rounded = std::floor(static_cast<double>(v) + 0.5);
    // Written as a negated comparison so that NaN ends here too and does not reach the cast.
    if (!(rounded > -2147483648.0)) return INT32_MIN;
    if (rounded > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

}  // namespace

// The bag starts with one sack because AddItem uses sacks_[0] and GetSack uses sacks_.front()
// without a test, and the clamps below subtract 1 from the number of sacks.
PlayerInventoryCtrl::PlayerInventoryCtrl() { AddSack(); }

PlayerInventoryCtrl::~PlayerInventoryCtrl() = default;

// --- Sacks ---

bool PlayerInventoryCtrl::AddSack() {
    if (sacks_.size() >= MaxSacks) return false;
    const int index = static_cast<int>(sacks_.size());
    // The size depends on the sack's index. Without a game engine the sack is 0 by 0.
    const Vec2 dims = gGameEngine ? gGameEngine->GetInventorySackDims(index) : Vec2(0.0f, 0.0f);
    auto sack = std::make_unique<InventorySack>();
    sack->SetDims(static_cast<int>(dims.x), static_cast<int>(dims.y), true);
    sacks_.push_back(std::move(sack));
    // The second sack becomes the selected one as soon as it exists. AddItem looks past the first
    // sack just when another is selected, so this opens the added room to it.
    if (index == 1) selectedSack_ = 1;
    return true;
}

// Adds sacks up to the wanted count and stops early when AddSack refuses. A bag that already has
// more keeps them.
void PlayerInventoryCtrl::RestoreNumberOfSacks(unsigned int count) {
    while (sacks_.size() < count && AddSack()) {
    }
}

void PlayerInventoryCtrl::SetFocusSackNumber(unsigned int sack) {
    // With three sacks, a request for 5 gives 2, the last index.
    focusedSack_ = std::min(sack, GetNumberOfSacks() - 1);
}

void PlayerInventoryCtrl::SetSelectedSackNumber(unsigned int sack) {
    selectedSack_ = std::min(sack, GetNumberOfSacks() - 1);
}

InventorySack* PlayerInventoryCtrl::SackAt(int sack) const {
    // -1 stands for the focused sack. Other negative numbers and indexes past the end give null,
    // which the callers turn into an empty answer.
    const size_t index = sack == -1 ? focusedSack_ : static_cast<size_t>(sack);
    return sack < -1 || index >= sacks_.size() ? nullptr : sacks_[index].get();
}

const std::map<uint32_t, Rect>& PlayerInventoryCtrl::GetInventoryInSack(int sack) const {
    const InventorySack* s = SackAt(sack);
    return s ? s->GetInventory() : kNoItems;
}

const InventorySack& PlayerInventoryCtrl::GetSack(int sack) const {
    const InventorySack* s = SackAt(sack);
    // The caller gets a reference, so a bad index has to fall back to some sack: the first.
    return s ? *s : *sacks_.front();
}

bool PlayerInventoryCtrl::IsItemAddedWhileNotTheCurrentlySelectedInventoryTab(int sack) const {
    const InventorySack* s = SackAt(sack);
    return s && s->IsItemAddedWhileNotTheCurrentlySelectedInventoryTab();
}

void PlayerInventoryCtrl::SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(bool added, int sack) {
    if (InventorySack* s = SackAt(sack)) s->SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(added);
}

uint32_t PlayerInventoryCtrl::GetItemUnderPoint(Vec2 point, int sack) const {
    const InventorySack* s = SackAt(sack);
    return s ? s->GetItemUnderPoint(point) : 0;
}

Rect PlayerInventoryCtrl::GetRectUnderPoint(Vec2 point, int sack) {
    InventorySack* s = SackAt(sack);
    return s ? s->GetRectUnderPoint(point) : Rect();
}

void PlayerInventoryCtrl::AlignRect(Rect& rect, int sack) {
    if (InventorySack* s = SackAt(sack)) s->AlignRect(rect);
}

bool PlayerInventoryCtrl::GetConflicts(const Vec2& point, uint32_t itemId, std::vector<Rect>& conflicts, Rect& placed,
                                       int sack) const {
    Item* item = Objects().GetObject<Item>(itemId);
    const InventorySack* s = SackAt(sack);
    // A missing item or sack counts as a conflict, so true can come with nothing added to the
    // list.
    if (!item || !s) return true;
    s->GetConflicts(point, item, conflicts, placed);
    return !conflicts.empty();
}

bool PlayerInventoryCtrl::IsSpaceAvailable(const Item* item) const {
    if (!item) return false;
    for (const auto& sack : sacks_)
        if (sack->IsSpaceForItem(item)) return true;
    return false;
}

// --- Items ---

std::string PlayerInventoryCtrl::KindOf(const std::string& name) {
    // Different spellings of one record name have to reach the same entry of potions_. Names that
    // went through here are normalized again by FindKind, so a second pass must leave them
    // unchanged.
    std::string kind = name;
    NormalizeFileName(kind);
    return kind;
}

std::string PlayerInventoryCtrl::KindOf(const Item& item) { return KindOf(item.GetObjectName()); }

// True means the item is dealt with and needs no cell of its own; false sends AddItem on to find
// one. A potion is dealt with here only if an existing stack of its kind has room.
bool PlayerInventoryCtrl::OneShotFilter(OneShot& oneShot) {
    const uint32_t id = oneShot.GetObjectId();
    if (dynamic_cast<OneShot_Sack*>(&oneShot)) {
        // The sack item is used up when the bag grows. With the bag at its limit, the item is just
        // removed from the inventory.
        if (AddSack()) {
            if (controller_) controller_->UseItem(id, true);
        } else if (controller_) {
            controller_->SendRemoveItemFromInventory(id);
        }
        return true;
    }
    if (dynamic_cast<OneShot_Gold*>(&oneShot) || dynamic_cast<OneShot_InstantReward*>(&oneShot)) {
        if (controller_) controller_->UseItem(id, true);
        return true;
    }
    if (auto* potion = dynamic_cast<OneShot_Potion*>(&oneShot)) {
        // In the bag a stack is made of separate potion objects listed in a PotionStack, so the
        // object's own count is set back to a single potion.
        potion->SetStackCount(0);
        return FindAndStackOneShot(*potion);
    }
    return false;
}

bool PlayerInventoryCtrl::AddItem(uint32_t id, bool anySack) {
    ObjectManager& objects = Objects();
    // The filter runs before the sacks are tried, so gold or a stackable potion is accepted even
    // when the bag is full.
    if (OneShot* oneShot = objects.GetObject<OneShot>(id); oneShot && OneShotFilter(*oneShot)) return true;
    Item* item = objects.GetObject<Item>(id);
    if (!item) return false;
    auto* potion = dynamic_cast<OneShot_Potion*>(item);

    // The first sack is tried first, then the selected one, then the others in order. With anySack
    // false, or with the first sack selected, a full first sack ends the search.
    bool placed = sacks_[0]->AddItem(item, true);
    if (!placed) {
        if (!anySack || selectedSack_ == 0) return false;
        placed = sacks_[selectedSack_]->AddItem(item, true);
    }
    if (placed) {
        // OneShotFilter found no stack with room, so this potion lies in a cell and opens a stack
        // as its visible potion.
        if (potion) AddToOneShotMap(KindOf(*potion), potion);
        return true;
    }
    for (size_t i = 0; i < sacks_.size(); ++i) {
        if (i == selectedSack_ || !sacks_[i]->AddItem(item, true)) continue;
        const bool newKind = potion ? AddToOneShotMap(KindOf(*potion), potion) : true;
        // The tab lights up for what the user has not seen arrive, but not
        // for one more potion of a kind already shown.
        if (newKind) sacks_[i]->SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(true);
        return true;
    }
    return false;
}

bool PlayerInventoryCtrl::AddItem(Vec2 point, uint32_t id, int sack) {
    Item* item = Objects().GetObject<Item>(id);
    InventorySack* s = SackAt(sack);
    if (!item || !s) return false;
    // A potion put at a chosen point opens its own stack and does not join one already there;
    // AddStackedItem relies on this to find the stack by the visible id.
    if (auto* potion = dynamic_cast<OneShot_Potion*>(item)) AddToOneShotMap(KindOf(*potion), potion);
    return s->AddItem(point, item, false);
}

bool PlayerInventoryCtrl::AddStackedItem(Vec2 point, uint32_t id, std::vector<uint32_t>& hidden, int sack) {
    // The hidden potions can be added only after AddItem has opened the stack that has this potion
    // as its visible one.
    if (AddItem(point, id, sack) && !hidden.empty()) {
        if (const OneShot_Potion* potion = Objects().GetObject<OneShot_Potion>(id)) {
            const std::string kind = KindOf(*potion);
            for (uint32_t hiddenId : hidden) AddToPotionStack(kind, id, hiddenId);
        }
    }
    return false;
}

// Sacks hold visible items, so a hidden potion is not found here. For a visible potion the whole
// stack entry goes too, and the ids under it are handed out through removedHidden; the caller then
// decides where they go.
bool PlayerInventoryCtrl::RemoveItem(uint32_t id, std::vector<uint32_t>& removedHidden) {
    for (const auto& sack : sacks_) {
        if (!sack->RemoveItem(id)) continue;
        if (OneShot_Potion* potion = Objects().GetObject<OneShot_Potion>(id)) {
            potion->SetStackCount(0);
            RemoveFromPotionMap(KindOf(*potion), potion, removedHidden);
        }
        return true;
    }
    return false;
}

bool PlayerInventoryCtrl::RemoveItem(uint32_t id) {
    std::vector<uint32_t> hidden;
    if (!RemoveItem(id, hidden)) {
        // A hidden potion taken on its own must not be drunk from its stack later.
        for (auto& [name, info] : potions_)
            for (PotionStack& stack : info.stacks)
                if (stack.RemoveHidden(id)) return false;
        return false;
    }
    // Nobody carries the stack away with its visible potion here: the potions
    // under it are still the player's and would otherwise lie in no sack.
    for (uint32_t hiddenId : hidden) {
        // A potion that the player no longer carries must not be put back into a sack.
        if (!parent_ || !parent_->GetInventory().IsItemInInventory(hiddenId)) continue;
        // AddItem goes through the stacks again. Say A is removed with B and C under it and no
        // other stack has room: B takes a free cell and opens a stack, and C joins it if the limit
        // allows. What finds no place is dropped.
        if (!AddItem(hiddenId, true) && controller_) controller_->SendDropItemRandom(hiddenId);
    }
    return true;
}

void PlayerInventoryCtrl::UseOneShot(uint32_t id) {
    if (const OneShot_Potion* potion = Objects().GetObject<OneShot_Potion>(id)) {
        // The click names a kind and not this very object: PickOneShot may choose another potion
        // of the same kind, and the cooldown may refuse the use.
        UsePotionOfType(KindOf(*potion));
        return;
    }
    RemoveItem(id);
    if (controller_) controller_->UseItem(id, true);
}

// --- Potions ---

PlayerInventoryCtrl::PotionInfo* PlayerInventoryCtrl::FindKind(const std::string& kindName) {
    // Normalizes the name itself, so callers may pass a raw record name or a key.
    auto it = potions_.find(KindOf(kindName));
    return it == potions_.end() ? nullptr : &it->second;
}

const PlayerInventoryCtrl::PotionInfo* PlayerInventoryCtrl::FindPotionInfo(const std::string& kindName) const {
    auto it = potions_.find(KindOf(kindName));
    return it == potions_.end() ? nullptr : &it->second;
}

bool PlayerInventoryCtrl::IsOfType(const PotionInfo& info, PotionType type) {
    // Type 0 is health and type 1 is every potion kind that is not health; other values match
    // nothing.
    return type == 0 ? info.health : type == 1 && !info.health;
}

// Fills the entry with what the display and the choice of a potion need, taken from one sample
// potion. kindName is used as the key as it stands, so it must be normalized already.
void PlayerInventoryCtrl::CreatePotionMap(const std::string& kindName, const OneShot_Potion* potion,
                                          bool withoutStack) {
    if (!potion) return;
    auto [it, inserted] = potions_.try_emplace(kindName);
    // An entry that exists is left alone, with its stacks and cooldowns.
    if (!inserted) return;
    PotionInfo& info = it->second;
    info.buttonUpBitmap = potion->GetButtonUpBitmapName();
    info.buttonDownBitmap = potion->GetButtonDownBitmapName();
    info.text = potion->GetGameDescription(false);
    info.bonus = potion->GetBonus();
    info.health = dynamic_cast<const OneShot_PotionHealth*>(potion) != nullptr;
    // Without a stack the entry describes a kind of which the bag holds no potion.
    if (!withoutStack) info.stacks.emplace_back(potion->GetObjectId());
}

// Opens a new stack with the potion as its visible one, even if other stacks have room; joining
// those is FindAndStackOneShot's work. True means the kind had no entry before, which AddItem uses
// to decide whether the tab lights up.
bool PlayerInventoryCtrl::AddToOneShotMap(const std::string& kindName, OneShot_Potion* potion) {
    if (!potion) return false;
    if (parent_) parent_->GetPlayerHotSlotCtrl()->SetDefaultPotionHotSlots(kindName, potion);
    if (PotionInfo* info = FindKind(kindName)) {
        info->stacks.emplace_back(potion->GetObjectId());
        return false;
    }
    CreatePotionMap(kindName, potion, false);
    return true;
}

bool PlayerInventoryCtrl::FindAndStackOneShot(OneShot_Potion& potion) {
    PotionInfo* info = FindKind(potion.GetObjectName());
    if (!info) return false;
    for (PotionStack& stack : info->stacks) {
        if (stack.IsStackFull()) continue;
        // The first stack with room takes the potion as a hidden one, so it needs no cell.
        stack.PushStack(potion.GetObjectId());
        return true;
    }
    return false;
}

bool PlayerInventoryCtrl::AddToPotionStack(const std::string& kindName, uint32_t visibleId, uint32_t hiddenId) {
    PotionInfo* info = FindKind(kindName);
    if (!info) return false;
    for (PotionStack& stack : info->stacks) {
        if (stack.GetVisiblePotion() != visibleId) continue;
        // The limit is not tested here: the stack is being put back together as it was, so it
        // stays whole.
        stack.PushStack(hiddenId);
        return true;
    }
    return false;
}

void PlayerInventoryCtrl::GetPotionsInStack(const std::string& kindName, uint32_t visibleId,
                                            std::vector<uint32_t>& hidden) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    if (!info) return;
    for (const PotionStack& stack : info->stacks) {
        if (stack.GetVisiblePotion() != visibleId) continue;
        // GetPotions also gives the visible id, which the caller has already.
        uint32_t visible = 0;
        stack.GetPotions(visible, hidden);
        return;
    }
}

void PlayerInventoryCtrl::RemoveFromPotionMap(const std::string& kindName, const OneShot_Potion* potion,
                                              std::vector<uint32_t>& hidden) {
    PotionInfo* info = FindKind(kindName);
    if (!info || !potion) return;
    for (auto it = info->stacks.begin(); it != info->stacks.end(); ++it) {
        if (it->GetVisiblePotion() != potion->GetObjectId()) continue;
        uint32_t visible = 0;
        it->GetPotions(visible, hidden);
        // Only the stack goes; the kind's entry stays even without stacks, so its text and a
        // running cooldown survive the last potion. The erase ends the iterator's life, hence the
        // return straight after it.
        info->stacks.erase(it);
        return;
    }
}

// Chooses the first stack that is not full, so that broken stacks are used up before full ones: of
// ten and four potions with a limit of ten, the four go first. If every stack is full, the last
// one is taken.
OneShot_Potion* PlayerInventoryCtrl::PickOneShot(std::list<PotionStack>& stacks, bool& wasVisible) {
    if (stacks.empty()) return nullptr;
    auto chosen = std::find_if(stacks.begin(), stacks.end(), [](const PotionStack& s) { return !s.IsStackFull(); });
    if (chosen == stacks.end()) chosen = std::prev(stacks.end());
    uint32_t id = 0;
    // Hidden potions go before the visible one, which keeps the stack's place in the sack until
    // the end. A hidden one leaves its stack here, while a visible one is left for the caller to
    // remove.
    if (chosen->GetNumberInStack() > 0) {
        id = chosen->PopStack();
        wasVisible = false;
    } else {
        id = chosen->GetVisiblePotion();
        wasVisible = true;
    }
    return Objects().GetObject<OneShot_Potion>(id);
}

bool PlayerInventoryCtrl::UsePotionOfType(const std::string& kindName) {
    PotionInfo* info = FindKind(kindName);
    if (!info || !controller_) return false;
    // The cooldown is asked by type, so one health potion blocks the other health kinds as well.
    // The test comes before PickOneShot because that call already takes a hidden potion off its
    // stack.
    if (GetCurrentCooldown(info->health ? 0 : 1) > 0) return false;
    bool wasVisible = false;
    OneShot_Potion* potion = PickOneShot(info->stacks, wasVisible);
    if (!potion) return false;
    const uint32_t id = potion->GetObjectId();
    // Frees the cells and erases the stack entry, which PickOneShot left in place. info remains
    // valid because the kind's entry is not erased.
    if (wasVisible) RemoveItem(id);
    // Both values start at the potion's use delay; Update lowers the current one, and the total
    // stays as the measure to compare it with.
    info->currentCooldown = info->totalCooldown = potion->GetUseDelayTime();
    controller_->UseItem(id, true);
    return true;
}

// Picks a kind by how well its points fit what is missing. With a limit of 1000, a value of 400,
// low 0.75 and high 1.25, missing is 600, lowAmount 350 and highAmount 850. Kinds of 300, 500 and
// 900 points then become below, closeBelow and above, and the 500 is chosen; a kind of 700 would
// be an exact fit and win.
bool PlayerInventoryCtrl::UsePotionOfType(PotionType type, float low, float high) {
    if (!parent_ || (type != 0 && type != 1)) return false;
    const float currentValue = type == 0 ? parent_->GetCurrentLife() : parent_->GetCurrentMana();
    const float limitValue = type == 0 ? parent_->GetLifeLimit() : parent_->GetManaLimit();
    const int current = static_cast<int>(currentValue);
    const int limit = static_cast<int>(limitValue);
    const int missing = limit - current;
    const int lowAmount = static_cast<int>(static_cast<float>(limit) * low - static_cast<float>(current));
    const int highAmount = static_cast<int>(static_cast<float>(limit) * high - static_cast<float>(current));

    struct Candidate {
        // Points at the map's key, which stays where it is as long as the entry is not erased.
        const std::string* name;
        int amount;
    };
    // At most a handful of kinds: a small vector in name order, sorted stably by amount.
    std::vector<Candidate> candidates;
    for (const auto& [name, info] : potions_) {
        // Entries without stacks remain after the last potion is used or come from
        // AssurePotionMap, and offer nothing to drink.
        if (!IsOfType(info, type) || info.stacks.empty()) continue;
        const float points = type == 0 ? info.bonus.lifePoints : info.bonus.manaPoints;
        candidates.push_back({&name, static_cast<int>(points)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.amount < b.amount; });

    const Candidate* exact = nullptr;
    const Candidate* above = nullptr;
    const Candidate* closeBelow = nullptr;
    const Candidate* below = nullptr;
    // The amounts rise, so the first candidate to fit a group is the smallest one in it. An exact
    // fit covers what is missing without passing highAmount and ends the search.
    for (const Candidate& c : candidates) {
        if (c.amount >= missing && c.amount <= highAmount) {
            exact = &c;
            break;
        }
        if (!above && c.amount >= missing) above = &c;
        // Keeps a candidate just taken as closeBelow from filling below as well.
        bool takenAsClose = false;
        if (!closeBelow && c.amount >= lowAmount && c.amount < missing) {
            closeBelow = &c;
            takenAsClose = true;
        }
        if (!below && !takenAsClose && c.amount < missing) below = &c;
    }
    // After an exact fit, a potion that falls slightly short is preferred to one that overshoots,
    // and one far too small is the last resort.
    const Candidate* chosen = exact ? exact : closeBelow ? closeBelow : above ? above : below;
    if (!chosen) return false;
    // A copy: using the potion may change the map.
    const std::string kind = *chosen->name;
    return UsePotionOfType(kind);
}

void PlayerInventoryCtrl::Update(int milliseconds) {
    for (auto& [name, info] : potions_) {
        if (info.currentCooldown <= 0) continue;
        info.currentCooldown -= milliseconds;
        // Both are cleared together, so the type-wide searches for a value other than 0 stop
        // finding this kind. With 10 ms left, an update of 16 ms gives 0 and not -6.
        if (info.currentCooldown < 1) info.currentCooldown = info.totalCooldown = 0;
    }
}

unsigned int PlayerInventoryCtrl::GetTotalPotions(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    unsigned int total = 0;
    if (info)
        for (const PotionStack& stack : info->stacks) total += stack.GetTotalPotions();
    return total;
}

int32_t PlayerInventoryCtrl::GetTotalCooldown(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    return info ? info->totalCooldown : 0;
}

int32_t PlayerInventoryCtrl::GetCurrentCooldown(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    return info ? info->currentCooldown : 0;
}

const std::u16string& PlayerInventoryCtrl::GetPotionText(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    return info ? info->text : kEmptyText;
}

const std::string& PlayerInventoryCtrl::GetButtonUpBitmapName(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    return info ? info->buttonUpBitmap : emptyString;
}

const std::string& PlayerInventoryCtrl::GetButtonDownBitmapName(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    return info ? info->buttonDownBitmap : emptyString;
}

bool PlayerInventoryCtrl::IsPotionHealth(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    return info && info->health;
}

float PlayerInventoryCtrl::GetTotalBonus(const std::string& kindName) const {
    const PotionInfo* info = FindPotionInfo(kindName);
    if (!info) return 0.0f;
    // The bonus is valued against the player's potential life and mana; without a player both
    // count as 0.
    const float life = parent_ ? parent_->GetPotentialLife() : 0.0f;
    const float mana = parent_ ? parent_->GetPotentialMana() : 0.0f;
    return info->bonus.GetTotalValue(life, mana);
}

unsigned int PlayerInventoryCtrl::GetTotalPotions(PotionType type) const {
    unsigned int total = 0;
    for (const auto& [name, info] : potions_)
        if (IsOfType(info, type))
            for (const PotionStack& stack : info.stacks) total += stack.GetTotalPotions();
    return total;
}

// The member pointer lets one search serve the total and the current cooldown. UsePotionOfType
// refuses a second potion while one of the type is cooling down, so the first entry found can
// speak for the whole type.
const PlayerInventoryCtrl::PotionInfo* PlayerInventoryCtrl::FirstOfTypeWith(PotionType type,
                                                                            int32_t PotionInfo::*cooldown) const {
    for (const auto& [name, info] : potions_)
        if (IsOfType(info, type) && info.*cooldown != 0) return &info;
    return nullptr;
}

int32_t PlayerInventoryCtrl::GetTotalCooldown(PotionType type) const {
    const PotionInfo* info = FirstOfTypeWith(type, &PotionInfo::totalCooldown);
    return info ? info->totalCooldown : 0;
}

int32_t PlayerInventoryCtrl::GetCurrentCooldown(PotionType type) const {
    const PotionInfo* info = FirstOfTypeWith(type, &PotionInfo::currentCooldown);
    return info ? info->currentCooldown : 0;
}

void PlayerInventoryCtrl::GetPotionNames(std::vector<std::string>& names) const {
    for (const auto& [name, info] : potions_) names.push_back(name);
}

// Makes the pictures and text of a kind available although the bag may hold none of it. A potion
// is created just to be read and is destroyed again; the entry has no stack, so its total is 0
// until one is added.
bool PlayerInventoryCtrl::AssurePotionMap(const std::string& kindName) {
    const std::string kind = KindOf(kindName);
    if (potions_.count(kind)) return true;
    ObjectManager& objects = Objects();
    OneShot_Potion* potion = objects.CreateObjectFromFile<OneShot_Potion>(kindName, 0, true);
    if (!potion) return false;
    CreatePotionMap(kind, potion, true);
    objects.DestroyObjectEx(potion, "Project/Game/PlayerInventoryCtrl", __LINE__);
    return true;
}

// --- Saved game ---

void PlayerInventoryCtrl::StreamProperties(IOStream* stream, const std::vector<uint32_t>& alsoCarried) {
    if (!stream) return;
    const bool reading = stream->IsReading();
    stream->BeginBlock();
    // Files written before positions were kept in cells hold pixels.
    bool gridCoords = !reading;
    stream->StreamBool("itemPositionsSavedAsGridCoords", gridCoords);
    // When reading, count keeps the file's number even if fewer sacks can exist, because the loop
    // below has to step through that many blocks.
    uint32_t count = GetNumberOfSacks();
    stream->StreamUInt32("numberOfSacks", count);
    // The sacks come before the two numbers that follow, as those are clamped to the sacks
    // present. AddSack also selects the second sack, which the saved selection must be able to
    // overrule.
    if (reading) RestoreNumberOfSacks(count);
    uint32_t focused = focusedSack_;
    stream->StreamUInt32("currentlyFocusedSackNumber", focused);
    if (reading) SetFocusSackNumber(focused);
    uint32_t selected = selectedSack_;
    stream->StreamUInt32("currentlySelectedSackNumber", selected);
    if (reading) SetSelectedSackNumber(selected);

    if (!reading) {
        // Each extra item takes the first free place a sack would give it.
        std::vector<std::vector<std::pair<const Item*, Vec2>>> extras(sacks_.size());
        // Copies, so that the trial placement leaves the real sacks as they are while an extra
        // item still sees the places taken by those before it.
        std::vector<InventorySack> room;
        for (const auto& sack : sacks_) room.push_back(*sack);
        for (uint32_t id : alsoCarried) {
            Item* item = Objects().GetObject<Item>(id);
            if (!item) continue;
            size_t s = 0;
            Vec2 at(-1.0f, -1.0f);
            for (; s < room.size(); ++s) {
                at = room[s].AddItemAndReturnPoint(item);
                // A negative x means that this sack has no room.
                if (at.x >= 0.0f) break;
            }
            // No room anywhere: the reader finds it a place or drops it beside the player.
            if (s == room.size()) {
                if (room.empty()) continue;
                s = room.size() - 1;
            } else {
                // Records hold cells, while the sack answers in pixels.
                at = room[s].PixelsToGrid(at);
            }
            extras[s].emplace_back(item, at);
        }
        for (size_t s = 0; s < sacks_.size(); ++s) WriteSack(stream, *sacks_[s], extras[s]);
    } else {
        if (count > MaxSacks)
            gEngine->Log(2, "PlayerInventoryCtrl: the saved bag names %u sacks; the items of those past %u go "
                            "into the others",
                         count, MaxSacks);
        std::string lastKind;
        uint32_t lastPotion = 0;
        for (uint32_t i = 0; i < count; ++i) {
            // A stack does not reach across sacks, so a hidden potion at the start of a block must
            // not join one from the block before.
            lastKind.clear();
            // A block without a sack is still read with null: the stream has to move past it, and
            // ReadSack finds its items a place elsewhere.
            InventorySack* sack = i < sacks_.size() ? sacks_[i].get() : nullptr;
            if (!ReadSack(stream, sack, gridCoords, lastKind, lastPotion)) break;
        }
    }
    stream->EndBlock();
}

void PlayerInventoryCtrl::WriteSack(IOStream* stream, InventorySack& sack,
                                    const std::vector<std::pair<const Item*, Vec2>>& extras) {
    struct Record {
        ItemReplicaInfo replica;
        int32_t x;
        int32_t y;
    };
    // Collected first because the number of records is written ahead of them, and missing objects
    // and hidden potions make it differ from the sack's own count.
    std::vector<Record> records;
    ObjectManager& objects = Objects();
    auto add = [&records](const Item& item, int32_t x, int32_t y) {
        Record record{ItemReplicaInfo(), x, y};
        item.GetItemReplicaInfo(record.replica);
        // Object ids belong to the running game; the item is given a new one when it is loaded.
        record.replica.objectId = 0;
        records.push_back(std::move(record));
    };
    for (const auto& [id, rect] : sack.GetInventory()) {
        const Item* item = objects.GetObject<Item>(id);
        if (!item) continue;
        const Vec2 cell = sack.PixelsToGrid(Vec2(rect.x, rect.y));
        add(*item, NearestInt(cell.x), NearestInt(cell.y));
        // Hidden potions follow their visible one directly, marked by the position -1, -1.
        // ReadSack depends on this order to know which stack they belong to.
        if (!dynamic_cast<const OneShot_Potion*>(item)) continue;
        std::vector<uint32_t> hidden;
        GetPotionsInStack(KindOf(*item), id, hidden);
        for (uint32_t hiddenId : hidden)
            if (const Item* h = objects.GetObject<Item>(hiddenId)) add(*h, -1, -1);
    }
    // The extras come last, so none of them stands between a visible potion and its hidden ones.
    for (const auto& [item, cell] : extras) add(*item, NearestInt(cell.x), NearestInt(cell.y));

    stream->BeginBlock();
    bool tab = sack.IsItemAddedWhileNotTheCurrentlySelectedInventoryTab();
    stream->StreamBool("tempBool", tab);
    uint32_t size = static_cast<uint32_t>(records.size());
    stream->StreamUInt32("size", size);
    for (Record& record : records) {
        stream->BeginBlock();
        record.replica.StreamProperties(stream);
        stream->StreamInt32("pointX", record.x);
        stream->StreamInt32("pointY", record.y);
        stream->EndBlock();
    }
    stream->EndBlock();
}

// False means that a block did not open or close properly, and the caller then stops reading
// further sacks. lastKind and lastPotion carry the latest visible potion from one record to the
// next.
bool PlayerInventoryCtrl::ReadSack(IOStream* stream, InventorySack* sack, bool gridCoords, std::string& lastKind,
                                   uint32_t& lastPotion) {
    if (!stream->BeginBlock()) return false;
    bool tab = false;
    stream->StreamBool("tempBool", tab);
    if (sack) sack->SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(tab);
    uint32_t size = 0;
    stream->StreamUInt32("size", size);
    for (uint32_t r = 0; r < size; ++r) {
        if (!stream->BeginBlock()) return false;
        ItemReplicaInfo replica;
        replica.StreamProperties(stream);
        int32_t x = 0;
        int32_t y = 0;
        stream->StreamInt32("pointX", x);
        stream->StreamInt32("pointY", y);
        // The record is closed before its item is made, so a record that breaks off creates
        // nothing.
        if (!stream->EndBlock()) return false;

        replica.objectId = 0;
        // Without a player the items would have no owner: the records are only stepped over.
        Item* item = parent_ ? Item::CreateItem(replica) : nullptr;
        if (!item) continue;
        const uint32_t id = item->GetObjectId();
        // The player's inventory takes the item before it has a place, since hidden potions lie in
        // no sack and RemoveItem asks this inventory whether they are still carried.
        parent_->GetInventory().AddItemToInventory(id, true);
        auto* potion = dynamic_cast<OneShot_Potion*>(item);

        if (x == -1 || y == -1) {
            // A hidden potion belongs under the potion read just before it; a
            // damaged file may offer something else, which then finds a place
            // of its own rather than vanishing into a stack.
            if (potion && !lastKind.empty() && KindOf(*potion) == lastKind && AddToPotionStack(lastKind, lastPotion, id))
                continue;
            PlaceOrDrop(*item);
            continue;
        }
        bool placed = false;
        if (sack) {
            const Vec2 point(static_cast<float>(x), static_cast<float>(y));
            // Cells are turned into pixels for the sack; older positions are pixels already and go
            // in unchanged.
            placed = sack->AddItem(gridCoords ? sack->GridToPixels(point) : point, item, true);
            // Registered here only when this sack took the potion, because PlaceOrDrop registers
            // what it places and a second call would open a second stack.
            if (placed && potion) AddToOneShotMap(KindOf(*potion), potion);
        }
        // A block past the sacks that can exist, or an item the sack refused.
        if (!placed && !PlaceOrDrop(*item)) continue;
        if (potion) {
            // Hidden potions do not come this way, so several in a row join the same visible one.
            // A dropped potion does not either, and nothing is stacked under it.
            lastPotion = id;
            lastKind = KindOf(*potion);
        }
    }
    return stream->EndBlock();
}

// Tries the sacks from the first on. A potion placed here opens a stack of its own and does not
// fill up another; false tells ReadSack that the item has left the bag.
bool PlayerInventoryCtrl::PlaceOrDrop(Item& item) {
    for (const auto& sack : sacks_) {
        if (!sack->AddItem(&item, true)) continue;
        if (auto* potion = dynamic_cast<OneShot_Potion*>(&item)) AddToOneShotMap(KindOf(*potion), potion);
        return true;
    }
    gEngine->Log(2, "PlayerInventoryCtrl: no room in the bag for %s from the saved game; it is dropped beside the player",
                 item.GetObjectName().c_str());
    if (controller_) controller_->SendDropItemRandom(item.GetObjectId());
    return false;
}

}  // namespace GAME
