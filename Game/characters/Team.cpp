/*
 * Decides whether two teams are foes or friends from their major numbers and, within the human and
 * monster majors, their minors. Team::IsFoe holds the rules: IsFriend negates it except between
 * two human teams, and the TeamManager overloads turn characters or ids into teams and pass them
 * on. FoeQueryGroups turns the same rules into a bit mask for world searches, in the layout
 * QueryGroup files each team under. The rest builds teams from numbers, record texts or packets.
 */
#include "Game/characters/Team.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/GameInfo.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"

namespace GAME {

void Team::Set(uint32_t major, uint32_t minor) {
    major_ = major;
    minor_ = minor;
    initialized_ = true;
}

bool Team::IsFoe(const Team& b) const {
    const Team& a = *this;
    // Hostile is tested before friendly, so a hostile and a friendly team are foes, and so are two
    // hostile ones.
    if (a.major_ == TeamMajor_Hostile || b.major_ == TeamMajor_Hostile) return true;
    if (a.major_ == TeamMajor_Friendly || b.major_ == TeamMajor_Friendly) return false;
    if (a.major_ != b.major_) return true;
    if (a.major_ == TeamMajor_Human) {
        if (!gEngine->GetGameInfo()->GetPvP()) return false;
        // With PvP on, minors 1 and 2 are foes, while 0 and 2 are not, since minor 0 belongs to no
        // side.
        return a.minor_ != 0 && b.minor_ != 0 && a.minor_ != b.minor_;
    }
    if (a.major_ == TeamMajor_Monster) {
        if (a.minor_ == TeamMinorMonster_Hostile || b.minor_ == TeamMinorMonster_Hostile) return true;
        if (a.minor_ == TeamMinorMonster_Friendly) return false;
        // Two colours fight each other but not themselves: 2 against 3 is a foe, 2 against 2 is
        // not. Minor 0 on either side gives false, so the answer is the same in both directions.
        return b.minor_ != 0 && b.minor_ != a.minor_;
    }
    return true;
}

namespace {
// Query group bits: major × 7 + minor for majors 0 … 3 and minors 0 … 6;
// bits 28 … 31 for the higher minors of each major (and higher majors).
constexpr uint32_t kGroupMajors = 4, kGroupMinors = 7, kManyMinorsBit = kGroupMajors * kGroupMinors;
constexpr uint32_t kManyMinorsGroups = 0xFu << kManyMinorsBit;
}  // namespace

uint32_t Team::QueryGroup() const {
    const uint32_t major = std::min(major_, kGroupMajors - 1);
    // Major 3 with minor 7 gives bit 28 + 3 = 31, and so does major 5 with any minor, because the
    // major is capped at 3.
    if (major_ >= kGroupMajors || minor_ >= kGroupMinors) return uint32_t(1) << (kManyMinorsBit + major);
    // Major 2 with minor 3 gives bit 2 × 7 + 3 = 17.
    return uint32_t(1) << (major * kGroupMinors + minor_);
}

uint32_t TeamManager::FoeQueryGroups(const Team& team) {
    // The groups of one team each are asked of IsFoe itself; those holding
    // many teams are always searched. A monster's team (no PvP rule in it)
    // gives the same answer every time, so the last one is kept.
    static thread_local Team kept;
    // Zero means nothing is kept yet; a computed mask is never zero because it starts from the top
    // four bits. Being per thread, the pair needs no lock.
    static thread_local uint32_t keptGroups = 0;
    // A human team's answer depends on the PvP setting, so it is worked out anew on each call.
    const bool keep = team.GetTeamMajor() != TeamMajor_Human;
    if (keep && keptGroups && kept == team) return keptGroups;
    uint32_t groups = kManyMinorsGroups;
    for (uint32_t major = 0; major < kGroupMajors; ++major)
        for (uint32_t minor = 0; minor < kGroupMinors; ++minor) {
            const Team other(major, minor, true);
            // For monster minor 2 this sets bits 7 to 20 for the hostile and human majors, then 22
            // and 24 to 27 for the other monster minors, leaving out 21 (minor 0) and 23 (its
            // own).
            if (team.IsFoe(other)) groups |= other.QueryGroup();
        }
    if (keep) {
        kept = team;
        keptGroups = groups;
    }
    return groups;
}

bool Team::IsFriend(const Team& b) const {
    // Players are friends only within one party or side, never by default.
    if (major_ == TeamMajor_Human && b.major_ == TeamMajor_Human) return minor_ == b.minor_ && minor_ != 0;
    // Two human teams can be neither friends nor foes, as when both have minor 0; other pairs are
    // exactly one of the two.
    return !IsFoe(b);
}

void Team::ConvertFromHistoricalTeam(const std::string& major, const std::string& minor) {
    if (major.empty() && minor.empty()) return;

    static const struct {
        const char* text;
        uint32_t value;
    } majors[] = {{"TeamMajor_Hostile", TeamMajor_Hostile},
                  {"TeamMajor_Friendly", TeamMajor_Friendly},
                  {"TeamMajor_Human", TeamMajor_Human},
                  {"TeamMajor_Monster", TeamMajor_Monster}};
    for (const auto& m : majors) {
        if (major == m.text) {
            major_ = m.value;
            initialized_ = true;
        }
    }

    static const struct {
        const char* text;
        uint32_t value;
    } minors[] = {{"TeamMinorMonster_Friendly", TeamMinorMonster_Friendly},
                  {"TeamMinorMonster_Red", TeamMinorMonster_Red},
                  {"TeamMinorMonster_Orange", TeamMinorMonster_Orange},
                  {"TeamMinorMonster_Yellow", TeamMinorMonster_Yellow},
                  {"TeamMinorMonster_Green", TeamMinorMonster_Green},
                  {"TeamMinorMonster_Blue", TeamMinorMonster_Blue},
                  {"TeamMinorMonster_Indigo", TeamMinorMonster_Indigo},
                  {"TeamMinorMonster_Violet", TeamMinorMonster_Violet}};
    // A major matched above keeps its new value and the minor stays as it was; only the flag is
    // cleared.
    if (minor == "TeamMinorMonster_Hostile") {
        initialized_ = false;
        return;
    }
    for (const auto& m : minors) {
        if (minor == m.text) {
            minor_ = m.value;
            initialized_ = true;
        }
    }
}

void Team::AddToPacket(NetPacketOutBuffer& buffer) const {
    bool shortMinor = minor_ < 256;
    // Major 3, minor 5, initialised gives 3 + 4 + 8 = 15 and one more byte; minor 300 gives 7 and
    // four more bytes.
    uint8_t flags = static_cast<uint8_t>((major_ & 3) | (initialized_ ? 4 : 0) | (shortMinor ? 8 : 0));
    buffer.Add8Bit(flags);
    if (shortMinor)
        buffer.Add8Bit(static_cast<uint8_t>(minor_));
    else
        buffer.Add32Bit(minor_);
}

bool Team::RemoveFromPacket(NetPacketInBuffer& buffer) {
    uint8_t flags = 0;
    if (!buffer.Remove8Bit(flags)) return false;
    uint32_t minor = 0;
    if (flags & 8) {
        uint8_t small = 0;
        if (!buffer.Remove8Bit(small)) return false;
        minor = small;
    } else if (!buffer.Remove32Bit(minor)) {
        return false;
    }
    major_ = flags & 3;
    initialized_ = (flags & 4) != 0;
    minor_ = minor;
    return true;
}

Team TeamManager::BuildTeam(uint32_t major, uint32_t minor) {
    Team team;
    team.Set(major, minor);
    return team;
}

bool TeamManager::IsFriend(const Character& a, const Character& b) { return IsFriend(a.GetTeam(), b.GetTeam()); }

bool TeamManager::IsFoe(const Character& a, const Character& b) { return IsFoe(a.GetTeam(), b.GetTeam()); }

bool TeamManager::IsFriend(uint32_t id1, uint32_t id2) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    Character* a = objects.GetObject<Character>(id1);
    Character* b = objects.GetObject<Character>(id2);
    return a && b && IsFriend(*a, *b);
}

bool TeamManager::IsFoe(uint32_t id1, uint32_t id2) {
    // Needed because two hostile teams count as foes, which would make a hostile character its own
    // foe.
    if (id1 == id2) return false;
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    Character* a = objects.GetObject<Character>(id1);
    Character* b = objects.GetObject<Character>(id2);
    return a && b && IsFoe(*a, *b);
}

}  // namespace GAME
