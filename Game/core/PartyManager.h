#pragma once
// Parties of players: answers party questions from the client's player list
// and runs the local player's invitation dialog.
#include <cstdint>

#include "Engine/EventManager.h"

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

    // Answers the invitation being asked, once the user has.
    void Update();

    bool IsAwaitingAnswer() const { return awaitingAnswer_; }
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

    bool awaitingAnswer_ = false;
    InviteListener listener_;
    SoundPak* inviteSound_ = nullptr;
    uint32_t currentInviter_ = 0;
};

}  // namespace GAME
