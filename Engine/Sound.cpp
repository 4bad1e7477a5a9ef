#include "Engine/Sound.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(SoundPak, Object)

void SoundPak::Load(const LoadTable& table) { table.GetStringArray("soundFiles", sounds_); }

void SoundPak::Play(bool flag) { plays_.push_back(flag); }

void SoundPak::Play(const WorldVec3& position, bool loop, bool is3D) {
    plays_.push_back(is3D);
    positions_.push_back(position);
    positioned_.push_back({position, loop, is3D});
    if (loop || infiniteLoop_ || holdPlays_) playing_ = true;
}

Jukebox* Jukebox::Get() { return &gEngine->GetJukebox(); }

void Jukebox::Reset() { *this = Jukebox(); }

SoundManager* SoundManager::Get() { return &gEngine->GetSoundManager(); }

AmbianceManager* AmbianceManager::Get() { return &gEngine->GetAmbianceManager(); }

}  // namespace GAME
