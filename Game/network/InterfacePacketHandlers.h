/*
 * Declares one free function for each packet kind, all with the same shape: the packet by
 * reference, the sending host's number, and no result. A caller therefore cannot tell from the
 * call whether a packet was acted on or refused.
 */
#pragma once
// The receive path's entries for the network interface's packets: each
// checks who sent it, then calls the receiving machine's inbound interface
// with the packet's fields.
namespace GAME {

// The forward declaration is enough because the handlers take the packet by reference; a source
// file that reads its fields needs the full type.
class NetPacket;

// sourceHost travels beside the packet as an argument of its own, so the check of the sender need
// not rest on a field the packet carries.
void HandleCreateItemPacket(NetPacket& packet, int sourceHost);
void HandleCreateEntityPacket(NetPacket& packet, int sourceHost);
void HandleCreateItemTeleportPacket(NetPacket& packet, int sourceHost);
void HandleDestroyItemTeleportPacket(NetPacket& packet, int sourceHost);
void HandleAllPlayersHeartbeatPacket(NetPacket& packet, int sourceHost);
void HandleSinglePlayerHeartbeatPacket(NetPacket& packet, int sourceHost);
void HandleAllPlayersBasicInfoPacket(NetPacket& packet, int sourceHost);
void HandleSinglePlayerBasicInfoPacket(NetPacket& packet, int sourceHost);
void HandleBonusToClientPacket(NetPacket& packet, int sourceHost);
void HandleBonusToServerPacket(NetPacket& packet, int sourceHost);
void HandleQuestMessagePacket(NetPacket& packet, int sourceHost);
void HandleJoinPartyPacket(NetPacket& packet, int sourceHost);
void HandleInvitePartyPacket(NetPacket& packet, int sourceHost);
void HandleGameBalanceUpdatePacket(NetPacket& packet, int sourceHost);
void HandleRemoteMessagePacket(NetPacket& packet, int sourceHost);
void HandleRemoteWMessagePacket(NetPacket& packet, int sourceHost);
void HandleChatPacket(NetPacket& packet, int sourceHost);
void HandleQuestCommandMovePacket(NetPacket& packet, int sourceHost);
void HandleQuestCommandWalkPacket(NetPacket& packet, int sourceHost);
void HandleQuestCommandPlayAnimationPacket(NetPacket& packet, int sourceHost);
void HandleQuestCommandUseSkillPacket(NetPacket& packet, int sourceHost);
void HandleQuestCommandLockFixedItemPacket(NetPacket& packet, int sourceHost);

}  // namespace GAME
