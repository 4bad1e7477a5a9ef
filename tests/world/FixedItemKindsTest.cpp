// The end-of-level portal, the quest object and the well.
#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Game/core/DialogManager.h"
#include "Game/world/FixedItemQuestObject.h"
#include "Game/world/FixedItemTyphonPortal.h"
#include "Game/world/FixedItemWell.h"
#include "tests/support/RecordingUI.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// Notes whether the level counted as completed when the game was saved and when the interface heard.
class CompletionUI : public RecordingUI {
public:
    using RecordingUI::SaveGame;
    // Keeps the completed flag as it stands at the moment of the call, so the entries show both
    // the order of the calls and when the flag changed. Returning true reports the save as done.
    bool SaveGame() override {
        order.push_back(std::string("save completed=") + (gGameEngine->GetPlayerCompletedLevel() ? "1" : "0"));
        return true;
    }
    void OnLevelCompleted() override {
        order.push_back(std::string("level completed=") + (gGameEngine->GetPlayerCompletedLevel() ? "1" : "0"));
    }
    std::vector<std::string> order;
};

class FixedItemKindsTest : public FixedItemWorldTest {
protected:
    void SetUp() override {
        FixedItemWorldTest::SetUp();
        AddRecord("Records/Sounds/Locked.dbr", "Class = SoundPak\n");
        AddRecord("Records/Sounds/Open.dbr", "Class = SoundPak\n");
        AddRecord("Records/Sounds/Closed.dbr", "Class = SoundPak\n");
        AddRecord("Records/Fx/Sparks.dbr", "Class = EffectEntity\n");
        gGameEngine->SetUI(&ui);
        gGameEngine->SetAutoSave(true);
    }
    // The interface is a member of this fixture, so the engine has to let go of it before the
    // fixture is destroyed.
    void TearDown() override {
        gGameEngine->SetUI(nullptr);
        FixedItemWorldTest::TearDown();
    }
    static constexpr const char* kLooks =
        "openSound = Records/Sounds/Open.dbr\nclosedSound = Records/Sounds/Closed.dbr\n"
        "closedFxPakName = Records/Fx/Sparks.dbr\nlockedSound = Records/Sounds/Locked.dbr\n";
    static DialogManager& Dialogs() { return gGameEngine->GetDialogManager(); }
    // Adds the answer without touching the dialog; the portal takes it up in the next Frame.
    static void Answer(bool yes) { Dialogs().AddResponse({DialogManager::PartyEndGamePortal, yes ? 1 : 0}); }
    size_t Effects() const {
        size_t n = 0;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (entity->GetObjectName() == "Records/Fx/Sparks.dbr") ++n;
        return n;
    }

    CompletionUI ui;
};

// The save sees completed=0 and the interface completed=1, so the flag is set between the two
// calls. The Frame before the answer changes nothing, which shows that the portal waits.
TEST_F(FixedItemKindsTest, APortalsYesSavesThenCompletesThenTellsTheInterface) {
    auto* portal = MakeItem<FixedItemTyphonPortal>(std::string("Class = FixedItemTyphonPortal\n") + kLooks);
    Frame();
    portal->RequestToUse(player->GetObjectId());
    ASSERT_EQ(Dialogs().GetNumDialog(), 1);
    EXPECT_EQ(Dialogs().PeekTopDialog().type, DialogManager::DialogYesNo);
    EXPECT_EQ(Dialogs().PeekTopDialog().party, DialogManager::PartyEndGamePortal);
    // The question's tag depends on whether the level was unlocked: the next test unlocks it first
    // and gets TagPortalEndGame.
    EXPECT_EQ(Dialogs().PeekTopDialog().text, u"SimpleStringFormat(tagTyphonUGPortalToOlympus)");
    Frame();
    EXPECT_TRUE(ui.order.empty());  // no answer yet
    Answer(true);
    Frame();
    EXPECT_EQ(ui.order, (std::vector<std::string>{"save completed=0", "level completed=1"}));
    EXPECT_FALSE(portal->IsAwaitingAnswer());
}

TEST_F(FixedItemKindsTest, APortalsNoDoesNothingAndALaterUseAsksAgain) {
    gGameEngine->SetPlayerUnlockedLevel(true);
    auto* portal = MakeItem<FixedItemTyphonPortal>("Class = FixedItemTyphonPortal\n");
    portal->RequestToUse(player->GetObjectId());
    Answer(false);
    Frame();
    EXPECT_TRUE(ui.order.empty());
    EXPECT_FALSE(gGameEngine->GetPlayerCompletedLevel());
    EXPECT_FALSE(portal->IsAwaitingAnswer());
    // The test takes the answered dialog out itself, so the single dialog counted below is the
    // second question and not the first one left over.
    Dialogs().RemoveTopDialog();
    portal->RequestToUse(player->GetObjectId());
    ASSERT_EQ(Dialogs().GetNumDialog(), 1);
    EXPECT_EQ(Dialogs().PeekTopDialog().text, u"SimpleStringFormat(TagPortalEndGame)");
    EXPECT_TRUE(portal->IsAwaitingAnswer());
}

TEST_F(FixedItemKindsTest, ALockedPortalOrAnotherMachinesPlayerAsksNothing) {
    auto* portal =
        MakeItem<FixedItemTyphonPortal>(std::string("Class = FixedItemTyphonPortal\nlocked = 1\n") + kLooks);
    portal->RequestToUse(player->GetObjectId());
    EXPECT_EQ(portal->GetLockedSound()->GetNumPlays(), 1);
    EXPECT_EQ(Dialogs().GetNumDialog(), 0);
    // Unlocked first, so that the missing question for the other id comes from the id and not from
    // the lock.
    portal->SetLock(false);
    portal->RequestToUse(player->GetObjectId() + 0x10000000);
    EXPECT_EQ(Dialogs().GetNumDialog(), 0);
    EXPECT_FALSE(portal->IsAwaitingAnswer());
    EXPECT_TRUE(portal->IsOfInterest());
}

TEST_F(FixedItemKindsTest, ThePortalsMoveToPointAddsItsReach) {
    auto* portal = MakeItem<FixedItemTyphonPortal>("Class = FixedItemTyphonPortal\n", "Records/Items/P.dbr",
                                                   Vec3(50, 0, 50));
    // Portal and player now differ by 20 in z alone, so the offset shows only there: 50 plus the
    // two extents and the extra reach.
    player->SetCoords(WorldCoords(At(50, 0, 70)));
    float d = player->GetExtents() + portal->GetExtraReach() + portal->GetExtents();
    WorldVec3 point = portal->GetMoveToPoint(player->GetObjectId());
    EXPECT_EQ(point.GetRegion(), region);
    EXPECT_EQ(point.GetRegionPosition().y, region->GetFloorHeight());
    EXPECT_FLOAT_EQ(point.GetRegionPosition().z, 50 + d);
    // An id without an object gives the empty point.
    EXPECT_EQ(portal->GetMoveToPoint(123456), WorldVec3());
}

TEST_F(FixedItemKindsTest, AQuestObjectAnswersOnlyWhileLocked) {
    auto* quest = MakeItem<FixedItemQuestObject>(std::string("Class = FixedItemQuestObject\n") + kLooks,
                                                 "Records/Items/Altar.dbr");
    Frame();
    // Listening starts before the first use, so the empty list below means that no event was sent
    // while the quest object was unlocked.
    EventLog log({"GameEvent_FixedItemUse"});
    quest->RequestToUse(player->GetObjectId());
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(quest->IsOfInterest());
    EXPECT_EQ(quest->GetLockedSound()->GetNumPlays(), 0);

    // Locking shows the closed look with its sound and effect and makes it usable.
    EXPECT_EQ(Effects(), 0u);
    // The effect is there when SetLock returns, with no Frame in between.
    quest->SetLock(true);
    EXPECT_EQ(Effects(), 1u);
    EXPECT_TRUE(quest->IsOfInterest());
    quest->RequestToUse(player->GetObjectId());
    EXPECT_EQ(log.events, std::vector<std::string>{"use: Records/Items/Altar.dbr " +
                                                   std::to_string(player->GetObjectId()) + " " +
                                                   std::to_string(quest->GetObjectId())});
    // Locked is this object's usable state, so a use sends the event and leaves the locked sound
    // silent although the record names one.
    EXPECT_EQ(quest->GetLockedSound()->GetNumPlays(), 0);
}

// Passes the twelve values 0 to 11 through SetFixedItemState with a real user. The well takes none
// of them over: its state stays None after each call.
TEST_F(FixedItemKindsTest, AWellIsNeverOfInterestWhateverItsState) {
    auto* well = MakeItem<FixedItemWell>("Class = FixedItemWell\n");
    for (uint32_t state = 0; state <= 11; ++state) {
        well->SetFixedItemState(static_cast<FixedItem_State>(state), player->GetObjectId(), false, true);
        EXPECT_FALSE(well->IsOfInterest()) << state;
        EXPECT_EQ(well->GetCurrentState(), FixedItemState_None) << state;
    }
}

}  // namespace
}  // namespace GAME::test
