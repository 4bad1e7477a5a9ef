#pragma once
// What a server lets a client do: the one list of the commands a client may
// send, with the objects each may act on, and the gates (PacketRegistry's
// ClientGate) that refuse the rest of a client's packets before anything is
// performed or handed on. A refusal writes one line: code, sending host,
// object and why; nothing else happens anywhere.
#include <cstdint>

namespace GAME {

class NetPacket;

// Which objects a client may order a command on.
enum class ClientRight : uint8_t {
    None,       // none: only the server sends it
    OwnObject,  // its own host's (the id's host bits): its player and its pets
    QuestDoor,  // a door that one of the quest actions opens or closes
};

// The right a client has for a command code; None for a code off the list.
ClientRight GetClientRight(int code);

// The gates, on the server, of the client packets that name objects or
// players: commands, party joins and invitations, item creation, quest
// messages and commands, and bonuses to share.
bool GateClientCommand(const NetPacket& packet, int sourceHost);
bool GateJoinParty(const NetPacket& packet, int sourceHost);
bool GateInviteParty(const NetPacket& packet, int sourceHost);
bool GateCreateItem(const NetPacket& packet, int sourceHost);
bool GateQuestMessage(const NetPacket& packet, int sourceHost);
bool GateQuestCommand(const NetPacket& packet, int sourceHost);
bool GateBonusToServer(const NetPacket& packet, int sourceHost);

// Trade requests (codes 38 to 43) pass the server's trade broker: offers
// checked against the sender's books, confirmations held until both are in.
bool GateTradeRequest(const NetPacket& packet, int sourceHost);
// Purchases and sell-backs speak for the sender's listed player.
bool GateMarketBuyer(const NetPacket& packet, int sourceHost);

// Writes the refusal line; returns false for the gate to return.
bool RefuseClientPacket(int code, int sourceHost, uint32_t objectId, const char* why);

}  // namespace GAME
