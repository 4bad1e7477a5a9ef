#pragma once
// The engine's connection to the other machines of a network game. The
// stand-in has no transport: it writes each packet it is given and keeps it.
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;

class NetworkConnectionManager {
public:
    enum class Route {
        Any,             // to the other side, whichever it is
        ClientToServer,  // from a client to the server
        ServerToClient,  // from the server to the clients
        ToHost,          // to one host by its index
    };

    struct SentPacket {
        Route route;
        int host;  // the host index of ToHost, else -1
        int32_t type;
        std::vector<uint8_t> bytes;
    };

    struct Kick {
        int host;
        std::string reason;
    };

    void Send(NetPacket* packet) { Record(Route::Any, -1, packet); }
    void SendClientToServer(NetPacket* packet) { Record(Route::ClientToServer, -1, packet); }
    void SendServerToClient(NetPacket* packet) { Record(Route::ServerToClient, -1, packet); }
    void SendToHost(NetPacket* packet, int host) { Record(Route::ToHost, host, packet); }
    void KickHost(int host, const std::string& reason) { kicks_.push_back({host, reason}); }

    const std::vector<SentPacket>& GetSentPackets() const { return sent_; }
    const std::vector<Kick>& GetKicks() const { return kicks_; }
    void Clear() {
        sent_.clear();
        kicks_.clear();
    }

private:
    void Record(Route route, int host, NetPacket* packet);

    std::vector<SentPacket> sent_;
    std::vector<Kick> kicks_;
};

}  // namespace GAME
