/*
 * Each frame Update walks the owner along its planned path and places it in the world. Two
 * positions carry the work: the path position, which runs along the main path, and the look-ahead
 * position, which runs along a detour when there is one and then wins when the owner is placed.
 * SetNewPathTarget installs the main path, CreateLocalPath adds the detour, MoveDownPath advances
 * both, and UpdateCharacterPosition turns the result into coordinates. Path objects circulate
 * between these roles and a small pool, taken out by FindPath and given back by Drop.
 */
#include "Game/characters/CharacterMovementManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/Prefetch.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerBaseCharacter.h"

namespace GAME {

const float CharacterMovementManager::closeEnoughToJump = 0.05f;

namespace {

float Distance(const WorldVec3& a, const WorldVec3& b) { return (a - b).Length(); }

// The next obstacle scan, 200 to 400 ms away.
int ScanDelay() { return 200 + GAME::rand() % 201; }

}  // namespace

CharacterMovementManager::CharacterMovementManager(Character* owner) : owner_(owner) {
    for (std::unique_ptr<Path>& spare : sparePaths_) spare = std::make_unique<Path>();
    // The slots below spares_ hold paths and the rest are null; FindPath and Drop both rely on
    // this, so the count must match the filled array from the start.
    spares_ = sparePaths_.size();
}

// Defined here because the header only forward-declares Path, and a unique_ptr needs the complete
// type to destroy it.
CharacterMovementManager::~CharacterMovementManager() = default;

bool CharacterMovementManager::Update(int milliseconds) {
    if (owner_->IsMoving()) owner_->UpdatePath();
    // Asked again because UpdatePath may have stopped the owner; the standing branch then handles
    // this same frame.
    if (owner_->IsMoving()) {
        float speed = CalculateSpeed();
        // This must come before MoveDownPath, which takes the look-ahead position from whatever
        // detour is in place by then.
        CreateLocalPath(milliseconds, speed);
        if (!MoveDownPath(milliseconds, speed)) return false;
        UpdateCharacterPosition(milliseconds, speed);
    } else {
        UpdateCharacterPosition(milliseconds, 2.0f);
    }
    return true;
}

float CharacterMovementManager::CalculateSpeed() {
    if (!path_) {
        gEngine->Log(2, "Path == NULL for %s", owner_->GetObjectName().c_str());
        return 0.0f;
    }
    // The floor of 0.1 keeps the division below from dividing by zero when the owner has no
    // slowdown length.
    float slowdown = std::max(0.1f, owner_->GetPathSlowdownLength());
    float motion = owner_->GetMotion().Length();
    float remaining = path_->GetLength();
    // With a slowdown length of 2 and a motion of 6, 0.5 left gives 1.5, while 0.2 left gives 0.6
    // and is raised to 1 so that the end is still reached. The floor applies only inside the
    // slowdown stretch; outside it the motion's length is returned as it is.
    if (remaining < slowdown) return std::max(remaining / slowdown * motion, 1.0f);
    return motion;
}

bool CharacterMovementManager::MoveDownPath(int milliseconds, float speed) {
    // A look-ahead without a region means there is no detour this frame, and
    // UpdateCharacterPosition then falls back to the path position.
    lookAheadPosition_ = WorldVec3();
    if (!path_) return false;
    previousPathPosition_ = pathPosition_;
    velocity_ = Vec3();
    float step = milliseconds * 0.001f * speed;
    float mainRemaining = path_->GetLength();
    // The path ends when the rest is shorter than this step or than 0.05: 16 ms at speed 6 is a
    // step of 0.096, so 0.09 left finishes it. The velocity stays at the zero set above, and the
    // position snaps to the path's end only if that end has a region.
    if (mainRemaining < step || mainRemaining < 0.05f) {
        if (path_->GetEnd().GetRegion()) pathPosition_ = path_->GetEnd();
        path_->Finish();
    } else {
        velocity_ = path_->Advance(step, pathPosition_);
    }
    if (localPath_ && !path_->IsFinished()) {
        float localRemaining = localPath_->GetLength();
        // The detour advances by the same fraction of its rest as the main path, so both run out
        // together. With 10 left on the path, 12 on the detour and a step of 0.1, the detour moves
        // 0.12. The main rest is the one measured before the path advanced.
        float localStep = mainRemaining > 0.0f ? localRemaining / mainRemaining * step : 0.0f;
        if (localRemaining < localStep || localRemaining < 0.05f) {
            lookAheadPosition_ = localPath_->GetEnd();
            localPath_->Finish();
        } else {
            WorldVec3 at = localPath_->GetStart();
            localPath_->Advance(localStep, at);
            lookAheadPosition_ = at;
        }
    }
    return !path_->IsFinished();
}

void CharacterMovementManager::UpdateCharacterPosition(int milliseconds, float) {
    // The path position has already advanced by this point, so a suspended engine or an attached
    // owner skips only the placing, not the walk.
    if (gEngine->IsSuspended() || owner_->GetAttachParent()) return;
    WorldVec3 target = lookAheadPosition_.GetRegion() ? lookAheadPosition_
                       : pathPosition_.GetRegion()    ? pathPosition_
                                                      : owner_->GetPosition();
    World* world = gEngine->GetWorld();
    // A standing owner, or one without motion, is put straight on the target and keeps its
    // orientation, as only the position in its coordinates is replaced. With motion, RotateTowards
    // gets the velocity and the target instead.
    if (!owner_->IsMoving() || owner_->GetMotion() == Vec3()) {
        WorldCoords coords = owner_->GetCoords();
        coords.SetPosition(target);
        world->SetCoords(owner_, coords);
        if (!owner_->IsMoving()) return;
    } else {
        owner_->RotateTowards(milliseconds, velocity_, target);
    }
    if (milliseconds > 0) world->CreateDisturbance(target, owner_->GetExtents(), 2.0f, OwnerIsPlayer());
}

bool CharacterMovementManager::OwnerIsPlayer() {
    // Asked once: an object's class never changes (and is not final yet
    // while the owner is being made, when this manager is).
    if (ownerIsPlayer_ < 0) ownerIsPlayer_ = owner_->GetClassInfo().IsA(Player::classInfo) ? 1 : 0;
    return ownerIsPlayer_ == 1;
}

void CharacterMovementManager::CreateLocalPath(int milliseconds, float speed) {
    // An owner not rendered for six frames or more looks for no detour, and its countdown stands
    // still too. A detour it already has is kept and still walked by MoveDownPath.
    if (gEngine->GetWorld()->GetFrameCount() - owner_->GetLastFrameRendered() >= 6) return;
    World* world = gEngine->GetWorld();
    WorldVec3 here = owner_->GetPosition();
    localPathCountdown_ -= milliseconds;
    if (localPathCountdown_ < 1) {
        localPathCountdown_ = ScanDelay();
        float look = 2.0f * speed;
        OrientedBox box;
        box.coords = owner_->GetCoords().GetRegionCoords();
        // The box reaches from the owner to two seconds of travel ahead: at speed 5 the look is
        // 10, so the centre lies 5 ahead and the half depth is 5. Its height is unlimited, so
        // slopes do not hide anyone.
        box.coords.origin = here.GetRegionPosition() + box.coords.zAxis * (look * 0.5f);
        box.halfSize = Vec3(2.0f * owner_->GetExtents(), kInfinity, look * 0.5f);
        std::vector<Entity*> found;
        world->GetEntitiesInBox(here.GetRegion(), box, found);
        std::vector<std::unique_ptr<DynamicObstacle>> obstacles;
        for (Entity* entity : found) {
            if (!entity->GetClassInfo().IsA(Character::classInfo)) continue;
            auto& other = static_cast<Character&>(*entity);
            if (!ShouldAvoid(other, speed)) continue;
            Sphere sphere = other.GetRegionBoundingSphere();
            // The obstacles have to be attached before the search and released right after it, so
            // that they shape this one detour and no later path.
            obstacles.push_back(std::make_unique<DynamicObstacle>(other.GetRegion(), sphere));
            obstacles.back()->Attach();
        }
        if (!obstacles.empty()) {
            std::unique_ptr<Path> detour = FindPath(here, pathTarget_);
            obstacles.clear();  // detached as they go
            if (detour) {
                // A detour is refused when it is more than half as long again as the whole path
                // (over 15 for a path of 10), or when it does not join the owner to the target
                // within 0.1. A refusal or a failed search leaves the previous detour in place.
                bool tooLong = path_ && detour->GetTotalLength() > 1.5f * path_->GetTotalLength();
                bool offStart = Distance(detour->GetStart(), here) > 0.1f;
                bool offEnd = Distance(detour->GetEnd(), pathTarget_) > 0.1f;
                if (!tooLong && !offStart && !offEnd) {
                    Drop(localPath_);
                    localPath_ = std::move(detour);
                } else {
                    Drop(detour);
                }
            }
        }
    }
    // Without a detour, an owner more than 0.1 off its path position gets a path of its own from
    // where it stands to the target. The countdown restarts so that the next scan does not follow
    // at once.
    if (!localPath_ && Distance(here, pathPosition_) > 0.1f) {
        localPathCountdown_ = ScanDelay();
        localPath_ = FindPath(here, pathTarget_);
    }
}

bool CharacterMovementManager::ShouldAvoid(Character& other, float speed) {
    if (&other == owner_ || !other.IsAlive()) return false;
    // The attack target is where the owner is heading, so it is not walked around.
    if (other.GetObjectId() == owner_->GetCurrentAttackTargetId()) return false;
    // The owner's own pets make way for it, not it for them.
    if (const auto* pet = dynamic_cast<const Monster*>(&other); pet && pet->GetLeader() == owner_->GetObjectId())
        return false;
    if (owner_->NearTarget(other.GetObjectId(), 0.6f)) return true;
    // Where the other's motion meets the owner's way at this speed: the
    // smallest t > 0 with |p + m t| = speed t, p the other relative to the owner.
    Vec3 p = other.GetPosition() - owner_->GetPosition();
    Vec3 m = other.GetMotion();
    p.y = m.y = 0.0f;
    // Squaring both sides gives (m·m - speed²)t² + 2(p·m)t + p·p = 0. For a still character 10
    // ahead and a speed of 5, a is -25, b is 0 and c is 100; the roots are -2 and 2, so they meet
    // after 2 seconds.
    float a = Dot(m, m) - speed * speed, b = 2.0f * Dot(p, m), c = Dot(p, p);
    float t = -1.0f;
    // At equal speeds the square term vanishes and dividing by it would fail. The linear rest has
    // a positive solution only when b is negative, that is when the other is closing in: 10 ahead
    // and coming at 5 gives b = -100, c = 100 and t = 1.
    if (std::fabs(a) < 1e-6f) {
        if (b < 0.0f) t = -c / b;
    } else {
        float disc = b * b - 4.0f * a * c;
        if (disc >= 0.0f) {
            float root = std::sqrt(disc);
            float t1 = (-b - root) / (2.0f * a), t2 = (-b + root) / (2.0f * a);
            if (t1 > t2) std::swap(t1, t2);
            // After the swap t1 is the smaller root, so the first one above zero is the earliest
            // meeting. If both are negative, or the discriminant was, t fails the check below.
            t = t1 > 0.0f ? t1 : t2;
        }
    }
    if (t <= 0.0f) return false;
    Vec3 meet = p + m * t;
    Vec3 toTarget = pathTarget_ - owner_->GetPosition();
    toTarget.y = 0.0f;
    float lengths = meet.Length() * toTarget.Length();
    if (lengths == 0.0f) return false;
    // The meeting point counts only within 45 degrees to either side of the straight line to the
    // target.
    return Dot(meet, toTarget) / lengths >= std::cos(0.7853982f);
}

std::unique_ptr<Path> CharacterMovementManager::FindPath(const WorldVec3& from, const WorldVec3& to) {
    if (Distance(from, to) <= 0.01f) return nullptr;
    PathGenerationParams params;
    owner_->GetPathGenerationParams(params);
    // The slot given up becomes null, which matches the lowered count. A new path is allocated
    // only when the pool is empty.
    std::unique_ptr<Path> path = spares_ > 0 ? std::move(sparePaths_[--spares_]) : std::make_unique<Path>();
    if (gEngine->GetWorld()->FindPath(from, to, params, owner_->GetSize(), 30, *path)) return path;
    Drop(path);
    return nullptr;
}

void CharacterMovementManager::Drop(std::unique_ptr<Path>& path) {
    // `path` is null afterwards in both branches, and a null argument takes the harmless reset.
    if (path && spares_ < sparePaths_.size())
        sparePaths_[spares_++] = std::move(path);
    else
        path.reset();
}

bool CharacterMovementManager::SetNewPathTarget(const WorldVec3& from, const WorldVec3& to, bool& alreadyThere) {
    alreadyThere = false;
    // Called for its side effect: it fills a path position without a region from the owner, and
    // AlreadyThere reads that member directly.
    GetPathPosition();
    if (AlreadyThere(from, to)) {
        alreadyThere = true;
        return true;
    }
    ClearPath();
    // A path kept by CanMoveTo is taken over only when both ends match exactly. Moving it out
    // empties testPath_, so it cannot serve twice.
    if (testPath_ && testPathStart_ == from && testPathEnd_ == to)
        path_ = std::move(testPath_);
    else
        path_ = FindPath(from, to);
    if (path_) {
        pathTarget_ = to;
        if (Distance(to, pathPosition_) <= closeEnoughToJump) {
            pathPosition_ = to;
            Drop(path_);
        } else {
            pathPosition_ = previousPathPosition_ = from;
        }
    }
    return path_ != nullptr;
}

void CharacterMovementManager::UpdatePathPosition(const WorldVec3& position) {
    if (!owner_->IsMoving() || Distance(position, pathPosition_) <= 0.5f) return;
    bool alreadyThere = false;
    // A copy, because SetNewPathTarget takes its target by reference and assigns pathTarget_
    // itself.
    WorldVec3 target = pathTarget_;
    if (!SetNewPathTarget(position, target, alreadyThere)) {
        owner_->CharacterStopMoving();
    } else if (alreadyThere) {
        if (auto* controller =
                Singleton<ObjectManager>::Get()->GetObject<ControllerBaseCharacter>(owner_->GetControllerId()))
            controller->EndOfPathReached();
    }
}

bool CharacterMovementManager::CanMoveTo(const WorldVec3& from, const WorldVec3& to, float radius, float maxRatio) {
    if (Distance(to, GetPathPosition()) <= 0.1f) return true;
    if (testPath_ && testPathStart_ == from && testPathEnd_ == to) return true;
    std::unique_ptr<Path> path = FindPath(pathPosition_, to);
    if (!path) return false;
    float straight = Distance(to, from);
    // A path of 15 for a straight way of 10 has a ratio of 1.5 and fails a maxRatio of 1.4. Zero
    // lengths skip the test, so there is no division by zero.
    const bool tooLong = path->GetTotalLength() != 0.0f && maxRatio != 0.0f && straight > 0.0f &&
                         path->GetTotalLength() / straight > maxRatio;
    if (tooLong || !path->GetEnd().GetRegion() || Distance(path->GetEnd(), to) > radius) {
        Drop(path);
        return false;
    }
    Drop(testPath_);
    testPath_ = std::move(path);
    testPathStart_ = from;
    testPathEnd_ = to;
    return true;
}

bool CharacterMovementManager::AlreadyThere(const WorldVec3&, const WorldVec3& to) const {
    return pathPosition_ == to || Distance(pathPosition_, to) <= 0.5f;
}

WorldVec3 CharacterMovementManager::GetPointAwayFromGoal(const WorldVec3& goal, float distance) {
    if (distance <= 0.0f) return goal;
    std::unique_ptr<Path> path = FindPath(GetPathPosition(), goal);
    if (!path) return goal;
    float length = path->GetTotalLength();
    // A goal nearer than `distance` leaves the path position as the answer. Otherwise a path of 10
    // with a distance of 3 is advanced by 7 from its start.
    WorldVec3 at = pathPosition_;
    if (length >= distance) {
        at = path->GetStart();
        path->Advance(length - distance, at);
    }
    Drop(path);
    return at;
}

WorldVec3 CharacterMovementManager::GetFurthestMoveToPoint(const WorldVec3& from, const WorldVec3& to) const {
    return PathFinder::GetFurthestPoint(from, to);
}

void CharacterMovementManager::PrefetchPath() const {
    if (path_) PrefetchObject(path_.get());
}

const WorldVec3& CharacterMovementManager::GetPathPosition() {
    // Filled on first use; methods that read pathPosition_ directly count on this having run. The
    // returned reference follows the member as later steps change it.
    if (!pathPosition_.GetRegion()) pathPosition_ = owner_->GetPosition();
    return pathPosition_;
}

void CharacterMovementManager::SetPathPosition(const WorldVec3& position) {
    pathPosition_ = previousPathPosition_ = position;
}

void CharacterMovementManager::ClearPath() {
    // The tested path and the path position are left alone here.
    Drop(path_);
    Drop(localPath_);
}

void CharacterMovementManager::Reset() {
    ClearPath();
    pathPosition_ = owner_->GetPosition();
}

void CharacterMovementManager::DebugRender() {
    DebugRenderManager& debug = gEngine->GetDebugRenderManager();
    debug.RenderSphere(pathPosition_, 0.2f, Color(0, 1, 0, 1));
    debug.RenderSphere(pathTarget_, 0.2f, Color(1, 0, 0, 1));
    if (lookAheadPosition_.GetRegion()) debug.RenderSphere(lookAheadPosition_, 0.2f, Color(0, 0, 1, 1));
}

}  // namespace GAME
