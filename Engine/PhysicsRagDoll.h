#pragma once
// A body simulated as linked rigid bodies, one per bone of the actor's
// skeleton. The stand-in simulates nothing: it keeps the bodies a test gives
// it and every velocity it is told; the engine calls SetInitialState when the
// simulation starts and OnDisabled when it ends.
#include <string>
#include <vector>

#include "Engine/Math.h"

namespace GAME {

class Actor;
class SkeletalPose;

class PhysicsRagDoll {
public:
    explicit PhysicsRagDoll(Actor* actor) : actor_(actor) {}
    virtual ~PhysicsRagDoll() = default;
    PhysicsRagDoll(const PhysicsRagDoll&) = delete;
    PhysicsRagDoll& operator=(const PhysicsRagDoll&) = delete;

    // Every body at once.
    virtual void SetLinearVelocity(const Vec3& velocity);
    // The simulation has ended.
    virtual void OnDisabled() {}
    // The simulation starts: the bodies get their first velocities.
    virtual void SetInitialState() {}

    Actor* GetActor() const { return actor_; }
    // A body that follows the bone of that name.
    void AddRigidBody(const std::string& bone) { bodies_.push_back({bone, Vec3()}); }
    int GetNumRigidBodies() const { return static_cast<int>(bodies_.size()); }
    // A body outside the list is ignored.
    void SetLinearVelocity(int body, const Vec3& velocity);
    const Vec3& GetLinearVelocity(int body) const { return bodies_.at(body).velocity; }
    // How many velocities were set (a whole-body set counts once).
    int GetNumVelocitySets() const { return velocitySets_; }
    // A body's frame in a pose: the frame of its bone among the pose's bone
    // frames (given in the pose's bone order); the identity when the pose lacks it.
    Coords GetRigidBodyCoords(int body, const SkeletalPose& pose, const std::vector<Coords>& boneCoords) const;

private:
    struct Body {
        std::string bone;
        Vec3 velocity;
    };
    Actor* actor_;
    std::vector<Body> bodies_;
    int velocitySets_ = 0;
};

}  // namespace GAME
