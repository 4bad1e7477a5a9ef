#include "Game/network/CharacterActionPackets.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Game/network/CharacterActionPerformer.h"
#include "Game/network/ClientRights.h"
#include "Game/network/PacketHandlers.h"

namespace GAME {

GAME_CHARACTER_ACTION_PACKETS(GAME_DEFINE_ACTION_PACKET)

namespace {
// A received action is rebuilt and run on the copy of its character.
#define GAME_REGISTER_ACTION_ROW(Class, ...)                                                           \
    PacketRegistration{Class::kType, &MakePacket<Class>, Class::kDirection, &PerformCharacterActionPacket, \
                       &GateCharacterAction},
const PacketRegistration kCharacterActionRegistrations[] = {GAME_CHARACTER_ACTION_PACKETS(GAME_REGISTER_ACTION_ROW)};
#undef GAME_REGISTER_ACTION_ROW
}  // namespace

}  // namespace GAME
