#pragma once
// Trading between two players: invitation, offers, confirmation and exchange.
#include <cstdint>

#include "Game/items/TradeState.h"

namespace GAME {

class ControllerPlayer;
class SoundPak;
struct ItemReplicaInfo;
struct Vec2;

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
    TradeState& GetMyTradeState() { return mine_; }
    TradeState& GetHisTradeState() { return his_; }
    // Raised by every offer change on either side; a confirmation names the
    // revision it agreed to, so one that crossed a change is not acted on.
    uint32_t GetOfferRevision() const { return revision_; }

    // Invites the player, or with inviting false accepts the player's invitation.
    void HandleInitiateTradeOutbound(uint32_t player, bool inviting);
    void HandleCancelTradeOutbound(uint32_t partner);
    void HandleFinalizeTradeOutbound();
    // The point is not used: the copy goes wherever the sack has room.
    bool HandleAddItemOutbound(const Vec2& point, uint32_t itemId);
    bool HandleRemoveItemOutbound(uint32_t itemId);
    // Cut to the player's money.
    void HandleSetGoldAmountOutbound(uint32_t amount);

    void HandleInitiateTradeInbound(uint32_t from);
    void HandleCancelTradeInbound(uint32_t from);
    void HandleFinalizeTradeInbound(uint32_t from, uint32_t revision);
    void HandleAddItemInbound(uint32_t from, const Vec2& gridPosition, const ItemReplicaInfo& replica);
    void HandleRemoveItemInbound(uint32_t from, uint32_t itemId);
    void HandleSetGoldAmountInbound(uint32_t from, uint32_t amount);

    // Acts on the user's answer to a pending trade request.
    void Update();
    // My offered items are made again for the main player.
    void ReturnItems();
    // Ends any trade when the game ends: the offered copies are destroyed.
    void ShutDown();

private:
    void CleanUp();
    void FinalizeTradeLocally();
    void OpenTradeWindow() { tradeActive_ = true; }
    void CloseTradeWindow() { tradeActive_ = false; }
    // An offer changed on either side: both confirmations lapse.
    void OfferChanged();
    // Both sides confirmed this side's current offers.
    bool BothConfirmedCurrent() const;
    // Refuses a trade request: a message to the requester and a cancel.
    void Refuse(uint32_t from, const char* tag);

    SoundPak* invitationSound_ = nullptr;
    TradeState mine_;
    TradeState his_;
    bool inviting_ = false;
    bool tradeActive_ = false;
    uint32_t partner_ = 0;
    uint32_t pendingRequest_ = 0;
    uint32_t invited_ = 0;
    uint32_t revision_ = 0;
    uint32_t myConfirmedRevision_ = 0;
    uint32_t hisConfirmedRevision_ = 0;
};

}  // namespace GAME
