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
    SoundPak* GetInvitationSound() const { return invitationSound_; }

    // Acts on the user's answer to a pending trade request.
    void Update();

private:
    SoundPak* invitationSound_ = nullptr;
    bool inviting_ = false;
    bool tradeActive_ = false;
    uint32_t partner_ = 0;
    uint32_t pendingRequest_ = 0;
    uint32_t invited_ = 0;
};

}  // namespace GAME
