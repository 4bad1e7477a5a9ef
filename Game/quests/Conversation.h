#pragma once
// Ambient (sideline) conversations between non-player characters: one
// scripted exchange of up to four speakers and twenty lines read from a
// record, and the packs that list them.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/Name.h"
#include "Engine/Region.h"

namespace GAME {

class Conversation;
class LoadTable;

// "GameEvent_StartSidelineConversation": a conversation began.
struct GameEvent_StartSidelineConversation : GameEvent {
    static constexpr const char* kName = "GameEvent_StartSidelineConversation";
    Conversation* conversation = nullptr;
};

// One speaker of a conversation: who speaks (set at each start) and the
// tags of the lines he says, in order.
struct ConversationSpeaker {
    uint32_t actorId = 0;
    std::vector<std::string> lines;
    int nextLine = 0;
};

class Conversation {
public:
    static constexpr int kMaxSpeakers = 4;
    static constexpr int kMaxLines = 20;
    // The share of starts that centre on the first speaker.
    static constexpr float kCentreOnFirstSpeaker = 0.8f;

    Conversation() = default;
    virtual ~Conversation();
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    // "dialogTag" N and "dialogSpeaker" N for N = 1 to 20: lines with a tag
    // and a speaker from 1 to 4; speakers without lines are left out.
    void Load(const LoadTable& table);

    // The i-th id becomes the i-th speaker's actor; the array must hold one
    // id per speaker (the host uses the checked form below).
    void SetConversationActors(const unsigned int* actors);
    // Checked: a list shorter than the speakers is logged and leaves the
    // missing actors 0; false then.
    bool SetConversationActors(const std::vector<unsigned int>& actors);
    // Appends each speaker's actor id, in speaker order.
    void GetConversationActors(std::vector<unsigned int>& out) const;
    int GetNumberOfConversationalists() const { return static_cast<int>(speakers_.size()); }

    void SetCenterPoint(const WorldVec3& centre) { centre_ = centre; }
    // The first speaker's position when the start chose to centre on him
    // and he is a live NPC; else the point set.
    WorldVec3 GetCenterPoint() const;
    bool IsCenteredOnFirstSpeaker() const { return centreOnFirstSpeaker_; }

    // The next line's speaker id and tag; false (with 0 and "") past the end.
    bool GetNextSpeakerAndSpeech(unsigned int& speakerId, std::string& tag);

    // Draws where to centre, tells the speakers' AI to join, announces the start.
    void OnBeginConverse();
    // Tells the speakers' AI that it is over and the manager that it ended.
    void OnEndConverse();

    void SetPendingDisable(bool pending) { pendingDisable_ = pending; }
    bool IsPendingDisable() const { return pendingDisable_; }
    void Update(int) {}

    const std::vector<ConversationSpeaker*>& GetSpeakers() const { return speakers_; }
    int GetNumLines() const { return static_cast<int>(lines_.size()); }

private:
    std::vector<ConversationSpeaker*> speakers_;  // owned
    std::vector<ConversationSpeaker*> lines_;     // the speaker of each line
    int lineIndex_ = 0;
    WorldVec3 centre_;
    bool pendingDisable_ = false;
    bool centreOnFirstSpeaker_ = false;
};

// The conversations of one pack record ("allConversations").
class ConversationPak {
public:
    explicit ConversationPak(const std::string& file) : name_(file) {}
    virtual ~ConversationPak();
    ConversationPak(const ConversationPak&) = delete;
    ConversationPak& operator=(const ConversationPak&) = delete;

    // Loads every conversation record the pack lists; records that do not load are skipped.
    void Load(const LoadTable& table);

    const Name& GetName() const { return name_; }
    const std::vector<Conversation*>& GetConversations() const { return conversations_; }
    bool IsCollision() const { return collision_; }
    void SetCollision(bool collision) { collision_ = collision; }

private:
    Name name_;
    std::vector<Conversation*> conversations_;  // owned
    bool collision_ = false;
};

}  // namespace GAME
