/*
 * Turns player records into packets and back, in two encodings that share the same six leading
 * values. The server's lists use a compact form, in which a flags byte tells the reader how wide
 * the level and class are; a client's single record uses a full-width form without flags. Basic
 * information adds a name and sex to the heartbeat's fields, placed between the leading values and
 * the rest or folded into the flags. Each writer has a reader that must follow it field by field,
 * since a step out of order shifts everything after it.
 */
#include "Game/network/PlayerListPackets.h"

#include <algorithm>
#include <string_view>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Game/network/ClientRights.h"
#include "Game/network/InterfacePacketHandlers.h"
#include "Game/network/PacketHandlers.h"

namespace GAME {

namespace {

constexpr std::string_view kClassTagPrefix = "tagCClass";

// Flag bits of a compact record.
constexpr uint8_t kFlagMale = 1;
// Set when the level fits in one byte; clear means four bytes follow.
constexpr uint8_t kFlagShortLevel = 2;
// Set when a one-byte class code follows; clear means the whole tag does.
constexpr uint8_t kFlagClassCode = 4;
// Record and status-skill counts travel in one byte.
constexpr size_t kMaxCompactCount = 255;

// Six values of four bytes each, 24 bytes that open a record in both encodings. ReadLeadingValues
// must keep the same order.
void WriteLeadingValues(NetPacketOutBuffer& out, const PlayerNetHeartbeatInfo& info) {
    out.AddBytes<4>(&info.objectId);
    out.AddBytes<4>(&info.life);
    out.AddBytes<4>(&info.maxLife);
    out.AddBytes<4>(&info.mana);
    out.AddBytes<4>(&info.maxMana);
    out.AddBytes<4>(&info.partyId);
}

void ReadLeadingValues(NetPacketInBuffer& in, PlayerNetHeartbeatInfo& info) {
    in.RemoveBytes<4>(&info.objectId);
    in.RemoveBytes<4>(&info.life);
    in.RemoveBytes<4>(&info.maxLife);
    in.RemoveBytes<4>(&info.mana);
    in.RemoveBytes<4>(&info.maxMana);
    in.RemoveBytes<4>(&info.partyId);
}

// The compact rest of a record: flags, level, class, position, status
// skills (at most 255). Returns whether skills were left out.
bool WriteCompactRest(NetPacketOutBuffer& out, const PlayerNetHeartbeatInfo& info, bool isMale) {
    // Either 1 to 99 or kClassTagSentWhole, so comparing with that one value is enough to choose
    // the form.
    const uint8_t code = EncodeClassTag(info.classTag);
    // The flags are complete before they are written because the reader needs them first. A male
    // player of level 85 with class code 4 gives 1 + 2 + 4 = 7; at level 300 the short-level bit
    // stays clear, giving 5, and the level takes four bytes, as one byte would turn 300 into 44.
    uint8_t flags = isMale ? kFlagMale : 0;
    if (info.level < 256) flags |= kFlagShortLevel;
    if (code != kClassTagSentWhole) flags |= kFlagClassCode;
    out.Add8Bit(flags);
    if (flags & kFlagShortLevel)
        out.Add8Bit(static_cast<uint8_t>(info.level));
    else
        out.AddBytes<4>(&info.level);
    if (flags & kFlagClassCode)
        out.Add8Bit(code);
    else
        out.AddRaw(info.classTag);
    out.Add(info.position);
    // The cap comes before the cast: 300 skills are sent as 255 and the function returns true,
    // whereas casting 300 directly would announce only 44.
    const size_t skills = std::min(info.statusSkills.size(), kMaxCompactCount);
    out.Add8Bit(static_cast<uint8_t>(skills));
    for (size_t i = 0; i < skills; ++i) out.AddFileName(info.statusSkills[i]);
    return skills < info.statusSkills.size();
}

// Returns the flag byte read.
uint8_t ReadCompactRest(NetPacketInBuffer& in, PlayerNetHeartbeatInfo& info) {
    uint8_t flags = 0;
    in.Remove8Bit(flags);
    if (flags & kFlagShortLevel) {
        // Read through a one-byte local because info.level is wider than the byte on the wire.
        uint8_t level = 0;
        in.Remove8Bit(level);
        info.level = level;
    } else {
        in.RemoveBytes<4>(&info.level);
    }
    if (flags & kFlagClassCode) {
        uint8_t code = 0;
        // Decoded only if the byte arrived; otherwise the initial 0 would make the tag
        // "tagCClass00".
        if (in.Remove8Bit(code)) DecodeClassTag(code, info.classTag);
    } else {
        in.RemoveRaw(info.classTag);
    }
    in.Remove(info.position);
    uint8_t skills = 0;
    in.Remove8Bit(skills);
    // A one-byte count keeps this reservation at 255 entries at most, whatever the packet says.
    info.statusSkills.reserve(skills);
    std::string skill;
    // Stops at the first name that cannot be read. The index cannot wrap, since it ends at 255 at
    // the latest.
    for (uint8_t i = 0; i < skills && in.Remove(skill); ++i) info.statusSkills.push_back(std::move(skill));
    return flags;
}

// The full-width rest: level, class tag, position, status skills (u32 count).
void WriteFullRest(NetPacketOutBuffer& out, const PlayerNetHeartbeatInfo& info) {
    out.AddBytes<4>(&info.level);
    out.AddRaw(info.classTag);
    out.Add(info.position);
    // Copied to a 32-bit variable because AddBytes<4> takes exactly four bytes from the address,
    // while size() may return a wider type.
    const auto skills = static_cast<uint32_t>(info.statusSkills.size());
    out.AddBytes<4>(&skills);
    for (const std::string& skill : info.statusSkills) out.AddFileName(skill);
}

void ReadFullRest(NetPacketInBuffer& in, PlayerNetHeartbeatInfo& info) {
    in.RemoveBytes<4>(&info.level);
    in.RemoveRaw(info.classTag);
    in.Remove(info.position);
    // The count is not used to reserve memory: a 32-bit value can reach about four billion with
    // hardly any data behind it.
    uint32_t skills = 0;
    in.RemoveBytes<4>(&skills);
    // Each name takes at least its 2 length bytes: a count beyond what is
    // left fails at the first name missing.
    std::string skill;
    for (uint32_t i = 0; i < skills && in.Remove(skill); ++i) info.statusSkills.push_back(std::move(skill));
}

// These two overloads let WriteCompactList take either record type and still reach the common
// fields.
const PlayerNetHeartbeatInfo& InfoOf(const PlayerNetHeartbeatInfo& record) { return record; }
const PlayerNetHeartbeatInfo& InfoOf(const PlayerNetBasicInfo& record) { return record.info; }

// A list of at most 255 records, with one log line when players or their
// status skills are left out.
template <class Record, class WriteName>
void WriteCompactList(NetPacketOutBuffer& out, const char* packet, const std::vector<Record>& players,
                      WriteName&& writeName) {
    const size_t count = std::min(players.size(), kMaxCompactCount);
    out.Add8Bit(static_cast<uint8_t>(count));
    // Counts players whose skills were cut, not the skills themselves.
    size_t cutSkills = 0;
    for (size_t i = 0; i < count; ++i) {
        const PlayerNetHeartbeatInfo& info = InfoOf(players[i]);
        WriteLeadingValues(out, info);
        // Must run between the leading values and the rest: the callback may write a name at this
        // point of the record, and the sex it returns goes into the flags byte that follows.
        bool isMale = writeName(players[i]);
        if (WriteCompactRest(out, info, isMale)) ++cutSkills;
    }
    // With 300 players and no cut skills, the line reports 255 of 300 sent and 0 cut. Players past
    // the first 255 in the vector are the ones left out.
    if (count < players.size() || cutSkills)
        gEngine->Log(1, "%s: %zu of %zu players sent, %zu with their status skills cut to 255", packet, count,
                     players.size(), cutSkills);
}

void DescribeValues(NetPacketDescriber& describer, const PlayerNetHeartbeatInfo& info) {
    describer.Describe("Health: ", info.life, 2);
    describer.Describe("Maximum Health: ", info.maxLife, 2);
    describer.Describe("Mana: ", info.mana, 2);
    describer.Describe("Maximum Mana: ", info.maxMana, 2);
    describer.Describe("Party ID: ", info.partyId, 2);
}

void DescribeHeartbeat(NetPacketDescriber& describer, const PlayerNetHeartbeatInfo& info) {
    describer.Heading("Game Player", 1);
    describer.Describe("Player: ", info.objectId, 2);
    DescribeValues(describer, info);
    describer.Describe("Level: ", info.level, 2);
}

// Unlike DescribeHeartbeat it writes no heading; the list packet adds one before each player.
void DescribeBasic(NetPacketDescriber& describer, const PlayerNetBasicInfo& player) {
    describer.Describe("Player: ", player.name, 2);
    describer.Describe("Is Male: ", player.isMale, 2);
    describer.Describe("Level: ", player.info.level, 2);
    describer.Describe("Player ID: ", player.info.objectId, 2);
    DescribeValues(describer, player.info);
}

}  // namespace

uint8_t EncodeClassTag(const std::string& tag) {
    // Only the prefix and one or two digits: anything after them would be lost.
    const std::string_view text = tag;
    if (!text.starts_with(kClassTagPrefix)) return kClassTagSentWhole;
    // "tagCClass07" leaves "07", which the loop turns into 0, then 0 * 10 + 7 = 7. "tagCClass123"
    // has three digits and travels whole.
    const std::string_view digits = text.substr(kClassTagPrefix.size());
    if (digits.empty() || digits.size() > 2) return kClassTagSentWhole;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return kClassTagSentWhole;
        number = number * 10 + (c - '0');
    }
    // Zero is refused, so "tagCClass00" travels whole. Two digits end at 99, so no real code can
    // equal 255.
    return number >= 1 && number <= 99 ? static_cast<uint8_t>(number) : kClassTagSentWhole;
}

// Replaces whatever the tag held. The code goes through to_string because appending the uint8_t
// itself would add a single character: 12 must become the text "12".
void DecodeClassTag(uint8_t code, std::string& tag) {
    tag.assign(kClassTagPrefix);
    if (code < 10) tag += '0';
    tag += std::to_string(code);
}

unsigned int AllPlayersHeartbeatPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    // A heartbeat has no name or sex, so the callback writes nothing and the male flag stays
    // clear.
    WriteCompactList(out, "AllPlayersHeartbeatPacket", players, [](const PlayerNetHeartbeatInfo&) { return false; });
    return out.Done();
}

void AllPlayersHeartbeatPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    uint8_t count = 0;
    in.Remove8Bit(count);
    // Records are appended to those already in the vector, hence the sum.
    players.reserve(players.size() + count);
    for (uint8_t i = 0; i < count && !in.Failed(); ++i) {
        PlayerNetHeartbeatInfo info;
        ReadLeadingValues(in, info);
        ReadCompactRest(in, info);
        // Keeps only whole records: if ten are announced and the data ends inside the fourth,
        // three are added and the loop stops.
        if (!in.Failed()) players.push_back(std::move(info));
    }
}

std::string AllPlayersHeartbeatPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    // Class tag, position and status skills do not appear in the description.
    for (const PlayerNetHeartbeatInfo& info : players) DescribeHeartbeat(describer, info);
    return describer.GetDescription();
}

unsigned int SinglePlayerHeartbeatPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    WriteLeadingValues(out, player);
    // The full form has no cap on level or skills, so nothing is cut and nothing needs logging
    // here.
    WriteFullRest(out, player);
    return out.Done();
}

void SinglePlayerHeartbeatPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    ReadLeadingValues(in, player);
    ReadFullRest(in, player);
}

std::string SinglePlayerHeartbeatPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    DescribeHeartbeat(describer, player);
    return describer.GetDescription();
}

unsigned int AllPlayersBasicInfoPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    WriteCompactList(out, "AllPlayersBasicInfoPacket", players, [&](const PlayerNetBasicInfo& player) {
        // The name goes into the same buffer, which is why the callback captures by reference.
        out.Add(player.name);
        return player.isMale;
    });
    return out.Done();
}

void AllPlayersBasicInfoPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    uint8_t count = 0;
    in.Remove8Bit(count);
    players.reserve(players.size() + count);
    for (uint8_t i = 0; i < count && !in.Failed(); ++i) {
        PlayerNetBasicInfo player;
        ReadLeadingValues(in, player.info);
        in.Remove(player.name);
        // The sex is known only after the name has been read, as it sits in the flags byte that
        // opens the compact rest. The call also fills player.info.
        player.isMale = (ReadCompactRest(in, player.info) & kFlagMale) != 0;
        if (!in.Failed()) players.push_back(std::move(player));
    }
}

std::string AllPlayersBasicInfoPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    for (const PlayerNetBasicInfo& player : players) {
        describer.Heading("Game Player", 1);
        DescribeBasic(describer, player);
    }
    return describer.GetDescription();
}

unsigned int SinglePlayerBasicInfoPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    WriteLeadingValues(out, player.info);
    out.Add(player.name);
    // Sent as its own value, since the full form has no flags byte to carry it.
    out.Add(player.isMale);
    WriteFullRest(out, player.info);
    return out.Done();
}

void SinglePlayerBasicInfoPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    ReadLeadingValues(in, player.info);
    in.Remove(player.name);
    in.Remove(player.isMale);
    ReadFullRest(in, player.info);
}

std::string SinglePlayerBasicInfoPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    DescribeBasic(describer, player);
    return describer.GetDescription();
}

namespace {
// Performed by the player managers through the receiving machine's inbound interface.
const PacketRegistration kPlayerListRegistrations[] = {
    Registration<AllPlayersHeartbeatPacket>(&HandleAllPlayersHeartbeatPacket, kServerOnly),
    Registration<SinglePlayerHeartbeatPacket>(&HandleSinglePlayerHeartbeatPacket, &GateOwnPlayer),
    Registration<AllPlayersBasicInfoPacket>(&HandleAllPlayersBasicInfoPacket, kServerOnly),
    Registration<SinglePlayerBasicInfoPacket>(&HandleSinglePlayerBasicInfoPacket, &GateOwnPlayer),
};
}  // namespace

}  // namespace GAME
