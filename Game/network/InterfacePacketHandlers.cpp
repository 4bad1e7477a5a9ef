#include "Game/network/InterfacePacketHandlers.h"

#include <algorithm>
#include <memory>

#include "Engine/ChatPacket.h"
#include "Engine/Engine.h"
#include "Engine/Entity.h"
#include "Engine/LocalNetwork.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"
#include "Engine/PacketRegistry.h"
#include "Engine/ReplicationManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/GameRole.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/Bonus.h"
#include "Game/network/ClientRights.h"
#include "Game/network/GameEngineNetworkInterface.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerListPackets.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/ServerBooks.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

namespace {

int LocalHost() { return gEngine->GetNetworkConnectionManager()->GetLocalHostID(); }

// A newly admitted player's host learns of the players this machine holds
// (but its own), then that the spawns are complete.
void SendSpawnsTo(int host) {
    if (host == LocalHost()) return;
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (uint32_t id : gGameEngine->GetPlayerManagerServer()->GetPlayers()) {
        if (static_cast<int>(id >> 28) == host) continue;
        Player* player = objects.GetObject<Player>(id);
        if (!player) continue;
        if (std::unique_ptr<NetPacket> spawn = player->CreateSpawnNetPacket())
            connections.SendToHost(spawn.get(), host);
    }
    ServerSpawnCompletePacket complete;
    connections.SendToHost(&complete, host);
}

// The sending host's player lets go of the item it drops, on this machine too.
void TakeDropFromSender(const CreateItemPacket& packet, int sourceHost) {
    PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    PlayerManagerClient* list = gGameEngine->GetPlayerManagerClient();
    const uint32_t playerId =
        server ? server->GetPlayerOfHost(sourceHost) : list ? list->GetPlayerIdFromHostId(sourceHost) : 0;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    const uint32_t item = packet.replica.objectId;
    Player* player = objects.GetObject<Player>(playerId);
    if (!player || item == 0 || !player->HasItem(item)) return;
    player->TakeItemFromCharacter(item);
    if (Object* held = objects.GetObject(item)) objects.DestroyObjectEx(held, "Project/Game/InterfacePacketHandlers", __LINE__);
}

// A client's word of an item for its own player (the gate checked it is its
// listed player): a quest's reward it asks for (a record, no id), made here
// and given there; or an item its machine made, which the books take when
// the server owes it or the merchant its purchase word named sells it.
void TakeOwnPlayersItem(const CreateItemPacket& packet, int sourceHost) {
    Player* copy = Singleton<ObjectManager>::Get()->GetObject<Player>(packet.characterId);
    PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    if (!copy || !server) return;
    ServerBooks& books = server->GetBooks();
    bool quiet = false;
    const char* why = packet.replica.objectId == 0 ? books.GiveRewardItem(*copy, packet.replica.baseName, quiet)
                                                   : books.TakeMade(*copy, packet.replica, quiet);
    if (why && !quiet) RefuseClientPacket(packet.GetType(), sourceHost, packet.replica.objectId, why);
}

// A player refused admission leaves every world at once: its copies here and
// on the other clients go (its own machine keeps it), and what its machine
// sends of it later is handed on to no one, the server holding no copy.
void TurnAway(Player& copy, int host) {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    const LocalNetwork* network = connections.GetNetwork();
    ReplicaDestroyPacket destroy;
    destroy.objectId = copy.GetObjectId();
    for (int client = 1; network && client < NetFrame::kMaxHosts; ++client)
        if (client != host && network->IsConnected(client)) connections.HandOnTo(&destroy, client, host);
    Singleton<ObjectManager>::Get()->DestroyObjectEx(&copy, "Project/Game/InterfacePacketHandlers", __LINE__);
}

// The word on the trades of a player back (or of the one its host had
// before, whose trades its machine settles into the one it plays now).
void AnswerTrades(PlayerManagerServer& server, uint32_t player, uint32_t left) {
    server.GetTradeBroker().AnswerReturning(player);
    if (left != 0 && left != player) server.GetTradeBroker().AnswerReturning(left);
}

// The name of a host's player in the server's list; null when it has none.
const std::u16string* SpeakerName(int host) {
    PlayerManagerServer* server = gGameEngine->GetPlayerManagerServer();
    const uint32_t speaker = server ? server->GetPlayerOfHost(host) : 0;
    if (speaker == 0) return nullptr;
    for (const PlayerNetBasicInfo& entry : server->GetPlayerInfoCache())
        if (entry.info.objectId == speaker) return &entry.name;
    return nullptr;
}

}  // namespace

// The server gives any character an item; a client only its own host's
// characters (it may not fill another player's bag), and asks the server for
// a quest's item at one of its creatures (the gate took the claim). A
// client's drop is an item its player held (the server's gate checked it):
// it leaves the player's copy here before it lands.
void HandleCreateItemPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<CreateItemPacket&>(received);
    if (packet.characterId != 0 && sourceHost != 0 && sourceHost != LocalHost()) {
        if ((packet.characterId >> 28) == static_cast<uint32_t>(sourceHost))
            TakeOwnPlayersItem(packet, sourceHost);
        else
            MakeClaimedQuestItem(packet.characterId);
        return;
    }
    // The server's word giving this machine's player back an item its window
    // sold, made before the server took the sale, is passed over: the sale
    // happens there too, and leaves the server none of it. Likewise an item
    // alike one it offered in a trade, the offer not taken there yet.
    if (sourceHost == 0 && IsNetworkClient() && packet.characterId != 0 &&
        packet.characterId == LocalPlayerId() && !Objects().GetObject(packet.replica.objectId))
        if (PlayerManagerClient* players = gGameEngine->GetPlayerManagerClient();
            players && (players->GetKeptWords().CrossesSale(packet.replica) ||
                        players->GetKeptWords().CrossesOffer(packet.replica)))
            return;
    const bool checked = packet.characterId != 0 && sourceHost != 0;
    GameEngineInboundInterface* inbound = checked ? InboundFor(packet.characterId, sourceHost) : Inbound();
    if (!inbound) return;
    if (packet.characterId == 0 && sourceHost != 0 && sourceHost != LocalHost()) TakeDropFromSender(packet, sourceHost);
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
// the spawns of the players here. A client has one player in the list, one
// this server holds (its spawn came first), in no party yet; announcing
// another replaces it.
void HandleSinglePlayerBasicInfoPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<SinglePlayerBasicInfoPacket&>(received);
    const uint32_t id = packet.player.info.objectId;
    GameEngineInboundInterface* inbound = InboundFor(id, sourceHost);
    PlayerManagerServer* server = gGameEngine ? gGameEngine->GetPlayerManagerServer() : nullptr;
    if (!inbound || !server) return;
    const std::vector<uint32_t>& players = server->GetPlayers();
    const bool known = std::find(players.begin(), players.end(), id) != players.end();
    if (sourceHost != LocalHost() && !known) {
        Player* copy = Singleton<ObjectManager>::Get()->GetObject<Player>(id);
        if (!copy) {
            gEngine->Log(1, "GameEngine: host %d announces player 0x%x, which is not held here: refused", sourceHost,
                         id);
            return;
        }
        packet.player.info.partyId = 0;
        ServerBooks& books = server->GetBooks();
        // Its name is refused, not the player: its machine let go of the
        // one it had, and a host never stays without a player. It plays on
        // as the character its host played last, under that one's name,
        // account and rewards, so no name beyond the bound claims anything.
        if (const char* why = books.RefuseCharacter(sourceHost, packet.player.name, &packet.player.name))
            gEngine->Log(1, "GameEngine: host %d announces player 0x%x, %s: its name refused, it plays on as the "
                            "character before it",
                         sourceHost, id, why);
        // A character new to the session opens its account from what it
        // brings, which must lie within the records' limits; one its host
        // played before goes on with its account, whatever it brings.
        if (const char* why = books.RefuseAdmission(sourceHost, packet.player.name, *copy)) {
            gEngine->Log(1, "GameEngine: host %d announces player 0x%x, which brings %s: refused", sourceHost, id, why);
            TurnAway(*copy, sourceHost);
            return;
        }
        const uint32_t left = books.GetLeft(sourceHost);
        if (server->GetPlayerOfHost(sourceHost) != 0) {
            if (const char* why = server->ReplacePlayerOfHost(sourceHost, packet.player)) {
                gEngine->Log(1, "GameEngine: host %d announces player 0x%x in its player's place, which brings %s: refused",
                             sourceHost, id, why);
                TurnAway(*copy, sourceHost);
                return;
            }
            AnswerTrades(*server, id, books.GetLeft(sourceHost));
            return;
        }
        inbound->CtoS_AddNewPlayer(packet.player);
        if (!known) SendSpawnsTo(sourceHost);
        // Back after a cut (or with a character loaded anew): the word on the
        // trades its player had reaches it; its machine settles them.
        AnswerTrades(*server, id, left);
        return;
    }
    inbound->CtoS_AddNewPlayer(packet.player);
    if (!known) SendSpawnsTo(sourceHost);
}

void HandleBonusToClientPacket(NetPacket& received, int) {
    auto& packet = static_cast<BonusToClientPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->HandleBonusToClient(packet.bonus, packet.bonus.leadingWord);
}

// A client's bonus (checked by GateBonusToServer) is shared round where the
// server's copy of its player stands, not where the client says.
void HandleBonusToServerPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<BonusToServerPacket&>(received);
    GameEngineInboundInterface* inbound = InboundFor(packet.activePlayerId, sourceHost);
    if (!inbound) return;
    if (sourceHost != LocalHost()) {
        const Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(packet.activePlayerId);
        if (!player) return;
        packet.position = player->GetPosition();
    }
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
// to every client (the speaker's included, which shows its own line so),
// under the name of the speaker's player in the server's list.
void HandleChatPacket(NetPacket& received, int sourceHost) {
    auto& packet = static_cast<ChatPacket&>(received);
    GameEngineInboundInterface* inbound = Inbound();
    if (!inbound) return;
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    if (connections.IsServer() && sourceHost != LocalHost()) {
        const std::u16string* name = SpeakerName(sourceHost);
        if (!name) {
            gEngine->Log(1, "GameEngine: chat from host %d, which has no player in the game: dropped", sourceHost);
            return;
        }
        packet.sender = *name;
        connections.SendServerToClient(&packet);
    }
    inbound->HandleChatMessage(packet.sender, packet.message, packet.channel, packet.recipients);
}

// The server's gate has checked a client's quest command (GateQuestCommand).
void HandleQuestCommandMovePacket(NetPacket& received, int) {
    auto& packet = static_cast<QuestCommandMovePacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->QuestCommandMove(packet.characterId, packet.targetId, packet.targetPosition,
                                  packet.allowInterruptions);
}

void HandleQuestCommandWalkPacket(NetPacket& received, int) {
    auto& packet = static_cast<QuestCommandWalkPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->QuestCommandWalk(packet.characterId, packet.targetId, packet.targetPosition,
                                  packet.allowInterruptions);
}

void HandleQuestCommandPlayAnimationPacket(NetPacket& received, int) {
    auto& packet = static_cast<QuestCommandPlayAnimationPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->QuestCommandPlayAnimation(packet.characterId, static_cast<int32_t>(packet.animationType),
                                           packet.looping, packet.allowInterruptions);
}

void HandleQuestCommandUseSkillPacket(NetPacket& received, int) {
    auto& packet = static_cast<QuestCommandUseSkillPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->QuestCommandUseSkill(packet.characterId, packet.skillName, packet.targetId,
                                      packet.allowInterruptions);
}

void HandleQuestCommandLockFixedItemPacket(NetPacket& received, int) {
    auto& packet = static_cast<QuestCommandLockFixedItemPacket&>(received);
    if (GameEngineInboundInterface* inbound = Inbound())
        inbound->QuestCommandLockFixedItem(packet.objectId, packet.locked);
}

namespace {
// The engine's chat line is registered by the module, like the other engine packets it reads.
const PacketRegistration chatRegistration{ChatPacket::kType, &MakePacket<ChatPacket>, PacketDirection::Both,
                                          &HandleChatPacket, &GateChatLine};
}  // namespace

}  // namespace GAME
