/*
 * Keeps one packet object of each listed kind side by side and by value, so a send needs no newly
 * built packet. The struct has no behaviour of its own: its owner fills the fields of one member
 * and passes that member on. Because a member outlives the send, its fields hold the values of the
 * previous request until they are overwritten, so a sender has to set each field that matters,
 * also those that go back to a default.
 */
#pragma once
// The network interface's member packets: one of each kind its outbound side
// sends, in the catalogue's order, refilled and resent for every request.
#include "Engine/ChatPacket.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerListPackets.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/WorldPackets.h"

namespace GAME {

struct NetworkInterfacePackets {
    CreateItemPacket createItem;
    CreateEntityPacket createEntity;
    CreateItemTeleportPacket createItemTeleport;
    DestroyItemTeleportPacket destroyItemTeleport;
    QuestMessagePacket questMessage;
    AllPlayersHeartbeatPacket allPlayersHeartbeat;
    SinglePlayerHeartbeatPacket singlePlayerHeartbeat;
    SinglePlayerBasicInfoPacket singlePlayerBasicInfo;
    AllPlayersBasicInfoPacket allPlayersBasicInfo;
    InvitePartyConfigCmdPacket inviteParty;
    BonusToClientPacket bonusToClient;
    BonusToServerPacket bonusToServer;
    JoinPartyConfigCmdPacket joinParty;
    GameBalanceUpdatePacket gameBalanceUpdate;
    // The market group covers both directions: the S2C members carry the server's answers to a
    // client, the C2S members a client's requests, each with its own handler on the receiving
    // side.
    MarketS2CUpdatePacket marketUpdate;
    MarketS2CStatusUpdatePacket marketStatusUpdate;
    MarketS2CPurchaseConfirmationPacket marketPurchaseConfirmation;
    MarketS2CPurchaseDeniedPacket marketPurchaseDenied;
    MarketC2SUpdateRequestPacket marketUpdateRequest;
    MarketC2SSellBackPacket marketSellBack;
    MarketC2SPurchaseRequestPacket marketPurchaseRequest;
    QuestCommandMovePacket questCommandMove;
    QuestCommandWalkPacket questCommandWalk;
    QuestCommandPlayAnimationPacket questCommandPlayAnimation;
    QuestCommandUseSkillPacket questCommandUseSkill;
    QuestCommandLockFixedItemPacket questCommandLockFixedItem;
    TradeInitiatePacket tradeInitiate;
    TradeFinalizePacket tradeFinalize;
    TradeCancelPacket tradeCancel;
    TradeAddItemPacket tradeAddItem;
    TradeRemoveItemPacket tradeRemoveItem;
    TradeSetGoldPacket tradeSetGold;
    GiveGoldPacket giveGold;
    RemoteMessagePacket remoteMessage;
    RemoteWMessagePacket remoteWMessage;
    ChatPacket chat;
};

}  // namespace GAME
