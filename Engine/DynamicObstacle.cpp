/*
 * Keeps an obstacle's shape and enters it in, or takes it out of, the world of the engine that was
 * active when it was attached. Create only stores the shape; Attach and Detach keep the engine's
 * count and the world's list in step, and the destructor detaches.
 */
#include "Engine/DynamicObstacle.h"

#include "Engine/Actor.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/World.h"

namespace GAME {

DynamicObstacle::~DynamicObstacle() { Detach(); }

void DynamicObstacle::Create(Region* region, const OrientedBox& box) {
    region_ = region;
    box_ = box;
    isSphere_ = false;
}

void DynamicObstacle::Create(Region* region, const Sphere& sphere) {
    region_ = region;
    sphere_ = sphere;
    isSphere_ = true;
}

void DynamicObstacle::Attach() {
    // A repeated Attach does nothing, so the obstacle is counted once.
    if (attachedTo_) return;
    attachedTo_ = gEngine;
    attachedTo_->CountAttachedObstacle(1);
    attachedTo_->GetWorld()->AttachObstacle(this);
}

void DynamicObstacle::Detach() {
    if (!attachedTo_) return;
    // The count belongs to the machine it was attached on, whichever is active now.
    attachedTo_->CountAttachedObstacle(-1);
    attachedTo_->GetWorld()->DetachObstacle(this);
    attachedTo_ = nullptr;
}

void AddHitBoxObstacles(const Actor& actor, std::vector<std::unique_ptr<DynamicObstacle>>& out) {
    const GraphicsMesh* mesh = actor.GetMeshInstance().GetMesh();
    if (!mesh) return;
    for (int i = 0; i < mesh->GetNumHitBoxes(); ++i) {
        auto obstacle = std::make_unique<DynamicObstacle>();
        obstacle->Create(actor.GetRegion(), actor.GetCollisionBox(i));
        obstacle->Attach();
        // The vector owns the obstacles, so clearing it also detaches them.
        out.push_back(std::move(obstacle));
    }
}

}  // namespace GAME
