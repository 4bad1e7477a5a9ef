// Every registered packet reader (and the engine's chat packet) on arbitrary
// bytes: the input is a code (u16, little-endian; a code nobody registered
// picks one by its remainder) and the payload. A read must fail cleanly or
// give a packet whose written bytes its own reader takes back whole.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Engine/ChatPacket.h"
#include "Engine/Engine.h"
#include "Engine/NetPacket.h"
#include "Engine/PacketRegistry.h"

namespace {

using namespace GAME;

NetPacket* MakeChat() { return new ChatPacket(); }

std::unique_ptr<NetPacket> Read(PacketMaker make, const uint8_t* data, size_t size) {
    std::unique_ptr<NetPacket> packet(make());
    packet->BeginInbound(static_cast<int>(size));
    packet->CopyInbound(data, static_cast<int>(size));
    return packet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<int> codes = [] {
        gEngine->SetLogKeep(false);
        std::vector<int> all = PacketRegistry::GetCodes();
        all.push_back(ChatPacket::kType);
        return all;
    }();
    if (size < 2 || size > 0x100000) return 0;
    int code = data[0] | data[1] << 8;
    const PacketEntry* entry = PacketRegistry::Find(code);
    PacketMaker make = entry ? entry->make : nullptr;
    if (!make) {
        code = codes[static_cast<size_t>(code) % codes.size()];
        make = code == ChatPacket::kType ? &MakeChat : PacketRegistry::Find(code)->make;
    }

    std::unique_ptr<NetPacket> packet = Read(make, data + 2, size - 2);
    if (packet->InboundFailed()) return 0;
    packet->GetPacketDescription(true);
    packet->PrepareOutBuffer();
    const std::vector<uint8_t> written = packet->GetOutBytes();
    std::unique_ptr<NetPacket> again = Read(make, written.data(), written.size());
    if (again->InboundFailed()) std::abort();  // a reader refused its own writer's bytes
    again->PrepareOutBuffer();
    if (again->GetOutBytes() != written) std::abort();  // a round trip changed the packet
    return 0;
}
