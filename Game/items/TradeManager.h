#pragma once
// Trading between two players: invitation, offers, confirmation and exchange.
#include <cstdint>
#include <vector>

#include "Engine/Math.h"
#include "Game/items/TradeState.h"
#include "Game/network/TradeBroker.h"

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
    // No open trade, no request waiting for an answer, no invitation out.
    bool IsIdle() const { return AbleToTrade() && !inviting_; }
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
    // This side cancelled after confirming: the partner may already be
    // completing, so the offers stay until its answer says which.
    bool IsWithdrawing() const { return withdrawing_; }

    // The invitations the machine's player stands in, for the tests: whom it
    // invites, and whose question a yes would answer (0: none). A player made
    // anew stands in none of those its predecessor left, which its next act clears.
    struct Invitations {
        uint32_t invites = 0;
        uint32_t askedBy = 0;
    };
    Invitations GetInvitations() const;

    // An offered item and offered gold stay the player's until the exchange:
    // the gold is held out of the purse while offered and the item out of the
    // bag. What is held for the player (nothing for any other player).
    struct Held {
        uint32_t gold = 0;
        std::vector<uint32_t> items;  // the objects in my trade sack
    };
    Held GetHeldFor(uint32_t playerId) const;

    // Invites the player (only while idle), or with inviting false accepts the
    // invitation of the player whose request is waiting.
    void HandleInitiateTradeOutbound(uint32_t player, bool inviting);
    void HandleCancelTradeOutbound(uint32_t partner);
    // Refused while the partner's gold would not fit into the player's purse.
    void HandleFinalizeTradeOutbound();
    // Only an item the player carries. The point is not used: the copy goes
    // wherever the sack has room, and the original leaves the player at once.
    bool HandleAddItemOutbound(const Vec2& point, uint32_t itemId);
    // The item comes back to the player as a new object, whose id goes to returned.
    bool HandleRemoveItemOutbound(uint32_t itemId, uint32_t* returned = nullptr);
    // Cut to the player's money; the amount is held out of the purse until
    // the exchange or the end of the trade.
    void HandleSetGoldAmountOutbound(uint32_t amount);

    void HandleInitiateTradeInbound(uint32_t from);
    void HandleCancelTradeInbound(uint32_t from);
    void HandleFinalizeTradeInbound(uint32_t from, uint32_t revision);
    void HandleAddItemInbound(uint32_t from, const Vec2& gridPosition, const ItemReplicaInfo& replica);
    // Names one of his offers, or one of mine he refused to take.
    void HandleRemoveItemInbound(uint32_t from, uint32_t itemId);
    // An amount no purse can hold ends the trade: it can only be forged.
    void HandleSetGoldAmountInbound(uint32_t from, uint32_t amount);
    // The players of the host left the game: whatever trade, invitation or
    // request this side has with one of them ends as his cancel would end it.
    void HandleHostLeftGame(int host);

    // Acts on the user's answer to a pending trade request.
    void Update();
    // My offered items are made again for the main player.
    void ReturnItems();
    // Ends whatever the game's end finds open as a cancel would: my offers
    // come back to the player first, and the partner is told.
    void ShutDown();

private:
    void CleanUp();
    void FollowPlayer();
    // Sends a trade request to the player (on a server through its trade broker first); the broker's verdict.
    TradeBroker::Verdict Send(TradeBroker::Step step, uint32_t to, uint32_t value = 0,
                              const ItemReplicaInfo* item = nullptr, const Vec2& place = Vec2());
    // My offered items and gold come back to the main player.
    void GiveBackOffers();
    // My offers are given up: the copies go, the held gold is nobody's.
    void GiveUpOffers();
    // Returns my offers, tells the partner when asked, and ends the trade.
    void Close(bool tellPartner);
    // A change from the partner while withdrawing: he can no longer complete
    // on my confirmation, so the trade ends here. True when it did.
    bool PartnerChangeEndsWithdrawal();
    // One of my offers leaves the sack and is made again for the player.
    void TakeBackOffer(uint32_t itemId, uint32_t* returned);
    // An offer of his that cannot be held here goes back to him.
    void RefuseOffer(uint32_t itemId);
    // The exchange made here; the partner's gold with it unless it reaches
    // the purse otherwise (as gold on its way, after a cut).
    void FinalizeTradeLocally(bool hisGold = true);
    // The server's word on a trade this side confirmed before it was cut off
    // (the exchange, or none): my offers go or come back; the gold either way
    // reaches the purse as gold on its way, not here.
    void SettleAfterCut(bool exchanged);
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
    uint32_t player_ = 0;  // the machine's player the state below is of
    bool inviting_ = false;
    bool tradeActive_ = false;
    bool withdrawing_ = false;
    // Cut off after confirming: the trade waits for the server's word once
    // this machine is back in the game.
    bool awaitingReturn_ = false;
    // The partner's host left while this side, confirmed, waited for the
    // server's word on the trade.
    bool partnerLeft_ = false;
    uint32_t partner_ = 0;
    uint32_t pendingRequest_ = 0;
    uint32_t invited_ = 0;
    // The pending request's sender left, or called it off, before the user answered.
    bool requesterLeft_ = false;
    uint32_t revision_ = 0;
    uint32_t myConfirmedRevision_ = 0;
    uint32_t hisConfirmedRevision_ = 0;
};

}  // namespace GAME
