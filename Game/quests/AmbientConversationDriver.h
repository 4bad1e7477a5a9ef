#pragma once
// Plays the ambient conversations of one machine, as the host asks once per
// frame: gathers free speakers standing together for an available
// conversation, starts it, gives out its lines one at a time and ends it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/SingletonManager.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class Conversation;
class ContextSlot;

class AmbientConversationDriver : public ManagedSingleton {
public:
    // The active machine's, made on first use (the host's first frame).
    static AmbientConversationDriver* Get();
    static AmbientConversationDriver* Find() { return singleton; }
    static void Destroy();

    // How long one line stands before the next is given out.
    static constexpr int kLineMs = 4000;
    // The speakers of one conversation stand this close to the first of them.
    static constexpr float kGatherRadius = 8.0f;
    // A conversation that ended waits this long before it may start again.
    static constexpr int kRestMs = 20000;

    // One line being said: who says it and the text tag.
    struct Line {
        uint32_t speakerId = 0;
        std::string tag;
    };

    // Takes in the NPCs already in the world; later ones come by their initial update.
    AmbientConversationDriver();
    // Leaves what it plays as it stands: it goes with the machine (or the
    // module), as the conversation manager does, and ends nothing then.
    ~AmbientConversationDriver() override;
    AmbientConversationDriver(const AmbientConversationDriver&) = delete;
    AmbientConversationDriver& operator=(const AmbientConversationDriver&) = delete;

    // Makes the pack's conversations available (loading it the first time).
    void EnablePak(const std::string& file);
    void DisablePak(const std::string& file);
    // A character that may take part (an NPC that came into the world does by itself).
    void AddSpeaker(uint32_t id);

    // Advances the running conversations by ms, ending those said to the
    // end, then starts every available conversation that has its speakers.
    void Update(int ms);

    // The line each running conversation says now, for the host to show.
    std::vector<Line> GetCurrentLines() const;
    size_t GetNumRunning() const { return running_.size(); }

    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event);
    GAME_EVENT_LISTENER(AmbientConversationDriver, CreatureInitialUpdate)

private:
    struct Running {
        Conversation* conversation = nullptr;
        int remainingMs = 0;
        Line line;
    };
    // Starts the conversation when enough free speakers stand together.
    bool TryStart(Conversation* conversation);
    // Gives out the next line; false (and the conversation ended) past the last.
    bool NextLine(Running& running);
    void End(Running& running);

    struct Resting {
        Conversation* conversation = nullptr;
        int remainingMs = 0;
    };
    bool IsResting(const Conversation* conversation) const;

    static AmbientConversationDriver* singleton;
    static ContextSlot singletonSlot;

    std::vector<Running> running_;
    std::vector<Resting> resting_;
    GameEventCreatureInitialUpdateListener creatureListener_;
};

}  // namespace GAME
