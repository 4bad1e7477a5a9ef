/*
 * Shows a quest object's lock state through two looks and sends an event when it is used while
 * locked. InitialUpdate only poses the look that fits the current lock, and each later SetLock
 * plays the matching look with its sound and effect.
 */
#include "Game/world/FixedItemQuestObject.h"

#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemQuestObject, FixedItem)

void FixedItemQuestObject::Load(const LoadTable& table) {
    FixedItem::Load(table);
    open_.Load(table, "open");
    closed_.Load(table, "closed");
}

void FixedItemQuestObject::PreLoad(bool flag) {
    FixedItem::PreLoad(flag);
    open_.PreLoad();
    closed_.PreLoad();
}

void FixedItemQuestObject::InitialUpdate() {
    FixedItem::InitialUpdate();
    SetOperation(true);
}

void FixedItemQuestObject::SetLock(bool locked) {
    // SetOperation picks the look by IsLocked, so the base call comes first.
    FixedItem::SetLock(locked);
    SetOperation(false);
}

void FixedItemQuestObject::SetOperation(bool instantaneous) {
    FixedItemLook& look = IsLocked() ? closed_ : open_;
    // Show would play the animation even when instantaneous, so the pose is set directly.
    if (instantaneous)
        look.GetAnimation().SetLastPose(*this);
    else
        look.Show(*this, false);
}

void FixedItemQuestObject::RequestToUse(unsigned int userId) {
    if (!IsLocked()) return;
    GameEvent_FixedItemUse use;
    use.objectName = GetObjectName().c_str();
    use.userId = userId;
    use.fixedItemId = GetObjectId();
    Singleton<EventManager>::Get()->Send(&use, GameEvent_FixedItemUse::kName);
}

}  // namespace GAME
