/*
 * Runs a set of effects on one character, which is held by object id and looked up again at each
 * use, so a character that has gone is simply skipped. LoadFromDatabase() reads the names and
 * creates the sounds, InitializeFxPak() turns the names into effect ids on the parent, and
 * Enable() then starts or stops them all through those ids. The parent must be set before
 * InitializeFxPak(), since the effects are made by the character itself. The active flag pairs
 * each start with one stop, which keeps the saved tint valid.
 */
#include "Game/characters/CharFxPak.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Game/characters/Character.h"

namespace GAME {

namespace {
const char* const kCharFxPakSource = "Project/Game/CharFxPak";

// The id is zeroed even when the sound has already gone, so the field never keeps a stale id.
void DestroyFxSound(uint32_t& id, int line) {
    if (SoundPak* sound = FindObject<SoundPak>(id)) Objects().DestroyObjectEx(sound, kCharFxPakSource, line);
    id = 0;
}

// The sound named under the key, or 0 when the key is empty or names no sound pak.
uint32_t CreateSound(const LoadTable& table, const char* key) {
    std::string record = table.GetString(key, "");
    if (record.empty()) return 0;
    SoundPak* sound = Objects().CreateObjectFromFile<SoundPak>(record);
    return sound ? sound->GetObjectId() : 0;
}
}  // namespace

CharFxPak::~CharFxPak() {
    DestroyFxSound(startSoundId_, 49);
    DestroyFxSound(stopSoundId_, 50);
    DestroyFxSound(activeSoundId_, 51);
}

Character* CharFxPak::FindParent() const { return Objects().GetObject<Character>(parentId_); }

void CharFxPak::LoadFromDatabase(const std::string& recordName) {
    if (recordName.empty()) return;
    Objects().LoadTableFile(recordName);
    const LoadTable& table = Objects().GetLoadTable(recordName);
    table.GetStringArray("particleEffectNames", particleNames_);
    table.GetStringArray("particleEffectAttachPoints", particleAttachPoints_);
    table.GetStringArray("meshEffectNames", meshNames_);
    useTint_ = table.GetBool("useTintColor", false);
    // Only three channels come from the record: one left out reads as 0, and alpha is fixed at 1.
    tint_ = Color(table.GetFloat("colorRed", 0.0f), table.GetFloat("colorGreen", 0.0f),
                  table.GetFloat("colorBlue", 0.0f), 1.0f);
    // A pack loaded again lets its earlier sounds go.
    DestroyFxSound(startSoundId_, 49);
    DestroyFxSound(stopSoundId_, 50);
    DestroyFxSound(activeSoundId_, 51);
    startSoundId_ = CreateSound(table, "startSound");
    stopSoundId_ = CreateSound(table, "stopSound");
    activeSoundId_ = CreateSound(table, "activeSound");
}

// With no parent the names are kept, so a later call can still create the effects.
void CharFxPak::InitializeFxPak() {
    UnLoad();
    LoadMesh();
    LoadParticle();
}

void CharFxPak::LoadParticle() {
    Character* parent = FindParent();
    if (!parent) return;
    for (size_t i = 0; i < particleNames_.size(); ++i) {
        // Attach points may be fewer than names: with three names and two points, the third effect
        // gets an empty attach point.
        const std::string& attachPoint = i < particleAttachPoints_.size() ? particleAttachPoints_[i] : std::string();
        particleIds_.push_back(parent->AddParticleEffect(particleNames_[i], attachPoint));
    }
    particleNames_.clear();
}

void CharFxPak::LoadMesh() {
    Character* parent = FindParent();
    if (!parent) return;
    for (const std::string& name : meshNames_) meshIds_.push_back(parent->AddMeshEffect(name));
    meshNames_.clear();
}

void CharFxPak::Enable(bool on) {
    if (on)
        Start();
    else
        Stop();
}

void CharFxPak::Start() {
    Character* parent = FindParent();
    // A second start must not get past here: it would save the pack's own tint as the character's,
    // and Stop() would then restore the wrong colour.
    if (!parent || active_) return;
    active_ = true;
    for (uint32_t id : meshIds_) parent->StartMeshEffect(id);
    for (uint32_t id : particleIds_) parent->StartParticleEffect(id);
    if (useTint_) {
        savedColor_ = parent->GetTintColor();
        parent->SetTintColor(tint_);
    }
    WorldVec3 position = parent->GetCoords().GetPosition();
    if (SoundPak* sound = FindObject<SoundPak>(startSoundId_)) sound->Play(position, false, true);
    if (SoundPak* sound = FindObject<SoundPak>(activeSoundId_)) {
        sound->Track(parentId_);
        sound->Play(position, true, true);
    }
}

void CharFxPak::Stop() {
    Character* parent = FindParent();
    if (!parent || !active_) return;
    active_ = false;
    for (uint32_t id : meshIds_) parent->StopMeshEffect(id);
    for (uint32_t id : particleIds_) parent->StopParticleEffect(id);
    if (useTint_) parent->SetTintColor(savedColor_);
    if (SoundPak* sound = FindObject<SoundPak>(activeSoundId_)) {
        sound->StopTracking();
        sound->FadeLastPlayedSound(activeSoundFadeTime_);
    }
    if (SoundPak* sound = FindObject<SoundPak>(stopSoundId_)) sound->Play(parent->GetCoords().GetPosition(), false, true);
}

void CharFxPak::UnLoad() {
    Stop();
    RemoveParticles();
    RemoveMesh();
    // Stop() returns early for an inactive pack or a missing parent, so the active sound is
    // untracked and stopped here in every case.
    if (SoundPak* sound = FindObject<SoundPak>(activeSoundId_)) {
        sound->StopTracking();
        sound->Stop();
    }
}

void CharFxPak::RemoveParticles() {
    if (Character* parent = FindParent())
        for (uint32_t& id : particleIds_) parent->RemoveParticleEffect(id);
    // The ids are dropped even without a parent, as only that character could use them.
    particleIds_.clear();
}

void CharFxPak::RemoveMesh() {
    if (Character* parent = FindParent())
        for (uint32_t& id : meshIds_) parent->RemoveMeshEffect(id);
    meshIds_.clear();
}

void CharFxPak::PreLoad() {
    for (uint32_t id : {startSoundId_, stopSoundId_, activeSoundId_})
        if (SoundPak* sound = FindObject<SoundPak>(id)) sound->PreLoad(0);
}

}  // namespace GAME
