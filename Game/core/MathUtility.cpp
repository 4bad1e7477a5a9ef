/*
 * Supplies random draws, conversions between quaternions and frames, and the aiming point for
 * shots at moving targets. The lead runs in two steps: GatherProjectileLeadInputs reads the game
 * objects, then ComputeProjectileLead works on those values alone and ends in
 * CalculateInterceptPoint. A lead that fails comes back as a position without region, which
 * callers must test before use. The random helpers share one generator, so a change in the number
 * or order of their draws shifts the results that follow.
 */
#include "Game/core/MathUtility.h"

#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Game/characters/Character.h"
#include "Game/items/Weapon.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/TargetLeadingData.h"
#include "Game/world/Projectile.h"

namespace GAME {

int RandomInt(int lo, int hi) {
    // Always exactly one draw, so the rest of the sequence never depends on the range.
    const int drawn = GAME::rand();
    if (hi <= lo) return lo;  // an inverted range would divide by zero or a negative
    // 64 bits, because hi - lo + 1 can overflow an int. With lo 3 and hi 5 the span is 3, and a
    // draw of 7 gives 3 + 1 = 4.
    const int64_t span = int64_t(hi) - lo + 1;
    return static_cast<int>(lo + drawn % span);
}

// Takes its one draw even when lo equals hi.
float RandomFloatRange(float lo, float hi) { return GAME::rand() * 0.00003051851f * (hi - lo) + lo; }

Vec3 PerpendicularVector(const Vec3& v) {
    // Reads y as that of a unit vector. Close to vertical, the product with (0, 1, 0) shrinks to
    // nothing and has no direction to normalise, so the x axis stands in.
    if (Abs(v.y) <= 0.9999f) return CrossProduct(v, Vec3(0, 1, 0)).Unit();
    return CrossProduct(v, Vec3(1, 0, 0)).Unit();
}

Coords QuaternionToCoords(const Vec3& origin, const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Coords c;
    // A quarter turn about z, (0, 0, 0.7071, 0.7071), takes the x axis to (0, 1, 0).
    c.xAxis = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)};
    c.yAxis = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)};
    c.zAxis = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)};
    c.origin = origin;
    return c;
}

Quaternion CoordsToQuaternion(const Coords& c) {
    const float m0 = c.xAxis.x, m1 = c.xAxis.y, m2 = c.xAxis.z;
    const float m3 = c.yAxis.x, m4 = c.yAxis.y, m5 = c.yAxis.z;
    const float m6 = c.zAxis.x, m7 = c.zAxis.y, m8 = c.zAxis.z;
    // Equals 4w² for a pure rotation: the identity gives t = 4, s = 4 and w = 1.
    const float t = m0 + m4 + m8 + 1;
    // Near a half turn w approaches zero, and dividing by s would magnify rounding errors, so the
    // branches below start from x, y or z instead.
    if (t > 0.0001f) {
        const float s = 2 * std::sqrt(t);
        return {(m5 - m7) / s, (m6 - m2) / s, (m1 - m3) / s, s * 0.25f};
    }
    // A half turn about x has the diagonal 1, -1, -1: s is 4 and x comes out as 1.
    if (m0 > m4 && m0 > m8) {
        const float s = 2 * std::sqrt(1 + m0 - m4 - m8);
        return {s * 0.25f, (m3 + m1) / s, (m6 + m2) / s, (m5 - m7) / s};
    }
    if (m4 > m0 && m4 > m8) {
        const float s = 2 * std::sqrt(1 + m4 - m0 - m8);
        return {(m3 + m1) / s, s * 0.25f, (m7 + m5) / s, (m6 - m2) / s};
    }
    const float s = 2 * std::sqrt(1 + m8 - m0 - m4);
    return {(m6 + m2) / s, (m7 + m5) / s, s * 0.25f, (m1 - m3) / s};
}

Vec3 RandomPointInBox(const OrientedBox& box) {
    float local[3];
    const float half[3] = {box.halfSize.x, box.halfSize.y, box.halfSize.z};
    for (int k = 0; k < 3; ++k) {
        // Steps of a thousandth across the whole side: a half size of 0.5 gives 1000 steps, from
        // -0.5 to 0.499. A side shorter than one step would make the modulus divide by zero, so it
        // stays at the lower face.
        const int n = static_cast<int>(2 * half[k] * 1000);
        local[k] = n == 0 ? -half[k] : -half[k] + float(GAME::rand() % n) * 0.001f;
    }
    return box.coords.TransformPoint(Vec3(local[0], local[1], local[2]));
}

WorldVec3 CalculateInterceptPoint(const WorldVec3& target, const Vec3& velocity, const WorldVec3& shooter,
                                  float speed, float addedTime) {
    if (!target.GetRegion() || !shooter.GetRegion() || speed <= 0) return {};
    if (velocity == Vec3()) return target;

    const Vec3 d = target - shooter;
    // Squaring |d + v * t| = speed * t gives a*t² + b*t + c = 0. For d = (10, 0, 0), v = (0, 0, 3)
    // and speed 5, a is -16, b is 0 and c is 100; the roots are -2.5 and 2.5, and the target is
    // met 7.5 along z.
    const float a = velocity.LengthSquared() - speed * speed;
    if (a > -0.0001f && a < 0.0001f) return {};  // as fast as the projectile: never caught
    const float b = 2 * Dot(d, velocity);
    const float c = d.LengthSquared();
    const float disc = b * b - 4 * a * c;
    // No real root: the projectile cannot reach the target at any time.
    if (disc < 0) return {};

    float time;
    if (disc == 0) {
        time = -b / (2 * a);  // the added time is not used here
    } else {
        const float root = std::sqrt(disc);
        const float t1 = (root - b) / (2 * a);
        const float t2 = (-b - root) / (2 * a);
        if (t1 < 0 && t2 < 0) return {};
        // Of two positive times the earlier wins; if just one is positive, that one is taken.
        if (t1 <= 0) time = t2;
        else if (t2 > 0) time = t1 < t2 ? t1 : t2;
        else time = t1;
        time += addedTime;
    }
    WorldVec3 result = target;
    result.Translate(velocity * time);
    return result;
}

// The attacker and target as characters, the attacker's left-hand weapon, and
// a probe of the weapon's projectile record created, measured and destroyed at once.
bool GatherProjectileLeadInputs(uint32_t attackerId, uint32_t targetId, ProjectileLeadInputs& inputs) {
    Character* attacker = Objects().GetObject<Character>(attackerId);
    Character* target = Objects().GetObject<Character>(targetId);
    if (!attacker || !target) return false;
    inputs.attackerPosition = attacker->GetPathPosition();
    inputs.targetPosition = target->GetPathPosition();
    inputs.targetPathTarget = target->GetPathTarget();
    inputs.targetSpeed = target->GetSpeed();
    // Stays 0 without a weapon or projectile. The function still returns true, and
    // CalculateInterceptPoint then reports no lead.
    inputs.projectileSpeed = 0;
    const Weapon* weapon = Objects().GetObject<Weapon>(attacker->GetSkillManager().GetLeftHandWeapon());
    if (weapon && !weapon->GetProjectileName().empty()) {
        if (auto* probe = Objects().CreateObjectFromFile<ProjectileBase>(weapon->GetProjectileName())) {
            inputs.projectileSpeed = probe->GetTotalSpeed();
            // The probe served only to read its speed and must not stay among the game's objects.
            Objects().DestroyObjectEx(probe, "Project/Game/Utility", 159);
        }
    }
    return true;
}

WorldVec3 ComputeProjectileLead(const ProjectileLeadInputs& inputs, float speedFactor) {
    Vec3 velocity;
    if (inputs.targetPathTarget.GetRegion()) {
        // A target already standing on its path target has no direction, and the unit vector may
        // not be finite; the check below then keeps the velocity at zero. A speed of 4 with factor
        // 0.7 leads as if it walked at 2.8.
        const Vec3 walked = (inputs.targetPathTarget - inputs.targetPosition).Unit() * (inputs.targetSpeed * speedFactor);
        if (IsFiniteVec3(walked)) velocity = walked;
    }
    return CalculateInterceptPoint(inputs.targetPosition, velocity, inputs.attackerPosition, inputs.projectileSpeed, 0);
}

WorldVec3 CalculateProjectileLeadTarget(const TargetLeadingData& leading, float speedFactor) {
    return CalculateProjectileLeadTarget(leading.attackerId, leading.targetId, speedFactor);
}

WorldVec3 CalculateProjectileLeadTarget(uint32_t attackerId, uint32_t targetId, float speedFactor) {
    ProjectileLeadInputs inputs;
    if (!GatherProjectileLeadInputs(attackerId, targetId, inputs)) return {};
    return ComputeProjectileLead(inputs, speedFactor);
}

}  // namespace GAME
