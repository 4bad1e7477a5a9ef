#pragma once
// The catalogue of requests that must reach the other side of a network game:
// the outbound kind sends each as a packet, the inbound kind performs it here.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Region.h"
#include "Game/items/ItemEnums.h"

namespace GAME {

class Bonus;
struct ItemReplicaInfo;
struct Vec2;

class GameEngineNetworkInterface {
public:
    virtual ~GameEngineNetworkInterface() = default;

    virtual void TradeInitiate(uint32_t senderId, uint32_t receiverId) = 0;
    virtual void TradeCancel(uint32_t senderId, uint32_t receiverId) = 0;
    // The revision is the offer revision the sender confirmed.
    virtual void TradeFinalize(uint32_t senderId, uint32_t receiverId, uint32_t revision) = 0;
    virtual void TradeAddItem(uint32_t senderId, uint32_t receiverId, const Vec2& position,
                              const ItemReplicaInfo& replica) = 0;
    virtual void TradeRemoveItem(uint32_t senderId, uint32_t receiverId, uint32_t itemId) = 0;
    virtual void TradeSetGoldAmount(uint32_t senderId, uint32_t receiverId, uint32_t goldAmount) = 0;
    virtual void GiveGoldToPlayer(uint32_t playerId, int32_t amount) = 0;
    virtual void CreateEntity(const WorldCoords& coords, const std::string& recordName, uint32_t objectId) = 0;
    virtual void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t objectId,
                                         const std::string& sectorTag, uint32_t host) = 0;
    virtual void DestroyFixedItemTeleport(uint32_t objectId) = 0;
    virtual void HandleQuestMessagePacket(uint32_t senderId, bool isConditionSet, const std::vector<uint32_t>& words,
                                          uint32_t receiverId) = 0;
    virtual void AddPlayerToParty(uint32_t playerId, uint32_t partyId) = 0;
    virtual void InvitePlayerToParty(uint32_t playerId, uint32_t partyId) = 0;
    virtual void GameBalanceUpdate(int level) = 0;
    virtual void DisplayMessageRemote(uint32_t recipientId, uint32_t optionalInsert, bool asBubble,
                                      const std::string& textTag) = 0;
    virtual void DisplayWMessageRemote(uint32_t recipientId, bool asBubble, const std::u16string& text) = 0;
    // Character id 0 drops the item in the world; the description, when asked for, is filled here only.
    virtual void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& replica,
                            std::u16string* description) = 0;
    virtual void HandleBonusToClient(const Bonus& bonus, const uint32_t& playerId) = 0;
    virtual void HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId) = 0;
    virtual void HandleChatMessage(const std::u16string& sender, const std::u16string& message, uint8_t channel,
                                   std::vector<uint32_t> recipients) = 0;
    virtual void QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                                  bool allowInterruptions) = 0;
    virtual void QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                                  bool allowInterruptions) = 0;
    virtual void QuestCommandPlayAnimation(uint32_t characterId, int32_t animationType, bool looping,
                                           bool allowInterruptions) = 0;
    virtual void QuestCommandUseSkill(uint32_t characterId, const std::string& skillName, uint32_t targetId,
                                      bool allowInterruptions) = 0;
    virtual void QuestCommandLockFixedItem(uint32_t objectId, bool locked) = 0;
    // Markets: the server's answers to every participant's client market, and
    // the participants' requests to the server market of the merchant id.
    virtual void S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed,
                                  const std::vector<uint32_t>& soldIndexes) = 0;
    virtual void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId) = 0;
    virtual void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                          MarketItemStatus status) = 0;
    virtual void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status) = 0;
    virtual void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                                           uint32_t buyerId) = 0;
    virtual void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                                    uint32_t buyerId) = 0;
    virtual void C2S_MarketUpdateRequest(uint32_t marketId) = 0;
};

// Sends every request as a packet through the engine's connection manager.
// Requests whose packets are not part of the module yet send nothing.
class GameEngineOutboundInterface : public GameEngineNetworkInterface {
public:
    void TradeInitiate(uint32_t senderId, uint32_t receiverId) override;
    void TradeCancel(uint32_t senderId, uint32_t receiverId) override;
    void TradeFinalize(uint32_t senderId, uint32_t receiverId, uint32_t revision) override;
    void TradeAddItem(uint32_t senderId, uint32_t receiverId, const Vec2& position,
                      const ItemReplicaInfo& replica) override;
    void TradeRemoveItem(uint32_t senderId, uint32_t receiverId, uint32_t itemId) override;
    void TradeSetGoldAmount(uint32_t senderId, uint32_t receiverId, uint32_t goldAmount) override;
    void GiveGoldToPlayer(uint32_t playerId, int32_t amount) override;
    void CreateEntity(const WorldCoords& coords, const std::string& recordName, uint32_t objectId) override;
    void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t objectId,
                                 const std::string& sectorTag, uint32_t host) override;
    void DestroyFixedItemTeleport(uint32_t objectId) override;
    void HandleQuestMessagePacket(uint32_t senderId, bool isConditionSet, const std::vector<uint32_t>& words,
                                  uint32_t receiverId) override;
    void AddPlayerToParty(uint32_t playerId, uint32_t partyId) override;
    void InvitePlayerToParty(uint32_t playerId, uint32_t partyId) override;
    void GameBalanceUpdate(int level) override;
    void DisplayMessageRemote(uint32_t recipientId, uint32_t optionalInsert, bool asBubble,
                              const std::string& textTag) override;
    void DisplayWMessageRemote(uint32_t recipientId, bool asBubble, const std::u16string& text) override;
    void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& replica,
                    std::u16string* description) override;
    void HandleBonusToClient(const Bonus& bonus, const uint32_t& playerId) override;
    void HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId) override;
    void HandleChatMessage(const std::u16string& sender, const std::u16string& message, uint8_t channel,
                           std::vector<uint32_t> recipients) override;
    void QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                          bool allowInterruptions) override;
    void QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                          bool allowInterruptions) override;
    void QuestCommandPlayAnimation(uint32_t characterId, int32_t animationType, bool looping,
                                   bool allowInterruptions) override;
    void QuestCommandUseSkill(uint32_t characterId, const std::string& skillName, uint32_t targetId,
                              bool allowInterruptions) override;
    void QuestCommandLockFixedItem(uint32_t objectId, bool locked) override;
    void S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed,
                          const std::vector<uint32_t>& soldIndexes) override;
    void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId) override;
    void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                  MarketItemStatus status) override;
    void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status) override;
    void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                                   uint32_t buyerId) override;
    void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                            uint32_t buyerId) override;
    void C2S_MarketUpdateRequest(uint32_t marketId) override;
};

// Performs every request on this machine, on the game engine and its managers.
class GameEngineInboundInterface : public GameEngineNetworkInterface {
public:
    void TradeInitiate(uint32_t senderId, uint32_t receiverId) override;
    void TradeCancel(uint32_t senderId, uint32_t receiverId) override;
    void TradeFinalize(uint32_t senderId, uint32_t receiverId, uint32_t revision) override;
    void TradeAddItem(uint32_t senderId, uint32_t receiverId, const Vec2& position,
                      const ItemReplicaInfo& replica) override;
    void TradeRemoveItem(uint32_t senderId, uint32_t receiverId, uint32_t itemId) override;
    void TradeSetGoldAmount(uint32_t senderId, uint32_t receiverId, uint32_t goldAmount) override;
    void GiveGoldToPlayer(uint32_t playerId, int32_t amount) override;
    void CreateEntity(const WorldCoords& coords, const std::string& recordName, uint32_t objectId) override;
    void CreateFixedItemTeleport(const WorldCoords& coords, uint32_t ownerId, uint32_t objectId,
                                 const std::string& sectorTag, uint32_t host) override;
    void DestroyFixedItemTeleport(uint32_t objectId) override;
    void HandleQuestMessagePacket(uint32_t senderId, bool isConditionSet, const std::vector<uint32_t>& words,
                                  uint32_t receiverId) override;
    void AddPlayerToParty(uint32_t playerId, uint32_t partyId) override;
    void InvitePlayerToParty(uint32_t playerId, uint32_t partyId) override;
    void GameBalanceUpdate(int level) override;
    void DisplayMessageRemote(uint32_t recipientId, uint32_t optionalInsert, bool asBubble,
                              const std::string& textTag) override;
    void DisplayWMessageRemote(uint32_t recipientId, bool asBubble, const std::u16string& text) override;
    void CreateItem(uint32_t characterId, const WorldCoords& coords, const ItemReplicaInfo& replica,
                    std::u16string* description) override;
    void HandleBonusToClient(const Bonus& bonus, const uint32_t& playerId) override;
    void HandleBonusToServer(const Bonus& bonus, const WorldVec3& position, const uint32_t& playerId) override;
    void HandleChatMessage(const std::u16string& sender, const std::u16string& message, uint8_t channel,
                           std::vector<uint32_t> recipients) override;
    void QuestCommandMove(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                          bool allowInterruptions) override;
    void QuestCommandWalk(uint32_t characterId, uint32_t targetId, const WorldVec3& position,
                          bool allowInterruptions) override;
    void QuestCommandPlayAnimation(uint32_t characterId, int32_t animationType, bool looping,
                                   bool allowInterruptions) override;
    void QuestCommandUseSkill(uint32_t characterId, const std::string& skillName, uint32_t targetId,
                              bool allowInterruptions) override;
    void QuestCommandLockFixedItem(uint32_t objectId, bool locked) override;
    void S2C_MarketUpdate(uint32_t marketId, const std::string& marketName, uint32_t level, uint32_t seed,
                          const std::vector<uint32_t>& soldIndexes) override;
    void S2C_MarketPurchaseConfirmation(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId) override;
    void S2C_MarketPurchaseDenied(uint32_t marketId, uint32_t itemIndex, uint32_t buyerId,
                                  MarketItemStatus status) override;
    void S2C_MarketItemStatusUpdate(uint32_t marketId, uint32_t itemIndex, MarketItemStatus status) override;
    void C2S_MarketPurchaseRequest(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                                   uint32_t buyerId) override;
    void C2S_MarketSellBack(uint32_t marketId, uint32_t level, uint32_t seed, uint32_t itemIndex,
                            uint32_t buyerId) override;
    void C2S_MarketUpdateRequest(uint32_t marketId) override;
};

}  // namespace GAME
