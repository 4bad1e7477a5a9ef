#include <memory>

#include <gtest/gtest.h>

#include "Game/quests/Dialog.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class DialogPaks : public EngineTest {};

TEST_F(DialogPaks, LinesOfARecord) {
    AddRecord("Records/Dialog/Hermit.dbr",
              "defaultDialogTextTag = tagHello\n"
              "defaultDialogSoundFile = Sounds/Hello.wav\n"
              "defaultDialogSoundVolume = 0.5\n"
              "irritationDialogTextTag = tagGoAway\n"
              "irritationRoundTrips = 2\n"
              "dialogTextTag2 = tagSecond\n"
              "dialogSoundFile4 = Sounds/Fourth.wav\n"
              "shortGreetingTimerTime = 30\n");
    std::unique_ptr<NpcDialogPak> pak(NpcDialogPak::Spawn("Records/Dialog/Hermit.dbr"));
    ASSERT_NE(pak, nullptr);
    ASSERT_NE(pak->GetPrimaryDialog(), nullptr);
    EXPECT_EQ(pak->GetPrimaryDialog()->GetTextTag(), "tagHello");
    EXPECT_EQ(pak->GetPrimaryDialog()->GetAudioFile(), "Sounds/Hello.wav");
    EXPECT_FLOAT_EQ(pak->GetPrimaryDialog()->GetVolume(), 0.5f);
    ASSERT_EQ(pak->GetDialogs().size(), 2u) << "numbered lines with a tag or a file";
    EXPECT_EQ(pak->GetDialogs()[0]->GetTextTag(), "tagSecond");
    EXPECT_EQ(pak->GetDialogs()[1]->GetAudioFile(), "Sounds/Fourth.wav");
    ASSERT_NE(pak->GetIrritationDialog(), nullptr);
    EXPECT_EQ(pak->GetIrritationRoundTrips(), 2);
    EXPECT_EQ(pak->GetShortGreetingTime(), 30);
    EXPECT_EQ(pak->GetResetDistance(), 0.0f) << "absent key replaces the default";
}

TEST_F(DialogPaks, FirstNumberedLineIsPrimaryWithoutADefault) {
    AddRecord("Records/Dialog/Story.dbr", "dialogTextTag1 = tagOne\ndialogTextTag3 = tagThree\n");
    std::unique_ptr<NpcDialogPak> pak(NpcDialogPak::Spawn("Records/Dialog/Story.dbr"));
    ASSERT_NE(pak, nullptr);
    EXPECT_EQ(pak->GetPrimaryDialog()->GetTextTag(), "tagOne");
    EXPECT_EQ(pak->GetIrritationRoundTrips(), -1) << "no irritation line, never reached";

    EXPECT_EQ(NpcDialogPak::Spawn("Records/Dialog/Missing.dbr"), nullptr);
    NpcDialogPak empty;
    EXPECT_EQ(empty.GetPrimaryDialog(), nullptr);
    EXPECT_EQ(empty.GetShortGreetingTime(), 10);
}

}  // namespace
}  // namespace GAME::test
