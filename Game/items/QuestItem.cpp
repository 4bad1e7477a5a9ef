/*
 * Gives an item a picture loaded on demand, a trail effect and an extra text line. Load creates
 * the trail silent and keeps only its object id; each update looks the effect up again and
 * switches it when the simulation state changes.
 */
#include "Game/items/QuestItem.h"

#include "Engine/EffectEntity.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"

namespace GAME {

GAME_DEFINE_CLASS(QuestItem, Item)

QuestItem::~QuestItem() {
    if (bitmapTexture_)
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) graphics->UnloadTexture(bitmapTexture_);
    // The effect hangs on the item; it goes with it rather than staying behind unowned.
    if (EffectEntity* trail = Objects().GetObject<EffectEntity>(trailEffectId_))
        Objects().DestroyObjectEx(trail, "Project/Game/QuestItem", __LINE__);
}

void QuestItem::Load(const LoadTable& record) {
    Item::Load(record);
    bitmap_ = record.GetString("bitmap", "");
    if (EffectEntity* trail = CreateEffectEntityFromTable(record, "trailEffect")) {
        trailEffectId_ = trail->GetObjectId();
        // Matches trailEmitting_, which starts false: UpdateSelf stops the trail only while that
        // flag is true, so an effect left emitting here would run on an unsimulated item.
        trail->StopEmitting();
        Attach(trail, Coords(), Name(""));
    }
}

void QuestItem::UpdateSelf(int milliseconds) {
    Item::UpdateSelf(milliseconds);
    EffectEntity* trail = Objects().GetObject<EffectEntity>(trailEffectId_);
    // Acts only on a change: the first simulated update starts the trail, the following ones do
    // nothing. The flag flips even if no effect is found.
    if (IsSimulationEnabled() && !trailEmitting_) {
        trailEmitting_ = true;
        if (trail) trail->StartEmitting();
    } else if (!IsSimulationEnabled() && trailEmitting_) {
        trailEmitting_ = false;
        if (trail) trail->StopEmitting();
    }
}

const GraphicsTexture* QuestItem::GetBitmap() {
    // A null result is not remembered: the next call tries again.
    if (!bitmapTexture_)
        if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine()) bitmapTexture_ = graphics->LoadTexture(bitmap_);
    return bitmapTexture_;
}

void QuestItem::GetUIDisplayText(const Character* character, std::vector<GameTextLine>& lines) {
    Item::GetUIDisplayText(character, lines);
    lines.emplace_back(GameTextClass::Default, std::u16string(), false);
    lines.emplace_back(GameTextClass::ItemDirections, LocalizationManager::Instance()->Format("tagQuestItem"), false);
}

}  // namespace GAME
