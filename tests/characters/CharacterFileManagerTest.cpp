// The list of character files: the first use scans the character folder.
#include "Engine/FileSystem.h"
#include "Game/characters/CharacterFileManager.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class CharacterFileManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Destroying the manager before the listing is set makes the first Get() of each test scan
        // the names below, not keep a list from an earlier test.
        CharacterFileManager::Destroy();
        gEngine->GetFileSystem().SetListedFiles({"b.chr", "a.chr", "notes.txt"});
    }
    void TearDown() override {
        CharacterFileManager::Destroy();
        gEngine->GetFileSystem().SetListedFiles({});
        EngineTest::TearDown();
    }
    static std::vector<std::string> Files() {
        // The vector goes in holding an entry, so a GetCharacterFiles that appended rather than
        // replaced would fail the comparisons.
        std::vector<std::string> out{"stale"};
        CharacterFileManager::Get()->GetCharacterFiles(out);
        return out;
    }
};

TEST_F(CharacterFileManagerTest, TheFirstCallListsExactlyTheCharacterFilesFound) {
    // The listing gives b.chr before a.chr, so this also checks the sorting; notes.txt is dropped
    // for its extension.
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.chr", "b.chr"}));
}

TEST_F(CharacterFileManagerTest, TheFirstAdditionComesAfterTheFilesOnDiskDuplicatesIncluded) {
    CharacterFileManager::Get()->AddCharacterFile("a.chr");
    CharacterFileManager::Get()->AddCharacterFile("c.chr");
    EXPECT_EQ(Files(), (std::vector<std::string>{"a.chr", "b.chr", "a.chr", "c.chr"}));
    // Added names go to the end unsorted, and removal takes the first match, here the one found on
    // disk.
    CharacterFileManager::Get()->RemoveCharacterFile("a.chr");
    EXPECT_EQ(Files(), (std::vector<std::string>{"b.chr", "a.chr", "c.chr"})) << "only the first of two";
    CharacterFileManager::Get()->RemoveCharacterFile("A.chr");
    EXPECT_EQ(Files().size(), 3u) << "names compare exactly";
}

}  // namespace
}  // namespace GAME::test
