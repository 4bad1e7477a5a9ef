/*
 * The rag doll's rigid bodies get their starting velocities here, from the effect stored in the
 * character's rag doll data. SetInitialState picks one of three ways: carry on the animation's
 * motion, throw the bodies along the blow, or scatter them at random. The static helpers turn
 * words into an effect or a vector, and an unknown word gives the random effect or a zero vector.
 */
#include "Game/characters/CharacterRagDoll.h"

#include <algorithm>
#include <vector>

#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsMesh.h"
#include "Game/attributes/DeathHandler.h"
#include "Game/characters/Character.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {
// No body of a crumple moves faster than this (units per second).
constexpr float kMaxCrumpleSpeed = 4.5f;

Vec3 CapLength(const Vec3& v, float maximum) {
    float length = v.Length();
    // A length of 6 against a maximum of 4.5 is scaled by 0.75. A zero vector never exceeds a
    // positive maximum, so it is not divided by its length.
    return length > maximum ? v * (maximum / length) : v;
}
}  // namespace

CharacterRagDoll::CharacterRagDoll(Character* character) : PhysicsRagDoll(character), character_(character) {}

CharacterRagDoll::Effect CharacterRagDoll::GetEffectEnum(const std::string& text) {
    if (text == "Crumple") return Crumple;
    if (text == "TakeHit") return TakeHit;
    return Random;
}

Vec3 CharacterRagDoll::GetDirectionVec(const std::string& word, const WorldVec3& from, const WorldVec3& to) {
    Vec3 direction;
    if (word == "Push")
        direction = to - from;
    else if (word == "Pull")
        direction = from - to;
    // Two blows from one place have no direction (rather than a non-finite one).
    return direction.LengthSquared() > 0.0f ? direction.Unit() : Vec3();
}

Vec3 CharacterRagDoll::GetPushVec(const std::string& word, const WorldCoords& coords) {
    const Vec3& side = coords.GetRegionCoords().xAxis;
    if (word == "Right") return -side;
    if (word == "Left") return side;
    return Vec3();
}

Vec3 CharacterRagDoll::GetElevationVec(const std::string& word) {
    if (word == "Upward") return Vec3(0.0f, 3.0f, 0.0f);
    if (word == "Downward") return Vec3(0.0f, -3.0f, 0.0f);
    return Vec3();
}

void CharacterRagDoll::SetInitialState() {
    // This check also covers SetCrumple and SetTakeHit, which use character_ without one of their
    // own.
    if (!character_) return;
    switch (character_->GetRagdollData().effect) {
        case Crumple: SetCrumple(); break;
        case TakeHit: SetTakeHit(); break;
        case Random: SetRandom(); break;
    }
}

void CharacterRagDoll::OnDisabled() {
    if (!character_) return;
    if (DeathHandlerList* handlers = character_->GetDeathHandlerList()) handlers->OnRagDollDisabled(Name("PhysicsComplete"));
}

void CharacterRagDoll::SetTakeHit() {
    const EffectData& data = character_->GetRagdollData();
    // A direction this short has no usable unit vector, so the bodies keep the velocities they
    // have.
    if (data.direction.LengthSquared() < 0.0001f) return;
    // A strength below 1 counts as 1. Strength 2 and speed 4 give a velocity of 8, a spread of 4
    // and a lift of about 2.7; strength 0 and speed 1 give 1, raised to 3, with the spread raised
    // to 3 as well.
    const float velocity = std::clamp(std::max(1.0f, data.strength) * data.speed, 3.0f, 12.0f);
    const float spread = std::clamp(velocity * 0.5f, 3.0f, 6.0f);
    const float lift = velocity * 0.333f;
    const Vec3 base = data.direction.Unit() * velocity;
    for (int body = 0; body < GetNumRigidBodies(); ++body) {
        float x = base.x + RandomFloatRange(-spread, spread);
        float z = base.z + RandomFloatRange(-spread, spread);
        SetLinearVelocity(body, Vec3(x, base.y + lift, z));
    }
}

void CharacterRagDoll::SetRandom() {
    for (int body = 0; body < GetNumRigidBodies(); ++body) {
        float z = RandomFloatRange(-5.0f, 5.0f);
        float x = RandomFloatRange(-5.0f, 5.0f);
        SetLinearVelocity(body, Vec3(x, 3.0f, z));
    }
}

void CharacterRagDoll::SetCrumple() {
    const Vec3 base = CapLength(character_->GetMotion() * 0.8f, kMaxCrumpleSpeed);
    const GraphicsAnim* animation = character_->GetCurrentAnimation();
    const GraphicsMesh* mesh = character_->GetMeshInstance().GetMesh();
    // Without poses to compare, the whole doll gets the character's capped motion.
    if (!animation || !mesh) {
        SetLinearVelocity(base);
        return;
    }
    int frame = character_->GetMeshInstance().GetAnimationFrame(0);
    // Frame 0 wraps to the last frame: with 30 frames its predecessor is 29.
    int previous = frame == 0 ? animation->GetLength() - 1 : frame - 1;
    SkeletalPose now, before;
    animation->GetFramePose(now, frame, false);
    animation->GetFramePose(before, previous, false);
    std::vector<Coords> nowBones, beforeBones;
    mesh->GetAbsCoords(now, nowBones);
    mesh->GetAbsCoords(before, beforeBones);
    // Bone frames are the mesh's; the character's frame puts them in its region.
    const Coords& frameInRegion = character_->GetCoords().GetRegionCoords();
    const float rate = static_cast<float>(animation->GetFrameRate());
    for (int body = 0; body < GetNumRigidBodies(); ++body) {
        Vec3 at = frameInRegion.TransformPoint(GetRigidBodyCoords(body, now, nowBones).origin);
        Vec3 was = frameInRegion.TransformPoint(GetRigidBodyCoords(body, before, beforeBones).origin);
        // The way covered in one frame times the frame rate is a speed per second: 0.1 at 30
        // frames gives 3. The cap applies again after the base is added, and it also tames the
        // jump a wrapped frame can cause.
        SetLinearVelocity(body, CapLength((at - was) * rate + base, kMaxCrumpleSpeed));
    }
}

}  // namespace GAME
