#pragma once
// Parties of players: answers party questions from the client's player list,
// runs the local player's invitation dialog, and issues joins, leaves and kicks.
// A party is the object id of the player who founded it; 0 is no party.
#include <cstdint>
#include <deque>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/Region.h"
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
    // The party, or the player's own id for a player without one.
    uint32_t GetPlayerFaction(uint32_t playerId) const;
    // A player is always with itself; two others only in the same party.
    bool AreInPartyTogether(uint32_t a, uint32_t b) const;
    // Party 0 counts as the one player asking.
    int GetNumPlayersInParty(int party) const;
    int GetNumInPlayersParty(uint32_t playerId) const;
    int GetNumPlayersInPartyNear(int party, const WorldVec3& point, float radius) const;
    // Appends the members of the party in list order; party 0 empties the list.
    void GetPlayersInParty(int party, std::vector<uint32_t>& out) const;
    // The player's party in list order, or just the player without one.
    void GetPartyMembers(uint32_t playerId, std::vector<uint32_t>& out) const;
    // The party's share (0 to 1) of all damage done to the victim.
    float GetPartyExperienceMultiplier(uint32_t playerId, uint32_t victimId) const;

    // An invitation for the local player; dropped when the player is already in a party.
    void HandlePartyInvite(uint32_t targetId, int inviterId);
    // Asks the user about the invitation, or queues it while another is asked.
    void OnInviteToParty(const GameEvent_InviteToParty& event);
    // Acts on the user's answer to the invitation being asked.
    void Update();
    // Each tells every member of the party but the player.
    void MessagePlayerJoin(uint32_t party, uint32_t playerId);
    void MessagePlayerInvited(uint32_t party, uint32_t playerId);
    void MessagePlayerLeaving(uint32_t party, uint32_t playerId);
    // Only the founder may kick, and not itself; a party of two dissolves.
    void AttemptToKickFromLocalParty(uint32_t playerId);
    // The leaver's party goes on under its first remaining member; a lone one is left without a party.
    void CleanUpForPlayerLeave(uint32_t leaverId);
    void ReassignRemainingParty();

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
    void MessageParty(uint32_t party, uint32_t playerId, const char* tag);

    bool awaitingAnswer_ = false;
    InviteListener listener_;
    SoundPak* inviteSound_ = nullptr;
    std::deque<GameEvent_InviteToParty> queuedInvites_;
    uint32_t currentInviter_ = 0;
};

}  // namespace GAME
