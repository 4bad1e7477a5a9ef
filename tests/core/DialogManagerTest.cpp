/*
 * Drives DialogManager through its two kinds of queue. Answers go in with AddResponse and come out
 * with GetResponseFor, first in, first out within a party; dialogs join at the back, are read with
 * PeekTopDialog and dropped with RemoveTopDialog. Taking from an empty queue yields defaults and
 * changes nothing. The last test needs the engine fixture, because the tag form of AddDialog gets
 * its text through LocalizationManager.
 */
#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"
#include "Game/core/DialogManager.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using DM = DialogManager;

TEST(DialogManager, ResponsesArePerPartyAndInPostingOrder) {
    DM dialogs;
    dialogs.AddResponse({DM::PartyPersonalPortal, 1});
    dialogs.AddResponse({DM::PartyBan, 0});
    dialogs.AddResponse({DM::PartyPersonalPortal, 0});
    dialogs.AddResponse({DM::PartyBan, 1});

    // GetResponseFor removes what it returns, and it passes over the older PartyPersonalPortal
    // answer to reach the first one for PartyBan.
    DM::YesNoResponse ban = dialogs.GetResponseFor(DM::PartyBan);
    EXPECT_EQ(ban.party, DM::PartyBan);
    EXPECT_EQ(ban.answer, 0) << "the older of party 4's two answers";
    EXPECT_EQ(dialogs.GetNumResponsesFor(DM::PartyBan), 1);
    EXPECT_EQ(dialogs.GetNumResponsesFor(DM::PartyPersonalPortal), 2) << "party 5 untouched";

    EXPECT_EQ(dialogs.GetResponseFor(DM::PartyPersonalPortal).answer, 1);
    EXPECT_EQ(dialogs.GetResponseFor(DM::PartyPersonalPortal).answer, 0);
    EXPECT_EQ(dialogs.GetResponseFor(DM::PartyBan).answer, 1);
}

TEST(DialogManager, TakingFromEmptyQueuesGivesDefaultsAndChangesNothing) {
    DM dialogs;
    dialogs.AddResponse({DM::PartyTrade, 1});
    DM::YesNoResponse none = dialogs.GetResponseFor(DM::PartyBan);
    // This default equals a real answer of 0 for PartyConfirmTeleport, so a caller who must tell
    // "none yet" from "no" has to ask GetNumResponsesFor first.
    EXPECT_EQ(none.party, DM::PartyConfirmTeleport);
    EXPECT_EQ(none.answer, 0) << "no answer waiting reads as no";
    EXPECT_EQ(dialogs.GetNumResponsesFor(DM::PartyTrade), 1);

    EXPECT_EQ(dialogs.GetNumDialog(), 0);
    EXPECT_TRUE(dialogs.PeekTopDialog().text.empty());
    dialogs.RemoveTopDialog();
    EXPECT_EQ(dialogs.GetNumDialog(), 0);
}

TEST(DialogManager, DialogsQueueInOrderWithTheirFlags) {
    DM dialogs;
    // The flags are named by argument position: flag2 is the second, flag5 the fifth and flagLast
    // the final one. The two dialogs hold opposite values in each.
    dialogs.AddDialog(DM::DialogYesNo, false, DM::PartyBan, u"Ban him?", true, false);
    dialogs.AddDialog(DM::DialogMessage, true, DM::PartyMessage, u"Refused", false, true);
    ASSERT_EQ(dialogs.GetNumDialog(), 2);
    const DM::Dialog& top = dialogs.PeekTopDialog();
    EXPECT_EQ(top.text, u"Ban him?");
    EXPECT_EQ(top.party, DM::PartyBan);
    EXPECT_EQ(top.type, DM::DialogYesNo);
    EXPECT_TRUE(top.flag5);
    EXPECT_FALSE(top.flagLast);
    EXPECT_FALSE(top.flag2);
    dialogs.RemoveTopDialog();
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"Refused");
    EXPECT_TRUE(dialogs.PeekTopDialog().flag2);
    EXPECT_TRUE(dialogs.PeekTopDialog().flagLast);
}

class DialogManagerText : public EngineTest {};

TEST_F(DialogManagerText, TagFormWithoutPlayerWrapsTheTagsTextInSimpleStringFormat) {
    LocalizationManager::Instance()->SetTag("SimpleStringFormat", "<%s>");
    DM dialogs;
    // The explicit std::string selects the tag overload, whose sixth argument, 0u here, stands for
    // no player.
    dialogs.AddDialog(DM::DialogYesNo, false, DM::PartyPersonalPortal, std::string("tagPortalDialog"), true, 0u,
                      false);
    const DM::Dialog& top = dialogs.PeekTopDialog();
    EXPECT_EQ(top.text, u"<tagPortalDialog>") << "a tag without a text shows as itself";
    EXPECT_FALSE(top.flagLast) << "the last argument takes the sixth's place";

    // The user reads the tag's text, not the tag.
    LocalizationManager::Instance()->SetTag("tagPortalDialog", "Move the portal here?");
    // The dialog is queued afresh after SetTag, so the check does not depend on whether a waiting
    // dialog would pick up a changed tag.
    dialogs.RemoveTopDialog();
    dialogs.AddDialog(DM::DialogYesNo, false, DM::PartyPersonalPortal, std::string("tagPortalDialog"), true, 0u,
                      false);
    EXPECT_EQ(dialogs.PeekTopDialog().text, u"<Move the portal here?>");
}

}  // namespace
}  // namespace GAME::test
