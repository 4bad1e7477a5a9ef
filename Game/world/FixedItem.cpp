#include "Game/world/FixedItem.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItem, Actor)

void FixedItem::UpdateSelf(int milliseconds) {
    Actor::UpdateSelf(milliseconds);
    auraManager_.Update(*this, milliseconds);
}

}  // namespace GAME
