// The trade and gold requests performed here: the inbound side hands each to
// the trade manager or pays the player.
#include <climits>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/TradeManager.h"
#include "Game/network/GameEngineNetworkInterface.h"

namespace GAME {

namespace {

TradeManager* Trades() { return gGameEngine ? gGameEngine->GetTradeManager() : nullptr; }

}  // namespace

// An invitation (or yes) to a player this machine no longer plays, its
// character loaded anew since, was passed on before the server heard that
// player go: the server ended it then and told the other side, so asking the
// new player would open, on a yes, a window the server holds no trade for.
void GameEngineInboundInterface::TradeInitiate(uint32_t senderId, uint32_t receiverId) {
    if (receiverId != 0 && gGameEngine && receiverId != gGameEngine->GetPlayerId()) return;
    if (TradeManager* trades = Trades()) trades->HandleInitiateTradeInbound(senderId);
}

void GameEngineInboundInterface::TradeCancel(uint32_t senderId, uint32_t) {
    if (TradeManager* trades = Trades()) trades->HandleCancelTradeInbound(senderId);
}

void GameEngineInboundInterface::TradeFinalize(uint32_t senderId, uint32_t, uint32_t revision) {
    if (TradeManager* trades = Trades()) trades->HandleFinalizeTradeInbound(senderId, revision);
}

void GameEngineInboundInterface::TradeAddItem(uint32_t senderId, uint32_t, const Vec2& position,
                                              const ItemReplicaInfo& replica) {
    if (TradeManager* trades = Trades()) trades->HandleAddItemInbound(senderId, position, replica);
}

void GameEngineInboundInterface::TradeRemoveItem(uint32_t senderId, uint32_t, uint32_t itemId) {
    if (TradeManager* trades = Trades()) trades->HandleRemoveItemInbound(senderId, itemId);
}

void GameEngineInboundInterface::TradeSetGoldAmount(uint32_t senderId, uint32_t, uint32_t goldAmount) {
    if (TradeManager* trades = Trades()) trades->HandleSetGoldAmountInbound(senderId, goldAmount);
}

void GameEngineInboundInterface::GiveGoldToPlayer(uint32_t playerId, int32_t amount) {
    // The lowest amount has no positive twin: its negation would overflow.
    if (amount == INT_MIN) {
        gEngine->Log(1, "GameEngine: gold amount %d for player 0x%x refused", amount, playerId);
        return;
    }
    Player* player = Singleton<ObjectManager>::Get()->GetObject<Player>(playerId);
    if (!player) return;
    if (amount > 0)
        player->AddMoney(static_cast<uint32_t>(amount));
    else
        player->SubtractMoney(static_cast<uint32_t>(-amount));
}

}  // namespace GAME
