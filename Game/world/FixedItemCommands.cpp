/*
 * Turns three kinds of change to a fixed item into commands that can run here or travel as
 * packets. A command keeps the item's id and no pointer, so Execute looks the item up at the
 * moment it runs. GetNetPacket copies the command's fields into a new packet and the Make
 * functions do the reverse, so a field the receiver needs has to be handled in both. The skill
 * command can also send its own packet once it has run.
 */
#include "Game/world/FixedItemCommands.h"

#include <memory>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/network/ConfigCmdPackets.h"

namespace GAME {

FixedItemStateChangeConfigCmd::FixedItemStateChangeConfigCmd(uint32_t objectId, FixedItem_State state,
                                                             uint32_t userId, bool playSound)
    : ActorConfigCommand(objectId), state(state), userId(userId), playSound(playSound) {
    SetEnabled(true);
}

void FixedItemStateChangeConfigCmd::Execute() {
    // Instantaneous is always false here, so the change is played out in view, unlike the pending
    // state that FixedItem::InitialUpdate applies.
    if (FixedItem* item = FindObject<FixedItem>(GetActorId())) item->SetFixedItemState(state, userId, false, playSound);
}

NetPacket* FixedItemStateChangeConfigCmd::GetNetPacket() {
    auto* packet = new FixedItemStateChangeConfigCmdPacket();
    packet->objectId = GetActorId();
    packet->state = state;
    packet->targetId = userId;
    packet->doSound = playSound;
    return packet;
}

FixedItemTargetConfigCmd::FixedItemTargetConfigCmd(uint32_t objectId, uint32_t userId,
                                                   const std::vector<unsigned int>& targets)
    : ActorConfigCommand(objectId), userId(userId), targets(targets) {
    SetEnabled(true);
}

void FixedItemTargetConfigCmd::Execute() {
    if (FixedItem* item = FindObject<FixedItem>(GetActorId())) item->UseOnTarget(userId, targets);
}

NetPacket* FixedItemTargetConfigCmd::GetNetPacket() {
    auto* packet = new FixedItemTargetConfigCmdPacket();
    packet->objectId = GetActorId();
    // The user travels as primaryTargetId, and the Make function reads it back from there; the
    // targets go separately as a list.
    packet->primaryTargetId = userId;
    packet->targets.SetIdList(targets);
    return packet;
}

FixedItemSkillTargetConfigCmd::FixedItemSkillTargetConfigCmd(uint32_t objectId, uint32_t userId,
                                                             const std::vector<unsigned int>& targets)
    : ActorConfigCommand(objectId), userId(userId), targets(targets) {
    SetEnabled(true);
}

void FixedItemSkillTargetConfigCmd::Execute() {
    FixedItem* item = FindObject<FixedItem>(GetActorId());
    if (!item) return;
    item->UseSkillOnTargets(userId, targets);
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    // The flag is not part of the packet, so a command rebuilt from one starts with false and does
    // not send it on.
    if (!sendAfterRun || !connections.IsServer()) return;
    // The packet is only lent to SendServerToClient and is freed when this function returns.
    std::unique_ptr<NetPacket> packet(GetNetPacket());
    connections.SendServerToClient(packet.get());
}

NetPacket* FixedItemSkillTargetConfigCmd::GetNetPacket() {
    auto* packet = new FixedItemSkillTargetConfigCmdPacket();
    packet->objectId = GetActorId();
    packet->primaryTargetId = userId;
    packet->targets.SetIdList(targets);
    return packet;
}

// The cast is unchecked, so the caller must pass a packet of exactly this type. The new command
// belongs to the caller.
ActorConfigCommand* MakeFixedItemStateChangeConfigCmd(const NetPacket& received) {
    const auto& packet = static_cast<const FixedItemStateChangeConfigCmdPacket&>(received);
    return new FixedItemStateChangeConfigCmd(packet.GetObjectId(), static_cast<FixedItem_State>(packet.state),
                                             packet.targetId.GetId(), packet.doSound);
}

ActorConfigCommand* MakeFixedItemTargetConfigCmd(const NetPacket& received) {
    const auto& packet = static_cast<const FixedItemTargetConfigCmdPacket&>(received);
    return new FixedItemTargetConfigCmd(packet.GetObjectId(), packet.primaryTargetId.GetId(),
                                        packet.targets.GetIdList());
}

ActorConfigCommand* MakeFixedItemSkillTargetConfigCmd(const NetPacket& received) {
    const auto& packet = static_cast<const FixedItemSkillTargetConfigCmdPacket&>(received);
    return new FixedItemSkillTargetConfigCmd(packet.GetObjectId(), packet.primaryTargetId.GetId(),
                                             packet.targets.GetIdList());
}

}  // namespace GAME
