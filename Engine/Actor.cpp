#include "Engine/Actor.h"

#include <algorithm>
#include <cmath>

#include "Engine/BinaryReader.h"
#include "Engine/BinaryWriter.h"
#include "Engine/Engine.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/LoadTable.h"
#include "Engine/NetPacket.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PhysicsRagDoll.h"

namespace GAME {

GAME_DEFINE_CLASS(Actor, Entity)

Actor::Actor() = default;
Actor::~Actor() = default;

void Actor::CreatePhysicsObject() {
    if (!HasPhysicsObject()) rigidBody_ = true;
}

void Actor::SetRagDoll(std::unique_ptr<PhysicsRagDoll> ragDoll) {
    rigidBody_ = false;
    ragDoll_ = std::move(ragDoll);
}

void Actor::SaveState(BinaryWriter& writer) {
    Entity::SaveState(writer);
    writer.WriteBool(visible_);
}

bool Actor::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a damaged state leaves the actor as it was.
    WorldCoords coords;
    if (!ReadSavedCoords(reader, coords)) return false;
    bool visible = true;
    if (!reader.ReadBool(visible)) {
        gEngine->Log(1, "Actor::RestoreState: the saved state ends before the visibility");
        return false;
    }
    SetCoords(coords);
    SetVisibility(visible);
    return true;
}

void Actor::WriteReplicationData(NetPacketOutBuffer& buffer) {
    Entity::WriteReplicationData(buffer);
    buffer.Add(visible_);
}

bool Actor::ReadReplicationData(NetPacketInBuffer& buffer) {
    hasPendingVisible_ = false;
    if (!Entity::ReadReplicationData(buffer)) return false;
    bool visible = true;
    if (!buffer.Remove(visible)) {
        DropPendingCoords();
        return false;
    }
    pendingVisible_ = visible;
    hasPendingVisible_ = true;
    return true;
}

void Actor::ApplyReplicationData() {
    Entity::ApplyReplicationData();
    if (!hasPendingVisible_) return;
    hasPendingVisible_ = false;
    SetVisibility(pendingVisible_);
}

void Actor::Load(const LoadTable& table) {
    Entity::Load(table);
    descriptionTag_ = table.GetString("description", "");
}

OrientedBox Actor::GetCollisionBox(int index) const {
    const Coords& frame = GetCoords().GetRegionCoords();
    OrientedBox box;
    box.coords = frame;
    const GraphicsMesh* mesh = mesh_.GetMesh();
    if (!mesh || index < 0 || index >= mesh->GetNumHitBoxes()) return box;
    const OrientedBox& local = mesh->GetHitBox(index);
    box.halfSize = local.halfSize;
    box.coords.xAxis = frame.TransformVector(local.coords.xAxis);
    box.coords.yAxis = frame.TransformVector(local.coords.yAxis);
    box.coords.zAxis = frame.TransformVector(local.coords.zAxis);
    box.coords.origin = frame.TransformPoint(local.coords.origin);
    return box;
}

void Actor::Enqueue(ActorConfigCommand* command) {
    if (!command) return;
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    if (connections.IsServer() || connections.IsClient()) {
        std::unique_ptr<NetPacket> packet(command->GetNetPacket());
        if (packet && connections.IsClient()) {
            connections.SendClientToServer(packet.get());
            delete command;
            return;
        }
        if (packet) connections.SendServerToClient(packet.get());
    }
    QueueCommand(command);
}

void Actor::QueueCommand(ActorConfigCommand* command) {
    if (command) commands_.emplace_back(command);
}

void Actor::PlayAnimation(int channel, const GraphicsAnim* animation, bool loop, float speed, int blendTime) {
    Record(plays_, channel, animation, loop, speed, blendTime);
    mesh_.PlayAnimation(channel, animation, loop, animation ? speed * animation->GetSpeed() : speed);
    if (channel == 0) UpdateRootMotion();
}

void Actor::SetAnimationSpeedMultiplier(int channel, float multiplier) {
    Record(speedMultipliers_, channel, multiplier);
    const GraphicsAnim* animation = mesh_.GetAnimation(channel);
    mesh_.SetAnimationRate(channel, animation ? multiplier * animation->GetSpeed() : multiplier);
    if (channel == 0) UpdateRootMotion();
}

void Actor::StopAnimations() {
    ++animationStops_;
    mesh_.StopAnimations();
    UpdateRootMotion();
}

void Actor::UpdateRootMotion() {
    const GraphicsMeshInstance::Channel& c = *mesh_.GetChannel(0);
    const float speed = c.running && c.animation ? c.animation->GetMoveSpeed() * c.rate : 0.0f;
    if (speed > 0.0f && std::isfinite(speed)) {
        motion_ = GetCoords().GetRegionCoords().zAxis * speed;
        rootMotion_ = true;
    } else if (rootMotion_) {
        // Only the motion the animation gave is taken back; a motion set from
        // outside (physics, a test) stays.
        motion_ = Vec3();
        rootMotion_ = false;
    }
}

void Actor::AdvanceAnimations(int milliseconds) {
    if (milliseconds <= 0) return;
    for (int channel = 0; channel < GraphicsMeshInstance::kNumAnimationChannels; ++channel)
        AdvanceChannel(channel, milliseconds);
    UpdateRootMotion();
}

void Actor::AdvanceChannel(int channel, int milliseconds) {
    static const Name kEnd("End");
    // A clock that races (a short animation at a great rate) sends at most
    // this many cycles a frame; the rest of the frame's time is dropped.
    constexpr int kMaxCycles = 16;
    GraphicsMeshInstance::Channel& c = *mesh_.GetChannel(channel);
    if (!c.running || !c.animation) return;
    const GraphicsAnim& animation = *c.animation;
    const double step = milliseconds * static_cast<double>(animation.GetFrameRate()) * c.rate / 1000.0;
    if (!(step > 0.0) || !std::isfinite(step)) return;  // paused
    const double length = animation.GetLength();
    const int last = std::max(animation.GetLength() - 1, 0);
    const unsigned serial = c.serial;
    const uint32_t id = GetObjectId();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // Whether the callback left the channel and the actor as they were.
    auto unchanged = [&] { return c.serial == serial && objects.GetObject(id) == this && IsInWorld(); };
    double from = c.position, to = from + step;
    for (int cycle = 1;; ++cycle) {
        const bool ends = to >= length;
        const bool again = ends && c.loop && length > 0.0 && cycle < kMaxCycles;
        // The clock stands where the step takes it before anyone hears of it,
        // so an event that cuts the step short leaves nothing to send twice.
        c.position = !ends ? to : again ? to - length : c.loop ? 0.0 : length;
        c.running = !ends || c.loop;
        c.frame = std::min(static_cast<int>(c.position), last);
        for (const GraphicsAnim::Event& event : animation.GetEvents()) {
            if (event.frame < from) continue;
            if (!ends && event.frame >= to) break;
            AnimationCallback(channel, event.name);
            if (!unchanged()) return;
        }
        if (!ends) return;
        AnimationCallback(channel, kEnd);
        if (!unchanged() || !again) return;
        from = 0.0;
        to -= length;
    }
}

int Actor::ExecuteCommands() {
    int ran = 0;
    // A command may enqueue another; it runs in the same pass, in order.
    while (!commands_.empty()) {
        std::unique_ptr<ActorConfigCommand> command = std::move(commands_.front());
        commands_.pop_front();
        command->Execute();
        ++ran;
    }
    return ran;
}

}  // namespace GAME
