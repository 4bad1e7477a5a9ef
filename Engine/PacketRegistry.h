#pragma once
// The receive path's table: for each packet code, how to make the packet,
// which way it may travel, and who handles it. The module fills it for its
// packet classes when it loads (PacketRegistration) and empties it again
// when it unloads; the engine has no type information of the module's classes.
#include <cstdint>
#include <vector>

namespace GAME {

class ActorConfigCommand;
class NetPacket;

enum class PacketDirection : uint8_t {
    Both,
    ServerToClient,  // only the server sends it
    ClientToServer,  // only the server receives it
};

using PacketMaker = NetPacket* (*)();
// The packet, checked and read, and the host that sent it.
using PacketHandler = void (*)(NetPacket& packet, int sourceHost);
// Rebuilds the command an object-interaction packet carries.
using CommandMaker = ActorConfigCommand* (*)(const NetPacket& packet);
// On the server, before a client's packet is performed or handed on: whether
// that host may send it (false refuses it; the gate writes the one log line).
using ClientGate = bool (*)(const NetPacket& packet, int sourceHost);
// The gate of a code no client may send: the server refuses it from a client.
inline constexpr ClientGate kServerOnly = nullptr;

struct PacketEntry {
    PacketMaker make = nullptr;
    PacketDirection direction = PacketDirection::Both;
    // One of the two: a handler, or the command queued on the packet's object.
    PacketHandler handle = nullptr;
    CommandMaker command = nullptr;
    // A client's packet is performed or handed on only through its gate; a
    // code without one (kServerOnly) is refused from every client.
    ClientGate clientGate = kServerOnly;
};

class PacketRegistry {
public:
    // False (and logged) when the code is taken or out of range, or the entry
    // has no maker or neither a handler nor a command maker.
    static bool Register(int code, const PacketEntry& entry);
    static void Unregister(int code);
    // Null for a code nobody registered.
    static const PacketEntry* Find(int code);
    // The registered codes, ascending.
    static std::vector<int> GetCodes();
};

template <class T>
NetPacket* MakePacket() {
    return new T();
}

// A static of the module: one code registered while the module is loaded.
class PacketRegistration {
public:
    // Every handled code names its gate, kServerOnly included, so that a new
    // code must choose what a client may do with it.
    PacketRegistration(int code, PacketMaker make, PacketDirection direction, PacketHandler handle,
                       ClientGate gate);
    // An object-interaction packet whose command is rebuilt on receipt and
    // queued on the packet's object (on the server that also sends it on).
    PacketRegistration(int code, PacketMaker make, PacketDirection direction, CommandMaker command);
    // Either of the two, as the entry says.
    PacketRegistration(int code, const PacketEntry& entry);
    ~PacketRegistration();
    PacketRegistration(const PacketRegistration&) = delete;
    PacketRegistration& operator=(const PacketRegistration&) = delete;

private:
    int code_;
    bool registered_;
};

// A packet class registered with the handler that performs it on receipt
// and the gate a client's packet passes first.
template <class Packet>
PacketRegistration Registration(PacketHandler handler, ClientGate gate) {
    return {Packet::kType, &MakePacket<Packet>, Packet::kDirection, handler, gate};
}

}  // namespace GAME
