#pragma once
// The engine's connection to the other machines of a network game. A send
// writes the packet at once into a frame for the peers it is routed to (on a
// LocalNetwork) and keeps a record of it (a client's frame its module holds
// back goes later, sent again); nothing is delivered during a send.
// The receive path checks each received frame, reads its packet and hands it
// to the handler the packet registry names, with the host that sent it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class LocalNetwork;
class NetPacket;

// A frame: u16 code, u8 source host, u8 destination host (kEveryHost: every
// client), u32 payload length, the payload; little-endian.
struct NetFrame {
    static constexpr size_t kHeaderSize = 8;
    // What the transport knows of a frame beside its bytes: its number among
    // the frames its receiver was sent since it joined (from 1), and, for a
    // client's frame, how far that client had heard of the server's frames
    // (NetworkConnectionManager::GetHeardHere) and had handled them
    // (GetHandled), and its own number among the
    // frames it sent the server since it joined; for a server's frame to a
    // client, the number of that client's last frame the server had taken
    // when it sent it, and the last it took of each of the client's last
    // connections before this one (GetTaken, GetTakenEarlier).
    struct Took {
        uint32_t joined = 0;  // the connection (its join count; 0: none)
        uint32_t took = 0;
    };
    // The connections before the present one whose counts a server's frame
    // carries: a client cut again before any frame of the server told it
    // learns them all at its next return.
    static constexpr int kEarlierKept = 4;
    struct Marks {
        uint32_t seq = 0;
        uint32_t heard = 0;
        // A client's frame: the server's frames it had handled, its world's
        // update or not (what a frame tells a trade acts when handled).
        uint32_t handled = 0;
        uint32_t own = 0;
        uint32_t joined = 0;  // a client's frame: the source's join count (its connection)
        uint32_t took = 0;
        Took tookEarlier[kEarlierKept] = {};  // the newest first
        // A server's frame: no frame of the client's connections before this
        // one waits at the server any more (tookEarlier is final).
        bool beforeSettled = false;
        // A client's frame sent again after a cut (SendAgain): its word was
        // made before, and `heard` is not how far its machine had heard then.
        bool again = false;
    };
    static constexpr uint8_t kEveryHost = 0xFF;
    static constexpr int kMaxHosts = 16;  // host 0 is the server, 1 to 15 clients

    // Appends one frame to out.
    static void Append(std::vector<uint8_t>& out, uint16_t code, uint8_t source, uint8_t destination,
                       const uint8_t* payload, uint32_t length);
};

class NetworkConnectionManager {
public:
    enum class Route {
        Any,             // a client's goes to the server, the server's to every client and itself
        ClientToServer,  // to the server (the server's own inbox on the server)
        ServerToClient,  // from the server to every client
        ToHost,          // to one host by its index
        ServerAlone,     // to the server, whoever the packet names (a client's word of its own player)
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

    NetworkConnectionManager();
    ~NetworkConnectionManager();
    NetworkConnectionManager(const NetworkConnectionManager&) = delete;
    NetworkConnectionManager& operator=(const NetworkConnectionManager&) = delete;

    // A packet addressed to one player (GetAddressee) goes only to that
    // player's host, whatever the route (ToHost names its host itself). On
    // the server, Send of a code only the server receives loops back only.
    void Send(NetPacket* packet) { Transmit(Route::Any, -1, packet); }
    void SendClientToServer(NetPacket* packet) { Transmit(Route::ClientToServer, -1, packet); }
    void SendServerToClient(NetPacket* packet) { Transmit(Route::ServerToClient, -1, packet); }
    void SendToHost(NetPacket* packet, int host) { Transmit(Route::ToHost, host, packet); }
    void SendToServerAlone(NetPacket* packet) { Transmit(Route::ServerAlone, -1, packet); }
    // On the server: to one client, as the source host's packet handed on
    // (what another client sent before that one joined).
    void HandOnTo(NetPacket* packet, int host, int source);
    // On the server: the host is disconnected, its frames dropped both ways.
    void KickHost(int host, const std::string& reason);

    // A host that left the game (disconnected or kicked) is told to every
    // machine still connected, at the next pump, through one handler for all
    // machines (the module's, while it is loaded).
    using HostLeftHandler = void (*)(int host);
    static void SetHostLeftHandler(HostLeftHandler handler);
    void HostLeft(int host);

    // A client's frame as it goes to the server: told to one handler for
    // all machines (the module's, which keeps its player's words until the
    // server took them), with the object of a command (a packet whose code
    // queues one; else 0), the frame's destination and payload.
    using ClientSentHandler = void (*)(uint16_t code, uint32_t objectId, uint8_t destination, const uint8_t* payload,
                                       uint32_t length);
    static void SetClientSentHandler(ClientSentHandler handler);
    // Called on a client just before each frame it sends (but one sent
    // again), with what the sent handler is told: the module's, whose words
    // a cut lost go before anything new. False: the frame does not go now;
    // the module kept it, to send it after them (SendAgain).
    using ClientSendingHandler = bool (*)(uint16_t code, uint32_t objectId, uint8_t destination,
                                          const uint8_t* payload, uint32_t length);
    static void SetClientSendingHandler(ClientSendingHandler handler);
    // On a client: a frame sent before, sent again as it was (after a cut
    // that lost it; objectId: a command's); not told to the handler again.
    void SendAgain(uint16_t code, uint32_t objectId, uint8_t destination, const std::vector<uint8_t>& payload);
    bool IsSendingAgain() const { return sendingAgain_; }

    // This machine's host index: 0 for the server and in single play.
    int GetLocalHostID() const { return localHost_; }
    bool IsServer() const { return network_ && localHost_ == 0; }
    bool IsClient() const { return network_ && localHost_ != 0; }
    LocalNetwork* GetNetwork() const { return network_; }
    // Called by LocalNetwork when the machine joins or leaves it.
    void Attach(LocalNetwork* network, int host);

    // The receive path: every frame of the stream in order. A frame that
    // fails a check is dropped with one log line (severity 1) naming its code
    // and source host; a frame whose length runs past the stream ends it.
    // The transport's marks of the stream's frames, in order, when it has them.
    void Receive(const uint8_t* stream, size_t size, const NetFrame::Marks* marks = nullptr, size_t numMarks = 0);

    // What a machine has heard: the server's frames whose effects what it
    // shows now holds. A frame handled is heard at once, but one that queued
    // a command is heard once the world's update that runs the command has
    // ended (and every frame after it with it). Its frames carry this.
    uint32_t GetHandled() const { return handled_; }
    uint32_t GetHeardHere() const { return queuedFrom_ != 0 ? queuedFrom_ - 1 : handled_; }
    // The world's update has run what was queued; on the server and on a
    // client, the module's handler (one for all machines) then looks at what
    // it did (the server's books; what a client keeps for the server).
    void NoteWorldUpdated();
    using WorldUpdatedHandler = void (*)();
    static void SetWorldUpdatedHandler(WorldUpdatedHandler handler);
    // On the server: the number the next frame to the host will bear, and
    // how far the host had heard when it sent the frame handled last (its
    // word, counted: never beyond the frames it was sent, never back); a
    // mark is heard there once GetHeard reaches it. Both start again when
    // the host joins again. A client handles the server's frames in order:
    // one missing between two breaks its connection (a cut); so does, on the
    // server, a client's frame missing between two of its own.
    uint32_t GetNextMark(int host) const;
    uint32_t GetHeard(int host) const { return host > 0 && host < NetFrame::kMaxHosts ? heardFrom_[host] : 0; }
    // While a client's frame is handled on the server: how far its machine had
    // heard when it made the word the frame carries (its heard mark); 0 when
    // unknown: a frame of one of its connections before this one, or one
    // sent again after a cut (its word made before).
    uint32_t GetWordHeard() const { return wordHeard_; }
    // The host's connection (its join count, as its frames bear it; 0: none yet).
    uint32_t GetJoined(int host) const { return host > 0 && host < NetFrame::kMaxHosts ? joined_[host] : 0; }
    // Likewise the server's frames the host had handled (GetHandled there).
    uint32_t GetHandledBy(int host) const { return host > 0 && host < NetFrame::kMaxHosts ? handledBy_[host] : 0; }
    // A host joining (again, the join count its frames now bear): nothing of
    // the new connection is heard or taken yet; what was taken of the ones
    // before is kept for it to learn, and a frame of one of them handled
    // later adds to that one's count.
    void ForgetHeard(int host, uint32_t joined = 0) {
        if (host <= 0 || host >= NetFrame::kMaxHosts) return;
        heardFrom_[host] = 0;
        handledBy_[host] = 0;
        NetFrame::Took* earlier = tookEarlier_[host];
        std::copy_backward(earlier, earlier + NetFrame::kEarlierKept - 1, earlier + NetFrame::kEarlierKept);
        earlier[0] = {joined_[host], tookFrom_[host]};
        tookFrom_[host] = 0;
        joined_[host] = joined;
        gapCut_[host] = false;
    }
    // How far the server took a client's frames: on the server, the number
    // (its own, Marks::own) of the host's last frame handled here, and of its
    // last connections before this one (the newest first); on a client, the
    // same of its own frames, as the server's frames say (0 before it handled
    // one of this connection: then KnowsTaken is false). A client's word in
    // a frame not taken before its cut never reached the server.
    uint32_t GetTaken(int host) const { return host > 0 && host < NetFrame::kMaxHosts ? tookFrom_[host] : 0; }
    const NetFrame::Took* GetTakenEarlier(int host) const {
        return host > 0 && host < NetFrame::kMaxHosts ? tookEarlier_[host] : nullptr;
    }
    // On the server: the host was cut for a frame of its own it found
    // missing (until it joins again).
    bool IsCutForAGap(int host) const { return host > 0 && host < NetFrame::kMaxHosts && gapCut_[host]; }
    uint32_t GetTakenHere() const { return taken_; }
    // How far the server took this client's connection `joined` before this
    // one; false when the server's frames named no such connection (it
    // remembers the last kEarlierKept).
    bool GetTakenEarlierHere(uint32_t joined, uint32_t& took) const {
        for (const NetFrame::Took& earlier : takenEarlier_)
            if (earlier.joined == joined && joined != 0) {
                took = earlier.took;
                return true;
            }
        return false;
    }
    // The server's frames of this connection came, and tell what it took of
    // the ones before as final.
    bool KnowsTaken() const { return handled_ != 0 && beforeSettled_; }

    // On the server, for a client's request that costs the others (answered,
    // handed to every client, or making objects): counts one request of the
    // kind from the host in this delivery (Receive: what a host sends in one
    // frame arrives together); false, counting nothing, once the host made
    // `limit` of them in it.
    bool CountClientRequest(int host, uint64_t kind, unsigned limit);

    const std::vector<SentPacket>& GetSentPackets() const { return sent_; }
    const std::vector<Kick>& GetKicks() const { return kicks_; }
    // Whether sends are kept in GetSentPackets (on by default).
    void SetRecordSent(bool on) { recordSent_ = on; }
    void Clear() {
        sent_.clear();
        kicks_.clear();
    }

private:
    void Transmit(Route route, int host, NetPacket* packet);
    void Dispatch(uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload, uint32_t length);
    void Drop(uint16_t code, int source, const char* why);
    // A command sent for an object: its next replica goes to every machine.
    // The object's id (0: no command).
    static uint32_t Touch(uint16_t code, const NetPacket& packet);
    // The object of a command (0: no command), touching nothing.
    static uint32_t Commanded(uint16_t code, const NetPacket& packet);

    struct RequestCount {
        uint64_t kind;
        int host;
        unsigned count;
    };

    // A replication packet of each code (spawn, update, destroy), read again
    // for the next frame of its code; made by `make`.
    struct Spare {
        NetPacket* (*make)() = nullptr;
        std::unique_ptr<NetPacket> packet;
    };
    Spare spares_[3];

    std::vector<SentPacket> sent_;
    // This delivery's counts of CountClientRequest.
    std::vector<RequestCount> requestCounts_;
    std::vector<Kick> kicks_;
    bool recordSent_ = true;
    LocalNetwork* network_ = nullptr;
    int localHost_ = 0;
    uint32_t handled_ = 0;
    uint32_t handling_ = 0;    // the number of the frame being handled (0: none known)
    uint32_t queuedFrom_ = 0;  // the first frame whose command waits for the world's update (0: none)
    uint32_t wordHeard_ = 0;   // GetWordHeard
    bool sendingAgain_ = false;
    uint32_t heardFrom_[NetFrame::kMaxHosts] = {};
    uint32_t handledBy_[NetFrame::kMaxHosts] = {};
    uint32_t tookFrom_[NetFrame::kMaxHosts] = {};
    NetFrame::Took tookEarlier_[NetFrame::kMaxHosts][NetFrame::kEarlierKept] = {};
    uint32_t joined_[NetFrame::kMaxHosts] = {};  // each host's connection, as its frames bear it
    bool gapCut_[NetFrame::kMaxHosts] = {};      // cut for a frame lost on its way up: nothing more of it
    uint32_t earlierGap_[NetFrame::kMaxHosts] = {};  // the earlier connection last told of a gap (one line)
    uint32_t taken_ = 0;        // a client's: of its frames, as the server's last said
    NetFrame::Took takenEarlier_[NetFrame::kEarlierKept] = {};  // and of its connections before this one
    bool beforeSettled_ = false;
};

}  // namespace GAME
