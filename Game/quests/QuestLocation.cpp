/*
 * Shows a placed point in the editor and hides it in the game, sending a generic entity event at
 * load, at first update and at destruction so that listeners can follow it by name or id.
 */
#include "Game/quests/QuestLocation.h"

#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

GAME_DEFINE_CLASS(QuestLocation, Actor)

QuestLocation::QuestLocation() { SetPhysicsType(0); }

QuestLocation::~QuestLocation() {
    // Undoes the AddFilterObject of InitialUpdate, so that the filter keeps no id of a destroyed
    // object.
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
    SendObjectEvent<GameEvent_GenericEntityDestroy>(*this);
}

void QuestLocation::Load(const LoadTable& table) {
    ForceDefaultMeshFile("System/Meshes/Sphere.msh");
    Actor::Load(table);
    SendObjectEvent<GameEvent_GenericEntitySpawn>(*this);
}

void QuestLocation::InitialUpdate() {
    Actor::InitialUpdate();
    if (gEngine->IsEditor()) {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), 1);
    } else {
        SetVisibility(false);
    }
    SendObjectEvent<GameEvent_GenericEntityInitialUpdate>(*this);
}

void QuestLocation::UpdateSelf(int frameTimeMs) {
    Actor::UpdateSelf(frameTimeMs);
    if (gEngine->IsCharacterDataLogEnabled()) DebugRender();
}

}  // namespace GAME
