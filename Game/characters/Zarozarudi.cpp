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
    if (!Monster::RestoreState(reader)) return false;
    uint32_t launched = 0, destroyed = 0;
    // Both or neither: a state cut between them changes nothing.
    if (!reader.ReadUInt32(launched) || !reader.ReadUInt32(destroyed)) {
        gEngine->Log(1, "Zarozarudi::RestoreState (%s): the saved state ends before its two flags",
                     GetObjectName().c_str());
        return false;
    }
    burstsLaunched_ = launched != 0;
    conduitDestroyed_ = destroyed != 0;
    return true;
}

void ZarozarudiConduit::InitialUpdate() {
    Monster::InitialUpdate();
    SetTeam(TeamManager::DefaultPlayerTeam());
}

}  // namespace GAME
