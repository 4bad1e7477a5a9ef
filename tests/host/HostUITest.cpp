// The save line of the host's interface: the requests of one frame make one
// save, and the line names what was asked for and where it went, whatever
// order the game asked in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Host/HostUI.h"

namespace {

// Saves that are only counted.
class CountedSaves : public HostSaves {
public:
    Saved Save() override {
        ++made;
        return fail ? Saved::Failed : Saved::Written;
    }
    const std::string& GetError() const override { return error; }
    bool FailedJustNow() const override { return failedJustNow; }
    const std::string& CharacterFile() const override { return character; }
    const std::string& QuestFolder() const override { return quests; }

    std::string character, quests, error = "the disk is full";
    bool fail = false, failedJustNow = false;
    int made = 0;
};

enum Ask { Game, Quests };

std::string Frame(HostUI& ui, const std::vector<Ask>& asks) {
    testing::internal::CaptureStdout();
    for (Ask ask : asks) EXPECT_TRUE(ask == Game ? ui.SaveGame() : ui.SaveQuest(true));
    ui.MakeAskedSave();
    return testing::internal::GetCapturedStdout();
}

TEST(HostUI, OneFrameMakesOneSaveAndItsLineNamesWhatWasAsked) {
    struct Row {
        const char* why;
        std::string character, quests;
        std::vector<Ask> asks;
        const char* line;
    };
    const Row rows[] = {
        {"a level gained with only a quest folder: the character is not saved, and the line says why", "", "q",
         {Game}, "h: ui: save the game: saved the quests in q (no character file, --character)\n"},
        {"a quest's save with only a character file", "h.chr", "", {Quests},
         "h: ui: save the quests: saved the character in h.chr (no quest folder, --quest-save)\n"},
        {"both asked, the character first: the quests were asked and are saved", "", "q", {Game, Quests},
         "h: ui: save the game (asked 2 times): saved the quests in q\n"},
        {"both asked, the quests first: a later request does not forget the quests'", "", "q", {Quests, Game},
         "h: ui: save the quests (asked 2 times): saved the quests in q\n"},
        {"both places named", "h.chr", "q", {Quests, Game, Game},
         "h: ui: save the quests (asked 3 times): saved the character in h.chr and the quests in q\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        CountedSaves saves;
        saves.character = row.character;
        saves.quests = row.quests;
        HostUI ui("h: ", saves);
        EXPECT_EQ(Frame(ui, row.asks), row.line);
        EXPECT_EQ(saves.made, 1);
    }
}

TEST(HostUI, LaterSavesAndFailuresAreToldShort) {
    CountedSaves saves;
    saves.character = "h.chr";
    HostUI ui("h: ", saves);
    EXPECT_EQ(Frame(ui, {Game}), "h: ui: save the game: saved the character in h.chr\n");
    EXPECT_EQ(Frame(ui, {Game}), "h: ui: save the game: saved again (2 saves so far)\n");
    EXPECT_EQ(Frame(ui, {}), "") << "a frame that asked nothing saves nothing";
    saves.fail = true;
    EXPECT_EQ(Frame(ui, {Game}), "h: ui: save the game: not saved: the disk is full\n");
    // Just after a failure the request is not taken: nothing is tried.
    saves.failedJustNow = true;
    EXPECT_FALSE(ui.SaveGame());
    ui.MakeAskedSave();
    EXPECT_EQ(saves.made, 3);
}

}  // namespace
