#pragma once
// What a server lets a client do: the one list of the commands a client may
// send, with the objects each may act on, and the gates (PacketRegistry's
// ClientGate) that refuse the rest of a client's packets before anything is
// performed or handed on. A refusal writes one line: code, sending host,
// object and why; nothing else happens anywhere.
#include <cstdint>

namespace GAME {

class Character;
class Item;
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
// The item of a client's quest claim the gate of item creation took at one
// of the server's creatures: made as the quest action makes it, and dropped
// there (nothing without such a claim).
void MakeClaimedQuestItem(uint32_t creatureId);
bool GateQuestMessage(const NetPacket& packet, int sourceHost);
bool GateQuestCommand(const NetPacket& packet, int sourceHost);
bool GateBonusToServer(const NetPacket& packet, int sourceHost);

// The gates of the rest of a client's packets: every code a client may send
// names one in its registration (a code without one is refused).
// Harmless from any client: what it asks is checked where it is performed,
// or it only shows a line to one player.
bool GateAnyClient(const NetPacket& packet, int sourceHost);
// A request that speaks for one player (a heartbeat, the announcement, a
// party answer, a teleport, region loading, a respawn, gold): that player
// is of the sender's host.
bool GateOwnPlayer(const NetPacket& packet, int sourceHost);
// A character action (63 to 78): on the sender's characters, a death's new
// objects under ids of its range.
bool GateCharacterAction(const NetPacket& packet, int sourceHost);
// A player's spawn (30): of the sender's host, one player per client host.
bool GateSpawnPlayer(const NetPacket& packet, int sourceHost);
// Personal portals (44, 45): the sender's listed player's own.
bool GateCreatePortal(const NetPacket& packet, int sourceHost);
bool GateDestroyPortal(const NetPacket& packet, int sourceHost);
// A market's listing (49): of a merchant, answered, so bounded per merchant and frame.
bool GateMarketUpdateRequest(const NetPacket& packet, int sourceHost);
// A chat line: handed to every client, so bounded per frame.
bool GateChatLine(const NetPacket& packet, int sourceHost);
// A teleported entity's place (106): the sender's own entity.
bool GateUpdatePosition(const NetPacket& packet, int sourceHost);

// What a client's machine may ask of the server in a frame (what it sends in
// one frame reaches the server in one delivery) where the answer or the
// hand-on costs the others: beyond it a request is refused.
constexpr unsigned kAnsweredRequestsPerFrame = 4;
constexpr unsigned kChatLinesPerFrame = 4;
// A client's market asks for its merchant's listing once, when it is made.
constexpr unsigned kListingRequestsPerMerchant = 1;
// A portal is an object made here and sent to every client.
constexpr unsigned kPortalRequestsPerFrame = 1;
// How far beyond the player's reach the server's copy of it may stand from
// an item it picks up: the copy follows its owner a replication round late.
constexpr float kPickUpTolerance = 2.0f;
// Whether the server's copy of a player stands near enough to the item lying
// here to pick it up (a quest item from any distance).
bool IsWithinPickUpReach(const Character& player, const Item& item);
// Trade requests (codes 38 to 43) pass the server's trade broker: offers
// checked against the sender's books, confirmations held until both are in.
bool GateTradeRequest(const NetPacket& packet, int sourceHost);
// Purchases and sell-backs speak for the sender's listed player.
bool GateMarketBuyer(const NetPacket& packet, int sourceHost);

// Writes the refusal line; returns false for the gate to return.
bool RefuseClientPacket(int code, int sourceHost, uint32_t objectId, const char* why);

}  // namespace GAME
