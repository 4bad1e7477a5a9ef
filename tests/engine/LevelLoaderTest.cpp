// Level files read whole or refused: a level that reads places every object
// it names, however many; one bad line, a bound passed or one object that
// cannot be made and placed refuses the level with a line naming it, and the
// world keeps nothing of it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Engine/Entity.h"
#include "Engine/Level.h"
#include "Engine/LevelLoader.h"
#include "Engine/RecordDatabase.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Places a second entity beside itself when it enters a level, as a spawner
// does: what a refused level's objects put in the world goes with them.
class LevelTestSpawner : public Entity {
    GAME_DECLARE_CLASS()
public:
    void OnAddToLevel(Level*) override {
        Entity* spawned = Singleton<ObjectManager>::Get()->CreateObject<Entity>("Entity");
        gEngine->GetWorld()->AddEntity(spawned, GetCoords());
    }
};
GAME_DEFINE_CLASS(LevelTestSpawner, Entity)

class LevelLoad : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddRecord("Records/Level/Stone.dbr", "Class = Entity\n");
        AddRecord("Records/Level/Spawner.dbr", "Class = LevelTestSpawner\n");
    }
    World& TheWorld() { return *gEngine->GetWorld(); }
};

TEST_F(LevelLoad, AWholeLevelPlacesEveryObjectItNames) {
    // Comments, blank lines and Windows line ends read; the last line needs no end.
    LevelLoader level;
    ASSERT_TRUE(level.LoadText("# a glade\r\nregion 1 0 0 0 64 16 64\r\n\r\n"
                               "1 Records/Level/Stone.dbr 1 0 2 stone\r\n"
                               "  # the spawner\n1 Records/Level/Spawner.dbr 3 0 4 spawner",
                               "glade"))
        << level.GetError();
    EXPECT_EQ(level.GetError(), "");
    ASSERT_EQ(level.GetPlaced().size(), 2u);
    const Entity* stone = Objects().GetObject<Entity>(level.GetObjectId("stone"));
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->IsInWorld());
    EXPECT_EQ(stone->GetCoords().GetPosition().GetRegionPosition(), Vec3(1, 0, 2));
    EXPECT_EQ(TheWorld().GetAllEntities().size(), 3u) << "the two objects and what the spawner placed";
}

// The loader once stopped reading at 10 000 lines, so a crowd of 10 000 lost
// the last lines after its region and a larger one played short.
TEST_F(LevelLoad, ALevelOfTwentyThousandObjectsIsPlacedWhole) {
    std::string text = "region 1 0 0 0 1000 16 1000\n";
    for (int i = 0; i < 20000; ++i)
        text += "1 Records/Level/Stone.dbr " + std::to_string(i % 1000) + " 0 " + std::to_string(i / 1000) +
                " stone" + std::to_string(i) + "\n";
    LevelLoader level;
    ASSERT_TRUE(level.LoadText(text, "crowd")) << level.GetError();
    EXPECT_EQ(level.GetPlaced().size(), 20000u);
    EXPECT_NE(level.GetObjectId("stone19999"), 0u);
    EXPECT_EQ(TheWorld().GetAllEntities().size(), 20000u);
}

TEST_F(LevelLoad, ABadLevelIsRefusedWithALineNamingItAndLeavesTheWorldAsItWas) {
    const std::string head = "region 1 0 0 0 64 16 64\n1 Records/Level/Stone.dbr 1 0 1 first\n"
                             "1 Records/Level/Spawner.dbr 2 0 2 spawner\n";
    // A records root on disk, for records whose files do not read.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("level_records_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Records/Level");
    std::ofstream(root / "Records/Level/Huge.dbr") << "Class = Entity\n";
    std::filesystem::resize_file(root / "Records/Level/Huge.dbr", RecordDatabase::kMaxRecordSize + 1);
    std::ofstream(root / "Records/Level/Folder.dbr") << "Class = Entity\n";
    ASSERT_TRUE(gEngine->SetRecordsRoot(root.string()));
    // Made a folder after the records were listed.
    std::filesystem::remove(root / "Records/Level/Folder.dbr");
    std::filesystem::create_directories(root / "Records/Level/Folder.dbr");
    AddRecord("Records/Level/Damaged.dbr", "Class = Entity\n\x01\x7F\x02 garbage\n");
    AddRecord("Records/Level/Classless.dbr", "name = a stone\n");
    AddRecord("Records/Level/Unknown.dbr", "Class = NoSuchClass\n");
    AddRecord("Records/Level/Plain.dbr", "Class = Object\n");
    // A region the world holds already but has not loaded: it takes no entity.
    TheWorld().AddRegion(7, IntVec3(500, 0, 0))->SetLoaded(false);
    std::string manyLines(LevelFile::kMaxLines + 1, '\n');
    std::string manyBytes = head + "#" + std::string(LevelFile::kMaxBytes, ' ') + "\n";
    struct Case {
        std::string text;
        std::string error;  // the start of what the loader says
        const char* why;
    } cases[] = {
        {head + "1 Records/Level/Stone.dbr 4 0", "line 4: an object takes", "an object line cut short"},
        {head + "1 Records/Level/Stone.dbr 4 zero 4 x", "line 4: the position is not three numbers",
         "a number that is not one"},
        {head + "1 Records/Level/Stone.dbr 4 0 1e9 x", "line 4: the position is not three numbers",
         "a number out of range"},
        {head + "2 Records/Level/Stone.dbr 4 0 4 x", "line 4: the region is not listed above the line",
         "an unknown region"},
        {head + "region 2 0 0 0 8 8\n", "line 4: a region takes an id, an offset and a size", "a region cut short"},
        {head + "1 ../Stone.dbr 4 0 4 x", "line 4: the record path is not a path inside the records",
         "a path leaving the records"},
        {head + "1 Records/Level/Stone.dbr 4 0 4 first", "line 4: the name is taken", "a name taken twice"},
        {head + "1 Records/Level/Missing.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Missing.dbr): there is no such record", "a missing record"},
        {head + "1 Records/Level/Damaged.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Damaged.dbr): the record is damaged: 1 of its lines", "a damaged record"},
        {head + "1 Records/Level/Folder.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Folder.dbr): the record cannot be read: it is a folder",
         "a folder in place of the record"},
        {head + "1 Records/Level/Huge.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Huge.dbr): the record cannot be read: it is larger", "a record over its bound"},
        {head + "1 Records/Level/Classless.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Classless.dbr): the record names no class", "a record that makes nothing"},
        {head + "1 Records/Level/Unknown.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Unknown.dbr): the record's class NoSuchClass is unknown", "an unknown class"},
        {head + "1 Records/Level/Plain.dbr 4 0 4 x",
         "line 4 (x, Records/Level/Plain.dbr): the record's class Object is no entity", "a record that makes no entity"},
        {head + "region 7 500 0 0 8 8 8\n7 Records/Level/Stone.dbr 4 0 4 x",
         "line 5 (x, Records/Level/Stone.dbr): the world does not take it", "an object the world refuses"},
        {manyLines, "it has more than 250000 lines", "too many lines"},
        {manyBytes, "it is larger than 16777216 bytes", "too many bytes"},
    };
    const size_t objects = Objects().GetNumObjects();
    for (const Case& c : cases) {
        log.Clear();
        LevelLoader level;
        EXPECT_FALSE(level.LoadText(c.text, "bad")) << c.why;
        EXPECT_EQ(level.GetError().rfind(c.error, 0), 0u) << c.why << ": " << level.GetError();
        const std::string line = "Level \"bad\": " + level.GetError();
        EXPECT_TRUE(log.Contains(line)) << c.why << ": " << line;
        EXPECT_TRUE(level.GetPlaced().empty()) << c.why;
        EXPECT_EQ(level.GetObjectId("first"), 0u) << c.why;
        EXPECT_TRUE(TheWorld().GetAllEntities().empty()) << c.why;
        ASSERT_EQ(TheWorld().GetRegions().size(), 1u) << c.why << ": the regions it added are gone";
        EXPECT_EQ(TheWorld().GetRegions()[0]->GetId(), 7u) << c.why;
        EXPECT_EQ(TheWorld().GetRegions()[0]->GetLevel(), nullptr) << c.why;
        EXPECT_EQ(Objects().GetNumObjects(), objects) << c.why << ": what it made is destroyed";
    }
    gEngine->SetRecordsRoot("");
    std::filesystem::remove_all(root);
}

// A load beside an earlier one, refused after it placed objects, takes back
// what it placed and the regions it added, and nothing of the earlier load.
TEST_F(LevelLoad, ARefusedLevelTakesBackOnlyWhatItAdded) {
    LevelLoader level;
    ASSERT_TRUE(level.LoadText("region 1 0 0 0 64 16 64\n1 Records/Level/Stone.dbr 1 0 1 first\n", "first"));
    TheWorld().AddRegion(7, IntVec3(500, 0, 0))->SetLoaded(false);
    EXPECT_FALSE(level.LoadText("region 1 0 0 0 64 16 64\nregion 2 100 0 0 64 16 64\nregion 7 500 0 0 8 8 8\n"
                                "2 Records/Level/Stone.dbr 2 0 2 second\n2 Records/Level/Spawner.dbr 3 0 3 third\n"
                                "1 Records/Level/Stone.dbr 4 0 4 fourth\n7 Records/Level/Stone.dbr 5 0 5 fifth\n",
                                "second"));
    EXPECT_EQ(level.GetError(), "line 7 (fifth, Records/Level/Stone.dbr): the world does not take it");
    EXPECT_NE(level.GetObjectId("first"), 0u);
    for (const char* name : {"second", "third", "fourth", "fifth"}) EXPECT_EQ(level.GetObjectId(name), 0u) << name;
    EXPECT_EQ(level.GetPlaced().size(), 1u);
    ASSERT_EQ(TheWorld().GetAllEntities().size(), 1u);
    EXPECT_EQ(TheWorld().GetAllEntities()[0]->GetObjectId(), level.GetObjectId("first"));
    EXPECT_EQ(TheWorld().GetRegion(2), nullptr);
    ASSERT_NE(TheWorld().GetRegion(1), nullptr);
    EXPECT_NE(TheWorld().GetRegion(1)->GetLevel(), nullptr);
    ASSERT_NE(TheWorld().GetRegion(7), nullptr);
    EXPECT_EQ(TheWorld().GetRegion(7)->GetLevel(), nullptr);
}

}  // namespace
}  // namespace GAME::test
