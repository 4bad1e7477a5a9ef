#pragma once
// The catalogue of requests that must reach the other side of a network game:
// the outbound kind sends each as a packet, the inbound kind performs it here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Region.h"
#include "Game/items/ItemEnums.h"

namespace GAME {

class Bonus;
class PlayerNetBasicInfo;
struct ItemReplicaInfo;
struct PlayerNetHeartbeatInfo;
struct Vec2;
struct NetworkInterfacePackets;

// The slots in their fixed order: (name, parameters). A trade confirmation
// carries the offer revision its sender confirmed. Character id 0 of
// CreateItem drops the item in the world; the description, when asked for,
// is filled only where the item is made.
#define GAME_NETWORK_INTERFACE_SLOTS(X)                                                                            \
    X(TradeInitiate, (uint32_t senderId, uint32_t receiverId))                                                     \
    X(TradeCancel, (uint32_t senderId, uint32_t receiverId))                                                       \
    X(TradeFinalize, (uint32_t senderId, uint32_t receiverId, uint32_t revision))                                  \
    X(TradeAddItem, (uint32_t senderId, uint32_t receiverId, const Vec2& position, const ItemReplicaInfo& replica)) \
    X(TradeRemoveItem, (uint32_t senderId, uint32_t receiverId, uint32_t itemId))                                  \
    X(TradeSetGoldAmount, (uint32_t senderId, uint32_t receiverId, uint32_t goldAmount))                           \
    X(GiveGoldToPlayer, (uint32_t playerId, int32_t amount))                                                       \
    X(CreateItem, (uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& replica,                \
                   std::u16string* description))                                                                  \
    X(CreateEntity, (const WorldCoords& coords, const std::string& recordName, uint32_t objectId))                 \
    X(CreateFixedItemTeleport, (const WorldCoords& coords, uint32_t ownerId, uint32_t objectId,                    \
                                const std::string& sectorTag, uint32_t host))                                      \
    X(DestroyFixedItemTeleport, (uint32_t objectId))                                                               \
    X(StoC_AllPlayersHeartbeat, (const std::vector<PlayerNetHeartbeatInfo>& players))                              \
    X(CtoS_SinglePlayerHeartbeat, (const PlayerNetHeartbeatInfo& player))                                          \
    X(StoC_AllPlayersUpdate, (const std::vector<PlayerNetBasicInfo>& players))                                     \
    X(CtoS_AddNewPlayer, (const PlayerNetBasicInfo& player))                                                       \
    X(HandleBonusToClient, (const Bonus& bonus, const uint32_t& playerId))                                         \
    X(HandleBonusToServer, (const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId))              \
    X(HandleQuestMessagePacket, (uint32_t senderId, bool isConditionSet, const std::vector<uint32_t>& words,       \
                                 uint32_t receiverId))                                                             \
    X(AddPlayerToParty, (uint32_t playerId, uint32_t partyId))                                                     \
    X(InvitePlayerToParty, (uint32_t playerId, uint32_t partyId))                                                  \
    X(GameBalanceUpdate, (int level))                                                                              \
    X(S2C_MarketUpdate, (uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed,          \
                         const std::vector<uint32_t>& soldIndexes))                                                \
    X(S2C_MarketPurchaseConfirmation, (uint32_t marketId, uint32_t itemIndex, uint32_t buyerId))                   \
    X(S2C_MarketPurchaseDenied, (uint32_t marketId, uint32_t itemIndex, uint32_t buyerId, MarketItemStatus status)) \
    X(S2C_MarketItemStatusUpdate, (uint32_t marketId, uint32_t itemIndex, MarketItemStatus status))                \
    X(C2S_MarketPurchaseRequest, (uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,            \
                                  uint32_t buyerId))                                                               \
    X(C2S_MarketSellBack, (uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex, uint32_t buyerId)) \
    X(C2S_MarketUpdateRequest, (uint32_t marketId))                                                                \
    X(DisplayMessageRemote, (uint32_t recipientId, uint32_t optionalInsert, bool asBubble,                         \
                             const std::string& textTag))                                                          \
    X(DisplayWMessageRemote, (uint32_t recipientId, bool asBubble, const std::u16string& text))                    \
    X(HandleChatMessage, (const std::u16string& sender, const std::u16string& message, uint8_t channel,            \
                          std::vector<uint32_t> recipients))                                                       \
    X(QuestCommandMove, (uint32_t characterId, uint32_t targetId, const WorldVec3& position, bool allowInterruptions)) \
    X(QuestCommandWalk, (uint32_t characterId, uint32_t targetId, const WorldVec3& position, bool allowInterruptions)) \
    X(QuestCommandPlayAnimation, (uint32_t characterId, int32_t animationType, bool looping, bool allowInterruptions)) \
    X(QuestCommandUseSkill, (uint32_t characterId, const std::string& skillName, uint32_t targetId,                \
                             bool allowInterruptions))                                                             \
    X(QuestCommandLockFixedItem, (uint32_t objectId, bool locked))

#define GAME_NETWORK_SLOT_PURE(Name, Params) virtual void Name Params = 0;
#define GAME_NETWORK_SLOT_OVERRIDE(Name, Params) void Name Params override;

class GameEngineNetworkInterface {
public:
    // One packet per kind the outbound side sends, reused for every send of
    // that kind; a copy copies every packet.
    GameEngineNetworkInterface();
    GameEngineNetworkInterface(const GameEngineNetworkInterface& other);
    GameEngineNetworkInterface& operator=(const GameEngineNetworkInterface& other);
    virtual ~GameEngineNetworkInterface();

    GAME_NETWORK_INTERFACE_SLOTS(GAME_NETWORK_SLOT_PURE)

    NetworkInterfacePackets& GetPackets() { return *packets_; }
    const NetworkInterfacePackets& GetPackets() const { return *packets_; }

private:
    std::unique_ptr<NetworkInterfacePackets> packets_;
};

// Sends every request as its member packet through the engine's connection manager.
class GameEngineOutboundInterface : public GameEngineNetworkInterface {
public:
    GAME_NETWORK_INTERFACE_SLOTS(GAME_NETWORK_SLOT_OVERRIDE)
};

// Performs every request on this machine, on the game engine and its managers.
// Who sent a request is checked by the receive path's handlers before they call it.
class GameEngineInboundInterface : public GameEngineNetworkInterface {
public:
    GAME_NETWORK_INTERFACE_SLOTS(GAME_NETWORK_SLOT_OVERRIDE)
};

#undef GAME_NETWORK_SLOT_PURE
#undef GAME_NETWORK_SLOT_OVERRIDE

}  // namespace GAME
