/*
 * Drives ambient conversations in a loop that one Update call per frame pushes forward. The
 * conversation manager holds which conversations and NPCs are available or in progress, while this
 * code keeps the timing: how long the current line still stands and how long an ended conversation
 * rests. Update ages the rests, advances what runs, then tries to start what is available.
 * TryStart and Update both go through NextLine, which calls End when the lines run out. The
 * conversation pointers kept here are borrowed, so each running one is looked up in the manager
 * before it is used.
 */
#include "Game/quests/AmbientConversationDriver.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/ObjectManager.h"
#include "Engine/Singleton.h"
#include "Engine/World.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/quests/Conversation.h"
#include "Game/quests/NpcConversationManager.h"

namespace GAME {

AmbientConversationDriver* AmbientConversationDriver::singleton = nullptr;
ContextSlot AmbientConversationDriver::singletonSlot(&AmbientConversationDriver::singleton);

namespace {
// Id 0, an unknown id and a dead NPC all come back as null, so callers test one pointer.
Npc* LiveNpc(uint32_t id) {
    Npc* npc = id ? Singleton<ObjectManager>::Get()->GetObject<Npc>(id) : nullptr;
    return npc && npc->IsAlive() ? npc : nullptr;
}

// Compares pointer values and never looks inside the conversation, so it can be asked about a
// pointer whose conversation is already gone.
bool IsRunning(const NpcConversationManager& manager, const Conversation* conversation) {
    const auto& running = manager.GetInProgress();
    return std::find(running.begin(), running.end(), conversation) != running.end();
}

// The module's copy dies with the module even when the engine outlives it.
struct DriverUnloadGuard {
    ~DriverUnloadGuard() { AmbientConversationDriver::Destroy(); }
} driverUnloadGuard;
}  // namespace

AmbientConversationDriver* AmbientConversationDriver::Get() {
    // The pointer is set after the constructor returns; code run by the constructor must not call
    // Get, or it would begin a second driver.
    if (!singleton) singleton = new AmbientConversationDriver();
    return singleton;
}

// The destructor clears the pointer, so a second call deletes null and does nothing.
void AmbientConversationDriver::Destroy() { delete singleton; }

AmbientConversationDriver::AmbientConversationDriver() {
    creatureListener_.owner = this;
    if (World* world = gEngine ? gEngine->GetWorld() : nullptr) {
        std::vector<Entity*> entities;
        world->GetEntities(entities);
        for (Entity* entity : entities)
            if (auto* npc = dynamic_cast<Npc*>(entity); npc && npc->IsAlive() && npc->IsAvailableForConversations())
                AddSpeaker(npc->GetObjectId());
    }
    // After the conversation manager (which the speakers may have made), so
    // the engine ends this first.
    if (SingletonManager* manager = SingletonManager::Get()) manager->Register(this);
}

AmbientConversationDriver::~AmbientConversationDriver() {
    if (SingletonManager* manager = SingletonManager::Get()) manager->Unregister(this);
    // Clears the pointer only if it still names this object, so destroying another instance leaves
    // the active one in place.
    if (singleton == this) singleton = nullptr;
}

void AmbientConversationDriver::EnablePak(const std::string& file) {
    NpcConversationManager::Get()->_EnableConversationPak(file);
}

void AmbientConversationDriver::DisablePak(const std::string& file) {
    NpcConversationManager::Get()->_DisableConversationPak(file);
}

void AmbientConversationDriver::AddSpeaker(uint32_t id) {
    NpcConversationManager* manager = NpcConversationManager::Get();
    // An NPC the manager lists as unavailable is left alone, so a repeated call does not enable
    // one that is taken.
    const auto& busy = manager->GetUnavailableNpcs();
    if (std::find(busy.begin(), busy.end(), id) == busy.end()) manager->_MakeEnabled(id);
}

void AmbientConversationDriver::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (Npc* npc = LiveNpc(event.objectId); npc && npc->IsAvailableForConversations()) AddSpeaker(event.objectId);
}

void AmbientConversationDriver::Update(int ms) {
    // Find may return null, which is handled here. The lists must then be emptied, since their
    // pointers would outlive the conversations.
    NpcConversationManager* manager = NpcConversationManager::Find();
    if (!manager) {
        // The manager went (and its conversations with it): nothing runs.
        running_.clear();
        resting_.clear();
        return;
    }
    // Rests are aged before the running conversations, so one that ends later in this call keeps
    // its full 20000 ms. At 16 ms a frame that is 1250 calls.
    for (Resting& resting : resting_) resting.remainingMs -= ms;
    resting_.erase(std::remove_if(resting_.begin(), resting_.end(), [](const Resting& r) { return r.remainingMs <= 0; }),
                   resting_.end());
    // The index moves on only when the entry stays, because erasing shifts the next entry into the
    // same place. The reference stays valid through NextLine, which may add to resting_ but does
    // not touch running_.
    for (size_t i = 0; i < running_.size();) {
        Running& running = running_[i];
        // Only what still runs in the manager is ours to advance.
        bool alive = IsRunning(*manager, running.conversation);
        if (alive) {
            // At most one line is given out per call, and overshoot is not carried over: with 100
            // ms left and ms = 250 the timer falls to -150, then the next line gets a full 4000.
            running.remainingMs -= ms;
            if (running.remainingMs <= 0) alive = NextLine(running);
        }
        if (alive) {
            ++i;
        } else {
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // A copy: starting moves the conversation out of the list.
    const std::vector<Conversation*> available = manager->GetAvailable();
    for (Conversation* conversation : available)
        if (!IsRunning(*manager, conversation) && !IsResting(conversation)) TryStart(conversation);
}

bool AmbientConversationDriver::IsResting(const Conversation* conversation) const {
    return std::any_of(resting_.begin(), resting_.end(),
                       [conversation](const Resting& r) { return r.conversation == conversation; });
}

// Tries each free speaker in turn as the anchor and gathers later ones within kGatherRadius of
// him. With two needed and A, B, C in a row at 0, 10 and 15, A finds nobody within 8, then B takes
// C at distance 5. True means the conversation was started, even if it had no line and ended at
// once.
bool AmbientConversationDriver::TryStart(Conversation* conversation) {
    const size_t needed = static_cast<size_t>(conversation->GetNumberOfConversationalists());
    if (needed == 0) return false;
    NpcConversationManager* manager = NpcConversationManager::Get();
    std::vector<Npc*> free;
    for (uint32_t id : manager->GetAvailableNpcs())
        if (Npc* npc = LiveNpc(id); npc && npc->IsAvailableForConversations()) free.push_back(npc);
    // Stops when fewer than the needed number are left from this anchor on. Distance is measured
    // to the anchor alone, so two other members may stand up to 16 apart.
    for (size_t first = 0; first + needed <= free.size(); ++first) {
        std::vector<Npc*> group{free[first]};
        const WorldVec3 anchor = free[first]->GetPosition();
        for (size_t k = first + 1; k < free.size() && group.size() < needed; ++k)
            if ((free[k]->GetPosition() - anchor).Length() <= kGatherRadius) group.push_back(free[k]);
        if (group.size() < needed) continue;

        std::vector<unsigned int> actors;
        Vec3 offset;
        for (Npc* npc : group) {
            actors.push_back(npc->GetObjectId());
            // Sums offsets from the anchor, whose own offset is zero; dividing by the group size
            // gives the mean position. Two speakers 6 apart get a centre 3 from each.
            offset += npc->GetPosition() - anchor;
        }
        WorldVec3 centre = anchor;
        centre.Translate(offset * (1.0f / static_cast<float>(group.size())));
        // Must precede NextLine, which reads the line position and the actor ids out of the
        // conversation.
        manager->OnStartConversation(conversation, actors, centre);
        for (Npc* npc : group) npc->SetInSidelineConversation(true);
        Running running;
        running.conversation = conversation;
        // The first line is given out at once. If there is none, NextLine has already ended the
        // conversation and it must not be listed as running.
        if (NextLine(running)) running_.push_back(running);
        return true;
    }
    return false;
}

// The last line also stands its full time, as the end is noticed only when a further line is asked
// for. Three lines come at 0, 4000 and 8000 ms, and the conversation ends at 12000.
bool AmbientConversationDriver::NextLine(Running& running) {
    unsigned int speaker = 0;
    std::string tag;
    if (!running.conversation->GetNextSpeakerAndSpeech(speaker, tag)) {
        End(running);
        return false;
    }
    running.line.speakerId = speaker;
    running.line.tag = tag;
    running.remainingMs = kLineMs;
    // A dead or missing speaker skips the AI notice only; his line is still stored and timed.
    if (Npc* npc = LiveNpc(speaker))
        if (auto* controller = Singleton<ObjectManager>::Get()->GetObject<ControllerAI>(npc->GetControllerId()))
            controller->NotifySidelineDialogThread();
    return true;
}

void AmbientConversationDriver::End(Running& running) {
    std::vector<unsigned int> actors;
    // The actors are copied before OnEndConverse hands the conversation back to the manager, so
    // the loop below does not depend on what the manager does with it.
    running.conversation->GetConversationActors(actors);
    running.conversation->OnEndConverse();
    resting_.push_back({running.conversation, kRestMs});
    // Looks the NPC up without the alive test, so the mark is also taken off one who died while
    // talking.
    for (unsigned int id : actors)
        if (Npc* npc = Singleton<ObjectManager>::Get()->GetObject<Npc>(id)) npc->SetInSidelineConversation(false);
}

std::vector<AmbientConversationDriver::Line> AmbientConversationDriver::GetCurrentLines() const {
    std::vector<Line> lines;
    for (const Running& running : running_) lines.push_back(running.line);
    return lines;
}

}  // namespace GAME
