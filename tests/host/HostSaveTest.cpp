// What game-host saves: a character with items, equipment and gold played
// again and again, the module's save requests written as they come, the
// quest state and the character saved as one, network play's saves, and the
// files a save meets (links, read-only files, what saves cut short left).
// The characters are made and read back here, with the module, from the
// bundled records the host plays.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Crc32.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/EquipmentCtrl.h"
#include "Game/items/Item.h"
#include "Game/items/ItemReplicaInfo.h"
#include "tests/host/HostRun.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeroRecord = "Records/Level/Creatures/Hero.dbr";
constexpr const char* kRing = "Records/Level/Items/Ring.dbr";
constexpr const char* kPotion = "Records/Level/Items/HealthPotion.dbr";
constexpr const char* kSturdy = "Records/Level/Affixes/Sturdy.dbr";
constexpr const char* kKeen = "Records/Level/Affixes/Keen.dbr";

// What a character file holds that a player must not lose.
struct Character {
    std::vector<std::string> items;   // every item carried but not worn ("record|prefix|seed")
    std::map<int, std::string> worn;  // equipment slot -> item
    uint32_t gold = 0;
    uint32_t level = 0;
    uint32_t experience = 0;
    float strength = 0;
    bool operator==(const Character&) const = default;
};

std::string Describe(const Item& item) {
    ItemReplicaInfo replica;
    item.GetItemReplicaInfo(replica);
    return replica.baseName + "|" + replica.prefixName + "|" + std::to_string(replica.seed);
}

// Whether every item of before is among those of after (a multiset).
bool Keeps(std::vector<std::string> after, const std::vector<std::string>& before) {
    for (const std::string& item : before) {
        auto at = std::find(after.begin(), after.end(), item);
        if (at == after.end()) return false;
        after.erase(at);
    }
    return true;
}

std::string MarkOf(const std::vector<uint8_t>& bytes) {
    char mark[64];
    std::snprintf(mark, sizeof mark, "character %zu %08x\n", bytes.size(), Crc32(bytes.data(), bytes.size()));
    return mark;
}

std::string Text(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path.string());
    return std::string(bytes.begin(), bytes.end());
}

class HostSave : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseBundledRecords();
        // The item pictures the bag places by, as the host registers them.
        if (!gEngine->GetGraphicsEngine()) gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        for (const char* name : {"Ring", "HealthPotion"})
            gEngine->GetGraphicsEngine()->SetTextureSize(std::string("Level/") + name + ".tex", 32, 32);
        InitializeObjects();
        work = fs::temp_directory_path() / ("host_save_" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        file = work / "hero.chr";
        quests = work / "quests";
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
        fs::remove_all(work);
    }

    static Player* MakeHero() {
        Player* hero = Objects().CreateObjectFromFile<Player>(kHeroRecord);
        hero->SetIsControllingCharacter(true);
        return hero;
    }
    static void Drop(Player* hero) {
        Objects().DestroyObjectEx(hero, __FILE__, __LINE__);
        Objects().DestroyPendingObjects(-1);
    }
    static ControllerPlayer& ControllerOf(Player& hero) {
        return *Objects().GetObject<ControllerPlayer>(hero.GetControllerId());
    }
    // An item made from its record, affix and seed: worn in the slot, or in the bag for None.
    static void Give(Player& hero, const char* record, const char* prefix, uint32_t seed,
                     EquipmentCtrlLocation slot) {
        ItemReplicaInfo replica;
        replica.baseName = record;
        replica.prefixName = prefix;
        replica.seed = seed;
        Item* item = Item::CreateItem(replica);
        ASSERT_NE(item, nullptr) << record;
        if (slot == EquipmentCtrlLocation_None) {
            hero.GiveItemToCharacter(item);
            return;
        }
        hero.GetInventory().AddItemToInventory(item->GetObjectId(), false);
        uint32_t id = item->GetObjectId();
        ControllerOf(hero).GetEquipmentCtrl().PlaceItem(slot, id);
        hero.ExecuteCommands();
    }

    // Two rings worn (one with an affix), a ring with another affix and two
    // potions in the bag, 321 gold, level 3 (from 400 experience) and more strength.
    void MakeCharacterFile() {
        Player* hero = MakeHero();
        Give(*hero, kRing, "", 11, EquipmentCtrlLocation_Finger1);
        Give(*hero, kRing, kSturdy, 12, EquipmentCtrlLocation_Finger2);
        Give(*hero, kRing, kKeen, 13, EquipmentCtrlLocation_None);
        Give(*hero, kPotion, "", 14, EquipmentCtrlLocation_None);
        Give(*hero, kPotion, "", 15, EquipmentCtrlLocation_None);
        hero->SubtractMoney(hero->GetCurrentMoney());
        hero->AddMoney(321);
        hero->GetExperienceLevelControl().SetLevelAndExperience(3, 450);
        hero->IncrementBaseAttribute(CharAttributeType::Strength, 8.0f);
        IOStreamWrite out;
        ASSERT_TRUE(hero->StreamProperties(&out));
        WriteBytes(file, out.GetBytes());
        Drop(hero);
    }

    // The character of a file, read into a fresh player as the host reads it.
    static Character Read(const fs::path& path) {
        Character read;
        Player* hero = MakeHero();
        IOStreamRead in(path.string().c_str(), IOStream::kState);
        EXPECT_TRUE(hero->StreamProperties(&in) && in.AtEnd()) << path << ": " << in.GetError();
        for (uint32_t id : hero->GetInventory().GetInventoryItems())
            if (const Item* item = Objects().GetObject<Item>(id)) read.items.push_back(Describe(*item));
        std::sort(read.items.begin(), read.items.end());
        const EquipmentCtrl& equipment = ControllerOf(*hero).GetEquipmentCtrl();
        for (int slot = EquipmentCtrlLocation_Head; slot <= EquipmentCtrlLocation_HandLeft; ++slot)
            if (const Item* item =
                    Objects().GetObject<Item>(equipment.GetItem(static_cast<EquipmentCtrlLocation>(slot))))
                read.worn[slot] = Describe(*item);
        read.gold = hero->GetCurrentMoney();
        read.level = hero->GetCharLevel();
        read.experience = hero->GetExperiencePoints();
        read.strength = hero->GetCharacterBio().GetBaseAttributes().GetBaseValue(CharAttributeType::Strength);
        Drop(hero);
        return read;
    }

    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path work;
    fs::path file;
    fs::path quests;
};

// The character with items and equipment made here is a seed of the fuzz
// target that plays character files, kept the same as what this game writes.
TEST_F(HostSave, TheFuzzSeedIsTheCharacterMadeHere) {
    MakeCharacterFile();
    const std::string seed = TestDataDir() + "/fuzz/character_play/equipped.chr";
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        fs::create_directories(fs::path(seed).parent_path());
        WriteBytes(seed, ReadFile(file.string()));
    }
    EXPECT_EQ(ReadFile(file.string()), ReadFile(seed)) << "GAME_WRITE_FIXTURES=1 rewrites " << seed;
}

// Acceptance: the character plays the whole level five times in a row from
// its file. Each time it keeps every item it had (it sells and drops none),
// worn where it was worn, and ends with the gold its last purchase left it.
TEST_F(HostSave, ACharacterKeepsItsItemsEquipmentAndGoldOverFivePlays) {
    MakeCharacterFile();
    Character before = Read(file);
    ASSERT_EQ(before.items.size(), 3u);
    ASSERT_EQ(before.worn.size(), 2u);
    ASSERT_EQ(before.gold, 321u);
    for (int play = 1; play <= 5; ++play) {
        const HostResult run = RunHost({"--character", file.string()});
        ASSERT_EQ(run.code, 0) << "play " << play << "\n" << run.errors;
        EXPECT_NE(run.out.find("character read from " + file.string()), std::string::npos) << play;
        const Character after = Read(file);
        EXPECT_TRUE(Keeps(after.items, before.items)) << "play " << play << ": " << after.items.size() << " items";
        EXPECT_GT(after.items.size(), before.items.size()) << "play " << play << ": the loot picked up is kept too";
        EXPECT_EQ(after.worn, before.worn) << "play " << play;
        EXPECT_GE(after.level, before.level) << "play " << play;
        EXPECT_EQ(after.strength, before.strength) << "play " << play;
        // The purchase is the last step: what it left is the gold saved.
        const size_t left = run.out.rfind(" gold, ");
        ASSERT_NE(left, std::string::npos) << run.out;
        EXPECT_EQ(std::to_string(after.gold) + " left", run.out.substr(left + 7, run.out.find('\n', left) - left - 7))
            << "play " << play;
        before = after;
    }
}

// The module asks for a save as things happen (an item picked up): each is
// written then, so a run killed afterwards keeps what was picked up; a save
// that cannot be written is answered "not saved", leaves the file as it was
// and makes the exit code 1.
TEST_F(HostSave, TheModulesSaveRequestsAreWrittenAsTheyCome) {
    MakeCharacterFile();
    const Character before = Read(file);
    const HostResult killed =
        RunHost({"--character", file.string(), "--seed", "7"}, HostRunOptions::KillAfter("ui: save the game: saved"));
    EXPECT_EQ(killed.code, -1) << "killed after the first save\n" << killed.out;
    const Character saved = Read(file);
    EXPECT_TRUE(Keeps(saved.items, before.items));
    EXPECT_GT(saved.items.size(), before.items.size()) << "what was picked up before the save";
    EXPECT_EQ(saved.worn, before.worn);
    // The kill may land in a later save: what it left is removed by the next one.
    ASSERT_EQ(RunHost({"--frames", "3", "--character", file.string()}).code, 0);
    EXPECT_EQ(Names(work), std::vector<std::string>{"hero.chr"}) << "nothing left beside it";

    const std::vector<uint8_t> bytes = ReadFile(file.string());
    const HostResult full = RunHost({"--character", file.string(), "--seed", "7"}, HostRunOptions::FileSizeLimit(4096));
    EXPECT_EQ(full.code, 1) << full.errors;
    EXPECT_NE(full.out.find("ui: save the game: not saved: cannot save the character file"), std::string::npos)
        << full.out;
    EXPECT_EQ(full.out.find("ui: save the game: saved"), std::string::npos) << full.out;
    ASSERT_FALSE(full.errors.empty());
    const std::string failed = "game-host: cannot save the character file " + file.string() + ": ";
    for (size_t at = 0; at < full.errors.size(); at = full.errors.find('\n', at) + 1)
        EXPECT_EQ(full.errors.compare(at, failed.size(), failed), 0) << "each line names the failure\n" << full.errors;
    EXPECT_EQ(ReadFile(file.string()), bytes);
    EXPECT_EQ(Names(work), std::vector<std::string>{"hero.chr"});
}

// The quest folder names the character file it was saved with. A save that
// fails keeps both as they were; a run killed after the quest folder was
// swapped in but before the character file was renamed over the old one is
// finished at the next start; a quest folder saved with another character
// file is named in a warning.
TEST_F(HostSave, TheQuestStateAndTheCharacterAreSavedAsOne) {
    MakeCharacterFile();
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string()};
    auto run = [&](std::vector<std::string> more, const HostRunOptions& options = {}) {
        more.insert(more.begin(), args.begin(), args.end());
        return RunHost(more, options);
    };
    auto questFiles = [&] {
        std::map<std::string, std::vector<uint8_t>> bytes;
        for (const std::string& name : Names(quests)) bytes[name] = ReadFile((quests / name).string());
        return bytes;
    };
    ASSERT_EQ(run({"--frames", "60"}).code, 0);
    const std::vector<std::string> saved = Names(quests);
    ASSERT_EQ(saved.size(), 3u) << "the quest's file, the repository file and the mark";
    EXPECT_EQ(Text(quests / "character.mark"), MarkOf(ReadFile(file.string())));

    // The quest files fit under the limit, the character file does not.
    const std::vector<uint8_t> character = ReadFile(file.string());
    const auto questState = questFiles();
    const HostResult cut = run({"--frames", "3"}, HostRunOptions::FileSizeLimit(4096));
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(cut.errors.rfind("game-host: cannot save the character file " + file.string() + ": ", 0), 0u)
        << cut.errors;
    EXPECT_NE(cut.errors.find("; the earlier character file and quest state are kept\n"), std::string::npos)
        << cut.errors;
    EXPECT_EQ(ReadFile(file.string()), character);
    EXPECT_EQ(questFiles(), questState);
    EXPECT_EQ(Names(work), (std::vector<std::string>{"hero.chr", "quests"})) << "no temporary file or folder";

    // Killed between the two: the new quest state in place, the new character
    // file still beside the old one under its temporary name.
    ASSERT_EQ(run({"--frames", "60"}).code, 0);
    const std::vector<uint8_t> newer = ReadFile(file.string());
    ASSERT_NE(newer, character);
    const fs::path cutShort = work / ("hero.chr.tmp" + std::to_string(GonePid()) + ".3");
    fs::rename(file, cutShort);
    WriteBytes(file, character);
    const HostResult finished = run({"--frames", "0"});
    EXPECT_EQ(finished.code, 0) << finished.errors;
    EXPECT_NE(finished.out.find("the save cut short is finished: the character file " + file.string()),
              std::string::npos)
        << finished.out;
    EXPECT_EQ(ReadFile(file.string()), newer) << "read and saved again, unchanged";
    EXPECT_EQ(Text(quests / "character.mark"), MarkOf(newer));
    EXPECT_EQ(Names(work), (std::vector<std::string>{"hero.chr", "quests"}));

    WriteBytes(file, character);
    const HostResult other = run({"--frames", "0"});
    EXPECT_EQ(other.code, 0);
    EXPECT_EQ(other.errors, "game-host: warning: the quest state in " + quests.string() +
                                " was saved with another character file than " + file.string() +
                                "; the next save writes both again\n");
    EXPECT_EQ(Text(quests / "character.mark"), MarkOf(ReadFile(file.string()))) << "written again";
}

// With clients, the character file and the quest folder are the server's player's.
TEST_F(HostSave, NetworkPlaySavesTheServersPlayer) {
    MakeCharacterFile();
    const Character before = Read(file);
    const HostResult run = RunHost({"--clients", "2", "--frames", "60", "--character", file.string(), "--quest-save",
                                    quests.string()});
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_NE(run.out.find("game-host [h0]: character read from " + file.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("game-host [h0]: quest state saved in " + quests.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("game-host [h0]: character saved in " + file.string()), std::string::npos) << run.out;
    const Character after = Read(file);
    EXPECT_TRUE(Keeps(after.items, before.items));
    EXPECT_EQ(after.worn, before.worn);
    EXPECT_EQ(Names(quests).size(), 3u);
}

// Each file a save meets, and what the run does with it: a link is written
// through; what could never be saved is refused at the start, before a frame
// is played, with one line and every file as it was; what saves cut short
// left is removed by the next save, what a running process writes is not.
TEST_F(HostSave, TheFilesASaveMeets) {
    MakeCharacterFile();
    const std::vector<uint8_t> bytes = ReadFile(file.string());
    auto inode = [](const fs::path& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_ino;
    };
    {
        SCOPED_TRACE("a link, from another folder: the file it leads to is read and saved");
        fs::create_directories(work / "links");
        fs::create_symlink("../hero.chr", work / "links" / "hero.chr");
        const auto before = inode(file);
        const HostResult run = RunHost({"--frames", "3", "--character", (work / "links" / "hero.chr").string()});
        EXPECT_EQ(run.code, 0) << run.errors;
        EXPECT_TRUE(fs::is_symlink(work / "links" / "hero.chr"));
        EXPECT_NE(inode(file), before) << "a new file in the link's target's place";
        EXPECT_EQ(Names(work / "links"), std::vector<std::string>{"hero.chr"});
        fs::remove_all(work / "links");
    }
    const std::string linkTo = (work / "moved.chr").string();
    struct Refused {
        std::function<fs::path()> make;
        std::string error;
        const char* why;
    } refused[] = {
        {[&] {
             fs::create_symlink(linkTo, work / "dangling.chr");
             return work / "dangling.chr";
         },
         "the character file " + (work / "dangling.chr").string() + " is a link to " + linkTo +
             ", which does not exist; nothing is played or saved",
         "a link that leads nowhere is no first start"},
        {[&] {
             WriteBytes(work / "locked.chr", bytes);
             fs::permissions(work / "locked.chr", fs::perms(0444));
             return work / "locked.chr";
         },
         "the character file " + (work / "locked.chr").string() +
             " is read-only, so it could not be saved; the file is left as it is",
         "a read-only file"},
        {[&] { return file / "below.chr"; },
         "the character file " + (file / "below.chr").string() + " could not be saved: " + file.string() +
             " is not a folder",
         "below a file"},
        {[&] { return work / "nowhere" / "hero.chr"; },
         "the character file " + (work / "nowhere" / "hero.chr").string() + " could not be saved: its folder " +
             (work / "nowhere").string() + " does not exist",
         "in a folder that does not exist"},
        {[&] {
             ::mkfifo((work / "pipe.chr").c_str(), 0600);
             return work / "pipe.chr";
         },
         "cannot read the character file " + (work / "pipe.chr").string() +
             ": it is not a plain file; the file is left as it is",
         "a FIFO, which would hold the start for ever"},
    };
    for (const Refused& c : refused) {
        const fs::path path = c.make();
        const HostResult run = RunHost({"--character", path.string()}, HostRunOptions::Timeout(std::chrono::seconds(60)));
        EXPECT_EQ(run.code, 1) << c.why;
        EXPECT_EQ(run.errors, "game-host: " + c.error + "\n") << c.why;
        EXPECT_EQ(run.out.find("quest files listed"), std::string::npos) << c.why << ": nothing is played";
    }
    EXPECT_EQ(ReadFile((work / "locked.chr").string()), bytes);
    EXPECT_FALSE(fs::exists(linkTo));

    {
        SCOPED_TRACE("a quest folder holding another file would lose it");
        fs::create_directories(work / "notes");
        WriteBytes(work / "notes" / "notes.txt", {'x'});
        const HostResult run = RunHost({"--frames", "3", "--quest-save", (work / "notes").string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.errors, "game-host: the quest folder " + (work / "notes").string() +
                                  " holds notes.txt, which is not of the quest state; a quest save replaces the "
                                  "whole folder, so it holds the quest state alone\n");
        EXPECT_EQ(Names(work / "notes"), std::vector<std::string>{"notes.txt"});
    }
    {
        SCOPED_TRACE("what saves cut short left");
        const std::string gone = std::to_string(GonePid()), running = std::to_string(::getpid());
        WriteBytes(work / ("hero.chr.tmp" + gone + ".0"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
        WriteBytes(work / ("hero.chr.tmp" + gone + ".12"), bytes);
        fs::create_directories(work / ("quests.tmp" + gone + ".4"));
        WriteBytes(work / ("quests.tmp" + gone + ".4") / "quests.sav", {1, 2});
        WriteBytes(work / ("hero.chr.tmp" + running + ".0"), {'x'});
        const HostResult run =
            RunHost({"--frames", "3", "--character", file.string(), "--quest-save", quests.string()});
        EXPECT_EQ(run.code, 0) << run.errors;
        EXPECT_EQ(Names(work),
                  (std::vector<std::string>{"dangling.chr", "hero.chr", "hero.chr.tmp" + running + ".0", "locked.chr",
                                            "notes", "pipe.chr", "quests"}));
    }
}

}  // namespace
}  // namespace GAME::test
