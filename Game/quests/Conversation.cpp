/*
 * Holds the script of an ambient conversation and plays it line by line. Load turns numbered
 * record entries into speakers and a line order. For each run the actors are set first, then
 * OnBeginConverse rewinds the counters and calls the speakers' AI together,
 * GetNextSpeakerAndSpeech is asked until it returns false, and OnEndConverse releases the AI and
 * informs the manager. A pack loads and owns a list of such conversations.
 */
#include "Game/quests/Conversation.h"

#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/core/MathUtility.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/NpcConversationManager.h"

namespace GAME {

namespace {
// The AI controller of the live NPC an actor id names; null otherwise.
ControllerAI* SpeakerController(uint32_t actorId) {
    Npc* npc = actorId ? Objects().GetObject<Npc>(actorId) : nullptr;
    return npc ? Objects().GetObject<ControllerAI>(npc->GetControllerId()) : nullptr;
}
}  // namespace

Conversation::~Conversation() {
    // Entries of lines_ point at these same speakers, so only this list is deleted.
    for (ConversationSpeaker* speaker : speakers_) delete speaker;
}

// Speakers are collected by number, then packed without gaps. If only speakers 1 and 3 have lines,
// speakers_ holds two entries and the second actor id goes to speaker 3.
void Conversation::Load(const LoadTable& table) {
    ConversationSpeaker* slots[kMaxSpeakers] = {};
    for (int n = 1; n <= kMaxLines; ++n) {
        std::string number = std::to_string(n);
        std::string tag = table.GetString(("dialogTag" + number).c_str());
        int speaker = table.GetInt(("dialogSpeaker" + number).c_str());
        if (tag.empty() || speaker < 1 || speaker > kMaxSpeakers) continue;
        ConversationSpeaker*& slot = slots[speaker - 1];
        if (!slot) slot = new ConversationSpeaker();
        slot->lines.push_back(tag);
        lines_.push_back(slot);
    }
    for (ConversationSpeaker* speaker : slots)
        if (speaker) speakers_.push_back(speaker);
}

void Conversation::SetConversationActors(const unsigned int* actors) {
    if (!actors) return;
    for (size_t i = 0; i < speakers_.size(); ++i) speakers_[i]->actorId = actors[i];
}

bool Conversation::SetConversationActors(const std::vector<unsigned int>& actors) {
    bool complete = actors.size() >= speakers_.size();
    if (!complete)
        gEngine->Log(1, "Conversation: %zu actors for %zu speakers; the others stay unset", actors.size(),
                     speakers_.size());
    // Overwrites every speaker, so no id stays from an earlier run. For two speakers, the list {7}
    // gives 7 and 0.
    for (size_t i = 0; i < speakers_.size(); ++i) speakers_[i]->actorId = i < actors.size() ? actors[i] : 0;
    return complete;
}

void Conversation::GetConversationActors(std::vector<unsigned int>& out) const {
    for (const ConversationSpeaker* speaker : speakers_) out.push_back(speaker->actorId);
}

WorldVec3 Conversation::GetCenterPoint() const {
    if (centreOnFirstSpeaker_ && !speakers_.empty() && speakers_[0]->actorId)
        if (Npc* npc = Objects().GetObject<Npc>(speakers_[0]->actorId)) return npc->GetPosition();
    return centre_;
}

// Two cursors work together: lineIndex_ picks whose turn it is, and that speaker's nextLine picks
// his tag. With turns 1, 2, 1 the third call returns the second tag of speaker 1.
bool Conversation::GetNextSpeakerAndSpeech(unsigned int& speakerId, std::string& tag) {
    speakerId = 0;
    tag.clear();
    bool has = lineIndex_ >= 0 && lineIndex_ < static_cast<int>(lines_.size());
    if (has) {
        ConversationSpeaker* speaker = lines_[lineIndex_];
        speakerId = speaker->actorId;
        if (speaker->nextLine < static_cast<int>(speaker->lines.size())) tag = speaker->lines[speaker->nextLine];
        ++speaker->nextLine;
    }
    // Past the end it stays past the end (no wrap however often it is asked).
    if (lineIndex_ <= static_cast<int>(lines_.size())) ++lineIndex_;
    return has;
}

void Conversation::OnBeginConverse() {
    lineIndex_ = 0;
    // Drawn before GetCenterPoint, which reads this flag. The actors must be set by now too, or
    // the centre falls back to the stored point and no AI is told.
    centreOnFirstSpeaker_ = RandomFloatRange(0.0f, 1.0f) <= kCentreOnFirstSpeaker;
    WorldVec3 centre = GetCenterPoint();
    for (ConversationSpeaker* speaker : speakers_) {
        speaker->nextLine = 0;
        if (ControllerAI* controller = SpeakerController(speaker->actorId))
            controller->RequestSidelineConversation(centre);
    }
    GameEvent_StartSidelineConversation event;
    event.conversation = this;
    // Sent after the loop, so a receiver finds the counters rewound and the AI already asked to
    // gather.
    Singleton<EventManager>::Get()->Send(&event, GameEvent_StartSidelineConversation::kName);
}

void Conversation::OnEndConverse() {
    for (ConversationSpeaker* speaker : speakers_)
        if (ControllerAI* controller = SpeakerController(speaker->actorId)) controller->NotifySidelineConversationEnd();
    // The manager comes last because the loop above still needs the speakers' actor ids.
    NpcConversationManager::Get()->OnEndConversation(this);
}

ConversationPak::~ConversationPak() {
    for (Conversation* conversation : conversations_) delete conversation;
}

// Adds to the list without clearing it, so loading the same pack object twice would hold each
// conversation twice.
void ConversationPak::Load(const LoadTable& table) {
    std::vector<std::string> files;
    table.GetStringArray("allConversations", files);
    for (const std::string& file : files) {
        const LoadTable* record = Objects().LoadTableFile(file);
        if (!record) {
            gEngine->Log(1, "ConversationPak %s: no conversation record \"%s\"", name_.c_str(), file.c_str());
            continue;
        }
        auto* conversation = new Conversation();
        conversation->Load(*record);
        conversations_.push_back(conversation);
    }
}

}  // namespace GAME
