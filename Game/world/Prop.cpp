#include "Game/world/Prop.h"

#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(Prop, Actor)

void Prop::Load(const LoadTable& table) {
    Actor::Load(table);
    attachPoint_ = table.GetString("attachPoint", "");
}

}  // namespace GAME
