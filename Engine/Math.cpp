/*
 * Builds rotation and facing frames and measures where a ray meets a sphere.
 */
#include "Engine/Math.h"

namespace GAME {

// With axis +y and a quarter turn, zAxis becomes +x and xAxis becomes -z.
Coords Coords::RotationAxis(const Vec3& axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Coords r;
    r.xAxis = {x * x * t + c, x * y * t + s * z, x * z * t - s * y};
    r.yAxis = {x * y * t - s * z, y * y * t + c, y * z * t + s * x};
    r.zAxis = {x * z * t + s * y, y * z * t - s * x, z * z * t + c};
    return r;
}

Coords Coords::LookAt(const Vec3& position, const Vec3& target, const Vec3& up) {
    const Vec3 f = target - position;
    // Zero when up is parallel to f or target equals position; Unit then gives non-finite axes.
    const Vec3 side = CrossProduct(up, f);
    Coords r;
    r.xAxis = side.Unit();
    r.yAxis = CrossProduct(f, side).Unit();
    r.zAxis = f.Unit();
    r.origin = position;
    return r;
}

Coords Coords::LookDirection(const Vec3& origin, const Vec3& direction, const Vec3& up) {
    const Vec3 f = direction.Unit();
    Coords r;
    r.xAxis = CrossProduct(up, f).Unit();
    r.yAxis = CrossProduct(f, r.xAxis).Unit();
    r.zAxis = f;
    r.origin = origin;
    return r;
}

float Sphere::IntersectRay(const Ray& ray) const {
    const Vec3 l = center - ray.origin;
    const float tca = Dot(l, ray.direction);
    const float d2 = l.LengthSquared();
    const float r2 = radius * radius;
    if (tca < 0 && d2 > r2) return kInfinity;  // behind the origin and outside
    if (d2 < r2) return 0;                     // starting inside
    // Squared distance from the centre to the ray's line. A centre 5 straight ahead with radius 3
    // gives 0, so thc is 3 and the hit is at 2.
    const float m2 = d2 - tca * tca;
    if (m2 > r2) return kInfinity;
    const float thc = std::sqrt(r2 - m2);
    // From a start on the surface the far crossing counts, which is 0 when the ray points outward.
    return d2 == r2 ? tca + thc : tca - thc;
}

}  // namespace GAME
