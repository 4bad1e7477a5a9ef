/*
 * Records sound requests instead of producing audio, and tracks which sounds count as still
 * playing. Sound paks ask the sound manager's two mute switches before recording a play, while
 * single sounds are followed by handle in the manager's playing list. The managers live in the
 * engine, so gEngine must be set before a Get or a pak play.
 */
#include "Engine/Sound.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"

namespace GAME {

GAME_DEFINE_CLASS(SoundPak, Object)

void SoundPak::Load(const LoadTable& table) { table.GetStringArray("soundFiles", sounds_); }

void SoundPak::Play(bool flag) {
    if (SoundManager::Get()->AreFlatSoundsMuted()) {
        SoundManager::Get()->CountMutedPlay();
        return;
    }
    plays_.push_back(flag);
}

void SoundPak::Play(const WorldVec3& position, bool loop, bool is3D) {
    if (SoundManager::Get()->AreWorldSoundsMuted()) {
        SoundManager::Get()->CountMutedPlay();
        return;
    }
    plays_.push_back(is3D);
    positions_.push_back(position);
    positioned_.push_back({position, loop, is3D});
    // A single play leaves the flag as it was, so a loop started earlier still counts as playing.
    if (loop || infiniteLoop_ || holdPlays_) playing_ = true;
}

Jukebox* Jukebox::Get() { return &gEngine->GetJukebox(); }

void Jukebox::Reset() { *this = Jukebox(); }

SoundManager* SoundManager::Get() { return &gEngine->GetSoundManager(); }

void SoundManager::Unload(SoundDescriptor& descriptor) {
    if (descriptor.file.empty()) return;
    EndSound(descriptor.handle);
    descriptor.file.clear();
    descriptor.playing = false;
    ++unloads_;
}

void SoundManager::Play2D(SoundDescriptor& descriptor, bool flag) {
    if (descriptor.file.empty()) return;
    if (flatMuted_) {
        ++mutedPlays_;
        return;
    }
    // Handles count up from 1 because 0 means no sound yet. Playing a descriptor again replaces
    // its handle, but the earlier one stays in the playing list.
    descriptor.handle = ++nextHandle_;
    descriptor.playing = true;
    playing_.push_back(descriptor.handle);
    plays_.push_back({descriptor.file, descriptor.handle, descriptor.volume, descriptor.playSetting, flag});
}

int SoundManager::PlayLength(const SoundDescriptor& descriptor) const {
    auto it = lengths_.find(descriptor.file);
    return descriptor.file.empty() || it == lengths_.end() ? -1 : it->second;
}

bool SoundManager::IsPlaying(const SoundDescriptor& descriptor) const {
    // Asks the list, not descriptor.playing, because EndSound gets only a handle and leaves that
    // flag set.
    return descriptor.handle != 0 &&
           std::find(playing_.begin(), playing_.end(), descriptor.handle) != playing_.end();
}

void SoundManager::EndSound(uint32_t handle) {
    auto it = std::find(playing_.begin(), playing_.end(), handle);
    if (it != playing_.end()) playing_.erase(it);
}

void SoundManager::UpdateVolume(SoundDescriptor& descriptor, float volume) {
    descriptor.volume = volume;
    volumeUpdates_.push_back({descriptor.handle, volume});
}

void SoundManager::FadeSound(uint32_t handle, int milliseconds, int value, bool flag) {
    fades_.push_back({handle, milliseconds, value, flag});
    // The sound ends at once; the fade time is only recorded.
    EndSound(handle);
}

AmbianceManager* AmbianceManager::Get() { return &gEngine->GetAmbianceManager(); }

}  // namespace GAME
