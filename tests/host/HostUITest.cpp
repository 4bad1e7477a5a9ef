// The save line of the host's interface: the requests of one frame make one
// save, and the line names what was asked for and where it went, whatever
// order the game asked in. The lines of a network run's machines: one line
// for what several show alike.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Host/Chorus.h"
#include "Host/HostUI.h"

namespace {

// Saves that are only counted.
class CountedSaves : public HostSaves {
public:
    // The attempt is counted before its outcome is chosen, so a failed save counts as much as a
    // written one.
    Saved Save() override {
        ++made;
        return fail ? Saved::Failed : Saved::Written;
    }
    const std::string& GetError() const override { return error; }
    // Not tied to the outcome of Save: a test sets it by hand, so a failed save and the moment
    // just after it can be tried apart.
    bool FailedJustNow() const override { return failedJustNow; }
    const std::string& CharacterFile() const override { return character; }
    const std::string& QuestFolder() const override { return quests; }

    std::string character, quests, error = "the disk is full";
    bool fail = false, failedJustNow = false;
    int made = 0;
};

enum Ask { Game, Quests };

// Plays one frame: the requests first, then the one call that may save, with all they print
// returned as one string. Each request must be accepted, so a request that should be refused has
// to be made outside this helper.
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
    // The line opens with the first request and counts them all: Quests, Game, Game gives "save
    // the quests (asked 3 times)". The note on a place not named appears when nothing that was
    // asked could be saved. With Game and Quests and only a quest folder it is left out, since the
    // quests were asked and were saved.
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
        // Each row needs a new HostUI, because one that has already saved tells its next save in
        // the short form.
        HostUI ui("h: ", saves);
        EXPECT_EQ(Frame(ui, row.asks), row.line);
        EXPECT_EQ(saves.made, 1);
    }
}

// The steps share one HostUI and one count of saves, so their order matters: the full line comes
// first, then the short one with its count.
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
    // Called directly because Frame expects requests to be accepted. The refused request must
    // leave nothing for MakeAskedSave to do, so made stays at 3: two saves written and one failed.
    EXPECT_FALSE(ui.SaveGame());
    ui.MakeAskedSave();
    EXPECT_EQ(saves.made, 3);
}

// A network run's lines: what machines show alike within Chorus::kFrames
// frames of the first is told once, where the first showed it, naming them;
// a machine's own line, and the host's, stay in their places.
TEST(HostUI, TheChorusTellsOnceWhatMachinesShowAlike) {
    // An empty label stands for the host's own line. Frames start at 1 and must not go down within
    // a row, since the loop that plays them can only move forward.
    struct Said {
        int frame;
        const char* label;
        const char* line;
    };
    struct Row {
        const char* why;
        int machines;
        std::vector<Said> said;
        const char* told;
    };
    // The rows fix the window's edge: a line first shown in frame 1 is still joined in frame 3,
    // but in frame 4 it is told apart. Machines are named in their own order, not that of arrival:
    // h3 then h1 gives "[h1, h3]".
    const Row rows[] = {
        {"a client's portal: its own machine first, the server a frame later, the other client two later", 3,
         {{1, "h1", "A"}, {2, "h0", "A"}, {3, "h2", "A"}}, "game-host [every machine]: A\n"},
        {"one machine showing it too late is told on its own", 3, {{1, "h0", "A"}, {1, "h1", "A"}, {4, "h2", "A"}},
         "game-host [h0-h1]: A\ngame-host [h2]: A\n"},
        {"every client, not the server", 3, {{1, "h2", "B"}, {1, "h1", "B"}}, "game-host [every client]: B\n"},
        {"some machines", 4, {{1, "h3", "C"}, {2, "h1", "C"}}, "game-host [h1, h3]: C\n"},
        {"a machine's own line stays in its place, after what was told where it came first", 2,
         {{1, "h0", "A"}, {1, "h1", "own"}, {1, "h1", "A"}}, "game-host [every machine]: A\ngame-host [h1]: own\n"},
        {"a line a machine shows twice is told twice", 2, {{1, "h0", "A"}, {1, "h0", "A"}, {2, "h1", "A"}},
         "game-host [every machine]: A\ngame-host [h0]: A\n"},
        {"lines unlike are told apart", 2, {{1, "h0", "A"}, {1, "h1", "a"}}, "game-host [h0]: A\ngame-host [h1]: a\n"},
        {"the host's own line keeps its place", 2, {{1, "h0", "X"}, {1, "", "T"}, {1, "h1", "Y"}},
         "game-host [h0]: X\ngame-host: T\ngame-host [h1]: Y\n"},
        {"a server alone is no chorus", 1, {{1, "h0", "A"}}, "game-host [h0]: A\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        std::vector<std::string> names;
        for (int machine = 0; machine < row.machines; ++machine) names.push_back("h" + std::to_string(machine));
        testing::internal::CaptureStdout();
        {
            // The inner scope ends the chorus before the output is read. Some rows never end a
            // frame, so lines still held must be out by the time it is destroyed.
            Chorus chorus(names);
            int frame = 1;
            for (const Said& said : row.said) {
                // Ends the frames between two lines: going from frame 1 to frame 4 ends three, and
                // lines of the same frame end none.
                for (; frame < said.frame; ++frame) chorus.EndFrame();
                Chorus::Say(*said.label ? "game-host [" + std::string(said.label) + "]: " : "game-host: ", said.line);
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.told);
    }
    testing::internal::CaptureStdout();
    Chorus::Say("game-host: ", "after");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "game-host: after\n") << "none listens once it is gone";
}

}  // namespace
