#pragma once
// What becomes of a received packet this machine does not act on (yet), and
// the registration of a table's packet classes with such a handler.
#include <cstdint>

#include "Engine/PacketRegistry.h"

namespace GAME {

class GameEngineInboundInterface;
class NetPacket;

// The receiving machine's inbound interface (null without a game engine).
GameEngineInboundInterface* Inbound();
// The same, only when the sending host may speak for the player it names
// (null otherwise).
GameEngineInboundInterface* InboundFor(uint32_t playerId, int sourceHost);

// A request or command whose performer is still to come: one line
// (severity 1) naming the code and the sending host; nothing else happens.
void DropUnhandledPacket(NetPacket& packet, int sourceHost);
// A packet the engine stand-in only reads (it replicates no entity but the
// spawned players): its description is logged (severity 0).
void LogReceivedPacket(NetPacket& packet, int sourceHost);

}  // namespace GAME

// One PacketRegistration per row of a packet table: the class's maker and
// direction, the handler that drops it, and no client's.
#define GAME_REGISTER_PACKET_ROW(Class, ...) \
    PacketRegistration{Class::kType, &MakePacket<Class>, Class::kDirection, &DropUnhandledPacket, kServerOnly},
