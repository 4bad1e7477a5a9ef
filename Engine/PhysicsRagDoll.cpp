/*
 * Stores a velocity per rigid body and finds a body's frame by looking up its bone's name in a
 * pose, then using that index in the bone frames given.
 */
#include "Engine/PhysicsRagDoll.h"

#include "Engine/SkeletalPose.h"

namespace GAME {

void PhysicsRagDoll::SetLinearVelocity(const Vec3& velocity) {
    for (Body& body : bodies_) body.velocity = velocity;
    ++velocitySets_;
}

void PhysicsRagDoll::SetLinearVelocity(int body, const Vec3& velocity) {
    if (body < 0 || body >= GetNumRigidBodies()) return;
    bodies_[body].velocity = velocity;
    ++velocitySets_;
}

Coords PhysicsRagDoll::GetRigidBodyCoords(int body, const SkeletalPose& pose,
                                          const std::vector<Coords>& boneCoords) const {
    if (body < 0 || body >= GetNumRigidBodies()) return Coords();
    int bone = pose.FindBone(bodies_[body].bone);
    // A bone the pose lacks, or one beyond the frames given, yields the identity.
    return bone < 0 || bone >= static_cast<int>(boneCoords.size()) ? Coords() : boneCoords[bone];
}

}  // namespace GAME
