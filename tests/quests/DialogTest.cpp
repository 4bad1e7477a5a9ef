/*
 * Checks how dialog packs read from records choose their next line, and how a single line plays
 * and ends. Speak picks and starts a line, GetCurrentDialog shows the choice, and Update spends
 * the time that finishes it and runs the callback. NPC packs go from a default line through rounds
 * of numbered lines to an irritation line, while merchant packs choose by mode. Sounds go through
 * the shared SoundManager, which records plays, volume changes and fades. A sound's play length
 * has to be set before Speak, because it decides whether the line counts as sounded or silent.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Game/quests/Dialog.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Counts its calls.
struct DialogCounter : VoidCallbackFunctor {
    // Keeps the value as well as the count, so a test can check what was passed. Lines hold a
    // plain pointer to the counter, so it must live until the line has ended.
    void Call(unsigned int value) override {
        ++calls;
        values.push_back(value);
    }
    int calls = 0;
    std::vector<unsigned int> values;
};

class DialogPaks : public EngineTest {
protected:
    // Speaks one line and lets it finish (silent lines end after 5000 ms);
    // returns the tag said, "" when the pack stayed silent.
    template <class Pak>
    static std::string SayNext(Pak& pak, VoidCallbackFunctor* callback = nullptr) {
        // The tag is read between Speak and Update because finishing a line clears the pack's
        // current one. A single Update of 5000 ms ends a silent line; a line with a running sound
        // would still be going afterwards.
        pak.Speak(callback);
        const Dialog* line = pak.GetCurrentDialog();
        // An empty result has two causes: no line was chosen, or the chosen line has a sound file
        // but no text tag.
        std::string tag = line ? line->GetTextTag() : "";
        pak.Update(Dialog::kSilentTime);
        return tag;
    }
    // The same record path is used on every call, so a test that loops over cases depends on the
    // new text replacing the old.
    static std::unique_ptr<NpcDialogPak> Npc(const std::string& text) {
        AddRecord("Records/Dialog/Pak.dbr", text);
        return std::unique_ptr<NpcDialogPak>(NpcDialogPak::Spawn("Records/Dialog/Pak.dbr"));
    }
    static std::unique_ptr<MerchantDialogPak> Merchant(const std::string& text) {
        AddRecord("Records/Dialog/Merchant.dbr", text);
        return std::unique_ptr<MerchantDialogPak>(MerchantDialogPak::Spawn("Records/Dialog/Merchant.dbr"));
    }
};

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
    // The list is packed: the record fills numbers 2 and 4, and these become entries 0 and 1. An
    // entry's index is therefore not its number in the record.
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
    // With no irritation line the round limit is -1, which a count of finished rounds cannot
    // equal.
    EXPECT_EQ(pak->GetIrritationRoundTrips(), -1) << "no irritation line, never reached";

    EXPECT_EQ(NpcDialogPak::Spawn("Records/Dialog/Missing.dbr"), nullptr);
    EXPECT_EQ(NpcDialogPak::Spawn("../../../etc/passwd"), nullptr) << "a path outside the records names none";
    EXPECT_EQ(log.Texts(1).size(), 2u) << "one line per missing record";
    // A pack built without a record keeps its built-in greeting time of 10 and has no primary
    // line, so callers must expect null.
    NpcDialogPak empty;
    EXPECT_EQ(empty.GetPrimaryDialog(), nullptr);
    EXPECT_EQ(empty.GetShortGreetingTime(), 10);
}

TEST_F(DialogPaks, DefaultOnceThenRoundsWithoutRepeatThenIrritation) {
    auto pak = Npc("defaultDialogTextTag = tagHello\n"
                   "irritationDialogTextTag = tagGoAway\n"
                   "irritationRoundTrips = 2\n"
                   "dialogTextTag1 = tagA\ndialogTextTag2 = tagB\ndialogTextTag3 = tagC\n");
    ASSERT_TRUE(pak);
    EXPECT_EQ(SayNext(*pak), "tagHello");
    const std::set<std::string> numbered = {"tagA", "tagB", "tagC"};
    // Three numbered lines over two rounds make six requests. Collecting three answers in a set
    // gives three tags only if none is repeated within the round; the order inside a round is left
    // open.
    for (int round = 0; round < 2; ++round) {
        std::set<std::string> said;
        for (int i = 0; i < 3; ++i) said.insert(SayNext(*pak));
        EXPECT_EQ(said, numbered) << "round " << round << ": each numbered line once";
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SayNext(*pak), "tagGoAway") << "irritated after two rounds, every time";
    EXPECT_TRUE(pak->IsIrritated());

    // Ending the irritation returns the default line but does not mark it as unsaid, so the next
    // request gives a numbered line. ResetDialogs clears that mark too, and the default is said
    // again.
    EXPECT_EQ(pak->ResetIrritation()->GetTextTag(), "tagHello");
    EXPECT_FALSE(pak->IsIrritated());
    EXPECT_TRUE(numbered.count(SayNext(*pak))) << "the default stays said while numbered lines exist";
    pak->ResetDialogs();
    EXPECT_EQ(SayNext(*pak), "tagHello");
}

TEST_F(DialogPaks, LineChoiceByWhatTheRecordHolds) {
    // Each case lists the tags expected from the first requests. In the first, the missing round
    // limit reads as 0, so zero rounds suffice and tagA is not said. In the second, tagTwo serves
    // as default and is left out of the rounds, which leaves tagFour to repeat.
    struct Case {
        const char* record;
        std::vector<std::string> said;  // the first requests in order
        const char* why;
    } cases[] = {
        {"defaultDialogTextTag = tagHello\nirritationDialogTextTag = tagGoAway\ndialogTextTag1 = tagA\n",
         {"tagHello", "tagGoAway", "tagGoAway"},
         "no irritationRoundTrips reads 0: irritated right after the default"},
        {"dialogTextTag2 = tagTwo\ndialogTextTag4 = tagFour\n",
         {"tagTwo", "tagFour", "tagFour"},
         "the first numbered line is the default; no irritation line, rounds go on"},
        {"irritationDialogTextTag = tagGoAway\n", {"tagGoAway", "tagGoAway"}, "only an irritation line"},
        {"defaultDialogTextTag = tagHello\n", {"tagHello", "tagHello"}, "only a default line says it again"},
        {"shortGreetingTimerTime = 5\n", {"", ""}, "no line at all stays silent"},
    };
    for (const Case& c : cases) {
        auto pak = Npc(c.record);
        ASSERT_TRUE(pak) << c.why;
        std::vector<std::string> said;
        // The length of the expected list sets how many requests are made, so a case that needs
        // another step just gets a longer list.
        for (size_t i = 0; i < c.said.size(); ++i) said.push_back(SayNext(*pak));
        EXPECT_EQ(said, c.said) << c.why;
    }
}

TEST_F(DialogPaks, SilentLinesFinishAfterFiveSecondsAndSpeakingPacksIgnoreSpeak) {
    auto pak = Npc("defaultDialogTextTag = tagHello\ndialogTextTag1 = tagA\n");
    DialogCounter first, second;
    pak->Speak(&first);
    const Dialog* line = pak->GetCurrentDialog();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(pak->IsSpeaking()) << "no sound: not speaking, counting down";
    // The second request is dropped along with its callback, which is why second stays at zero
    // calls to the end of the test.
    pak->Speak(&second);
    EXPECT_EQ(pak->GetCurrentDialog(), line) << "a pack with a line going ignores Speak";
    // 4999 ms leaves the line one short of 5000, and the next single millisecond completes it.
    pak->Update(4999);
    EXPECT_EQ(first.calls, 0);
    pak->Update(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.values, std::vector<unsigned int>{0});
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(pak->GetCurrentDialog(), nullptr);
    pak->Update(5000);
    EXPECT_EQ(first.calls, 1) << "a finished line is no longer updated through the pack";
}

TEST_F(DialogPaks, ASoundedLineSpeaksUntilItsSoundEnds) {
    SoundManager& sound = *SoundManager::Get();
    // A known length makes this a sounded line. Without it Speak would start the 5000 ms countdown
    // instead.
    sound.SetPlayLength("Sounds/Hello.wav", 1200);
    Dialog line;
    line.SetTextTag("tagHello");
    line.SetAudioFile("Sounds/Hello.wav");
    line.SetVolume(0.5f);
    line.SetVolumeFade(0.5f);
    DialogCounter done;
    line.Speak(&done);
    ASSERT_EQ(sound.GetPlays().size(), 1u);
    EXPECT_EQ(sound.GetPlays()[0].playSetting, 2);
    // The volume played is the line's volume times its fade: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(sound.GetPlays()[0].volume, 0.25f) << "the faded volume";
    EXPECT_TRUE(sound.GetPlays()[0].flag);
    EXPECT_EQ(line.GetPlaybackTime(), 1200);
    EXPECT_TRUE(line.IsSpeaking());
    // 10000 ms exceeds both the 1200 ms length and the silent limit, yet the line goes on, because
    // its end is taken from the sound and not from elapsed time.
    line.Update(10000);
    EXPECT_EQ(done.calls, 0) << "a sounded line lasts as long as its sound";
    // Changing the fade during playback sends a new volume to the running sound: 0.5 * 1.0 = 0.5.
    line.SetVolumeFade(1.0f);
    ASSERT_EQ(sound.GetVolumeUpdates().size(), 1u);
    EXPECT_FLOAT_EQ(sound.GetVolumeUpdates()[0].second, 0.5f);
    // Ending the sound does not call back by itself; the next Update notices it and completes the
    // line.
    sound.EndSound(line.GetSoundDescriptor().handle);
    line.Update(1);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(line.IsSpeaking());

    // A sound of unknown length counts as a silent line.
    Dialog unknown;
    unknown.SetAudioFile("Sounds/Unknown.wav");
    DialogCounter silent;
    unknown.Speak(&silent);
    EXPECT_FALSE(unknown.IsSpeaking());
    unknown.Update(Dialog::kSilentTime);
    EXPECT_EQ(silent.calls, 1);
}

TEST_F(DialogPaks, StopFadesASpeakingLineAndAlwaysCallsBack) {
    SoundManager& sound = *SoundManager::Get();
    sound.SetPlayLength("Sounds/Hello.wav", 1200);
    Dialog sounded;
    sounded.SetAudioFile("Sounds/Hello.wav");
    DialogCounter a;
    sounded.Speak(&a);
    // Stop calls back at once, without waiting for an Update or for the 100 ms fade to finish.
    sounded.Stop();
    ASSERT_EQ(sound.GetFades().size(), 1u);
    EXPECT_EQ(sound.GetFades()[0].handle, sounded.GetSoundDescriptor().handle);
    EXPECT_EQ(sound.GetFades()[0].milliseconds, 100);
    EXPECT_EQ(sound.GetFades()[0].value, 0);
    EXPECT_FALSE(sound.GetFades()[0].flag);
    EXPECT_EQ(a.calls, 1);

    Dialog silent;
    DialogCounter b;
    silent.Speak(&b);
    silent.Stop();
    EXPECT_EQ(b.calls, 1) << "a line not speaking still calls back";
    // The one fade still comes from the sounded line above, so the count has not moved.
    EXPECT_EQ(sound.GetFades().size(), 1u) << "nothing to fade";
    silent.Stop();
    EXPECT_EQ(b.calls, 2) << "the callback stays set";

    // A silent line spoken again without Reset keeps its used-up time.
    silent.Update(Dialog::kSilentTime);
    DialogCounter c;
    silent.Speak(&c);
    // Update(0) adds no time, so the callback can only come from the 5000 ms spent before this
    // Speak.
    silent.Update(0);
    EXPECT_EQ(c.calls, 1);
}

TEST_F(DialogPaks, MerchantModesChooseTheirSetWithoutRepeat) {
    auto pak = Merchant("globalDialogTextTag1 = tagWelcome\n"
                        "longDialogTextTag1 = tagL1\nlongDialogTextTag3 = tagL3\nlongDialogSoundFile5 = l5.wav\n"
                        "shortDialogTextTag2 = tagS2\n"
                        "goodbyeDialogTextTag1 = tagBye1\ngoodbyeDialogTextTag2 = tagBye2\n"
                        "shortGreetingTimerTime = 7\n");
    ASSERT_TRUE(pak);
    EXPECT_EQ(pak->GetShortGreetingTime(), 7);
    // The record gives no reset distance and a merchant pack still reports 10, whereas an NPC pack
    // reads 0 in that case.
    EXPECT_EQ(pak->GetResetDistance(), 10.0f);
    EXPECT_EQ(pak->GetPlaybackTime(), 0);
    EXPECT_EQ(SayNext(*pak), "tagWelcome") << "mode 0: the greeting";
    EXPECT_EQ(SayNext(*pak), "tagWelcome") << "the greeting is no choice: said every time";

    struct Case {
        int mode;
        // The size of the set is also the number of requests in a round. The line without a tag
        // counts as the empty string, so the long mode has three distinct answers.
        std::set<std::string> lines;
    } cases[] = {
        {MerchantDialogPak::kLong, {"tagL1", "tagL3", ""}},  // the fifth has a sound file only
        {MerchantDialogPak::kShort, {"tagS2"}},
        {MerchantDialogPak::kGoodbye, {"tagBye1", "tagBye2"}},
    };
    for (const Case& c : cases) {
        pak->SetDialogMode(c.mode);
        // The second round shows that a used-up set starts over and again gives every line once.
        for (int round = 0; round < 2; ++round) {
            std::set<std::string> said;
            for (size_t i = 0; i < c.lines.size(); ++i) said.insert(SayNext(*pak));
            EXPECT_EQ(said, c.lines) << "mode " << c.mode << " round " << round;
        }
    }
    // A mode without a set starts no line, so the callback is not called either. Code that waits
    // for the callback after Speak has to allow for this.
    pak->SetDialogMode(4);
    DialogCounter never;
    EXPECT_EQ(SayNext(*pak, &never), "") << "no set for another mode";
    EXPECT_EQ(never.calls, 0);

    // Mode 0 falls back to the long lines when there is no greeting. The short mode has no such
    // fallback and stays silent.
    auto noGreeting = Merchant("longDialogTextTag2 = tagL2\n");
    EXPECT_EQ(SayNext(*noGreeting), "tagL2") << "mode 0 without a greeting: a long line";
    noGreeting->SetDialogMode(MerchantDialogPak::kShort);
    DialogCounter silent;
    EXPECT_EQ(SayNext(*noGreeting, &silent), "");
    EXPECT_FALSE(noGreeting->IsSpeaking());
    EXPECT_EQ(silent.calls, 0) << "an empty set stays silent and never calls back";
}

TEST_F(DialogPaks, AMerchantAskedWhileSpeakingStartsANewLine) {
    auto pak = Merchant("globalDialogTextTag1 = tagWelcome\nglobalDialogSoundFile1 = welcome.wav\n"
                        "longDialogTextTag1 = tagL1\n");
    SoundManager::Get()->SetPlayLength("welcome.wav", 3000);
    DialogCounter first, second;
    pak->Speak(&first);
    EXPECT_TRUE(pak->IsSpeaking());
    pak->SetDialogMode(MerchantDialogPak::kLong);
    // Unlike an NPC pack, which ignores Speak while a line is going, a merchant stops the running
    // line first. That calls the first callback and fades the sound before the long line starts.
    pak->Speak(&second);
    EXPECT_EQ(first.calls, 1) << "the interrupted line completes";
    EXPECT_EQ(SoundManager::Get()->GetFades().size(), 1u) << "its sound faded out";
    ASSERT_NE(pak->GetCurrentDialog(), nullptr);
    EXPECT_EQ(pak->GetCurrentDialog()->GetTextTag(), "tagL1");
    // The long line has no sound, so 5000 ms end it. The first callback must not run a second time
    // here.
    pak->Update(Dialog::kSilentTime);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 1);
}

}  // namespace
}  // namespace GAME::test
