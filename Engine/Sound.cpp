#include "Engine/Sound.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(SoundPak, Object)

void SoundPak::Load(const LoadTable& table) { table.GetStringArray("soundFiles", sounds_); }

void SoundPak::Play(bool flag) { plays_.push_back(flag); }

void SoundPak::Play(const WorldVec3& position, int channel, bool flag) {
    plays_.push_back(flag);
    positions_.push_back(position);
    if (channel == 1) playing_ = true;
}

Jukebox* Jukebox::Get() { return &gEngine->GetJukebox(); }

void Jukebox::Reset() { *this = Jukebox(); }

AmbianceManager* AmbianceManager::Get() { return &gEngine->GetAmbianceManager(); }

}  // namespace GAME
