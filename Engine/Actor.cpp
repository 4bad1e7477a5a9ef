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
#include "Engine/Prefetch.h"
#include "Engine/RecycledStorage.h"

namespace GAME {

GAME_DEFINE_CLASS(Actor, Entity)

Actor::Actor() {
    actor_ = this;
    commands_.reserve(4);  // a frame's few commands (a blow queues one) fit from the start
    // The actor hears its own animations' events.
    for (int channel = 0; channel < GraphicsMeshInstance::kNumAnimationChannels; ++channel)
        mesh_.SetChannelEntity(channel, this);
}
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

bool Actor::ReadSavedActorPart(BinaryReader& reader, SavedActorPart& part) {
    if (!ReadSavedCoords(reader, part.coords)) return false;
    if (!reader.ReadBool(part.visible)) {
        gEngine->Log(1, "Actor::RestoreState: the saved state ends before the visibility");
        return false;
    }
    return true;
}

void Actor::ApplySavedActorPart(const SavedActorPart& part) {
    SetCoords(part.coords);
    SetVisibility(part.visible);
}

bool Actor::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a damaged state leaves the actor as it was.
    SavedActorPart part;
    if (!ReadSavedActorPart(reader, part)) return false;
    ApplySavedActorPart(part);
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
    box.coords = frame.Compose(local.coords);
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
        if (connections.IsServer() && command->RunsOnArrival()) {
            // What waits on it runs first, as each client runs it on hearing.
            if (command->RunsAfterWhatWaits() && IsInWorld()) ExecuteCommands();
            if (packet) connections.SendServerToClient(packet.get());
            command->Execute();
            delete command;
            return;
        }
        if (packet && connections.IsServer() && (!IsInWorld() || handOnsWaiting_ != 0)) {
            command->handOnAsRun_ = true;
            ++handOnsWaiting_;
        } else if (packet) {
            connections.SendServerToClient(packet.get());
        }
    }
    QueueCommand(command);
}

void Actor::QueueCommand(ActorConfigCommand* command) {
    if (command) commands_.emplace_back(command);
}

void Actor::PlayAnimation(int channel, const GraphicsAnim* animation, bool loop, float speed, int blendTime) {
    RecordLatest(kPlaysKept, plays_, channel, animation, loop, speed, blendTime);
    mesh_.PlayAnimation(channel, animation, loop, animation ? speed * animation->GetSpeed() : speed);
    if (channel == 0) UpdateRootMotion();
}

void Actor::SetAnimationSpeedMultiplier(int channel, float multiplier) {
    Record(speedMultipliers_, channel, multiplier);
    const GraphicsAnim* animation = mesh_.GetAnimation(channel);
    mesh_.SetAnimationSpeed(channel, animation ? multiplier * animation->GetSpeed() : multiplier);
    if (channel == 0) UpdateRootMotion();
}

void Actor::StopAnimations() {
    ++animationStops_;
    mesh_.StopAnimations();
    UpdateRootMotion();
}

void Actor::UpdateRootMotion() {
    const GraphicsMeshInstance::Channel& c = *mesh_.GetChannel(0);
    const float speed = c.running && c.animation ? c.animation->GetMoveSpeed() * c.speed : 0.0f;
    if (speed > 0.0f && std::isfinite(speed)) {
        // Written only when it changes: a steady play leaves the line clean.
        const Vec3 motion = GetCoords().GetRegionCoords().zAxis * speed;
        StoreIfChanged(motion_, motion);
        if (!rootMotion_) rootMotion_ = true;
    } else if (rootMotion_) {
        // Only the motion the animation gave is taken back; a motion set from
        // outside (physics, a test) stays.
        motion_ = Vec3();
        rootMotion_ = false;
    }
}

void Actor::AdvanceAnimations(int milliseconds) {
    if (milliseconds <= 0) return;
    mesh_.Update(milliseconds);
    UpdateRootMotion();
}

int Actor::ExecuteCommands() {
    int ran = 0;
    // A command may enqueue another; it runs in the same pass, in order. The
    // list is emptied once drained, keeping its storage for the next frames.
    while (nextCommand_ < commands_.size()) {
        std::unique_ptr<ActorConfigCommand> command = std::move(commands_[nextCommand_++]);
        if (command->handOnAsRun_) {
            --handOnsWaiting_;
            std::unique_ptr<NetPacket> packet(command->GetNetPacket());
            NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
            if (packet && connections.IsServer()) connections.SendServerToClient(packet.get());
        }
        command->Execute();
        ++ran;
    }
    commands_.clear();
    if (nextCommand_ != 0) nextCommand_ = 0;  // most frames run none: the line stays clean
    return ran;
}

void* ActorConfigCommand::operator new(std::size_t size) { return TakeRecycledBlock(size); }

void* ActorConfigCommand::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return TakeRecycledBlock(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void ActorConfigCommand::operator delete(void* block, std::size_t size) { GiveRecycledBlock(block, size); }

// Only a constructor failing inside a nothrow new comes here, with no size:
// the block goes back to the heap (which every recycled block came from).
void ActorConfigCommand::operator delete(void* block, const std::nothrow_t&) noexcept { ::operator delete(block); }

// What the frame reads of an actor: its first members (commands, motion)
// and its mesh's clocks, which come first in the mesh.
void Actor::PrefetchUpdate(int step) const {
    Entity::PrefetchUpdate(step);
    if (step == 0) {
        PrefetchRange(&commands_, reinterpret_cast<const char*>(&mesh_) + GraphicsMeshInstance::kFrameBytes);
    } else if (step == 1) {
        PrefetchObject(commands_.data());
    }
}

}  // namespace GAME
