#pragma once
// Random draws from the C runtime's generator, vector and frame arithmetic,
// and the target leading of projectiles.
#include <cstdint>

#include "Engine/Math.h"
#include "Engine/Region.h"

namespace GAME {

struct TargetLeadingData;

// rand() mod (hi - lo + 1), plus lo; lo when hi <= lo. One draw whatever the range.
int RandomInt(int lo, int hi);
// rand() * (the float nearest 1/32767) * (hi - lo) + lo: within [lo, hi].
float RandomFloatRange(float lo, float hi);

inline float Abs(float f) { return std::fabs(f); }
inline float Sin(float f) { return std::sin(f); }
inline float Cos(float f) { return std::cos(f); }
inline float Tan(float f) { return std::tan(f); }
inline float Sqrt(float f) { return std::sqrt(f); }
inline float Radians(float degrees) { return degrees * 0.017453292f; }
inline float Degrees(float radians) { return radians * 57.295776f; }
inline bool IsFiniteFloat(float f) { return std::isfinite(f); }
inline bool IsFiniteVec3(const Vec3& v) { return IsFiniteFloat(v.x) && IsFiniteFloat(v.y) && IsFiniteFloat(v.z); }

inline Vec3 Abs(const Vec3& v) { return {Abs(v.x), Abs(v.y), Abs(v.z)}; }
inline Vec3 Vec3Max(const Vec3& a, const Vec3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
inline Vec3 Vec3Min(const Vec3& a, const Vec3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
// A unit vector at right angles to v: v x (0,1,0), or v x (1,0,0) when v is nearly vertical.
Vec3 PerpendicularVector(const Vec3& v);

// The rotation of a unit quaternion, with the given origin.
Coords QuaternionToCoords(const Vec3& origin, const Quaternion& q);
// The quaternion of a frame's rotation (trace method).
Quaternion CoordsToQuaternion(const Coords& coords);

// A point inside the box at a resolution of a thousandth, drawn with rand()
// along x, y and z in turn; an axis of size 0 takes no draw.
Vec3 RandomPointInBox(const OrientedBox& box);

// A level index clamped to the last entry of a table of count entries
// (compared as unsigned numbers, so a count of 0 leaves the index).
inline unsigned ClampIndex(unsigned index, unsigned count) { return count - 1 < index ? count - 1 : index; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline int Clamp(int value, int low, int high) { return Min(Max(value, low), high); }

// Where a projectile of speed s fired from shooter meets a target moving at
// velocity v, with addedTime added to the meeting time; a position without
// region when there is no solution.
WorldVec3 CalculateInterceptPoint(const WorldVec3& target, const Vec3& velocity, const WorldVec3& shooter,
                                  float speed, float addedTime);

// What leading a ranged attack needs to know of its attacker and target.
struct ProjectileLeadInputs {
    WorldVec3 attackerPosition;   // the attacker's path position
    WorldVec3 targetPosition;     // the target's path position
    WorldVec3 targetPathTarget;   // where the target walks; no region when it stands
    float targetSpeed = 0;
    float projectileSpeed = 0;    // of the attacker's left-hand weapon's projectile; 0 when none
};

// The look-ups behind a ranged attack's lead: both characters by id, the
// left-hand weapon, the speed of a probe of its projectile. False when either
// character is missing. The character and item subsystems wire it in.
bool GatherProjectileLeadInputs(uint32_t attackerId, uint32_t targetId, ProjectileLeadInputs& inputs);

// The lead point from gathered inputs: the target's velocity is its walking
// direction times speed x speedFactor (zero when standing or not finite).
WorldVec3 ComputeProjectileLead(const ProjectileLeadInputs& inputs, float speedFactor);

// Where to aim a ranged attack at targetId (speedFactor 0.7 for the attacks
// that lead); a position without region when there is no lead point, and
// callers then aim at the target itself.
WorldVec3 CalculateProjectileLeadTarget(uint32_t attackerId, uint32_t targetId, float speedFactor);
// The same for the ids the leading data names.
WorldVec3 CalculateProjectileLeadTarget(const TargetLeadingData& leading, float speedFactor);

}  // namespace GAME
