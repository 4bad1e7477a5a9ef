#include "Game/characters/CharConfigCommand.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"

namespace GAME {

#define GAME_DEFINE_CHAR_CONFIG_COMMAND(Command, Target, FIELDS, ACTION)                      \
    void Command::Execute() {                                                                \
        Target* found = Singleton<ObjectManager>::Get()->GetObject<Target>(GetActorId());    \
        if (!found) return;                                                                  \
        Target& target = *found;                                                             \
        ACTION;                                                                              \
    }

GAME_CHAR_CONFIG_COMMANDS(GAME_DEFINE_CHAR_CONFIG_COMMAND)

#undef GAME_DEFINE_CHAR_CONFIG_COMMAND

}  // namespace GAME
