/*
 * Walks a point along a chain of straight legs and searches for free points around a centre. A
 * Path holds its place as at_, the point next_ it heads for, and the cached first leg; every
 * change to these ends in a measure or leaves no leg to walk. The PathFinder functions ask the
 * engine's current world about blockers and obstacles.
 */
#include "Engine/Path.h"

#include <algorithm>
#include <cmath>

#include "Engine/World.h"

namespace GAME {

Path::Path(std::vector<WorldVec3> points) : points_(std::move(points)) {
    // The list must hold a point, since front() of an empty vector is undefined.
    at_ = points_.front();
    for (size_t i = 1; i < points_.size(); ++i) total_ += (points_[i] - points_[i - 1]).Length();
    if (points_.size() < 2) next_ = points_.size();
    remaining_ = MeasureRemaining();
}

Path::Path() {
    points_.reserve(2);
    Restart(WorldVec3());
}

void Path::Restart(const WorldVec3& start) {
    points_.clear();
    points_.push_back(start);
    // With one point, next_ equals the size: there is no leg yet, so the lengths are zero without
    // a measure.
    next_ = 1;
    at_ = start;
    total_ = remaining_ = 0.0f;
    finished_ = false;
}

void Path::Add(const WorldVec3& point) {
    points_.push_back(point);
    // Reads the point before the new one, which the constructors and Restart provide.
    total_ += (points_.back() - points_[points_.size() - 2]).Length();
    remaining_ = MeasureRemaining();
}

// For points at x = 0, 3 and 7 with at_ at 1 and next_ = 1, the leg is 2 and the result 2 + 4 = 6.
float Path::MeasureRemaining() {
    if (next_ >= points_.size()) return 0.0f;
    leg_ = points_[next_] - at_;
    legLength_ = leg_.Length();
    float length = legLength_;
    for (size_t i = next_ + 1; i < points_.size(); ++i) length += (points_[i] - points_[i - 1]).Length();
    return length;
}

Vec3 Path::Advance(float step, WorldVec3& position) {
    Vec3 direction;
    // The first leg is the one the last measure took: the same floats.
    bool measured = true;
    // One step may cross several legs. From x = 0 over points 0, 3 and 7, a step of 5 uses 3 on
    // the first leg and 2 on the second, ending at 5. The direction returned is that of the last
    // leg with any length, not of the whole move.
    while (!finished_ && next_ < points_.size() && step > 0.0f) {
        Vec3 leg = measured ? leg_ : points_[next_] - at_;
        float length = measured ? legLength_ : leg.Length();
        measured = false;
        if (length > 0.0f) direction = leg * (1.0f / length);
        if (length <= step) {
            step -= length;
            // Takes the point itself rather than adding up to it, so rounding does not build up
            // from leg to leg.
            at_ = points_[next_++];
        } else {
            at_.Translate(direction * step);
            step = 0.0f;
        }
    }
    if (next_ >= points_.size()) finished_ = true;
    // Must follow the move, because the next Advance trusts the cached leg.
    remaining_ = MeasureRemaining();
    position = at_;
    return direction;
}

// Gives one of the two ends: the start when anything blocks the segment, otherwise the goal.
WorldVec3 PathFinder::GetFurthestPoint(const WorldVec3& from, const WorldVec3& to) {
    return gEngine->GetWorld()->SegmentBlocked(from, to) ? from : to;
}

bool PathFinder::TestPointCollide(const WorldVec3& point) { return gEngine->GetWorld()->IsPointBlocked(point); }

bool PathFinder::FillPointSet(const WorldVec3& centre, const std::vector<float>& sizes, std::vector<WorldVec3>& out) {
    out.clear();
    const World& world = *gEngine->GetWorld();
    auto isFree = [&](const WorldVec3& p, float size) {
        // Height is ignored against obstacles, and touching counts as free.
        for (const DynamicObstacle* o : world.GetAttachedObstacles()) {
            if (!o->IsSphere()) continue;  // boxes only shape paths, not the points set round a centre
            Vec3 d = p - WorldVec3(o->GetRegion(), o->GetSphere().center);
            d.y = 0.0f;
            if (d.Length() < o->GetSphere().radius + size) return false;
        }
        // Points are placed in the order of sizes, so out[i] has radius sizes[i].
        for (size_t i = 0; i < out.size(); ++i)
            if ((p - out[i]).Length() < sizes[i] + size) return false;
        return true;
    };
    // Greedy: a placed point is not moved again. Two sizes of 1 round an origin without obstacles
    // give the centre, then (2, 0, 0) on ring 4, the first ring far enough out. Rings end 8 units
    // out; on failure, out keeps the points already placed.
    for (float size : sizes) {
        bool placed = false;
        // The centre first, then rings of eight points half a unit apart.
        for (int ring = 0; ring <= 16 && !placed; ++ring) {
            int steps = ring == 0 ? 1 : 8;
            for (int k = 0; k < steps && !placed; ++k) {
                float angle = static_cast<float>(k) / steps * 6.2831853f;
                WorldVec3 p = centre;
                p.Translate(Vec3(std::cos(angle), 0.0f, std::sin(angle)) * (ring * 0.5f));
                if (isFree(p, size)) {
                    out.push_back(p);
                    placed = true;
                }
            }
        }
        if (!placed) return false;
    }
    return true;
}

namespace {
int gFillClears = 0;
// Shared by all searches through the overload with the flag, until set again.
int gFillLimit = -1;
}  // namespace

void PathFinder::ClearFillData() { ++gFillClears; }
int PathFinder::GetNumFillClears() { return gFillClears; }
void PathFinder::SetFillPointLimit(int limit) { gFillLimit = limit; }

void PathFinder::FillPointSet(const WorldVec3& centre, const std::vector<float>& sizes, std::vector<WorldVec3>& out,
                              bool) {
    // The result is ignored on purpose of the partial set: points placed before a failure still
    // count, and the limit then cuts the latest ones.
    FillPointSet(centre, sizes, out);
    if (gFillLimit >= 0 && out.size() > static_cast<size_t>(gFillLimit)) out.resize(static_cast<size_t>(gFillLimit));
}

}  // namespace GAME
