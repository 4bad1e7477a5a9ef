#pragma once
// The commands addressed to one character that every machine must run alike.
// Each is one row of the table below; its class, its packet form and its
// registration for the receive path are generated from the row.
#include <cstdint>

#include "Engine/Actor.h"

namespace GAME {

class Character;

// A row: (command, class the target is looked up as, the packet that carries
// it, its fields, what Execute does with the target found). The fields follow
// the target id in the constructor, in their order; each is F(type, name), and
// the packet has a member of the same name. Execute does nothing when the
// target is missing or of another class.
#define GAME_CHAR_CONFIG_COMMANDS(X) \
    X(PlaySoundConfigCmd, Character, PlaySoundConfigCmdPacket, GAME_PLAY_SOUND_FIELDS, target.OnPlayNetSound(soundIndex))

#define GAME_PLAY_SOUND_FIELDS(F) F(uint32_t, soundIndex)

#define GAME_CHAR_CONFIG_MEMBER(type, name) type name{};
#define GAME_CHAR_CONFIG_PARAM(type, name) , type name##Value
#define GAME_CHAR_CONFIG_INIT(type, name) , name(name##Value)

// Copyable field by field; the command's flag (the base's second field) is set.
#define GAME_DECLARE_CHAR_CONFIG_COMMAND(Command, Target, Packet, FIELDS, ACTION) \
    class Command : public ActorConfigCommand {                                   \
    public:                                                                       \
        explicit Command(uint32_t targetId FIELDS(GAME_CHAR_CONFIG_PARAM))        \
            : ActorConfigCommand(targetId) FIELDS(GAME_CHAR_CONFIG_INIT) {        \
            SetEnabled(true);                                                     \
        }                                                                         \
        void Execute() override;                                                  \
        /* The packet with the target as its parent and every field (owned by the caller). */ \
        NetPacket* GetNetPacket() override;                                       \
        FIELDS(GAME_CHAR_CONFIG_MEMBER)                                           \
    };

GAME_CHAR_CONFIG_COMMANDS(GAME_DECLARE_CHAR_CONFIG_COMMAND)

#undef GAME_DECLARE_CHAR_CONFIG_COMMAND

// The command a received packet carries, for the packet catalogue's registration.
#define GAME_DECLARE_CHAR_CONFIG_MAKER(Command, Target, Packet, FIELDS, ACTION) \
    ActorConfigCommand* Make##Command(const NetPacket& received);
GAME_CHAR_CONFIG_COMMANDS(GAME_DECLARE_CHAR_CONFIG_MAKER)
#undef GAME_DECLARE_CHAR_CONFIG_MAKER

}  // namespace GAME
