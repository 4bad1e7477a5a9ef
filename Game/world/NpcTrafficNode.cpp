/*
 * Links route nodes into a chain by name. A node stores the name of its successor at load and
 * turns it into an object id at one of two moments: in its own initial update, when the successor
 * is already in the world, or through the event a later entity sends at its own start. The link is
 * held as an id, with 0 for none, and is looked up again on each use.
 */
#include "Game/world/NpcTrafficNode.h"

#include <vector>

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/world/EntityFilters.h"

namespace GAME {

GAME_DEFINE_CLASS(NpcTrafficNode, BoundingVolume)

NpcTrafficNode::NpcTrafficNode() { initialUpdateListener_.owner = this; }

void NpcTrafficNode::Load(const LoadTable& table) {
    BoundingVolume::Load(table);
    nextNodeName_ = table.GetString("nextTrafficNode", "");
    canBeFinalDestination_ = table.GetBool("canBeFinalDestination", true);
}

std::string NpcTrafficNode::BaseName(const std::string& name) {
    size_t slash = name.find_last_of("/\\");
    std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.erase(dot);
    return base;
}

void NpcTrafficNode::InitialUpdate() {
    BoundingVolume::InitialUpdate();
    if (nextNodeName_.empty()) return;
    World* world = gEngine->GetWorld();
    if (!world) return;
    std::vector<Entity*> nodes;
    world->GetEntities(nodes, FilterGetAllTrafficNodes(), 2);
    const std::string wanted = BaseName(nextNodeName_);
    // Takes the first match and skips this node, so a node that names itself stays unlinked. Both
    // names are cut first: "routes/town.a.dbr" and "town.a" both give "town.a".
    for (Entity* node : nodes) {
        if (node != this && BaseName(node->GetObjectName()) == wanted) {
            nextNodeId_ = node->GetObjectId();
            break;
        }
    }
}

void NpcTrafficNode::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (nextNodeName_.empty() || event.objectId == GetObjectId()) return;
    if (BaseName(event.objectName) == BaseName(nextNodeName_)) nextNodeId_ = event.objectId;
}

Vec3 NpcTrafficNode::GetDirectionToNextNode() const {
    if (nextNodeId_ == 0) return Vec3();
    auto* next = GAME::Objects().GetObject<NpcTrafficNode>(nextNodeId_);
    if (!next) return Vec3();
    return next->GetPosition().ToWorldSpace() - GetPosition().ToWorldSpace();
}

}  // namespace GAME
