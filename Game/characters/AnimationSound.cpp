/*
 * Ties event names to sound packs and plays them by chance. AddSound creates a pack and stores its
 * object id with the chance; PlaySound finds the pair by event, rolls, and plays the pack at a
 * position. Packs are looked up by id at each use, so one that no longer exists is skipped. The
 * destructor destroys those that remain.
 */
#include "Game/characters/AnimationSound.h"

#include "Engine/Entity.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {
const char* const kAnimationSoundSource = "Project/Game/AnimationSound";
}  // namespace

AnimationSound::~AnimationSound() {
    for (auto& [event, sound] : sounds_)
        if (Object* pak = Objects().GetObject(sound.first)) Objects().DestroyObjectEx(pak, kAnimationSoundSource, __LINE__);
}

void AnimationSound::AddSound(const Name& event, const std::string& soundRecord, float chance) {
    // Written as a negated test so that a NaN chance is refused along with zero and negative ones.
    if (soundRecord.empty() || !(chance > 0.0f)) return;
    SoundPak* pak = Objects().CreateObjectFromFile<SoundPak>(soundRecord);
    if (!pak) return;
    // The pack made for an event that has one already is not kept.
    if (!sounds_.emplace(event, std::make_pair(pak->GetObjectId(), chance)).second)
        Objects().DestroyObjectEx(pak, kAnimationSoundSource, __LINE__);
}

bool AnimationSound::PlaySound(Entity& entity, const Name& event, const WorldCoords* place) {
    const std::pair<uint32_t, float>* sound = Find(event);
    SoundPak* pak = sound ? Objects().GetObject<SoundPak>(sound->first) : nullptr;
    if (!pak) return false;
    // The roll runs from 0.1 to 100 and must not exceed the chance: at 25 a roll of 20 plays and
    // one of 60 doesn't, while 100 always plays.
    if (RandomFloatRange(0.1f, 100.0f) > sound->second) return false;
    pak->Play(place ? place->GetPosition() : entity.GetPosition(), false, true);
    return true;
}

void AnimationSound::PreLoad() {
    for (const auto& [event, sound] : sounds_)
        if (SoundPak* pak = Objects().GetObject<SoundPak>(sound.first)) pak->PreLoad(0);
}

const std::pair<uint32_t, float>* AnimationSound::Find(const Name& event) const {
    auto it = sounds_.find(event);
    return it == sounds_.end() ? nullptr : &it->second;
}

}  // namespace GAME
