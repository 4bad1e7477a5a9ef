#include "Game/characters/CharConfigCommand.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/network/ConfigCmdPackets.h"

namespace GAME {

#define GAME_CHAR_CONFIG_TO_PACKET(type, name) packet->name = name;
#define GAME_CHAR_CONFIG_FROM_PACKET(type, name) , packet.name

#define GAME_DEFINE_CHAR_CONFIG_COMMAND(Command, Target, Packet, FIELDS, ACTION)             \
    void Command::Execute() {                                                                \
        Target* found = Singleton<ObjectManager>::Get()->GetObject<Target>(GetActorId());    \
        if (!found) return;                                                                  \
        Target& target = *found;                                                             \
        ACTION;                                                                              \
    }                                                                                        \
    NetPacket* Command::GetNetPacket() {                                                     \
        auto* packet = new Packet();                                                         \
        packet->objectId = GetActorId();                                                     \
        FIELDS(GAME_CHAR_CONFIG_TO_PACKET)                                                   \
        return packet;                                                                       \
    }

GAME_CHAR_CONFIG_COMMANDS(GAME_DEFINE_CHAR_CONFIG_COMMAND)

#define GAME_CHAR_CONFIG_MAKER(Command, Target, Packet, FIELDS, ACTION)   \
    ActorConfigCommand* Make##Command(const NetPacket& received) {        \
        const auto& packet = static_cast<const Packet&>(received);        \
        return new Command(packet.GetObjectId() FIELDS(GAME_CHAR_CONFIG_FROM_PACKET)); \
    }
GAME_CHAR_CONFIG_COMMANDS(GAME_CHAR_CONFIG_MAKER)
#undef GAME_CHAR_CONFIG_MAKER

#undef GAME_DEFINE_CHAR_CONFIG_COMMAND
#undef GAME_CHAR_CONFIG_TO_PACKET
#undef GAME_CHAR_CONFIG_FROM_PACKET

}  // namespace GAME
