/*
 * Turns and blends frames by taking differences between positions in world space and adding them
 * to a region-relative origin, so the positions may lie in different regions.
 */
#include "Engine/Region.h"

namespace GAME {

void WorldCoords::RotateAroundPoint(const WorldVec3& point, const Vec3& axis, float angle) {
    const Coords turn = Coords::RotationAxis(axis, angle);
    const Vec3 arm = GetPosition() - point;
    // Only the arm's change is added, so the origin stays region-relative: an arm of (2,0,0) after
    // half a turn about y adds (-4,0,0).
    coords_.origin += turn.TransformVector(arm) - arm;
    coords_.xAxis = turn.TransformVector(coords_.xAxis);
    coords_.yAxis = turn.TransformVector(coords_.yAxis);
    coords_.zAxis = turn.TransformVector(coords_.zAxis);
}

WorldCoords WorldCoords::Lerp(const WorldCoords& a, const WorldCoords& b, float t) {
    const Coords& from = a.coords_;
    const Coords& to = b.coords_;
    Coords blended;
    blended.origin = from.origin + (b.GetPosition() - a.GetPosition()) * t;
    const Vec3 facing = from.zAxis + (to.zAxis - from.zAxis) * t;
    const Vec3 up = from.yAxis + (to.yAxis - from.yAxis) * t;
    // Opposite frames blend through zero at t = 0.5: keep the nearer end's axes there.
    if (facing.LengthSquared() < 1e-12f || up.LengthSquared() < 1e-12f) {
        // At exactly 0.5 this picks b's axes.
        const Coords& nearer = t < 0.5f ? from : to;
        blended.xAxis = nearer.xAxis;
        blended.yAxis = nearer.yAxis;
        blended.zAxis = nearer.zAxis;
    } else {
        blended.zAxis = facing.Unit();
        blended.xAxis = CrossProduct(up, blended.zAxis).Unit();
        // Needs no Unit(): facing and side are already unit length and perpendicular.
        blended.yAxis = CrossProduct(blended.zAxis, blended.xAxis);
    }
    return WorldCoords(a.region_, blended);
}

}  // namespace GAME
