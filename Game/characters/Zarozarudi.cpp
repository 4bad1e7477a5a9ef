/*
 * Saves and restores the boss's two progress flags after its monster state, and puts the conduit
 * on the default player team.
 */
#include "Game/characters/Zarozarudi.h"

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Game/characters/Team.h"
#include "Game/core/BinaryWriter.h"

namespace GAME {

GAME_DEFINE_CLASS(Zarozarudi, Monster)
GAME_DEFINE_CLASS(ZarozarudiConduit, Monster)

void Zarozarudi::SaveState(BinaryWriter& writer) {
    Monster::SaveState(writer);
    writer.WriteBool(burstsLaunched_);
    writer.WriteBool(conduitDestroyed_);
}

bool Zarozarudi::RestoreState(BinaryReader& reader) {
    // Read whole before anything changes: a state cut anywhere changes nothing.
    SavedMonsterPart monster;
    if (!ReadSavedMonsterPart(reader, monster)) return false;
    uint32_t launched = 0, destroyed = 0;
    // The order must match SaveState: both values are plain 32-bit numbers, so swapped reads would
    // go unnoticed.
    if (!reader.ReadUInt32(launched) || !reader.ReadUInt32(destroyed)) {
        gEngine->Log(1, "Zarozarudi::RestoreState (%s): the saved state ends before its two flags",
                     GetObjectName().c_str());
        return false;
    }
    ApplySavedMonsterPart(monster);
    burstsLaunched_ = launched != 0;
    conduitDestroyed_ = destroyed != 0;
    return true;
}

void ZarozarudiConduit::InitialUpdate() {
    Monster::InitialUpdate();
    // Follows the monster's update so that this team replaces any set there. Its minor is 0, so
    // human teams are not its foes even with PvP on.
    SetTeam(TeamManager::DefaultPlayerTeam());
}

}  // namespace GAME
