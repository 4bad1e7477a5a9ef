// Whole files in and out: what a read opens, where a save lands, and what
// saves cut short leave behind.
#include "Engine/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("file_bytes_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string At(const std::string& name) const { return (folder / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string Text(const std::string& name) const {
        const std::vector<uint8_t> bytes = ReadFile(At(name));
        return std::string(bytes.begin(), bytes.end());
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A pid that runs no more: a child that has ended and been reaped.
    static pid_t GonePid() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    fs::path folder;
};

// What a read refuses from its type alone. A FIFO with no writer would hold
// an open for reading for ever: the read answers at once, and the FIFO is
// opened by nobody.
TEST_F(FileBytesTest, OnlyAPlainFileIsOpenedForReading) {
    Write("plain.chr", "bytes");
    ASSERT_EQ(::mkfifo(At("pipe.chr").c_str(), 0600), 0);
    fs::create_directories(folder / "folder.chr");
    fs::create_symlink(At("plain.chr"), At("link.chr"));
    fs::create_symlink(At("pipe.chr"), At("link-to-pipe.chr"));
    struct Case {
        std::string path;
        std::string why;  // empty: read
        const char* reason;
    } cases[] = {
        {At("plain.chr"), "", "a plain file"},
        {At("link.chr"), "", "a link to a plain file reads the file"},
        {At("pipe.chr"), "it is not a plain file", "a FIFO"},
        {At("link-to-pipe.chr"), "it is not a plain file", "a link to a FIFO"},
        {"/dev/zero", "it is not a plain file", "a device that never ends"},
        {At("folder.chr"), "it is a folder", "a folder"},
        {At("missing.chr"), "No such file or directory", "nothing"},
        {At("plain.chr/below"), "Not a directory", "a path through a file"},
    };
    for (const Case& c : cases) {
        auto read = std::async(std::launch::async, [&] {
            std::vector<uint8_t> bytes;
            std::string why = LoadFile(c.path, bytes, 1024);
            return std::make_pair(why, bytes.size());
        });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << c.reason << ": the read is still waiting";
            // A writer lets the stuck open go, so the test can end.
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            read.wait();
            continue;
        }
        const auto [why, size] = read.get();
        EXPECT_EQ(why, c.why) << c.reason;
        EXPECT_EQ(size, c.why.empty() ? 5u : 0u) << c.reason;
    }
    std::vector<uint8_t> bytes;
    EXPECT_EQ(LoadFile(At("plain.chr"), bytes, 4), "it is larger than 4 bytes");
}

// A path is taken in its plain form: what names the same place by more
// slashes or "." parts is that place; ".." is kept, for a link may lead
// anywhere.
TEST_F(FileBytesTest, APathIsTakenInItsPlainForm) {
    const struct {
        const char* path;
        const char* plain;
    } cases[] = {
        {"q", "q"},         {"q/", "q"},         {"q//", "q"},        {"q/.", "q"},     {"./q", "q"},
        {"a//b/./c/", "a/b/c"}, {"/q/", "/q"},   {"/", "/"},          {"//", "/"},      {".", "."},
        {"", "."},          {"./", "."},         {"a/../b", "a/../b"}, {"..", ".."},    {"q/..", "q/.."},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainPath(c.path), c.plain) << c.path;
}

// A new save keeps the mode and the owner of the file it replaces; a rename
// that fails may keep its temporary file for the caller, who says where it is.
TEST_F(FileBytesTest, ASaveKeepsTheModeAndOwnerOfTheFileItReplaces) {
    Write("hero.chr", "old");
    fs::permissions(folder / "hero.chr", fs::perms(0640));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(At("hero.chr").c_str(), 65534, 65534), 0);
    }
    const std::string bytes = "new";
    std::string error;
    ASSERT_TRUE(SaveFile(At("hero.chr"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error))
        << error;
    struct stat info {};
    ASSERT_EQ(::stat(At("hero.chr").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
    }
    EXPECT_EQ(Text("hero.chr"), "new");
    EXPECT_TRUE(IsLoneFile(At("hero.chr")));

    std::string temp;
    ASSERT_TRUE(WriteTempFile(At("hero.chr"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), temp));
    fs::create_directories(folder / "taken" / "inside");
    EXPECT_FALSE(CommitFile(temp, At("taken"), &error, true));
    EXPECT_TRUE(fs::exists(temp)) << "kept for the caller";
    EXPECT_TRUE(FindStaleTemps(At("hero.chr")).empty()) << "still this process's own";
    EXPECT_FALSE(CommitFile(temp, At("taken"), &error));
    EXPECT_FALSE(fs::exists(temp));

    fs::create_symlink("hero.chr", folder / "link.chr");
    ASSERT_EQ(::link(At("hero.chr").c_str(), At("second.chr").c_str()), 0);
    EXPECT_FALSE(IsLoneFile(At("link.chr"))) << "a link";
    EXPECT_FALSE(IsLoneFile(At("hero.chr"))) << "a file of two names";
    EXPECT_FALSE(IsLoneFile(At("taken"))) << "a folder";
}

// A save writes through a link to the file it leads to and keeps the link;
// links that go round are refused and change nothing.
TEST_F(FileBytesTest, ASaveWritesThroughALink) {
    Write("target.chr", "old");
    fs::create_directories(folder / "links");
    fs::create_symlink("../target.chr", folder / "links" / "relative.chr");
    fs::create_symlink(folder / "links" / "relative.chr", folder / "absolute.chr");
    fs::create_symlink("round-b.chr", folder / "round-a.chr");
    fs::create_symlink("round-a.chr", folder / "round-b.chr");

    const SaveTarget target = FindSaveTarget(At("absolute.chr"));
    EXPECT_TRUE(target.viaLink);
    EXPECT_TRUE(target.exists);
    EXPECT_EQ(fs::canonical(target.path), fs::canonical(At("target.chr")));
    EXPECT_FALSE(FindSaveTarget(At("target.chr")).viaLink);
    EXPECT_FALSE(FindSaveTarget(At("links/dangling.chr")).exists);

    const std::string bytes = "new";
    std::string error;
    ASSERT_TRUE(SaveFile(At("absolute.chr"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error))
        << error;
    EXPECT_TRUE(fs::is_symlink(folder / "absolute.chr"));
    EXPECT_TRUE(fs::is_symlink(folder / "links" / "relative.chr"));
    EXPECT_EQ(Text("target.chr"), "new");

    EXPECT_FALSE(SaveFile(At("round-a.chr"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error));
    EXPECT_EQ(error, "cannot save \"" + At("round-a.chr") + "\": its links go round or lead too far");
    EXPECT_TRUE(fs::is_symlink(folder / "round-a.chr"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"absolute.chr", "links", "round-a.chr", "round-b.chr", "target.chr"}));
}

// Temporary files and folders of a save whose process is gone are removed
// by the next save of that file; those of a process that runs, those this
// process is still writing, and other files are left.
TEST_F(FileBytesTest, TheNextSaveRemovesTheTemporaryFilesOfSavesCutShort) {
    Write("hero.chr", "old");
    const std::string gone = std::to_string(GonePid());
    const std::string self = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());
    Write("hero.chr.tmp" + gone + ".0", "cut");
    fs::create_directories(folder / ("hero.chr.tmp" + gone + ".4") / "inside");
    Write("hero.chr.tmp" + self + ".999999", "an earlier process of this pid");
    Write("hero.chr.tmp" + running + ".1", "a save that runs");
    Write("hero.chr.tmp" + gone + ".x", "not one of ours");
    Write("other.chr.tmp" + gone + ".0", "another file's");
    std::string mine;
    const std::string bytes = "mine";
    ASSERT_TRUE(WriteTempFile(At("hero.chr"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), mine));

    EXPECT_EQ(FindStaleTemps(At("hero.chr")).size(), 3u);
    std::string error;
    ASSERT_TRUE(SaveFile(At("hero.chr"), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error))
        << error;
    EXPECT_EQ(Text("hero.chr"), "mine");
    std::vector<std::string> left = {"hero.chr", "hero.chr.tmp" + gone + ".x", fs::path(mine).filename().string(),
                                     "hero.chr.tmp" + running + ".1", "other.chr.tmp" + gone + ".0"};
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Names(), left);
    ASSERT_TRUE(CommitFile(mine, At("hero.chr"), &error)) << error;
    EXPECT_TRUE(FindStaleTemps(At("hero.chr")).empty());
}

// A folder built beside another takes its place in one step; the earlier
// one is then at the built one's name, and swapping again undoes it.
TEST_F(FileBytesTest, ABuiltFolderTakesTheEarliersPlace) {
    const std::string quests = At("quests");
    std::string error;
    bool hadEarlier = true;
    std::string built = MakeTempFolder(quests, &error);
    ASSERT_FALSE(built.empty()) << error;
    std::ofstream(fs::path(built) / "a.que") << "first";
    ASSERT_TRUE(CommitFolder(built, quests, hadEarlier, &error)) << error;
    EXPECT_FALSE(hadEarlier) << "the first save has none";
    EXPECT_FALSE(fs::exists(built));

    built = MakeTempFolder(quests, &error);
    std::ofstream(fs::path(built) / "a.que") << "second";
    ASSERT_TRUE(CommitFolder(built, quests, hadEarlier, &error)) << error;
    EXPECT_TRUE(hadEarlier);
    EXPECT_EQ(Text("quests/a.que"), "second");
    EXPECT_EQ(ReadFile(built + "/a.que"), (std::vector<uint8_t>{'f', 'i', 'r', 's', 't'}));
    ASSERT_TRUE(CommitFolder(built, quests, hadEarlier, &error)) << error;
    EXPECT_EQ(Text("quests/a.que"), "first") << "swapped back";
    DiscardTemp(built);
    EXPECT_EQ(Names(), std::vector<std::string>{"quests"});

    // The folder put in place keeps the earlier one's mode and owner; built, it is this user's alone.
    const bool root = ::geteuid() == 0;
    fs::permissions(quests, fs::perms(0750));
    if (root) {
        ASSERT_EQ(::chown(quests.c_str(), 65534, 65534), 0);
    }
    built = MakeTempFolder(quests, &error);
    struct stat info {};
    ASSERT_EQ(::stat(built.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << "private while it is built";
    ASSERT_TRUE(CommitFolder(built, quests, hadEarlier, &error)) << error;
    ASSERT_EQ(::stat(quests.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
    }
    DiscardTemp(built);
    // A first folder gets the mode a new folder gets.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    built = MakeTempFolder(At("fresh"), &error);
    ASSERT_TRUE(CommitFolder(built, At("fresh"), hadEarlier, &error)) << error;
    ASSERT_EQ(::stat(At("fresh").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0777u & ~mask);
    fs::remove_all(At("fresh"));

    Write("file", "x");
    built = MakeTempFolder(At("file"), &error);
    EXPECT_FALSE(CommitFolder(built, At("file"), hadEarlier, &error));
    EXPECT_EQ(error, "cannot replace \"" + At("file") + "\": it is not a folder");
    EXPECT_EQ(Text("file"), "x");
    DiscardTemp(built);
}

}  // namespace
}  // namespace GAME::test
