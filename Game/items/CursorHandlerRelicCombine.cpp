/*
 * Lets the player apply a relic to another item, in the bag or worn. SetId or SetEquipId picks the
 * relic, and a click on a panel finds the target and hands it to CombineWith, which either uses
 * the relic at once or opens a yes/no dialog. In the second case targetId_ holds the target, and
 * Update must be called until the answer arrives. A targetId_ other than zero therefore means that
 * a question is open, and Cancel clears both ids to end the handler's work.
 */
#include "Game/items/CursorHandlerRelicCombine.h"

#include "Engine/Engine.h"
#include "Engine/GraphicsCanvas.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/ItemRelic.h"
#include "Game/items/PlayerInventoryCtrl.h"

namespace GAME {

namespace {
constexpr unsigned int kRelicTutorialPage = 19;
constexpr int kRelicFocusedSack = -1;
}  // namespace

// Without a game engine or a configured path the handler simply has no sound. The base class owns
// and destroys the one created here.
CursorHandlerRelicCombine::CursorHandlerRelicCombine() {
    if (!gGameEngine) return;
    const std::string path = gGameEngine->GetDatabase().GetString("relicCursorActivationSound", "");
    if (!path.empty()) SetActivationSound(Objects().CreateObjectFromFile<SoundPak>(path, 0, true));
}

CursorHandlerRelicCombine::~CursorHandlerRelicCombine() {
    if (bitmap_)
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadTexture(bitmap_);
}

// Drops the old texture before looking up the relic, so an id that names no relic leaves no
// picture. relicId_ must be set before the call.
void CursorHandlerRelicCombine::CreateBitmap() {
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (bitmap_ && graphics) graphics->UnloadTexture(bitmap_);
    bitmap_ = nullptr;
    ItemRelic* relic = Objects().GetObject<ItemRelic>(relicId_);
    const GraphicsTexture* picture = relic ? relic->GetBitmap() : nullptr;
    // A reference of the handler's own, so the picture outlives the relic's.
    if (picture && graphics) bitmap_ = graphics->LoadTexture(picture->name);
}

void CursorHandlerRelicCombine::SetId(uint32_t id) {
    relicId_ = id;
    CreateBitmap();
    if (gGameEngine) gGameEngine->UnlockTutorialPage(kRelicTutorialPage, true);
}

// The relic is only remembered by id, not taken off the body or out of the bag, so cancelling has
// nothing to give back.
void CursorHandlerRelicCombine::SetEquipId(EquipmentCtrlLocation, uint32_t id) {
    relicId_ = id;
    CreateBitmap();
}

// The bitmap is not released here; that is left to the next CreateBitmap or the destructor.
bool CursorHandlerRelicCombine::Cancel() {
    relicId_ = 0;
    targetId_ = 0;
    return true;
}

bool CursorHandlerRelicCombine::Escape() {
    // While the question is open, Escape is refused and the relic and target are kept for the
    // answer.
    if (targetId_ != 0) return false;
    Cancel();
    return true;
}

// The relic can disappear while the cursor refers to it; the handler then cancels itself and the
// caller gets null.
ItemRelic* CursorHandlerRelicCombine::LiveRelic() {
    ItemRelic* relic = Objects().GetObject<ItemRelic>(relicId_);
    if (!relic) Cancel();
    return relic;
}

// Clicking the relic itself or a place without an item cancels the whole action. A target the
// relic cannot be used on returns false but keeps the relic on the cursor, so the player can try
// another.
bool CursorHandlerRelicCombine::CombineWith(ItemRelic& relic, uint32_t targetId) {
    Entity* target = targetId != relicId_ ? Objects().GetObject<Entity>(targetId) : nullptr;
    if (!target) {
        Cancel();
        return false;
    }
    // One question at a time: a second would take the first one's answer.
    if (targetId_ != 0) return false;
    bool needsConfirmation = false;
    if (!relic.CanRelicBeUsedOn(target, needsConfirmation)) return false;
    if (needsConfirmation) {
        if (gGameEngine)
            gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogYesNo, false,
                                                      DialogManager::PartyRelicCombination, "tagRelicCombineDialog",
                                                      true, 0, true);
        // Nothing is used yet: both ids stay set until Update reads the answer.
        targetId_ = targetId;
        return true;
    }
    // The relic must be used before Cancel, which zeroes relicId_.
    if (ControllerPlayer* controller = GetPlayerCtrl()) controller->UseRelic(relicId_, targetId);
    Cancel();
    return true;
}

bool CursorHandlerRelicCombine::PrimaryInventoryActivate() {
    ItemRelic* relic = LiveRelic();
    if (!relic) return false;
    PlayerInventoryCtrl* bag = GetInventoryCtrl();
    // Without a bag the id is 0, which stands for no target.
    return CombineWith(*relic, bag ? bag->GetItemUnderPoint(GetRelativePosition(), kRelicFocusedSack) : 0);
}

bool CursorHandlerRelicCombine::PrimaryEquipActivate(EquipmentCtrlLocation location) {
    ItemRelic* relic = LiveRelic();
    if (!relic) return false;
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    return CombineWith(*relic, equipment ? equipment->GetItem(location) : 0);
}

// An empty slot, the slot holding the relic itself and an unsuitable item all count as conflicts.
// A relic that no longer exists also cancels the handler here, although this is only a query.
bool CursorHandlerRelicCombine::IsEquipConflict(EquipmentCtrlLocation location, bool&) {
    ItemRelic* relic = LiveRelic();
    if (!relic) return true;
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t wornId = equipment ? equipment->GetItem(location) : 0;
    Entity* worn = wornId != relicId_ ? Objects().GetObject<Entity>(wornId) : nullptr;
    bool toItem = false;
    return !worn || !relic->CanRelicBeUsedOn(worn, toItem);
}

void CursorHandlerRelicCombine::Update() {
    if (targetId_ == 0 || !gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    // No answer yet: the question stays open and the next Update looks again.
    if (dialogs.GetNumResponsesFor(DialogManager::PartyRelicCombination) == 0) return;
    const int answer = dialogs.GetResponseFor(DialogManager::PartyRelicCombination).answer;
    // 1 uses the relic on the remembered target and 0 gives up; any other answer leaves the ids as
    // they are.
    if (answer == 1) {
        if (ControllerPlayer* controller = GetPlayerCtrl()) controller->UseRelic(relicId_, targetId_);
        Cancel();
    } else if (answer == 0) {
        Cancel();
    }
}

// Marks the relic's own place in the sack, then at most one more rectangle: the item under the
// cursor, as accepting or refusing. Unlike the click methods, it does not cancel when the relic is
// gone; the item is then shown as refusing.
void CursorHandlerRelicCombine::GetInventoryHighlights(std::vector<Rect>& accepting, std::vector<Rect>& held,
                                                       std::vector<Rect>& refusing, uint32_t& itemUnder) {
    PlayerInventoryCtrl* bag = GetInventoryCtrl();
    itemUnder = bag ? bag->GetItemUnderPoint(GetRelativePosition(), kRelicFocusedSack) : 0;
    if (!bag) return;
    const std::map<uint32_t, Rect>& sack = bag->GetInventoryInSack(kRelicFocusedSack);
    if (auto own = sack.find(relicId_); own != sack.end()) held.push_back(own->second);
    // The relic's place is already marked as held and must not also appear as a target.
    if (itemUnder == relicId_) return;
    auto under = sack.find(itemUnder);
    Entity* target = Objects().GetObject<Entity>(itemUnder);
    if (under == sack.end() || !target) return;
    ItemRelic* relic = Objects().GetObject<ItemRelic>(relicId_);
    bool toItem = false;
    (relic && relic->CanRelicBeUsedOn(target, toItem) ? accepting : refusing).push_back(under->second);
}

void CursorHandlerRelicCombine::Render(GraphicsCanvas& canvas) const {
    if (!bitmap_) return;
    const Vec2& at = GetDisplayPosition();
    canvas.RenderBitmap(bitmap_->name,
                        Vec2(at.x - static_cast<float>(bitmap_->GetWidth()) * 0.5f,
                             at.y - static_cast<float>(bitmap_->GetHeight()) * 0.5f),
                        1.0f);
}

}  // namespace GAME
