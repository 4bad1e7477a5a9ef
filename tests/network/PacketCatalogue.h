#pragma once
// Every packet class of the module with its code, the way it may travel, its
// fields on the wire and their description labels, written down from the
// packet tables (not from the code's own). A row's wire is a list of field
// kinds; MakeWire makes a payload of them with a distinct value in each
// field, the description the labels give it, and notes where its counts and
// lengths lie so tests can patch them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/ChatPacket.h"
#include "Engine/NetPacket.h"
#include "Engine/PacketRegistry.h"
#include "Game/network/CharacterActionPackets.h"
#include "Game/network/ConfigCmdPackets.h"
#include "Game/network/PartyAndBonusPackets.h"
#include "Game/network/PlayerListPackets.h"
#include "Game/network/RequestPackets.h"
#include "Game/network/WorldPackets.h"

namespace GAME::test {

// Wire tokens:
//   u32 i32 f32   4 bytes          u16 seed   2 bytes     bool  the byte 1
//   u8=N          the byte N       n8=N       a one-byte count N
//   u32=N / i32=N 4 bytes, value N n32=N      a 4-byte count N
//   @u32          the player the packet is addressed to
//   id            an object id     ids idvec  count 2, then 2 ids
//   vec3          region 0, x y z  coords     region 0, 3 axes, origin
//   coordsvec vec3vec  count 2, then 2 elements
//   path raw      a string         wtext      16-bit text
//   team          major 2, minor 5, initialised, 3 zero bytes
//   skillstate    level 3, enabled, 3 zero bytes
//   activestate   sub level 2, active, not in transition, 2 zero bytes
//   block16       16 bytes 1 to 16
//   replica       an item description's network form, every part present
//   premove       the character action base's part: moving, where, target, skill, value
struct CatalogueRow {
    int code;
    PacketDirection direction;
    const char* wire;
    // Empty for the classes whose descriptions are tested on their own.
    const char* labels;
    bool everyHost = false;
    // The packet class that carries the code, made, copied and assigned as itself.
    int32_t classType = 0;
    std::function<std::unique_ptr<NetPacket>()> make;
    std::function<std::unique_ptr<NetPacket>(const NetPacket&)> copy;
    std::function<void(NetPacket& to, const NetPacket& from)> assign;
};

// Every row, in code order.
const std::vector<CatalogueRow>& Catalogue();

// The player a row's "@u32" names.
inline constexpr uint32_t kCatalogueAddressee = 0x20000005;

// Where a count or length lies in a payload, and its width in bytes.
struct CountAt {
    size_t at;
    size_t width;
};

// A payload made of wire tokens, and the description its labels give it.
struct Wire {
    std::vector<uint8_t> bytes;
    std::vector<CountAt> counts;
    std::string description;
};

// Every value differs from the others, so a reader that takes fields in
// another order than the wire's writes or describes other values. Labels
// (";" between tokens, ">" between a list's heading and element word or a
// record's parts, "-" for a token not described) are optional.
Wire MakeWire(const std::string& wire, const std::string& labels = {});

inline std::vector<uint8_t> WireBytes(const std::string& wire) { return MakeWire(wire).bytes; }

// The row's packet read from its wire bytes.
inline std::unique_ptr<NetPacket> ReadRow(const CatalogueRow& row, const std::vector<uint8_t>& bytes) {
    std::unique_ptr<NetPacket> packet = row.make();
    packet->BeginInbound(static_cast<int>(bytes.size()));
    packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    return packet;
}

// A packet's written bytes.
inline std::vector<uint8_t> Written(NetPacket& packet) {
    packet.PrepareOutBuffer();
    return packet.GetOutBytes();
}

// A packet of the class read from bytes, as the receive path reads it.
template <class Packet>
std::unique_ptr<Packet> ReadAs(const std::vector<uint8_t>& bytes) {
    auto packet = std::make_unique<Packet>();
    packet->BeginInbound(static_cast<int>(bytes.size()));
    packet->CopyInbound(bytes.data(), static_cast<int>(bytes.size()));
    return packet;
}

// Little-endian bytes of 32-bit words, for expected payloads.
inline std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(w >> shift));
    return out;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace GAME::test
