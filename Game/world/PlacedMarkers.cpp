/*
 * Implements markers that are hidden outside the editor and hand their place to other systems. An
 * area of interest is asked for its entry by the detail map, while a script point pushes its own
 * through the event manager. The script point sends at its initial update and repeats the event
 * when its character starts, so either may come first.
 */
#include "Game/world/PlacedMarkers.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Game/core/Utility.h"

namespace GAME {

GAME_DEFINE_CLASS(AreaOfInterest, Actor)
GAME_DEFINE_CLASS(HallOfFameCamera, Actor)
GAME_DEFINE_CLASS(HallOfFameStand, Actor)
GAME_DEFINE_CLASS(PlayerSpawnPoint, Actor)
GAME_DEFINE_CLASS(ScriptPoint, Actor)

AreaOfInterest::AreaOfInterest() { SetVisibility(gEngine->IsEditor()); }

void AreaOfInterest::Load(const LoadTable& table) {
    Actor::Load(table);
    radius_ = table.GetFloat("radius", 1.0f);
    areaDescription_ = table.GetString("AreaDescription", "");
    SetTintColor(Color{1.0f, 0.25f, 0.5f, 1.0f});
}

void AreaOfInterest::InitialUpdate() {
    Actor::InitialUpdate();
    // Only the visible marker in the editor is scaled; elsewhere the radius is available through
    // its getter alone.
    if (gEngine->IsEditor()) SetScale(radius_);
}

void AreaOfInterest::AppendDetailMapData(std::vector<MinimapGameNugget>& out) {
    const LocalizationManager* text = LocalizationManager::Instance();
    MinimapGameNugget nugget;
    nugget.type = 6;
    // The inner call looks up the area's text by its description tag, and the outer one passes the
    // result through the plain string format.
    nugget.name = text->Format("SimpleStringFormat", text->Format(areaDescription_.c_str()));
    nugget.position = GetPosition();
    nugget.direction = GetCoords().GetRegionCoords().zAxis;
    out.push_back(nugget);
}

void HallOfFameCamera::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisibility(gEngine->IsEditor());
}

void HallOfFameStand::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisibility(gEngine->IsEditor());
}

void PlayerSpawnPoint::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisibility(gEngine->IsEditor());
}

ScriptPoint::ScriptPoint() { creatureListener_.owner = this; }

void ScriptPoint::Load(const LoadTable& table) {
    ForceDefaultMeshFile("System/Meshes/Sphere.msh");
    Actor::Load(table);
    scriptCharacter_ = table.GetString("scriptCharacter", "");
    sequenceNumber_ = table.GetInt("sequenceNum", 0);
}

void ScriptPoint::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisibility(gEngine->IsEditor());
    // Set before sending: from here on a creature's start event may trigger a repeat, since the
    // coordinates are now the placed ones.
    started_ = true;
    SendScriptPoint();
}

void ScriptPoint::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    // Before its own initial update the point is not placed yet; it speaks then.
    if (!started_ || scriptCharacter_.empty() || !FileNamesEqual(event.objectName, scriptCharacter_)) return;
    SendScriptPoint();
}

// Builds a fresh event from the current coordinates on each call, so a repeat carries the point's
// present place. Without a character name nothing is sent.
void ScriptPoint::SendScriptPoint() const {
    if (scriptCharacter_.empty()) return;
    GameEvent_ScriptPoint event;
    event.coords = GetCoords();
    event.objectName = scriptCharacter_;
    event.index = sequenceNumber_;
    Singleton<EventManager>::Get()->Send(&event, GameEvent_ScriptPoint::kName);
}

OrientedBox ScriptPoint::GetCollisionBox(int) const { return {Vec3(), Coords()}; }

AxisAlignedBox ScriptPoint::GetObjectSpaceBoundingBox() const {
    float r = GetRadius();
    return {Vec3(), Vec3(r, r, r)};
}

}  // namespace GAME
