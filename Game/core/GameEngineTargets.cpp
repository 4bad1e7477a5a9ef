// The game engine's target queries (who a team may affect in a sphere, along
// a ray or in a cone), its random pick and the detail map's markers.
#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/DynamicBarrier.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/core/GameEngine.h"
#include "Game/core/MathUtility.h"
#include "Game/network/PlayerManagerClient.h"

namespace GAME {

// Appends to the output without clearing it, so one list can gather several queries. The entities'
// order is kept.
void GameEngine::FilterInvalidTargets(Team team, const std::vector<Entity*>& candidates, std::vector<uint32_t>& out,
                                      uint32_t exclude, bool friends) const {
    for (Entity* entity : candidates) {
        // The class test must come before the cast to Character below, which is unchecked; null
        // entries are dropped here too.
        if (!entity || !entity->GetClassInfo().IsA(Character::classInfo)) continue;
        if (entity->GetClassInfo().IsA(Npc::classInfo)) continue;
        // An entity that has not had its first update yet is no target.
        if (!entity->HasDoneInitialUpdate()) continue;
        auto* character = static_cast<Character*>(entity);
        if (!character->IsAlive() || character->IsHiding()) continue;
        // Friend and foe are separate questions, so a character who is neither to the team comes
        // out in neither mode. Barriers are held back only among friends: a foe's barrier remains
        // a target.
        if (friends) {
            if (!TeamManager::IsFriend(team, character->GetTeam())) continue;
            if (entity->GetClassInfo().IsA(DynamicBarrier::classInfo)) continue;
        } else if (!TeamManager::IsFoe(team, character->GetTeam())) {
            continue;
        }
        if (character->GetObjectId() == exclude) continue;
        out.push_back(character->GetObjectId());
    }
}

void GameEngine::DrawDebugRange(const WorldVec3& centre, float radius) const {
    if (debugRanges_) gEngine->GetDebugRenderManager().RenderSphere(centre, radius, Color(1.0f, 1.0f, 0.0f, 1.0f));
}

// The world is searched in the centre's region with a position relative to that region, so both
// parts must come from the same WorldVec3.
void GameEngine::GetTargetsInRadius(Team team, const WorldVec3& centre, float radius, std::vector<uint32_t>& out,
                                    uint32_t exclude, bool friends) const {
    DrawDebugRange(centre, radius);
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetEntitiesInSphere(centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), found);
    FilterInvalidTargets(team, found, out, exclude, friends);
}

// Only the asker's team is used. The asker can turn up among its own friends unless the caller
// passes its id as the excluded one.
void GameEngine::GetTargetsInRadius(const Character& asker, const WorldVec3& centre, float radius,
                                    std::vector<uint32_t>& out, uint32_t exclude, bool friends) const {
    GetTargetsInRadius(asker.GetTeam(), centre, radius, out, exclude, friends);
}

// One search of the world and two passes of the filter, so the output lists the friends first and
// then the foes. Characters that are neither are missing despite the name, and so are the kinds
// the filter always drops.
void GameEngine::GetAllTargetsInRadius(Team team, const WorldVec3& centre, float radius, std::vector<uint32_t>& out,
                                       uint32_t exclude) const {
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetEntitiesInSphere(centre.GetRegion(), Sphere(centre.GetRegionPosition(), radius), found);
    FilterInvalidTargets(team, found, out, exclude, true);
    FilterInvalidTargets(team, found, out, exclude, false);
}

void GameEngine::GetTargetsAlongRay(Team team, const WorldRay& ray, float length, std::vector<uint32_t>& out,
                                    uint32_t exclude, bool friends) const {
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetAllIntersections(ray, length, found, true);
    // Sides and exclusion are judged only after the search, so the ray's hits go through the same
    // rules as the sphere's.
    FilterInvalidTargets(team, found, out, exclude, friends);
}

void GameEngine::GetTargetsInCone(Team team, const WorldVec3& apex, const Vec3& direction, float angle, float length,
                                  std::vector<uint32_t>& out, uint32_t exclude, bool friends) const {
    std::vector<Entity*> found;
    // The angle comes in degrees and the world is given radians: 90 becomes about 1.57.
    gEngine->GetWorld()->GetEntitiesInCone(apex, direction, Radians(angle), length, found, true, 2);
    FilterInvalidTargets(team, found, out, exclude, friends);
}

// Candidates {5, 7, 9} with {7} excluded leave {5, 9}, and the draw is an index from 0 to 1. An id
// listed twice among the candidates takes two places in the draw, while one mention among the
// excluded removes both.
uint32_t GameEngine::PickObject(const std::vector<uint32_t>& candidates, const std::vector<uint32_t>& excluded) {
    std::vector<uint32_t> remaining;
    for (uint32_t id : candidates)
        if (std::find(excluded.begin(), excluded.end(), id) == excluded.end()) remaining.push_back(id);
    // Needed before the draw, whose upper bound would otherwise be -1. The answer 0 means that
    // nothing was left to pick.
    if (remaining.empty()) return 0;
    int index = randomGen_.IGenerate(0, static_cast<int>(remaining.size()) - 1);
    return remaining[static_cast<size_t>(index)];
}

void GameEngine::GetDetailMapData(std::vector<MinimapGameNugget>& out, const WorldFrustum& frustum) {
    // Only the entities' own markers depend on the frustum; the players' markers below are added
    // even when it has no region.
    if (frustum.GetRegion()) {
        std::vector<Entity*> found;
        gEngine->GetWorld()->GetEntitiesInFrustum(frustum, nullptr, found, true, true);
        for (Entity* entity : found) entity->AppendDetailMapData(out);
    }
    PlayerManagerClient* client = GetPlayerManagerClient();
    if (!client) return;
    const std::vector<PlayerNetBasicInfo>& players = client->GetPlayerInfoCache();
    uint32_t mainPlayer = GetPlayerId();
    uint32_t mainParty = 0;
    // A pass of its own, because the main player may stand anywhere in the cache and the party
    // must be known before the first marker is flagged.
    for (const PlayerNetBasicInfo& player : players)
        if (player.info.objectId == mainPlayer) mainParty = player.info.partyId;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const PlayerNetBasicInfo& player : players) {
        MinimapGameNugget marker;
        uint32_t id = player.info.objectId;
        // Flags the other members of the main player's party. Party 0 counts as no party: without
        // the test for it, all players outside a party would be marked as companions of a main
        // player who has none. With main party 3, another player in party 3 gets 1, and the main
        // player gets 0.
        marker.flag = id != mainPlayer && mainParty != 0 && player.info.partyId == mainParty ? 1 : 0;
        Player* object = objects.GetObject<Player>(id);
        // A player present in this machine's world gives live values. Otherwise the cached network
        // record supplies name and position, and the direction is a plain +z, as the cache is not
        // asked for one.
        if (object && object->IsInWorld()) {
            marker.name = object->GetGameDescription(false);
            marker.position = object->GetPosition();
            marker.direction = object->GetCoords().GetRegionCoords().zAxis;
        } else {
            marker.name = player.name;
            marker.position = player.info.position;
            marker.direction = Vec3(0, 0, 1);
        }
        out.push_back(std::move(marker));
    }
}

}  // namespace GAME
