// game-host run as an unlucky user runs it: on copies of the bundled records
// with one file damaged, and with saves that fail midway. Each fault stops the
// run with one line on standard error and a nonzero exit code, and leaves the
// character file as it was; a missing optional file is a warning.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Crc32.h"
#include "tests/host/HostRun.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

namespace fs = std::filesystem;

// The first entry of that key: its value starts after the kind, the key's
// length and the key.
size_t ValueOf(const std::vector<uint8_t>& bytes, const std::string& key) {
    auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    EXPECT_NE(at, bytes.end()) << key;
    return static_cast<size_t>(at - bytes.begin()) + key.size();
}

// The value of the first float entry of that key.
size_t FloatOf(const std::vector<uint8_t>& bytes, const std::string& key) {
    std::vector<uint8_t> entry = {5, uint8_t(key.size()), 0};
    entry.insert(entry.end(), key.begin(), key.end());
    auto at = std::search(bytes.begin(), bytes.end(), entry.begin(), entry.end());
    EXPECT_NE(at, bytes.end()) << key;
    return static_cast<size_t>(at - bytes.begin()) + entry.size();
}

// The lines a machine of the run printed, its label ("game-host [h0]: ") taken off, in order.
std::vector<std::string> LinesOf(const std::string& out, const std::string& label) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(label, 0) == 0) lines.push_back(line.substr(label.size()));
    return lines;
}

// The run's output with each line that machines show alike ("game-host
// [every machine]: ...", "[every client]", "[h0-h2]", "[h1, h3]") told as
// each of them would tell it, in their order: every machine's own lines.
std::string Unfold(const std::string& out) {
    static const std::regex count("(^|\n)game-host: a server and ([0-9]+) client");
    static const std::regex grouped("game-host \\[([^\\]]+)\\]: (.*)");
    static const std::regex run("h([0-9]+)(-h([0-9]+))?(, |$)");
    std::smatch m;
    const int machines = std::regex_search(out, m, count) ? 1 + std::stoi(m[2]) : 1;
    std::string unfolded;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, m, grouped) || std::regex_match(m[1].str(), std::regex("h[0-9]+"))) {
            unfolded += line + "\n";
            continue;
        }
        const std::string names = m[1], text = m[2];
        std::vector<int> hosts;
        if (names == "every machine" || names == "every client") {
            for (int host = names == "every machine" ? 0 : 1; host < machines; ++host) hosts.push_back(host);
        } else {
            for (auto it = std::sregex_iterator(names.begin(), names.end(), run); it != std::sregex_iterator(); ++it)
                for (int host = std::stoi((*it)[1]); host <= std::stoi((*it)[(*it)[3].matched ? 3 : 1]); ++host)
                    hosts.push_back(host);
        }
        EXPECT_GE(hosts.size(), 2u) << "a line told as several machines' names fewer: " << line;
        for (int host : hosts) unfolded += "game-host [h" + std::to_string(host) + "]: " + text + "\n";
    }
    return unfolded;
}

class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("host_run_" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        hero = ReadFile(BundledRecordsDir() + "/Characters/Hero.chr");
        ASSERT_GT(hero.size(), 5000u);
        // The host's records of its saves, in a folder of the test's (never
        // the user's own), where the bundled hero is a character saved with
        // no quest folder in work's hero.chr.
        state = fs::temp_directory_path() / ("host_run_state_" + std::to_string(::getpid()));
        fs::remove_all(state);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        char print[40];
        std::snprintf(print, sizeof print, "%zu-%08x", hero.size(), Crc32(hero.data(), hero.size()));
        const fs::path records = state / "game-host" / "characters";
        fs::create_directories(records);
        fs::permissions(records, fs::perms::owner_all);
        std::string record = std::string("character ") + print + "\nreplaces none\nfile " +
                             (work / "hero.chr").string() + "\nquests none\n";
        record[record.find('-')] = ' ';
        WriteBytes(records / print, std::vector<uint8_t>(record.begin(), record.end()));
    }
    void TearDown() override {
        fs::remove_all(work);
        fs::remove_all(state);
    }

    // A fresh copy of the bundled records, for a case that damages one of them.
    fs::path Records() {
        const fs::path records = work / "records";
        fs::remove_all(records);
        fs::copy(BundledRecordsDir(), records, fs::copy_options::recursive);
        return records;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path work;
    fs::path state;
    std::vector<uint8_t> hero;
};

// The tests by what they check, each suite a CTest entry of its own: a
// character refused or a save failed (HostRun), records and levels refused
// (HostRunRecords), the play's end (HostRunPlay), its deaths and what it
// leaves (HostRunDeaths, below, and HostRunReturns, a machine cut off while a
// player lies dead), and network play's lines (HostRunNetwork, a run each).
class HostRunRecords : public HostRun {};
class HostRunPlay : public HostRun {};
class HostRunNetwork : public HostRun, public ::testing::WithParamInterface<int> {};

TEST_F(HostRun, ADamagedCharacterFileIsRefusedAndLeftAsItIs) {
    auto cut = [&](size_t size) { return std::vector<uint8_t>(hero.begin(), hero.begin() + size); };
    auto set = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = hero;
        std::copy(with.begin(), with.end(), bytes.begin() + at);
        return bytes;
    };
    auto scrambled = [&](unsigned seed) {
        std::vector<uint8_t> bytes = hero;
        std::mt19937 draw(seed);
        for (int i = 0; i < 8; ++i) bytes[draw() % bytes.size()] = uint8_t(draw());
        return bytes;
    };
    const std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0x7F};
    struct Case {
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {{}, "empty"},
        {cut(4), "cut in the header"},
        {cut(8), "a header alone"},
        {cut(9), "cut in the first entry"},
        {cut(100), "cut at 100 bytes"},
        {cut(1000), "cut at 1000 bytes"},
        {cut(2500), "cut at 2500 bytes"},
        {cut(4000), "cut at 4000 bytes"},
        {cut(hero.size() - 1), "one byte short"},
        {set(0, {'X'}), "the magic changed"},
        {set(4, {2}), "a later stream format"},
        {set(ValueOf(hero, "playerVersion"), {6}), "a later character version"},
        {scrambled(1), "8 bytes changed, seed 1"},
        {scrambled(2), "8 bytes changed, seed 2"},
        {scrambled(3), "8 bytes changed, seed 3"},
        {scrambled(4), "8 bytes changed, seed 4"},
        {scrambled(5), "8 bytes changed, seed 5"},
        {set(ValueOf(hero, "numTutorialPagesV2"), huge), "a huge tutorial page count"},
        {set(ValueOf(hero, "teleportUIDsSize"), huge), "a huge teleport count"},
        {set(ValueOf(hero, "myPlayerName"), huge), "a huge name length"},
        {set(ValueOf(hero, "currentStats.charLevel"), {0, 0, 0, 0}), "level 0"},
        {set(ValueOf(hero, "currentStats.charLevel"), huge), "a level beyond the maximum"},
        {set(ValueOf(hero, "currentStats.experiencePoints"), huge), "experience beyond the level's"},
        {set(FloatOf(hero, "temp"), {0x00, 0x00, 0xC0, 0x7F}), "a base attribute not a number"},
        {set(FloatOf(hero, "temp"), {0x00, 0x00, 0x80, 0x7F}), "an endless base attribute"},
        {set(FloatOf(hero, "greatestDamageInflicted"), {0x00, 0x00, 0x80, 0xFF}), "a statistic endlessly below 0"},
        {set(ValueOf(hero, "temp"), {9, 0, 0, 0}), "a difficulty that does not exist"},
        {set(ValueOf(hero, "money"), huge), "money beyond the purse's limit, which the game never saves"},
        {[&] {
             std::vector<uint8_t> bytes = hero;
             bytes.insert(bytes.end(), {3, 4, 0, 'g', 'o', 'l', 'd', 1, 0, 0, 0});
             return bytes;
         }(),
         "bytes after the character, which a save over it would lose"},
    };
    const fs::path file = work / "hero.chr";
    for (const Case& c : cases) {
        WriteBytes(file, c.bytes);
        const HostResult run = RunHost({"--frames", "3", "--character", file.string()});
        EXPECT_EQ(run.code, 1) << c.why << "\n" << run.errors;
        EXPECT_EQ(run.errors.rfind("game-host: cannot read the character file " + file.string() + ": ", 0), 0u)
            << c.why << "\n" << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.why << ": one line\n" << run.errors;
        EXPECT_EQ(ReadFile(file.string()), c.bytes) << c.why << ": the file is left as it is";
    }
    // Saved with a quest state, then damaged or emptied: refused as what it
    // is, not as another character's, and the quest state is left as it is.
    const fs::path quests = work / "quests";
    WriteBytes(file, hero);
    ASSERT_EQ(RunHost({"--frames", "3", "--character", file.string(), "--quest-save", quests.string()}).code, 0);
    const std::vector<uint8_t> mark = ReadFile((quests / "character.mark").string());
    ASSERT_FALSE(mark.empty());
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, cut(2500)}) {
        WriteBytes(file, bytes);
        const HostResult run = RunHost({"--frames", "3", "--character", file.string(), "--quest-save", quests.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.errors.rfind("game-host: cannot read the character file " + file.string() + ": ", 0), 0u)
            << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_EQ(ReadFile((quests / "character.mark").string()), mark) << "the quest state as it was";
    }
    fs::remove_all(quests);
    fs::remove(file);
    fs::create_directories(file / "inside");
    const HostResult folder = RunHost({"--frames", "3", "--character", file.string()});
    EXPECT_EQ(folder.code, 1);
    EXPECT_EQ(folder.errors, "game-host: cannot read the character file " + file.string() +
                                 ": it is a folder; the file is left as it is\n");
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

// A first start plays a new character and makes its file; the file it made
// starts the next run.
TEST_F(HostRun, OnlyAMissingCharacterFileStartsANewCharacter) {
    const fs::path file = work / "hero.chr";
    const HostResult first = RunHost({"--frames", "3", "--character", file.string()});
    EXPECT_EQ(first.code, 0) << first.errors;
    EXPECT_EQ(first.errors, "game-host: warning: no character file " + file.string() + "; a new character plays\n");
    const HostResult second = RunHost({"--frames", "3", "--character", file.string()});
    EXPECT_EQ(second.code, 0) << second.errors;
    EXPECT_EQ(second.errors, NoQuestStateLine(file)) << "saved with no quest folder, its quests pay again, said";
}

// "-h" is "--help", and the help says so.
TEST_F(HostRun, TheHelpListsItsShortForm) {
    const HostResult help = RunHost({"--help"}), shortForm = RunHost({"-h"});
    EXPECT_EQ(help.code, 0) << help.errors;
    EXPECT_EQ(shortForm.code, 0) << shortForm.errors;
    EXPECT_EQ(shortForm.out, help.out);
    EXPECT_NE(help.out.find("\n  -h, --help "), std::string::npos) << help.out;
}

// --log FILE: single play logs to FILE; in network play each machine logs
// to FILE.hN, and FILE holds the host's own lines (outside every machine),
// written only when there are some: no empty FILE is made, and a FILE of an
// earlier run is not emptied for nothing. A server alone (--clients 0) is
// network play too.
TEST_F(HostRun, TheLogFilesAreThoseUsed) {
    const std::string damaged = "[1] Record \"Records/Game/GameEngine.dbr\" line 3 is not \"key = value\"; skipped\n";
    struct Case {
        int clients;         // -1: single play
        bool damage;         // a line of the game record that does not read: the host's own log line
        const char* before;  // FILE before the run; null for none
        const char* after;   // FILE after the run (its first bytes); null for none
        const char* why;
    } cases[] = {
        {1, false, nullptr, nullptr, "network play, nothing logged outside the machines: no FILE made"},
        {1, false, "an earlier run's log\n", "an earlier run's log\n", "network play, nothing of the host's own: FILE as it was"},
        {0, false, nullptr, nullptr, "a server alone: no FILE made"},
        {0, false, "an earlier run's log\n", "an earlier run's log\n", "a server alone: FILE as it was"},
        {1, true, "an earlier run's log\n", damaged.c_str(), "network play, a damaged record: the host's line in FILE"},
        {-1, true, "an earlier run's log\n", damaged.c_str(), "single play: FILE is the log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path records = c.damage ? Records() : fs::path(BundledRecordsDir()), log = work / "game.log";
        if (c.damage) {
            const std::vector<uint8_t> bytes = ReadFile((records / "Records/Game/GameEngine.dbr").string());
            std::string text(bytes.begin(), bytes.end());
            text.insert(text.find('\n', text.find('\n') + 1) + 1, "this is not a record line\n");
            std::ofstream(records / "Records/Game/GameEngine.dbr", std::ios::trunc) << text;
        }
        for (const char* name : {"game.log", "game.log.h0", "game.log.h1"}) fs::remove(work / name);
        if (c.before) std::ofstream(log) << c.before;
        std::vector<std::string> args = {"--frames", "3", "--records", records.string(), "--log", log.string()};
        if (c.clients >= 0) args.insert(args.end(), {"--clients", std::to_string(c.clients)});
        const HostResult run = RunHost(args);
        ASSERT_EQ(run.code, 0) << run.errors;
        EXPECT_EQ(fs::exists(log), c.after != nullptr);
        if (c.after) {
            const std::vector<uint8_t> bytes = ReadFile(log.string());
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()).substr(0, std::strlen(c.after)), c.after);
        }
        EXPECT_EQ(fs::exists(work / "game.log.h0"), c.clients >= 0);
        EXPECT_EQ(fs::exists(work / "game.log.h1"), c.clients >= 1);
    }
}

// Each file or record the run needs, missing or damaged: one line, exit 1.
TEST_F(HostRunRecords, AFileTheRunNeedsStopsItWithOneLine) {
    const std::string level = "Levels/Glade.lvl", quest = "Quests/JackalChief.qst";
    const std::string game = "Records/Game/GameEngine.dbr", player = "Records/Level/Creatures/Hero.dbr";
    struct Case {
        std::function<void(const fs::path&)> damage;
        int code;
        std::string first;  // the first words of standard error
        const char* why;
    } cases[] = {
        {[&](const fs::path& r) { fs::remove(r / level); }, 1, "game-host: the level " + level, "no level"},
        {[&](const fs::path& r) { fs::remove(r / level), fs::create_directories(r / level); }, 1,
         "game-host: the level " + level, "a folder in place of the level"},
        {[&](const fs::path& r) { WriteBytes(r / level, {0, 1, 2, 0xFF, '\n', 0x80, 7}); }, 1,
         "game-host: the level " + level, "a binary level"},
        {[&](const fs::path& r) { std::ofstream(r / level) << "1 Records/Level/Items/Door.dbr 1 0 1 gate\n"; }, 1,
         "game-host: the level " + level, "a level without a region"},
        {[&](const fs::path& r) { fs::remove(r / quest); }, 1, "game-host: no quest file", "no quest file"},
        {[&](const fs::path& r) { fs::remove_all(r / "Quests"); }, 1, "game-host: the quest folder",
         "no quest folder"},
        {[&](const fs::path& r) { fs::resize_file(r / quest, 700); }, 1, "game-host: the quest file " + quest,
         "a cut quest file"},
        {[&](const fs::path& r) { fs::remove(r / quest), fs::create_directories(r / quest); }, 1,
         "game-host: the quest file " + quest, "a folder in place of the quest file"},
        {[&](const fs::path& r) { fs::remove(r / player); }, 1, "game-host: the player record " + player + " is missing",
         "no player record"},
        {[&](const fs::path& r) { fs::remove(r / player), fs::create_directories(r / player); }, 1,
         "game-host: the player record " + player + " cannot be read: it is a folder", "a folder in its place"},
        {[&](const fs::path& r) { fs::remove(r / game), ::mkfifo((r / game).c_str(), 0600); }, 1,
         "game-host: the record " + game + " cannot be read: it is not a plain file", "a FIFO in its place"},
        {[&](const fs::path& r) { std::ofstream(r / player, std::ios::trunc); }, 1,
         "game-host: the player record " + player, "an empty player record"},
        {[&](const fs::path& r) { fs::remove(r / game); }, 1, "game-host: the record " + game + " is missing",
         "no game record"},
        {[&](const fs::path& r) { std::ofstream(r / game, std::ios::trunc); }, 1, "game-host: the record " + game,
         "an empty game record"},
        {[&](const fs::path& r) { fs::resize_file(r / game, 100); }, 1, "game-host: the record " + game + " is damaged",
         "a game record cut to 100 bytes"},
        {[&](const fs::path& r) { fs::resize_file(r / game, fs::file_size(r / game) - 2); }, 1,
         "game-host: the record " + game + " is damaged", "a game record cut in its last line"},
        {[&](const fs::path& r) { fs::resize_file(r / "Characters/Hero.chr", 100); }, 1,
         "game-host: cannot read the character file", "a damaged saved hero"},
        {[&](const fs::path& r) { fs::remove(r / "Characters/Hero.chr"); }, 0, "game-host: warning: no character file",
         "no saved hero: a new character plays"},
    };
    for (const Case& c : cases) {
        const fs::path records = Records();
        c.damage(records);
        const HostResult run = RunHost({"--frames", "3", "--records", records.string()});
        EXPECT_EQ(run.code, c.code) << c.why << "\n" << run.errors;
        EXPECT_EQ(run.errors.rfind(c.first, 0), 0u) << c.why << "\n" << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << c.why << "\n" << run.errors;
    }
    // A FIFO in the module's place would hold the start for ever.
    ASSERT_EQ(::mkfifo((work / "module.so").c_str(), 0600), 0);
    const HostResult module =
        RunHost({"--module", (work / "module.so").string()}, HostRunOptions::Timeout(std::chrono::seconds(60)));
    EXPECT_EQ(module.code, 1);
    EXPECT_EQ(module.errors,
              "game-host: cannot load the game module \"" + (work / "module.so").string() + "\": it is not a plain file\n");
    // A bad option stops the run with exit 2 and one line that names what was wrong.
    const struct {
        std::vector<std::string> args;
        const char* line;
        const char* why;
    } options[] = {
        {{"--frames", "many"}, "--frames takes a whole number from 0 to 100000000, not \"many\"", "not a number"},
        {{"--frame-ms", "0"}, "--frame-ms takes a whole number from 1 to 60000, not \"0\"", "frames without time"},
        {{"--clients", "16"}, "--clients takes a whole number from 0 to 15, not \"16\"", "more clients than hosts"},
        {{"--seed", "-1"}, "--seed takes a whole number from 1 to 100000000, not \"-1\"", "a negative seed"},
        {{"--seed", "0"},
         "--seed 0 would leave the game's generator stuck: it multiplies its state, so seeded with 0 it draws 0 for "
         "ever (every blow lands); take a seed from 1 to 100000000",
         "a seed that keeps the generator at 0"},
        {{"--frames"}, "--frames needs a value", "the value missing"},
        {{"--frames", "100000", "--frame-ms", "60000"},
         "100000 frames of 60000 ms last 6000000000 ms, longer than the game's clock counts (2147483647 ms)",
         "a run longer than the clocks count"},
        {{"--fast"}, "unknown option \"--fast\"", "no such option"},
        {{"--digest"}, "--digest hashes the packet frames of network play, and single play sends none: it takes --clients",
         "a digest of single play, which has no packets to hash"},
    };
    for (const auto& o : options) {
        const HostResult option = RunHost(o.args);
        EXPECT_EQ(option.code, 2) << o.why;
        EXPECT_EQ(option.errors, std::string("game-host: ") + o.line + " (see --help)\n") << o.why;
    }
}

// Only "*.qst" files of Quests/ are quests: an editor's backup, a temporary
// file and notes beside them are not loaded. A FIFO, a folder or a table too
// large among the text tables is left out (its texts show their tags), with
// one line each, instead of holding the start for ever.
TEST_F(HostRunRecords, FilesBesideTheRecordsAreNotTakenForThem) {
    const fs::path records = Records();
    const std::vector<uint8_t> quest = ReadFile((records / "Quests/JackalChief.qst").string());
    WriteBytes(records / "Quests/JackalChief.qst~", quest);
    WriteBytes(records / "Quests/JackalChief.qst.tmp4242.0", std::vector<uint8_t>(quest.begin(), quest.begin() + 50));
    WriteBytes(records / "Quests/notes.txt", {'x'});
    fs::create_directories(records / "Text" / "Folder.txt");
    ASSERT_EQ(::mkfifo((records / "Text/Tags.txt").c_str(), 0600), 0);
    WriteBytes(records / "Text/Vast.txt", {});
    fs::resize_file(records / "Text/Vast.txt", (16u << 20) + 1);
    const HostResult run = RunHost({"--frames", "3", "--records", records.string()},
                                   HostRunOptions::Timeout(std::chrono::seconds(60)));
    EXPECT_EQ(run.code, 0) << run.errors;
    const std::string text = "game-host: warning: the text table " + (records / "Text").string() + "/";
    EXPECT_EQ(run.errors, text + "Folder.txt is left out (it is a folder); its texts show their tags\n" + text +
                              "Tags.txt is left out (it is not a plain file); its texts show their tags\n" + text +
                              "Vast.txt is left out (it is larger than 16777216 bytes); its texts show their tags\n");
    EXPECT_NE(run.out.find("game-host: quest files listed: 1\n"), std::string::npos) << run.out;
}

// The level is played whole or not at all: a line that does not read, a
// record it names missing or damaged, or a bound passed stops the run with
// one line naming the line and its record.
TEST_F(HostRunRecords, ALevelThatDoesNotLoadWholeStopsTheRunWithOneLine) {
    const std::string level = "Levels/Glade.lvl", boar = "Records/Level/Creatures/Boar.dbr";
    const std::string glade = [&] {
        const std::vector<uint8_t> bytes = ReadFile(BundledRecordsDir() + "/" + level);
        return std::string(bytes.begin(), bytes.end());
    }();
    ASSERT_NE(glade.find("70 0 70 chief\n"), std::string::npos);
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = glade;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string stop = "game-host: the level " + level + " is not loaded: ";
    struct Case {
        std::function<void(const fs::path&)> damage;
        std::string error;  // standard error after the stop's first words
        const char* why;
    } cases[] = {
        {[&](const fs::path& r) { std::ofstream(r / level) << replace("70 0 70 chief\n", "70 0"); },
         "line 20: an object takes a region, a record path, a position and a name", "cut in the chief's line"},
        {[&](const fs::path& r) { std::ofstream(r / level) << replace("48 0 38 boar", "48 zero 38 boar"); },
         "line 16: the position is not three numbers in range", "a number that is not one"},
        {[&](const fs::path& r) { std::ofstream(r / level) << replace("1 " + boar, "2 " + boar); },
         "line 16: the region is not listed above the line", "an unknown region"},
        {[&](const fs::path& r) { fs::remove(r / boar); }, "line 16 (boar, " + boar + "): there is no such record",
         "the boar's record missing"},
        {[&](const fs::path& r) { fs::remove(r / boar), ::mkfifo((r / boar).c_str(), 0600); },
         "line 16 (boar, " + boar + "): the record cannot be read: it is not a plain file", "a FIFO for a record"},
        {[&](const fs::path& r) { fs::remove(r / level), ::mkfifo((r / level).c_str(), 0600); },
         "it cannot be read: it is not a plain file", "a FIFO for the level"},
        {[&](const fs::path& r) { fs::remove(r / level), fs::create_directories(r / level); },
         "it cannot be read: it is a folder", "a folder for the level"},
        {[&](const fs::path& r) { fs::remove(r / level), fs::create_symlink("/dev/null", r / level); },
         "it cannot be read: it is not a plain file", "a link to a device for the level"},
        {[&](const fs::path& r) { fs::remove(r / level), fs::create_symlink("Glade.lvl", r / level); },
         "it cannot be read: Too many levels of symbolic links", "a link to itself for the level"},
        {[&](const fs::path& r) { fs::remove(r / level), fs::create_symlink("Gone.lvl", r / level); },
         "it cannot be read: it is a link that leads nowhere", "a link to nothing for the level"},
        {[&](const fs::path& r) { WriteBytes(r / boar, {0, 1, 2, 0xFF, '\n', 0x80, 7}); },
         "line 16 (boar, " + boar + "): the record is damaged: 2 of its lines are not \"key = value\"",
         "the boar's record damaged"},
        {[&](const fs::path& r) { fs::resize_file(r / boar, 290); },
         "line 16 (boar, " + boar + "): the record is damaged: 1 of its lines are not \"key = value\"",
         "the boar's record cut in a key"},
        {[&](const fs::path& r) { std::ofstream(r / level) << glade << std::string(250000, '\n'); },
         "it has more than 250000 lines", "too many lines"},
    };
    for (const Case& c : cases) {
        const fs::path records = Records();
        c.damage(records);
        const HostResult run = RunHost({"--frames", "3", "--records", records.string()});
        EXPECT_EQ(run.code, 1) << c.why << "\n" << run.errors;
        EXPECT_EQ(run.errors, stop + c.error + "\n") << c.why;
    }
}

// A save that fails keeps the earlier save byte for byte and makes the exit
// code 1 once the game has shut down. (CI runs the tests as root, which
// ignores folder permissions: the saves fail through a file-size limit and
// through a path that runs through a file.)
TEST_F(HostRun, AFailedSaveKeepsTheEarlierSave) {
    const fs::path file = work / "hero.chr";
    WriteBytes(file, hero);
    const HostResult character = RunHost({"--frames", "3", "--character", file.string()}, HostRunOptions::FileSizeLimit(2048));
    EXPECT_EQ(character.code, 1) << character.errors;
    EXPECT_EQ(character.errors.rfind(NoQuestStateLine(file) + "game-host: cannot save the character file " + file.string() + ": ", 0), 0u)
        << character.errors;
    EXPECT_EQ(ReadFile(file.string()), hero);

    const fs::path quests = work / "quests";
    ASSERT_EQ(RunHost({"--frames", "3", "--quest-save", quests.string()}).code, 0);
    auto files = [&] {
        std::map<std::string, std::vector<uint8_t>> bytes;
        for (const auto& entry : fs::directory_iterator(quests))
            bytes[entry.path().string()] = ReadFile(entry.path().string());
        return bytes;
    };
    const auto saved = files();
    ASSERT_EQ(saved.size(), 3u) << "the quest's file, the repository file and the mark";
    // The quest's file (over 200 bytes) is cut, the repository file and the mark would fit.
    const HostResult cut = RunHost({"--frames", "3", "--quest-save", quests.string()}, HostRunOptions::FileSizeLimit(128));
    EXPECT_EQ(cut.code, 1) << cut.errors;
    // Saved without a character file, the quest state is not read back (one line), and it is kept.
    const std::string unread = "game-host: warning: the quest state in " + quests.string() +
                               " is not read: it is read only with the character file it was saved with "
                               "(--character); the quests start afresh, and the next save replaces it\n";
    EXPECT_EQ(cut.errors.rfind(unread + "game-host: cannot save the quest state in " + quests.string() + ": ", 0), 0u)
        << cut.errors;
    EXPECT_EQ(files(), saved);

    // Saves that could never be written are found out at the start, before a frame is played.
    const fs::path below = work / "hero.chr" / "below";
    const HostResult nowhere = RunHost({"--frames", "3", "--character", (below / "hero.chr").string(), "--quest-save",
                                        below.string()});
    EXPECT_EQ(nowhere.code, 1) << nowhere.errors;
    EXPECT_EQ(nowhere.errors, "game-host: the character file " + (below / "hero.chr").string() +
                                  " could not be saved: " + file.string() + " is not a folder\n");
    EXPECT_EQ(nowhere.out.find("ran "), std::string::npos) << nowhere.out;
    const HostResult noQuests = RunHost({"--frames", "3", "--quest-save", below.string()});
    EXPECT_EQ(noQuests.code, 1) << noQuests.errors;
    EXPECT_EQ(noQuests.errors, "game-host: the quest folder " + below.string() + " could not be saved: " +
                                   file.string() + " is not a folder\n");
    EXPECT_EQ(ReadFile(file.string()), hero);
    EXPECT_EQ(Files(), (std::vector<std::string>{"hero.chr", "quests"})) << "no temporary file is left";
}

// "Played to its end" is said only of a level whose every step was done (the
// bundled level's own run: host_level.cmake). A fight goes on while the
// foe's life keeps falling, however many blows it takes (a monster has more
// life with more players in the game), and the run lasts until the script
// has ended. A run whose frames end first, or a step given up (no progress
// in 600 frames), names what was not done; the play's outcome is no failure
// of the run.
TEST_F(HostRunPlay, OnlyALevelPlayedToItsEndIsSaidToBe) {
    auto set = [](const fs::path& record, const std::string& from, const std::string& to) {
        const std::vector<uint8_t> bytes = ReadFile(record.string());
        std::string text(bytes.begin(), bytes.end());
        ASSERT_NE(text.find(from), std::string::npos) << record << ": " << from;
        text.replace(text.find(from), from.size(), to);
        std::ofstream(record, std::ios::trunc) << text;
    };
    const std::string chief = "Records/Level/Creatures/JackalChief.dbr", gate = "Records/Level/Items/Door.dbr";
    const std::string played = "the level is played to its end in frame ",
                      unplayed = "the level is not played to its end: ";
    struct Case {
        std::function<void(const fs::path&)> change;  // of the records
        std::vector<std::string> args;
        std::string said;  // the first words of the summary's last line
        const char* why;
    } cases[] = {
        {[&](const fs::path& r) { set(r / chief, "characterLife = 120", "characterLife = 700"); }, {}, played,
         "a chief fought for over 600 frames, in a play of over 2400"},
        {[](const fs::path&) {}, {"--frames", "700"}, unplayed + "the run ended during the walk to chest (step 10 of 20)",
         "the frames asked for end first"},
        {[&](const fs::path& r) { set(r / gate, "openAnimation = Level/Anims/DoorOpen.anm", ""); }, {},
         unplayed + "the user gave up on opening gate", "a gate never seen to open"},
    };
    for (const Case& c : cases) {
        const fs::path records = Records();
        c.change(records);
        std::vector<std::string> args = {"--seed", "7", "--records", records.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const HostResult run = RunHost(args);
        EXPECT_EQ(run.code, 0) << c.why << "\n" << run.errors;
        const size_t at = run.out.find("game-host: the level is ");
        ASSERT_NE(at, std::string::npos) << c.why << "\n" << run.out;
        EXPECT_EQ(run.out.compare(at + 11, c.said.size(), c.said), 0)
            << c.why << ": " << run.out.substr(at, run.out.find('\n', at) - at);
    }
}

// A run of the host on changed records, followed line by line: each
// machine's deaths and returns of each player against the player's own
// machine's, what the level placed and what left it.
class HostRunDeaths : public HostRun {
protected:
    struct Case {
        const char* why;
        std::function<void(const fs::path&)> change;  // of the records
        std::vector<std::string> args;
        std::vector<std::string> said;  // lines of the run (whole, as patterns), in this order
        std::string gone;               // the summary's line of the level's objects gone; empty for none
    };

    // Replaces the first "from" of a file of the records.
    static void Set(const fs::path& file, const std::string& from, const std::string& to) {
        const std::vector<uint8_t> bytes = ReadFile(file.string());
        std::string text(bytes.begin(), bytes.end());
        ASSERT_NE(text.find(from), std::string::npos) << file << ": " << from;
        text.replace(text.find(from), from.size(), to);
        std::ofstream(file, std::ios::trunc) << text;
    }
    // The players' record with less life and healing.
    static std::function<void(const fs::path&)> Weak(const char* life, const char* regen) {
        return [=](const fs::path& r) {
            const fs::path hero = r / "Records/Level/Creatures/Hero.dbr";
            Set(hero, "characterLife = 300", std::string("characterLife = ") + life);
            Set(hero, "characterLifeRegen = 6", std::string("characterLifeRegen = ") + regen);
        };
    }

    void Follow(const Case& c) {
        SCOPED_TRACE(c.why);
        const fs::path records = Records();
        c.change(records);
        std::vector<std::string> args = {"--records", records.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        HostResult run = RunHost(args);
        ASSERT_EQ(run.code, 0) << run.errors;
        run.out = Unfold(run.out);
        std::vector<std::string> lines;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        size_t at = 0;
        for (const std::string& said : c.said) {
            const std::regex pattern(said);
            while (at < lines.size() && !std::regex_match(lines[at], pattern)) ++at;
            if (at == lines.size()) {
                ADD_FAILURE() << "\"" << said << "\", in its place\n" << run.out;
                break;
            }
            ++at;
        }

        // Each machine's deaths and returns of each player, against its own machine's.
        const std::regex death("(game-host \\[h[0-9]+\\]): (Hero (h[0-9]+)) dies");
        const std::regex back("(game-host \\[h[0-9]+\\]): (Hero (h[0-9]+)) comes back to life at (.*)");
        const std::regex unseen("(game-host \\[h[0-9]+\\]): (Hero (h[0-9]+)) came back to life out of this "
                                "machine's sight; it stands at .*");
        std::map<std::string, std::set<std::string>> places;  // of each player's returns, as its machine told them
        for (const std::string& line : lines) {
            std::smatch m;
            if (std::regex_match(line, m, back) && m[1] == "game-host [" + m[3].str() + "]") places[m[2]].insert(m[4]);
        }
        std::map<std::pair<std::string, std::string>, bool> down;  // (machine, player): lies dead as told
        for (const std::string& line : lines) {
            std::smatch m;
            if (std::regex_match(line, m, death)) {
                bool& dead = down[{m[1], m[2]}];
                EXPECT_FALSE(dead) << "a death told twice: " << line;
                dead = true;
            } else if (std::regex_match(line, m, back) || std::regex_match(line, m, unseen)) {
                bool& dead = down[{m[1], m[2]}];
                EXPECT_TRUE(dead) << "back to life while it lives: " << line;
                dead = false;
                if (m.size() > 4) {
                    EXPECT_TRUE(places[m[2]].count(m[4])) << "a return told where its machine never saw it: " << line;
                }
            }
        }
        for (const auto& [key, dead] : down) {
            const auto own = down.find({"game-host [" + key.second.substr(5) + "]", key.second});
            EXPECT_EQ(dead, own != down.end() && own->second)
                << key.first << " holds " << key.second << (dead ? " dead" : " alive") << " at the end, unlike its machine";
        }

        // The summary's "the hero died N times" counts the deaths of the
        // hero its machine tells, and no other player's.
        const std::regex own("game-host(?: \\[h0\\])?: (.+) dies");
        const std::regex summary("game-host(?: \\[h0\\])?: play: .*");
        const std::regex died(", the hero died ([0-9]+) times?$");
        std::string hero;
        int told = 0, counted = 0;
        for (const std::string& line : lines) {
            std::smatch m;
            if (std::regex_match(line, m, std::regex("game-host(?: \\[h0\\])?: playing as (.+) \\(player [0-9]+\\)")))
                hero = m[1];
            else if (std::regex_match(line, m, own) && m[1] == hero)
                ++told;
            else if (std::regex_match(line, summary) && std::regex_search(line, m, died))
                counted = std::stoi(m[1]);
        }
        EXPECT_EQ(counted, told) << "the deaths of " << hero << " the summary counts, against those told";

        // What the level placed is no loot; what left the world is named.
        for (const std::string& line : lines) {
            std::smatch m;
            if (!std::regex_match(line, m, std::regex("game-host(?: \\[h0\\])?:   [a-z0-9]+: [A-Za-z_]+ ([0-9]+)")))
                continue;
            for (const std::string& drop : lines)
                EXPECT_FALSE(drop.find("loot drops: ") != std::string::npos &&
                             drop.find("(" + m[1].str() + ")") != std::string::npos)
                    << "a level's object told as loot: " << drop;
        }
        const size_t gone = run.out.find("gone from the level");
        if (c.gone.empty())
            EXPECT_EQ(gone, std::string::npos) << run.out;
        else
            EXPECT_NE(run.out.find("\n" + c.gone + "\n"), std::string::npos) << run.out;
    }
};
// A machine cut off while a player lies dead: an entry of its own.
class HostRunReturns : public HostRunDeaths {};

// The lines of what became of the level's objects and players. Each machine
// tells each death of a player once, and its return to life once it lives
// again: a return it saw where the game set the player down (the spot it
// entered the level at, (18, 0, 18) for the server's hero, as the player's
// own machine tells it), never where it fell; a return that came while the
// machine was cut off as out of its sight, with where the player stands
// when it is seen again, never as the place it came back at. At the run's
// end every machine holds each player dead or alive as the player's own
// machine does. A creature killed is no object gone; the summary names every
// other object of the level that left the world, into a bag (a ring) or
// used up (a gold pile), and what the level placed is no loot dropped.
TEST_F(HostRunDeaths, TheHostTellsEachReturnToLifeAndEachObjectGone) {
    const Case cases[] = {
        {"a hero of little life and no healing, who dies and comes back",
         Weak("60", "0"),
         {"--clients", "1", "--seed", "3", "--frames", "600"},
         {"game-host \\[h0\\]: Hero h0 dies", "game-host \\[h1\\]: Hero h0 dies",
          "game-host \\[h0\\]: Hero h0 comes back to life at \\(18, 0, 18\\)",
          "game-host \\[h1\\]: Hero h0 comes back to life at \\(18, 0, 18\\)"},
         ""},
        {"two clients' players of little life die too: the hero's deaths alone are counted as its",
         Weak("60", "0"),
         {"--clients", "2", "--seed", "14"},
         {"game-host \\[h0\\]: Hero h0 dies", "game-host \\[h0\\]: Hero h2 dies", "game-host \\[h0\\]: Hero h1 dies",
          "game-host \\[h0\\]: play: .*, the hero died [0-9]+ times"},
         ""},
        {"a ring and a gold pile the level places by the boar, picked up with the boar's loot: no loot dropped, "
         "each pick-up told as what it is, both gone from the level, and no creature killed is named gone",
         [&](const fs::path& r) {
             std::ofstream(r / "Levels/Glade.lvl", std::ios::app) << "1 Records/Level/Items/Ring.dbr 48 0 37 ring\n"
                                                                  << "1 Records/Level/Items/Gold.dbr 48 0 36 pile\n";
         },
         {"--seed", "7"},
         {"game-host: the hero picks up Ring \\([0-9]+\\)",
          "game-host: the hero picks up 0 gold \\([0-9]+\\): [0-9]+ gold now"},
         "game-host: gone from the level: ring, pile"},
    };
    for (const Case& c : cases) Follow(c);
}

// A client cut off while the hero lies dead tells its death once and its
// return once: where the game set the hero down when it is back before the
// return, as out of its sight (with where the hero stands, which is not
// where it came back) when the hero came back while it was away.
TEST_F(HostRunReturns, AMachineCutOffWhileAPlayerLiesDeadTellsItsReturn) {
    const Case cases[] = {
        {"h1 cut off while the hero lies dead, back before the hero's return: the death told once, the return "
         "seen where the game sets the hero down",
         Weak("60", "0"),
         {"--clients", "1", "--seed", "18", "--frames", "950"},
         {"game-host \\[h1\\]: Hero h0 comes back to life at \\(18, 0, 18\\)", "game-host \\[h1\\]: Hero h0 dies",
          "game-host \\[h1\\]: is cut off from the game", "game-host \\[h1\\]: joins the game again",
          "game-host \\[h0\\]: Hero h0 comes back to life at \\(18, 0, 18\\)",
          "game-host \\[h1\\]: Hero h0 comes back to life at \\(18, 0, 18\\)"},
         ""},
        {"h1 cut off while the hero lies dead, the hero back to life before h1 is back: h1 tells a return out "
         "of its sight, not where the hero came back",
         Weak("80", "1"),
         {"--clients", "1", "--seed", "20", "--frames", "650"},
         {"game-host \\[h1\\]: Hero h0 dies", "game-host \\[h1\\]: is cut off from the game",
          "game-host \\[h0\\]: Hero h0 comes back to life at \\(18, 0, 18\\)",
          "game-host \\[h1\\]: joins the game again",
          "game-host \\[h1\\]: Hero h0 came back to life out of this machine's sight; it stands at \\(-?[0-9]+, 0, "
          "-?[0-9]+\\)"},
         ""},
    };
    for (const Case& c : cases) Follow(c);
}

// The network host's lines: a server and its clients play the level to its
// end as a person follows them. Every machine's purse is told after each
// change, and each "gold now" is what the lines before it add up to: a gold
// pile's share reaches the server's own hero with the frame's packets, after
// the pile has left the ground, and its line waits for it; a client's user
// is told of its share, and of the gold a trade moves. The purse saved at
// exit is the last one told. Each pick-up is one line naming the item as its
// drop did, and every drop is picked up, the hero going back for loot a fight
// elsewhere left behind; nothing of the level is gone at its end. Each save
// made is said, its places once; a client, which saves nothing, says nothing
// of saves; no line is printed twice.
TEST_P(HostRunNetwork, TheNetworkHostsLinesAddUp) {
    const fs::path file = work / "hero.chr";
    WriteBytes(file, hero);
    struct Run {
        std::vector<std::string> args;
        const char* why;
    } runs[] = {
        {{"--clients", "1", "--seed", "7", "--character", file.string()}, "the hero saved as it plays"},
        {{"--clients", "2", "--seed", "14"},
         "a trade between the clients; the jackals go after the clients' players, and the hero fights them away "
         "from their gold piles"},
    };
    ASSERT_LT(size_t(GetParam()), std::size(runs));
    for (const Run& r : {runs[GetParam()]}) {
        SCOPED_TRACE(r.why);
        HostResult run = RunHost(r.args);
        ASSERT_EQ(run.code, 0) << run.errors;
        // A line every machine shows alike is told once: each hero's portal
        // opening, as every machine's; the players' list at the end.
        const int machines = 1 + std::stoi(r.args[1]);
        std::map<std::string, std::vector<std::string>> opened;  // each hero's portal opening, as told
        {
            std::istringstream in(run.out);
            std::smatch m;
            const std::regex playing("game-host \\[h[0-9]+\\]: playing as (.+) \\(player [0-9]+\\)");
            const std::regex opens("game-host \\[[^\\]]+\\]: (.+)'s personal portal opens at .*");
            for (std::string line; std::getline(in, line);)
                if (std::regex_match(line, m, playing))
                    opened[m[1]];
                else if (std::regex_match(line, m, opens))
                    opened[m[1]].push_back(line);
        }
        EXPECT_EQ(opened.size(), size_t(machines));
        for (const auto& [hero, told] : opened) {
            ASSERT_EQ(told.size(), 1u) << hero << "'s portal opening\n" << run.out;
            EXPECT_EQ(told[0].rfind("game-host [every machine]: ", 0), 0u) << told[0];
        }
        EXPECT_NE(run.out.find("\ngame-host [every machine]: " + std::to_string(machines) + " players: "),
                  std::string::npos) << run.out;
        // The start's lines (one frame's): none told twice under two machines' names.
        {
            std::set<std::string> said;
            std::istringstream in(run.out);
            std::smatch m;
            for (std::string line; std::getline(in, line) && line.rfind("game-host: a server and ", 0) != 0;)
                if (std::regex_match(line, m, std::regex("game-host \\[h[0-9]+\\]: (.*)"))) {
                    EXPECT_TRUE(said.insert(m[1]).second) << "told apart at the start: " << line;
                }
        }
        // The server's player is new unless a character is played.
        const bool saved = r.args.back() == file.string();
        EXPECT_EQ(run.out.find("\ngame-host [h0]: no --character file: a new character plays\n") == std::string::npos,
                  saved) << run.out;
        run.out = Unfold(run.out);
        EXPECT_EQ(run.out.find("loot left on the ground"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("gone from the level"), std::string::npos) << "the portal stone stays\n" << run.out;
        const std::vector<std::string> lines = LinesOf(run.out, "game-host [h0]: ");
        int64_t purse = -1;
        for (const std::string& line : lines) {
            std::smatch m;
            int64_t told = -1;
            if (std::regex_match(line, m, std::regex("player enters the level with ([0-9]+) gold"))) {
                purse = std::stoll(m[1]);
            } else if (std::regex_match(line, m,
                                        std::regex("a quest gives the hero (([0-9]+) gold)?.*: ([0-9]+) gold now"))) {
                purse += m[2].matched ? std::stoll(m[2]) : 0;
                told = std::stoll(m[3]);
            } else if (std::regex_match(line, m,
                                        std::regex("the hero picks up ([0-9]+) gold \\([0-9]+\\): ([0-9]+) gold now"))) {
                purse += std::stoll(m[1]);
                told = std::stoll(m[2]);
            } else if (std::regex_match(line, m, std::regex("the hero buys .* for ([0-9]+) gold, ([0-9]+) left"))) {
                purse -= std::stoll(m[1]);
                told = std::stoll(m[2]);
            } else {
                EXPECT_EQ(line.find(" gold now"), std::string::npos) << "a purse line not followed: " << line;
                continue;
            }
            if (told >= 0) {
                EXPECT_EQ(told, purse) << line;
            }
        }
        if (r.args.back() == file.string()) {
            const std::vector<uint8_t> saved = ReadFile(file.string());
            uint32_t money = 0;
            std::memcpy(&money, saved.data() + ValueOf(saved, "money"), sizeof money);
            EXPECT_EQ(money, purse) << "the purse saved at exit";
        }

        // Each client's purse, from the level's entry to its last line.
        const int clients = std::stoi(r.args[1]);
        for (int host = 1; host <= clients; ++host) {
            const std::string name = "Hero h" + std::to_string(host);
            int64_t money = -1;
            int changes = 0;
            for (const std::string& line : LinesOf(run.out, "game-host [h" + std::to_string(host) + "]: ")) {
                std::smatch m;
                int64_t told = -1;
                if (std::regex_match(line, m, std::regex("player enters the level with ([0-9]+) gold"))) {
                    money = std::stoll(m[1]);
                    continue;
                } else if (std::regex_match(line, m, std::regex(name + " receives ([0-9]+) gold: ([0-9]+) gold now"))) {
                    money += std::stoll(m[1]);
                    told = std::stoll(m[2]);
                } else if (std::regex_match(line, m,
                                            std::regex(name + " parts with ([0-9]+) gold: ([0-9]+) gold now"))) {
                    money -= std::stoll(m[1]);
                    told = std::stoll(m[2]);
                } else if (std::regex_match(line, m, std::regex(name + " buys .* for ([0-9]+) gold, ([0-9]+) left"))) {
                    money -= std::stoll(m[1]);
                    told = std::stoll(m[2]);
                } else if (std::regex_match(line, m,
                                            std::regex(name + " sells .* for ([0-9]+) gold, ([0-9]+) gold now"))) {
                    money += std::stoll(m[1]);
                    told = std::stoll(m[2]);
                } else {
                    EXPECT_EQ(line.find(" gold now"), std::string::npos) << "a purse line not followed: " << line;
                    continue;
                }
                ++changes;
                EXPECT_EQ(told, money) << "h" << host << ": " << line;
            }
            EXPECT_GT(changes, 0) << "h" << host << "'s user is told of the shares its player is given";
        }

        int drops = 0;
        for (const std::string& line : lines) {
            std::smatch m;
            if (!std::regex_match(line, m, std::regex("loot drops: (.*) \\(([0-9]+)\\)"))) continue;
            ++drops;
            const std::string id = "(" + m[2].str() + ")";
            std::vector<std::string> naming;
            for (const std::string& l : lines)
                if (l != line && l.find(id) != std::string::npos) naming.push_back(l);
            ASSERT_EQ(naming.size(), 1u) << "its pick-up (or its leaving to a client) alone names it: " << line;
            // A gold pile's line tells the purse once its gold is in it; any other item's, the item alone.
            const std::string pickUp = "the hero picks up " + m[1].str() + " " + id;
            const bool picked = std::regex_match(m[1].str(), std::regex("[0-9]+ gold"))
                                    ? std::regex_match(naming[0], std::regex("the hero picks up [0-9]+ gold \\([0-9]+\\): "
                                                                             "[0-9]+ gold now")) &&
                                          naming[0].rfind(pickUp + ": ", 0) == 0
                                    : naming[0] == pickUp;
            const bool left = naming[0].rfind("user leaves " + m[1].str() + " " + id + " to h", 0) == 0;
            EXPECT_TRUE(picked || left) << naming[0];
        }
        EXPECT_EQ(drops, 9) << "a ring and a gold pile of each jackal, the chest and the chief, a pile of the boar";

        std::vector<std::string> saves;
        for (const std::string& line : lines)
            if (line.rfind("ui: save", 0) == 0) saves.push_back(line);
        if (r.args.back() == file.string()) {
            ASSERT_GT(saves.size(), 5u);
            EXPECT_EQ(saves[0], "ui: save the game: saved the character in " + file.string());
            for (size_t i = 1; i < saves.size(); ++i)
                EXPECT_NE(saves[i].find(": saved again (" + std::to_string(i + 1) + " saves so far"), std::string::npos)
                    << saves[i];
        }
        for (int host = 1; host <= clients; ++host)
            for (const std::string& line : LinesOf(run.out, "game-host [h" + std::to_string(host) + "]: "))
                EXPECT_NE(line.rfind("ui: ", 0), 0u) << line;
        // (A client that joins again, or whose player is made anew, is news twice.)
        std::set<std::string> seen;
        for (const std::string& line : LinesOf(run.out, "game-host"))
            EXPECT_TRUE(seen.insert(line).second || line.find("joins the game.") != std::string::npos) << "printed twice: game-host" << line;

        // Each machine's personal portals: those its lines told open and
        // not closed are those its game lists at the end, each standing in
        // its world. A player's portal closes when it leaves the game: the
        // last client's, cut off, closes on every machine, which says why,
        // and is not there after its return.
        const std::string cut = "Hero h" + std::to_string(clients);
        for (int host = 0; host <= clients; ++host) {
            SCOPED_TRACE("h" + std::to_string(host));
            std::map<std::string, std::string> open, listed;  // owner's name -> where its portal stands
            std::string why;
            bool summed = false;
            for (const std::string& line : LinesOf(run.out, "game-host [h" + std::to_string(host) + "]: ")) {
                std::smatch m;
                if (std::regex_match(line, m, std::regex("(.+)'s personal portal (opens|opens anew|is there again) at (.*)"))) {
                    open[m[1]] = m[3];
                } else if (std::regex_match(line, m, std::regex("(.+)'s personal portal closes(: .*)?"))) {
                    EXPECT_EQ(open.erase(m[1]), 1u) << "closed, never open: " << line;
                    if (m[1] == cut) why = m[2];
                } else if (std::regex_match(line, m, std::regex("personal portals: (.*)"))) {
                    summed = true;
                    const std::string all = m[1];
                    const std::regex one("(.+?)'s at (\\([^)]*\\))(, |$)");
                    for (auto it = std::sregex_iterator(all.begin(), all.end(), one); it != std::sregex_iterator(); ++it)
                        listed[(*it)[1]] = (*it)[2];
                    EXPECT_EQ(all.find("not in this machine's world"), std::string::npos) << line;
                }
            }
            EXPECT_TRUE(summed) << "the summary lists the portals";
            EXPECT_EQ(listed, open) << "the portals listed at the end are those told open";
            EXPECT_EQ(why, host == clients ? ": this machine is out of the game" : ": " + cut + " left the game")
                << "the cut client's portal closes, and the line says why";
        }
    }
}

// One run each, so that each is an entry of its own.
INSTANTIATE_TEST_SUITE_P(Runs, HostRunNetwork, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& run) {
                             return run.param == 0 ? std::string("OneClientAndTheSavedHero")
                                                   : std::string("TwoClientsWhoTrade");
                         });

}  // namespace
}  // namespace GAME::test
