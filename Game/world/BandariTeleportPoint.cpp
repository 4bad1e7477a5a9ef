/*
 * Hides a teleport marker outside the editor; inside it, enters the marker in the filter at its
 * first update and removes it by the same object id on destruction.
 */
#include "Game/world/BandariTeleportPoint.h"

#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"

namespace GAME {

GAME_DEFINE_CLASS(BandariTeleportPoint, Actor)

BandariTeleportPoint::BandariTeleportPoint() {
    if (!gEngine->IsEditor()) SetVisibility(false);
}

BandariTeleportPoint::~BandariTeleportPoint() {
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void BandariTeleportPoint::InitialUpdate() {
    Actor::InitialUpdate();
    if (gEngine->IsEditor()) EditorFilter::Get()->AddFilterObject(GetObjectId(), kEditorFilterType);
}

}  // namespace GAME
