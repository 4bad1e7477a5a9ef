/*
 * Runs two activities by hand, calling Update with milliseconds and watching what they leave
 * behind. EndGameActivity starts its music, waits out a delay, opens a dialog and unlocks the
 * portal, then finishes once that dialog is closed; a RecordingUI notes its calls.
 * GameActivityConfirmTeleport posts a yes/no dialog to the engine's DialogManager, takes the
 * answer from there and, on a yes, hands a TeleportActivity to ActivityManager. The final test
 * checks the names both write to the statistics text.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/DialogManager.h"
#include "Game/core/EndGameActivity.h"
#include "Game/core/GameActivityConfirmTeleport.h"
#include "Game/core/TeleportActivity.h"
#include "Game/quests/Dialog.h"
#include "Game/world/FixedItemTyphonPortal.h"
#include "tests/support/PlayerWorld.h"
#include "tests/support/RecordingUI.h"

namespace GAME::test {
namespace {

class EndGameActivityTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        gGameEngine->SetUI(&ui);
        // The dialog's text is looked up in this record; the first test expects its dialogTextTag1
        // value to reach the UI.
        AddRecord("Records/Dialog/Story/ZeusQ15_A.dbr", "dialogTextTag1 = tagZeusFarewell");
    }
    FixedItem* Place(const char* className) {
        auto* item = Objects().CreateObject<FixedItem>(className);
        // Items start out locked, so one found unlocked later was opened by the activity.
        item->SetLock(true);
        gEngine->GetWorld()->AddEntity(item, WorldCoords(At(1, 0, 1)));
        return item;
    }
    // The engine is given a pointer to this object. As a fixture member it outlives the activities
    // local to a test body, whose destruction still calls FinishEndGame on it.
    RecordingUI ui;
};

TEST_F(EndGameActivityTest, ClosingDialogAfterTheDefaultDelayThenTheEndScreen) {
    FixedItem* portal = Place("FixedItemTyphonPortal");
    // A plain FixedItem in the same world shows that the unlocking picks out the portal and not
    // whatever is locked.
    FixedItem* other = Place("FixedItem");
    auto activity = std::make_unique<EndGameActivity>();
    EXPECT_EQ(activity->GetDialogDelay(), 4000) << "without its timer record";

    activity->Update(100);
    ASSERT_EQ(Jukebox::Get()->GetEventMusic().size(), 1u) << "the music starts at once";
    EXPECT_EQ(Jukebox::Get()->GetEventMusic()[0].record,
              "Records/Sounds/Musicpak/OlympusEvent/OlympusEventEndingTheme.dbr");
    // The loop makes 39 updates of 100 ms, which with the first one add up to exactly 4000. The
    // delay has to be exceeded, not just reached, so the dialog opens in the next update, at 4100.
    for (int t = 200; t <= 4000; t += 100) activity->Update(100);
    EXPECT_TRUE(ui.dialogs.empty()) << "not at 4000 ms";
    EXPECT_TRUE(portal->IsLocked());

    activity->Update(100);
    EXPECT_EQ(ui.dialogs, std::vector<std::string>{"tagZeusFarewell"}) << "the first numbered line is the primary one";
    EXPECT_FALSE(portal->IsLocked());
    EXPECT_TRUE(other->IsLocked());
    EXPECT_FALSE(activity->IsFinished()) << "while the dialog is open";

    ui.dialogOpen = false;  // the player closes it
    activity->Update(100);
    EXPECT_TRUE(activity->IsFinished());
    EXPECT_EQ(ui.Count("FinishEndGame"), 1);
    // Destroying the activity reports the end a second time, even after a normal finish, so a UI
    // must cope with two FinishEndGame calls for one sequence.
    activity.reset();
    EXPECT_EQ(ui.Count("FinishEndGame"), 2) << "told again when the sequence goes";
    EXPECT_EQ(Jukebox::Get()->GetEventMusic().size(), 1u);
}

TEST_F(EndGameActivityTest, DelayFromItsRecordAndADialogClosedAtOnce) {
    AddRecord("Records/InGameUI/InGameUI/EndGameDialogWindow/EndGameInitialDelayTimer.dbr", "time = 250");
    // The UI closes the dialog as soon as it is shown, so the activity already finds it closed
    // within the same update.
    ui.closeDialogsAtOnce = true;
    EndGameActivity activity;
    EXPECT_EQ(activity.GetDialogDelay(), 250);
    activity.Update(200);
    EXPECT_FALSE(activity.IsDialogShown());
    // The total is now 300 ms, past the 250 of the record; after the first update it was 200.
    activity.Update(100);
    EXPECT_EQ(ui.dialogs.size(), 1u);
    EXPECT_TRUE(activity.IsFinished()) << "ends in the update that opened the dialog";
}

class ConfirmTeleportTest : public PlayerWorldTest {
protected:
    DialogManager& Dialogs() { return gGameEngine->GetDialogManager(); }
    // Puts the answer straight into the queue that the activity reads, in place of a player
    // pressing a button.
    void Answer(int answer) { Dialogs().AddResponse({DialogManager::PartyConfirmTeleport, answer}); }
};

TEST_F(ConfirmTeleportTest, AsksOnceAndWaitsForTheAnswer) {
    GameActivityConfirmTeleport activity;
    activity.SetTeleport("tagTeleportQuestion", At(5, 0, 5));
    activity.Update(100);
    // A second update without an answer must neither queue the question again nor finish the
    // activity.
    activity.Update(100);
    ASSERT_EQ(Dialogs().GetNumDialog(), 1);
    EXPECT_EQ(Dialogs().PeekTopDialog().type, DialogManager::DialogYesNo);
    EXPECT_EQ(Dialogs().PeekTopDialog().party, DialogManager::PartyConfirmTeleport);
    EXPECT_FALSE(activity.IsFinished());
}

TEST_F(ConfirmTeleportTest, OnlyAYesWithARegionTeleports) {
    struct Case {
        int answer;
        bool withRegion;
        bool teleports;
        const char* why;
    } cases[] = {
        {1, true, true, "yes"},
        {0, true, false, "no"},
        {1, false, false, "a destination without region"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new manager for each case, so that a teleport started by the case gets id 1, the one
        // looked up below, and none is left over from the case before.
        ActivityManager::Destroy();
        GameActivityConfirmTeleport activity;
        WorldVec3 destination = c.withRegion ? At(5.7f, 2.2f, 6.9f) : WorldVec3(nullptr, Vec3(5, 0, 5));
        activity.SetTeleport("tagTeleportQuestion", destination);
        // The answer is waiting before the first update, so a single Update both asks and decides.
        // The activity finishes in all three cases, whether or not a teleport follows.
        Answer(c.answer);
        activity.Update(100);
        EXPECT_TRUE(activity.IsFinished());
        // An installed activity is pending until the manager's next update; this one starts it
        // without letting time pass.
        ActivityManager::Get()->Update(0);
        // The cast gives null both when no activity has id 1 and when it is of another type.
        auto* teleport = dynamic_cast<TeleportActivity*>(ActivityManager::Get()->GetActivity(1));
        EXPECT_EQ(teleport != nullptr, c.teleports);
        if (teleport) {
            EXPECT_EQ(teleport->GetPlayerId(), player->GetObjectId());
            // The fraction is dropped, not rounded: 5.7, 2.2 and 6.9 become 5, 2 and 6.
            EXPECT_EQ(teleport->GetDestination(), At(5, 2, 6)) << "the world point truncated to whole units";
        }
    }
}

// Like every activity, each names itself in the statistics text.
TEST_F(EndGameActivityTest, EachNamesItselfInTheStatistics) {
    // The texts pile up in the engine, and the comparison below is with the whole list in call
    // order.
    gEngine->ClearStatisticText();
    EndGameActivity endGame;
    GameActivityConfirmTeleport confirm;
    endGame.AddStatistics();
    confirm.AddStatistics();
    EXPECT_EQ(gEngine->GetStatisticTexts(),
              (std::vector<std::string>{"EndGameActivity", "GameActivityConfirmTeleport"}));
}

}  // namespace
}  // namespace GAME::test
