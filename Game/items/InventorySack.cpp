/*
 * Maps item ids to pixel rectangles and keeps the placed ones on a grid of cells. A placement runs
 * from the bitmap's size, through the adjustment for a downsized interface, to a row-wise or
 * column-wise scan that tests each cell against the stored rectangles. Drops by hand take another
 * path: GetConflicts works out the snapped place and what lies there, and the caller then stores
 * the item at a point of its choice. An item may also be held unpositioned until
 * ArrangeUnpositionedItems finds it a place. The map holds ids only, so removing an entry leaves
 * the object alive unless DestroyAllItems does it.
 */
#include "Game/items/InventorySack.h"

#include <algorithm>
#include <cmath>

#include "Engine/GraphicsEngine.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Item.h"

namespace GAME {

namespace {

// The interface layout the cells are designed for.
constexpr float kDesignWidth = 1024.0f;
constexpr float kDesignHeight = 768.0f;
constexpr float kDesignCell = 32.0f;

// Null means the design sizes apply, either because there is no engine or graphics yet or because
// the interface is not downsized.
const GraphicsEngine* DownsizingGraphics() {
    const GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    return graphics && graphics->IsDownsizing() ? graphics : nullptr;
}

// Rectangles that only touch do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return !(b.x + b.width <= a.x || a.x + a.width <= b.x || b.y + b.height <= a.y || a.y + a.height <= b.y);
}

// Edges on the left and top belong to the rectangle, those on the right and bottom do not.
bool HoldsPoint(const Rect& r, const Vec2& p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }

// Cells that fit in a length; none for an empty cell (or a negative length).
unsigned int CellsIn(int pixels, float cell) {
    // Written as a negated comparison so that a NaN cell size is refused along with zero and
    // negative ones.
    if (!(cell > 0.0f) || pixels <= 0) return 0;
    return static_cast<unsigned int>(static_cast<float>(pixels) / cell);
}

}  // namespace

InventorySack::InventorySack() {
    if (const GraphicsEngine* graphics = DownsizingGraphics()) {
        // Rounded down to whole pixels: a height of 500 gives 500 / 768 * 32 = 20.83, so 20, and a
        // width of 900 gives 28.125, so 28.
        cellHeight_ = std::floor(static_cast<float>(graphics->GetHeight()) * (1.0f / kDesignHeight) * kDesignCell);
        const float f = static_cast<float>(graphics->GetWidth()) * (1.0f / kDesignWidth);
        cellWidth_ = std::floor(f * kDesignCell);
    }
}

void InventorySack::SetDims(int pixelWidth, int pixelHeight, bool vertical) {
    // A partial cell at the edge is dropped: 100 pixels with 32-pixel cells make 3 cells. Stored
    // items are not moved or tested against the new size.
    width_ = CellsIn(pixelWidth, cellWidth_);
    height_ = CellsIn(pixelHeight, cellHeight_);
    vertical_ = vertical;
}

Vec2 InventorySack::GridToPixels(const Vec2& cell) const { return {cell.x * cellWidth_, cell.y * cellHeight_}; }

Vec2 InventorySack::PixelsToGrid(const Vec2& point) const {
    if (cellWidth_ == 0.0f || cellHeight_ == 0.0f) return {-1.0f, -1.0f};
    return {point.x / cellWidth_, point.y / cellHeight_};
}

bool InventorySack::GetFootprint(const Item* item, float& width, float& height) const {
    if (!item) return false;
    // The bitmap is loaded on first request, which is why the getter is not const.
    const GraphicsTexture* bitmap = const_cast<Item*>(item)->GetBitmap();
    if (!bitmap) return false;
    // A 20 × 40 bitmap on 32-pixel cells gives 32 × 40. The height is not rounded up to 64, but
    // the scans step by whole cells, so such an item still blocks two rows.
    width = std::max(static_cast<float>(bitmap->GetWidth()), cellWidth_);
    height = std::max(static_cast<float>(bitmap->GetHeight()), cellHeight_);
    return true;
}

namespace {
// A downsized interface shrinks the footprint; the position stays.
void AdjustForResolution(Rect& rect) {
    if (const GraphicsEngine* graphics = DownsizingGraphics()) {
        const Rect adjusted = graphics->GetResAdjRect(rect);
        rect.width = adjusted.width;
        rect.height = adjusted.height;
    }
}
}  // namespace

bool InventorySack::FindNextPosition(const Item* item, Rect& rect) const {
    float width = 0.0f;
    float height = 0.0f;
    if (!GetFootprint(item, width, height)) return false;
    // The scans move this rectangle in place and expect it to start in the top-left corner with
    // its final size, so the resolution adjustment has to come first.
    rect = Rect(0.0f, 0.0f, width, height);
    AdjustForResolution(rect);
    return vertical_ ? SearchVertical(rect) : SearchHorizantal(rect);
}

// Tries places from left to right, then row by row, leaving rect at the first free one. In a 12 ×
// 5 sack of 32-pixel cells (384 × 160), a 64 × 96 item fits in columns 0 to 10 of rows 0 to 2. At
// column 11 its right edge would be 416, so the row ends; at row 3 its bottom would be 192, so the
// search fails, since lower rows only reach further down.
bool InventorySack::SearchHorizantal(Rect& rect) const {
    if (height_ == 0) return false;
    const float sackWidth = static_cast<float>(width_) * cellWidth_;
    const float sackHeight = static_cast<float>(height_) * cellHeight_;
    for (unsigned int row = 0; row < height_; ++row) {
        for (unsigned int column = 0; column < width_; ++column) {
            if (rect.x + rect.width > sackWidth) break;
            if (rect.y + rect.height > sackHeight) return false;
            if (!IsConflict(rect)) return true;
            rect.x += cellWidth_;
        }
        rect.x = 0.0f;
        rect.y += cellHeight_;
    }
    return false;
}

// The same scan with the axes swapped: running past the bottom ends only the current column, while
// running past the right side ends the search.
bool InventorySack::SearchVertical(Rect& rect) const {
    if (width_ == 0) return false;
    const float sackWidth = static_cast<float>(width_) * cellWidth_;
    const float sackHeight = static_cast<float>(height_) * cellHeight_;
    for (unsigned int column = 0; column < width_; ++column) {
        for (unsigned int row = 0; row < height_; ++row) {
            if (rect.x + rect.width > sackWidth) return false;
            if (rect.y + rect.height > sackHeight) break;
            if (!IsConflict(rect)) return true;
            rect.y += cellHeight_;
        }
        rect.y = 0.0f;
        rect.x += cellWidth_;
    }
    return false;
}

// Unpositioned entries never block a place inside the sack: their right edge is -1 + -1 = -2, left
// of any candidate that starts at 0 or beyond.
bool InventorySack::IsConflict(const Rect& rect) const {
    for (const auto& [id, stored] : items_)
        if (Overlaps(stored, rect)) return true;
    return false;
}

bool InventorySack::AddItem(Item* item, bool findPlace) {
    if (!item) return false;
    Rect rect(kUnpositioned, kUnpositioned, kUnpositioned, kUnpositioned);
    // A failed search returns before Store, so the sentinel rectangle is kept only when no place
    // was asked for.
    if (findPlace && !FindNextPosition(item, rect)) return false;
    Store(item->GetObjectId(), rect);
    return true;
}

bool InventorySack::AddItem(const Vec2& point, Item* item, bool silent) {
    float width = 0.0f;
    float height = 0.0f;
    if (!GetFootprint(item, width, height)) return false;
    Rect rect(point.x, point.y, width, height);
    // The size must be adjusted before storing, because later overlap and hit tests compare
    // against the stored rectangle as it is.
    AdjustForResolution(rect);
    Store(item->GetObjectId(), rect);
    if (!silent) item->PlayDropSound();
    return true;
}

Vec2 InventorySack::AddItemAndReturnPoint(Item* item) {
    Rect rect;
    if (!FindNextPosition(item, rect)) return {-1.0f, -1.0f};
    Store(item->GetObjectId(), rect);
    return {rect.x, rect.y};
}

bool InventorySack::IsSpaceForItem(const Item* item) const {
    Rect rect;
    return FindNextPosition(item, rect);
}

// Each place found is written to the map at once, so the next item's search already treats it as
// taken. An unpositioned id whose object cannot be found is kept as it is and does not affect the
// result.
bool InventorySack::ArrangeUnpositionedItems() {
    bool placedAll = true;
    ObjectManager& objects = Objects();
    for (auto it = items_.begin(); it != items_.end();) {
        const Item* item = nullptr;
        if (it->second.x == kUnpositioned && it->second.y == kUnpositioned) item = objects.GetObject<Item>(it->first);
        if (!item) {
            ++it;
            continue;
        }
        Rect place;
        if (FindNextPosition(item, place)) {
            it->second = place;
            ++it;
        } else {
            // Only the entry goes, not the object; erase returns the next entry, which keeps the
            // walk valid.
            it = items_.erase(it);
            placedAll = false;
        }
    }
    return placedAll;
}

// The added half cell turns the later snap down into a snap to the nearest cell. At full size with
// 32-pixel cells, a 64 × 64 item dropped at (100, 50) has its centred corner at (68, 18); adding
// 16 gives (84, 34), which snaps to (64, 32). New conflicts are appended, so the caller clears the
// vector if it is reused.
void InventorySack::GetConflicts(const Vec2& point, Item* item, std::vector<Rect>& conflicts, Rect& placed) const {
    float width = 0.0f;
    float height = 0.0f;
    if (!GetFootprint(item, width, height)) return;
    // Centred with the footprint as the bitmap gives it, whatever the resolution makes of its size.
    Rect rect(point.x - width * 0.5f + cellWidth_ * 0.5f, point.y - height * 0.5f + cellHeight_ * 0.5f, width, height);
    AdjustForResolution(rect);
    AlignRect(rect);
    placed = rect;
    for (const auto& [id, stored] : items_)
        if (Overlaps(stored, rect)) conflicts.push_back(stored);
}

// Clamping comes before snapping: a 64-pixel-wide item at x = 370 in a 384-pixel sack is first
// pulled back to 320, which is already a cell edge. From a non-negative position the snap moves
// only left or up, so it cannot push the item back over the far edges.
void InventorySack::AlignRect(Rect& rect) const {
    const float sackWidth = static_cast<float>(width_) * cellWidth_;
    const float sackHeight = static_cast<float>(height_) * cellHeight_;
    if (rect.x < 0.0f) rect.x = 0.0f;
    if (rect.y < 0.0f) rect.y = 0.0f;
    if (rect.x + rect.width > sackWidth) rect.x = sackWidth - rect.width;
    if (rect.y + rect.height > sackHeight) rect.y = sackHeight - rect.height;
    // An empty cell has no grid to snap to.
    if (cellWidth_ != 0.0f) rect.x = std::trunc(rect.x / cellWidth_) * cellWidth_;
    if (cellHeight_ != 0.0f) rect.y = std::trunc(rect.y / cellHeight_) * cellHeight_;
}

Rect InventorySack::GetRectUnderPoint(Vec2 point) {
    Rect cell(0.0f, 0.0f, cellWidth_, cellHeight_);
    for (unsigned int row = 0; row < height_; ++row) {
        cell.x = 0.0f;
        for (unsigned int column = 0; column < width_; ++column) {
            if (HoldsPoint(cell, point)) return cell;
            cell.x += cellWidth_;
        }
        cell.y += cellHeight_;
    }
    return Rect(0.0f, static_cast<float>(height_) * cellHeight_, cellWidth_, cellHeight_);
}

uint32_t InventorySack::GetItemUnderPoint(Vec2 point) const {
    for (const auto& [id, stored] : items_)
        if (HoldsPoint(stored, point)) return id;
    return 0;
}

uint32_t InventorySack::GetFirstItem() { return items_.empty() ? 0 : items_.begin()->first; }

bool InventorySack::RemoveItem(uint32_t itemId) { return items_.erase(itemId) != 0; }

void InventorySack::DestroyAllItems() {
    ObjectManager& objects = Objects();
    // Ids whose objects are already gone are skipped here and dropped by the clear below.
    for (const auto& [id, stored] : items_)
        if (Object* item = objects.GetObject(id)) objects.DestroyObjectEx(item, "Project/Game/InventorySack", __LINE__);
    items_.clear();
}

void InventorySack::TakeAllItems(ControllerPlayer* controller) {
    // Without a controller nothing is sent, but the sack is emptied all the same.
    if (controller)
        for (const auto& [id, stored] : items_) controller->SendRemoveItemFromInventory(id);
    items_.clear();
}

// The final clear also drops whatever was put back into this sack during the hand-over.
void InventorySack::GiveAllItems(ControllerPlayer* controller) {
    // The player may put an item straight back into this sack: walk a copy.
    std::vector<uint32_t> ids;
    ids.reserve(items_.size());
    for (const auto& [id, stored] : items_) ids.push_back(id);
    if (controller)
        for (uint32_t id : ids) controller->GiveItemToPlayer(id);
    items_.clear();
}

// The controller argument is not used: the new items go to the game engine's own player id, at the
// main player's position or at default coordinates when there is no main player.
void InventorySack::DeleteAndCreateAllItemsFor(ControllerPlayer*) {
    ObjectManager& objects = Objects();
    for (const auto& [id, stored] : items_) {
        const Item* item = objects.GetObject<Item>(id);
        if (!item || !gGameEngine) continue;
        ItemReplicaInfo replica;
        item->GetItemReplicaInfo(replica);
        // The old object keeps its id and stays alive, so the description needs a new one before
        // an item is made from it.
        replica.objectId = objects.CreateObjectID();
        const Player* player = gGameEngine->GetMainPlayer();
        gGameEngine->CreateItemForCharacter(gGameEngine->GetPlayerId(), player ? player->GetCoords() : WorldCoords(),
                                            replica, nullptr);
    }
    items_.clear();
}

}  // namespace GAME
