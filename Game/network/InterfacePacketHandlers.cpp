#include "Game/network/InterfacePacketHandlers.h"

#include <algorithm>
#include <memory>

#include "Engine/ChatPacket.h"
#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerListPackets.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

namespace {

int LocalHost() { return gEngine->GetNetworkConnectionManager()->GetLocalHostID(); }

// Quest commands move, animate and lock what every player sees: only a host
// that has a player in the game (or this machine itself) may order them.
GameEngineInboundInterface* InboundForQuestCommand(int code, int sourceHost) {
    if (!gGameEngine) return nullptr;
    if (sourceHost != LocalHost()) {
        PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
        const std::vector<uint32_t>* players = server ? &server->GetPlayers() : nullptr;
        bool listed = players && std::any_of(players->begin(), players->end(), [sourceHost](uint32_t id) {
                          return (id >> 28) == static_cast<uint32_t>(sourceHost);
                      });
        if (!listed) {
            gEngine->Log(1, "GameEngine: quest command %d from host %d, which has no player in the game: dropped",
                         code, sourceHost);
            return nullptr;
        }
    }
    return gGameEngine->GetInboundNetworkInterface();
}

// A newly admitted player's host learns of the players this machine holds,
// then that the spawns are complete.
void SendSpawnsTo(int host) {
    if (host == LocalHost()) return;
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : gGameEngine->GetPlayerManagerServer()->GetPlayers()) {
        Player* player = objects.GetObject<Player>(id);
        if (!player) continue;
        if (std::unique_ptr<NetPacket> spawn = player->CreateSpawnNetPacket())
            connections.SendToHost(spawn.get(), host);
    }
    ServerSpawnCompletePacket complete;
    connections.SendToHost(&complete, host);
}

}  // namespace

// The server gives any character an item; a client only its own host's
// characters (it may not fill another player's bag). A drop is anyone's.
void HandleCreateItemPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<CreateItemPacket&>(received);
    const bool checked = packet.characterId != 0 && sourceHost != 0;
    if (GameEngineInboundInterface* inbound = checked ? InboundFor(packet.characterId, sourceHost) : Inbound())
        inbound->CreateItem(packet.characterId, packet.coords, packet.replica, nullptr);
}

void HandleCreateEntityPacket(NetPacket& received, int) {
    auto& packet = static_cast<CreateEntityPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->CreateEntity(packet.coords, packet.recordName, packet.objectId);
}

// The portal hooks check the host themselves.
void HandleCreateItemTeleportPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<CreateItemTeleportPacket&>(received);
    if (gGameEngine)
        gGameEngine->CreateFixedItemTeleportNetHook(packet.coords, packet.ownerId, packet.objectId, packet.sectorTag,
                                                    sourceHost);
}

void HandleDestroyItemTeleportPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<DestroyItemTeleportPacket&>(received);
    if (gGameEngine) gGameEngine->DestroyFixedItemTeleportNetHook(packet.objectId, sourceHost);
}

void HandleAllPlayersHeartbeatPacket(NetPacket& received, int) {
    auto& packet = static_cast<AllPlayersHeartbeatPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound()) inbound->StoC_AllPlayersHeartbeat(packet.players);
}

void HandleSinglePlayerHeartbeatPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<SinglePlayerHeartbeatPacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundFor(packet.player.objectId, sourceHost))
        inbound->CtoS_SinglePlayerHeartbeat(packet.player);
}

void HandleAllPlayersBasicInfoPacket(NetPacket& received, int) {
    auto& packet = static_cast<AllPlayersBasicInfoPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound()) inbound->StoC_AllPlayersUpdate(packet.players);
}

// A client announcing its player joins the game: admitted once, it is sent
// the spawns of the players here.
void HandleSinglePlayerBasicInfoPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<SinglePlayerBasicInfoPacket&>(received);
    GameEngineInboundInterface* inbound = InboundFor(packet.player.info.objectId, sourceHost);
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    if (!inbound || !server) return;
    const std::vector<uint32_t>& players = server->GetPlayers();
    bool known = std::find(players.begin(), players.end(), packet.player.info.objectId) != players.end();
    inbound->CtoS_AddNewPlayer(packet.player);
    if (!known) SendSpawnsTo(sourceHost);
}

void HandleBonusToClientPacket(NetPacket& received, int) {
    auto& packet = static_cast<BonusToClientPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->HandleBonusToClient(packet.bonus, packet.bonus.leadingWord);
}

void HandleBonusToServerPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<BonusToServerPacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundFor(packet.activePlayerId, sourceHost))
        inbound->HandleBonusToServer(packet.bonus, packet.position, packet.activePlayerId);
}

void HandleQuestMessagePacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<QuestMessagePacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundFor(packet.senderId, sourceHost))
        inbound->HandleQuestMessagePacket(packet.senderId, packet.isConditionSet, packet.words, packet.receiverId);
}

void HandleJoinPartyPacket(NetPacket& received, int) {
    auto& packet = static_cast<JoinPartyConfigCmdPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->AddPlayerToParty(packet.playerId, static_cast<uint32_t>(packet.partyId));
}

void HandleInvitePartyPacket(NetPacket& received, int) {
    auto& packet = static_cast<InvitePartyConfigCmdPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->InvitePlayerToParty(packet.playerId, static_cast<uint32_t>(packet.partyId));
}

// The server's own update reaches it too (the loopback), so every machine
// plays at the level the server worked out.
void HandleGameBalanceUpdatePacket(NetPacket& received, int) {
    auto& packet = static_cast<GameBalanceUpdatePacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound()) inbound->GameBalanceUpdate(static_cast<int>(packet.level));
}

void HandleRemoteMessagePacket(NetPacket& received, int) {
    auto& packet = static_cast<RemoteMessagePacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->DisplayMessageRemote(packet.receiverId, packet.optionalInsert, packet.asBubble, packet.textTag);
}

void HandleRemoteWMessagePacket(NetPacket& received, int) {
    auto& packet = static_cast<RemoteWMessagePacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->DisplayWMessageRemote(packet.receiverId, packet.asBubble, packet.text);
}

// A client's line reaches the server only; the server shows it and hands it
// to every client (the speaker's included, which shows its own line so).
void HandleChatPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<ChatPacket&>(received);
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound) return;
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    if (connections.IsServer() && sourceHost != LocalHost()) connections.SendServerToClient(&packet);
    inbound->HandleChatMessage(packet.sender, packet.message, packet.channel, packet.recipients);
}

void HandleQuestCommandMovePacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<QuestCommandMovePacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundForQuestCommand(packet.GetType(), sourceHost))
        inbound->QuestCommandMove(packet.characterId, packet.targetId, packet.targetPosition,
                                  packet.allowInterruptions);
}

void HandleQuestCommandWalkPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<QuestCommandWalkPacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundForQuestCommand(packet.GetType(), sourceHost))
        inbound->QuestCommandWalk(packet.characterId, packet.targetId, packet.targetPosition,
                                  packet.allowInterruptions);
}

void HandleQuestCommandPlayAnimationPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<QuestCommandPlayAnimationPacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundForQuestCommand(packet.GetType(), sourceHost))
        inbound->QuestCommandPlayAnimation(packet.characterId, static_cast<int32_t>(packet.animationType),
                                           packet.looping, packet.allowInterruptions);
}

void HandleQuestCommandUseSkillPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<QuestCommandUseSkillPacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundForQuestCommand(packet.GetType(), sourceHost))
        inbound->QuestCommandUseSkill(packet.characterId, packet.skillName, packet.targetId,
                                      packet.allowInterruptions);
}

void HandleQuestCommandLockFixedItemPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<QuestCommandLockFixedItemPacket&>(received);
    if (GameEngineInboundInterface* inbound = InboundForQuestCommand(packet.GetType(), sourceHost))
        inbound->QuestCommandLockFixedItem(packet.objectId, packet.locked);
}

namespace {
// The engine's chat line is registered by the module, like the other engine packets it reads.
const PacketRegistration chatRegistration{ChatPacket::kType, &MakePacket<ChatPacket>, PacketDirection::Both,
                                          &HandleChatPacket};
}  // namespace

}  // namespace GAME
