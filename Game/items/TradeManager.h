#pragma once
// Trading between two players: invitation, offers, confirmation and exchange.
#include <cstdint>

namespace GAME {

class SoundPak;

class TradeManager {
public:
    TradeManager();
    virtual ~TradeManager();
    TradeManager(const TradeManager&) = delete;
    TradeManager& operator=(const TradeManager&) = delete;

    bool AbleToTrade() const { return !tradeActive_ && pendingRequest_ == 0; }
    bool GetIsTradeActive() const { return tradeActive_; }
    uint32_t GetTradePartner() const { return partner_; }
    uint32_t GetPendingRequest() const { return pendingRequest_; }
    bool IsInviting() const { return inviting_; }
    SoundPak* GetInvitationSound() const { return invitationSound_; }

    // Invites the player, or with inviting false accepts the player's invitation.
    void HandleInitiateTradeOutbound(uint32_t player, bool inviting);
    void HandleCancelTradeOutbound(uint32_t partner);
    void HandleInitiateTradeInbound(uint32_t from);
    void HandleCancelTradeInbound(uint32_t from);

    // Acts on the user's answer to a pending trade request.
    void Update();

private:
    void CleanUp();
    // Refuses a trade request: a message to the requester and a cancel.
    void Refuse(uint32_t from, const char* tag);

    SoundPak* invitationSound_ = nullptr;
    bool inviting_ = false;
    bool tradeActive_ = false;
    uint32_t partner_ = 0;
    uint32_t pendingRequest_ = 0;
    uint32_t invited_ = 0;
};

}  // namespace GAME
