// The player's character file: the golden stream, the version gates and the
// guards against files that promise more than they hold, and the token store.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Engine/EventManager.h"
#include "Engine/IOStream.h"
#include "Game/characters/PlayerGameInterface.h"
#include "Game/core/GameEngine.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/Skill.h"
#include "tests/characters/PlayerFixture.h"

namespace GAME::test {
namespace {

// Checks that a character written by StreamProperties is read back whole, and that streams from
// older versions, damaged streams and streams with impossible values are handled as intended.
// Streams come from three sources: a prepared player's own output, a StreamBuilder that writes
// keys by hand, and copies of valid output with chosen bytes changed. The same StreamProperties
// call reads and writes, depending on the stream it gets, so keys must appear in the same order
// both ways. Difficulty and tutorial state live in the engine and not in the player, so tests set
// and reset them around each read.
std::vector<uint8_t> Written(Player& player) {
    IOStreamWrite out;
    player.StreamProperties(&out);
    return out.GetBytes();
}

// Four consecutive words from one number: Id(120) is 120 to 123 and Id(121) is 121 to 124. They
// overlap in words but differ as whole ids.
UniqueId Id(uint32_t n) { return UniqueId(n, n + 1, n + 2, n + 3); }

// Keeps a copy of each settings block it is handed, so a test can count the calls and look at the
// values after the read.
class RecordingInterface : public PlayerGameInterface {
public:
    void RestoreUISettings(const PlayerSave_UISetting& settings) override { restored.push_back(settings); }
    std::vector<PlayerSave_UISetting> restored;
};

// The stream a player of an older (or hand-made) version wrote, with the
// sections after the player's own group taken from a real player.
struct StreamBuilder {
    // The parts must be called in the order Header, Tutorial, Lists, Tail, Sections. For version 5
    // the caller writes "isInMainQuest" itself, between Header and Tutorial.
    IOStreamWrite out;
    void Header(uint32_t version) {
        // The version stands before the block opens, so a reader knows it before it meets any key
        // that depends on it. The block opened here is closed in Tail.
        out.StreamUInt32("playerVersion", version);
        out.BeginBlock();
        std::u16string name = u"Old";
        out.StreamWString("myPlayerName", name);
    }
    void Tutorial(uint32_t count, int32_t page) {
        bool off = true;
        out.StreamBool("disableAutoPopV2", off);
        out.StreamUInt32("numTutorialPagesV2", count);
        // Writes as many pages as the count says, even when the count is not the usual 36, so the
        // stream stays well formed and only the number is unusual.
        for (uint32_t i = 0; i < count; ++i) out.StreamInt32("currentPageV2", page);
    }
    void Lists(int32_t check) {
        // One row for each list: its version check, its size key and its id key. The three
        // sections have the same shape and differ only in these names.
        const char* keys[][3] = {{"versionCheckTeleportInfo", "teleportUIDsSize", "teleportUID"},
                                 {"versionCheckMovementInfo", "markerUIDsSize", "markerUID"},
                                 {"versionCheckRespawnInfo", "respawnUIDsSize", "respawnUID"}};
        for (auto& key : keys) {
            out.StreamInt32(key[0], check);
            // Any other check value is followed by no sizes and no ids, which is the form a reader
            // expects when it skips the lists.
            if (check != 1) continue;
            for (int d = 0; d < 3; ++d) {
                // Only the middle difficulty gets an id, so the sizes are 0, 1, 0. A reader that
                // mixed up the difficulties would find Id(70) in the wrong one or miss it.
                uint32_t size = d == 1 ? 1 : 0;
                out.StreamUInt32(key[1], size);
                UniqueId id = Id(70);
                if (size) out.StreamUniqueId(key[2], id);
            }
        }
        int32_t respawn = 1;
        out.StreamInt32("versionRespawnPoint", respawn);
        for (int d = 0; d < 3; ++d) {
            // The respawn points are written whatever the check was, one for each difficulty, and
            // only the last one is set.
            UniqueId id = d == 2 ? Id(90) : UniqueId();
            out.StreamUniqueId("strategicMovementRespawnPoint[i]", id);
        }
    }
    void Tail(uint32_t version, uint32_t money) {
        out.StreamUInt32("money", money);
        int32_t compass = 2;
        out.StreamInt32("compassState", compass);
        bool help = false, alternate = true, enabled = true;
        out.StreamBool("skillWindowShowHelp", help);
        out.StreamBool("alternateConfig", alternate);
        out.StreamBool("alternateConfigEnabled", enabled);
        std::string texture = "old.tex";
        out.StreamString("playerTexture", texture);
        int32_t temp = 1;
        // Each later key has its own gate: "temp" appears from version 3 and "hasBeenInGame" from
        // version 4. A version 2 file therefore ends its block right after the texture.
        if (version > 2) out.StreamInt32("temp", temp);
        bool inGame = true;
        if (version > 3) out.StreamBool("hasBeenInGame", inGame);
        out.EndBlock();
    }
    // The companions' sections, as a player of the same record writes them.
    void Sections(Player& player) {
        // The order is that of the player's own stream and must stay so, because the keys are read
        // in sequence. The player passed in supplies only the contents.
        player.GetSkillManager().StreamProperties(&out);
        player.StreamPropertiesUI(&out);
        player.GetExperienceLevelControl().StreamProperties(&out);
        player.GetCharacterBio().StreamProperties(&out);
        player.GetPlayStats().StreamProperties(&out);
        player.StreamPropertiesInventory(&out);
        player.GetPlayerHotSlotCtrl()->StreamProperties(&out);
    }
};

class PlayerSaveTest : public PlayerTest {
protected:
    // Every value the player's own group and its sections carry, set apart from the defaults.
    Player* Prepared() {
        Player* player = MakeHero();
        player->SetIsControllingCharacter(true);  // the inventory sections are written too
        player->SetPlayerName(u"Aelis");
        player->SetIsInMainQuest(false);
        // Rows are difficulties. No two rows are alike and each has a zero, so empty lists are
        // covered and lists swapped between difficulties would show.
        const uint32_t counts[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}};  // teleports, markers, respawns
        for (int d = 0; d < 3; ++d) {
            SetDifficulty(d);
            // Each id encodes where it belongs: 100 for each difficulty, plus 0 for teleports, 10
            // for markers and 20 for respawns. The two respawns of difficulty 1 are thus Id(120)
            // and Id(121).
            for (uint32_t i = 0; i < counts[d][0]; ++i) player->AddTeleportUID(Id(100 * d + i));
            for (uint32_t i = 0; i < counts[d][1]; ++i) player->AddMarkerUID(Id(100 * d + 10 + i));
            for (uint32_t i = 0; i < counts[d][2]; ++i) player->AddRespawnUID(Id(100 * d + 20 + i));
        }
        // The add and clear calls act on the engine's current difficulty, so it is switched to 2
        // for the clear and back to 0 before the rest is set.
        SetDifficulty(2);
        player->ClearRespawnLocation();  // one respawn point unset
        SetDifficulty(0);
        player->AddMoney(1234);
        // Tutorial pages and the pop-up switch belong to the engine, so this changes state that
        // every later player in the same test shares.
        gGameEngine->UnlockTutorialPage(4, false);
        gGameEngine->UnlockTutorialPage(9, false);
        gGameEngine->UnlockTutorialPage(30, false);
        gGameEngine->SetDisableTutorialAutoPop(true);
        player->SetCompassState(3);
        player->SetSkillWindowShowHelp(false);
        player->SetAlternateConfig(true);
        player->EnableAlternateConfig();
        player->SetPlayerTexture("blue.tex");
        player->SetGreatestDifficultyCompleted(1);
        player->SetHasBeenInGame(true);
        // Both skills come from the hero's tree record, where they start at level 0. The lookup
        // result is used without a check, so the tree must name them.
        Objects().GetObject<Skill>(player->FindSkillId("Records/Test/Swing.dbr"))->SetSkillLevel(4);
        Objects().GetObject<Skill>(player->FindSkillId("Records/Test/Guard.dbr"))->SetSkillLevel(2);
        player->GetExperienceLevelControl().SetLevelAndExperience(5, 480);
        player->IncrementBaseAttribute(CharAttributeType(1), 12.0f);
        player->IncrementBaseAttribute(CharAttributeType(5), 40.0f);
        player->GetPlayStats().IncrementKills(30, 7);
        return player;
    }
};

TEST_F(PlayerSaveTest, APreparedPlayerWritesTheGoldenStreamAndAFreshPlayerReadsItBack) {
    Player* player = Prepared();
    const std::vector<uint8_t> bytes = Written(*player);
    const std::string golden = TestDataDir() + "/Player/PlayerSave.chr";
    // When the variable is set the golden file is replaced before it is compared. The temporary
    // stream closes at the end of its statement, so ReadFile sees the complete file.
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::filesystem::create_directories(TestDataDir() + "/Player");
        std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_EQ(bytes, ReadFile(golden)) << "GAME_WRITE_FIXTURES=1 rewrites " << golden;

    // The engine still holds the tutorial state that Prepared set. Without this reset the checks
    // below would pass even if the read restored nothing.
    gGameEngine->ResetTutorialState();
    gGameEngine->SetDisableTutorialAutoPop(false);
    Player* fresh = MakeHero();
    fresh->SetIsControllingCharacter(true);
    RecordingInterface ui;
    fresh->SetGameInterface(&ui);
    IOStreamRead in(bytes, IOStream::kState);
    EXPECT_TRUE(fresh->StreamProperties(&in));
    EXPECT_TRUE(in.IsUsable());
    // Writing the fresh player again and comparing all the bytes covers every written value at
    // once, including those with no check of their own below.
    EXPECT_EQ(Written(*fresh), bytes) << "every value written is restored";
    EXPECT_EQ(fresh->GetPlayerName(), u"Aelis");
    // 1484 in total. The fresh player already had the record's 250, so the read has to replace the
    // purse; adding to it would give 1734.
    EXPECT_EQ(fresh->GetCurrentMoney(), 250u + 1234u);
    EXPECT_TRUE(gGameEngine->IsTutorialPageUnlocked(30));
    EXPECT_FALSE(gGameEngine->IsTutorialPageUnlocked(5));
    EXPECT_TRUE(gGameEngine->GetDisableTutorialAutoPop());
    // The lists are kept by difficulty and the getters answer for the current one. For difficulty
    // 1 two respawns were added, and the later one, Id(121), is the current point.
    SetDifficulty(1);
    EXPECT_EQ(fresh->GetRespawnUIDs(), (std::vector<UniqueId>{Id(120), Id(121)}));
    EXPECT_TRUE(fresh->IsCurrentRespawnPoint(Id(121)));
    EXPECT_EQ(fresh->GetGreatestDifficultyCompleted(), GameDifficulty_Epic);
    EXPECT_EQ(fresh->GetPlayerTexture(), "blue.tex");
    EXPECT_EQ(Objects().GetObject<Skill>(fresh->FindSkillId("Records/Test/Swing.dbr"))->GetSkillLevel(), 4u);
    EXPECT_EQ(fresh->GetCharLevel(), 5u);
    ASSERT_EQ(ui.restored.size(), 1u) << "the settings block goes to the host's interface";
    EXPECT_TRUE(ui.restored[0].skillSettings[0].active);
    EXPECT_FALSE(ui.restored[0].skillSettings[1].active);
}

TEST_F(PlayerSaveTest, OlderVersionsLackTheirLaterKeysAndStillReadBack) {
    struct Case {
        uint32_t version;
        int32_t greatest;  // as reported: "temp" read back, or 0 when absent (3 reports as 0)
        bool inGame;
        const char* why;
    } cases[] = {
        {2, 0, false, "version 2: no \"temp\", \"hasBeenInGame\" nor \"isInMainQuest\""},
        {4, 1, true, "version 4: \"temp\" and \"hasBeenInGame\" but no \"isInMainQuest\""},
    };
    // Tail writes 1 as "temp" and true as "hasBeenInGame" where the version has those keys. The
    // version 2 case must therefore report the defaults 0 and false, and the version 4 case the
    // written values.
    for (const Case& c : cases) {
        StreamBuilder file;
        file.Header(c.version);
        file.Tutorial(36, -1);
        file.Lists(1);
        file.Tail(c.version, 77);
        // The sections come from an unchanged hero of the same record, so the values checked below
        // can come only from the hand-written part.
        file.Sections(*MakeHero());
        Player* player = MakeHero();
        IOStreamRead in(file.out.GetBytes(), IOStream::kState);
        EXPECT_TRUE(player->StreamProperties(&in)) << c.why;
        EXPECT_TRUE(in.IsUsable()) << c.why;
        EXPECT_EQ(player->GetPlayerName(), u"Old") << c.why;
        EXPECT_TRUE(player->IsInMainQuest()) << c.why << ": the constructor's value stays";
        EXPECT_EQ(player->GetCurrentMoney(), 77u) << c.why;
        EXPECT_EQ(player->GetPlayerTexture(), "old.tex") << c.why;
        EXPECT_EQ(player->HasBeenInGame(), c.inGame) << c.why;
        EXPECT_EQ(player->GetGreatestDifficultyCompleted(), c.greatest) << c.why;
        // The builder put Id(70) in the lists of difficulty 1 and Id(90) as the respawn point of
        // difficulty 2, so each is looked up under its own. The last call restores 0 for the next
        // case.
        SetDifficulty(1);
        EXPECT_TRUE(player->IsTeleportUIDKnown(Id(70))) << c.why;
        SetDifficulty(2);
        EXPECT_TRUE(player->IsCurrentRespawnPoint(Id(90))) << c.why;
        SetDifficulty(0);
    }
}

TEST_F(PlayerSaveTest, GuardsAgainstFilesThatDoNotHoldWhatTheyPromise) {
    {
        SCOPED_TRACE("a tutorial count other than 36 is read without unlocking a page");
        StreamBuilder file;
        file.Header(5);
        bool quest = true;
        file.out.StreamBool("isInMainQuest", quest);
        // Three entries, each with page 7. The reader must still consume all three, or the next
        // key would not be the one it expects, and money would not read back as 5.
        file.Tutorial(3, 7);
        file.Lists(1);
        file.Tail(5, 5);
        file.Sections(*MakeHero());
        Player* player = MakeHero();
        IOStreamRead in(file.out.GetBytes(), IOStream::kState);
        EXPECT_TRUE(player->StreamProperties(&in)) << "a well-formed file";
        EXPECT_FALSE(gGameEngine->IsTutorialPageUnlocked(7));
        EXPECT_EQ(player->GetCurrentMoney(), 5u) << "the rest of the stream stays in step";
    }
    {
        SCOPED_TRACE("a version check other than 1 skips the lists");
        StreamBuilder file;
        file.Header(5);
        bool quest = false;
        file.out.StreamBool("isInMainQuest", quest);
        file.Tutorial(36, -1);
        // Writes three version checks of 2 and no lists. The respawn points still follow, so a
        // reader that skipped too much or too little would lose its place before the money.
        file.Lists(2);
        file.Tail(5, 6);
        file.Sections(*MakeHero());
        Player* player = MakeHero();
        IOStreamRead in(file.out.GetBytes(), IOStream::kState);
        EXPECT_TRUE(player->StreamProperties(&in)) << "a well-formed file";
        EXPECT_FALSE(player->IsInMainQuest());
        SetDifficulty(1);
        EXPECT_TRUE(player->GetTeleportUIDs().empty());
        SetDifficulty(0);
        EXPECT_EQ(player->GetCurrentMoney(), 6u);
    }
    {
        SCOPED_TRACE("a stream cut short after a teleport count of 1000 ends the read cleanly");
        StreamBuilder file;
        // The stream stops inside the first list: its size says 1000, one id follows, and the
        // block is never closed. The builder's other parts are left out for that reason.
        file.Header(5);
        bool quest = true;
        file.out.StreamBool("isInMainQuest", quest);
        file.Tutorial(36, -1);
        int32_t check = 1;
        file.out.StreamInt32("versionCheckTeleportInfo", check);
        uint32_t size = 1000;
        file.out.StreamUInt32("teleportUIDsSize", size);
        UniqueId id = Id(5);
        file.out.StreamUniqueId("teleportUID", id);
        Player* player = MakeHero();
        IOStreamRead in(file.out.GetBytes(), IOStream::kState);
        EXPECT_FALSE(player->StreamProperties(&in)) << "the file lacks what it promised";
        // The one id that was there is kept although the read as a whole reports failure. The loop
        // ends at the first missing entry and does not run to 1000.
        EXPECT_EQ(player->GetTeleportUIDs(), std::vector<UniqueId>{Id(5)});
        EXPECT_TRUE(log.Contains("1 of 1000")) << "the short list is logged";
    }
}

// The host plays a character only when its file read whole: every way a file
// can be short, damaged or of another version makes the read report failure,
// and a version this game does not read is not read at all.
TEST_F(PlayerSaveTest, AReadReportsWhetherTheWholeCharacterWasThere) {
    Player* player = Prepared();
    const std::vector<uint8_t> whole = Written(*player);
    auto cut = [&](size_t size) { return std::vector<uint8_t>(whole.begin(), whole.begin() + size); };
    auto version = [&](uint8_t v) {
        std::vector<uint8_t> bytes = whole;
        // The entry takes 1 byte of kind, 2 of key length and the 13 letters of "playerVersion",
        // which makes 16. After the 8-byte header the value starts at byte 24, and changing its
        // low byte is enough for small versions.
        bytes[8 + 16] = v;  // after the header and the "playerVersion" entry's kind, key length and key
        return bytes;
    };
    // A letter of the last key of that name changes case: the entry no longer reads.
    auto changedKey = [&](const std::string& key) {
        std::vector<uint8_t> bytes = whole;
        // Searches from the end, since the same letters may occur earlier as part of another key
        // or value.
        auto at = std::find_end(bytes.begin(), bytes.end(), key.begin(), key.end());
        EXPECT_NE(at, bytes.end()) << key;
        // Flipping bit 0x20 changes the case of an ASCII letter: 'm', 0x6D, becomes 'M', 0x4D. The
        // length stays the same, so only the key's name is wrong and the entries after it keep
        // their positions.
        if (at != bytes.end()) *at ^= 0x20;
        return bytes;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        bool read;
        const char* why;
    } cases[] = {
        {whole, true, "the whole file"},
        {cut(whole.size() - 1), false, "cut before its last end of block"},
        {cut(whole.size() / 2), false, "cut in the middle"},
        {cut(9), false, "cut inside the first entry"},
        {changedKey("money"), false, "a key of the player's own group changed"},
        {changedKey("controllerStreamed"), false, "a key of a later section changed"},
        {version(0), false, "version 0 was never written"},
        {version(6), false, "a later game's file"},
    };
    for (const Case& c : cases) {
        Player* fresh = MakeHero();
        fresh->SetIsControllingCharacter(true);
        IOStreamRead in(c.bytes, IOStream::kState);
        // Both conditions count. A read that succeeds but leaves bytes behind has not taken the
        // whole character, so it is treated as not read.
        EXPECT_EQ(fresh->StreamProperties(&in) && in.AtEnd(), c.read) << c.why;
        // The error text must be empty exactly when the file was read, so no failure goes without
        // a reason.
        EXPECT_EQ(in.GetError().empty(), c.read) << c.why << ": " << in.GetError();
    }
    Player* fresh = MakeHero();
    // Read apart from the loop to check the exact message, and to show that the version is judged
    // before the name is taken.
    IOStreamRead later(version(6), IOStream::kState);
    EXPECT_FALSE(fresh->StreamProperties(&later));
    EXPECT_EQ(later.GetError(), "character version 6 is not one this game reads");
    EXPECT_NE(fresh->GetPlayerName(), u"Aelis") << "nothing of a later version is taken";
}

// A well-formed file whose values this game would not keep (a level outside
// the level table, experience that is not its level's, money beyond the
// purse's limit, a base attribute or a statistic that is not a finite number
// of 0 or more, a difficulty that does not exist) is refused like a damaged
// one, with its reason, and the values refused are not taken.
TEST_F(PlayerSaveTest, ValuesTheRecordsDoNotAllowAreRefusedLikeADamagedFile) {
    // With this equation level n begins at (n - 1) * 100: level 5 covers 400 to 499 and level 10,
    // the last, begins at 900. The limits in the cases below follow from these two values.
    AddRecord("Records/Test/Levels.dbr", "experienceLevelEquation = playerLevel * 100\nmaxPlayerLevel = 10\n");
    AddRecord("Records/Test/LevelledHero.dbr",
              "Class = Player\ncharacterLife = 100\ncharacterStrength = 20\nlevelFileName = Records/Test/Levels.dbr\n");
    auto make = [] {
        Player* player = Objects().CreateObjectFromFile<Player>("Records/Test/LevelledHero.dbr");
        player->SetIsControllingCharacter(true);
        return player;
    };
    Player* saved = make();
    saved->GetExperienceLevelControl().SetLevelAndExperience(5, 450);  // level 5 lasts from 400 to 499
    saved->SetGreatestDifficultyCompleted(1);
    const std::vector<uint8_t> whole = Written(*saved);
    // The value of the nth entry of that kind and key, set to word (in the file as written, or in bytes).
    auto with = [&](IOStream::EntryKind kind, const std::string& key, int nth, uint32_t word,
                    std::vector<uint8_t> bytes = {}) {
        // An empty argument means the file as written. Passing the result of another call combines
        // two changes, as when the inner call sets level 10 and the outer one sets the experience.
        if (bytes.empty()) bytes = whole;
        // The search pattern is the entry's kind, its key length with the low byte first, and the
        // key. This separates entries that share a key, such as the Int32 "temp" of the difficulty
        // and the Float "temp" of the attributes, and avoids longer keys that contain this one.
        std::vector<uint8_t> entry = {uint8_t(kind), uint8_t(key.size()), uint8_t(key.size() >> 8)};
        entry.insert(entry.end(), key.begin(), key.end());
        auto at = bytes.begin();
        for (int i = 0; i <= nth; ++i) {
            // nth counts from 0, and each further search starts one byte after the last match. For
            // Float "temp", 0 is strength, 1 dexterity, 2 intelligence, 3 life and 4 mana.
            at = std::search(i == 0 ? bytes.begin() : at + 1, bytes.end(), entry.begin(), entry.end());
            if (at == bytes.end()) {
                // A key that is not found fails the test here and returns the bytes unchanged, so
                // nothing is written past the end of the vector.
                ADD_FAILURE() << key << " #" << nth;
                return bytes;
            }
        }
        const size_t value = size_t(at - bytes.begin()) + entry.size();
        // Overwrites the 4-byte value in place, low byte first. The size of the file does not
        // change, so the stream stays well formed and only the value can be the reason for a
        // refusal.
        for (int b = 0; b < 4; ++b) bytes[value + size_t(b)] = uint8_t(word >> (8 * b));
        return bytes;
    };
    using K = IOStream::EntryKind;
    const char* level = "currentStats.charLevel";
    const char* experience = "currentStats.experiencePoints";
    // Gives a float's bit pattern as an integer, so that NaN, the infinities and negative numbers
    // go through the same 32-bit word as the other values.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;  // empty: read
        const char* why;
    } cases[] = {
        {whole, "", "the file as written"},
        {with(K::UInt32, experience, 0, 400), "", "the first experience of the level"},
        {with(K::UInt32, experience, 0, 499), "", "the last experience of the level"},
        {with(K::UInt32, level, 0, 0), "level 0 is below the first", "level 0"},
        {with(K::UInt32, level, 0, 11), "level 11 is beyond the maximum, 10", "one past the maximum"},
        {with(K::UInt32, level, 0, 0xFFFFFFFF), "level 4294967295 is beyond the maximum, 10", "the largest level"},
        {with(K::UInt32, experience, 0, 399), "experience 399 is not that of level 5 (400 to 499)",
         "too little experience for the level"},
        {with(K::UInt32, experience, 0, 500), "experience 500 is not that of level 5 (400 to 499)",
         "enough experience for the next level"},
        {with(K::UInt32, experience, 0, 900, with(K::UInt32, level, 0, 10)), "",
         "the maximum level, where its experience begins"},
        {with(K::UInt32, experience, 0, 901, with(K::UInt32, level, 0, 10)),
         "experience 901 is not that of level 10 (900, the maximum level's)",
         "more experience than the maximum level keeps, which the game never gives"},
        {with(K::UInt32, experience, 0, 0xFFFFFFFF, with(K::UInt32, level, 0, 10)),
         "experience 4294967295 is not that of level 10 (900, the maximum level's)", "the largest experience"},
        {with(K::UInt32, "money", 0, 2000000000), "", "a purse full to its limit"},
        {with(K::UInt32, "money", 0, 2000000001), "money 2000000001 is beyond the purse's limit, 2000000000",
         "one past the purse's limit, which the game never saves"},
        {with(K::UInt32, "money", 0, 0xFFFFFFFF), "money 4294967295 is beyond the purse's limit, 2000000000",
         "the largest money"},
        {with(K::Float, "temp", 0, bits(nan)), "base strength nan is not a finite number of 0 or more",
         "strength not a number"},
        {with(K::Float, "temp", 1, bits(inf)), "base dexterity inf is not a finite number of 0 or more",
         "endless dexterity"},
        {with(K::Float, "temp", 2, bits(-inf)), "base intelligence -inf is not a finite number of 0 or more",
         "intelligence endlessly below nothing"},
        {with(K::Float, "temp", 3, bits(-1.0f)), "base life -1 is not a finite number of 0 or more",
         "life below nothing"},
        {with(K::Float, "temp", 4, bits(nan)), "base mana nan is not a finite number of 0 or more",
         "mana not a number"},
        {with(K::Float, "greatestDamageInflicted", 0, bits(inf)),
         "greatest damage inflicted inf is not a finite number of 0 or more", "an endless statistic"},
        {with(K::Float, "greatestDamageInflicted", 0, bits(nan)),
         "greatest damage inflicted nan is not a finite number of 0 or more", "a statistic not a number"},
        {with(K::Int32, "temp", 0, 4), "greatest difficulty completed 4 is none of 0 to 3",
         "a difficulty past the last"},
        {with(K::Int32, "temp", 0, 0xFFFFFFFF), "greatest difficulty completed -1 is none of 0 to 3",
         "a difficulty below the first"},
    };
    for (const Case& c : cases) {
        Player* fresh = make();
        IOStreamRead in(c.bytes, IOStream::kState);
        const bool read = fresh->StreamProperties(&in) && in.AtEnd();
        // An empty expected error marks a case that should read, so the same field gives both the
        // result and the message.
        EXPECT_EQ(read, c.error[0] == '\0') << c.why;
        EXPECT_EQ(in.GetError(), c.error) << c.why;
        if (read) continue;
        EXPECT_FALSE(in.IsUsable()) << c.why << ": nothing after the value is read";
        const ExperienceLevelControl& xp = fresh->GetExperienceLevelControl();
        // The sections are read in order, so the level depends on where the refusal came. Money is
        // refused before the level is reached, which leaves 1. A bad base attribute comes after
        // the level was taken, which leaves 5.
        if (xp.GetCharLevel() != 5) {
            EXPECT_EQ(xp.GetCharLevel(), 1u) << c.why << ": the record's level is kept";
        }
        // Checks all five base attributes in each refused case, not just the one that was changed.
        // isfinite is needed besides the comparison because plus infinity would pass a test for 0
        // or more.
        for (int type : {1, 2, 3, 4, 5}) {
            const float base = fresh->GetCharacterBio().GetBaseAttributes().GetBaseValue(CharAttributeType(type));
            EXPECT_TRUE(std::isfinite(base) && base >= 0.0f) << c.why << ": base " << type << " " << base;
        }
        // What a refused file held is not kept, so the character writes a file that reads.
        const float greatest = fresh->GetPlayStats().GetGreatestDamageInflicted();
        EXPECT_TRUE(std::isfinite(greatest) && greatest >= 0.0f) << c.why << ": greatest damage " << greatest;
    }
}

TEST_F(PlayerSaveTest, AControlledPlayersFileReadsIntoAStubControlledPlayer) {
    Player* controlled = MakeHero();
    controlled->SetIsControllingCharacter(true);
    controlled->SetPlayerTexture("red.tex");
    const std::vector<uint8_t> bytes = Written(*controlled);
    // This player is never marked as controlled, while the file holds the inventory sections of
    // one that was. They have to be consumed anyway, and the position at the end of the file
    // proves that they were.
    Player* stub = MakeHero();
    IOStreamRead in(bytes, IOStream::kState);
    EXPECT_TRUE(stub->StreamProperties(&in));
    EXPECT_TRUE(in.IsUsable());
    EXPECT_EQ(in.GetPosition(), bytes.size()) << "the inventory sections are read into spare controls";
    EXPECT_TRUE(log.Contains("without a player controller"));
    EXPECT_EQ(stub->GetPlayerTexture(), "red.tex");
}

TEST_F(PlayerSaveTest, TokensRoundTripAndAreAnnouncedOnceAtTheNextUpdate) {
    Player* player = MakeHero();
    player->GiveToken("gate");
    player->GiveToken("bridge");
    IOStreamWrite out;
    player->StreamPropertiesQuestTokens(&out);

    // The cast in HandleEvent relies on this handler being registered for GotToken events only. It
    // would be wrong for an event of another type.
    struct Heard : EventHandlerInterface {
        std::vector<std::string> tokens;
        void HandleEvent(const GameEvent* event) override {
            tokens.push_back(static_cast<const GameEvent_GotToken*>(event)->tokenName);
        }
    } heard;
    Singleton<EventManager>::Get()->Register("GameEvent_GotToken", &heard);
    Player* fresh = MakeHero();
    // The fresh player already holds one of the two saved tokens, so the read has one new token to
    // announce and one to pass over.
    fresh->GiveToken("bridge");
    fresh->SetSaveNeeded(false);
    IOStreamRead in(out.GetBytes(), IOStream::kState);
    fresh->StreamPropertiesQuestTokens(&in);
    EXPECT_FALSE(fresh->HasToken("gate")) << "pending until the next update";
    // The read only queues the tokens. This update moves them into the player's store and sends
    // the event, which is why HasToken changes between the two checks.
    fresh->UpdateSelf(10);
    EXPECT_TRUE(fresh->HasToken("gate"));
    EXPECT_EQ(heard.tokens, std::vector<std::string>{"gate"}) << "a token already held is not announced";
    fresh->UpdateSelf(10);
    EXPECT_EQ(heard.tokens.size(), 1u) << "announced once";
    EXPECT_EQ(fresh->GetTokens().size(), 2u);
    // The handler is a local of this test, so it must be unregistered before it goes out of scope,
    // or the event manager would keep a dangling pointer.
    Singleton<EventManager>::Get()->UnRegister("GameEvent_GotToken", &heard);

    // Writes out tokens that came from a read and an update. A third player must get both,
    // "bridge" and "gate", and holds them as pending because it is not updated.
    IOStreamWrite again;
    fresh->StreamPropertiesQuestTokens(&again);
    IOStreamRead reread(again.GetBytes(), IOStream::kState);
    Player* third = MakeHero();
    third->StreamPropertiesQuestTokens(&reread);
    EXPECT_EQ(third->GetPendingTokens().size(), 2u);

    IOStreamWrite cut;
    // The count promises 1000 tokens, but only one is written and the block is never closed. The
    // reader must stop when the stream runs out and keep the token it did get.
    int32_t version = 1, count = 1000;
    cut.StreamInt32("versionNumber", version);
    cut.BeginBlock();
    cut.StreamInt32("numberOfTriggerTokens", count);
    TriggerToken one("one");
    one.StreamProperties(&cut);
    IOStreamRead short_(cut.GetBytes(), IOStream::kState);
    Player* fourth = MakeHero();
    fourth->StreamPropertiesQuestTokens(&short_);
    EXPECT_EQ(fourth->GetPendingTokens().size(), 1u) << "a count the stream does not hold stops at its end";
}

}  // namespace
}  // namespace GAME::test
