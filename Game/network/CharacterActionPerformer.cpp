#include "Game/network/CharacterActionPerformer.h"

#include <memory>

#include "Engine/Engine.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActions.h"
#include "Game/controllers/ControllerBaseCharacter.h"
#include "Game/network/CharacterActionPackets.h"

namespace GAME {

namespace {

// The action a packet carries, for the character it names; null for a code
// that is not a character action's.
CharacterActionBase* Rebuild(NetPacket& received, uint32_t id) {
    switch (received.GetType()) {
        case IdleActionPacket::kType: return new IdleAction(id);
        case LongIdleActionPacket::kType: return new LongIdleAction(id);
        case MoveToPacket::kType: {
            auto& p = static_cast<MoveToPacket&>(received);
            return new MoveToAction(id, p.start, p.destination, p.targetId, p.skillNumber, p.speed);
        }
        case WalkPacket::kType: {
            auto& p = static_cast<WalkPacket&>(received);
            return new WalkAction(id, p.start, p.destination, p.targetId);
        }
        case PickUpItemPacket::kType: return new PickUpAction(id, static_cast<PickUpItemPacket&>(received).itemId);
        case UseItemPacket::kType: return new UseAction(id, static_cast<UseItemPacket&>(received).itemId);
        case AttackPacket::kType: {
            // The target-leading data does not travel: the copy aims at the place sent.
            auto& p = static_cast<AttackPacket&>(received);
            return new AttackAction(id, p.defenderId, p.location, p.skillNumber, p.seed, TargetLeadingData{});
        }
        case TakeStunPacket::kType: return new TakeStunAction(id);
        case ImmobilizePacket::kType: return new ImmobilizeAction(id);
        case TakeTrapPacket::kType: return new TakeTrapAction(id);
        case DiePacket::kType: return new DieAction(id, static_cast<DiePacket&>(received).deathHandlerIds);
        case ChatActionPacket::kType: return new ChatAction(id, static_cast<ChatActionPacket&>(received).targetId);
        case PlayAnimationActionPacket::kType: {
            // The animation block means nothing in this process: the type names the animation.
            auto& p = static_cast<PlayAnimationActionPacket&>(received);
            return new PlayAnimationAction(id, p.animationType, Name(), p.speedModifier, p.loop, p.iteration);
        }
        case EngageNpcPacket::kType:
            return new EngageNpcAction(id, static_cast<EngageNpcPacket&>(received).targetId, false, false);
        case SpawnActionPacket::kType: return new SpawnAction(id);
        case RespawnPacket::kType: return new RespawnAction(id, static_cast<RespawnPacket&>(received).respawnCoords);
        default: return nullptr;
    }
}

}  // namespace

void PerformCharacterActionPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<CharacterActionPacket&>(received);
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    const uint32_t id = packet.GetObjectId();
    // The server's own sends come back to it: it ran them as it sent them.
    if (sourceHost == connections.GetLocalHostID()) return;
    if (sourceHost != 0 && static_cast<int>(id >> 28) != sourceHost) {
        gEngine->Log(1, "Character action %d from host %d refused: character 0x%x is another host's",
                     packet.GetType(), sourceHost, id);
        return;
    }
    // The objects a death makes take the ids the dying character's machine chose: its own.
    if (sourceHost != 0 && packet.GetType() == DiePacket::kType)
        for (uint32_t made : static_cast<DiePacket&>(received).deathHandlerIds)
            if (made != 0 && static_cast<int>(made >> 28) != sourceHost) {
                gEngine->Log(1, "Character action %d from host %d refused: id 0x%x is another host's",
                             packet.GetType(), sourceHost, made);
                return;
            }
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    auto* character = objects.GetObject<Character>(id);
    auto* controller = character ? objects.GetObject<ControllerBaseCharacter>(character->GetControllerId()) : nullptr;
    if (!controller) {
        gEngine->Log(1, "Character action %d from host %d: object 0x%x is no character with a controller here",
                     packet.GetType(), sourceHost, id);
        return;
    }
    // A client's action reaches the other clients through the server.
    if (connections.IsServer() && sourceHost != 0)
        if (LocalNetwork* network = connections.GetNetwork())
            for (int host = 1; host < NetFrame::kMaxHosts; ++host)
                if (host != sourceHost && network->GetPeer(host)) connections.SendToHost(&packet, host);
    CharacterActionBase* action = Rebuild(received, id);
    if (!action) return;
    if (packet.preMove)
        action->SetPreMoveData(packet.preMoveDestination, packet.preMoveTargetId, packet.preMoveSkillReference,
                               packet.preMoveValue);
    // Run here only: the owner has sent it already.
    controller->LocalHandleAction(action);
}

}  // namespace GAME
