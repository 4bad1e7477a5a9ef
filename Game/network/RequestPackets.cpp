/*
 * Serialises the network request packets and ties each packet code to its factory, direction,
 * handler and client gate. Most classes get their members from one expansion of
 * GAME_REQUEST_PACKETS, and a second expansion of the same list fills the registration table, so a
 * new row reaches both. The two packets that carry an item description are written out by hand and
 * added to the table by hand. For those, the writing and reading methods must agree field by
 * field. Handlers and gates are picked at compile time by specialising variable templates on the
 * packet class.
 */
#include "Game/network/RequestPackets.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Game/network/ClientRights.h"
#include "Game/network/InterfacePacketHandlers.h"
#include "Game/network/MarketPacketHandlers.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/TradePacketHandlers.h"

namespace GAME {

namespace PacketField {

// The bytes are exactly those of IdVec, in both directions; this kind differs only in how the list
// is described.
void SizedIdVec::Write(Out& out, const Type& value) { IdVec::Write(out, value); }
void SizedIdVec::Read(In& in, Type& value) { IdVec::Read(in, value); }
// Sold indexes 3 and 7 give the size label with 2, then two element lines with 3 and 7; an empty
// list gives the size line with 0 alone.
void SizedIdVec::Describe(Describer& describer, const Labels& labels, const Type& value) {
    describer.Describe(labels.first, static_cast<unsigned int>(value.size()));
    for (uint32_t element : value) describer.Describe(labels.second, element);
}

}  // namespace PacketField

// Codes 32 and 41 have no row in the list, so their members follow by hand.
GAME_REQUEST_PACKETS(GAME_DEFINE_NET_PACKET)

unsigned int CreateItemPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    // Zero here means a drop, and the packet then goes to every host.
    out.AddBytes<4>(&characterId);
    out.Add(coords);
    // From here on the replica travels one named member at a time. A member added to
    // ItemReplicaInfo is not sent until it is added here and in CopyInbound.
    out.AddBytes<4>(&replica.objectId);
    out.AddFileName(replica.baseName);
    out.AddFileName(replica.prefixName);
    out.AddFileName(replica.suffixName);
    out.AddFileName(replica.relicName);
    out.AddFileName(replica.relicBonus);
    out.AddBytes<4>(&replica.seed);
    out.AddBytes<4>(&replica.var1);
    return out.Done();
}

void CreateItemPacket::CopyInbound(const unsigned char* data, int length) {
    // Reads follow the order of PrepareOutBuffer; swapping two fields on one side only would put
    // each value in the wrong member.
    NetPacketInBuffer in(GetHeader(), data, length);
    in.RemoveBytes<4>(&characterId);
    in.Remove(coords);
    in.RemoveBytes<4>(&replica.objectId);
    in.Remove(replica.baseName);
    in.Remove(replica.prefixName);
    in.Remove(replica.suffixName);
    in.Remove(replica.relicName);
    in.Remove(replica.relicBonus);
    in.RemoveBytes<4>(&replica.seed);
    in.RemoveBytes<4>(&replica.var1);
}

std::string CreateItemPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Character ID: ", characterId);
    describer.Describe("Coords: ", coords);
    describer.Describe("Item ID: ", replica.objectId);
    describer.Describe("Item Name: ", replica.baseName);
    describer.Describe("Prefix: ", replica.prefixName);
    describer.Describe("PostFix: ", replica.suffixName);
    describer.Describe("Relic: ", replica.relicName);
    describer.Describe("Relic Bonus: ", replica.relicBonus);
    describer.Describe("Seed: ", replica.seed);
    describer.Describe("Var1: ", replica.var1);
    return describer.GetDescription();
}

unsigned int TradeAddItemPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    out.AddBytes<4>(&senderId);
    out.AddBytes<4>(&receiverId);
    out.AddBytes<4>(&position.x);
    out.AddBytes<4>(&position.y);
    // The base record goes ahead of the replication data because the reader takes it separately,
    // before ReadReplicationData.
    out.AddFileName(replica.baseName);
    replica.WriteReplicationData(out);
    return out.Done();
}

void TradeAddItemPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    in.RemoveBytes<4>(&senderId);
    in.RemoveBytes<4>(&receiverId);
    in.RemoveBytes<4>(&position.x);
    in.RemoveBytes<4>(&position.y);
    in.Remove(replica.baseName);
    // After a failed read the buffer is no longer at a known field, so the description is not read
    // from it.
    if (!in.Failed()) replica.ReadReplicationData(in);
}

std::string TradeAddItemPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    // Only the two players are described, even when verbose; the item and its place do not show.
    describer.Describe("Sender: ", senderId);
    describer.Describe("Receiver: ", receiverId);
    return describer.GetDescription();
}

namespace {
// Every request goes to the receiving machine's inbound interface through its handler.
template <class Packet>
constexpr PacketHandler kRequestHandler = nullptr;
// A specialisation must stand before the table that uses it. A listed class without one still
// compiles, but its row holds a null handler.
template <>
constexpr PacketHandler kRequestHandler<CreateEntityPacket> = &HandleCreateEntityPacket;
template <>
constexpr PacketHandler kRequestHandler<CreateItemTeleportPacket> = &HandleCreateItemTeleportPacket;
template <>
constexpr PacketHandler kRequestHandler<DestroyItemTeleportPacket> = &HandleDestroyItemTeleportPacket;
template <>
constexpr PacketHandler kRequestHandler<QuestCommandMovePacket> = &HandleQuestCommandMovePacket;
template <>
constexpr PacketHandler kRequestHandler<QuestCommandWalkPacket> = &HandleQuestCommandWalkPacket;
template <>
constexpr PacketHandler kRequestHandler<QuestCommandPlayAnimationPacket> = &HandleQuestCommandPlayAnimationPacket;
template <>
constexpr PacketHandler kRequestHandler<QuestCommandUseSkillPacket> = &HandleQuestCommandUseSkillPacket;
template <>
constexpr PacketHandler kRequestHandler<QuestCommandLockFixedItemPacket> = &HandleQuestCommandLockFixedItemPacket;
template <>
constexpr PacketHandler kRequestHandler<GameBalanceUpdatePacket> = &HandleGameBalanceUpdatePacket;
template <>
constexpr PacketHandler kRequestHandler<MarketC2SUpdateRequestPacket> = &HandleMarketUpdateRequestPacket;
template <>
constexpr PacketHandler kRequestHandler<MarketC2SSellBackPacket> = &HandleMarketSellBackPacket;
template <>
constexpr PacketHandler kRequestHandler<MarketC2SPurchaseRequestPacket> = &HandleMarketPurchaseRequestPacket;
template <>
constexpr PacketHandler kRequestHandler<MarketS2CStatusUpdatePacket> = &HandleMarketStatusUpdatePacket;
template <>
constexpr PacketHandler kRequestHandler<MarketS2CPurchaseDeniedPacket> = &HandleMarketPurchaseDeniedPacket;
template <>
constexpr PacketHandler kRequestHandler<MarketS2CPurchaseConfirmationPacket> =
    &HandleMarketPurchaseConfirmationPacket;
template <>
constexpr PacketHandler kRequestHandler<MarketS2CUpdatePacket> = &HandleMarketUpdatePacket;
template <>
constexpr PacketHandler kRequestHandler<TradeInitiatePacket> = &HandleTradeInitiatePacket;
template <>
constexpr PacketHandler kRequestHandler<TradeCancelPacket> = &HandleTradeCancelPacket;
template <>
constexpr PacketHandler kRequestHandler<TradeSetGoldPacket> = &HandleTradeSetGoldPacket;
template <>
constexpr PacketHandler kRequestHandler<TradeRemoveItemPacket> = &HandleTradeRemoveItemPacket;
template <>
constexpr PacketHandler kRequestHandler<TradeFinalizePacket> = &HandleTradeFinalizePacket;

// What a client may send of each (the server's answers none: a client's is refused).
template <class Packet>
constexpr ClientGate kRequestGate =
    Packet::kType >= QuestCommandMovePacket::kType && Packet::kType <= QuestCommandLockFixedItemPacket::kType
        ? &GateQuestCommand
        : kServerOnly;
// Trades pass the server's broker; purchases and sell-backs name the sender's player.
template <>
constexpr ClientGate kRequestGate<TradeInitiatePacket> = &GateTradeRequest;
// Trade codes lie outside the quest range 56 to 60, so without its own line TradeCancelPacket (39)
// would fall back to kServerOnly.
template <>
constexpr ClientGate kRequestGate<TradeCancelPacket> = &GateTradeRequest;
template <>
constexpr ClientGate kRequestGate<TradeSetGoldPacket> = &GateTradeRequest;
template <>
constexpr ClientGate kRequestGate<TradeRemoveItemPacket> = &GateTradeRequest;
template <>
constexpr ClientGate kRequestGate<TradeFinalizePacket> = &GateTradeRequest;
template <>
constexpr ClientGate kRequestGate<MarketC2SPurchaseRequestPacket> = &GateMarketBuyer;
template <>
constexpr ClientGate kRequestGate<MarketC2SSellBackPacket> = &GateMarketBuyer;
template <>
constexpr ClientGate kRequestGate<CreateItemTeleportPacket> = &GateCreatePortal;
// Only the object id travels in this packet, with neither owner nor coordinates, so it has a gate
// apart from the one for creation.
template <>
constexpr ClientGate kRequestGate<DestroyItemTeleportPacket> = &GateDestroyPortal;
// This request carries a market id and no buyer id, unlike the two packets gated by
// GateMarketBuyer.
template <>
constexpr ClientGate kRequestGate<MarketC2SUpdateRequestPacket> = &GateMarketUpdateRequest;

// The variadic part swallows the code, direction, route and fields of a list row; code and
// direction are read back from the class. The trailing comma is needed because the list puts no
// separator between rows.
#define GAME_REGISTER_REQUEST_ROW(Class, ...) \
    PacketRegistration{Class::kType, &MakePacket<Class>, Class::kDirection, kRequestHandler<Class>, kRequestGate<Class>},
// QuestCommandMovePacket (56) gets GateQuestCommand from the range test, while
// MarketS2CUpdatePacket (55) gets kServerOnly. Rows are not sorted by code: 32 and 41 come after
// 61, so a row's position says nothing about its code.
const PacketRegistration kRequestRegistrations[] = {
    GAME_REQUEST_PACKETS(GAME_REGISTER_REQUEST_ROW)
    PacketRegistration{CreateItemPacket::kType, &MakePacket<CreateItemPacket>, CreateItemPacket::kDirection,
                       &HandleCreateItemPacket, &GateCreateItem},
    PacketRegistration{TradeAddItemPacket::kType, &MakePacket<TradeAddItemPacket>, TradeAddItemPacket::kDirection,
                       &HandleTradeAddItemPacket, &GateTradeRequest},
};
#undef GAME_REGISTER_REQUEST_ROW
}  // namespace

}  // namespace GAME
