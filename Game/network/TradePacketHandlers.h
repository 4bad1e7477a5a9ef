#pragma once
// The receive path's entries for the trade and gold packets: each hands its
// request to the receiving machine's inbound interface when the sending host
// speaks for the player it names.
namespace GAME {

class NetPacket;

void HandleTradeInitiatePacket(NetPacket& packet, int sourceHost);
void HandleTradeCancelPacket(NetPacket& packet, int sourceHost);
void HandleTradeSetGoldPacket(NetPacket& packet, int sourceHost);
void HandleTradeAddItemPacket(NetPacket& packet, int sourceHost);
void HandleTradeRemoveItemPacket(NetPacket& packet, int sourceHost);
void HandleTradeFinalizePacket(NetPacket& packet, int sourceHost);
void HandleGiveGoldPacket(NetPacket& packet, int sourceHost);

}  // namespace GAME
