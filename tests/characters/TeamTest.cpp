/*
 * Checks how two teams are ruled friend, foe or neither, and how teams are read from record texts
 * and sent in packets. Teams are built from a major and a minor number and put through
 * TeamManager's static rules. The PvP setting lives in the engine's shared game info, so tests
 * that depend on it set it before asking. A foe search's query groups are held against the same
 * rules, since a foe missing from them would never be found. Characters can be compared by
 * reference or by object id, and the id form has its own answers for equal and missing ids.
 */
#include <gtest/gtest.h>

#include "Engine/GameInfo.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class Teams : public EngineTest {};

// 'F' friend, 'X' foe, '-' neither.
char Relation(const Team& a, const Team& b) {
    // Both answers may be false, which gives '-'. Both being true breaks the rules and fails the
    // test, though 'F' is still returned because friendship is looked at first.
    bool friendly = TeamManager::IsFriend(a, b);
    bool foe = TeamManager::IsFoe(a, b);
    EXPECT_FALSE(friendly && foe);
    return friendly ? 'F' : foe ? 'X' : '-';
}

TEST_F(Teams, FriendFoeMatrixOfTheCommonTeams) {
    const Team teams[] = {
        TeamManager::BuildTeam(0, 4),  // friendly (any minor)
        TeamManager::BuildTeam(1, 2),  // hostile (any minor)
        TeamManager::BuildTeam(2, 0),  // human without a party
        TeamManager::BuildTeam(2, 5),  // human of party 5
        TeamManager::BuildTeam(3, 0),  // friendly monster
        TeamManager::BuildTeam(3, 1),  // monster hostile to every monster
        TeamManager::BuildTeam(3, 2),  // red monster
    };
    // Rows are the first argument and columns the second, in the order of the teams above. Row 2,
    // column 5 is 'X': a human without a party is a foe of monster 3.1. The table is symmetric. On
    // the diagonal, teams 1.2 and 3.1 are foes even of their own kind, and the human without a
    // party is neither friend nor foe to another.
    const char* expected[] = {
        "FXFFFFF",
        "XXXXXXX",
        "FX--XXX",
        "FX-FXXX",
        "FXXXFXF",
        "FXXXXXX",
        "FXXXFXF",
    };
    // The bound 7 has to match the teams, the rows and the length of each row: a new team needs
    // one more of each.
    for (int a = 0; a < 7; ++a)
        for (int b = 0; b < 7; ++b)
            EXPECT_EQ(Relation(teams[a], teams[b]), expected[a][b]) << "row " << a << " column " << b;
}

TEST_F(Teams, PairsOutsideTheCommonTable) {
    struct Case {
        Team a, b;
        bool pvp;
        char relation;
        const char* why;
    } cases[] = {
        {TeamManager::BuildTeam(2, 5), TeamManager::BuildTeam(2, 6), false, '-', "other party, no PvP"},
        {TeamManager::BuildTeam(2, 5), TeamManager::BuildTeam(2, 6), true, 'X', "other party with PvP"},
        {TeamManager::BuildTeam(2, 0), TeamManager::BuildTeam(2, 6), true, '-', "no party is nobody's foe"},
        {TeamManager::BuildTeam(2, 5), TeamManager::BuildTeam(2, 5), true, 'F', "same party with PvP"},
        {TeamManager::BuildTeam(3, 2), TeamManager::BuildTeam(3, 6), false, 'X', "red and blue monsters"},
        {TeamManager::BuildTeam(3, 2), TeamManager::BuildTeam(3, 2), false, 'F', "two red monsters"},
        {TeamManager::BuildTeam(3, 1), TeamManager::BuildTeam(3, 1), false, 'X', "two hostile monsters"},
        {TeamManager::BuildTeam(4, 0), TeamManager::BuildTeam(4, 0), false, 'X', "unknown family"},
        {TeamManager::BuildTeam(4, 0), TeamManager::BuildTeam(3, 0), false, 'X', "different families"},
        {Team(), TeamManager::BuildTeam(1, 0), false, 'X', "uninitialised is friendly, hostile wins"},
    };
    for (const Case& c : cases) {
        // Set for every row, because the setting would otherwise carry over from the row before:
        // "same party with PvP" would leave it on for the monsters.
        gEngine->GetGameInfo()->SetPvP(c.pvp);
        EXPECT_EQ(Relation(c.a, c.b), c.relation) << c.why;
    }
}

// A sight search asks the world only for the query groups of its foes: every
// foe must be filed under one of them, whatever the teams and the PvP rule.
TEST_F(Teams, FoeQueryGroupsHoldEveryFoe) {
    for (bool pvp : {false, true}) {
        gEngine->GetGameInfo()->SetPvP(pvp);
        // Majors 4 and 5 lie beyond the four families, so unknown ones are covered as well. Six
        // majors by eleven minors make 66 teams, and 66 × 66 = 4356 ordered pairs for each PvP
        // setting.
        for (uint32_t majorA = 0; majorA < 6; ++majorA)
            for (uint32_t minorA = 0; minorA < 11; ++minorA) {
                const Team a = TeamManager::BuildTeam(majorA, minorA);
                // Asked for after the PvP setting is made, so the groups and the IsFoe answers
                // below rest on the same rule.
                const uint32_t groups = TeamManager::FoeQueryGroups(a);
                for (uint32_t majorB = 0; majorB < 6; ++majorB)
                    for (uint32_t minorB = 0; minorB < 11; ++minorB) {
                        const Team b = TeamManager::BuildTeam(majorB, minorB);
                        // Checked in one direction: the groups may also hold teams that are no
                        // foes, which a search can still sort out, but no foe may be left out.
                        if (TeamManager::IsFoe(a, b)) {
                            EXPECT_TRUE(groups & b.QueryGroup()) << majorA << "." << minorA << " against " << majorB
                                                                 << "." << minorB << (pvp ? " with PvP" : "");
                        }
                    }
            }
    }
    // What the groups are for: a monster's search skips its own side.
    const Team monsters = TeamManager::DefaultMonsterTeam();
    EXPECT_FALSE(TeamManager::FoeQueryGroups(monsters) & monsters.QueryGroup());
    EXPECT_TRUE(TeamManager::FoeQueryGroups(monsters) & TeamManager::DefaultPlayerTeam().QueryGroup());

    // A character is filed under its team's group from its making on.
    Monster* monster = Objects().CreateObject<Monster>("Monster");
    EXPECT_EQ(monster->GetQueryGroups(), Team().QueryGroup());
    // The group must follow the change of team; a stale one would file the monster where its foes'
    // searches do not look.
    monster->SetTeam(TeamManager::BuildTeam(3, 9));
    EXPECT_EQ(monster->GetQueryGroups(), TeamManager::BuildTeam(3, 9).QueryGroup());
}

TEST_F(Teams, BuildersAndDefaults) {
    Team empty;
    EXPECT_FALSE(empty.IsInitialized());
    EXPECT_EQ(empty.GetTeamMajor(), 0u);
    EXPECT_EQ(TeamManager::DefaultPlayerTeam(), TeamManager::BuildTeam(2, 0));
    EXPECT_EQ(TeamManager::DefaultMonsterTeam(), TeamManager::BuildTeam(3, 0));
    // The invisible team shares major 0 with an unset team, so the initialised flag has to be
    // asked to tell them apart.
    EXPECT_TRUE(TeamManager::InvisibleTeam().IsInitialized());
    EXPECT_EQ(TeamManager::InvisibleTeam().GetTeamMajor(), 0u);
}

TEST_F(Teams, ConvertFromRecordTexts) {
    struct Case {
        const char* major;
        const char* minor;
        uint32_t wantMajor, wantMinor;
        bool wantInitialized;
        const char* why;
    } cases[] = {
        {"", "", 7, 7, true, "both empty: left as it was"},
        {"TeamMajor_Monster", "TeamMinorMonster_Blue", 3, 6, true, "blue monster"},
        {"TeamMajor_Human", "", 2, 7, true, "major only"},
        {"", "TeamMinorMonster_Violet", 7, 8, true, "minor only"},
        {"TeamMajor_Monster", "TeamMinorMonster_Hostile", 3, 7, false, "hostile minor leaves it to the default"},
        {"teammajor_monster", "Nonsense", 7, 7, true, "unknown texts change nothing"},
    };
    for (const Case& c : cases) {
        // Starting from 7.7, which no text in the table stands for, shows which half was written.
        // "teammajor_monster" leaves both at 7, so the match depends on letter case. The hostile
        // minor leaves the 7 in place but clears the initialised flag.
        Team team = TeamManager::BuildTeam(7, 7);
        team.ConvertFromHistoricalTeam(c.major, c.minor);
        EXPECT_EQ(team.GetTeamMajor(), c.wantMajor) << c.why;
        EXPECT_EQ(team.GetTeamMinor(), c.wantMinor) << c.why;
        EXPECT_EQ(team.IsInitialized(), c.wantInitialized) << c.why;
    }

    Team fresh;
    // Here the flag is unset from the start, and the conversion must not set it even though a
    // major is given.
    fresh.ConvertFromHistoricalTeam("TeamMajor_Hostile", "TeamMinorMonster_Hostile");
    EXPECT_FALSE(fresh.IsInitialized()) << "the creature then applies its default team";
}

TEST_F(Teams, WireFormRoundTrips) {
    // The first byte packs three things: the major in the low two bits, 4 for initialised and 8
    // for a minor that fits one byte. Team 3.255 gives 3 + 4 + 8 = 0x0F, team 2.256 gives 2 + 4 =
    // 0x06 with four bytes to follow, and an unset team gives 8 alone.
    struct Case {
        Team team;
        std::vector<uint8_t> bytes;
        const char* why;
    } cases[] = {
        {TeamManager::BuildTeam(3, 255), {0x0F, 0xFF}, "minor below 256 in one byte"},
        {TeamManager::BuildTeam(2, 256), {0x06, 0x00, 0x01, 0x00, 0x00}, "minor 256 in four, little-endian"},
        {Team(), {0x08, 0x00}, "uninitialised"},
        {TeamManager::BuildTeam(1, 0x12345678), {0x05, 0x78, 0x56, 0x34, 0x12}, "hostile with a large minor"},
    };
    for (const Case& c : cases) {
        NetPacketOutBuffer out;
        c.team.AddToPacket(out);
        EXPECT_EQ(out.GetBytes(), c.bytes) << c.why;
        NetPacketInBuffer in(out.GetBytes());
        // An initialised 9.9 matches no row, so a half that the read failed to overwrite would
        // show in the comparison.
        Team read = TeamManager::BuildTeam(9, 9);
        ASSERT_TRUE(read.RemoveFromPacket(in)) << c.why;
        EXPECT_EQ(read, c.team) << c.why;
        EXPECT_EQ(in.Remaining(), 0u) << c.why;
    }

    // Only the majors 0 to 3 travel.
    NetPacketOutBuffer out;
    // Major 6 is binary 110. Its low two bits are 10, so it leaves as major 2: 2 + 4 + 8 = 0x0E.
    TeamManager::BuildTeam(6, 1).AddToPacket(out);
    EXPECT_EQ(out.GetBytes()[0], 0x0E);

    // A short buffer leaves the team as it was.
    std::vector<uint8_t> cut = {0x06, 0x00, 0x01};
    NetPacketInBuffer in(cut);
    Team read = TeamManager::BuildTeam(3, 4);
    EXPECT_FALSE(read.RemoveFromPacket(in));
    EXPECT_EQ(read, TeamManager::BuildTeam(3, 4));
}

TEST_F(Teams, CharactersComparedByTheirTeams) {
    ObjectManager& objects = Objects();
    Player* player = objects.CreateObject<Player>("Player");
    Monster* monster = objects.CreateObject<Monster>("Monster");
    Monster* hostile = objects.CreateObject<Monster>("Monster");
    player->SetTeam(TeamManager::DefaultPlayerTeam());
    monster->SetTeam(TeamManager::DefaultMonsterTeam());
    hostile->SetTeam(TeamManager::BuildTeam(1, 0));

    EXPECT_TRUE(TeamManager::IsFoe(*player, *monster));
    EXPECT_TRUE(TeamManager::IsFoe(player->GetObjectId(), monster->GetObjectId()));
    EXPECT_FALSE(TeamManager::IsFriend(player->GetObjectId(), player->GetObjectId()))
        << "a player without a party is not its own friend";
    EXPECT_TRUE(TeamManager::IsFriend(monster->GetObjectId(), monster->GetObjectId()));
    // Equal ids are answered before the team rules are asked. The reference form below has no such
    // shortcut, so the same hostile monster is its own foe there.
    EXPECT_FALSE(TeamManager::IsFoe(hostile->GetObjectId(), hostile->GetObjectId()))
        << "the same id is never a foe, even a hostile one";
    EXPECT_TRUE(TeamManager::IsFoe(*hostile, *hostile));
    // An id that finds no character gives false for foe and friend alike, so a false from one does
    // not imply the other.
    EXPECT_FALSE(TeamManager::IsFoe(player->GetObjectId(), 4242)) << "missing character";
    EXPECT_FALSE(TeamManager::IsFriend(monster->GetObjectId(), 0));
}

}  // namespace
}  // namespace GAME::test
