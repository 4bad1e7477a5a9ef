/*
 * Exercises the tagged byte stream in memory first and on disk after that, feeding what
 * IOStreamWrite produced into IOStreamRead. A mismatched request is a miss that leaves the entry
 * waiting, while damaged bytes make the whole stream unusable, and the tests keep these two
 * outcomes apart. The memory tests take the writer's bytes through GetBytes; the file tests must
 * call Shutdown, whose result says whether the save took place. The file tests share a scratch
 * folder that their fixture creates and removes around each test, and they list its contents to
 * catch leftover temporary files.
 */
#include "Engine/IOStream.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using IOStreamTest = EngineTest;

// One routine for both directions, as every saved object writes itself.
struct Sample {
    // The defaults differ from the values the round trip writes, so a field that was never read
    // back shows up in the comparison.
    uint32_t level = 0;
    int32_t offset = 0;
    float speed = 0;
    bool alive = false;
    std::string record;
    std::u16string name;
    std::vector<uint32_t> list;
    UniqueId id;

    // The calls fix the order of the entries in the stream, so moving one changes the format for
    // writing and reading alike.
    bool Stream(IOStream& s) {
        // The && chain stops at the first refusal, so the fields after it keep their values. The
        // version stands before the block and can be read without opening it.
        bool ok = s.StreamUInt32("version", level) && s.BeginBlock() && s.StreamInt32("offset", offset) &&
                  s.StreamFloat("speed", speed) && s.StreamBool("alive", alive) &&
                  s.StreamString("record", record) && s.StreamWString("name", name);
        // When writing, this is the real length; when reading, it is a placeholder that the stream
        // overwrites with the stored count.
        uint32_t count = uint32_t(list.size());
        ok = ok && s.StreamUInt32("count", count);
        // The list must have its final size before the loop below, which fills existing elements
        // by reference and would read nothing into an empty list.
        if (s.IsReading()) list.assign(count, 0);
        for (uint32_t& v : list) ok = ok && s.StreamUInt32("entry", v);  // one key, many values
        return ok && s.StreamUniqueId("id", id) && s.EndBlock();
    }
};

TEST_F(IOStreamTest, WritesTaggedEntriesAndReadsThemBack) {
    // The values make byte order visible: the last id word, 0x04030201, is stored as 1, 2, 3, 4,
    // and -3 becomes FD FF FF FF. The accented letter needs one 16-bit unit, so the name counts 2
    // units in 4 bytes.
    Sample out{7, -3, 2.5f, true, "Records/A.dbr", u"N\u00e9", {10, 20}, UniqueId(1, 2, 3, 0x04030201)};
    IOStreamWrite writer(IOStream::kState);
    ASSERT_TRUE(out.Stream(writer));

    // The file format, byte for byte.
    const std::vector<uint8_t> golden = {
        'G', 'I', 'O', 'S', 1, 0, 1, 0,                                    // header, type 1
        3, 7, 0, 'v', 'e', 'r', 's', 'i', 'o', 'n', 7, 0, 0, 0,              // unsigned
        1,                                                                 // begin block
        4, 6, 0, 'o', 'f', 'f', 's', 'e', 't', 0xFD, 0xFF, 0xFF, 0xFF,     // integer -3
        5, 5, 0, 's', 'p', 'e', 'e', 'd', 0x00, 0x00, 0x20, 0x40,          // float 2.5
        6, 5, 0, 'a', 'l', 'i', 'v', 'e', 1,                               // bool
        7, 6, 0, 'r', 'e', 'c', 'o', 'r', 'd', 13, 0, 0, 0,                // string
        'R', 'e', 'c', 'o', 'r', 'd', 's', '/', 'A', '.', 'd', 'b', 'r',
        8, 4, 0, 'n', 'a', 'm', 'e', 2, 0, 0, 0, 'N', 0, 0xE9, 0,          // UTF-16LE
        3, 5, 0, 'c', 'o', 'u', 'n', 't', 2, 0, 0, 0,
        3, 5, 0, 'e', 'n', 't', 'r', 'y', 10, 0, 0, 0,
        3, 5, 0, 'e', 'n', 't', 'r', 'y', 20, 0, 0, 0,
        9, 2, 0, 'i', 'd', 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3, 4,
        2,                                                                 // end block
    };
    // Comparing exact bytes guards saves that already exist: a round trip alone would still pass
    // if writer and reader changed in the same way.
    EXPECT_EQ(writer.GetBytes(), golden);

    IOStreamRead reader(writer.GetBytes(), IOStream::kState);
    Sample in;
    ASSERT_TRUE(in.Stream(reader));
    EXPECT_EQ(in.level, 7u);
    EXPECT_EQ(in.offset, -3);
    EXPECT_EQ(in.speed, 2.5f);
    EXPECT_TRUE(in.alive);
    EXPECT_EQ(in.record, "Records/A.dbr");
    EXPECT_EQ(in.name, u"N\u00e9");
    EXPECT_EQ(in.list, (std::vector<uint32_t>{10, 20}));
    EXPECT_EQ(in.id, UniqueId(1, 2, 3, 0x04030201));
    EXPECT_TRUE(reader.IsUsable());
}

// The single entry starts at byte 8, right after the header, and stays there through three
// mismatched requests until the matching one consumes it.
TEST_F(IOStreamTest, AnEntryOfAnotherKeyOrKindIsRefusedAndLeftInPlace) {
    IOStreamWrite writer;
    uint32_t level = 9;
    writer.StreamUInt32("level", level);
    IOStreamRead reader(writer.GetBytes(), IOStream::kState);

    // Set to true, the opposite of a cleared bool, so a reader that zeroed its target on a miss
    // would be caught.
    bool optional = true;
    int32_t asInteger = 5;
    uint32_t value = 0;
    EXPECT_FALSE(reader.StreamBool("itemAttached", optional));  // an absent optional key
    EXPECT_TRUE(optional);                                       // keeps the default
    EXPECT_FALSE(reader.StreamInt32("level", asInteger));        // right key, other kind
    EXPECT_EQ(asInteger, 5);
    EXPECT_FALSE(reader.BeginBlock());
    EXPECT_TRUE(reader.IsUsable());
    EXPECT_TRUE(reader.StreamUInt32("level", value));  // the entry is still there
    EXPECT_EQ(value, 9u);
    EXPECT_FALSE(reader.StreamUInt32("level", value));  // past the end
    EXPECT_FALSE(reader.EndBlock());                     // no block open
    // Each miss is counted, so a reader that needs every entry sees a short stream.
    EXPECT_EQ(reader.GetNumMisses(), 5u);
    // The text still describes the first of the five misses; later ones raise the count without
    // replacing it.
    EXPECT_EQ(reader.GetError(), "expected bool \"itemAttached\" at byte 8, found unsigned \"level\"");
}

TEST_F(IOStreamTest, DamagedDataMakesTheStreamUnusable) {
    IOStreamWrite writer;
    std::string text = "abcdef";
    uint32_t after = 1;
    writer.StreamString("s", text);
    writer.StreamUInt32("after", after);
    std::vector<uint8_t> bytes = writer.GetBytes();

    struct Case {
        std::vector<uint8_t> bytes;
        IOStream::IOStreamType type;
        const char* why;
    };
    // Sixteen bytes hold the header (8), the kind (1), the key length (2), the key "s" (1) and the
    // text length (4), so the stream promises six characters and ends before the first.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 16);
    std::vector<uint8_t> longString = bytes;
    // Bytes 12 to 15 are the little-endian text length. They become FF FF 7F 00, which is 8388607,
    // while six characters of text and one short entry follow.
    longString[12] = 0xFF, longString[13] = 0xFF, longString[14] = 0x7F;
    std::vector<uint8_t> badKind = bytes;
    // Byte 8 is the kind of the first entry.
    badKind[8] = 99;
    const Case cases[] = {
        {cut, IOStream::kState, "the string runs past the end"},
        {longString, IOStream::kState, "a string length far beyond the data"},
        {badKind, IOStream::kState, "an unknown entry kind"},
        {bytes, IOStream::kDefinition, "a state stream opened as a definition"},
        {{'n', 'o'}, IOStream::kState, "no header"},
    };
    for (const Case& c : cases) {
        // Cleared per case, because the count below expects exactly one line from this reader.
        log.Clear();
        IOStreamRead reader(c.bytes, c.type);
        std::string s = "kept";
        uint32_t a = 0;
        EXPECT_FALSE(reader.StreamString("s", s)) << c.why;
        EXPECT_EQ(s, "kept") << c.why;
        EXPECT_FALSE(reader.IsUsable()) << c.why;
        // In some cases the second entry is itself intact, yet it is refused too: damage is final,
        // and the reader does not skip ahead to later entries.
        EXPECT_FALSE(reader.StreamUInt32("after", a)) << c.why;
        // Two failed reads have happened by now, so one line means the damage is logged once per
        // stream. ASSERT is needed because the next line indexes the list.
        ASSERT_EQ(log.Texts(1).size(), 1u) << c.why;
        EXPECT_NE(log.Texts(1)[0].find("IOStream: damaged stream"), std::string::npos) << c.why;
    }
}

// A folder of its own per test, removed with it.
class IOStreamFileTest : public IOStreamTest {
protected:
    void SetUp() override {
        IOStreamTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() / ("iostream_test_" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, which would
        // otherwise appear in Names().
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        IOStreamTest::TearDown();
    }
    // A stream of one name, as a save writes it.
    static bool Save(const std::string& path, std::u16string name) {
        IOStreamWrite writer(path.c_str(), IOStream::kState);
        writer.StreamWString("myPlayerName", name);
        // Shutdown alone decides the result, so an error while opening or writing has to surface
        // here.
        return writer.Shutdown();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before being compared
        // with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path folder;
};

TEST_F(IOStreamFileTest, FileStreamsRoundTrip) {
    const std::string path = (folder / "hero.sav").string();
    ASSERT_TRUE(Save(path, u"Hero"));
    IOStreamRead reader(path.c_str(), IOStream::kState);
    std::u16string name;
    EXPECT_TRUE(reader.StreamWString("myPlayerName", name));
    EXPECT_EQ(name, u"Hero");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Names(), std::vector<std::string>{"hero.sav"}) << "no temporary file is left";
}

TEST_F(IOStreamFileTest, AFileThatCannotBeReadIsAnUnusableStreamNeverAnException) {
    std::filesystem::create_directories(folder / "folder.sav");
    // The temporary stream closes at the end of this statement, so the four bytes, half of a
    // header, are on disk before a reader opens the file.
    std::ofstream(folder / "cut.sav", std::ios::binary) << "GIOS";
    struct Case {
        const char* name;
        const char* error;  // the stream's reason
    } cases[] = {
        {"missing.sav", "No such file or directory"},
        {"folder.sav", "it is a folder"},
        {"cut.sav", "damaged at byte 0: not a property stream"},
        {"cut.sav/below", "Not a directory"},
    };
    for (const Case& c : cases) {
        const std::string path = (folder / c.name).string();
        IOStreamRead reader(path.c_str(), IOStream::kState);
        uint32_t value = 7;
        // Checked before the first read: the constructor itself has to find the failure and record
        // its reason.
        EXPECT_FALSE(reader.IsUsable()) << c.name;
        EXPECT_FALSE(reader.StreamUInt32("level", value)) << c.name;
        EXPECT_EQ(value, 7u) << c.name;
        EXPECT_EQ(reader.GetError(), c.error) << c.name;
    }
}

// Each way a save can fail midway leaves the earlier save byte for byte, and
// the writer says so; the file-size limit is set in a child process, since it
// binds the whole process (root, as CI runs the tests, ignores folder permissions).
TEST_F(IOStreamFileTest, AFailedSaveKeepsTheEarlierSaveWhole) {
    const std::string path = (folder / "hero.sav").string();
    ASSERT_TRUE(Save(path, u"Earlier"));
    const std::vector<uint8_t> earlier = ReadFile(path);
    const std::u16string big(4000, u'x');  // 8 KiB: well past the limit below

    EXPECT_FALSE(Save((folder / "hero.sav" / "below.sav").string(), u"New")) << "the folder is a file";
    // The inner folder keeps "taken.sav" from being empty, so a plain remove could not clear the
    // name for the new file either.
    std::filesystem::create_directories(folder / "taken.sav" / "inside");
    EXPECT_FALSE(Save((folder / "taken.sav").string(), u"New")) << "a folder holds the name";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips TearDown; otherwise it would delete the folder
    // the parent still checks. Exit code 3 means the save reported failure, 0 that it claimed
    // success.
    if (child == 0) {
        // A 2 KiB limit: the write fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit limit = {2048, 2048};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(Save(path, big) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so a normal exit is established before the code
    // is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the cut save is reported";

    EXPECT_EQ(ReadFile(path), earlier);
    // The listing covers all three failed saves, and "taken.sav" is the folder made above.
    EXPECT_EQ(Names(), (std::vector<std::string>{"hero.sav", "taken.sav"})) << "no temporary file is left";
    // Save() hides its writer, so this one is built directly to read the reason after Shutdown.
    IOStreamWrite nowhere((folder / "hero.sav" / "below.sav").c_str(), IOStream::kState);
    EXPECT_FALSE(nowhere.Shutdown());
    EXPECT_NE(nowhere.GetError().find("Not a directory"), std::string::npos) << nowhere.GetError();
    EXPECT_TRUE(log.Contains("the earlier file is kept"));
}

}  // namespace
}  // namespace GAME::test
