/*
 * A marker with no data beyond its actor: it is visible only in the editor, where it joins the
 * filter at its initial update and leaves it on destruction.
 */
#include "Game/world/PatrolPoint.h"

#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"

namespace GAME {

GAME_DEFINE_CLASS(PatrolPoint, Actor)

namespace {
constexpr int kPatrolFilterType = 5;
}

PatrolPoint::PatrolPoint() { SetVisibility(gEngine->IsEditor()); }

PatrolPoint::~PatrolPoint() {
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void PatrolPoint::InitialUpdate() {
    Actor::InitialUpdate();
    if (gEngine->IsEditor()) EditorFilter::Get()->AddFilterObject(GetObjectId(), kPatrolFilterType);
}

}  // namespace GAME
