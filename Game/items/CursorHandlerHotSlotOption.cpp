/*
 * Carries a hot-slot option on the cursor and draws its picture. Every change goes through
 * SetOption, which keeps the owned option and its loaded texture in step, so clearing the option
 * also completes the handler.
 */
#include "Game/items/CursorHandlerHotSlotOption.h"

#include "Engine/Engine.h"
#include "Engine/GraphicsCanvas.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/ObjectManager.h"
#include "Game/items/HotSlotOption.h"
#include "Game/skills/Skill.h"

namespace GAME {

CursorHandlerHotSlotOption::~CursorHandlerHotSlotOption() { SetOption(nullptr); }

void CursorHandlerHotSlotOption::SetOption(HotSlotOption* option) {
    // Setting the option already held must not delete it; only its texture is loaded again.
    if (option_ != option) delete option_;
    option_ = option;
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (bitmap_ && graphics) graphics->UnloadTexture(bitmap_);
    bitmap_ = nullptr;
    if (option_ && graphics) bitmap_ = graphics->LoadTexture(option_->GetBitmapNameUp());
}

void CursorHandlerHotSlotOption::SetId(uint32_t skillId) {
    // Cleared first, so an id without a live skill leaves the cursor empty.
    SetOption(nullptr);
    if (Objects().GetObject<Skill>(skillId)) SetOption(new HotSlotOptionSkill(GetPlayer(), skillId));
}

void CursorHandlerHotSlotOption::Render(GraphicsCanvas& canvas) const {
    if (!bitmap_) return;
    const Vec2& at = GetDisplayPosition();
    // Centred on the cursor: a 64 wide picture at x 100 starts at 100 - 32 = 68.
    canvas.RenderBitmap(bitmap_->name,
                        Vec2(at.x - static_cast<float>(bitmap_->GetWidth()) * 0.5f,
                             at.y - static_cast<float>(bitmap_->GetHeight()) * 0.5f),
                        1.0f);
}

}  // namespace GAME
