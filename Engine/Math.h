#pragma once
// The engine's value types: vectors, frames, colours, rectangles, planes, spheres, rays.
#include <cmath>
#include <cstdint>
#include <limits>

namespace GAME {

// The distance of a miss, and wherever else an infinite distance is meant.
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    Vec2(float x_, float y_) : x(x_), y(y_) {}
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vec3& o) const { return !(*this == o); }
    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vec3 operator-() const { return {-x, -y, -z}; }

    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const {
        float sq = LengthSquared();
        return sq == 0.0f ? 0.0f : std::sqrt(sq);
    }
    // A zero vector gives non-finite components; callers test where it matters.
    Vec3 Unit() const {
        float inv = 1.0f / Length();
        return {x * inv, y * inv, z * inv};
    }
};

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, const Vec3& a) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 CrossProduct(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct IntVec3 {
    int32_t x = 0, y = 0, z = 0;
    IntVec3() = default;
    IntVec3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const IntVec3& o) const { return x == o.x && y == o.y && z == o.z; }
    IntVec3 operator-(const IntVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
};

inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kDegreesToRadians = 0.017453292f;

// The world's up: +y.
inline constexpr Vec3 kUp(0.0f, 1.0f, 0.0f);

// A frame: three axis rows (side, up, facing) and an origin.
struct Coords {
    Vec3 xAxis{1, 0, 0};
    Vec3 yAxis{0, 1, 0};
    Vec3 zAxis{0, 0, 1};
    Vec3 origin{};

    Coords() = default;
    static Coords Translation(const Vec3& p) {
        Coords c;
        c.origin = p;
        return c;
    }
    Vec3 TransformPoint(const Vec3& p) const {
        return xAxis * p.x + yAxis * p.y + zAxis * p.z + origin;
    }
    Vec3 TransformVector(const Vec3& v) const { return xAxis * v.x + yAxis * v.y + zAxis * v.z; }
    // The frame inner, given in this frame, placed in this frame's space.
    Coords Compose(const Coords& inner) const {
        Coords c;
        c.xAxis = TransformVector(inner.xAxis);
        c.yAxis = TransformVector(inner.yAxis);
        c.zAxis = TransformVector(inner.zAxis);
        c.origin = TransformPoint(inner.origin);
        return c;
    }

    // The rotation by angle (radians) about a unit axis; zero origin.
    static Coords RotationAxis(const Vec3& axis, float angle);
    // Facing from position towards target: x = unit(up x f), y = unit(f x (up x f)), z = unit(f).
    static Coords LookAt(const Vec3& position, const Vec3& target, const Vec3& up);
    // Facing along direction: z = unit(direction), x = unit(up x z), y = unit(z x x).
    static Coords LookDirection(const Vec3& origin, const Vec3& direction, const Vec3& up);

    bool operator==(const Coords& o) const {
        return xAxis == o.xAxis && yAxis == o.yAxis && zAxis == o.zAxis && origin == o.origin;
    }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    Color() = default;
    Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// x, y, width, height.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    // Edges included.
    bool Contains(const Vec2& p) const { return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height; }
    bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Points p with Dot(normal, p) + d == 0.
struct Plane {
    Vec3 normal{0, 1, 0};
    float d = 0;
    Plane() = default;
    Plane(const Vec3& n, float d_) : normal(n), d(d_) {}
    float Distance(const Vec3& p) const { return Dot(normal, p) + d; }
    // The plane with that normal through the point.
    static Plane Through(const Vec3& n, const Vec3& point) { return Plane(n, -Dot(n, point)); }
};

struct Ray;

struct Sphere {
    Vec3 center{};
    float radius = 0;
    Sphere() = default;
    Sphere(const Vec3& c, float r) : center(c), radius(r) {}

    // Distance along the ray (unit direction) to the surface: 0 from inside,
    // kInfinity for a miss.
    float IntersectRay(const Ray& ray) const;
};

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};
    Ray() = default;
    Ray(const Vec3& o, const Vec3& d) : origin(o), direction(d) {}
    Vec3 GetPoint(float t) const { return origin + direction * t; }
};

// A rotation as a unit quaternion.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    Quaternion() = default;
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

// A box given by its half sizes along the axes of a frame.
struct OrientedBox {
    Vec3 halfSize{};
    Coords coords{};
};

// A box given by its centre and half sizes along the world axes.
struct AxisAlignedBox {
    Vec3 center{};
    Vec3 halfSize{};
};

}  // namespace GAME
