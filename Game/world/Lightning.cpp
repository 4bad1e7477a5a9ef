/*
 * Builds jagged bolts by halving a line again and again and pushing each midpoint sideways, then
 * reveals and hides them over their duration. SetTarget calls Generate once for each bolt, which
 * adds one strip and one fade entry, so the same index in both means the same bolt. UpdateSelf
 * moves the visible range, may sprout tendrils as further Lightning objects, empties strips whose
 * time is up and destroys the object when no points remain. The two lights are separate: one has a
 * fixed colour, the other flickers with noise over game time.
 */
#include "Game/world/Lightning.h"

#include <algorithm>
#include <cmath>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/core/GradientNoise.h"
#include "Game/core/MathUtility.h"

namespace GAME {

GAME_DEFINE_CLASS(Lightning, LineEffect)
GAME_DEFINE_CLASS(LightAnchor, Light)
GAME_DEFINE_CLASS(LightTorch, Light)

namespace {

// Four halvings give at most 16 segments, so a strip holds up to 17 points with its start.
constexpr int kDepth = 4;

// A zero vector comes back as zero instead of dividing by 0.
Vec3 Unit(const Vec3& v) {
    float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : Vec3();
}

// A unit vector perpendicular to the unit vector d.
Vec3 Perpendicular(const Vec3& d) {
    // A cross product with a nearly parallel axis would be close to zero, so a steep d is crossed
    // with x instead of y.
    Vec3 axis = std::fabs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    return Unit(CrossProduct(d, axis));
}

Vec3 Max(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
Vec3 Min(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }

Vec3 RegionOffset(const WorldVec3& p) { return p.GetRegion() ? p.GetRegion()->GetOffsetVec() : Vec3(); }

}  // namespace

void Lightning::Load(const LoadTable& table) {
    LineEffect::Load(table);
    constexpr float kByte = 1.0f / 255.0f;
    baseColor_.r = static_cast<float>(table.GetInt("Red256", 0)) * kByte;
    baseColor_.g = static_cast<float>(table.GetInt("Green256", 0)) * kByte;
    baseColor_.b = static_cast<float>(table.GetInt("Blue256", 0)) * kByte;
    baseColor_.a = static_cast<float>(table.GetInt("Alpha256", 0)) * kByte;
    currentColor_ = baseColor_;
    width_ = table.GetFloat("Width", 0.0f);
    textureStretch_ = table.GetFloat("TextureStretch", 0.0f);
    textureName_ = table.GetString("Texture", "");
    SetTexture(textureName_);
    shaderName_ = table.GetString("Shader", "");
    fromSky_ = table.GetBool("fromSky", false);
    generateTendrils_ = table.GetBool("generateTendrils", false);
    numberOfBolts_ = table.GetInt("numberOfBolts", 0);
    minTimeMs_ = static_cast<int>(table.GetFloat("timeMin", 0.0f) * 1000.0f);
    maxTimeMs_ = static_cast<int>(table.GetFloat("timeMax", 0.0f) * 1000.0f);
    startPosition_ = Vec3();
    relativeEnd_ = Vec3();
}

void Lightning::SetTarget(const WorldVec3& from, const WorldVec3& to) {
    WorldVec3 start = from;
    // A strike from the sky ignores the given start and falls straight down onto the target.
    if (fromSky_) {
        start = to;
        start.Translate(Vec3(0, skyHeight_, 0));
    }
    for (int i = 0; i < numberOfBolts_; ++i) {
        // Each bolt draws its own duration, so bolts of one strike can end at different times.
        int duration = static_cast<int>(RandomFloatRange(static_cast<float>(minTimeMs_), static_cast<float>(maxTimeMs_)));
        Generate(start, to, generateTendrils_, 0, baseColor_, duration, 0.1f);
    }
}

void Lightning::Generate(const WorldVec3& from, const WorldVec3& to, bool tendrils, int timeMs, const Color& color,
                         int durationMs, float) {
    start_ = from;
    end_ = to;
    startPosition_ = from.GetRegionPosition();
    // The end is expressed in the start's region, even when it lies in another: with that region's
    // offset at x = 100, a world x of 130 becomes 30. Subtracting startPosition_ then gives the
    // vector from start to end.
    relativeEnd_ = to.ToWorldSpace() - RegionOffset(from);
    seed_ = static_cast<int>(RandomFloatRange(0.0f, 1000.0f));
    currentColor_ = color;
    generateTendrils_ = tendrils;
    // Has to stay paired with the strip added below, as UpdateSelf and GetFadeMultiplier match the
    // two by index.
    fades_.push_back({timeMs, durationMs, GetDefaultFade()});
    // The shape depends on the seed alone, apart from the time-dependent noise.
    GAME::srand(static_cast<unsigned int>(seed_));
    boxCorner1_ = Vec3(-5, 0, -5);
    boxCorner2_ = Vec3(5, 20, 5);
    GetStrips().push_back(Strip{Vec3()});
    RecursiveGenerate(GetStrips().size() - 1, Vec3(), relativeEnd_ - startPosition_, kDepth);
    SetElapsedTime(timeMs);
}

// Appends only b at a leaf, because a is already the strip's last point. The half nearer the start
// must therefore be done first, or the points would be out of order. A piece shorter than 2 is not
// split further, so short bolts have fewer points.
void Lightning::RecursiveGenerate(size_t strip, const Vec3& a, const Vec3& b, int depth) {
    float length = (b - a).Length();
    if (length < 2.0f || depth == 0) {
        boxCorner1_ = Max(boxCorner1_, b);
        boxCorner2_ = Min(boxCorner2_, b);
        GetStrips()[strip].push_back(b);
        return;
    }
    Vec3 d = Unit(b - a);
    Vec3 p = Perpendicular(d);
    Vec3 q = Unit(CrossProduct(d, p));
    float angle = RandomFloatRange(0.0f, kTwoPi);
    // p and q span the plane across the segment, so w is a random sideways direction of length 1.
    Vec3 w = q * std::sin(angle) + p * std::cos(angle);
    float n = GradientNoise::Noise1(static_cast<float>(gEngine->GetGameTime()) * 0.02f + RandomFloatRange(0.0f, 100.0f));
    float m = RandomFloatRange(-0.5f, 0.5f) + n * 0.25f;
    // The push scales with the segment: at length 10 and m = 0.5 the midpoint moves by 1. Later
    // levels work on shorter pieces, so large bends come first and small ones refine them.
    Vec3 mid = (a + b) * 0.5f + w * (m * (length * 0.2f));
    RecursiveGenerate(strip, a, mid, depth - 1);
    RecursiveGenerate(strip, mid, b, depth - 1);
}

WorldVec3 Lightning::GetTendrilDest() const {
    // Gives a radius from 0.25 to 1 around the bolt's end. The point lies in the plane across the
    // bolt; where the cross product vanishes, it falls on the end itself.
    float r = RandomFloatRange(50.0f, 200.0f) * 0.005f;
    float angle = RandomFloatRange(0.0f, 360.0f) * (kPi / 180.0f);
    Vec3 e = relativeEnd_ - startPosition_;
    Vec3 u = Unit(CrossProduct(e, Vec3(0.1f, 0.9f, 0.0f)));
    Vec3 v = Unit(CrossProduct(e, u));
    WorldVec3 dest = end_;
    dest.Translate((u * std::cos(angle) + v * std::sin(angle)) * r);
    return dest;
}

void Lightning::SetValues(const Color& color, float width, float stretch, const std::string& texture,
                          const std::string& shader) {
    currentColor_ = color;
    width_ = width;
    textureStretch_ = stretch;
    textureName_ = texture;
    shaderName_ = shader;
    SetTexture(texture);
}

float Lightning::GetFadeMultiplier(int strip) const {
    // A strip without an entry of its own takes the base's value.
    if (strip >= 0 && static_cast<size_t>(strip) < fades_.size()) return fades_[static_cast<size_t>(strip)].fade;
    return LineEffect::GetFadeMultiplier(strip);
}

void Lightning::SproutTendril() {
    auto* tendril = GAME::Objects().CreateObject<Lightning>("Lightning");
    if (!tendril) return;
    WorldVec3 dest = GetTendrilDest();
    // Passing false keeps tendrils from sprouting tendrils of their own. The parent's elapsed time
    // and first duration make the tendril run out together with that first bolt. fades_ must not
    // be empty, which UpdateSelf has checked.
    tendril->Generate(GetTendrilSrc(), dest, false, GetElapsedTime(), currentColor_, fades_.front().durationMs, 0.1f);
    tendril->SetValues(currentColor_, width_, textureStretch_, textureName_, shaderName_);
    World* world = gEngine->GetWorld();
    if (world && world->AddEntity(tendril, GetCoords())) return;
    // A tendril the world refuses would otherwise stay registered for good.
    gEngine->Log(1, "Lightning %u: the world refused tendril %u", GetObjectId(), tendril->GetObjectId());
    GAME::Objects().DestroyObjectEx(tendril, "Project/Game/Lightning", 170);
}

void Lightning::UpdateSelf(int frameTimeMs) {
    UpdateBoundingBox();
    LineEffect::UpdateSelf(frameTimeMs);
    std::vector<Strip>& strips = GetStrips();
    if (!fades_.empty()) {
        const int elapsed = GetElapsedTime();
        const int duration = fades_.front().durationMs;
        // A bolt without a duration has finished.
        float t = duration > 0 ? 1.0f - static_cast<float>(elapsed) / static_cast<float>(duration) : 0.0f;
        // t falls from 1 to 0. The first quarter raises the top and the last quarter raises the
        // bottom: of 1000 ms, 100 gives t = 0.9 and top 0.4, 900 gives t = 0.1 and bottom 0.6. In
        // between the whole bolt shows.
        float top = 1.0f, bottom = 0.0f;
        if (t > 0.75f)
            top = 1.0f - (t - 0.75f) * 4.0f;
        else if (t < 0.25f)
            bottom = 1.0f - 4.0f * t;
        SetTopBottomPercent(top, bottom);

        if (!strips.empty()) {
            int last = static_cast<int>(strips.front().size()) - 1;
            int index = static_cast<int>(static_cast<float>(last) * GetProgress());
            // One roll for each new point reached, not for each frame, so the frame rate hardly
            // changes the number of tendrils. About one roll in four succeeds.
            if (index != lastTendrilIndex_ && generateTendrils_) {
                lastTendrilIndex_ = index;
                if (RandomFloatRange(0.0f, 100.0f) > 75.0f) SproutTendril();
            }
        }

        for (size_t i = 0; i < strips.size() && i < fades_.size(); ++i) {
            FadeEntry& entry = fades_[i];
            entry.fade = top - bottom;
            if (entry.durationMs <= 0 || elapsed > entry.durationMs) {
                entry.durationMs = 0;
                // The strip is emptied but not erased, which keeps the later strips lined up with
                // their entries.
                strips[i].clear();
            }
        }
    }
    // A lightning that never got a bolt has no points either and goes at its first update.
    bool anyPoints = std::any_of(strips.begin(), strips.end(), [](const Strip& s) { return !s.empty(); });
    if (anyPoints) return;
    if (World* world = gEngine->GetWorld()) world->RemoveEntity(this);
    GAME::Objects().DestroyObjectEx(this, "Project/Game/Lightning", 200);
}

LightAnchor::LightAnchor() {
    SetType(0);
    SetColor(Color{0.28f, 0.28f, 1.96f, 1.0f});
    SetRadius(20.0f);
}

void LightTorch::InitialUpdate() {
    Light::InitialUpdate();
    // A random start in the noise keeps neighbouring torches from flickering in step.
    phase_ = RandomFloatRange(0.0f, 1000.0f);
}

void LightTorch::UpdateSelf(int frameTimeMs) {
    Entity::UpdateSelf(frameTimeMs);
    float s = static_cast<float>(gEngine->GetGameTime()) * 0.001f + phase_;
    float base = (GradientNoise::Noise1(s + kPi) + 1.0f) * 0.5f;
    // A slow swell plus a faster, weaker flicker around 1. With both noises at 0, f is 0 + 0.5 +
    // 0.5 = 1 and the colour is (1, 0.5, 0.16); the fixed ratios keep the hue while the brightness
    // changes.
    float f = GradientNoise::Noise1(s * 10.0f) * 0.25f + base + 0.5f;
    SetColor(Color{f, 0.5f * f, 0.16f * f, 1.0f});
}

}  // namespace GAME
