/*
 * Saves the monster's state followed by one flag, and on restoring applies the two parts only
 * after both have been read into locals.
 */
#include "Game/characters/SpiritHost.h"

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Game/core/BinaryWriter.h"

namespace GAME {

GAME_DEFINE_CLASS(SpiritHost, Monster)

void SpiritHost::SaveState(BinaryWriter& writer) {
    Monster::SaveState(writer);
    writer.WriteBool(animated_);
}

bool SpiritHost::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a state cut anywhere changes nothing.
    SavedMonsterPart monster;
    if (!ReadSavedMonsterPart(reader, monster)) return false;
    // Read as 32 bits to match the four bytes the flag takes; a nonzero value means true.
    uint32_t animated = 0;
    if (!reader.ReadUInt32(animated)) {
        gEngine->Log(1, "SpiritHost::RestoreState (%s): the saved state ends at its animated flag",
                     GetObjectName().c_str());
        return false;
    }
    ApplySavedMonsterPart(monster);
    animated_ = animated != 0;
    return true;
}

}  // namespace GAME
