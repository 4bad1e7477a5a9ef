#include <gtest/gtest.h>

#include "Game/core/DialogManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/TradeManager.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class Trades : public ModuleTest {};

TEST_F(Trades, RequestAnsweredYesOpensTheTrade) {
    TradeManager& trade = *gGameEngine->GetTradeManager();
    DialogManager& dialogs = gGameEngine->GetDialogManager();
    gGameEngine->SetAsNetworkServer();  // the replies travel instead of coming back here

    trade.HandleInitiateTradeInbound(0x20000002);
    EXPECT_EQ(trade.GetPendingRequest(), 0x20000002u);
    EXPECT_FALSE(trade.AbleToTrade());
    EXPECT_EQ(dialogs.GetNumDialog(), 1);

    trade.Update();
    EXPECT_FALSE(trade.GetIsTradeActive()) << "no answer yet";
    dialogs.AddResponse({DialogManager::PartyTrade, 1});
    trade.Update();
    EXPECT_TRUE(trade.GetIsTradeActive());
    EXPECT_EQ(trade.GetTradePartner(), 0x20000002u);
    EXPECT_EQ(trade.GetPendingRequest(), 0u);

    trade.HandleInitiateTradeInbound(0x30000003);  // refused: the trade goes on
    EXPECT_EQ(trade.GetTradePartner(), 0x20000002u);
    trade.HandleCancelTradeInbound(0x30000003);  // a stranger's cancel is ignored
    EXPECT_TRUE(trade.GetIsTradeActive());
    trade.HandleCancelTradeInbound(0x20000002);
    EXPECT_FALSE(trade.GetIsTradeActive());
    EXPECT_TRUE(trade.AbleToTrade());
}

TEST_F(Trades, RequestAnsweredNoLeavesBothIdle) {
    TradeManager& trade = *gGameEngine->GetTradeManager();
    gGameEngine->SetAsNetworkServer();
    trade.HandleInitiateTradeInbound(0x20000002);
    gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 0});
    trade.Update();
    EXPECT_FALSE(trade.GetIsTradeActive());
    EXPECT_EQ(trade.GetTradePartner(), 0u);
    EXPECT_TRUE(trade.AbleToTrade());
}

// An invitation its sender called off before the answer opens nothing (the
// sender no longer waits for it); one the sender asks again while the
// question still stands is the one the answer opens.
TEST_F(Trades, AYesOpensOnlyAnInvitationStillStanding) {
    TradeManager& trade = *gGameEngine->GetTradeManager();
    gGameEngine->SetAsNetworkServer();
    for (const bool askedAgain : {false, true}) {
        SCOPED_TRACE(askedAgain ? "asked again" : "called off");
        trade.HandleInitiateTradeInbound(0x20000002);
        trade.HandleCancelTradeInbound(0x20000002);
        if (askedAgain) trade.HandleInitiateTradeInbound(0x20000002);
        gGameEngine->GetDialogManager().AddResponse({DialogManager::PartyTrade, 1});
        trade.Update();
        EXPECT_EQ(trade.GetIsTradeActive(), askedAgain);
        EXPECT_EQ(trade.GetPendingRequest(), 0u);
    }
}

}  // namespace
}  // namespace GAME::test
