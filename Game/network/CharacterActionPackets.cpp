#include "Game/network/CharacterActionPackets.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Game/network/PacketHandlers.h"

namespace GAME {

GAME_CHARACTER_ACTION_PACKETS(GAME_DEFINE_ACTION_PACKET)

namespace {
// The actions are rebuilt from their packets once they exist; until then a
// received action is logged and dropped.
const PacketRegistration registrations[] = {GAME_CHARACTER_ACTION_PACKETS(GAME_REGISTER_PACKET_ROW)};
}  // namespace

}  // namespace GAME
