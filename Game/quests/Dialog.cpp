/*
 * Plays spoken or silent lines of dialog and picks which line an npc or a merchant says next. A
 * pack is built from a database record by its Spawn, owns its lines and keeps one of them as the
 * current line while it runs. Speak picks the line and hands it the pack's own callback; Update
 * must then be called with the elapsed milliseconds, since that is where the end of the sound or
 * of the silent time is noticed. Completion runs from the line to the pack, which clears its
 * current line and then calls the caller's callback. Stop takes the same path early.
 */
#include "Game/quests/Dialog.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/core/MathUtility.h"

namespace GAME {

namespace {
// A line from three keys; null when both its tag and its file are empty.
Dialog* ReadLine(const LoadTable& table, const std::string& tagKey, const std::string& fileKey,
                 const std::string& volumeKey) {
    const char* tag = table.GetString(tagKey.c_str());
    const char* file = table.GetString(fileKey.c_str());
    // A tag without a sound file still makes a line: it shows text and is timed as a silent one.
    if (!*tag && !*file) return nullptr;
    auto* line = new Dialog();
    line->SetTextTag(tag);
    line->SetAudioFile(file);
    line->SetVolume(table.GetFloat(volumeKey.c_str()));
    return line;
}

// The record of a pack; null, logged, when the name names no record.
const LoadTable* PackRecord(const std::string& record, const char* kind) {
    const LoadTable* table = Singleton<ObjectManager>::Get()->LoadTableFile(record);
    if (!table) gEngine->Log(1, "%s: no dialog record \"%s\"", kind, record.c_str());
    return table;
}
}  // namespace

// ---- Dialog ----

Dialog::~Dialog() {
    // Without an engine the sound manager is left alone, so a line may outlive it.
    if (gEngine) SoundManager::Get()->Unload(descriptor_);
}

Dialog::Dialog(const Dialog& other)
    : textTag_(other.textTag_), audioFile_(other.audioFile_), playbackTime_(other.playbackTime_),
      silentTime_(other.silentTime_), speaking_(other.speaking_), played_(other.played_),
      currentVolume_(other.currentVolume_), baseVolume_(other.baseVolume_), onComplete_(other.onComplete_) {
    // The sound stays with the original: unloading the copy must not stop it.
    descriptor_.volume = other.descriptor_.volume;
}

// The old sound is unloaded before the descriptor is overwritten, or its handle would be lost. The
// self-check comes first because assigning a line to itself would otherwise unload its own sound.
// The callback pointer is shared with the original, not owned.
Dialog& Dialog::operator=(const Dialog& other) {
    if (this == &other) return *this;
    if (gEngine) SoundManager::Get()->Unload(descriptor_);
    textTag_ = other.textTag_;
    audioFile_ = other.audioFile_;
    playbackTime_ = other.playbackTime_;
    silentTime_ = other.silentTime_;
    descriptor_ = SoundDescriptor();
    descriptor_.volume = other.descriptor_.volume;
    speaking_ = other.speaking_;
    played_ = other.played_;
    currentVolume_ = other.currentVolume_;
    baseVolume_ = other.baseVolume_;
    onComplete_ = other.onComplete_;
    return *this;
}

// While the sound is playing the call is ignored and the new callback is dropped. A line without a
// sound file, or one whose play length comes back as -1, counts as played but not as speaking, so
// Update ends it by silentTime_ instead.
void Dialog::Speak(VoidCallbackFunctor* onComplete) {
    if (speaking_) return;
    playbackTime_ = -1;
    onComplete_ = onComplete;
    if (!audioFile_.empty()) {
        SoundManager& sound = *SoundManager::Get();
        sound.Unload(descriptor_);
        sound.Load(descriptor_, audioFile_);
        // The current volume is used, not the base one, so a fade set before the line starts still
        // holds.
        descriptor_.volume = currentVolume_;
        descriptor_.playSetting = kPlaySetting;
        sound.Play2D(descriptor_, true);
        playbackTime_ = sound.PlayLength(descriptor_);
        speaking_ = playbackTime_ != -1;
    } else {
        speaking_ = false;
    }
    played_ = true;
}

void Dialog::Update(int ms) {
    bool finished;
    if (!speaking_) {
        silentTime_ -= ms;
        // With 50 ms of silence and 16 ms updates the rest goes 34, 18, 2, -14, so the fourth
        // update finishes the line. A silent time of 0 finishes at the first update.
        finished = silentTime_ < 1;
    } else {
        finished = !SoundManager::Get()->IsPlaying(descriptor_);
    }
    if (finished && onComplete_) OnDialogComplete();
}

void Dialog::OnDialogComplete() {
    speaking_ = false;
    if (onComplete_) onComplete_->Call(0);
}

// The callback runs at once, without waiting for the fade-out, and it also runs for a silent line.
void Dialog::Stop() {
    if (speaking_) SoundManager::Get()->FadeSound(descriptor_.handle, 100, 0, false);
    OnDialogComplete();
}

void Dialog::SetVolumeFade(float factor) {
    // The factor applies to the base volume, so repeated calls do not add up: base 0.8 with factor
    // 0.5 gives 0.4 however often it is set.
    currentVolume_ = factor * baseVolume_;
    if (speaking_) SoundManager::Get()->UpdateVolume(descriptor_, currentVolume_);
}

std::u16string Dialog::GetText() {
    const LocalizationManager& text = *LocalizationManager::Instance();
    return text.Format("SimpleStringFormat", text.Format(textTag_.c_str()));
}

// ---- NpcDialogPak ----

NpcDialogPak::~NpcDialogPak() {
    // The pack owns its lines, including those given to AddDialog. currentLine_ merely points at
    // one of them, and onComplete_ belongs to the caller, so neither is deleted.
    delete defaultLine_;
    delete irritationLine_;
    for (Dialog* line : lines_) delete line;
    FreeMemory(ownCallback_);
}

NpcDialogPak* NpcDialogPak::Spawn(const std::string& record) {
    if (!PackRecord(record, "NpcDialogPak")) return nullptr;
    auto* pak = new NpcDialogPak();
    pak->LoadFromRecord(record);
    return pak;
}

// The block must be a VoidCallbackFunctor or null; the cast cannot check it.
void NpcDialogPak::FreeMemory(void* block) { delete static_cast<VoidCallbackFunctor*>(block); }

void NpcDialogPak::Update(int ms) {
    if (currentLine_) currentLine_->Update(ms);
}

void NpcDialogPak::Stop() {
    if (currentLine_) currentLine_->Stop();
}

void NpcDialogPak::SetVolumeFade(float factor) {
    if (currentLine_) currentLine_->SetVolumeFade(factor);
}

std::u16string NpcDialogPak::GetText() { return currentLine_ ? currentLine_->GetText() : std::u16string(); }

int NpcDialogPak::GetPlaybackTime() const { return currentLine_ ? currentLine_->GetPlaybackTime() : -1; }

bool NpcDialogPak::IsSpeaking() const { return currentLine_ && currentLine_->IsSpeaking(); }

// Takes ownership. The first line added becomes the default, so a record without a default line
// promotes its first numbered one.
void NpcDialogPak::AddDialog(Dialog* dialog) {
    if (!dialog) return;
    if (!defaultLine_)
        defaultLine_ = dialog;
    else
        lines_.push_back(dialog);
}

// The default line comes first, then the others at random without repeats until all are played.
// Each exhausted round costs one round trip, unless the count is -1, which never runs down. With 2
// round trips and three lines, six lines are heard after the default and the next call gives the
// irritation line. The count then stays at 0, so irritation repeats until a reset. Null is
// possible when the pack has nothing to say.
Dialog* NpcDialogPak::ChooseLine() {
    if (defaultLine_ && !defaultLine_->HasBeenPlayed()) return defaultLine_;
    if (defaultLine_ && lines_.empty() && !irritationLine_) return defaultLine_;
    if (lines_.empty()) return irritationLine_;
    std::vector<Dialog*> fresh;
    for (Dialog* line : lines_)
        if (!line->HasBeenPlayed()) fresh.push_back(line);
    if (fresh.empty()) {
        if (roundTripsLeft_ != -1) --roundTripsLeft_;
        for (Dialog* line : lines_) line->Reset();
        fresh = lines_;
    }
    if (roundTripsLeft_ == 0 && irritationLine_) {
        irritated_ = true;
        return irritationLine_;
    }
    return fresh[RandomInt(0, static_cast<int>(fresh.size()) - 1)];
}

void NpcDialogPak::Speak(VoidCallbackFunctor* onComplete) {
    // A running line is never interrupted here; the new callback is dropped with the request.
    if (currentLine_) return;
    onComplete_ = onComplete;
    FreeMemory(ownCallback_);
    // The line keeps a bare pointer to this functor, so it must live as long as the line is
    // current.
    ownCallback_ = new MemberCallback<NpcDialogPak>(this, &NpcDialogPak::OnDialogComplete);
    currentLine_ = ChooseLine();
    // With no line chosen, the caller's callback is not called.
    if (currentLine_) {
        spoken_ = true;
        currentLine_->Speak(ownCallback_);
    }
}

void NpcDialogPak::OnDialogComplete() {
    // Cleared first, so the caller's callback already finds the pack silent.
    currentLine_ = nullptr;
    if (onComplete_) onComplete_->Call(0);
}

void NpcDialogPak::ResetDialogs() {
    irritated_ = false;
    if (defaultLine_) defaultLine_->Reset();
    for (Dialog* line : lines_) line->Reset();
    roundTripsLeft_ = irritationRoundTrips_;
}

// Calms the npc without replaying the default line when there are others to choose from. With no
// others the default is marked unplayed, otherwise ChooseLine would go straight back to the
// irritation line.
Dialog* NpcDialogPak::ResetIrritation() {
    roundTripsLeft_ = irritationRoundTrips_;
    irritated_ = false;
    if (lines_.empty() && defaultLine_) defaultLine_->SetHasBeenPlayed(false);
    return defaultLine_;
}

void NpcDialogPak::LoadFromRecord(const std::string& record) {
    const LoadTable& table = Singleton<ObjectManager>::Get()->GetLoadTable(record);

    // Must be added before the numbered lines, because AddDialog makes the first one the default.
    AddDialog(ReadLine(table, "defaultDialogTextTag", "defaultDialogSoundFile", "defaultDialogSoundVolume"));
    if (Dialog* irritation = ReadLine(table, "irritationDialogTextTag", "irritationDialogSoundFile",
                                      "irritationDialogVolume")) {
        delete irritationLine_;
        irritationLine_ = irritation;
        // Read only along with an irritation line; without one the count keeps its earlier value.
        SetIrritationRoundTrips(table.GetInt("irritationRoundTrips"));
    }
    for (int n = 1; n <= 4; ++n) {
        std::string number = std::to_string(n);
        AddDialog(ReadLine(table, "dialogTextTag" + number, "dialogSoundFile" + number, "dialogSoundVolume" + number));
    }
    shortGreetingTime_ = table.GetInt("shortGreetingTimerTime");
    resetDistance_ = table.GetFloat("resetDistance");
}

Dialog* NpcDialogPak::GetPrimaryDialog() const {
    if (defaultLine_) return defaultLine_;
    return lines_.empty() ? nullptr : lines_.front();
}

// ---- MerchantDialogPak ----

MerchantDialogPak::~MerchantDialogPak() {
    delete greeting_;
    for (int i = 0; i < kSlots; ++i) {
        delete long_[i];
        delete short_[i];
        delete goodbye_[i];
    }
    FreeMemory(ownCallback_);
}

MerchantDialogPak* MerchantDialogPak::Spawn(const std::string& record) {
    if (!PackRecord(record, "MerchantDialogPak")) return nullptr;
    auto* pak = new MerchantDialogPak();
    pak->LoadFromRecord(record);
    return pak;
}

void MerchantDialogPak::FreeMemory(void* block) { delete static_cast<VoidCallbackFunctor*>(block); }

void MerchantDialogPak::Update(int ms) {
    if (currentLine_) currentLine_->Update(ms);
}

void MerchantDialogPak::Stop() {
    if (currentLine_) currentLine_->Stop();
}

void MerchantDialogPak::SetVolumeFade(float factor) {
    if (currentLine_) currentLine_->SetVolumeFade(factor);
}

std::u16string MerchantDialogPak::GetText() { return currentLine_ ? currentLine_->GetText() : std::u16string(); }

bool MerchantDialogPak::IsSpeaking() const { return currentLine_ && currentLine_->IsSpeaking(); }

// Picks at random among the filled slots not yet played; null when all slots are empty. Once all
// are played they are reset and any may come, so the last line heard can follow itself.
Dialog* MerchantDialogPak::Choose(Dialog* const (&set)[kSlots]) {
    Dialog* fresh[kSlots];
    int count = 0;
    for (Dialog* line : set)
        if (line && !line->HasBeenPlayed()) fresh[count++] = line;
    if (count == 0) {
        for (Dialog* line : set)
            if (line) {
                line->Reset();
                fresh[count++] = line;
            }
    }
    if (count == 0) return nullptr;
    return fresh[RandomInt(0, count - 1)];
}

// Unlike the npc pack, a new request cuts off the running line, and the old caller's callback runs
// before the new one is stored. When the mode yields no line, the new callback is not called.
void MerchantDialogPak::Speak(VoidCallbackFunctor* onComplete) {
    if (currentLine_) {
        // The stop calls the old callback through the old functor, freed below.
        Dialog* speaking = currentLine_;
        currentLine_ = nullptr;
        speaking->Stop();
    }
    onComplete_ = onComplete;
    FreeMemory(ownCallback_);
    ownCallback_ = new MemberCallback<MerchantDialogPak>(this, &MerchantDialogPak::OnDialogComplete);
    Dialog* chosen = nullptr;
    switch (dialogMode_) {
        // Without a greeting line, a long one serves instead.
        case kGreeting: chosen = greeting_ ? greeting_ : Choose(long_); break;
        case kLong: chosen = Choose(long_); break;
        case kShort: chosen = Choose(short_); break;
        case kGoodbye: chosen = Choose(goodbye_); break;
        default: break;
    }
    currentLine_ = chosen;
    if (currentLine_) currentLine_->Speak(ownCallback_);
}

void MerchantDialogPak::OnDialogComplete() {
    currentLine_ = nullptr;
    if (onComplete_) onComplete_->Call(0);
}

void MerchantDialogPak::ResetDialogs() {
    if (greeting_) greeting_->Reset();
    for (int i = 0; i < kSlots; ++i) {
        if (long_[i]) long_[i]->Reset();
        if (short_[i]) short_[i]->Reset();
        if (goodbye_[i]) goodbye_[i]->Reset();
    }
}

void MerchantDialogPak::LoadFromRecord(const std::string& record) {
    const LoadTable& table = Singleton<ObjectManager>::Get()->GetLoadTable(record);
    // Old lines are deleted before being replaced, here and in the slots below, so the pack can be
    // loaded again. No line may be current then, as currentLine_ would be left pointing at a
    // deleted one.
    delete greeting_;
    greeting_ = ReadLine(table, "globalDialogTextTag1", "globalDialogSoundFile1", "globalDialogSoundVolume1");
    struct Set {
        const char* prefix;
        Dialog** slots;
    } sets[] = {{"long", long_}, {"short", short_}, {"goodbye", goodbye_}};
    // Keys are built from prefix, field and a number from 1, so "long" and 1 read
    // "longDialogTextTag1" into slot 0. A slot whose tag and file are both empty stays null, which
    // Choose skips.
    for (const Set& set : sets)
        for (int n = 1; n <= kSlots; ++n) {
            std::string base = set.prefix, number = std::to_string(n);
            delete set.slots[n - 1];
            set.slots[n - 1] = ReadLine(table, base + "DialogTextTag" + number, base + "DialogSoundFile" + number,
                                        base + "DialogSoundVolume" + number);
        }
    shortGreetingTime_ = table.GetInt("shortGreetingTimerTime");
}

}  // namespace GAME
