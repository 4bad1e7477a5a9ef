#pragma once
// Parties of players: answers party questions from the client's player list
// and runs the local player's invitation dialog.
#include <cstdint>
#include <deque>
#include <vector>

#include "Engine/EventManager.h"
#include "Game/quests/GameEvents.h"

namespace GAME {

class SoundPak;

class PartyManager {
public:
    PartyManager();
    ~PartyManager();
    PartyManager(const PartyManager&) = delete;
    PartyManager& operator=(const PartyManager&) = delete;

    // The party number (its founder's id) of the first list entry of the player; 0 without one.
    int GetParty(uint32_t playerId) const;
    // Appends the members of the party in list order; party 0 empties the list.
    void GetPlayersInParty(int party, std::vector<uint32_t>& out) const;

    // Asks the user about the invitation, or queues it while another is asked.
    void OnInviteToParty(const GameEvent_InviteToParty& event);
    // Acts on the user's answer to the invitation being asked.
    void Update();
    // Tells every member of the party but the player that the player joined.
    void MessagePlayerJoin(uint32_t party, uint32_t playerId);

    bool IsAwaitingAnswer() const { return awaitingAnswer_; }
    uint32_t GetCurrentInviter() const { return currentInviter_; }
    size_t GetNumQueuedInvites() const { return queuedInvites_.size(); }
    SoundPak* GetInviteSound() const { return inviteSound_; }

private:
    class InviteListener : public EventHandlerInterface {
    public:
        explicit InviteListener(PartyManager* owner);
        ~InviteListener() override;
        void HandleEvent(const GameEvent* event) override;

    private:
        PartyManager* owner_;
    };

    void AskAbout(const GameEvent_InviteToParty& event);

    bool awaitingAnswer_ = false;
    InviteListener listener_;
    SoundPak* inviteSound_ = nullptr;
    std::deque<GameEvent_InviteToParty> queuedInvites_;
    uint32_t currentInviter_ = 0;
};

}  // namespace GAME
