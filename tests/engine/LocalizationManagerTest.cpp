#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

TEST(Localization, FormatsAKnownTag) {
    LocalizationManager loc;
    loc.SetTag("DamageRangeFormat", "%.0f-%.0f Damage");
    loc.SetTag("Greeting", "Hello %s, %d%% done");
    EXPECT_EQ(loc.Format("DamageRangeFormat", 30.0, 60.4), u"30-60 Damage");
    EXPECT_EQ(loc.Format("Greeting", "Hero", 50.0), u"Hello Hero, 50% done");
    EXPECT_EQ(loc.Format("Greeting"), u"Hello , % done");  // missing arguments stay empty
}

// Texts come from data files: a width or precision is taken up to the bound
// (any text the game shows needs far less) and beyond it left out, with one
// log line per tag, instead of asking the C formatter for millions of digits.
using LocalizationLog = EngineTest;

TEST_F(LocalizationLog, BoundsAPlaceholdersWidthAndPrecision) {
    struct Case {
        const char* text;
        std::u16string formatted;
        bool logged;
        const char* why;
    } cases[] = {
        {"[%5.1f]", u"[  2.5]", false, "a plain width and precision"},
        {"[%-4d|%04d|%+d]", u"[7   |0007|+7]", false, "flags with an integer"},
        {"[%.3d]", u"[007]", false, "an integer's precision is its least digits"},
        {"[%x]", u"[ff]", false, "hexadecimal"},
        {"[%64d]", u"[" + std::u16string(63, u' ') + u"7]", false, "the widest width taken"},
        {"[%65d]", u"[7]", true, "one past the bound: left out"},
        {"[%.64f]", u"[2.5" + std::u16string(63, u'0') + u"]", false, "the longest precision taken"},
        {"[%.99999999f]", u"[2.500000]", true, "a stalling precision: left out"},
        {"[%999999999999999999999.2f]", u"[2.50]", true, "a width past any integer: left out, precision kept"},
        {"[%1.2.3f]", u"[%1.2.3f]", false, "not a placeholder: shown as it stands"},
    };
    for (const Case& c : cases) {
        LocalizationManager loc;
        loc.SetTag("tag", c.text);
        log.Clear();
        // Integers for the integer placeholders (255 for %x), else 2.5; one per placeholder.
        const bool integer = std::string(c.text).find_first_of("dx") != std::string::npos;
        const int whole = c.text[2] == 'x' ? 255 : 7;
        auto format = [&] { return integer ? loc.Format("tag", whole, whole, whole) : loc.Format("tag", 2.5); };
        EXPECT_EQ(format(), c.formatted) << c.why;
        EXPECT_EQ(log.Count(), c.logged ? 1u : 0u) << c.why;
        format();
        EXPECT_EQ(log.Count(), c.logged ? 1u : 0u) << c.why << ": logged once per tag";
    }
    LocalizationManager loc;
    loc.SetTag("huge", "%.64f");
    EXPECT_EQ(loc.Format("huge", 1e300).size(), 301u + 1 + 64) << "a number is never cut short";
}

// The text tables are data files: each is read whole when it is a plain file
// within the bound; a FIFO (which would hold the start for ever, waiting for
// a writer), a device link, a folder and a file past the bound are left out
// with a log line each, and the other tables still load.
TEST_F(LocalizationLog, ReadsOnlyPlainTextTablesWithinTheBound) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("text_tables_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Folder.txt");
    std::ofstream(folder / "A.txt", std::ios::binary) << "# the tables\r\nGreeting=Hello %s\r\nFarewell=Bye";
    std::ofstream(folder / "B.txt", std::ios::binary) << "Greeting=Hi\nbroken line\n=no tag\n";
    std::ofstream(folder / "Notes.md") << "Ignored=yes\n";
    ASSERT_EQ(::mkfifo((folder / "Pipe.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "Zero.txt");
    std::ofstream(folder / "Huge.txt") << "Huge=";
    fs::resize_file(folder / "Huge.txt", LocalizationManager::kMaxTextFileSize + 1);

    LocalizationManager loc;
    auto loaded = std::async(std::launch::async, [&] { return loc.LoadTextFolder(folder.string()); });
    if (loaded.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the tables are still being read";
        const int writer = ::open((folder / "Pipe.txt").c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(loaded.get(), 3) << "Greeting and Farewell of A, Greeting of B";
    EXPECT_EQ(loc.GetRawText("Greeting"), "Hi") << "the later table in name order wins";
    EXPECT_EQ(loc.GetRawText("Farewell"), "Bye");
    EXPECT_FALSE(loc.HasTag("Ignored"));
    EXPECT_FALSE(loc.HasTag("Huge"));
    const std::vector<std::string> lines = log.Texts(1);
    for (const char* table : {"Folder.txt", "Pipe.txt", "Zero.txt", "Huge.txt"})
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(table) != std::string::npos; }),
                  1)
            << table;
    EXPECT_EQ(lines.size(), 4u);
    fs::remove_all(folder);
}

TEST(Localization, AnUnknownTagShowsItselfAndItsArguments) {
    LocalizationManager loc;
    EXPECT_EQ(loc.Format("tagUnknown"), u"tagUnknown");
    EXPECT_EQ(loc.Format("DamageRangeFormat", 30.0, 60.0), u"DamageRangeFormat(30,60)");
    EXPECT_EQ(loc.Format("Pair", 2.5, "x"), u"Pair(2.5,x)");
}

TEST(Localization, ConvertsBetweenEightAndSixteenBitText) {
    std::string utf8 = "Caf\xC3\xA9 \xF0\x9F\x97\xA1";
    std::u16string wide = LocalizationManager::ToWChar(utf8);
    EXPECT_EQ(wide.size(), 7u);  // the last character takes two code units
    EXPECT_EQ(LocalizationManager::ToChar(wide), utf8);
    EXPECT_EQ(LocalizationManager::ToWChar("\xE9t\xE9"), u"\u00e9t\u00e9");  // not UTF-8: Latin-1
}

}  // namespace
}  // namespace GAME::test
