/*
 * Turns a use of the portal into a question and, some updates later, into the completion of the
 * level. RequestToUse queues the dialog and raises awaitingAnswer_; UpdateSelf then polls the
 * dialog manager for the reply under the same PartyEndGamePortal key. The lock state picks one of
 * two looks, which is shown again on entering the level and after each lock call.
 */
#include "Game/world/FixedItemTyphonPortal.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameUIInterface.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemTyphonPortal, FixedItem)

void FixedItemTyphonPortal::Load(const LoadTable& table) {
    FixedItem::Load(table);
    open_.Load(table, "open");
    closed_.Load(table, "closed");
}

void FixedItemTyphonPortal::PreLoad(bool flag) {
    FixedItem::PreLoad(flag);
    open_.PreLoad();
    closed_.PreLoad();
}

void FixedItemTyphonPortal::InitialUpdate() {
    FixedItem::InitialUpdate();
    SetOperation(true);
}

void FixedItemTyphonPortal::SetLock(bool locked) {
    // SetOperation reads IsLocked(), so the base has to take the new state first.
    FixedItem::SetLock(locked);
    SetOperation(false);
}

void FixedItemTyphonPortal::SetOperation(bool instantaneous) {
    (IsLocked() ? closed_ : open_).Show(*this, instantaneous);
}

void FixedItemTyphonPortal::RequestToUse(unsigned int userId) {
    if (IsLocked()) {
        PlayLockedSound();
        return;
    }
    // The same request may name another player, whose use raises no question here. The locked
    // sound above comes before this check, so it plays for any user.
    if (!gGameEngine || userId != gGameEngine->GetPlayerId()) return;
    const char* tag = gGameEngine->GetPlayerUnlockedLevel() ? "TagPortalEndGame" : "tagTyphonUGPortalToOlympus";
    gGameEngine->GetDialogManager().AddDialog(DialogManager::DialogYesNo, false, DialogManager::PartyEndGamePortal,
                                              std::string(tag), true, 0, true);
    awaitingAnswer_ = true;
}

void FixedItemTyphonPortal::UpdateSelf(int milliseconds) {
    FixedItem::UpdateSelf(milliseconds);
    if (!awaitingAnswer_ || !gGameEngine) return;
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    if (dialogs.GetNumResponsesFor(DialogManager::PartyEndGamePortal) < 1) return;
    DialogManager::YesNoResponse response = dialogs.GetResponseFor(DialogManager::PartyEndGamePortal);
    // Cleared before the answer is looked at, so a no also ends the wait and the next use asks
    // again.
    awaitingAnswer_ = false;
    if (response.answer != 1) return;
    gGameEngine->AutoSave();
    gGameEngine->SetPlayerCompletedLevel(true);
    if (GameUIInterface* ui = gGameEngine->GetUI()) ui->OnLevelCompleted();
}

WorldVec3 FixedItemTyphonPortal::GetMoveToPoint(unsigned int characterId) const {
    const Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(characterId);
    if (!character) return WorldVec3();
    // Far enough that the two bodies do not overlap: extents of 1 and 2 with a reach of 0.5 put
    // the point 3.5 from the portal's centre, on the character's side.
    float distance = character->GetExtents() + GetExtraReach() + GetExtents();
    Vec3 offset = character->GetPosition() - GetPosition();
    // A character exactly at the centre has no direction; the zero vector then leaves the point at
    // the portal itself.
    Vec3 direction = offset.LengthSquared() > 0.0f ? offset.Unit() : Vec3();
    WorldVec3 point = GetPosition();
    point.Translate(direction * distance);
    point.PutOnFloor();
    return point;
}

}  // namespace GAME
