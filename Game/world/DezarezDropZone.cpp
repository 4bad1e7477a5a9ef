/*
 * Hides the zone in play; in the editor, scales it to its loaded radius and lets rays pick it as a
 * sphere.
 */
#include "Game/world/DezarezDropZone.h"

#include <cmath>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(DezarezDropZone, Actor)

namespace {
// A zone built while there is no engine counts as in play.
bool InEditor() { return gEngine && gEngine->IsEditor(); }
}  // namespace

DezarezDropZone::DezarezDropZone() {
    if (!InEditor()) SetVisibility(false);
}

void DezarezDropZone::Load(const LoadTable& table) {
    Actor::Load(table);
    radius_ = table.GetFloat("radius", 1.0f);
}

void DezarezDropZone::InitialUpdate() {
    Actor::InitialUpdate();
    if (InEditor()) SetScale(radius_);
}

void DezarezDropZone::GetIntersection(const Ray& ray, Intersection& out, PhysicsSurface surface) {
    // Written first so that both early returns report a miss.
    out.distance = kInfinity;
    if (!InEditor() || surface == 0) return;
    out.distance = Sphere(GetCoords().GetRegionCoords().origin, radius_).IntersectRay(ray);
    if (!std::isfinite(out.distance)) return;
    out.point = ray.origin + ray.direction * out.distance;
    out.surface = 0;
}

}  // namespace GAME
