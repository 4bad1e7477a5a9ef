#pragma once
// The receive path's entries for the market packets: each hands its request
// or answer to the receiving machine's inbound interface.
namespace GAME {

class NetPacket;

void HandleMarketUpdateRequestPacket(NetPacket& packet, int sourceHost);
void HandleMarketSellBackPacket(NetPacket& packet, int sourceHost);
void HandleMarketPurchaseRequestPacket(NetPacket& packet, int sourceHost);
void HandleMarketStatusUpdatePacket(NetPacket& packet, int sourceHost);
void HandleMarketPurchaseDeniedPacket(NetPacket& packet, int sourceHost);
void HandleMarketPurchaseConfirmationPacket(NetPacket& packet, int sourceHost);
void HandleMarketUpdatePacket(NetPacket& packet, int sourceHost);

}  // namespace GAME
