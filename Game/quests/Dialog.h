#pragma once
// Spoken lines of non-player characters: one line (Dialog) and the pack of
// lines a character can say, read from its record (NpcDialogPak).
#include <string>
#include <vector>

namespace GAME {

class Dialog {
public:
    Dialog() = default;
    virtual ~Dialog() = default;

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
    int GetPlaybackTime() const { return playbackTime_; }
    bool HasBeenPlayed() const { return played_; }
    void SetHasBeenPlayed(bool played) { played_ = played; }
    // Choosable again.
    void Reset() {
        playbackTime_ = -1;
        played_ = false;
        silentTime_ = 5000;
    }

private:
    std::string textTag_;
    std::string audioFile_;
    int playbackTime_ = -1;
    int silentTime_ = 5000;
    bool played_ = false;
    float currentVolume_ = 1.0f;
    float baseVolume_ = 1.0f;
};

class NpcDialogPak {
public:
    NpcDialogPak() = default;
    virtual ~NpcDialogPak();
    NpcDialogPak(const NpcDialogPak&) = delete;
    NpcDialogPak& operator=(const NpcDialogPak&) = delete;

    // A new empty pack; or one read from a record, null when the record does not load.
    static NpcDialogPak* Spawn() { return new NpcDialogPak(); }
    static NpcDialogPak* Spawn(const std::string& record);
    // Null is accepted.
    static void Destroy(NpcDialogPak* pak) { delete pak; }

    // Takes ownership: the first line becomes the default line, later ones are numbered.
    virtual void AddDialog(Dialog* dialog);
    virtual void SetIrritationRoundTrips(int trips) {
        roundTripsLeft_ = trips;
        irritationRoundTrips_ = trips;
    }
    virtual void LoadFromRecord(const std::string& record);
    virtual bool IsIrritated() const { return irritated_; }
    // Seconds.
    virtual int GetShortGreetingTime() const { return shortGreetingTime_; }
    virtual float GetResetDistance() const { return resetDistance_; }

    // The default line, else the first numbered line, else null.
    Dialog* GetPrimaryDialog() const;
    const std::vector<Dialog*>& GetDialogs() const { return lines_; }
    const Dialog* GetIrritationDialog() const { return irritationLine_; }
    int GetIrritationRoundTrips() const { return irritationRoundTrips_; }

private:
    Dialog* defaultLine_ = nullptr;
    std::vector<Dialog*> lines_;
    Dialog* irritationLine_ = nullptr;
    int roundTripsLeft_ = -1;
    int irritationRoundTrips_ = -1;
    bool irritated_ = false;
    int shortGreetingTime_ = 10;
    float resetDistance_ = 10.0f;
};

}  // namespace GAME
