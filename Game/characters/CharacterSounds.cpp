// The character's sound paks and animation sounds.
#include "Game/characters/Character.h"

#include <algorithm>

#include "Engine/LoadTable.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/controllers/ControllerBaseCharacter.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {
// A ground probe starts this far above the feet, in actor heights, and finds
// the ground within that reach plus a tolerance.
constexpr float kGroundProbeHeights = 2.0f;
constexpr float kGroundTolerance = 0.25f;
}  // namespace

void Character::LoadSoundPak(const LoadTable& record, uint32_t& pakId, const char* key, const char* defaultRecord) {
    // A null default becomes an empty string, as a std::string cannot be made from null. An empty
    // name then leaves the pak already loaded and its id untouched.
    std::string name = record.GetString(key, defaultRecord ? defaultRecord : "");
    if (name.empty()) return;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    // A default the data does not hold is no designer's error: no log line for it.
    if (!record.HasKey(key) && !objects.LoadTableFile(name)) return;
    if (Object* previous = objects.GetObject(pakId)) objects.DestroyObjectEx(previous, "Project/Game/Character", __LINE__);
    // An object of another class is destroyed by the creation itself.
    SoundPak* sound = objects.CreateObjectFromFile<SoundPak>(name);
    // The previous pak is already destroyed here, so a failed load must reset the id to 0 rather
    // than leave the old one behind.
    pakId = sound ? sound->GetObjectId() : 0;
}

void Character::LoadAnimationSound(const LoadTable& record, const char* key, float chance) {
    // The record key doubles as the name the sound is filed under, so PlaySound must be asked with
    // the same text, as with "deathSound1" and "bodyFallSound".
    animationSound_.AddSound(Name(key), record.GetString(key, ""), chance);
}

void Character::LoadAnimationSound(const LoadTable& record, const char* key, const char* chanceKey) {
    // A record without the chance key gives a chance of 0.
    LoadAnimationSound(record, key, record.GetFloat(chanceKey, 0.0f));
}

SoundPak* Character::GetCriticalHitSound() { return GetSoundPak(CharacterSound_CriticalHit); }

void Character::PlayArmSwipeSound() const {
    if (SoundPak* sound = GetSoundPak(CharacterSound_Swipe)) sound->Play(GetPosition(), false, true);
}

void Character::PlayAttackSound() const {
    if (SoundPak* sound = GetSoundPak(CharacterSound_Attack)) sound->Play(GetPosition(), false, true);
}

void Character::PlayStunSound() {
    if (SoundPak* sound = GetSoundPak(CharacterSound_Stun)) sound->Play(GetPosition(), false, true);
}

void Character::PlayLootSound() {
    if (SoundPak* sound = GetSoundPak(CharacterSound_Loot)) sound->Play(GetPosition(), false, true);
}

void Character::PlayImpactSound() {
    // One draw comes first, pak or not. Its top value is 100 itself, which
    // must not deny a chance of 100.
    const float roll = RandomFloatRange(0.0f, 100.0f);
    // A chance of 25 hits for rolls below 25, and a chance of 0 never does, since no roll is below
    // 0.
    const bool hit = roll < impactSoundChance_ || impactSoundChance_ >= 100.0f;
    SoundPak* sound = GetSoundPak(CharacterSound_Impact);
    if (hit && sound) sound->Play(GetPosition(), false, true);
}

void Character::PlayDeathSound() { animationSound_.PlaySound(*this, Name("deathSound1"), nullptr); }

void Character::PlayAnimationSound(Actor& actor, const Name& name) { animationSound_.PlaySound(actor, name, nullptr); }

void Character::PlayFootstepSound() {
    // Indexed by the surface value, so the order must follow PhysicsSurface. The first entry is no
    // real pak; the range check below keeps it from being used.
    static const CharacterSoundPak kBySurface[] = {
        kNumCharacterSoundPaks,     CharacterSound_FootGrass, CharacterSound_FootDirt,  CharacterSound_FootSand,
        CharacterSound_FootSnow,    CharacterSound_FootStone, CharacterSound_FootWood, CharacterSound_FootWater,
    };
    World* world = gEngine->GetWorld();
    if (!world) return;
    const float reach = GetHeight() * kGroundProbeHeights;
    WorldVec3 start = GetPosition();
    // Starting above the feet lets ground a little higher than them be found. For a height of 1.8
    // the probe starts 3.6 up and accepts hits nearer than 3.85.
    start.Translate(Vec3(0.0f, reach, 0.0f));
    float distance = kInfinity;
    PhysicsSurface surface = PhysicsSurface_Default;
    world->GetIntersection(WorldRay(start, Vec3(0.0f, -1.0f, 0.0f)), distance, surface, 100, true);
    // The distance starts at infinity, so a probe that hits nothing ends here too.
    if (!(distance < reach + kGroundTolerance)) return;
    if (surface < PhysicsSurface_Grass || surface > PhysicsSurface_Water) return;
    if (SoundPak* sound = GetSoundPak(kBySurface[surface])) {
        sound->Play(GetPosition(), false, true);
        sound->Track(GetObjectId());
    }
}

void Character::PlayBodyFallSound(PhysicsSurface surface) {
    WorldCoords target = GetAttachedCoords(Name("Target"));
    // Water replaces the body fall sound altogether: even without a splash pak, or outside the
    // world, the normal sound is not played.
    if (surface == PhysicsSurface_Water) {
        SoundPak* splash = GetSoundPak(CharacterSound_Splash);
        if (splash && IsInWorld()) splash->Play(target.GetPosition(), false, true);
        return;
    }
    animationSound_.PlaySound(*this, Name("bodyFallSound"), &target);
}

void Character::PlayLoopingRunningSound() {
    SoundPak* sound = GetSoundPak(CharacterSound_LoopingRunning);
    // The playing check lets this be called repeatedly without stacking loops.
    if (!sound || sound->IsPlaying()) return;
    sound->Play(GetPathPosition(), true, true);
    sound->Track(GetObjectId());
}

void Character::StopLoopingRunningSound() {
    SoundPak* sound = GetSoundPak(CharacterSound_LoopingRunning);
    if (sound && sound->IsPlaying()) sound->FadeLastPlayedSound(runningSoundFadeTime_);
}

void Character::PlayLowHealthSoundIfNeeded(float life) {
    const float maximum = bio_.GetAttribute(CharAttributeType::Life);
    // The two levels keep life hovering around one value from repeating the warning. With a
    // maximum of 200, a trigger of 25 and a reset of 50, it sounds at 50 or less and is armed
    // again only at 100 or more. The flag is set and the controller told even when there is no
    // pak.
    if (!lowHealthPlayed_) {
        if (life > maximum * lowHealthTriggerLevel_ * 0.01f) return;
        lowHealthPlayed_ = true;
        if (SoundPak* sound = GetSoundPak(CharacterSound_LowHealth)) sound->Play(GetPosition(), false, true);
        if (auto* controller = FindController<ControllerBaseCharacter>()) controller->LowHealth();
    } else if (life >= maximum * lowHealthResetLevel_ * 0.01f) {
        lowHealthPlayed_ = false;
    }
}

void Character::RegisterNetSound(SoundPak* pak) {
    if (pak) netSounds_.push_back(pak->GetObjectId());
}

void Character::PlayNetSound(SoundPak* pak) {
    if (!pak) return;
    auto it = std::find(netSounds_.begin(), netSounds_.end(), pak->GetObjectId());
    if (it == netSounds_.end()) {
        gEngine->Log(2, "%s attempted to play an invalid Net Sound.", GetObjectName().c_str());
        return;
    }
    // Only the index into netSounds_ travels in the command, so the paks must be registered in the
    // same order wherever OnPlayNetSound looks it up. For a pak registered twice, the first index
    // is sent.
    Enqueue(new PlaySoundConfigCmd(GetObjectId(), static_cast<uint32_t>(it - netSounds_.begin())));
}

void Character::OnPlayNetSound(unsigned int index) {
    // The index comes from a command rather than from a local search, so it is checked before it
    // is used on the list.
    if (index >= netSounds_.size()) {
        gEngine->Log(2, "%s received config cmd to play an invalid Net Sound.", GetObjectName().c_str());
        return;
    }
    // The list holds ids, not pointers, so a pak that no longer exists is looked up as null and
    // stays silent.
    if (SoundPak* sound = Singleton<ObjectManager>::Get()->GetObject<SoundPak>(netSounds_[index]))
        sound->Play(GetPosition(), false, true);
}

}  // namespace GAME
