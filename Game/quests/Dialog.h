#pragma once
// Spoken lines of non-player characters: one line (Dialog), the pack of lines
// an ordinary character can say (NpcDialogPak) and a merchant's pack
// (MerchantDialogPak), all spoken alike through Speakable.
#include <string>
#include <vector>

#include "Engine/Sound.h"

namespace GAME {

// What a speaker calls when its line is done; 0 is always passed.
class VoidCallbackFunctor {
public:
    virtual ~VoidCallbackFunctor() = default;
    virtual void Call(unsigned int value) = 0;
};

// Calls a member of T.
template <class T>
class MemberCallback final : public VoidCallbackFunctor {
public:
    MemberCallback(T* object, void (T::*member)()) : object_(object), member_(member) {}
    void Call(unsigned int) override { (object_->*member_)(); }

private:
    T* object_;
    void (T::*member_)();
};

// Anything that speaks: one line or a pack of lines.
class Speakable {
public:
    virtual ~Speakable() = default;
    // Elapsed milliseconds.
    virtual void Update(int ms) = 0;
    // The callback (not owned, may be null) is called when the line is done.
    virtual void Speak(VoidCallbackFunctor* onComplete) = 0;
    virtual void Stop() = 0;
    // A factor of the base volume.
    virtual void SetVolumeFade(float factor) = 0;
    virtual std::u16string GetText() = 0;
    virtual int GetPlaybackTime() const = 0;
    virtual bool IsSpeaking() const = 0;
};

class Dialog : public Speakable {
public:
    // A line without sound counts as finished after this long.
    static constexpr int kSilentTime = 5000;
    // The sound setting spoken lines play with.
    static constexpr int kPlaySetting = 2;

    Dialog() = default;
    ~Dialog() override;
    // Member-wise, the callback included; the copy holds no sound of its own yet.
    Dialog(const Dialog& other);
    Dialog& operator=(const Dialog& other);

    void SetTextTag(const char* tag) { textTag_ = tag ? tag : ""; }
    void SetAudioFile(const char* file) { audioFile_ = file ? file : ""; }
    // Base and current volume both.
    void SetVolume(float volume) {
        baseVolume_ = volume;
        currentVolume_ = volume;
    }
    const std::string& GetTextTag() const { return textTag_; }
    const std::string& GetAudioFile() const { return audioFile_; }
    float GetVolume() const { return baseVolume_; }
    float GetCurrentVolume() const { return currentVolume_; }
    bool HasBeenPlayed() const { return played_; }
    void SetHasBeenPlayed(bool played) { played_ = played; }
    const SoundDescriptor& GetSoundDescriptor() const { return descriptor_; }
    // Choosable again, with its full silent time.
    void Reset() {
        playbackTime_ = -1;
        played_ = false;
        silentTime_ = kSilentTime;
    }

    void Update(int ms) override;
    // Nothing while speaking.
    void Speak(VoidCallbackFunctor* onComplete) override;
    // Fades a playing sound out; the callback runs in every case.
    void Stop() override;
    void SetVolumeFade(float factor) override;
    std::u16string GetText() override;
    int GetPlaybackTime() const override { return playbackTime_; }
    bool IsSpeaking() const override { return speaking_; }
    // Not speaking any more; calls the callback, which stays set.
    void OnDialogComplete();

private:
    std::string textTag_;
    std::string audioFile_;
    int playbackTime_ = -1;
    int silentTime_ = kSilentTime;
    SoundDescriptor descriptor_;
    bool speaking_ = false;
    bool played_ = false;
    float currentVolume_ = 1.0f;
    float baseVolume_ = 1.0f;
    VoidCallbackFunctor* onComplete_ = nullptr;
};

class NpcDialogPak : public Speakable {
public:
    NpcDialogPak() = default;
    ~NpcDialogPak() override;
    NpcDialogPak(const NpcDialogPak&) = delete;
    NpcDialogPak& operator=(const NpcDialogPak&) = delete;

    // A new empty pack; or one read from a record, null (and a log line) when
    // the record does not load.
    static NpcDialogPak* Spawn() { return new NpcDialogPak(); }
    static NpcDialogPak* Spawn(const std::string& record);
    // Null is accepted.
    static void Destroy(NpcDialogPak* pak) { delete pak; }

    // Forwarded to the line speaking; nothing (empty, -1, false) without one.
    void Update(int ms) override;
    // Ignored while a line speaks: the default line once, then the numbered
    // lines in random order by rounds, the irritation line once irritated.
    void Speak(VoidCallbackFunctor* onComplete) override;
    void Stop() override;
    void SetVolumeFade(float factor) override;
    std::u16string GetText() override;
    int GetPlaybackTime() const override;
    bool IsSpeaking() const override;

    // Takes ownership: the first line becomes the default line, later ones are numbered.
    virtual void AddDialog(Dialog* dialog);
    virtual void SetIrritationRoundTrips(int trips) {
        roundTripsLeft_ = trips;
        irritationRoundTrips_ = trips;
    }
    // Every line choosable again, not irritated, the rounds counted anew.
    virtual void ResetDialogs();
    virtual void OnDialogComplete();
    virtual void FreeMemory(void* block);
    virtual void LoadFromRecord(const std::string& record);
    // Returns the default line.
    virtual Dialog* ResetIrritation();
    virtual bool IsIrritated() const { return irritated_; }
    // Seconds.
    virtual int GetShortGreetingTime() const { return shortGreetingTime_; }
    virtual float GetResetDistance() const { return resetDistance_; }
    // Whole seconds after which a spoken pak goes back to its primary line.
    int GetResetTime() const { return shortGreetingTime_; }
    // Set once a line was spoken; cleared by Reset.
    bool HasBeenSpoken() const { return spoken_; }
    // Back to the primary line: every line choosable again.
    void Reset() {
        ResetDialogs();
        spoken_ = false;
    }

    // The default line, else the first numbered line, else null.
    Dialog* GetPrimaryDialog() const;
    const std::vector<Dialog*>& GetDialogs() const { return lines_; }
    const Dialog* GetIrritationDialog() const { return irritationLine_; }
    const Dialog* GetCurrentDialog() const { return currentLine_; }
    int GetIrritationRoundTrips() const { return irritationRoundTrips_; }
    int GetRoundTripsLeft() const { return roundTripsLeft_; }

private:
    Dialog* ChooseLine();

    Dialog* defaultLine_ = nullptr;
    std::vector<Dialog*> lines_;
    Dialog* irritationLine_ = nullptr;
    Dialog* currentLine_ = nullptr;
    int roundTripsLeft_ = -1;
    int irritationRoundTrips_ = -1;
    VoidCallbackFunctor* onComplete_ = nullptr;
    bool irritated_ = false;
    int shortGreetingTime_ = 10;
    float resetDistance_ = 10.0f;
    VoidCallbackFunctor* ownCallback_ = nullptr;
    bool spoken_ = false;
};

class MerchantDialogPak : public Speakable {
public:
    // Which set of lines Speak chooses from.
    enum DialogMode { kGreeting = 0, kLong = 1, kShort = 2, kGoodbye = 3 };
    static constexpr int kSlots = 5;

    MerchantDialogPak() = default;
    ~MerchantDialogPak() override;
    MerchantDialogPak(const MerchantDialogPak&) = delete;
    MerchantDialogPak& operator=(const MerchantDialogPak&) = delete;

    static MerchantDialogPak* Spawn() { return new MerchantDialogPak(); }
    // Null (and a log line) when the record does not load.
    static MerchantDialogPak* Spawn(const std::string& record);
    static void Destroy(MerchantDialogPak* pak) { delete pak; }

    void Update(int ms) override;
    // Interrupts a line speaking, then speaks a line of the current mode's
    // set; an empty set stays silent and never calls back.
    void Speak(VoidCallbackFunctor* onComplete) override;
    void Stop() override;
    void SetVolumeFade(float factor) override;
    std::u16string GetText() override;
    // Always 0.
    int GetPlaybackTime() const override { return 0; }
    bool IsSpeaking() const override;

    virtual void AddDialog(Dialog*) {}
    virtual void SetIrritationRoundTrips(int) {}
    virtual void ResetDialogs();
    virtual void OnDialogComplete();
    virtual void FreeMemory(void* block);
    virtual void LoadFromRecord(const std::string& record);
    virtual Dialog* ResetIrritation() { return nullptr; }
    virtual bool IsIrritated() const { return false; }
    virtual int GetShortGreetingTime() const { return shortGreetingTime_; }
    virtual float GetResetDistance() const { return resetDistance_; }

    Dialog* GetPrimaryDialog() const { return nullptr; }
    void SetDialogMode(int mode) { dialogMode_ = mode; }
    int GetDialogMode() const { return dialogMode_; }
    const Dialog* GetCurrentDialog() const { return currentLine_; }
    const Dialog* GetGreetingDialog() const { return greeting_; }
    const Dialog* GetLongDialog(int i) const { return long_[i]; }
    const Dialog* GetShortDialog(int i) const { return short_[i]; }
    const Dialog* GetGoodbyeDialog(int i) const { return goodbye_[i]; }

private:
    // A line of the set not said yet; all again once every one was said.
    static Dialog* Choose(Dialog* const (&set)[kSlots]);

    Dialog* greeting_ = nullptr;
    Dialog* long_[kSlots] = {};
    Dialog* short_[kSlots] = {};
    Dialog* goodbye_[kSlots] = {};
    Dialog* currentLine_ = nullptr;
    VoidCallbackFunctor* onComplete_ = nullptr;
    int shortGreetingTime_ = 10;
    float resetDistance_ = 10.0f;
    VoidCallbackFunctor* ownCallback_ = nullptr;
    int dialogMode_ = kGreeting;
};

}  // namespace GAME
