#pragma once
// Moves one character along its path through the world: asks the world for
// paths, walks the path position along them at the character's speed, keeps
// a short detour round characters in the way and places the character.
#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Region.h"

namespace GAME {

class Character;
class Path;

class CharacterMovementManager {
public:
    // A target this close to the path position is reached by a jump, with no path.
    static const float closeEnoughToJump;

    explicit CharacterMovementManager(Character* owner);
    virtual ~CharacterMovementManager();
    CharacterMovementManager(const CharacterMovementManager&) = delete;
    CharacterMovementManager& operator=(const CharacterMovementManager&) = delete;

    // One frame; false when the path ended (or broke) and the character was not placed.
    bool Update(int milliseconds);
    // Units per second along the path; slows near the end, never below 1.
    float CalculateSpeed();
    // A path from `from` to `to`; alreadyThere when no move is needed (and true).
    bool SetNewPathTarget(const WorldVec3& from, const WorldVec3& to, bool& alreadyThere);
    // Re-plans when the character was moved away from its path.
    void UpdatePathPosition(const WorldVec3& position);
    // Whether a path from the path position reaches within radius of `to`
    // and is at most maxRatio (0: any) times the straight way; kept for reuse.
    bool CanMoveTo(const WorldVec3& from, const WorldVec3& to, float radius, float maxRatio);
    // The path position is `to` or within 0.5 of it.
    bool AlreadyThere(const WorldVec3& from, const WorldVec3& to) const;
    // The point `distance` short of the goal along a path from the path position.
    WorldVec3 GetPointAwayFromGoal(const WorldVec3& goal, float distance);
    WorldVec3 GetFurthestMoveToPoint(const WorldVec3& from, const WorldVec3& to) const;

    // The owner's coordinates until it has a position on a path.
    const WorldVec3& GetPathPosition();
    void SetPathPosition(const WorldVec3& position);
    void SetPathPositionNoJump(const WorldVec3& position) { pathPosition_ = position; }
    // Where a standing owner's frame keeps it from now on.
    void StandAt(const WorldVec3& position) {
        pathPosition_ = position;
        lookAheadPosition_ = WorldVec3();
    }
    const WorldVec3& GetPathTarget() const { return pathTarget_; }
    Path* GetPath() const { return path_.get(); }
    // The look-ahead of the owner's update: the path its frame walks.
    void PrefetchPath() const;
    Path* GetLocalPath() const { return localPath_.get(); }
    const Vec3& GetVelocity() const { return velocity_; }
    int GetLocalPathCountdown() const { return localPathCountdown_; }

    void ClearPath();
    // Forgets the path; the character stands where it is.
    void Reset();
    // Draws the path position, target and detour for developers.
    void DebugRender();

    Character* GetOwner() const { return owner_; }

    // Steps of Update, open for tests.
    bool MoveDownPath(int milliseconds, float speed);
    void UpdateCharacterPosition(int milliseconds, float speed);
    void CreateLocalPath(int milliseconds, float speed);
    bool ShouldAvoid(Character& other, float speed);
    // A path from the world, null without one; made of a spare path when there is one.
    std::unique_ptr<Path> FindPath(const WorldVec3& from, const WorldVec3& to);

private:
    bool OwnerIsPlayer();
    // Keeps a path no longer used as a spare for the next search (and empties `path`).
    void Drop(std::unique_ptr<Path>& path);

    Character* owner_;
    int8_t ownerIsPlayer_ = -1;  // -1: not asked yet
    std::unique_ptr<Path> path_;
    WorldVec3 pathPosition_;
    Vec3 velocity_;
    WorldVec3 pathTarget_;
    WorldVec3 previousPathPosition_;
    std::unique_ptr<Path> localPath_;
    WorldVec3 lookAheadPosition_;
    int localPathCountdown_ = 0;
    std::unique_ptr<Path> testPath_;
    WorldVec3 testPathStart_;
    WorldVec3 testPathEnd_;
    // Paths not in use, refilled by the next searches so that a search
    // allocates nothing: made with the manager, as many as can be in use at
    // once (the path, the detour, the tested path and one being looked at).
    std::array<std::unique_ptr<Path>, 4> sparePaths_;
    size_t spares_ = 0;
};

}  // namespace GAME
