#pragma once
// The packets of the network interface's requests: item and entity creation,
// fixed-item teleports, trade, markets, quest commands and the game balance.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Game/items/ItemReplicaInfo.h"
#include "Game/network/PacketFields.h"

namespace GAME {

enum AnimationSet_Type : int32_t;

namespace PacketField {
// A list of numbers described by its size ("first" and the count), then one
// line per element ("second").
GAME_PACKET_FIELD_KIND(SizedIdVec, Plain<std::vector<uint32_t>>)
}  // namespace PacketField

// (Class, code, direction, route, fields in wire order). Market statuses are
// the markets' item status values, sent as signed numbers. A trade
// confirmation ends with the offer revision its sender confirmed, so one
// that crossed an offer change is recognised as stale.
#define GAME_REQUEST_PACKETS(X)                                                                                \
    X(CreateEntityPacket, 33, ServerToClient, None, (Coords, coords, "Coords: "), (Path, recordName, "Name: "), \
      (U32, objectId, "ObjectId: "))                                                                           \
    X(TradeInitiatePacket, 38, Both, To(receiverId), (U32, senderId, "Sender: "), (U32, receiverId, "Receiver: ")) \
    X(TradeCancelPacket, 39, Both, To(receiverId), (U32, senderId, "Sender: "), (U32, receiverId, "Receiver: "))   \
    X(TradeSetGoldPacket, 40, Both, To(receiverId), (U32, senderId, "Sender: "), (U32, receiverId, "Receiver: "),  \
      (U32, goldAmount, "goldAmount: "))                                                                       \
    X(TradeRemoveItemPacket, 42, Both, To(receiverId), (U32, senderId, "Sender: "),                            \
      (U32, receiverId, "Receiver: "), (U32, itemId, "Item Id: "))                                             \
    X(TradeFinalizePacket, 43, Both, To(receiverId), (U32, senderId, "Sender: "), (U32, receiverId, "Receiver: "),  \
      (U32, revision, "Revision: "))                                                                          \
    X(CreateItemTeleportPacket, 44, Both, EveryHost, (Coords, coords, "Coords: "), (U32, ownerId, "Owner: "),  \
      (U32, objectId, "ObjectId: "), (Raw, sectorTag, "SectorTag: "))                                          \
    X(DestroyItemTeleportPacket, 45, Both, EveryHost, (U32, objectId, "ObjectId: "),                           \
      (Unsent<WorldCoords>, coords))                                                                           \
    X(MarketC2SUpdateRequestPacket, 49, ClientToServer, None, (U32, marketId, "Market Id: "))                  \
    X(MarketC2SSellBackPacket, 50, ClientToServer, None, (U32, marketId, "Market Id: "), (U32, level, "Level: "), \
      (U32, seed, "Seed: "), (U32, itemIndex, "Item Index: "), (U32, buyerId, "Buyer Id: "))                   \
    X(MarketC2SPurchaseRequestPacket, 51, ClientToServer, None, (U32, marketId, "Market Id: "),                \
      (U32, level, "Level: "), (U32, seed, "Seed: "), (U32, itemIndex, "Item Index: "),                        \
      (U32, buyerId, "Buyer Id: "))                                                                            \
    X(MarketS2CStatusUpdatePacket, 52, ServerToClient, None, (U32, marketId, "Market Id: "),                   \
      (U32, itemIndex, "Item Index: "), (I32, status, "Status: "))                                             \
    X(MarketS2CPurchaseDeniedPacket, 53, ServerToClient, None, (U32, marketId, "Market Id: "),                 \
      (U32, itemIndex, "Item Index: "), (U32, buyerId, "Buyer Id: "), (I32, status, "Status: "))               \
    X(MarketS2CPurchaseConfirmationPacket, 54, ServerToClient, None, (U32, marketId, "Market Id: "),           \
      (U32, itemIndex, "Item Index: "), (U32, buyerId, "Buyer Id: "))                                          \
    X(MarketS2CUpdatePacket, 55, ServerToClient, None, (U32, marketId, "Market Id: "),                         \
      (Path, marketName, "Market Name: "), (U32, level, "Level: "), (U32, seed, "Seed: "),                     \
      (SizedIdVec, soldIndexes, "Sold Item Index Size", "  Item Index: "))                                     \
    X(QuestCommandMovePacket, 56, ClientToServer, None, (U32, characterId, "Character Id: "),                  \
      (U32, targetId, "Target Id: "), (Vec3, targetPosition, "Target Pos: "),                                  \
      (Bool, allowInterruptions, "allow Interruptions: "))                                                     \
    X(QuestCommandWalkPacket, 57, ClientToServer, None, (U32, characterId, "Character Id: "),                  \
      (U32, targetId, "Target Id: "), (Vec3, targetPosition, "Target Pos: "),                                  \
      (Bool, allowInterruptions, "allow Interruptions: "))                                                     \
    X(QuestCommandPlayAnimationPacket, 58, ClientToServer, None, (U32, characterId, "Character Id: "),         \
      (Enum<AnimationSet_Type>, animationType, "Animation: "), (Bool, looping, "Looping: "),                   \
      (Bool, allowInterruptions, "allow Interruptions: "))                                                     \
    X(QuestCommandUseSkillPacket, 59, ClientToServer, None, (U32, characterId, "Character Id: "),              \
      (U32, targetId, "Target Id: "), (Path, skillName, "Skill Name: "),                                       \
      (Bool, allowInterruptions, "allow Interruptions: "))                                                     \
    X(QuestCommandLockFixedItemPacket, 60, ClientToServer, None, (U32, objectId, "Object Id: "),               \
      (Bool, locked, "Locked: "))                                                                              \
    X(GameBalanceUpdatePacket, 61, ServerToClient, None, (U32, level, "Game Balance Level: "))

GAME_REQUEST_PACKETS(GAME_DECLARE_NET_PACKET)

// An item to make (code 32): for a character, or dropped at the coordinates
// when the character id is 0. The description travels field by field. An
// item for a character goes to the character's host; a drop to every host.
class CreateItemPacket : public NetPacket {
public:
    static constexpr int32_t kType = 32;
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    CreateItemPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    uint32_t GetAddressee() const override { return characterId; }
    bool IsForEveryHost() const override { return characterId == 0; }

    uint32_t characterId = 0;
    WorldCoords coords;
    ItemReplicaInfo replica;
};

// An item put into the trade window (code 41): its place there, its base
// record, then the description in its network form.
class TradeAddItemPacket : public NetPacket {
public:
    static constexpr int32_t kType = 41;
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    TradeAddItemPacket() : NetPacket(kType) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;
    uint32_t GetAddressee() const override { return receiverId; }

    ItemReplicaInfo replica;
    Vec2 position;
    uint32_t senderId = 0;
    uint32_t receiverId = 0;
};

}  // namespace GAME
