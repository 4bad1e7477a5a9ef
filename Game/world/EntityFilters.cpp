/*
 * Predicates that select entities by class or by their own answer, and actions without
 * restriction.
 */
#include "Game/world/EntityFilters.h"

#include "Game/characters/Player.h"
#include "Game/world/NpcTrafficNode.h"
#include "Game/world/PlacedMarkers.h"

namespace GAME {

namespace {

bool IsOf(const Entity* entity, const RTTI_ClassInfo& info) {
    // The null test comes first, so a null entity is rejected, not dereferenced.
    return entity && entity->GetClassInfo().IsA(info);
}

}  // namespace

bool FilterGetAllPlayers::operator()(const Entity* entity) const { return IsOf(entity, Player::classInfo); }
bool FilterGetAllTrafficNodes::operator()(const Entity* entity) const { return IsOf(entity, NpcTrafficNode::classInfo); }
bool FilterGetPlayerSpawnPoint::operator()(const Entity* entity) const {
    return IsOf(entity, PlayerSpawnPoint::classInfo);
}
// Asks the entity itself, so a Decoration, which answers false, is left out.
bool FilterGetSpawnObjects::operator()(const Entity* entity) const { return entity && entity->ShouldServerSpawn(); }

// The pointer is never read, so even a null action passes.
bool FilterCharacterAction::operator()(const CharacterAction*) const { return true; }
bool FilterMountAction::operator()(const CharacterAction*) const { return true; }
bool FilterMountedCharacterAction::operator()(const CharacterAction*) const { return true; }

}  // namespace GAME
