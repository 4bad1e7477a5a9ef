/*
 * Turns command packets into bytes and back, and lists each with what receives it. Most bodies
 * come from the header's field table; the skill-targeting packet is written by hand because its
 * layout depends on its content. PrepareOutBuffer and CopyInbound have to take the parts in the
 * same order, since nothing in the bytes names a part. The table at the end pairs each code with
 * its factory, direction, command maker and client gate.
 */
#include "Game/network/ConfigCmdPackets.h"

#include "Engine/ByteOrder.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/network/ClientRights.h"
#include "Game/network/PacketHandlers.h"
#include "Game/world/FixedItemCommands.h"
#include "Game/world/StrategicMovement.h"

namespace GAME {

namespace PacketField {

namespace {
// Fills a record up to the fixed size its reader takes in one piece: a team is 4 + 4 + 1 bytes and
// needs 3 more to make 12.
void AddZeros(Out& out, int count) {
    for (int i = 0; i < count; ++i) out.Add8Bit(0);
}
}  // namespace

void TeamRecord::Write(Out& out, const Type& value) {
    out.Add32Bit(value.GetTeamMajor());
    out.Add32Bit(value.GetTeamMinor());
    out.Add8Bit(value.IsInitialized() ? 1 : 0);
    AddZeros(out, 3);
}

// The whole record is read or nothing is: when 12 bytes can't be taken, value keeps what it held.
// Any nonzero byte at offset 8 counts as initialised, and the padding is not looked at.
void TeamRecord::Read(In& in, Type& value) {
    uint8_t bytes[12] = {};
    if (in.RemoveBytes<12>(bytes)) value = Team(LoadLE32(bytes), LoadLE32(bytes + 4), bytes[8] != 0);
}

void TeamRecord::Describe(Describer&, const Labels&, const Type&) {}

void SkillStateRecord::Write(Out& out, const Type& value) {
    out.Add32Bit(static_cast<uint32_t>(value.skillLevel));
    out.Add8Bit(value.skillEnabled ? 1 : 0);
    AddZeros(out, 3);
}

void SkillStateRecord::Read(In& in, Type& value) {
    uint8_t bytes[8] = {};
    if (!in.RemoveBytes<8>(bytes)) return;
    // The level crosses as its bit pattern, so -1 goes out as 0xFFFFFFFF and this cast makes it -1
    // again.
    value.skillLevel = static_cast<int32_t>(LoadLE32(bytes));
    value.skillEnabled = bytes[4] != 0;
}

void SkillStateRecord::Describe(Describer& describer, const Labels& labels, const Type& value) {
    describer.Describe(labels.first, static_cast<int>(value.skillLevel));
    describer.Describe(labels.second, value.skillEnabled);
}

void SkillActiveStateRecord::Write(Out& out, const Type& value) {
    out.Add32Bit(static_cast<uint32_t>(value.skillSubLevel));
    out.Add8Bit(value.skillActive ? 1 : 0);
    out.Add8Bit(value.skillTransition ? 1 : 0);
    AddZeros(out, 2);
}

void SkillActiveStateRecord::Read(In& in, Type& value) {
    uint8_t bytes[8] = {};
    if (!in.RemoveBytes<8>(bytes)) return;
    value.skillSubLevel = static_cast<int32_t>(LoadLE32(bytes));
    // The two flags sit right behind the four level bytes, at offsets 4 and 5, in the order Write
    // adds them.
    value.skillActive = bytes[4] != 0;
    value.skillTransition = bytes[5] != 0;
}

void SkillActiveStateRecord::Describe(Describer& describer, const Labels& labels, const Type& value) {
    describer.Describe(labels.first, static_cast<int>(value.skillSubLevel));
    describer.Describe(labels.second, value.skillActive);
    describer.Describe(labels.third, value.skillTransition);
}

}  // namespace PacketField

GAME_CONFIG_CMD_PACKETS(GAME_DEFINE_OBJECT_PACKET)

unsigned int SkillTargetResultConfigCmdPacket::PrepareOutBuffer() {
    unsigned char flags = 0;
    if (useWeapon) flags |= Flag_UseWeapon;
    if (hitIteration != 0) flags |= Flag_HitIteration;
    // The two target flags exclude each other, and an empty list sets neither. With a weapon, hit
    // iteration 3 and two targets the byte is 1 + 2 + 8 = 11.
    if (targets.Size() > 1)
        flags |= Flag_MultipleTargets;
    else if (targets.Size() == 1)
        flags |= Flag_SingleTarget;

    NetPacketOutBuffer out(this);
    out.Add8Bit(flags);
    out.Add(objectId);
    out.Add16Bit(static_cast<uint16_t>(skillNumber));
    out.Write<unsigned short>(seed);
    out.AddBytes<4>(&weaponId);
    out.Add(origin);
    if (flags & Flag_HitIteration) out.Add8Bit(static_cast<uint8_t>(hitIteration));
    if (flags & Flag_MultipleTargets)
        out.Add(targets);
    else if (flags & Flag_SingleTarget)
        out.Add32Bit(targets[0]);
    return out.Done();
}

void SkillTargetResultConfigCmdPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    uint8_t flags = 0;
    in.Remove8Bit(flags);
    in.Remove(objectId);
    in.Remove16Bit(skillNumber);
    in.Remove<unsigned short>(seed);
    in.RemoveBytes<4>(&weaponId);
    in.Remove(origin);
    // Zero is the one value the sender leaves out, so a packet without the byte has to end with 0
    // here.
    hitIteration = 0;
    uint8_t iteration = 0;
    if ((flags & Flag_HitIteration) && in.Remove8Bit(iteration)) hitIteration = static_cast<int8_t>(iteration);
    if (flags & Flag_MultipleTargets) {
        in.Remove(targets);
    } else if (flags & Flag_SingleTarget) {
        // The id comes from the list itself and joins it only once it has been read, so a packet
        // that ends early adds no blank target.
        SmartObjectId target = targets.NewId();
        if (in.Remove(target)) targets.AddId(target);
    }
    useWeapon = (flags & Flag_UseWeapon) != 0;
}

std::string SkillTargetResultConfigCmdPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Parent ID: ", objectId);
    describer.Describe("Skill Number: ", skillNumber);
    describer.Describe("Seed: ", static_cast<int>(seed));
    describer.Describe("Weapon ID: ", weaponId);
    describer.Describe("Origin Coords: ", origin);
    describer.Describe("Hit Iteration: ", static_cast<int>(hitIteration));
    PacketField::IdsNullable::Describe(describer, {"Target IDs:", "Target "}, targets);
    describer.Describe("Use weapon flag: ", useWeapon);
    return describer.GetDescription();
}

namespace {

// The command a packet carries, rebuilt on receipt and queued on the
// packet's object. A command's owner names its maker here; until then its
// packets are logged and dropped.
template <class Packet>
constexpr CommandMaker kCommandMaker = nullptr;

// Only the command and packet names of a row are used; the other columns are there because the
// list passes them. The packet's maker becomes the function named Make plus the command's name.
#define GAME_CHAR_CONFIG_COMMAND_MAKER(Command, Target, Packet, FIELDS, ACTION) \
    template <>                                                              \
    constexpr CommandMaker kCommandMaker<Packet> = &Make##Command;
// These specialisations, and those below, have to stand before EntryOf is instantiated for their
// packets: C++ does not allow specialising a template after its use.
GAME_CHAR_CONFIG_COMMANDS(GAME_CHAR_CONFIG_COMMAND_MAKER)
#undef GAME_CHAR_CONFIG_COMMAND_MAKER
template <>
constexpr CommandMaker kCommandMaker<FixedItemStateChangeConfigCmdPacket> = &MakeFixedItemStateChangeConfigCmd;
template <>
constexpr CommandMaker kCommandMaker<FixedItemTargetConfigCmdPacket> = &MakeFixedItemTargetConfigCmd;
template <>
constexpr CommandMaker kCommandMaker<FixedItemSkillTargetConfigCmdPacket> = &MakeFixedItemSkillTargetConfigCmd;
template <>
constexpr CommandMaker kCommandMaker<StrategicMovementTargetConfigCmdPacket> = &MakeStrategicMovementTargetConfigCmd;

// A client's command goes through the list of what clients may order.
template <class Packet>
PacketEntry EntryOf() {
    // A packet with a maker gets a null handler and its command; one without gets the dropping
    // handler and a null command. Both name the same client gate.
    CommandMaker command = kCommandMaker<Packet>;
    return {&MakePacket<Packet>, Packet::kDirection, command != nullptr ? nullptr : &DropUnhandledPacket, command,
            &GateClientCommand};
}

#define GAME_REGISTER_CONFIG_CMD_PACKET(Class, ...) PacketRegistration{Class::kType, EntryOf<Class>()},

// Code 88 is added by hand, as it has no row in the field table.
const PacketRegistration kConfigCmdRegistrations[] = {
    GAME_CONFIG_CMD_PACKETS(GAME_REGISTER_CONFIG_CMD_PACKET)
    PacketRegistration{SkillTargetResultConfigCmdPacket::kType, EntryOf<SkillTargetResultConfigCmdPacket>()},
};

}  // namespace

}  // namespace GAME
