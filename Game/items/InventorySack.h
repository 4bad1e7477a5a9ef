#pragma once
// A grid sack: where each item's bitmap lies, in interface pixels from the
// sack's top-left corner; finds free places, reports drop conflicts and
// converts between pixels and grid cells.
#include <cstdint>
#include <map>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class ControllerPlayer;
class Item;

class InventorySack {
public:
    // The rectangle of an item whose place is not yet known.
    static constexpr float kUnpositioned = -1.0f;

    // 32 × 32 cells, 12 × 5 of them; cells follow the screen when the
    // interface is drawn downsized.
    InventorySack();
    virtual ~InventorySack() = default;

    // Cells across and down from a size in pixels (a sack with empty cells has none).
    void SetDims(int pixelWidth, int pixelHeight, bool vertical);
    Vec2 GridToPixels(const Vec2& cell) const;
    // Fractions of cells; (-1, -1) when either cell size is 0.
    Vec2 PixelsToGrid(const Vec2& point) const;
    const std::map<uint32_t, Rect>& GetInventory() const { return items_; }

    // With findPlace the item goes to the first free place (false when none,
    // the sack unchanged); without, it is kept unpositioned. An id already
    // held keeps its rectangle.
    bool AddItem(Item* item, bool findPlace);
    // At the point, untested (the caller has asked GetConflicts); false
    // without a bitmap. Not silent: the drop sound plays.
    bool AddItem(const Vec2& point, Item* item, bool silent);
    // The place's top-left corner, or (-1, -1) when there is none.
    Vec2 AddItemAndReturnPoint(Item* item);
    bool IsSpaceForItem(const Item* item) const;
    // Places the unpositioned items in ascending id order; one that finds no
    // room leaves the sack and the answer is false.
    bool ArrangeUnpositionedItems();
    // Where the item would land dropped at the point (centred on it, half a
    // cell on, snapped into the sack), and every stored rectangle in the way
    // (the moved item included). Both untouched when the item has no bitmap.
    void GetConflicts(const Vec2& point, Item* item, std::vector<Rect>& conflicts, Rect& placed) const;
    // Inside the sack, snapped down to the cell grid.
    void AlignRect(Rect& rect) const;
    // The cell holding the point; the cell below the first column when none does.
    Rect GetRectUnderPoint(Vec2 point);
    // The lowest id whose rectangle holds the point; 0 when none.
    uint32_t GetItemUnderPoint(Vec2 point) const;
    // The lowest id; 0 when empty.
    uint32_t GetFirstItem();
    bool RemoveItem(uint32_t itemId);
    // Empties the sack; the items live on.
    void RemoveAllItems() { items_.clear(); }
    void DestroyAllItems();
    // Each item leaves the player's inventory, then the sack empties.
    void TakeAllItems(ControllerPlayer* controller);
    // Each item goes to the player (worn when it fits), then the sack empties.
    void GiveAllItems(ControllerPlayer* controller);
    // Each live item is made again for the local player from its description
    // under a fresh id; the old objects stay.
    void DeleteAndCreateAllItemsFor(ControllerPlayer* controller);

    void SetItemAddedWhileNotTheCurrentlySelectedInventoryTab(bool added) { addedWhileNotSelected_ = added; }
    bool IsItemAddedWhileNotTheCurrentlySelectedInventoryTab() const { return addedWhileNotSelected_; }

    float GetCellWidth() const { return cellWidth_; }
    float GetCellHeight() const { return cellHeight_; }
    unsigned int GetWidth() const { return width_; }
    unsigned int GetHeight() const { return height_; }
    bool IsVertical() const { return vertical_; }

protected:
    bool FindNextPosition(const Item* item, Rect& rect) const;
    bool SearchHorizantal(Rect& rect) const;
    bool SearchVertical(Rect& rect) const;
    bool IsConflict(const Rect& rect) const;

private:
    // The bitmap's size, each side raised to a cell; false without a bitmap.
    bool GetFootprint(const Item* item, float& width, float& height) const;
    // Stores (id, rect) unless the id is held already.
    void Store(uint32_t itemId, const Rect& rect) { items_.emplace(itemId, rect); }

    bool addedWhileNotSelected_ = false;
    float cellWidth_ = 32.0f;
    float cellHeight_ = 32.0f;
    unsigned int width_ = 12;
    unsigned int height_ = 5;
    bool vertical_ = false;
    std::map<uint32_t, Rect> items_;
};

}  // namespace GAME
