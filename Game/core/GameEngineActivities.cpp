// The game engine's side of teleports and respawns: which activity runs for
// whom, the packets that start them on the other machine, and the view a
// player would have at a point.
#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameCamera.h"
#include "Game/core/GameEngine.h"
#include "Game/core/RespawnActivity.h"
#include "Game/core/TeleportActivity.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

namespace {
// Packs whole-number coordinates into the packet's float fields. The three senders below share it,
// so the same player and point go out whichever route the packet takes.
StartTeleportPacket MakeStartTeleportPacket(uint32_t playerId, int x, int y, int z) {
    StartTeleportPacket packet;
    packet.playerId = playerId;
    packet.x = static_cast<float>(x);
    packet.y = static_cast<float>(y);
    packet.z = static_cast<float>(z);
    return packet;
}
}  // namespace

// Two questions pick one of four activities: is this the machine's own player, and does this
// machine act as server or single player. On a client, another player's id gives
// TeleportNonLocalClientActivity. The local call and both inbound handlers end here.
void GameEngine::InstallTeleportActivity(uint32_t playerId, int x, int y, int z) {
    bool mainPlayer = playerId == GetPlayerId();
    TeleportActivity* activity = nullptr;
    // In each branch the cast gives the conditional expression one common pointer type; pointers
    // to two sibling classes would not convert to each other.
    if (mainPlayer)
        activity = IsServerOrSingle() ? static_cast<TeleportActivity*>(new TeleportLocalServerActivity())
                                      : new TeleportLocalClientActivity();
    else
        activity = IsServerOrSingle() ? static_cast<TeleportActivity*>(new TeleportNonLocalServerActivity())
                                      : new TeleportNonLocalClientActivity();
    // Started before it is installed, so the manager receives an activity that already has its
    // player and destination.
    activity->Start(x, y, z, playerId);
    ActivityManager::Get()->InstallActivity(activity);
}

void GameEngine::InitiatePlayerTeleport(int x, int y, int z) { InstallTeleportActivity(GetPlayerId(), x, y, z); }

void GameEngine::StoC_StartTeleportOutbound(uint32_t playerId, int x, int y, int z) {
    StartTeleportPacket packet = MakeStartTeleportPacket(playerId, x, y, z);
    gEngine->GetNetworkConnectionManager()->SendServerToClient(&packet);
}

void GameEngine::CtoS_StartTeleportOutbound(uint32_t playerId, int x, int y, int z) {
    StartTeleportPacket packet = MakeStartTeleportPacket(playerId, x, y, z);
    gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet);
}

// The id may name this machine's own player or someone else's; InstallTeleportActivity tells them
// apart.
void GameEngine::StoC_StartTeleportInbound(uint32_t playerId, int x, int y, int z) {
    InstallTeleportActivity(playerId, x, y, z);
}

// A player's regions load once at a time: a request while its teleport or
// respawn loads is refused, so a client cannot pile up activities here.
bool GameEngine::IsLoadFreeFor(uint32_t playerId, const char* what, int senderHost) const {
    // A loader found for the player means a load is still running; no loader means the request may
    // go ahead.
    if (!FindNRLoader(playerId)) return true;
    gEngine->Log(1, "GameEngine: %s of player 0x%x from host %d refused: its regions are loading already", what,
                 playerId, senderHost);
    return false;
}

void GameEngine::CtoS_StartTeleportInbound(uint32_t playerId, int x, int y, int z, int senderHost) {
    // The sender is checked first, so a host naming another host's player is refused before the
    // load state is looked at, and one request logs at most one refusal.
    if (!IsPlayerOfSender(playerId, senderHost) || !IsLoadFreeFor(playerId, "teleport", senderHost)) return;
    InstallTeleportActivity(playerId, x, y, z);
}

void GameEngine::ServerPropegateTeleport(uint32_t playerId, int x, int y, int z) {
    PlayerManagerClient* client = GetPlayerManagerClient();
    if (!client) return;
    StartTeleportPacket packet = MakeStartTeleportPacket(playerId, x, y, z);
    uint32_t mainPlayer = GetPlayerId();
    for (const PlayerNetBasicInfo& player : client->GetPlayerInfoCache()) {
        uint32_t id = player.info.objectId;
        // This machine's player and the teleporting player are left out. With main player
        // 0x10000001 and teleporting player 0x20000001, a cached 0x30000001 is the one that gets
        // the packet, at host 3.
        if (id == mainPlayer || id == playerId) continue;
        gEngine->GetNetworkConnectionManager()->SendToHost(&packet, static_cast<int>(id >> 28));
    }
}

uint32_t GameEngine::StartRespawnForLocalPlayer(const WorldVec3& position) {
    RespawnActivity* activity = nullptr;
    if (IsServerOrSingle()) {
        activity = new RespawnLocalServerActivity();
    } else {
        activity = new RespawnLocalClientActivity();
        // A client loads its own side and also asks the server to load the same position; the
        // server answers in CtoS_StartServerRespawnInbound with a non-local activity.
        CtoS_InitiateServerRespawnLoaderOutbound(position);
    }
    activity->Start(position, GetPlayerId());
    ActivityManager::Get()->FastInstallActivity(activity);
    return activity->GetId();
}

void GameEngine::CtoS_InitiateServerRespawnLoaderOutbound(const WorldVec3& position) {
    StartServerRespawnPacket packet;
    packet.playerId = GetPlayerId();
    packet.location = position;
    gEngine->GetNetworkConnectionManager()->SendClientToServer(&packet);
}

void GameEngine::CtoS_StartServerRespawnInbound(uint32_t playerId, const WorldVec3& position, int senderHost) {
    if (!IsPlayerOfSender(playerId, senderHost) || !IsLoadFreeFor(playerId, "respawn", senderHost)) return;
    auto* activity = new RespawnNonLocalServerActivity();
    activity->Start(position, playerId);
    ActivityManager::Get()->InstallActivity(activity);
}

void GameEngine::InvokeSpawnCharacter(uint32_t) {}
void GameEngine::InvokeSpawnCharacter(uint32_t, const WorldVec3&) {}
void GameEngine::DefaultSpawn(uint32_t) {}
void GameEngine::HandleRespawnCharacter(uint32_t, const WorldVec3&) {}
void GameEngine::HandleSpawnCharacter(uint32_t) {}
void GameEngine::HandleSpawnCharacter(uint32_t, const WorldVec3&) {}

// Works on a temporary camera, so asking for a view does not move the one in use. The viewport is
// fixed at 1024 by 768, which keeps the result independent of the real window size.
void GameEngine::GetFrustumForPlayer(WorldFrustum& out, const WorldVec3& position) const {
    GameCamera camera;
    camera.SetTarget(position);
    camera.Update();
    camera.GetFrustum(Viewport{0, 0, 1024, 768}, out);
}

bool GameEngine::IsPlayerOfSender(uint32_t playerId, int senderHost) const {
    // kUnknownHost skips the ownership test, so handlers that take a senderHost must pass the real
    // host for the test to count.
    if (senderHost == kUnknownHost) return true;
    // The top four bits of a player id are its host: 0x20000007 passes from host 2 and is logged
    // and refused from host 3. A negative host other than kUnknownHost is refused too.
    if (senderHost >= 0 && (playerId >> 28) == static_cast<uint32_t>(senderHost)) return true;
    gEngine->Log(1, "GameEngine: host %d may not speak for player 0x%x", senderHost, playerId);
    return false;
}

}  // namespace GAME
