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

}  // namespace
}  // namespace GAME::test
