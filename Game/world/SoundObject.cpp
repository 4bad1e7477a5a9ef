/*
 * Creates two sounds from the object's record and drives them from the frame update. Load makes
 * the sound objects, StartSound only arms each helper, and the helpers' Update calls do the actual
 * playing. The helpers keep ids and look the sound up at each use, so a sound that has gone shows
 * up as null. In the editor both helpers stay silent, and the object is made visible and
 * registered with the editor filter instead.
 */
#include "Game/world/SoundObject.h"

#include "Engine/EditorFilter.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

GAME_DEFINE_CLASS(SoundObject, Actor)

namespace {

// Returns 0 to mean no sound, both for an empty record and for one that can't be created.
uint32_t CreateSound(const std::string& record) {
    if (record.empty()) return 0;
    SoundPak* sound = Singleton<ObjectManager>::Get()->CreateObjectFromFile<SoundPak>(record);
    return sound ? sound->GetObjectId() : 0;
}

void DestroySound(uint32_t& id, int line) {
    if (SoundPak* sound = FindObject<SoundPak>(id))
        Singleton<ObjectManager>::Get()->DestroyObjectEx(sound, "Project/Game/SoundObject", line);
    // Cleared even when the sound was already gone, so the holder never keeps a stale id.
    id = 0;
}

// The cast drops the fraction: 0.0125 seconds become 12 ms.
int SoundSecondsToMs(float seconds) { return static_cast<int>(seconds * 1000.0f); }

}  // namespace

// ---------------------------------------------------------------------------

SoundPak* SoundAmbient::GetSound() const { return FindObject<SoundPak>(soundId_); }

SoundAmbient::~SoundAmbient() {
    if (SoundPak* sound = GetSound()) sound->Stop();
    DestroySound(soundId_, 1);
}

void SoundAmbient::Load(const LoadTable& table) { soundId_ = CreateSound(table.GetString("ambientSound", "")); }

void SoundAmbient::PreLoad() {
    if (SoundPak* sound = GetSound()) sound->PreLoad(0);
}

// Plays nothing itself; the next Update does, because active_ is now set.
void SoundAmbient::StartSound(bool looping) {
    active_ = true;
    looping_ = looping;
}

void SoundAmbient::StopSound() {
    active_ = false;
    if (SoundPak* sound = GetSound()) sound->Stop();
}

void SoundAmbient::Update(const WorldCoords& coords, int) {
    if (!active_ || gEngine->IsEditor()) return;
    SoundPak* sound = GetSound();
    if (!sound) return;
    const WorldVec3& ears = SoundManager::Get()->GetEarsPosition();
    if (!ears.GetRegion()) return;
    WorldVec3 location = sound->GetPlayLocation(coords);
    if (looping_) sound->DoFalloffCheck();
    // While active_ stays set, this also restarts a non-looping sound that has run out.
    if (!sound->IsPlaying()) {
        sound->SetInfiniteLoop(looping_);
        sound->Play(coords.GetPosition(), looping_, true);
    } else if (!looping_) {
        // With a falloff of 10 the reach is 80, and the squared distance is compared with 6400,
        // which saves a square root.
        const float reach = sound->GetFalloff() * 8.0f;
        if ((location - ears).LengthSquared() > reach * reach) sound->FadeLastPlayedSound(500);
    }
}

// ---------------------------------------------------------------------------

SoundPak* SoundPeriodic::GetSound() const { return FindObject<SoundPak>(soundId_); }

SoundPeriodic::~SoundPeriodic() { DestroySound(soundId_, 2); }

void SoundPeriodic::Load(const LoadTable& table) {
    soundId_ = CreateSound(table.GetString("periodicSound", ""));
    period_ = SoundSecondsToMs(table.GetFloat("soundPeriod", 0.0f));
    randomPeriod_ = table.GetBool("randomPeriod", false);
    minPeriod_ = SoundSecondsToMs(table.GetFloat("randomPeriodMin", 0.0f));
    maxPeriod_ = SoundSecondsToMs(table.GetFloat("randomPeriodMax", 0.0f));
}

void SoundPeriodic::PreLoad() {
    if (SoundPak* sound = GetSound()) sound->PreLoad(0);
}

void SoundPeriodic::StartSound() {
    if (!GetSound()) return;
    active_ = true;
    InitializeSoundPeriod();
}

void SoundPeriodic::InitializeSoundPeriod() {
    // Called again after every turn, so a random period is drawn anew each time.
    countdown_ = randomPeriod_ ? gGameEngine->GetRandomGen().IGenerate(minPeriod_, maxPeriod_) : period_;
}

void SoundPeriodic::Update(const WorldCoords& coords, int ms) {
    if (!active_ || gEngine->IsEditor()) return;
    countdown_ -= ms;
    if (countdown_ >= 1) return;
    SoundPak* sound = GetSound();
    // A sound still playing when its turn comes is not cut off or restarted; that turn is skipped
    // and a new period begins.
    if (sound && !sound->IsPlaying()) sound->Play(coords.GetPosition(), false, true);
    InitializeSoundPeriod();
}

// ---------------------------------------------------------------------------

SoundObject::~SoundObject() {
    if (gEngine->IsEditor()) EditorFilter::Get()->RemoveFilterObject(GetObjectId());
}

void SoundObject::Load(const LoadTable& table) {
    Actor::Load(table);
    ambient_.Load(table);
    periodic_.Load(table);
    startOnLoad_ = table.GetBool("startOnLoad", false);
    if (startOnLoad_) {
        ambient_.StartSound(true);
        periodic_.StartSound();
        // A nominal 1 ms step lets the ambient sound begin during loading, before the first frame
        // update.
        ambient_.Update(GetCoords(), 1);
        periodic_.Update(GetCoords(), 1);
    }
}

void SoundObject::PreLoad(bool flag) {
    Actor::PreLoad(flag);
    ambient_.PreLoad();
    periodic_.PreLoad();
}

void SoundObject::InitialUpdate() {
    Actor::InitialUpdate();
    // Without this check, StartSound(false) would switch off the looping that Load had chosen.
    if (!startOnLoad_) {
        ambient_.StartSound(false);
        periodic_.StartSound();
    }
    if (gEngine->IsEditor()) {
        SetVisibility(true);
        EditorFilter::Get()->AddFilterObject(GetObjectId(), 2);
    } else {
        SetVisibility(false);
    }
}

void SoundObject::UpdateSelf(int frameTimeMs) {
    ambient_.Update(GetCoords(), frameTimeMs);
    periodic_.Update(GetCoords(), frameTimeMs);
    Actor::UpdateSelf(frameTimeMs);
}

}  // namespace GAME
