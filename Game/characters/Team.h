#pragma once
// Teams of creatures and the friend/foe rules every hostile or friendly decision rests on.
#include <cstdint>
#include <string>

#include "Engine/CriticalSection.h"

namespace GAME {

class Character;
class NetPacketInBuffer;
class NetPacketOutBuffer;

// Major numbers (families) and the minor numbers of the monster family.
enum TeamMajor : uint32_t { TeamMajor_Friendly = 0, TeamMajor_Hostile = 1, TeamMajor_Human = 2, TeamMajor_Monster = 3 };
enum TeamMinorMonster : uint32_t {
    TeamMinorMonster_Friendly = 0,
    TeamMinorMonster_Hostile = 1,
    TeamMinorMonster_Red = 2,
    TeamMinorMonster_Orange = 3,
    TeamMinorMonster_Yellow = 4,
    TeamMinorMonster_Green = 5,
    TeamMinorMonster_Blue = 6,
    TeamMinorMonster_Indigo = 7,
    TeamMinorMonster_Violet = 8,
};

class Team {
public:
    Team() = default;
    // A team as it travels whole, its initialised flag included.
    Team(uint32_t major, uint32_t minor, bool initialized) : major_(major), minor_(minor), initialized_(initialized) {}

    void Set(uint32_t major, uint32_t minor);
    bool IsInitialized() const { return initialized_; }
    uint32_t GetTeamMajor() const { return major_; }
    uint32_t GetTeamMinor() const { return minor_; }

    bool IsFoe(const Team& other) const;
    bool IsFriend(const Team& other) const;
    // The one bit the world files a character of this team under
    // (Entity::SetQueryGroups): one per major and minor below 7, one per
    // major for the higher minors, and that of major 3 for higher majors.
    uint32_t QueryGroup() const;

    // Reads a team from the two texts of a creature record; unknown texts
    // leave the fields alone, and a hostile monster minor leaves the team
    // uninitialised so that the creature applies its default team.
    void ConvertFromHistoricalTeam(const std::string& major, const std::string& minor);

    // One flag byte (major & 3, initialised, "minor below 256"), then the
    // minor in one byte or four.
    void AddToPacket(NetPacketOutBuffer& buffer) const;
    // False, with the team unchanged, when the buffer runs out.
    bool RemoveFromPacket(NetPacketInBuffer& buffer);

    bool operator==(const Team& o) const {
        return major_ == o.major_ && minor_ == o.minor_ && initialized_ == o.initialized_;
    }

private:
    uint32_t major_ = 0;
    uint32_t minor_ = 0;
    bool initialized_ = false;
};

// The rules and builders over teams; the game engine owns the one instance.
class TeamManager {
public:
    TeamManager() = default;
    virtual ~TeamManager() = default;

    static Team BuildTeam(uint32_t major, uint32_t minor);
    static Team DefaultPlayerTeam() { return BuildTeam(TeamMajor_Human, 0); }
    static Team DefaultMonsterTeam() { return BuildTeam(TeamMajor_Monster, 0); }
    static Team InvisibleTeam() { return BuildTeam(TeamMajor_Friendly, 0); }

    static bool IsFriend(const Team& a, const Team& b) { return a.IsFriend(b); }
    static bool IsFoe(const Team& a, const Team& b) { return a.IsFoe(b); }
    // The query groups that hold every team the given one is a foe of
    // (IsFoe(team, other)), and perhaps a few that are not: a sight search
    // asks the world for these and never reads the rest of a crowd.
    static uint32_t FoeQueryGroups(const Team& team);
    static bool IsFriend(const Character& a, const Character& b);
    static bool IsFoe(const Character& a, const Character& b);
    // By object id: false when either names no character. A character is
    // never its own foe.
    static bool IsFriend(uint32_t id1, uint32_t id2);
    static bool IsFoe(uint32_t id1, uint32_t id2);

private:
    CriticalSection lock_;
};

}  // namespace GAME
