#include "Game/network/ClientRequests.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameRole.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/RequestPackets.h"

namespace GAME {

namespace {

// To the server alone, though the packet names the client's own player.
void ToServer(NetPacket& packet) { gEngine->GetNetworkConnectionManager()->SendToServerAlone(&packet); }

}  // namespace

void TellItemMade(const Player& player, const ItemReplicaInfo& made) {
    if (!IsNetworkClient() || made.objectId == 0) return;
    CreateItemPacket packet;
    packet.characterId = player.GetObjectId();
    packet.coords = player.GetCoords();
    packet.replica = made;
    ToServer(packet);
}

// A reward's item is asked by its record alone (no id): the server makes it.
void AskRewardItem(const Player& player, const std::string& record) {
    CreateItemPacket packet;
    packet.characterId = player.GetObjectId();
    packet.coords = player.GetCoords();
    packet.replica.baseName = record;
    ToServer(packet);
}

void TellGold(const Player& player, int64_t change) {
    if (!IsNetworkClient() || change == 0 || player.GetObjectId() != LocalPlayerId()) return;
    GiveGoldPacket packet;
    packet.playerId = player.GetObjectId();
    packet.goldAmount = static_cast<int32_t>(std::clamp<int64_t>(change, -0x7FFFFFFF, 0x7FFFFFFF));
    ToServer(packet);
}

}  // namespace GAME
