#include "Game/world/DezarezDropZone.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(DezarezDropZone, Actor)

DezarezDropZone::DezarezDropZone() {
    if (!gEngine || !gEngine->IsEditor()) SetVisibility(false);
}

void DezarezDropZone::Load(const LoadTable& table) {
    Actor::Load(table);
    radius_ = table.GetFloat("radius", 1.0f);
}

}  // namespace GAME
