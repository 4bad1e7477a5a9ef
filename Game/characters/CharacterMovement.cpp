// The character's movement, rotation and paths, where it stands to act on a
// target, and the controller forwards of movement.
#include <algorithm>
#include <cmath>

#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/CharacterMovementManager.h"
#include "Game/characters/Player.h"
#include "Game/characters/SlotManager.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/controllers/ControllerCharacter.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/skills/Skill.h"
#include "Game/world/FixedItem.h"
#include "Game/world/StrategicMovement.h"

namespace GAME {

namespace {

// Keeps a character's path, action state and looping animation in step. MoveTo and WalkTo set a
// path target and start the animation, FollowPath advances the path by elapsed time, and
// CharacterStopMoving ends it and tells the controller. GetMoveToPoint works out where to stand
// for a target, sometimes by asking the target for a slot, and UpdatePath uses that answer to
// re-aim a chase. A default-constructed WorldVec3 is the answer for "no place found", so a new
// goal has to pass this test for a loaded region before a path is set to it.
bool InRegion(const WorldVec3& point) { return point.GetRegion() && point.GetRegion()->IsLoaded(); }


}  // namespace

// --- Setting out and stopping ---

void Character::MoveTo(const WorldVec3& point, float) {
    // A rejected point changes nothing: a path already being followed carries on.
    if (!InRegion(point) || !IsAlive()) return;
    bool alreadyThere = false;
    // The path is re-aimed even while the character is running. When no path is set, or it already
    // stands there, the state and animation stay as they were and the controller is not told.
    if (!movementManager_->SetNewPathTarget(movementManager_->GetPathPosition(), point, alreadyThere) || alreadyThere)
        return;
    // A character that is already running needs only the new target, so its looping animation is
    // not started again.
    if (actionState_ == ActionState_Move) return;
    actionState_ = ActionState_Move;
    if (!currentAnimationSet_ ||
        !currentAnimationSet_->PlayAnimation(*this, AnimationSet_Run, Name(), GetRunAnimationRate(), true, 0)) {
        // Without a run animation the path is dropped again. The state must leave ActionState_Move
        // too, or the next MoveTo would return at the check above and never try the animation.
        movementManager_->Reset();
        actionState_ = ActionState_ForcedStop;
    }
}

void Character::WalkTo(const WorldVec3& point, float) {
    if (!InRegion(point) || !IsAlive()) return;
    bool alreadyThere = false;
    movementManager_->SetNewPathTarget(movementManager_->GetPathPosition(), point, alreadyThere);
    if (alreadyThere)
        if (auto* controller = FindController<ControllerBaseCharacter>()) controller->EndOfPathReached();
    if (actionState_ == ActionState_Walk) return;
    actionState_ = ActionState_Walk;
    // A missing walk animation ends in CharacterStopMoving, which notifies the controller, whereas
    // MoveTo resets the path without a word to it.
    if (!currentAnimationSet_ || !currentAnimationSet_->PlayAnimation(*this, AnimationSet_Walk, Name(), 1.0f, true, 0))
        CharacterStopMoving();
}

void Character::FollowPath(int milliseconds) {
    // A false result from the manager ends the movement, and through CharacterStopMoving the
    // controller hears EndOfPathReached.
    if (!movementManager_->Update(milliseconds)) CharacterStopMoving();
}

void Character::CharacterStopMoving() {
    // Only the action, path and state depend on moving. The controller is told below in either
    // case, so a caller that stops a standing character still triggers EndOfPathReached.
    if (IsMoving()) {
        actionHandler_->Stop();
        movementManager_->ClearPath();
        actionState_ = ActionState_ForcedStop;
    }
    if (auto* controller = FindController<ControllerBaseCharacter>()) controller->EndOfPathReached();
}

void Character::UpdatePath() {
    // The chase needs a living character as target; otherwise the current path is left alone.
    auto* target = Objects().GetObject<Character>(attackTargetId_);
    if (!target || !target->IsAlive()) return;
    WorldVec3 point = GetMoveToPoint(attackTargetId_, attackSkillId_, target->GetPathPosition());
    if (!InRegion(point) || point == GetPathPosition()) {
        CharacterStopMoving();
        return;
    }
    const WorldVec3& pathPosition = movementManager_->GetPathPosition();
    // The tolerance is 5% of the distance still to go. With the goal 20 units away the old path
    // target may be 1 unit off, with 2 units left only 0.1, so new paths are rare at long range
    // and precise close up.
    float slack = (point - pathPosition).Length() * 0.05f;
    if ((movementManager_->GetPathTarget() - point).Length() <= slack) return;
    bool alreadyThere = false;
    if (!movementManager_->SetNewPathTarget(pathPosition, point, alreadyThere)) CharacterStopMoving();
}

void Character::GoIdle() {
    if (auto* controller = FindController<ControllerAI>()) controller->GoToIdleState();
}

// --- Turning ---

void Character::RotateTowards(int milliseconds, const Vec3& direction, const WorldVec3& position) {
    WorldCoords coords = GetCoords();
    Coords frame = coords.GetRegionCoords();
    Vec3 flat(direction.x, 0.0f, direction.z);
    // Very short or purely vertical directions keep the present facing, which also keeps Unit away
    // from a zero vector. The position below is applied regardless.
    if (direction.Length() >= 0.2f && !disallowRotation_ && flat.Length() != 0.0f) {
        flat = flat.Unit();
        // k is the cosine of the angle to the wanted facing. Rounding can push it just past 1 or
        // -1, where acos would give NaN.
        float k = std::clamp(Dot(frame.zAxis, flat), -1.0f, 1.0f);
        // Blends linearly by that cosine: facing the direction (k = 1) gives minRotationSpeed_,
        // facing directly away (k = -1) gives maxRotationSpeed_, and a right angle gives their
        // midpoint.
        float speed = maxRotationSpeed_ + (minRotationSpeed_ - maxRotationSpeed_) * (k + 1.0f) * 0.5f;
        float step = speed * milliseconds * 0.001f;
        // When the angle left is smaller than this step, the frame snaps to the direction instead
        // of swinging past it. The step is in radians: a speed of 4 over 50 ms gives 0.2.
        if (std::acos(k) < step) {
            frame = Coords::LookDirection(frame.origin, flat, kUp);
        } else {
            // The side on which the direction lies, read from the x axis, picks the shorter way
            // round. All three axes take the same rotation, so they stay perpendicular.
            Coords turn = Coords::RotationAxis(kUp, Dot(flat, frame.xAxis) >= 0.0f ? step : -step);
            frame.xAxis = turn.TransformVector(frame.xAxis);
            frame.yAxis = turn.TransformVector(frame.yAxis);
            frame.zAxis = turn.TransformVector(frame.zAxis);
        }
    }
    // The new place is written even when no turn was made, so this call moves the character as
    // well as turning it.
    frame.origin = position.GetRegionPosition();
    gEngine->GetWorld()->SetCoords(this, WorldCoords(position.GetRegion(), frame));
}

void Character::GetCurrentAttackTarget(uint32_t& targetId, WorldVec3& targetPoint, uint32_t& skillId) const {
    targetId = attackTargetId_;
    targetPoint = attackTargetPoint_;
    skillId = attackSkillId_;
}

// --- Where to go ---

WorldVec3 Character::GetMoveToPoint(uint32_t targetId, uint32_t skillId, const WorldVec3& point) {
    // A character that targets itself stays where it is.
    if (targetId == GetObjectId()) return GetPathPosition();
    Skill* skill = skillId ? Objects().GetObject<Skill>(skillId) : nullptr;
    WorldVec3 goal;
    float keepAway = 0.0f;
    if (auto* target = Objects().GetObject<Character>(targetId)) {
        if (TeamManager::IsFriend(*target, *this)) {
            WorldVec3 result;
            if (actionState_ != ActionState_Walk) {
                target->RequestDefenseSlot(result, GetObjectId(), false);
                return result;
            }
            // Beside the friend, on the line from it towards this character;
            // two on one spot have no line, so the friend's own place serves.
            WorldVec3 besides = target->GetPathPosition();
            Vec3 away = GetPathPosition() - besides;
            // The distance is centre to centre: extents of 1 and 1.5 put the spot 3.5 units from
            // the friend, leaving a gap of 1.
            if (away.Length() > 0.0f) besides.Translate(away.Unit() * (target->GetExtents() + GetExtents() + 1.0f));
            return CanMoveTo(besides, 0.5f) ? besides : WorldVec3();
        }
        // Players skip the slots and use the range calculation below, even with a skill that needs
        // a slot.
        if (skill && skill->NeedsAttackSlot() && !GetClassInfo().IsA(Player::classInfo)) {
            WorldVec3 result;
            target->RequestAttackSlot(result, GetObjectId(), skillId);
            return result;
        }
        goal = target->GetPathPosition();
        // Measured between centres: extents of 1 and 1 with a skill range of 3 keep the character
        // 5 units away.
        keepAway = target->GetExtents() + GetExtents() + (skill ? skill->GetRange() : 0.0f);
    } else if (auto* fixed = Objects().GetObject<FixedItem>(targetId)) {
        // The narrower types are tested before the general Entity branch, and they choose the spot
        // themselves from this character's id.
        return fixed->GetMoveToPoint(GetObjectId());
    } else if (auto* marker = Objects().GetObject<StrategicMovementBase>(targetId)) {
        return marker->GetMoveToPoint(GetObjectId());
    } else if (auto* entity = Objects().GetObject<Entity>(targetId)) {
        goal = entity->GetPosition();
        if (entity->OccludesPathing() && entity->GetPhysicsType() == 0) {
            Vec3 towards = GetPathPosition() - goal;
            // keepAway stays 0 in this case; the goal itself is shifted slightly towards the
            // character. The length test keeps Unit away from a zero vector.
            if (towards.Length() > 0.0f) goal.Translate(towards.Unit() * 0.003f);
        } else {
            keepAway = entity->GetExtents() + GetExtents();
        }
    } else {
        // The caller's point matters only when the id matches none of the object types above.
        goal = point;
        keepAway = skill ? skill->GetRange() : 0.0f;
    }
    WorldVec3 result = movementManager_->GetPointAwayFromGoal(goal, keepAway);
    if (InRegion(result) && CanMoveTo(result, 0.5f)) return result;
    // Straight towards the goal, stopping short by the distance, on the floor.
    WorldVec3 from = GetPathPosition();
    Vec3 line = goal - from;
    float length = line.Length();
    // A zero length would divide by zero below.
    if (length <= 0.0f || !from.GetRegion()) return WorldVec3();
    WorldVec3 fallback = from;
    // With length 10 and keepAway 3 the factor is 0.7, a move of 7 units. If the character is too
    // close the factor turns negative: length 2 and keepAway 3 give -0.5, which backs it off 1
    // unit to end 3 from the goal.
    fallback.Translate(line * ((length - keepAway) / length));
    return fallback.TranslateToFloor() ? fallback : WorldVec3();
}

float Character::GetTargetDistance(uint32_t attackerId, uint32_t targetId, uint32_t skillId) {
    auto* attacker = Objects().GetObject<Character>(attackerId);
    Skill* skill = Objects().GetObject<Skill>(skillId);
    // An unknown attacker or skill gives 0, while a target that is not a character merely adds no
    // extents.
    if (!attacker || !skill) return 0.0f;
    float distance = skill->GetRange() + attacker->GetExtents();
    if (auto* target = Objects().GetObject<Character>(targetId)) distance += target->GetExtents();
    return distance;
}

bool Character::NearTarget(uint32_t targetId, float slack) {
    auto* target = Objects().GetObject<Character>(targetId);
    if (!target) return false;
    // Slack is the gap allowed between the two extents: 1 and 1.5 with a slack of 0.5 count as
    // near up to 3 units between centres.
    return (target->GetPathPosition() - GetPathPosition()).Length() <= target->GetExtents() + GetExtents() + slack;
}

bool Character::CanMoveTo(const WorldVec3& position, float radius) const {
    // A ratio of 0 sets no limit on the detour: only players cap it.
    return movementManager_->CanMoveTo(movementManager_->GetPathPosition(), position, radius, 0.0f);
}

// --- Slots ---

void Character::RequestAttackSlot(WorldVec3& out, uint32_t attackerId, uint32_t skillId) {
    // For two characters the distance is the skill's range plus both extents, so it does not
    // matter which of them is passed first.
    attackSlots_->RequestSlot(out, attackerId, GetTargetDistance(GetObjectId(), attackerId, skillId), false);
}

void Character::RequestDefenseSlot(WorldVec3& out, uint32_t defenderId, bool ignoreReachability) {
    auto* defender = Objects().GetObject<Character>(defenderId);
    // An unknown defender leaves out untouched, so GetMoveToPoint then returns its
    // default-constructed point.
    if (!defender) return;
    defenseSlots_->RequestSlot(out, defenderId, defender->GetExtents() + GetExtents() + 2.0f, ignoreReachability);
}

void Character::ReleaseAttackSlot(uint32_t id) { attackSlots_->ReleaseSlot(id); }

void Character::ReleaseDefenseSlot(uint32_t id) { defenseSlots_->ReleaseSlot(id); }

void Character::LostSlot() {
    if (auto* controller = FindController<ControllerBaseCharacter>()) controller->LostSlot();
}

// --- Placing ---

void Character::TeleportToLocation(const WorldCoords& coords) {
    // A ControllerCharacter takes over the whole teleport; the steps below serve characters
    // without one.
    if (auto* controller = FindController<ControllerCharacter>()) {
        controller->Teleport(coords);
        return;
    }
    CharacterStopMoving();
    WorldCoords placed = coords;
    WorldVec3 position = placed.GetPosition();
    // If no floor is found, the position is used as given.
    if (position.PutOnFloor()) placed.SetPosition(position);
    gEngine->GetWorld()->SetCoords(this, placed);
    movementManager_->Reset();
}

void Character::SetPathPosition(const WorldVec3& position) {
    // Moves the entity and the path position together and keeps the facing.
    // SetPathPositionNotCoords changes the path position alone.
    WorldCoords coords = GetCoords();
    coords.SetPosition(position);
    gEngine->GetWorld()->SetCoords(this, coords);
    movementManager_->SetPathPosition(position);
}

void Character::SetPathPositionNotCoords(const WorldVec3& position) { movementManager_->SetPathPositionNoJump(position); }

void Character::HoldReplicatedPlace() {
    // A standing character has its path position brought to where the entity is; a moving one is
    // left to its path.
    if (!IsMoving()) movementManager_->StandAt(GetPosition());
}

void Character::UpdatePathPosition(const WorldVec3& position) { movementManager_->UpdatePathPosition(position); }

WorldVec3 Character::GetPathPosition() const { return movementManager_->GetPathPosition(); }

WorldVec3 Character::GetPathTarget() const {
    // Only a running character reports a target. While walking, the result is a
    // default-constructed point.
    return actionState_ == ActionState_Move ? movementManager_->GetPathTarget() : WorldVec3();
}

Path* Character::GetPath() const { return movementManager_->GetPath(); }

WorldVec3 Character::GetFurthestMoveToPoint(const WorldVec3& point) const {
    return movementManager_->GetFurthestMoveToPoint(movementManager_->GetPathPosition(), point);
}

bool Character::AlreadyThere(const WorldVec3& point) const {
    return movementManager_->AlreadyThere(movementManager_->GetPathPosition(), point);
}

bool Character::CanWalk() const { return CanPlayAnimation(AnimationSet_Walk); }

float Character::GetSpeed() const { return movementManager_ ? movementManager_->CalculateSpeed() : 0.0f; }

// --- Spatial questions ---

void Character::GetLivingCharacters(std::vector<Entity*>& out, const Region* region, const OrientedBox& box) {
    gEngine->GetWorld()->GetEntitiesInBox(const_cast<Region*>(region), box, out);
    // The filter drops this character, the dead and also players. The class test has to come
    // before the static_cast, which does no check of its own.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [this](Entity* e) {
                                 if (e == this || !e->GetClassInfo().IsA(Character::classInfo)) return true;
                                 auto* c = static_cast<Character*>(e);
                                 return !c->IsAlive() || c->GetClassInfo().IsA(Player::classInfo);
                             }),
              out.end());
}

WorldCoords Character::GetChatCoords() {
    WorldCoords coords = GetCoords();
    Coords frame = coords.GetRegionCoords();
    // Twice the half height is the full mesh height, so a half height of 1 puts the point 4.3
    // above the origin.
    frame.origin.y += 2.0f * GetMeshHalfHeight() + 2.3f;
    coords.SetRegionCoords(frame);
    return coords;
}

Sphere Character::GetRegionBoundingSphere() const {
    Vec3 centre = GetPosition().GetRegionPosition();
    // Raising the centre by the radius makes the sphere reach from the character's origin up to
    // the full mesh height. The result is relative to the region.
    centre.y += GetMeshHalfHeight();
    return Sphere(centre, GetMeshHalfHeight());
}

void Character::GetPathGenerationParams(PathGenerationParams& params) const {
    const float values[7] = {0.1f, 0.4f, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f};
    std::copy(std::begin(values), std::end(values), params.values);
}

float Character::GetPathSlowdownLength() const { return gGameEngine ? gGameEngine->GetPathSlowdownLength() : 0.0f; }

void Character::SetExtentsLarge() {
    pathingSize_ = 2;
    // The radius changes relative to its current value, while pathingSize_ is set outright. Two
    // calls in a row add 2, so each call needs a matching SetExtentsSmall to restore the radius.
    SetRadius(GetRadius() + 1.0f);
}

void Character::SetExtentsSmall() {
    pathingSize_ = 0;
    SetRadius(GetRadius() - 1.0f);
}

void Character::CreatePhysicsObject() {
    // An existing physics object is kept, so repeated calls do not replace it.
    if (HasPhysicsObject()) return;
    if (GetPhysicsType() == 3)
        SetRagDoll(std::make_unique<CharacterRagDoll>(this));
    else
        SetRigidBody();
}

// --- Controller forwards ---

void Character::RequestAttack(uint32_t targetId, uint32_t skillId) {
    // Like the quest commands below, this does nothing when the character has no ControllerAI.
    if (auto* controller = FindController<ControllerAI>()) controller->RequestAttack(targetId, skillId);
}

void Character::RequestMove(uint32_t targetId, const WorldVec3& position) {
    if (auto* controller = FindController<ControllerAI>()) controller->RequestMove(targetId, position);
}

void Character::QuestCommandMove(uint32_t targetId, const WorldVec3& position, bool allow) {
    if (auto* controller = FindController<ControllerAI>()) controller->QuestCommandMove(targetId, position, allow);
}

void Character::QuestCommandWalk(uint32_t targetId, const WorldVec3& position, bool allow) {
    // Without a walk animation WalkTo would stop as soon as it began, so the order is dropped
    // before it reaches the controller.
    if (!CanWalk()) return;
    if (auto* controller = FindController<ControllerAI>()) controller->QuestCommandWalk(targetId, position, allow);
}

void Character::QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping, bool allow) {
    if (auto* controller = FindController<ControllerAI>())
        controller->QuestCommandPlayAnimation(animation, looping, allow);
}

void Character::QuestCommandUseSkill(const std::string& skillName, uint32_t targetId, bool allow) {
    // The controller works with skill ids, so the name is looked up here among this character's
    // own skills.
    if (auto* controller = FindController<ControllerAI>())
        controller->QuestCommandUseSkill(skillManager_.FindSkillId(skillName), targetId, allow);
}

void Character::ProjectileNotification(uint32_t projectileId) {
    if (auto* controller = FindController<ControllerBaseCharacter>()) controller->ProjectileNotification(projectileId);
}

void Character::ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& collision) {
    if (auto* controller = FindController<ControllerBaseCharacter>())
        controller->ProjectileCollisionCallback(info, collision);
}

void Character::AllowDualWieldWeapons(bool allow) {
    if (auto* controller = FindController<ControllerCharacter>()) controller->AllowDualWieldWeapons(allow);
}

}  // namespace GAME
