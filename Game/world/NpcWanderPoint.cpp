/*
 * An invisible marker that carries a radius. Outside the editor it only holds that value; in the
 * editor it is shown at the size of its radius, is registered with the filter under its object id
 * until destruction, and can be picked.
 */
#include "Game/world/NpcWanderPoint.h"

#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(NpcWanderPoint, Actor)

namespace {
constexpr int kWanderFilterType = 6;
}

NpcWanderPoint::NpcWanderPoint() { SetVisibility(gEngine->IsEditor()); }

NpcWanderPoint::~NpcWanderPoint() {
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void NpcWanderPoint::Load(const LoadTable& table) {
    Actor::Load(table);
    radius_ = table.GetFloat("radius", 1.0f);
}

void NpcWanderPoint::InitialUpdate() {
    Actor::InitialUpdate();
    if (!gEngine->IsEditor()) return;
    SetScale(radius_);
    EditorFilter::Get()->AddFilterObject(GetObjectId(), kWanderFilterType);
}

void NpcWanderPoint::GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) {
    // Infinity means no hit, so it is set before the early return, and a point is filled in only
    // for a finite distance.
    out.distance = kInfinity;
    if (surface == 0 || !gEngine->IsEditor()) return;
    out.distance = Sphere(GetCoords().GetRegionCoords().origin, radius_).IntersectRay(ray);
    if (out.distance < kInfinity) {
        out.point = ray.GetPoint(out.distance);
        out.surface = 0;
    }
}

}  // namespace GAME
