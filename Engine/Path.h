#pragma once
// The path finder: paths through the world, dynamic obstacles and free-point
// searches. The stand-in's paths are straight lines inside one region, bent
// round a test blocker only when the blocker names a way round.
#include <vector>

#include "Engine/DynamicObstacle.h"
#include "Engine/Region.h"

namespace GAME {

// Seven tuning values the path finder takes from the one who walks.
struct PathGenerationParams {
    float values[7] = {};
};

class Path {
public:
    // A path of one point (the origin of no region) until refilled, with
    // room for a straight path's two.
    Path();
    // Through the points in order (at least one).
    explicit Path(std::vector<WorldVec3> points);

    // Starts afresh at `start`, reusing the points' storage; Add continues it.
    void Restart(const WorldVec3& start);
    void Add(const WorldVec3& point);

    // What is left of the path from where it has got to.
    float GetLength() const { return finished_ ? 0.0f : remaining_; }
    float GetTotalLength() const { return total_; }
    // Moves the position `step` along the path and gives the direction of
    // that move (unit length; zero when nothing was left).
    Vec3 Advance(float step, WorldVec3& position);
    const WorldVec3& GetStart() const { return points_.front(); }
    const WorldVec3& GetEnd() const { return points_.back(); }
    // Jumps to the end.
    void Finish() { finished_ = true; }
    bool IsFinished() const { return finished_; }

private:
    // The remaining length summed leg by leg from where the walk has got to;
    // keeps the first leg and its length for the next step.
    float MeasureRemaining();

    // What a walker asks every frame (GetLength, IsFinished) comes first.
    bool finished_ = false;
    // MeasureRemaining() kept: it changes only where points are added or the walk moves.
    float remaining_ = 0.0f;
    float total_ = 0.0f;
    std::vector<WorldVec3> points_;
    size_t next_ = 1;  // the point walked towards
    WorldVec3 at_;     // where the walk has got to
    // The leg from at_ to points_[next_] and its length, as MeasureRemaining()
    // last computed them; valid whenever next_ < points_.size() (every change
    // of at_, next_ or the points is followed by a measure).
    Vec3 leg_;
    float legLength_ = 0.0f;
};

class PathFinder {
public:
    // The furthest point on the straight way from `from` towards `to` before a blocker.
    static WorldVec3 GetFurthestPoint(const WorldVec3& from, const WorldVec3& to);
    // Whether the point is blocked (tests set blocked points on the world).
    static bool TestPointCollide(const WorldVec3& point);
    // Free points near the centre, one per size (its radius), clear of the
    // attached obstacles and of each other; false when not all fit.
    static bool FillPointSet(const WorldVec3& centre, const std::vector<float>& sizes, std::vector<WorldVec3>& out);
    // The spawners' search: as many of those points as fit, at most the
    // fill limit; the flag asks for no further search of the free points.
    static void FillPointSet(const WorldVec3& centre, const std::vector<float>& sizes, std::vector<WorldVec3>& out,
                             bool flag);
    // Drops what the searches since the last clear kept; counted for tests.
    static void ClearFillData();
    static int GetNumFillClears();
    // Tests cap the points one search returns (negative: no cap).
    static void SetFillPointLimit(int limit);
};

}  // namespace GAME
