// What game-host saves: a character with items, equipment and gold played
// again and again, the module's save requests written as they come, the
// quest state and the character saved as one and read back together,
// network play's saves, the quest folders a user may give, saves cut short
// or failing in their last steps, and the files a save meets (links,
// read-only files, what saves cut short left).
// The characters are made and read back here, with the module, from the
// bundled records the host plays.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

// How the mark of a quest save names a file's bytes: their size and CRC-32.
std::string Fingerprint(const std::vector<uint8_t>& bytes) {
    char text[40];
    std::snprintf(text, sizeof text, "%zu %08x", bytes.size(), Crc32(bytes.data(), bytes.size()));
    return text;
}

// Every file below folder with its bytes (a link: where it leads), by path from folder.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).string();
        if (it->is_symlink()) {
            const std::string to = fs::read_symlink(it->path()).string();
            files[name + " ->"] = std::vector<uint8_t>(to.begin(), to.end());
        } else if (it->is_regular_file()) {
            files[name] = ReadFile(it->path().string());
        } else {
            files[name + "/"];
        }
    }
    return files;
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
        // The host's own records, kept where the user's state lives: a
        // folder of the test's, never the real one.
        state = fs::temp_directory_path() / ("host_save_state_" + std::to_string(::getpid()));
        fs::remove_all(state);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
        fs::remove_all(work);
        fs::remove_all(state);
    }
    // The record of the save that wrote the character file now.
    fs::path RecordOf(const fs::path& character) const {
        std::string name = Fingerprint(ReadFile(character.string()));
        std::replace(name.begin(), name.end(), ' ', '-');
        return state / "game-host" / "characters" / name;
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
        SavedWithNoQuests(file);
    }
    // The record the host keeps of the character in the file, as for one it
    // saved there with no quest folder.
    void SavedWithNoQuests(const fs::path& character) const {
        fs::create_directories(RecordOf(character).parent_path());
        fs::permissions(RecordOf(character).parent_path(), fs::perms::owner_all);
        const std::string record = "character " + Fingerprint(ReadFile(character.string())) +
                                   "\nreplaces none\nfile " + character.string() + "\nquests none\n";
        WriteBytes(RecordOf(character), std::vector<uint8_t>(record.begin(), record.end()));
    }

    // The character file changed by hand: gold added.
    static void AddGold(const fs::path& path, uint32_t gold) {
        Player* hero = MakeHero();
        IOStreamRead in(path.string().c_str(), IOStream::kState);
        ASSERT_TRUE(hero->StreamProperties(&in) && in.AtEnd()) << path;
        hero->AddMoney(gold);
        IOStreamWrite out;
        ASSERT_TRUE(hero->StreamProperties(&out));
        WriteBytes(path, out.GetBytes());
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

    // Puts folder back as Snapshot found it (plain files and folders).
    static void Restore(const fs::path& folder, const std::map<std::string, std::vector<uint8_t>>& files) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, bytes] : files) {
            if (name.ends_with("/")) {
                fs::create_directories(folder / name);
            } else {
                fs::create_directories((folder / name).parent_path());
                WriteBytes(folder / name, bytes);
            }
        }
    }

    fs::path work;
    fs::path file;
    fs::path quests;
    fs::path state;
};

// The tests by what they check, each suite a CTest entry of its own (so that
// each runs far within its time limit, side by side with the others).
class HostSavePlays : public HostSave {};     // a character played again and again
class HostSaveRequests : public HostSave {};  // the saves the game asks for, and network play's
class HostSaveQuests : public HostSave {};    // the quest state read back with its own character
class HostSavePairs : public HostSave {};     // the character and its quest folder as one
class HostSavePlaces : public HostSave {};    // the folders and files a save meets
class HostSaveLocks : public HostSave {};     // the names of a save and its lock
class HostSaveFaults : public HostSave {};    // saves cut short or failing, and the disk's syncs

// The character with items and equipment made here is a seed of the fuzz
// target that plays character files, kept the same as what this game writes.
TEST_F(HostSavePlays, TheFuzzSeedIsTheCharacterMadeHere) {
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
TEST_F(HostSavePlays, ACharacterKeepsItsItemsEquipmentAndGoldOverFivePlays) {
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

// The user's state folder holds a bounded number of files however long a
// character is played: the records of its last few saves (8), the last few
// characters kept when their record was lost (8), the locks of the games
// that play, and no temporary file a killed write left there nor a lock a
// killed game left; the character still finds its quest state.
TEST_F(HostSavePlays, TheStateFolderStaysBounded) {
    const fs::path records = state / "game-host" / "characters", kept = state / "game-host" / "kept";
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string()};
    auto count = [](const fs::path& folder) { return std::distance(fs::directory_iterator(folder), {}); };
    ASSERT_EQ(RunHost({"--frames", "3", args[0], args[1], args[2], args[3]}).code, 0);
    const std::string stale = ".tmp" + std::to_string(GonePid()) + ".0";
    for (const fs::path& folder : {records, kept}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        WriteBytes(folder / ("left" + stale), {1, 2, 3});
    }
    // The lock a killed game left of a save no game plays again.
    WriteBytes(state / "game-host" / "locks" / "fe00-1-0.lock", {});
    // Sessions of some ten saves each.
    for (const char* seed : {"1", "2", "3"}) {
        const HostResult run = RunHost({"--seed", seed, args[0], args[1], args[2], args[3]});
        ASSERT_EQ(run.code, 0) << run.errors;
        EXPECT_NE(run.out.find("quests read from " + quests.string()), std::string::npos) << run.out;
    }
    EXPECT_EQ(count(records), 8) << "the records of the last 8 saves";
    EXPECT_TRUE(fs::exists(RecordOf(file)));
    EXPECT_EQ(count(state / "game-host" / "locks"), 0) << "the locks of the games that play";
    // Records lost again and again: each start keeps the character as read
    // (its quests pay again, so each is another).
    for (int lost = 0; lost < 10; ++lost) {
        fs::remove_all(records);
        ASSERT_EQ(RunHost({"--frames", "30", "--seed", "7", "--character", file.string()}).code, 0);
    }
    EXPECT_EQ(count(kept), 8) << "the last 8 characters kept";
    EXPECT_FALSE(fs::exists(kept / ("left" + stale)));
}

// The module asks for a save as things happen (an item picked up): each is
// written then, so a run killed afterwards keeps what was picked up; a save
// that cannot be written is answered "not saved", leaves the file as it was
// and makes the exit code 1.
TEST_F(HostSaveRequests, TheModulesSaveRequestsAreWrittenAsTheyCome) {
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
    // Five saves are asked for in the first 800 frames.
    const HostResult full =
        RunHost({"--frames", "800", "--character", file.string(), "--seed", "7"}, HostRunOptions::FileSizeLimit(4096));
    EXPECT_EQ(full.code, 1) << full.errors;
    EXPECT_NE(full.out.find("ui: save the game: not saved: cannot save the character file"), std::string::npos)
        << full.out;
    EXPECT_EQ(full.out.find("ui: save the game: saved"), std::string::npos) << full.out;
    ASSERT_TRUE(full.errors.starts_with(NoQuestStateLine(file))) << full.errors;
    const std::string failures = full.errors.substr(NoQuestStateLine(file).size());
    ASSERT_FALSE(failures.empty());
    const std::string failed = "game-host: cannot save the character file " + file.string() + ": ";
    for (size_t at = 0; at < failures.size(); at = failures.find('\n', at) + 1)
        EXPECT_EQ(failures.compare(at, failed.size(), failed), 0) << "each line names the failure\n" << failures;
    EXPECT_EQ(ReadFile(file.string()), bytes);
    EXPECT_EQ(Names(work), std::vector<std::string>{"hero.chr"});
}

// The quest's rewards a run's lines tell ("a quest gives the hero 100 gold
// and 500 experience"), in order, up to the end or the text given.
std::vector<std::string> QuestGifts(const std::string& out, const std::string& until = {}) {
    const size_t end = until.empty() ? out.size() : out.find(until);
    std::vector<std::string> gifts;
    const std::string said = "a quest gives the hero ";
    for (size_t at = out.find(said); at < end && at != std::string::npos; at = out.find(said, at + 1))
        gifts.push_back(out.substr(at + said.size(), out.find(':', at) - at - said.size()));
    return gifts;
}

// A new character plays the level with its saves; the chief's reward (500
// experience, then 100 gold) gains it two levels, each asking for a save.
// Every save is made where the game is whole: killed right after any of
// them, or with every later save failing (its rename refused, as a full disk
// would), the next start plays the character as saved and its quests from
// there, and each reward is paid once across the two runs. (The saves are
// tried in four parts, each a CTest entry of its own.)
class HostSaveWhole : public HostSave {
protected:
    // The whole run of a new character, made once for the part's rows.
    struct Whole {
        std::vector<std::string> gifts;
        size_t saves = 0;
        size_t reward = 0;  // the save made in the chief's reward's frame
    };
    static const Whole& TheWholeRun() {
        static const Whole whole = [] {
            Whole made;
            const fs::path folder = fs::temp_directory_path() / ("host_save_whole_" + std::to_string(::getpid()));
            fs::remove_all(folder);
            fs::create_directories(folder);
            const HostResult run = RunHost({"--character", (folder / "hero.chr").string(), "--quest-save",
                                            (folder / "quests").string(), "--seed", "101"});
            fs::remove_all(folder);
            EXPECT_EQ(run.code, 0) << run.errors;
            made.gifts = QuestGifts(run.out);
            for (size_t at = run.out.find("ui: save"); at != std::string::npos; at = run.out.find("ui: save", at + 1))
                if (++made.saves && at > run.out.find("100 gold and 500 experience") && made.reward == 0)
                    made.reward = made.saves;
            return made;
        }();
        return whole;
    }

    // Each save from first to last: killed right after it, or every save from it on failing.
    void EachSave(bool kill, size_t first, size_t last) {
        const Whole& whole = TheWholeRun();
        ASSERT_EQ(whole.gifts, (std::vector<std::string>{"150 gold", "100 gold and 500 experience"}));
        ASSERT_GT(whole.reward, 1u);
        const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string(),
                                               "--seed", "101"};
        for (size_t save = first; save <= std::min(last, whole.saves); ++save) {
            SCOPED_TRACE((kill ? "killed right after save " : "every save failing after save ") + std::to_string(save));
            fs::remove_all(work);
            fs::create_directories(work);
            const std::string made = save == 1 ? "ui: save the game: saved the character"
                                               : "(" + std::to_string(save) + " saves so far";
            // The character file's rename is the save's last step.
            const HostResult first =
                RunHost(args, kill ? HostRunOptions::KillAfter(made)
                                   : HostRunOptions::FailRenames(file.string() + "@" + std::to_string(save)));
            ASSERT_NE(first.out.find(made), std::string::npos) << first.out;
            // Once the reward's save is on the disk the quest is read finished,
            // and a finished quest gives nothing again: the start shows it.
            const bool rewarded = save >= whole.reward;
            std::vector<std::string> again = args;
            if (rewarded) again.insert(again.begin(), {"--frames", "0"});
            const HostResult next = RunHost(again);
            ASSERT_EQ(next.code, 0) << next.errors << next.out;
            EXPECT_NE(next.out.find("character read from " + file.string()), std::string::npos) << next.out;
            EXPECT_EQ(next.out.find("quests read from " + quests.string() + ": 1 finished") != std::string::npos,
                      rewarded)
                << next.out;
            // What the first run gave before its last save made, the next run gives no more.
            std::vector<std::string> paid = QuestGifts(first.out, made);
            const std::vector<std::string> then = QuestGifts(next.out);
            paid.insert(paid.end(), then.begin(), then.end());
            EXPECT_EQ(paid, whole.gifts) << "each reward once across the two runs:\n" << first.out << "\n" << next.out;
        }
    }
};

// The saves before the reward's in two halves (the next start plays to the
// reward), then the reward's and those after it (the next start reads it).
TEST_F(HostSaveWhole, KilledRightAfterEachSaveOfTheFirstHalfBeforeTheReward) {
    EachSave(true, 1, TheWholeRun().reward / 2);
}

TEST_F(HostSaveWhole, KilledRightAfterEachSaveOfTheSecondHalfBeforeTheReward) {
    EachSave(true, TheWholeRun().reward / 2 + 1, TheWholeRun().reward - 1);
}

TEST_F(HostSaveWhole, KilledRightAfterTheRewardsSaveAndEachLaterOne) {
    EachSave(true, TheWholeRun().reward, TheWholeRun().saves);
}

// A save failing is tried about the reward's.
TEST_F(HostSaveWhole, EverySaveFailingFromOneAboutTheReward) {
    EachSave(false, TheWholeRun().reward - 1, TheWholeRun().reward + 1);
}

// One game at a time plays a save, whatever name leads to it: a second host
// started while the first is in the middle of its save at exit (stopped
// before its last rename), through another name of the character file or of
// the quest folder and whatever its temporary folder, is refused with one
// line before it touches anything, even once the first's lock files are
// removed (as a cleaner might); the first ends with a pair the next start
// reads, and leaves no lock file.
TEST_F(HostSaveLocks, OneHostAtATimePlaysASaveWhateverItIsCalled) {
    MakeCharacterFile();
    // Other names of work's files: a link to the folder, a link into a
    // folder two below it (its "../.." leads back), a link to the file.
    fs::create_directory_symlink(work, work / "here");
    fs::create_directories(work / "a" / "b");
    fs::create_directory_symlink(work / "a" / "b", work / "inner");
    fs::create_symlink("hero.chr", work / "link.chr");
    const std::string back = (work / "inner" / ".." / "..").string();
    const std::string other = (work / "other.chr").string();
    const std::string lock = (work / ".hero.chr.lock").string(), questLock = (work / ".quests.lock").string();
    struct Row {
        const char* why;
        std::string character, folder;   // the second host's --character and --quest-save
        std::string refused, lockNamed;  // the place refused, and its lock as the line names it
        std::vector<std::string> environment = {};
        bool locksRemoved = false;
    } rows[] = {
        {"the same names", file.string(), quests.string(), "the character file " + file.string(), lock},
        {"the same quest folder, with another character", other, quests.string(), "the quest folder " + quests.string(),
         questLock},
        {"a link to the character file: the lock goes with the file it leads to, not the name typed",
         (work / "link.chr").string(), quests.string(), "the character file " + (work / "link.chr").string(), lock},
        {"a linked folder", (work / "here" / "hero.chr").string(), (work / "here" / "quests").string(),
         "the character file " + (work / "here" / "hero.chr").string(), (work / "here" / ".hero.chr.lock").string()},
        {"the quest folder through a linked folder, with another character", other, (work / "here" / "quests").string(),
         "the quest folder " + (work / "here" / "quests").string(), (work / "here" / ".quests.lock").string()},
        {"a link and ..", back + "/hero.chr", back + "/quests", "the character file " + back + "/hero.chr",
         back + "/.hero.chr.lock"},
        {"relative paths", fs::relative(file).string(), fs::relative(quests).string(),
         "the character file " + fs::relative(file).string(),
         (fs::relative(file).parent_path() / ".hero.chr.lock").string()},
        {"another TMPDIR", file.string(), quests.string(), "the character file " + file.string(), lock,
         {"TMPDIR=" + (work / "a").string()}},
        {"no TMPDIR", file.string(), quests.string(), "the character file " + file.string(), lock, {"TMPDIR"}},
        {"a TMPDIR that does not exist", file.string(), quests.string(), "the character file " + file.string(), lock,
         {"TMPDIR=" + (work / "none").string()}},
        {"the first's lock files removed while it plays", file.string(), quests.string(),
         "the character file " + file.string(), lock, {}, true},
    };
    pid_t first = 0;
    int row = 0;
    std::map<std::string, std::vector<uint8_t>> before;
    std::vector<HostResult> refused;
    std::vector<bool> untouched;
    HostRunOptions options;
    options.stopRenames = file.string();  // the save at its exit
    options.started = &first;
    options.whileStopped = [&] {
        for (; row < int(std::size(rows)); ++row) {
            if (rows[row].locksRemoved) fs::remove(lock), fs::remove(questLock);
            before = Snapshot(work);
            HostRunOptions second;
            second.environment = rows[row].environment;
            refused.push_back(RunHost({"--frames", "3", "--character", rows[row].character, "--quest-save",
                                       rows[row].folder},
                                      second));
            untouched.push_back(Snapshot(work) == before);
        }
    };
    const HostResult played = RunHost({"--frames", "3", "--character", file.string(), "--quest-save", quests.string()},
                                      options);
    EXPECT_EQ(played.code, 0) << "ended by signal " << played.signal << "\n" << played.errors;
    ASSERT_EQ(refused.size(), std::size(rows));
    for (size_t r = 0; r < refused.size(); ++r) {
        SCOPED_TRACE(rows[r].why);
        EXPECT_EQ(refused[r].code, 1);
        const std::string held =
            rows[r].locksRemoved
                ? "process " + std::to_string(first) + " plays it (it holds the save, though its lock file " +
                      rows[r].lockNamed + " was removed while it plays)"
                : "its lock " + rows[r].lockNamed + " is held by process " + std::to_string(first) +
                      " (another game that plays it, or a program that holds that file)";
        EXPECT_EQ(refused[r].errors, "game-host: " + rows[r].refused + " is not played: " + held +
                                         "; start again once that process ends; every file is left as it is\n");
        EXPECT_TRUE(untouched[r]) << "every file as it was";
    }
    EXPECT_FALSE(fs::exists(other));
    const HostResult next = RunHost({"--frames", "3", "--character", file.string(), "--quest-save", quests.string()});
    EXPECT_EQ(next.code, 0) << next.errors;
    EXPECT_NE(next.out.find("quests read from " + quests.string()), std::string::npos) << next.out;
    EXPECT_EQ(Names(work), (std::vector<std::string>{"a", "here", "hero.chr", "inner",
                                                     "link.chr", "quests"}))
        << "no lock file left";
}

// A run started from a shell that ends while it goes on (a run put in the
// background) is in a process group the system then finds orphaned, and it
// hangs up each stopped process of it. A game held stopped at its save stays
// so meanwhile, holding its lock: a second game started after the shell has
// ended is refused, and the first ends well.
TEST_F(HostSaveLocks, AGameHeldStoppedOutlivesTheEndOfTheShellThatStartedTheRun) {
    MakeCharacterFile();
    // The shell's end (written by the run), the shell reaped (by this test), the run's report.
    int end[2], reaped[2], report[2];
    ASSERT_EQ(::pipe2(end, O_CLOEXEC) | ::pipe2(reaped, O_CLOEXEC) | ::pipe2(report, O_CLOEXEC), 0);
    auto waitForClose = [](int fd) {
        char byte;
        while (::read(fd, &byte, 1) > 0) {}
    };
    const pid_t shell = ::fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        ::setpgid(0, 0);  // the run's group, tied to this test's by the shell alone
        if (::fork() == 0) {
            ::close(end[0]), ::close(reaped[1]), ::close(report[0]);
            pid_t first = 0;
            int orphaned = -1;  // -1: never stopped
            HostResult second;
            HostRunOptions options;
            options.stopRenames = file.string();  // the save at its exit
            options.started = &first;
            options.whileStopped = [&] {
                ::close(end[1]);
                waitForClose(reaped[0]);
                // Orphaned unless a process outside the group, in its session, took the shell's place.
                const pid_t parent = ::getppid();
                orphaned = parent == 1 || ::getsid(parent) != ::getsid(0) || ::getpgid(parent) == ::getpgid(0);
                second = RunHost({"--frames", "3", "--character", file.string()});
            };
            const HostResult played = RunHost({"--frames", "3", "--character", file.string()}, options);
            const std::string told = std::to_string(orphaned) + " " + std::to_string(first) + " " +
                                     std::to_string(played.code) + " " + std::to_string(played.signal) + " " +
                                     std::to_string(second.code) + "\n" + second.errors;
            const bool sent = ::write(report[1], told.data(), told.size()) == ssize_t(told.size());
            ::_exit(sent ? 0 : 1);
        }
        ::close(end[1]);
        waitForClose(end[0]);
        ::_exit(0);
    }
    ::close(end[0]), ::close(end[1]), ::close(reaped[0]), ::close(report[1]);
    ASSERT_EQ(::waitpid(shell, nullptr, 0), shell);
    ::close(reaped[1]);
    std::string told;
    char buffer[4096];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(n));
    ::close(report[0]);
    int orphaned = 0, first = 0, code = 0, signal = 0, secondCode = 0;
    ASSERT_EQ(std::sscanf(told.c_str(), "%d %d %d %d %d", &orphaned, &first, &code, &signal, &secondCode), 5) << told;
    ASSERT_NE(orphaned, -1) << "the first never stopped at its save";
    if (!orphaned) GTEST_SKIP() << "a process of the session took the shell's place: the run's group is not orphaned";
    EXPECT_EQ(code, 0) << "ended by signal " << signal;
    EXPECT_EQ(secondCode, 1);
    EXPECT_EQ(told.substr(told.find('\n') + 1),
              "game-host: the character file " + file.string() + " is not played: its lock " +
                  (work / ".hero.chr.lock").string() + " is held by process " + std::to_string(first) +
                  " (another game that plays it, or a program that holds that file); start again once that "
                  "process ends; every file is left as it is\n");
}

// A game holds what it locked and read, not names: when its save's folder
// is replaced or moved, its locks removed and another game plays the save,
// or the links it was reached through are switched to another character
// while it plays, its later saves put nothing at the names (what is there
// stays as the user or the other game left it), each says so with exit 1,
// and what it played is kept in the state folder with a way on that plays,
// each quest step paid once.
TEST_F(HostSaveLocks, AGameSavesOnlyWhatItStillHolds) {
    const fs::path old = work.string() + ".old", link = work / "current.chr", other = work / "other.chr";
    const std::vector<std::string> whole = {"150 gold", "100 gold and 500 experience"};
    auto copyAll = [](const fs::path& from, const fs::path& to) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    };
    HostResult second;
    auto secondPlays = [&] {
        second = RunHost({"--frames", "30", "--seed", "7", "--character", file.string(), "--quest-save",
                          quests.string()});
    };
    auto removeLocksAndPlay = [&] {
        fs::remove(work / ".hero.chr.lock"), fs::remove(work / ".quests.lock");
        fs::remove_all(state / "game-host" / "locks");
        secondPlays();
    };
    auto copyAndPlay = [&] { fs::rename(work, old), copyAll(old, work), secondPlays(); };
    const std::string folderReplaced = "the folder " + work.string() + " of the character file " + file.string() +
                                       " is no longer the one this game locked (replaced or moved while it plays: "
                                       "another game may play it now)";
    const std::string takenMeanwhile = "the character file " + file.string() +
                                       " is no longer the one this game read or last saved (replaced, moved or "
                                       "removed while it plays: another game may play it now)";
    struct Row {
        const char* why;
        std::function<void()> road;  // done while the game is stopped after its first save
        fs::path character;          // the game's --character
        std::string line;            // why its later saves put nothing at the names
        bool secondPlays = false;    // another game plays the save meanwhile
        std::string midSave = {};    // the road taken in a save, before its rename onto this
    } rows[] = {
        {"its folder replaced by a copy (a backup put back)",
         [&] { fs::rename(work, old), copyAll(old, work); }, file, folderReplaced},
        {"its folder replaced by a copy, and another game plays it", copyAndPlay, file, folderReplaced, true},
        {"its folder replaced by a copy in a save, and another game plays it", copyAndPlay, file, folderReplaced,
         true, file.string()},
        {"its folder replaced by a copy in a save, before its quest folder goes in, and another game plays it",
         copyAndPlay, file, folderReplaced, true, quests.string()},
        {"the pair moved into a new folder of the same name",
         [&] {
             fs::rename(work, old), fs::create_directories(work);
             fs::rename(old / "hero.chr", file), fs::rename(old / "quests", quests);
         },
         file, folderReplaced},
        {"both its locks removed, and another game plays it", removeLocksAndPlay, file, takenMeanwhile, true},
        {"both its locks removed in a save, before its quest folder goes in, and another game plays it",
         removeLocksAndPlay, file, takenMeanwhile, true, quests.string()},
        {"both its locks removed in a save, before its character file's rename, and another game plays it",
         removeLocksAndPlay, file, takenMeanwhile, true, file.string()},
        {"the link it was reached through switched to another character",
         [&] { fs::remove(link), fs::create_symlink("other.chr", link); }, link,
         "the character file " + link.string() + " now leads to " + other.string() + ", not to " + file.string() +
             " as it did when this game started (its links were changed while it plays)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        for (const fs::path& folder : {old, state, work}) fs::remove_all(folder);
        fs::create_directories(work);
        MakeCharacterFile();
        fs::copy_file(file, other);
        fs::create_symlink("hero.chr", link);
        second = {};
        std::vector<uint8_t> character, otherCharacter;
        std::map<std::string, std::vector<uint8_t>> questState;
        HostRunOptions options;
        // Each save's last step: the road after the first, or before it.
        if (row.midSave.empty())
            options.stopAfterRenames = file.string();
        else
            options.stopRenames = row.midSave;
        bool first = true;
        options.whileStopped = [&] {
            if (!std::exchange(first, false)) return;
            row.road();
            character = ReadFile(file.string()), otherCharacter = ReadFile(other.string());
            questState = Snapshot(quests);
        };
        const HostResult played = RunHost(
            {"--seed", "101", "--character", row.character.string(), "--quest-save", quests.string()}, options);
        EXPECT_EQ(second.code, row.secondPlays ? 0 : -1)
            << "ended by signal " << second.signal << "\n" << second.errors;
        EXPECT_EQ(played.code, 1) << "ended by signal " << played.signal;
        EXPECT_EQ(QuestGifts(played.out), whole);
        const std::string said = "game-host: cannot save the character file " + row.character.string() + ": " +
                                 row.line + "; nothing is saved there; this game's progress is kept in ";
        const size_t at = played.errors.find(said);
        ASSERT_NE(at, std::string::npos) << played.errors;
        EXPECT_EQ(played.errors.find("game-host: cannot save"), at)
            << "the save that met it says so: " << played.errors.substr(0, at);
        EXPECT_EQ(played.out.find("character saved in"), std::string::npos) << played.out;
        // Nothing at the names: they hold what the road (or the other game) left there.
        EXPECT_EQ(ReadFile(file.string()), character);
        EXPECT_EQ(ReadFile(other.string()), otherCharacter);
        EXPECT_EQ(Snapshot(quests), questState);
        // The way on, taken as written: the progress plays, nothing paid again.
        const std::string way = played.errors.substr(at + said.size());
        const size_t from = way.find("(cp "), split = way.find(" NEW.chr; cp -r "), end = way.find(" NEW) and play");
        ASSERT_TRUE(from != std::string::npos && split != std::string::npos && end != std::string::npos) << way;
        const fs::path keptFile = way.substr(from + 4, split - from - 4);
        const fs::path keptQuests = way.substr(split + 16, end - split - 16);
        const fs::path newFile = work / "NEW.chr", newQuests = work / "NEW";
        fs::copy_file(keptFile, newFile);
        copyAll(keptQuests, newQuests);
        const HostResult on =
            RunHost({"--frames", "0", "--character", newFile.string(), "--quest-save", newQuests.string()});
        EXPECT_EQ(on.code, 0) << on.errors;
        // Finished, its reward is not paid again.
        EXPECT_NE(on.out.find("quests read from " + newQuests.string() + ": 1 finished"), std::string::npos) << on.out;
    }
    fs::remove_all(old);
}

// Both locks of a save removed while a game plays (the lock files beside it
// and the state folder's locks/, as a user clearing the state folder and a
// cleaner would): its next save holds them again, so a second game started
// then is refused, and the first saves on, each reward paid once.
TEST_F(HostSaveLocks, BothLocksRemovedWhileAGamePlaysLetNoSecondGameIn) {
    MakeCharacterFile();
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string()};
    pid_t first = 0;
    int stops = 0;
    HostResult second;
    HostRunOptions options;
    options.started = &first;
    // The locks removed after the first save; the second game started in a
    // later one, before its last step (its locks checked).
    options.stopAfterRenames = file.string();
    options.stopRenames = file.string() + "@1";
    options.whileStopped = [&] {
        if (stops++ == 0) {
            fs::remove(work / ".hero.chr.lock"), fs::remove(work / ".quests.lock");
            fs::remove_all(state / "game-host" / "locks");
        } else if (stops == 2) {
            second = RunHost({"--frames", "3", args[0], args[1], args[2], args[3]});
        }
    };
    const HostResult played = RunHost({"--seed", "101", args[0], args[1], args[2], args[3]}, options);
    EXPECT_EQ(played.code, 0) << played.errors;
    EXPECT_EQ(QuestGifts(played.out), (std::vector<std::string>{"150 gold", "100 gold and 500 experience"}));
    ASSERT_GE(stops, 2);
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.errors, "game-host: the character file " + file.string() + " is not played: its lock " +
                                 (work / ".hero.chr.lock").string() + " is held by process " + std::to_string(first) +
                                 " (another game that plays it, or a program that holds that file); start again once "
                                 "that process ends; every file is left as it is\n");
    const HostResult next = RunHost({"--frames", "0", args[0], args[1], args[2], args[3]});
    EXPECT_EQ(next.code, 0) << next.errors;
    EXPECT_NE(next.out.find("quests read from " + quests.string() + ": 1 finished"), std::string::npos) << next.out;
}

// The lock's name beside a save holds only what a game of this user made:
// anything else there (planted by another user in a folder others may write
// to, or left there by hand) is never followed, opened for writing or
// taken: the start is refused with one line naming it and the way on, every
// file as it was and nothing made elsewhere. A lock held by a running
// process refuses the start with that process's id. A lock file a killed
// game left is taken, and removed at the end of the run.
TEST_F(HostSaveLocks, ALockNoGameOfThisUserMadeIsNeverTaken) {
    MakeCharacterFile();
    const fs::path lock = work / ".hero.chr.lock", aside = work / "aside";
    fs::create_directories(aside);
    const std::vector<uint8_t> notes = {'m', 'i', 'n', 'e', '\n'};
    WriteBytes(aside / "notes.txt", notes);
    const bool root = ::geteuid() == 0;
    const std::string planted =
        ", which no game of yours makes; remove it, or keep the save in a folder only you can write, to go on";
    int held = -1;  // the lock file the test holds, in its row
    struct Row {
        const char* why;
        std::function<bool()> make;  // false: the row cannot be made here
        std::string line;            // what follows "its lock <lock> "; empty: played
    } rows[] = {
        {"a link to a file of the user's", [&] { fs::create_symlink(aside / "notes.txt", lock); return true; },
         "is a symbolic link" + planted},
        {"a link to nothing, which a create would make", [&] { fs::create_symlink(aside / "made", lock); return true; },
         "is a symbolic link" + planted},
        {"a folder", [&] { return fs::create_directory(lock); }, "is a folder" + planted},
        {"a FIFO, which an open could wait on for ever", [&] { return ::mkfifo(lock.c_str(), 0666) == 0; },
         "is not a plain file (a FIFO, a socket or a device)" + planted},
        {"a file of another user, open to all",
         [&] {
             WriteBytes(lock, {});
             fs::permissions(lock, fs::perms(0666));
             return root && ::chown(lock.c_str(), 65534, 65534) == 0;
         },
         "is a file of another user (uid 65534)" + planted},
        {"held by a running process",
         [&] {
             held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
             return held >= 0 && ::flock(held, LOCK_EX) == 0;
         },
         "is held by process " + std::to_string(::getpid()) +
             " (another game that plays it, or a program that holds that file); start again once that process ends"},
        {"a lock file a killed game left: this user's, held by none", [&] {
             WriteBytes(lock, {});
             fs::permissions(lock, fs::perms(0600));
             return true;
         },
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (!row.make()) {
            std::printf("skipped here: %s\n", row.why);
            fs::remove_all(lock);
            continue;
        }
        const auto before = Snapshot(work);
        const HostResult run =
            RunHost({"--frames", "0", "--character", file.string()}, HostRunOptions::Timeout(std::chrono::seconds(60)));
        if (row.line.empty()) {
            EXPECT_EQ(run.code, 0) << run.errors;
            EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << "removed at the end of the run";
        } else {
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.errors, "game-host: the character file " + file.string() + " is not played: its lock " +
                                      lock.string() + " " + row.line + "; every file is left as it is\n");
            EXPECT_EQ(Snapshot(work), before) << "every file as it was";
        }
        EXPECT_FALSE(fs::exists(aside / "made")) << "nothing made through a link";
        EXPECT_EQ(ReadFile((aside / "notes.txt").string()), notes);
        if (held >= 0) ::close(held), held = -1;
        fs::remove_all(lock);
    }
}

// The record of a save, kept in the user's state folder, is the user's own:
// a link or another user's file there (to send the user to a folder of
// theirs) is never followed or taken: the start is refused with one line
// naming it and the way on, every file as it was. The user's own record is
// read, and the save plays.
TEST_F(HostSaveLocks, AQuestFolderRecordNoGameOfThisUserMadeIsNeverTaken) {
    MakeCharacterFile();
    const std::vector<std::string> args = {"--frames", "0", "--character", file.string(), "--quest-save",
                                           quests.string()};
    ASSERT_EQ(RunHost(args).code, 0);
    const fs::path record = RecordOf(file), aside = work / "aside";
    ASSERT_TRUE(fs::exists(record));
    fs::create_directories(aside);
    fs::rename(record, aside / "record");
    const bool root = ::geteuid() == 0;
    const std::string planted = ", which no game of yours makes; remove it to go on";
    struct Row {
        const char* why;
        std::function<bool()> make;  // false: the row cannot be made here
        std::string line;            // what follows "the record <record> of the character file <file> is "; empty: played
    } rows[] = {
        {"a link to a record", [&] { fs::create_symlink(aside / "record", record); return true; },
         "a symbolic link" + planted},
        {"another user's copy of the record",
         [&] {
             fs::copy_file(aside / "record", record);
             return root && ::chown(record.c_str(), 65534, 65534) == 0;
         },
         "a file of another user (uid 65534)" + planted},
        {"the user's own record", [&] { return fs::copy_file(aside / "record", record); }, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (!row.make()) {
            std::printf("skipped here: %s\n", row.why);
            fs::remove(record);
            continue;
        }
        const auto before = Snapshot(work);
        const HostResult run = RunHost(args);
        if (row.line.empty()) {
            EXPECT_EQ(run.code, 0) << run.errors;
        } else {
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.errors, "game-host: the record " + record.string() + " of the character file " +
                                      file.string() + " is " + row.line + "; every file is left as it is\n");
            EXPECT_EQ(Snapshot(work), before) << "every file as it was";
        }
        fs::remove(record);
    }
}

// The user's state folder holds the records and locks that guard a save: a
// folder of it that another user could change (one others may write to,
// another user's link) or that the game could not write is refused at the
// start, before anything is played, with one line whose way on, taken as
// written, plays; every file of the save as it was.
TEST_F(HostSaveLocks, AStateFolderItCouldNotTrustOrWriteIsRefused) {
    MakeCharacterFile();
    const std::vector<std::string> args = {"--frames", "3", "--character", file.string(), "--quest-save",
                                           quests.string()};
    ASSERT_EQ(RunHost(args).code, 0);
    const fs::path root = state / "game-host", records = root / "characters", aside = work / "aside";
    const bool superuser = ::geteuid() == 0;
    auto chmod = [](const fs::path& folder, int mode) { return ::chmod(folder.c_str(), mode_t(mode)) == 0; };
    auto line = [](const fs::path& folder, const std::string& what) {
        return "the state folder " + folder.string() + " " + what;
    };
    struct Row {
        const char* why;
        std::function<bool()> make;  // false: the row cannot be made here
        std::string line;            // what follows "the character file <file> is not played: "
        std::function<void()> wayOn;  // the line's way on, taken as written
    } rows[] = {
        {"the state folder its group may write", [&] { return chmod(root, 0770); },
         line(root, "may be written by other users; make it yours alone (chmod go-w " + root.string() + ") to go on"),
         [&] { chmod(root, 0750); }},
        {"its records' folder others may write", [&] { return chmod(records, 0703); },
         line(records, "may be written by other users; make it yours alone (chmod go-w " + records.string() +
                           ") to go on"),
         [&] { chmod(records, 0701); }},
        {"its records' folder read-only", [&] { return chmod(records, 0500); },
         line(records, "cannot be written, so no save could keep its record there; make it writable (chmod u+wx " +
                           records.string() + "); set XDG_STATE_HOME to a folder of yours to go on"),
         [&] { chmod(records, 0700); }},
        {"its kept folder read-only (a save no longer its own could keep nothing there)",
         [&] { return fs::create_directories(root / "kept") && chmod(root / "kept", 0500); },
         line(root / "kept", "cannot be written, so no save could keep its record there; make it writable (chmod "
                             "u+wx " + (root / "kept").string() + "); set XDG_STATE_HOME to a folder of yours to go "
                             "on"),
         [&] { chmod(root / "kept", 0700); }},
        {"another user's link in its place",
         [&] {
             fs::create_directories(aside);
             fs::rename(root, aside / "game-host");
             fs::create_directory_symlink(aside / "game-host", root);
             return superuser && ::lchown(root.c_str(), 65534, 65534) == 0;
         },
         line(root, "is a link of another user (uid 65534), which no game of yours makes; set XDG_STATE_HOME to a "
                    "folder of yours to go on"),
         [&] {
             fs::remove(root);
             fs::rename(aside / "game-host", root);
         }},
        {"another user's link in its place, to a folder of theirs (the superuser takes it for no one's)",
         [&] {
             fs::create_directories(aside / "theirs");
             fs::rename(root, aside / "game-host");
             fs::create_directory_symlink(aside / "theirs", root);
             return superuser && ::chown((aside / "theirs").c_str(), 65534, 65534) == 0 &&
                    ::lchown(root.c_str(), 65534, 65534) == 0;
         },
         line(root, "is a link of another user (uid 65534), which no game of yours makes; set XDG_STATE_HOME to a "
                    "folder of yours to go on"),
         [&] {
             fs::remove(root), fs::remove(aside / "theirs");
             fs::rename(aside / "game-host", root);
         }},
        {"a file where it would be made",
         [&] {
             fs::rename(state, work / "state");
             WriteBytes(state, {});
             return true;
         },
         "the state folder cannot be made: " + state.string() +
             " is not a folder; set XDG_STATE_HOME to a folder of yours to go on",
         [&] {
             fs::remove(state);
             fs::rename(work / "state", state);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (!row.make()) {
            std::printf("skipped here: %s\n", row.why);
            row.wayOn();
            continue;
        }
        const auto before = Snapshot(work);
        const HostResult refused = RunHost(args);
        EXPECT_EQ(refused.code, 1);
        EXPECT_EQ(refused.errors, "game-host: the character file " + file.string() + " is not played: " + row.line +
                                      "; every file is left as it is\n");
        EXPECT_EQ(Snapshot(work), before) << "every file as it was";
        row.wayOn();
        const HostResult on = RunHost(args);
        EXPECT_EQ(on.code, 0) << on.errors;
        EXPECT_NE(on.out.find("quests read from " + quests.string()), std::string::npos) << on.out;
    }
    // A user whose state folder cannot be made (XDG_STATE_HOME in a folder
    // not theirs) is told to set it to a folder of theirs, which plays.
    if (!superuser) return;
    constexpr int kUser = 65534;
    const fs::path mine = work / "mine", theirs = work / "theirs";
    fs::create_directories(mine), fs::create_directories(theirs);
    fs::copy_file(file, mine / "hero.chr");
    for (const fs::path& path : {mine, mine / "hero.chr"}) ASSERT_EQ(::chown(path.c_str(), kUser, kUser), 0);
    HostRunOptions user;
    user.asUser = kUser;
    user.environment = {"XDG_STATE_HOME=" + theirs.string()};
    const std::vector<std::string> theirArgs = {"--frames", "3", "--character", (mine / "hero.chr").string()};
    const HostResult refused = RunHost(theirArgs, user);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.errors, "game-host: the character file " + (mine / "hero.chr").string() +
                                  " is not played: the state folder cannot be made: mkdir \"" +
                                  (theirs / "game-host").string() + "\": Permission denied; set XDG_STATE_HOME to a "
                                  "folder of yours to go on; every file is left as it is\n");
    user.environment = {"XDG_STATE_HOME=" + (mine / "state").string()};
    const HostResult on = RunHost(theirArgs, user);
    EXPECT_EQ(on.code, 0) << on.errors;
    // Another user's link at game-host in a folder all share, to a folder
    // all may write: refused before anything is made there.
    const fs::path shared = work / "shared", planted = work / "planted";
    for (const fs::path& folder : {shared, planted}) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
    }
    fs::create_directory_symlink(planted, shared / "game-host");
    user.environment = {"XDG_STATE_HOME=" + shared.string()};
    const HostResult linked = RunHost(theirArgs, user);
    EXPECT_EQ(linked.code, 1);
    EXPECT_EQ(linked.errors, "game-host: the character file " + (mine / "hero.chr").string() +
                                 " is not played: the state folder " + (shared / "game-host").string() +
                                 " is a link of another user (uid 0), which no game of yours makes; set "
                                 "XDG_STATE_HOME to a folder of yours to go on; every file is left as it is\n");
    EXPECT_TRUE(fs::is_empty(planted)) << "nothing made in another user's folder";
}

// On a file system that cannot swap two folders, a save whose quest folder
// can be neither put in place nor put back leaves the earlier quest state
// aside: the run's later saves, failing too, never take it for a stale one,
// every line that says it is kept is true, and the next start puts it back.
TEST_F(HostSaveFaults, AQuestStateSetAsideIsKeptUntilItIsBack) {
    MakeCharacterFile();
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string()};
    ASSERT_EQ(RunHost({"--frames", "0", args[0], args[1], args[2], args[3]}).code, 0);
    const auto earlier = Snapshot(quests);
    const std::vector<uint8_t> character = ReadFile(file.string());
    HostRunOptions options = HostRunOptions::FailRenames(quests.string());
    options.noFolderSwaps = true;
    const HostResult failing = RunHost({"--seed", "7", args[0], args[1], args[2], args[3]}, options);
    EXPECT_EQ(failing.code, 1);
    ASSERT_NE(failing.out.find(": not saved: "), std::string::npos) << failing.out;
    EXPECT_NE(failing.errors.find("the earlier character file and quest state are kept"), std::string::npos)
        << failing.errors;
    EXPECT_EQ(ReadFile(file.string()), character);
    std::string aside;
    for (const std::string& name : Names(work))
        if (name.rfind("quests.tmp", 0) == 0 && Snapshot(work / name) == earlier) aside = name;
    EXPECT_FALSE(aside.empty()) << "the earlier quest state, aside";
    const HostResult next = RunHost({"--frames", "3", args[0], args[1], args[2], args[3]});
    EXPECT_EQ(next.code, 0) << next.errors;
    EXPECT_NE(next.out.find("quests read from " + quests.string()), std::string::npos) << next.out;
    EXPECT_EQ(Names(work), (std::vector<std::string>{"hero.chr", "quests"}));
}

// A save is called made only once the disk has synced every folder it
// renamed in: the folder that holds the pair, and the quest folder it built
// (its files renamed in one by one). A sync that fails (EIO) makes it a
// failed save, with exit 1, though its files may be in place; a file system
// that cannot sync a folder at all (EINVAL, ENOTSUP) is no failure.
TEST_F(HostSaveFaults, ASaveIsMadeOnlyOnceTheDiskHasItsFolders) {
    MakeCharacterFile();
    const std::string built = quests.string() + ".tmp*";  // the quest folder as a save builds it
    const std::string inPlace = "game-host: the save is in place, but cannot sync the folder \"" + work.string() +
                                "\": Input/output error: a crash may yet undo it\n";
    struct Row {
        const char* why;
        bool quests;        // with --quest-save
        std::string syncs;  // the folder syncs that fail
        std::string line;   // what the run says at its start, or after "cannot save the quest state in <quests>: "; empty: made
    } rows[] = {
        {"the folder of the character file", false, work.string(), inPlace},
        {"the quest folder as it is built", true, built, "the file is in place, but cannot sync the folder \""},
        {"the folder of the pair cannot sync a folder at all (EINVAL)", true, work.string() + "=EINVAL", ""},
        {"the quest folder built cannot sync a folder at all (ENOTSUP)", true, built + "=ENOTSUP", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // A character saved with no quest folder yet, and an empty one.
        fs::remove_all(state);
        MakeCharacterFile();
        fs::remove_all(quests);
        fs::create_directories(quests);
        HostRunOptions options;
        options.failFolderSyncs = row.syncs;
        std::vector<std::string> args = {"--frames", "3", "--character", file.string()};
        if (row.quests) args.insert(args.end(), {"--quest-save", quests.string()});
        const HostResult run = RunHost(args, options);
        // Played with no quest folder again: its quests pay again, said.
        const std::string warned = row.quests ? "" : NoQuestStateLine(file);
        if (row.line.empty()) {
            EXPECT_EQ(run.code, 0) << run.errors;
            EXPECT_EQ(run.errors, warned);
            EXPECT_NE(run.out.find("character saved in"), std::string::npos) << run.out;
            continue;
        }
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out.find("character saved in"), std::string::npos) << run.out;
        if (!row.quests) {
            EXPECT_EQ(run.errors, warned + row.line);
        } else {
            EXPECT_EQ(run.errors.rfind("game-host: cannot save the quest state in " + quests.string() + ": " + row.line, 0),
                      0u)
                << run.errors;
            EXPECT_TRUE(fs::is_empty(quests)) << "no quest state put in place";
        }
    }
}

// The quest folder's mark names the character file it was saved with, the
// one that save replaced, and every file of the folder as written. A save
// that fails keeps both as they were.
TEST_F(HostSavePairs, TheQuestStateAndTheCharacterAreSavedAsOne) {
    MakeCharacterFile();
    const std::vector<uint8_t> made = ReadFile(file.string());
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string()};
    auto run = [&](std::vector<std::string> more, const HostRunOptions& options = {}) {
        more.insert(more.begin(), args.begin(), args.end());
        return RunHost(more, options);
    };
    ASSERT_EQ(run({"--frames", "60"}).code, 0);
    const std::vector<std::string> saved = Names(quests);
    ASSERT_EQ(saved.size(), 3u) << "the quest's file, the repository file and the mark";
    std::string mark = "character " + Fingerprint(ReadFile(file.string())) + "\nreplaces " + Fingerprint(made) + "\n";
    for (const std::string& name : saved)
        if (name != "character.mark") mark += "file " + name + " " + Fingerprint(ReadFile((quests / name).string())) + "\n";
    EXPECT_EQ(Text(quests / "character.mark"), mark);

    // The quest files fit under the limit, the character file does not.
    const std::vector<uint8_t> character = ReadFile(file.string());
    const auto questState = Snapshot(quests);
    const HostResult cut = run({"--frames", "3"}, HostRunOptions::FileSizeLimit(4096));
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(cut.errors.rfind("game-host: cannot save the character file " + file.string() + ": ", 0), 0u)
        << cut.errors;
    EXPECT_NE(cut.errors.find("; the earlier character file and quest state are kept\n"), std::string::npos)
        << cut.errors;
    EXPECT_EQ(ReadFile(file.string()), character);
    EXPECT_EQ(Snapshot(quests), questState);
    EXPECT_EQ(Names(work), (std::vector<std::string>{"hero.chr", "quests"}))
        << "no temporary file or folder";
}

// The quest state is read back with the character it was saved with: the
// second run of one character and quest folder enters with the first run's
// gold, finds the quest finished, is given no quest reward and ends with the
// first run's gold plus its own loot, less its purchase.
TEST_F(HostSaveRequests, AFinishedQuestStaysFinished) {
    MakeCharacterFile();
    const std::vector<uint8_t> made = ReadFile(file.string());
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string(), "--seed", "7"};
    const HostResult first = RunHost(args);
    ASSERT_EQ(first.code, 0) << first.errors;
    ASSERT_NE(first.out.find("game-host: a quest gives the hero 150 gold"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("quests read"), std::string::npos) << "nothing to read yet";
    const uint32_t gold = Read(file).gold;

    const HostResult second = RunHost(args);
    ASSERT_EQ(second.code, 0) << second.errors;
    EXPECT_EQ(second.errors, "");
    EXPECT_NE(second.out.find("game-host: player enters the level with " + std::to_string(gold) + " gold\n"),
              std::string::npos)
        << second.out;
    EXPECT_NE(second.out.find("game-host: quests read from " + quests.string() + ": 1 finished, 0 in progress\n"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(second.out.find("a quest gives"), std::string::npos) << second.out;
    EXPECT_EQ(second.out.find("quest completed"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("game-host: quest finished in an earlier session: it gave nothing again\n"),
              std::string::npos)
        << second.out;
    uint32_t loot = 0, price = 0;
    // Each pick-up of gold, once: "game-host: the hero picks up 25 gold (108): 479 gold now".
    const std::string picked = "\ngame-host: the hero picks up ";
    for (size_t at = second.out.find(picked); at != std::string::npos; at = second.out.find(picked, at + 1)) {
        const size_t amount = at + picked.size();
        if (std::isdigit(static_cast<unsigned char>(second.out[amount])) &&
            second.out.compare(second.out.find(' ', amount), 6, " gold ") == 0)
            loot += uint32_t(std::stoul(second.out.substr(amount)));
    }
    const size_t bought = second.out.find("game-host: the hero buys ");
    ASSERT_NE(bought, std::string::npos) << second.out;
    price = uint32_t(std::stoul(second.out.substr(second.out.find(" for ", bought) + 5)));
    EXPECT_GT(loot, 0u);
    EXPECT_EQ(Read(file).gold, gold + loot - price);

}

// A quest state goes with the character file it was saved with and no
// other: a run that pairs it with another is refused at the start, one line
// naming the pair it holds and how to go on, every file as it was; its
// quests would otherwise pay again and the next save would replace them.
// Without a character file, a quest state saved without one starts afresh
// (one line) and is replaced by the next save: each such run is a new hero.
TEST_F(HostSaveQuests, AQuestFolderIsReadOnlyWithItsOwnCharacter) {
    MakeCharacterFile();
    const std::vector<uint8_t> made = ReadFile(file.string());
    const std::vector<std::string> args = {"--character", file.string(), "--quest-save", quests.string()};
    auto frames = [&](const char* count) {
        std::vector<std::string> more = {"--frames", count};
        more.insert(more.end(), args.begin(), args.end());
        return more;
    };
    // The elder's 150 gold, then the jackals' loot.
    ASSERT_EQ(RunHost(frames("30")).code, 0);
    const std::vector<uint8_t> earlier = ReadFile(file.string());
    ASSERT_EQ(RunHost(frames("800")).code, 0);
    const std::vector<uint8_t> later = ReadFile(file.string());
    ASSERT_NE(later, earlier);
    char pair[80];
    std::snprintf(pair, sizeof pair, "a character file of %zu bytes (CRC-32 %08x)", later.size(),
                  Crc32(later.data(), later.size()));
    // The line that refuses a folder, which holds the quest state saved with savedWith.
    // Its way on leaves the folder as it is (it is another save's).
    const std::string afresh = "give --quests-afresh with another --quest-save folder (a new one) to start the "
                               "quests of this character afresh (they pay again)";
    const std::string anew = "give another --quest-save folder (a new one) to play a new character";
    auto refused = [&](const fs::path& folder, const std::string& savedWith, const std::string& played,
                       const std::string& way, const char* with = "the character file it was saved with") {
        return "game-host: the quest folder " + folder.string() + " holds the quest state saved with " + savedWith +
               played + "; it is left as it is: play " + with + ", or " + way + "\n";
    };
    const std::string other = ", not with the character file " + file.string();
    const std::string mismatch = " (another character's, or an earlier or later save of it)";
    struct Row {
        const char* why;
        const std::vector<uint8_t>* character;  // in the character file; null: none there
        bool played;                            // with --character
        std::string line;
    } rows[] = {
        {"another character in the file", &made, true,
         refused(quests, pair, other + " as it is now" + mismatch, afresh)},
        {"an earlier save of this character put back", &earlier, true,
         refused(quests, pair, other + " as it is now" + mismatch, afresh)},
        {"the character file gone", nullptr, true,
         refused(quests, pair, other + " (which is not there)" + mismatch, anew)},
        {"no character file played", &later, false,
         refused(quests, pair, ", and no character file is played (--character)", anew,
                 "it with the character file it was saved with (--character)")},
    };
    const auto state = Snapshot(quests);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        fs::remove(file);
        if (row.character) WriteBytes(file, *row.character);
        const auto before = Snapshot(work);
        const HostResult run = RunHost(row.played ? args
                                                  : std::vector<std::string>{"--quest-save", quests.string()});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.errors, row.line);
        EXPECT_EQ(run.out.find("ran "), std::string::npos) << "no frame played\n" << run.out;
        EXPECT_EQ(Snapshot(work), before) << "every file as it was";
    }
    EXPECT_EQ(Snapshot(quests), state);

    // Played with the character it was saved with, it is read again.
    WriteBytes(file, later);
    const HostResult own = RunHost(frames("0"));
    EXPECT_EQ(own.code, 0) << own.errors;
    EXPECT_NE(own.out.find("game-host: quests read from " + quests.string() + ": 0 finished, 1 in progress\n"),
              std::string::npos)
        << own.out;

    // A quest state saved without a character file is no character's.
    const fs::path loose = work / "loose";
    ASSERT_EQ(RunHost({"--frames", "0", "--quest-save", loose.string()}).code, 0);
    const auto looseState = Snapshot(loose);
    const HostResult withHero = RunHost({"--frames", "0", "--character", file.string(), "--quest-save", loose.string()});
    EXPECT_EQ(withHero.code, 1);
    EXPECT_EQ(withHero.errors, "game-host: the quest folder " + loose.string() +
                                   " holds a quest state saved with no character file (--character), which goes "
                                   "with no character and is not read with the character file " +
                                   file.string() + "; it is left as it is: play it without --character, or give "
                                   "--quests-afresh with another --quest-save folder (a new one) to start the "
                                   "quests of this character afresh (they pay again)\n");
    EXPECT_EQ(Snapshot(loose), looseState);
    const HostResult again = RunHost({"--frames", "30", "--quest-save", loose.string()});
    EXPECT_EQ(again.code, 0) << again.errors;
    EXPECT_EQ(again.errors, "game-host: warning: the quest state in " + loose.string() +
                                " is not read: it is read only with the character file it was saved with "
                                "(--character); the quests start afresh, and the next save replaces it\n");
    EXPECT_NE(again.out.find("game-host: a quest gives the hero 150 gold"), std::string::npos) << again.out;
}

// A file of the user's put in the quest folder during play (here between a
// save's two renames) is not the game's to replace: the next save refuses
// the folder, and the file stays.
TEST_F(HostSavePairs, ASaveLeavesAQuestFolderChangedDuringPlayAlone) {
    MakeCharacterFile();
    const std::vector<uint8_t> notes = {'m', 'i', 'n', 'e', '\n'};
    HostRunOptions options;
    options.stopRenames = file.string();
    options.whileStopped = [&] { WriteBytes(quests / "notes.txt", notes); };
    const HostResult run = RunHost({"--character", file.string(), "--quest-save", quests.string()}, options);
    const size_t saved = run.out.find("game-host: ui: save the game: saved the character in " + file.string() +
                                      " and the quests in " + quests.string() + "\n");
    ASSERT_NE(saved, std::string::npos) << "a save before the change\n" << run.out;
    EXPECT_NE(run.out.find("game-host: ui: save the game: not saved: cannot save the quest state in " +
                               quests.string() + ": it now holds notes.txt, which its character.mark does not name; "
                                                 "the earlier character file and quest state are kept\n",
                           saved),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadFile((quests / "notes.txt").string()), notes);
}

// A quest whose quest file changed since the save (one byte of its title)
// loses its saved state alone: it starts afresh, named in one line, and pays
// again; the other quest read stays finished.
TEST_F(HostSaveQuests, AQuestWhoseFileChangedStartsAfresh) {
    MakeCharacterFile();
    const fs::path records = work / "records";
    fs::copy(BundledRecordsDir(), records, fs::copy_options::recursive);
    fs::copy_file(records / "Quests/JackalChief.qst", records / "Quests/JackalChief2.qst");
    // The elder's step, which pays 150 gold, is done in the first 30 frames.
    const std::vector<std::string> args = {"--frames", "30", "--records", records.string(), "--character",
                                           file.string(), "--quest-save", quests.string(), "--seed", "7"};
    const HostResult first = RunHost(args);
    ASSERT_EQ(first.code, 0) << first.errors;
    std::vector<uint8_t> quest = ReadFile((records / "Quests/JackalChief2.qst").string());
    const std::string title = "The Jackal Chief";
    const auto at = std::search(quest.begin(), quest.end(), title.begin(), title.end());
    ASSERT_NE(at, quest.end());
    *(at + 4) = 'j';  // "The jackal Chief"
    WriteBytes(records / "Quests/JackalChief2.qst", quest);

    const HostResult second = RunHost(args);
    EXPECT_EQ(second.code, 0) << second.errors;
    EXPECT_EQ(second.errors, "game-host: warning: the quest Quests/JackalChief2.qst starts afresh: its quest file "
                             "changed since it was saved (in " + quests.string() + ")\n");
    EXPECT_NE(second.out.find("game-host: quests read from " + quests.string() + ": 0 finished, 1 in progress\n"),
              std::string::npos)
        << second.out;
    const std::string elder = "game-host: a quest gives the hero 150 gold";
    const size_t once = second.out.find(elder);
    EXPECT_NE(once, std::string::npos) << second.out;
    EXPECT_EQ(second.out.find(elder, once + 1), std::string::npos) << "one quest of two pays again\n" << second.out;
}

// A run on records that lack a saved quest keeps that quest's state as it
// was read, for the run that has the quest again: it stays finished there.
TEST_F(HostSaveQuests, AQuestTheRecordsLackKeepsItsState) {
    MakeCharacterFile();
    const fs::path records = work / "records";
    fs::copy(BundledRecordsDir(), records, fs::copy_options::recursive);
    fs::copy_file(records / "Quests/JackalChief.qst", records / "Quests/JackalChief2.qst");
    const std::vector<std::string> args = {"--records", records.string(), "--character", file.string(),
                                           "--quest-save", quests.string(), "--seed", "7"};
    ASSERT_EQ(RunHost(args).code, 0);
    // What a start reads and a save writes needs no play.
    std::vector<std::string> start = {"--frames", "0"};
    start.insert(start.end(), args.begin(), args.end());
    auto questFiles = [&] {
        std::map<std::string, std::vector<uint8_t>> files = Snapshot(quests);
        std::erase_if(files, [](const auto& entry) { return !entry.first.ends_with(".que"); });
        return files;
    };
    const auto saved = questFiles();
    ASSERT_EQ(saved.size(), 2u);

    const std::vector<uint8_t> lacked = ReadFile((records / "Quests/JackalChief2.qst").string());
    fs::remove(records / "Quests/JackalChief2.qst");
    const HostResult without = RunHost(start);
    EXPECT_EQ(without.code, 0) << without.errors;
    EXPECT_EQ(without.errors, "");
    EXPECT_NE(without.out.find("game-host: the quest state in " + quests.string() +
                               " holds 1 quest these records do not have; it is kept as it is for a game that has "
                               "it\n"),
              std::string::npos)
        << without.out;
    EXPECT_EQ(questFiles(), saved) << "each quest's state as it was";

    // The kept state file removed by its user, during play (the first save
    // stopped before its last rename) or between plays: let go with one line,
    // and every save goes on without it.
    const fs::path fresh = work / "fresh";
    ASSERT_EQ(RunHost({"--records", records.string(), "--quest-save", fresh.string(), "--frames", "3"}).code, 0);
    std::string kept;
    for (const auto& [name, bytes] : saved)
        if (!fs::exists(fresh / name)) kept = name;
    ASSERT_FALSE(kept.empty()) << "the state file of the quest these records lack";
    fs::remove_all(fresh);
    const std::string letGo = "game-host: warning: the state of " + kept +
                              ", a quest these records lack, is gone from " + quests.string() + "; it is let go\n";
    const auto state = Snapshot(quests);
    const std::vector<uint8_t> character = ReadFile(file.string());
    const auto putBack = [&] {  // the pair as it was
        WriteBytes(file, character);
        fs::remove_all(quests);
        fs::create_directories(quests);
        for (const auto& [name, bytes] : state) WriteBytes(quests / name, bytes);
    };
    for (bool duringPlay : {true, false}) {
        SCOPED_TRACE(duringPlay ? "removed during play" : "removed between plays");
        putBack();
        HostRunOptions options;
        if (duringPlay) {
            options.stopRenames = file.string();
            options.whileStopped = [&] { fs::remove(quests / kept); };
        } else {
            fs::remove(quests / kept);
        }
        // Removed during play, it is a later save of the run that lets it go.
        std::vector<std::string> played = {"--frames", duringPlay ? "800" : "0"};
        played.insert(played.end(), args.begin(), args.end());
        const HostResult gone = RunHost(played, options);
        EXPECT_EQ(gone.code, 0) << gone.errors;
        EXPECT_EQ(gone.errors, letGo) << "said once";
        EXPECT_FALSE(fs::exists(quests / kept));
        EXPECT_EQ(gone.out.find("it is kept as it is") == std::string::npos, !duringPlay) << gone.out;
        const HostResult next = RunHost(start);
        EXPECT_EQ(next.code, 0) << next.errors;
        EXPECT_EQ(next.errors, "") << "let go for good";
    }
    putBack();

    WriteBytes(records / "Quests/JackalChief2.qst", lacked);
    const HostResult back = RunHost(args);
    EXPECT_EQ(back.code, 0) << back.errors;
    EXPECT_EQ(back.errors, "");
    EXPECT_NE(back.out.find("game-host: quests read from " + quests.string() + ": 2 finished, 0 in progress\n"),
              std::string::npos)
        << back.out;
    EXPECT_EQ(back.out.find("a quest gives"), std::string::npos) << "no quest pays again\n" << back.out;
}

// The quest folder a run is given, as a user may give it. It is taken only
// when a save can put a new folder in its place and it holds nothing of the
// user's: empty, missing, or exactly a quest state this game wrote (its mark
// names every file there, each as written). Anything else is refused at the
// start with one line and exit 1, every file as it was. A path is taken in
// its plain form; the folder keeps its mode and owner.
TEST_F(HostSavePlaces, TheQuestFoldersARunIsGiven) {
    MakeCharacterFile();
    const std::vector<uint8_t> hero = ReadFile(file.string());
    // A quest state this game wrote, copied into the rows that need one.
    const fs::path written = work / "written";
    fs::create_directories(written);
    WriteBytes(written / "hero.chr", hero);
    ASSERT_EQ(RunHost({"--frames", "0", "--character", (written / "hero.chr").string(), "--quest-save",
                       (written / "q").string()})
                  .code,
              0);
    // The rows play the character as saved with no quest folder (a copy of
    // one saved with a quest state would be refused a folder of its own).
    SavedWithNoQuests(file);
    std::string que;
    for (const std::string& name : Names(written / "q"))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".que") que = name;
    ASSERT_FALSE(que.empty());
    auto copyState = [&](const fs::path& to) { fs::copy(written / "q", to, fs::copy_options::recursive); };
    std::vector<fs::path> mounted;
    const bool root = ::geteuid() == 0;
    const std::string whole =
        "; a quest save replaces the whole folder, so it must be empty or hold only a quest state this game wrote; "
        "it is left as it is";
    struct Row {
        const char* why;
        // Makes the row's folder in at; the --quest-save value (and --character's, when not at/hero.chr).
        std::function<std::pair<std::string, std::string>(const fs::path& at)> make;
        std::string error;  // what follows "the quest folder <value> "; empty: saved
        std::function<void(const fs::path& at)> check = nullptr;  // more to see after a save
    } rows[] = {
        {"a user's file named like a quest's",
         [](const fs::path& at) {
             fs::create_directories(at / "q");
             WriteBytes(at / "q" / "notes.que", {'m', 'i', 'n', 'e', '\n'});
             return std::make_pair((at / "q").string(), std::string());
         },
         "holds notes.que and no character.mark" + whole},
        {"a link named like a quest's, to a user's file",
         [](const fs::path& at) {
             fs::create_directories(at / "q");
             WriteBytes(at / "user.txt", {'m', 'i', 'n', 'e'});
             fs::create_symlink("../user.txt", at / "q" / "x.que");
             return std::make_pair((at / "q").string(), std::string());
         },
         "holds x.que and no character.mark" + whole},
        {"a user's file named like the mark",
         [](const fs::path& at) {
             fs::create_directories(at / "q");
             WriteBytes(at / "q" / "character.mark", {'m', 'i', 'n', 'e', '\n'});
             return std::make_pair((at / "q").string(), std::string());
         },
         "holds a character.mark that is not one a quest save writes" + whole},
        {"a quest state with a user's file put beside it",
         [&](const fs::path& at) {
             copyState(at / "q");
             WriteBytes(at / "q" / "notes.que", {'m', 'i', 'n', 'e'});
             return std::make_pair((at / "q").string(), std::string());
         },
         "holds notes.que, which its character.mark does not name" + whole},
        {"a quest state whose quest file was changed since",
         [&](const fs::path& at) {
             copyState(at / "q");
             std::vector<uint8_t> bytes = ReadFile((at / "q" / que).string());
             bytes.back() ^= 1;
             WriteBytes(at / "q" / que, bytes);
             return std::make_pair((at / "q").string(), std::string());
         },
         "holds " + que + ", which is not as the quest save wrote it" + whole},
        {"a quest state whose quest file is now a link",
         [&](const fs::path& at) {
             copyState(at / "q");
             fs::rename(at / "q" / que, at / "moved.que");
             fs::create_symlink("../moved.que", at / "q" / que);
             return std::make_pair((at / "q").string(), std::string());
         },
         "holds " + que + ", which is not a plain file" + whole},
        {"a file in the folder's place",
         [](const fs::path& at) {
             WriteBytes(at / "q", {'m', 'i', 'n', 'e'});
             return std::make_pair((at / "q").string(), std::string());
         },
         "is not a folder; it is left as it is"},
        {"a mount point, which no rename replaces",
         [&](const fs::path& at) {
             fs::create_directories(at / "q");
             if (::mount("none", (at / "q").c_str(), "tmpfs", 0, nullptr) != 0) return std::make_pair(std::string("/proc"), std::string());
             mounted.push_back(at / "q");
             return std::make_pair((at / "q").string(), std::string());
         },
         "is a mount point (on another file system than the folder above it), which a save could not replace; it "
         "is left as it is"},
        {"the folder of the character file",
         [&](const fs::path& at) {
             fs::create_directories(at / "q");
             WriteBytes(at / "q" / "hero.chr", hero);
             return std::make_pair((at / "q").string(), (at / "q" / "hero.chr").string());
         },
         "holds the character file {c}, which a quest save would take away with the folder; it is left as it is"},
        {"a read-only folder, like a read-only character file",
         [&](const fs::path& at) {
             copyState(at / "q");
             fs::permissions(at / "q", fs::perms(0555));
             return std::make_pair((at / "q").string(), std::string());
         },
         "is read-only, so it could not be saved; it is left as it is"},
        {"missing: made at the first save",
         [](const fs::path& at) { return std::make_pair((at / "q").string(), std::string()); }, "",
         [](const fs::path& at) {
             const mode_t mask = ::umask(022);
             ::umask(mask);
             struct stat info {};
             ASSERT_EQ(::stat((at / "q").c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0777u & ~mask) << "the mode a new folder gets";
         }},
        {"empty", [](const fs::path& at) {
             fs::create_directories(at / "q");
             return std::make_pair((at / "q").string(), std::string());
         }, ""},
        {"a quest state this game wrote",
         [&](const fs::path& at) {
             copyState(at / "q");
             return std::make_pair((at / "q").string(), std::string());
         },
         ""},
        {"a quest state whose files are hard links of a copy kept elsewhere (cp -al), which its save leaves alone",
         [&](const fs::path& at) {
             fs::create_directories(at / "q");
             for (const std::string& name : Names(written / "q"))
                 fs::create_hard_link(written / "q" / name, at / "q" / name);
             return std::make_pair((at / "q").string(), std::string());
         },
         ""},
        {"with a trailing slash, as shell completion writes it",
         [](const fs::path& at) { return std::make_pair((at / "q").string() + "/", std::string()); }, ""},
        {"with a doubled slash", [](const fs::path& at) { return std::make_pair((at / "q").string() + "//", std::string()); },
         ""},
        {"ending in /.", [](const fs::path& at) { return std::make_pair((at / "q").string() + "/.", std::string()); },
         ""},
        {"closed to others, and owned by another user than the one that runs the game",
         [&](const fs::path& at) {
             copyState(at / "q");
             fs::permissions(at / "q", fs::perms(0750));
             if (root) {
                 EXPECT_EQ(::chown((at / "q").c_str(), 65534, 65534), 0);
             }
             return std::make_pair((at / "q").string(), std::string());
         },
         "",
         [&](const fs::path& at) {
             struct stat info {};
             ASSERT_EQ(::stat((at / "q").c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0750u) << "the quest state stays closed to others";
             if (root) {
                 EXPECT_EQ(info.st_uid, 65534u) << "and its owner's";
             }
         }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const fs::path at = work / ("row" + std::to_string(n++));
        fs::create_directories(at);
        WriteBytes(at / "hero.chr", hero);
        // A save of no frames writes the character as it was: each row's
        // save is that character's last, so the next row's is its copy.
        SavedWithNoQuests(file);
        auto [folder, character] = row.make(at);
        if (character.empty()) character = (at / "hero.chr").string();
        const auto before = Snapshot(at);
        const bool missing = !fs::exists(at / "q");
        const HostResult run = RunHost({"--frames", "0", "--character", character, "--quest-save", folder});
        if (!row.error.empty()) {
            std::string error = row.error;
            if (const size_t c = error.find("{c}"); c != std::string::npos) error.replace(c, 3, character);
            EXPECT_EQ(run.code, 1) << run.errors;
            EXPECT_EQ(run.errors, "game-host: the quest folder " + folder + " " + error + "\n");
            EXPECT_EQ(run.out.find("playing as"), std::string::npos) << "nothing is played";
            EXPECT_EQ(Snapshot(at), before) << "every file as it was";
        } else {
            EXPECT_EQ(run.code, 0) << run.errors;
            // A saved character's quest folder that is not there yet is said to be so.
            EXPECT_EQ(run.errors, !missing ? ""
                                           : "game-host: warning: the quest folder " + (at / "q").string() +
                                                 " does not exist: the quests of the character in " + character +
                                                 " start afresh (a quest state saved with it in another folder is "
                                                 "not read)\n");
            EXPECT_NE(run.out.find("game-host: quest state saved in " + (at / "q").string() + "\n"),
                      std::string::npos)
                << "named in its plain form\n" << run.out;
            EXPECT_EQ(Names(at), (std::vector<std::string>{"hero.chr", "q"}))
                << "nothing else made or left";
            EXPECT_TRUE(fs::exists(at / "q" / "character.mark"));
            if (row.check) row.check(at);
        }
    }
    for (const fs::path& point : mounted) ::umount2(point.c_str(), MNT_DETACH);
}

// A save cut short after its quest folder was swapped in is finished at the
// next start only from the temporary file it wrote: a plain file holding the
// character the mark names, over the character file that save replaced.
// Nothing else is taken for it: with a character file changed since the cut
// (a backup put back) the folder is another save's, and the start is refused
// with every file as it was.
TEST_F(HostSaveFaults, ASaveCutShortIsFinishedOnlyFromItsOwnFile) {
    MakeCharacterFile();
    // Two saves of one character and quest folder, the second with the elder's gold.
    const fs::path gen = work / "gen";
    fs::create_directories(gen);
    fs::copy_file(file, gen / "hero.chr");
    const std::vector<std::string> genArgs = {"--character", (gen / "hero.chr").string(), "--quest-save",
                                              (gen / "q").string()};
    auto genRun = [&](const char* frames) {
        std::vector<std::string> args = {"--frames", frames};
        args.insert(args.end(), genArgs.begin(), genArgs.end());
        return RunHost(args).code;
    };
    ASSERT_EQ(genRun("0"), 0);
    const std::vector<uint8_t> older = ReadFile((gen / "hero.chr").string());
    const auto olderState = Snapshot(gen / "q");
    ASSERT_EQ(genRun("60"), 0);
    const std::vector<uint8_t> newer = ReadFile((gen / "hero.chr").string());
    const auto newerState = Snapshot(gen / "q");
    ASSERT_NE(newer, older);
    // A third character, the newer one played again without its quest state
    // on purpose (the elder pays again).
    fs::copy_file(gen / "hero.chr", work / "third.chr");
    ASSERT_EQ(RunHost({"--frames", "60", "--character", (work / "third.chr").string(), "--quests-afresh"}).code, 0);
    const std::vector<uint8_t> third = ReadFile((work / "third.chr").string());
    ASSERT_NE(third, newer);
    // The quest state of a first save, which replaced no character file.
    const fs::path first = work / "first";
    fs::create_directories(first);
    ASSERT_EQ(RunHost({"--frames", "0", "--character", (first / "hero.chr").string(), "--quest-save",
                       (first / "q").string()})
                  .code,
              0);
    const std::vector<uint8_t> firstCharacter = ReadFile((first / "hero.chr").string());
    const auto firstState = Snapshot(first / "q");

    const std::string temp = "hero.chr.tmp" + std::to_string(GonePid()) + ".3";
    auto state = [](const fs::path& at, const std::map<std::string, std::vector<uint8_t>>& files) {
        fs::create_directories(at / "q");
        for (const auto& [name, bytes] : files) WriteBytes(at / "q" / name, bytes);
    };
    struct Row {
        const char* why;
        std::function<void(const fs::path& at)> make;
        const std::vector<uint8_t>* after;  // the character file after the run; null: none
        bool finished;
    } rows[] = {
        {"the save cut short: its temporary file beside the character file it replaces",
         [&](const fs::path& at) {
             state(at, newerState);
             WriteBytes(at / "hero.chr", older);
             WriteBytes(at / temp, newer);
         },
         &newer, true},
        {"the save cut short, its host's process id running again (another process's now)",
         [&](const fs::path& at) {
             state(at, newerState);
             WriteBytes(at / "hero.chr", older);
             WriteBytes(at / ("hero.chr.tmp" + std::to_string(::getpid()) + ".3"), newer);
         },
         &newer, true},
        {"the first save cut short, which replaced no character file",
         [&](const fs::path& at) {
             state(at, firstState);
             WriteBytes(at / temp, firstCharacter);
         },
         &firstCharacter, true},
        {"a temporary file that holds another character than the mark names",
         [&](const fs::path& at) {
             state(at, newerState);
             WriteBytes(at / "hero.chr", older);
             WriteBytes(at / temp, third);
         },
         &older, false},
        {"a temporary file that is a link to the character the mark names",
         [&](const fs::path& at) {
             state(at, newerState);
             WriteBytes(at / "hero.chr", older);
             WriteBytes(at / "elsewhere.chr", newer);
             fs::create_symlink("elsewhere.chr", at / temp);
         },
         &older, false},
        {"a backup put back after the cut",
         [&](const fs::path& at) {
             state(at, newerState);
             WriteBytes(at / "hero.chr", third);
             WriteBytes(at / temp, newer);
         },
         &third, false},
        {"an older quest state and its character's temporary file put back",
         [&](const fs::path& at) {
             state(at, olderState);
             WriteBytes(at / "hero.chr", newer);
             WriteBytes(at / temp, older);
         },
         &newer, false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const fs::path at = work / ("cut" + std::to_string(n++));
        fs::create_directories(at);
        row.make(at);
        const std::string character = (at / "hero.chr").string(), folder = (at / "q").string();
        const auto before = Snapshot(at);
        const HostResult run = RunHost({"--frames", "0", "--character", character, "--quest-save", folder});
        EXPECT_EQ(run.code, row.finished ? 0 : 1) << run.errors;
        EXPECT_EQ(run.out.find("the save cut short is finished: the character file " + character +
                               " now holds the character saved with the quest state in " + folder + "\n") !=
                      std::string::npos,
                  row.finished)
            << run.out;
        if (row.finished) {
            EXPECT_EQ(run.errors, "");
            EXPECT_NE(run.out.find("quests read from"), std::string::npos) << run.out;
            EXPECT_FALSE(fs::is_symlink(at / "hero.chr"));
            EXPECT_EQ(ReadFile(character), *row.after) << "played and saved again as it was";
        } else {
            EXPECT_EQ(run.errors.rfind("game-host: the quest folder " + folder + " holds the quest state saved with a "
                                       "character file of ", 0),
                      0u)
                << run.errors;
            EXPECT_NE(run.errors.find(", not with the character file " + character + " as it is now"),
                      std::string::npos)
                << run.errors;
            EXPECT_EQ(Snapshot(at), before) << "every file as it was";
        }
    }

    // A folder swap by two renames cut between them leaves no folder and the
    // earlier quest state beside its place: it goes back only with the
    // character file it was saved with, whether or not the process id of the
    // host that was cut runs again.
    struct Beside {
        bool itsOwn;
        pid_t pid;
        const char* why;
    } besides[] = {
        {true, GonePid(), "the character it was saved with"},
        {true, ::getpid(), "the character it was saved with, its host's process id running again"},
        {false, GonePid(), "another character"},
    };
    for (const Beside& b : besides) {
        const bool itsOwn = b.itsOwn;
        SCOPED_TRACE(b.why);
        const fs::path at = work / ("beside" + std::to_string(&b - besides));
        state(at, olderState);
        fs::rename(at / "q", at / ("q.tmp" + std::to_string(b.pid) + ".2"));
        WriteBytes(at / "hero.chr", itsOwn ? older : third);
        const std::string character = (at / "hero.chr").string(), folder = (at / "q").string();
        const HostResult run = RunHost({"--frames", "0", "--character", character, "--quest-save", folder});
        EXPECT_EQ(run.code, 0) << run.errors;
        EXPECT_EQ(run.out.find("game-host: the save cut short is undone: the quest state saved with the character "
                               "file " + character + " is back in " + folder + "\n") != std::string::npos,
                  itsOwn)
            << run.out;
        EXPECT_EQ(run.out.find("quests read from") != std::string::npos, itsOwn) << run.out;
    }
}

// A save whose new character file cannot be renamed in place once its quest
// folder is swapped in, and whose folder then cannot be swapped back, says
// where each part lies; the next start finishes it, or, when the new
// character file is gone, puts the earlier quest state back: a pair that
// goes together either way, and nothing of it deleted before.
TEST_F(HostSaveFaults, ASaveThatCanNeitherFinishNorGoBackSaysWhereItsPartsLie) {
    MakeCharacterFile();
    for (const bool newKept : {true, false}) {
        SCOPED_TRACE(newKept ? "the new character file kept" : "the new character file lost");
        // Saved with no frames, the last row's character is this one's: its copy.
        SavedWithNoQuests(file);
        const fs::path at = work / (newKept ? "forward" : "back");
        fs::create_directories(at);
        fs::copy_file(file, at / "hero.chr");
        const std::string character = (at / "hero.chr").string(), folder = (at / "q").string();
        const std::vector<std::string> args = {"--character", character, "--quest-save", folder};
        auto run = [&](const char* frames, const HostRunOptions& options = {}) {
            std::vector<std::string> all = {"--frames", frames};
            all.insert(all.end(), args.begin(), args.end());
            return RunHost(all, options);
        };
        ASSERT_EQ(run("0").code, 0);
        const std::vector<uint8_t> earlier = ReadFile(character);
        const auto earlierState = Snapshot(at / "q");
        // The folder's swap goes through, its swap back and the file's rename do not.
        const HostResult failed = run("60", HostRunOptions::FailRenames(character + ";" + folder + "@1"));
        EXPECT_EQ(failed.code, 1);
        const std::string says = "game-host: cannot save the character file " + character + ": cannot replace \"" +
                                 character + "\": Input/output error; nor could the earlier quest state be put back "
                                 "(cannot replace \"" + folder + "\": Input/output error): " + folder +
                                 " holds the quest state saved with the new character, which is in ";
        ASSERT_EQ(failed.errors.rfind(says, 0), 0u) << failed.errors;
        const size_t newAt = says.size(), newEnd = failed.errors.find(", and the earlier quest state is in ", newAt);
        ASSERT_NE(newEnd, std::string::npos) << failed.errors;
        const std::string newFile = failed.errors.substr(newAt, newEnd - newAt);
        const size_t oldAt = newEnd + 36, oldEnd = failed.errors.find("; the next start finishes this save\n", oldAt);
        ASSERT_NE(oldEnd, std::string::npos) << failed.errors;
        const std::string oldState = failed.errors.substr(oldAt, oldEnd - oldAt);
        EXPECT_EQ(failed.errors.size(), oldEnd + 36) << "one line";
        EXPECT_EQ(ReadFile(character), earlier);
        EXPECT_EQ(Snapshot(oldState), earlierState) << "the earlier quest state, whole";
        const std::vector<uint8_t> saved = ReadFile(newFile);
        EXPECT_NE(saved, earlier);
        EXPECT_EQ(Text(at / "q" / "character.mark").rfind("character " + Fingerprint(saved) + "\n", 0), 0u);

        if (!newKept) fs::remove(newFile);
        const HostResult next = run("0");
        EXPECT_EQ(next.code, 0) << next.errors;
        EXPECT_EQ(next.errors, "");
        EXPECT_NE(next.out.find(newKept ? "game-host: the save cut short is finished: the character file " + character
                                        : "game-host: the save cut short is undone: the quest state saved with the "
                                          "character file " + character + " is back in " + folder + "\n"),
                  std::string::npos)
            << next.out;
        EXPECT_NE(next.out.find("game-host: quests read from " + folder +
                                (newKept ? ": 0 finished, 1 in progress\n" : ": 0 finished, 0 in progress\n")),
                  std::string::npos)
            << "the elder's step done with the new character only\n" << next.out;
        EXPECT_EQ(ReadFile(character), newKept ? saved : earlier);
        EXPECT_EQ(Names(at), (std::vector<std::string>{"hero.chr", "q"}))
            << "what was left is gone once saved";
    }
}

// Every read of a start that fails (the disk's I/O error, at each call on
// each file of the pair, the quest repository's own reads included) refuses
// the start with one line naming the call and the file, before a frame is
// played and with every file as it was: a file that does not read is never
// taken for a missing one, whose quests would start afresh and pay again.
// Once the disk reads, the start reads the pair as it was saved. (The reads
// of the character's side and of the quest folder's are two CTest entries.)
class HostSaveReads : public HostSave {
protected:
    void EachReadFailing(bool ofTheCharacter);
};

TEST_F(HostSaveReads, TheCharactersReadsThatFailAreNeverTakenForAMissingFile) { EachReadFailing(true); }

TEST_F(HostSaveReads, TheQuestFoldersReadsThatFailAreNeverTakenForAMissingFile) { EachReadFailing(false); }

void HostSaveReads::EachReadFailing(bool ofTheCharacter) {
    MakeCharacterFile();
    const std::vector<std::string> args = {"--frames", "0", "--character", file.string(), "--quest-save",
                                           quests.string()};
    ASSERT_EQ(RunHost({"--frames", "60", args[2], args[3], args[4], args[5]}).code, 0);
    std::string que;
    for (const std::string& name : Names(quests))
        if (name.ends_with(".que")) que = name;
    ASSERT_FALSE(que.empty());
    const std::string record = RecordOf(file).string(), mark = (quests / "character.mark").string();
    const std::string state = (quests / que).string(), repository = (quests / "quests.sav").string();
    // The calls of each family the start makes.
    const std::map<std::string, std::vector<std::string>> family = {
        {"stat", {"stat", "lstat", "fstatat", "statx"}}, {"open", {"open"}}, {"fstat", {"fstat"}},
        {"read", {"read"}}, {"opendir", {"opendir"}}, {"readdir", {"readdir"}}};
    struct Row {
        const char* why;
        std::string call, path;
        bool ofTheCharacter;
    } rows[] = {
        {"the character file's type", "stat", file.string(), true},
        {"the character file's open", "open", file.string(), true},
        {"the character file's size", "fstat", file.string(), true},
        {"the character file's bytes, for its fingerprint and its character", "read", file.string(), true},
        {"the record of the quest folder it was saved with", "read", record, true},
        {"the quest folder's type", "stat", quests.string(), false},
        {"the quest folder's listing", "opendir", quests.string(), false},
        {"the quest folder's names", "readdir", quests.string(), false},
        {"the mark's type", "stat", mark, false},
        {"the mark's bytes", "read", mark, false},
        {"a quest's state file, read by the host and by the quest repository", "read", state, false},
        {"the repository's file", "read", repository, false},
    };
    const std::string read = "game-host: quests read from " + quests.string() + ": 0 finished, 1 in progress\n";
    for (const Row& row : rows) {
        if (row.ofTheCharacter != ofTheCharacter) continue;
        SCOPED_TRACE(row.why);
        // As the last start of the row before saved it at its exit.
        const auto before = Snapshot(work);
        int failed = 0;
        for (;; ++failed) {
            HostRunOptions options;
            options.failCalls = row.call + " " + row.path + "@" + std::to_string(failed);
            const HostResult run = RunHost(args, options);
            if (run.out.find("game-host: ran ") != std::string::npos) {
                // The failure past the start (in the save at exit): the start read the pair whole.
                EXPECT_NE(run.out.find(read), std::string::npos) << run.out;
                break;
            }
            SCOPED_TRACE("its call " + std::to_string(failed + 1) + " failing");
            EXPECT_EQ(run.code, 1);
            const std::string tail = " \"" + row.path +
                                     "\": Input/output error; nothing is played or saved (a file that does not read "
                                     "is not taken for a missing one)\n";
            const size_t said = run.errors.find(" cannot be read: ");
            ASSERT_NE(said, std::string::npos) << run.errors;
            const std::string call = run.errors.substr(said + 17, run.errors.find(' ', said + 17) - said - 17);
            const std::vector<std::string>& calls = family.at(row.call);
            EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << run.errors;
            EXPECT_TRUE(run.errors.rfind("game-host: ", 0) == 0 && run.errors.ends_with(call + tail) &&
                        std::count(run.errors.begin(), run.errors.end(), '\n') == 1)
                << "one line naming the call and the file\n" << run.errors;
            EXPECT_EQ(run.out.find("quests read"), std::string::npos) << run.out;
            EXPECT_EQ(Snapshot(work), before) << "every file as it was";
            if (failed > 40) break;
        }
        EXPECT_GT(failed, 0) << "the start reads it";
    }
    const HostResult good = RunHost(args);
    EXPECT_EQ(good.code, 0) << good.errors;
    EXPECT_EQ(good.errors, "");
    EXPECT_NE(good.out.find(read), std::string::npos) << good.out;
}

// A character saved with a quest state is told so when it is played without
// that quest folder (forgotten, mistyped, or empty): refused at the start,
// before anything is saved, with one line naming the folder and the way on,
// so its quests never pay again unasked and the real pair is never saved
// over. Played then with the right folder, nothing is paid twice. The user
// may start the quests afresh on purpose (--quests-afresh): they pay again,
// and the character goes on with the quest folder it is played with.
TEST_F(HostSavePairs, AForgottenOrMistypedQuestFolderLosesNothing) {
    MakeCharacterFile();
    const std::vector<std::string> character = {"--character", file.string(), "--seed", "7"};
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), character.begin(), character.end());
        return more;
    };
    // The elder's step, which pays 150 gold, is done in the first 30 frames.
    const HostResult first = RunHost(with({"--frames", "30", "--quest-save", quests.string()}));
    ASSERT_EQ(first.code, 0) << first.errors;
    ASSERT_NE(first.out.find("a quest gives the hero 150 gold"), std::string::npos) << first.out;
    const uint32_t gold = Read(file).gold;
    const fs::path mistyped = work / "qeusts", empty = work / "empty";
    fs::create_directories(empty);
    const std::string tail = "): played so, its quests would start afresh and pay again; play it with --quest-save " +
                             quests.string() +
                             ", or give --quests-afresh to start its quests afresh on purpose (they pay again; " +
                             quests.string() + " is left as it is); every file is left as it is\n";
    const std::string said = "game-host: the character file " + file.string() + " was saved with its quest state in " +
                             quests.string() + ", which this run does not read (";
    struct Row {
        const char* why;
        std::vector<std::string> more;
        std::string reason;
    } rows[] = {
        {"no --quest-save", {}, "no --quest-save is given"},
        {"a mistyped folder", {"--quest-save", mistyped.string()},
         "the quest folder " + mistyped.string() + " does not exist"},
        {"an empty folder", {"--quest-save", empty.string()},
         "the quest folder " + empty.string() + " holds no quest state"},
    };
    const auto before = Snapshot(work);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const HostResult run = RunHost(with(row.more));
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.errors, said + row.reason + tail);
        EXPECT_EQ(run.out.find("ran "), std::string::npos) << "no frame played\n" << run.out;
        EXPECT_EQ(Snapshot(work), before) << "every file as it was";
    }
    // The way on: the folder it was saved with, and nothing pays again.
    const HostResult right = RunHost(with({"--frames", "30", "--quest-save", quests.string()}));
    EXPECT_EQ(right.code, 0) << right.errors;
    EXPECT_NE(right.out.find("game-host: player enters the level with " + std::to_string(gold) + " gold\n"),
              std::string::npos)
        << right.out;
    EXPECT_NE(right.out.find("quests read from " + quests.string() + ": 0 finished, 1 in progress"), std::string::npos)
        << right.out;
    EXPECT_EQ(right.out.find("a quest gives"), std::string::npos) << "nothing paid twice\n" << right.out;

    // On purpose, in another folder: the quests pay again, the folder it was
    // saved with stays as it was, and the character now goes with the new one.
    const auto kept = Snapshot(quests);
    const HostResult afresh = RunHost(with({"--frames", "30", "--quest-save", empty.string(), "--quests-afresh"}));
    EXPECT_EQ(afresh.code, 0) << afresh.errors;
    EXPECT_NE(afresh.out.find("a quest gives the hero 150 gold"), std::string::npos) << afresh.out;
    EXPECT_EQ(Snapshot(quests), kept);
    const HostResult again = RunHost(with({"--frames", "0", "--quest-save", empty.string()}));
    EXPECT_EQ(again.code, 0) << again.errors;
    EXPECT_NE(again.out.find("quests read from " + empty.string() + ": 0 finished, 1 in progress"), std::string::npos)
        << again.out;
    // And without a quest folder at all: saved so, it goes with none.
    ASSERT_EQ(RunHost(with({"--frames", "0", "--quests-afresh"})).code, 0);
    EXPECT_NE(Text(RecordOf(file)).find("\nquests none\n"), std::string::npos) << Text(RecordOf(file));
    // Played so again, it says that its quests pay again, and how to keep them.
    const HostResult none = RunHost(with({"--frames", "0"}));
    EXPECT_EQ(none.code, 0) << none.errors;
    EXPECT_EQ(none.errors, NoQuestStateLine(file));
    // That way on plays: the quests are kept from then on.
    const fs::path fresh = work / "fresh";
    const HostResult keeping = RunHost(with({"--frames", "30", "--quest-save", fresh.string()}));
    EXPECT_EQ(keeping.code, 0) << keeping.errors;
    const HostResult after = RunHost(with({"--frames", "30", "--quest-save", fresh.string()}));
    EXPECT_EQ(after.code, 0) << after.errors;
    EXPECT_EQ(after.out.find("a quest gives"), std::string::npos) << "nothing paid twice\n" << after.out;
}

// With clients, the character file and the quest folder are the server's
// player's: saved, and read back by the next run, where the elder's step is
// done and pays nothing again. The clients' players are new characters.
TEST_F(HostSaveRequests, NetworkPlaySavesTheServersPlayer) {
    MakeCharacterFile();
    const Character before = Read(file);
    const std::vector<std::string> args = {"--clients", "2", "--frames", "60", "--character", file.string(),
                                           "--quest-save", quests.string()};
    const HostResult run = RunHost(args);
    ASSERT_EQ(run.code, 0) << run.errors;
    EXPECT_NE(run.out.find("game-host [h0]: character read from " + file.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("game-host [h0]: quest state saved in " + quests.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("game-host [h0]: character saved in " + file.string()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("game-host [h0]: a quest gives the hero 150 gold"), std::string::npos) << run.out;
    const Character after = Read(file);
    EXPECT_TRUE(Keeps(after.items, before.items));
    EXPECT_EQ(after.worn, before.worn);
    EXPECT_EQ(Names(quests).size(), 3u);

    const HostResult again = RunHost(args);
    ASSERT_EQ(again.code, 0) << again.errors;
    EXPECT_EQ(again.errors, "");
    EXPECT_NE(again.out.find("game-host [h0]: quests read from " + quests.string() + ": 0 finished, 1 in progress\n"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(again.out.find("quests read from", again.out.find("quests read from") + 1), std::string::npos)
        << "the server's player alone";
    EXPECT_EQ(again.out.find("a quest gives"), std::string::npos) << again.out;
    EXPECT_EQ(Read(file).gold, after.gold) << "no gold given again";
}

// Each file a save meets, and what the run does with it: a link is written
// through; what could never be saved is refused at the start, before a frame
// is played, with one line and every file as it was; what saves cut short
// left is removed by the next save, what a running process writes is not.
TEST_F(HostSavePlaces, TheFilesASaveMeets) {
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
        // Under the lock of the saves, what no save of this host made is a
        // save's cut short, whatever process runs under its id now.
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
        EXPECT_EQ(Names(work), (std::vector<std::string>{"dangling.chr", "hero.chr",
                                                         "locked.chr", "pipe.chr", "quests"}));
    }
}

// A character finds the quest state it was saved with by what it holds, not
// by its file's name: renamed, moved, or put in place of another file, it
// is told where its quest state is before its quests could pay again, and
// that way on plays with nothing paid twice. A copy is never sent to the
// original's quest folder (a save of the copy with it would take it from the
// original): its way on is a copy of the folder, and the original plays on.
// Where its record is lost, a saved character plays, said so, and the
// character as read is kept, a way back to its quest state.
TEST_F(HostSavePairs, ACharacterFindsItsQuestStateByWhatItHolds) {
    MakeCharacterFile();
    auto run = [](const fs::path& character, std::vector<std::string> more) {
        more.insert(more.begin(), {"--character", character.string(), "--seed", "7", "--frames", "30"});
        return RunHost(more);
    };
    // The elder's step, which pays 150 gold, is done in the first 30 frames.
    const HostResult first = run(file, {"--quest-save", quests.string()});
    ASSERT_EQ(first.code, 0) << first.errors;
    ASSERT_NE(first.out.find("a quest gives the hero 150 gold"), std::string::npos) << first.out;
    // Another character of the user's, saved with a quest folder of its own.
    const fs::path other = work / "other.chr", otherQuests = work / "other-quests";
    ASSERT_EQ(run(other, {"--quest-save", otherQuests.string()}).code, 0);
    const auto saved = Snapshot(work), savedState = Snapshot(state);
    const fs::path renamed = work / "renamed.chr", moved = work / "moved" / "hero.chr", copy = work / "copy.chr",
                   fresh = work / "new";
    const std::string unread =
        ", which this run does not read (no --quest-save is given): played so, its quests would start afresh and pay "
        "again; ";
    struct Way {
        std::function<void()> make;  // what the user does first
        fs::path character;
        std::vector<std::string> more;
    };
    struct Row {
        const char* why;
        std::function<void()> road;  // the user's road from the saves
        fs::path character;          // then played with no --quest-save
        std::string refused;         // a part of the line the start is refused with
        Way way;                     // the way on that line gives, taken as written
    } rows[] = {
        {"renamed", [&] { fs::rename(file, renamed); }, renamed,
         "the character file " + renamed.string() + " was saved with its quest state in " + quests.string() + unread +
             "play it with --quest-save " + quests.string() + ", or",
         {[] {}, renamed, {"--quest-save", quests.string()}}},
        {"moved to another folder",
         [&] {
             fs::create_directories(moved.parent_path());
             fs::rename(file, moved);
         },
         moved, "play it with --quest-save " + quests.string() + ", or", {[] {}, moved, {"--quest-save", quests.string()}}},
        {"put in place of another character's file", [&] { fs::rename(other, file); }, file,
         "the character file " + file.string() + " was saved with its quest state in " + otherQuests.string() + unread +
             "play it with --quest-save " + otherQuests.string(),
         {[] {}, file, {"--quest-save", otherQuests.string()}}},
        {"its quest folder moved: the line says it is no longer where it was",
         [&] { fs::rename(quests, work / "moved-quests"); }, file,
         quests.string() + " no longer holds it (moved or removed): play it with --quest-save and the folder where "
                           "that quest state is now",
         {[] {}, file, {"--quest-save", (work / "moved-quests").string()}}},
        {"changed by hand (its gold + 5): found by its file's last save", [&] { AddGold(file, 5); }, file,
         "the character file " + file.string() + ", changed since its last save (not by this game), was saved with "
             "its quest state in " + quests.string() + unread + "play it with --quest-save " + quests.string() + ", or",
         {[] {}, file, {"--quest-save", quests.string()}}},
        {"copied: never sent to the original's quest folder", [&] { fs::copy_file(file, copy); }, copy,
         "it is a copy of " + file.string() + ", which goes with that quest state: play " + file.string() +
             " with it, or copy " + quests.string() + " to a folder of its own (cp -r " + quests.string() +
             " NEW) and play it with --quest-save NEW",
         {[&] { fs::copy(quests, fresh, fs::copy_options::recursive); }, copy, {"--quest-save", fresh.string()}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Restore(work, saved);
        Restore(state, savedState);
        row.road();
        const auto before = Snapshot(work);
        const HostResult refused = run(row.character, {});
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.errors.find(row.refused), std::string::npos) << refused.errors;
        EXPECT_EQ(refused.out.find("ran "), std::string::npos) << "no frame played\n" << refused.out;
        EXPECT_EQ(Snapshot(work), before) << "every file as it was";
        row.way.make();
        const HostResult on = run(row.way.character, row.way.more);
        EXPECT_EQ(on.code, 0) << on.errors;
        EXPECT_NE(on.out.find("quests read from "), std::string::npos) << on.out;
        EXPECT_EQ(on.out.find("a quest gives the hero 150 gold"), std::string::npos) << "nothing paid twice\n" << on.out;
        // The original, where it is still there, plays on with its own quest state.
        if (fs::exists(file) && row.way.character != file) {
            const HostResult original = run(file, {"--quest-save", quests.string()});
            EXPECT_EQ(original.code, 0) << original.errors;
            EXPECT_NE(original.out.find("quests read from " + quests.string()), std::string::npos) << original.out;
        }
    }

    // A copy given the original's quest folder is refused all the same, by
    // whatever name of that folder: the original then plays on with it.
    Restore(work, saved);
    Restore(state, savedState);
    fs::copy_file(file, copy);
    fs::create_directory_symlink(work, work / "alias");
    fs::create_directories(work / "sub");
    const auto original = Snapshot(quests);
    for (const fs::path& name : {quests, work / "alias" / "quests", work / "sub" / ".." / "quests"}) {
        SCOPED_TRACE("the copy given " + name.string());
        const HostResult taken = run(copy, {"--quest-save", name.string()});
        EXPECT_EQ(taken.code, 1);
        EXPECT_NE(taken.errors.find("the character file " + copy.string() + " is a copy of " + file.string()),
                  std::string::npos)
            << taken.errors;
        EXPECT_EQ(Snapshot(quests), original) << "the original's quest state as it was";
    }
    const HostResult stillOriginal = run(file, {"--quest-save", quests.string()});
    EXPECT_EQ(stillOriginal.code, 0) << stillOriginal.errors;
    EXPECT_EQ(stillOriginal.out.find("a quest gives the hero 150 gold"), std::string::npos) << stillOriginal.out;

    // The record lost (the state folder cleared): played, said so, and the
    // character as read kept; copied back, it plays with its quest state.
    Restore(work, saved);
    fs::remove_all(state);
    const std::vector<uint8_t> character = ReadFile(file.string());
    std::string name = Fingerprint(character);
    std::replace(name.begin(), name.end(), ' ', '-');
    const fs::path kept = state / "game-host" / "kept" / (name + ".chr");
    const HostResult lost = run(file, {});
    EXPECT_EQ(lost.code, 0) << lost.errors;
    EXPECT_NE(lost.errors.find("game-host: warning: no record of the save of the character file " + file.string()),
              std::string::npos)
        << lost.errors;
    EXPECT_NE(lost.errors.find("the character as read is kept in " + kept.string() + ": to go back, copy it over " +
                               file.string() + " and play it with --quest-save and the folder it was saved with"),
              std::string::npos)
        << lost.errors;
    EXPECT_EQ(ReadFile(kept.string()), character);
    fs::copy_file(kept, file, fs::copy_options::overwrite_existing);
    const HostResult back = run(file, {"--quest-save", quests.string()});
    EXPECT_EQ(back.code, 0) << back.errors;
    EXPECT_NE(back.out.find("quests read from " + quests.string() + ": 0 finished, 1 in progress"), std::string::npos)
        << back.out;
    EXPECT_EQ(back.out.find("a quest gives the hero 150 gold"), std::string::npos) << back.out;
}

// Every refusal's way on, taken as written, plays, and touches no other
// save's quest state: a refusal never sends the user to remove a folder.
TEST_F(HostSavePairs, EveryRefusalsWayOnPlays) {
    MakeCharacterFile();
    const std::vector<std::string> frames = {"--seed", "7", "--frames", "30"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), frames.begin(), frames.end());
        return RunHost(args);
    };
    const fs::path other = work / "other.chr", otherQuests = work / "other-quests", none = work / "none.chr";
    ASSERT_EQ(run({"--character", file.string(), "--quest-save", quests.string()}).code, 0);
    ASSERT_EQ(run({"--character", other.string(), "--quest-save", otherQuests.string()}).code, 0);
    // A backup of the character, then a later save of it.
    const fs::path backup = work / "backup.chr";
    fs::copy_file(file, backup);
    ASSERT_EQ(RunHost({"--seed", "7", "--frames", "60", "--character", file.string(), "--quest-save",
                       quests.string()}).code, 0);
    ASSERT_NE(ReadFile(file.string()), ReadFile(backup.string()));
    const std::string character = "--character", folder = "--quest-save";
    struct Row {
        const char* why;
        std::vector<std::string> refused;  // a start that is refused
        std::string way;                   // the way on its line gives
        std::vector<std::string> on;       // that way, taken as written
        std::string said;                  // a line the way on says (empty: none asked)
        std::function<void()> make = {};   // what the user does first
    } rows[] = {
        {"no --quest-save for a character saved with one", {character, file.string()},
         "or give --quests-afresh to start its quests afresh on purpose (they pay again; " + quests.string() +
             " is left as it is)",
         {character, file.string(), "--quests-afresh"},
         "game-host: warning: the quest state in " + quests.string() + " saved with the character file " +
             file.string() + " is not read (--quests-afresh)"},
        {"another character's quest folder", {character, file.string(), folder, otherQuests.string()},
         "or give --quests-afresh with another --quest-save folder (a new one) to start the quests of this character "
         "afresh",
         {character, file.string(), folder, (work / "new1").string(), "--quests-afresh"},
         "the quest folder " + (work / "new1").string() + " does not exist"},
        {"a quest folder of a character, with no character file", {folder, quests.string()},
         "or give another --quest-save folder (a new one) to play a new character", {folder, (work / "new2").string()},
         ""},
        {"a quest folder of a character, with a character file that is not there",
         {character, none.string(), folder, quests.string()},
         "or give another --quest-save folder (a new one) to play a new character",
         {character, none.string(), folder, (work / "new3").string()}, ""},
        {"an earlier save put back (a backup), with no --quest-save: its folder holds a later save's state",
         {character, file.string()},
         quests.string() + " now holds the quest state of a later save of " + file.string() +
             " (this file is an earlier save of it, put back): play the character file of that save with it, or give "
             "--quests-afresh to start its quests afresh on purpose (they pay again; ",
         {character, file.string(), "--quests-afresh"}, "its quests start afresh and pay again",
         [&] { fs::copy_file(backup, file, fs::copy_options::overwrite_existing); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (row.make) row.make();
        const auto mine = Snapshot(quests), theirs = Snapshot(otherQuests);
        const HostResult refused = run(row.refused);
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.errors.find(row.way), std::string::npos) << refused.errors;
        EXPECT_EQ(refused.errors.find("remove"), std::string::npos) << refused.errors;
        const HostResult on = run(row.on);
        EXPECT_EQ(on.code, 0) << on.errors;
        if (!row.said.empty()) {
            EXPECT_NE(on.errors.find(row.said), std::string::npos) << on.errors;
        }
        EXPECT_EQ(Snapshot(quests), mine) << "no other save touched";
        EXPECT_EQ(Snapshot(otherQuests), theirs) << "no other save touched";
    }
    // --quests-afresh with no quest folder says what it does.
    const HostResult plain = run({"--quests-afresh"});
    EXPECT_EQ(plain.code, 0) << plain.errors;
    EXPECT_NE(plain.errors.find("game-host: warning: --quests-afresh: no quest folder is given (--quest-save)"),
              std::string::npos)
        << plain.errors;
}

// A character file whose name holds a newline keeps its record whole: the
// next start finds its quest state, and nothing is paid again.
TEST_F(HostSavePlaces, ACharacterFileWhoseNameHoldsANewlinePlaysAgain) {
    const fs::path odd = work / "hero\nnew.chr";
    const std::vector<std::string> args = {"--seed", "7", "--frames", "30", "--character", odd.string(),
                                           "--quest-save", quests.string()};
    const HostResult first = RunHost(args);
    ASSERT_EQ(first.code, 0) << first.errors;
    ASSERT_NE(first.out.find("a quest gives the hero 150 gold"), std::string::npos) << first.out;
    const HostResult next = RunHost(args);
    EXPECT_EQ(next.code, 0) << next.errors;
    EXPECT_NE(next.out.find("quests read from " + quests.string()), std::string::npos) << next.out;
    EXPECT_EQ(next.out.find("a quest gives the hero 150 gold"), std::string::npos) << next.out;
}

// The user's own file at the lock's name, with something in it, is locked
// while the game plays but never removed: the game removes only a lock file
// as a game makes it (empty).
TEST_F(HostSaveLocks, AUsersOwnFileAtTheLocksNameIsNeverRemoved) {
    MakeCharacterFile();
    const fs::path lock = work / ".hero.chr.lock";
    const std::vector<uint8_t> notes = {'m', 'i', 'n', 'e', '\n'};
    WriteBytes(lock, notes);
    fs::permissions(lock, fs::perms(0600));
    const HostResult run = RunHost({"--frames", "0", "--character", file.string()});
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(ReadFile(lock.string()), notes);
}

// Every failed stat of the character file in a whole run, at its start or
// in its save (the mode and owner the save carries over, the fingerprint of
// the file it replaces), fails the run: never a save called made, and the
// file as it was.
TEST_F(HostSaveFaults, AnIOErrorOnTheCharacterFileFailsItsSave) {
    MakeCharacterFile();
    const fs::path calls = state / "calls.txt";
    HostRunOptions listing;
    listing.failCalls = "open /nonexistent/none";  // the library loaded, nothing failing
    listing.environment = {"GAME_CALLS_UNDER=" + work.string(), "GAME_LIST_CALLS=" + calls.string()};
    const std::vector<std::string> args = {"--frames", "3", "--character", file.string()};
    fs::create_directories(state);
    ASSERT_EQ(RunHost(args, listing).code, 0);
    std::vector<int> stats;
    {
        std::ifstream list(calls);
        std::string line;
        for (int n = 1; std::getline(list, line); ++n)
            if (line == "stat " + file.string()) stats.push_back(n);
    }
    ASSERT_GE(stats.size(), 3u);
    for (int n : stats) {
        SCOPED_TRACE("the stat that is call " + std::to_string(n));
        MakeCharacterFile();
        const std::vector<uint8_t> before = ReadFile(file.string());
        HostRunOptions options;
        options.failCalls = "open /nonexistent/none";
        options.environment = {"GAME_CALLS_UNDER=" + work.string(), "GAME_FAIL_CALL=" + std::to_string(n)};
        const HostResult run = RunHost(args, options);
        EXPECT_EQ(run.code, 1) << run.out << run.errors;
        EXPECT_EQ(run.out.find("character saved in"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(file.string()), before);
    }
}

// A quest folder kept in another folder than its character file: the save
// is made only once the folder that holds it has synced (else a crash could
// lose the quest state and keep the character), whether that folder was
// there already or the start made it (then the folder above it too).
TEST_F(HostSaveFaults, AQuestFolderElsewhereIsMadeOnlyOnceItsFolderSynced) {
    const fs::path elsewhere = work / "elsewhere";
    struct Row {
        const char* why;
        fs::path folder;  // the --quest-save folder
    } rows[] = {
        {"in a folder that is there", elsewhere / "quests"},
        {"in a folder the start made", elsewhere / "new" / "quests"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        fs::remove_all(state);
        fs::remove_all(elsewhere);
        MakeCharacterFile();
        fs::create_directories(elsewhere);
        HostRunOptions options;
        options.failFolderSyncs = elsewhere.string();
        const HostResult run =
            RunHost({"--frames", "3", "--character", file.string(), "--quest-save", row.folder.string()}, options);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out.find("character saved in"), std::string::npos) << run.out;
        EXPECT_NE(run.errors.find("cannot sync the folder \"" + elsewhere.string() + "\""), std::string::npos)
            << run.errors;
    }
}

// A save the superuser played (for the user, in the user's folders, with
// umask 077) stays the user's: every file it made, the quest folder's files
// (and the folders made for it) and the records and locks in the user's
// state folder too, whether that folder was there or the superuser made it,
// is the user's, and the user's next start plays it as saved, its quest
// paid once.
TEST_F(HostSaveLocks, ASaveTheSuperuserPlayedStaysTheUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can play for another user";
    constexpr int kUser = 65534;
    for (const bool stateThere : {true, false}) {
        SCOPED_TRACE(stateThere ? "the user's state folder there" : "no state folder yet, nor the quest folder's");
        const fs::path questsAt = stateThere ? quests : work / "new" / "quests";
        const std::vector<std::string> args = {"--seed", "101", "--character", file.string(), "--quest-save",
                                               questsAt.string()};
        fs::remove_all(state);
        fs::remove_all(quests);
        MakeCharacterFile();
        if (!stateThere) fs::remove_all(state / "game-host");
        for (const fs::path& top : {work, state}) {
            ASSERT_EQ(::chown(top.c_str(), kUser, kUser), 0);
            for (const auto& entry : fs::recursive_directory_iterator(top))
                ASSERT_EQ(::lchown(entry.path().c_str(), kUser, kUser), 0) << entry.path();
        }
        ASSERT_EQ(::chmod(work.c_str(), 0755), 0);
        const mode_t umask = ::umask(077);
        const HostResult root = RunHost(args);
        ::umask(umask);
        ASSERT_EQ(root.code, 0) << root.errors;
        EXPECT_EQ(QuestGifts(root.out), (std::vector<std::string>{"150 gold", "100 gold and 500 experience"}));
        for (const fs::path& top : {state, work})
            for (const auto& entry : fs::recursive_directory_iterator(top)) {
                struct stat info;
                ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
                EXPECT_EQ(info.st_uid, uid_t(kUser)) << entry.path();
            }
        HostRunOptions user;
        user.asUser = kUser;
        const HostResult next = RunHost(args, user);
        EXPECT_EQ(next.code, 0) << next.errors;
        EXPECT_NE(next.out.find("quests read from " + questsAt.string() + ": 1 finished"), std::string::npos)
            << next.out;
        EXPECT_EQ(QuestGifts(next.out), std::vector<std::string>{}) << "each reward once";
    }
}

// The second guard of a save cannot be switched off, and a refusal always
// says why: a second game started in namespaces of its own while the first
// plays is refused, with its lock files removed (unshare -rn: its own user
// and network namespaces) or not, and with the reason when the holder
// cannot be named (unshare -pf: its own process ids, where the first's is
// none).
TEST_F(HostSaveLocks, ASecondGameInANamespaceOfItsOwnIsRefused) {
    const fs::path lock = work / ".hero.chr.lock";
    const std::string removed = " plays it (it holds the save, though its lock file " + lock.string() +
                                " was removed while it plays); start again once that process ends";
    struct Row {
        const char* why;
        std::string unshare;   // the second game's namespaces
        bool locksRemoved;     // the first's lock file beside the save removed first
        std::string line;      // what follows "the character file <file> is not played: ", "<pid>" for the first's
    } rows[] = {
        {"its own user and network, the lock file removed", "-rn", true, "process <pid>" + removed},
        {"its own process ids: the lock file's holder cannot be named", "-pf --mount-proc", false,
         "its lock " + lock.string() +
             " is held by another process (another game that plays it, or a program that holds that file); start "
             "again once that process ends"},
        {"its own process ids, the lock file removed: the state folder's holder cannot be named",
         "-pf --mount-proc", true, "another process" + removed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (::system(("unshare " + row.unshare + " true >/dev/null 2>&1").c_str()) != 0) {
            std::printf("skipped here: no unshare %s\n", row.unshare.c_str());
            continue;
        }
        fs::remove_all(state);
        MakeCharacterFile();
        HostResult second;
        pid_t first = 0;
        HostRunOptions options;
        options.stopRenames = file.string();  // the save at its exit
        options.started = &first;
        options.whileStopped = [&] {
            if (row.locksRemoved) fs::remove(lock);
            const std::string command = "cd / && unshare " + row.unshare + " " + std::string(GAME_HOST) +
                                        " --frames 3 --character " + file.string() + " >" + (work / "out").string() +
                                        " 2>" + (work / "errors").string();
            second.code = WEXITSTATUS(::system(command.c_str()));
            second.errors = Text(work / "errors");
            fs::remove(work / "out"), fs::remove(work / "errors");
        };
        const HostResult played = RunHost({"--frames", "3", "--character", file.string()}, options);
        EXPECT_EQ(played.code, 0) << played.errors;
        std::string line = row.line;
        if (const size_t at = line.find("<pid>"); at != std::string::npos) line.replace(at, 5, std::to_string(first));
        EXPECT_EQ(second.code, 1);
        EXPECT_EQ(second.errors, "game-host: the character file " + file.string() + " is not played: " + line +
                                     "; every file is left as it is\n");
    }
}

// A character file refused as damaged gets no warning about its quest
// folder first: one line, the refusal.
TEST_F(HostSavePairs, ADamagedCharacterIsRefusedWithNoWarningAboutItsQuests) {
    MakeCharacterFile();
    std::vector<uint8_t> bytes = ReadFile(file.string());
    bytes.resize(bytes.size() / 2);
    WriteBytes(file, bytes);
    const HostResult run =
        RunHost({"--frames", "3", "--character", file.string(), "--quest-save", (work / "missing").string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.errors.rfind("game-host: cannot read the character file " + file.string() + ": ", 0), 0u)
        << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_EQ(ReadFile(file.string()), bytes);
}

}  // namespace
}  // namespace GAME::test
