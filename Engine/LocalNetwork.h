#pragma once
// The transport of an in-process network game: a server and its clients, each
// an engine context in this process, joined by inboxes of frames. Frames wait
// in their inbox until Pump hands them to the receiving peer, so no packet is
// handled inside the send that made it.
#include <cstdint>
#include <vector>

#include "Engine/NetworkConnectionManager.h"

namespace GAME {

class EngineContext;

class LocalNetwork {
public:
    LocalNetwork() = default;
    // Every peer leaves.
    ~LocalNetwork();
    LocalNetwork(const LocalNetwork&) = delete;
    LocalNetwork& operator=(const LocalNetwork&) = delete;

    // Host 0 is the server, 1 to 15 are clients. The context's connection
    // manager then sends through this network, its object ids carry the host
    // index and its engine's network flags tell its role. False for a host
    // out of range or taken.
    bool Join(EngineContext& context, int host);
    void Leave(int host);
    EngineContext* GetPeer(int host) const;
    // How many times the host joined: a machine that joined again since it
    // last looked is new to the others, and they to it.
    uint32_t GetJoinCount(int host) const { return host >= 0 && host < NetFrame::kMaxHosts ? joins_[host] : 0; }

    // Appends one frame to the inbox of host `to`; dropped when either end is
    // not a connected peer.
    void Deliver(int to, uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload,
                 uint32_t length);
    // A host cut off: every later frame to or from it is dropped. What reached
    // a machine before the cut is still handled there: the server hands on
    // what reached it and then tells the clients still connected that the
    // host left; the host cut off handles what reached it and then hears that
    // every other host left. A host the server kicks (`refusedBy` 0) is not
    // heard by the server from the cut on.
    void Disconnect(int host, int refusedBy = -1);
    bool IsConnected(int host) const;
    // Whether a frame of the source that reached the receiving host is handled
    // there: the source is connected, or its leaving has not been told there.
    bool Accepts(int receiver, int source) const;
    // The server hands on a frame of the source that it accepted.
    void HandOn(int to, uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload, uint32_t length);

    // Hands each peer's inbox to its receive path (after the hosts that left),
    // in host order, with its context active, until every inbox is empty
    // (but a held one). False when frames are still waiting after maxRounds
    // rounds (peers answering each other forever).
    bool Pump(int maxRounds = 64);
    // Frames (or notices of hosts that left) wait for a host not held.
    bool HasPendingFrames() const;

    // Delivery schedules of the tests: what reaches a held host waits in its
    // inbox, in order, until it is released; the first frame waiting for a
    // host may be dropped, never to be handled there (a notice that a host
    // left is never dropped).
    void Hold(int host);
    void Release(int host);
    bool IsHeld(int host) const { return IsPeer(host) && peers_[host].held; }
    // False when no frame waits for the host.
    bool DropFirst(int host);
    // Hands the first frame waiting for the host to its receive path alone,
    // held or not (what it sends meanwhile waits in the inboxes); false when
    // no frame waits, or a notice that a host left comes first (Pump tells it).
    bool DeliverFirst(int host);
    // Drops every frame of the source waiting for the host (a machine that
    // withholds what it sends); how many.
    size_t DropFrom(int host, int source);
    size_t CountWaiting(int host) const;
    // Every frame waiting is taken back, as never sent.
    void ClearInboxes();
    // The frames waiting for a host (empty for one that is not a peer).
    const std::vector<uint8_t>& GetInbox(int host) const;

    // The frames appended to the host's inbox since it joined: the number the
    // last one bore (its transport marks, NetFrame::Marks).
    uint32_t GetSentCount(int host) const { return IsPeer(host) ? peers_[host].sent : 0; }
    // The frames the client sent the server since it joined: the number its
    // last one bore (Marks::own).
    uint32_t GetSentUpCount(int host) const { return IsPeer(host) ? peers_[host].sentUp : 0; }

    // FNV-1a over the receiving host and the bytes of every frame delivered,
    // in order, while it is kept (from the start unless told otherwise): a
    // run that never reads it spares hashing every byte it sends.
    void KeepDigest(bool keep) { keepDigest_ = keep; }
    uint64_t GetDigest() const { return digest_; }
    uint64_t GetNumFramesDelivered() const { return frames_; }

private:
    struct LeaveNotice {
        int host;
        size_t at;  // told once the inbox's first `at` bytes are handled
        uint32_t join;  // the connection that left, by the host's join count
    };
    struct Peer {
        EngineContext* context = nullptr;
        bool connected = false;
        std::vector<uint8_t> inbox;
        std::vector<NetFrame::Marks> marks;  // of the frames in inbox, in order
        uint32_t sent = 0;                   // frames appended since it joined
        uint32_t sentUp = 0;                 // a client's frames to the server since it joined
        std::vector<LeaveNotice> hostsLeft;
        std::vector<int> refused;  // cut off hosts whose frames are no longer handled here
        bool held = false;
    };

    void TellLeft(int to, int host);
    // Hands the inbox's bytes [from, to) to the host's receive path, the
    // frames' marks from `mark` on; the mark of the frame after them.
    size_t Hand(NetworkConnectionManager& connection, const std::vector<uint8_t>& bytes,
                const std::vector<NetFrame::Marks>& marks, size_t from, size_t to, size_t mark);
    // Takes the first frame out of the host's inbox (its bytes into `frame`,
    // when given); its size.
    size_t TakeFirst(Peer& peer, std::vector<uint8_t>* frame, NetFrame::Marks* marks);
    void Append(int to, uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload, uint32_t length);

    bool IsPeer(int host) const { return host >= 0 && host < NetFrame::kMaxHosts && peers_[host].context; }

    Peer peers_[NetFrame::kMaxHosts];
    uint32_t joins_[NetFrame::kMaxHosts] = {};
    std::vector<uint8_t> scratch_;
    std::vector<NetFrame::Marks> scratchMarks_;
    // The server's notices of hosts that left, taken out of its peer for the
    // round that tells them, not told yet.
    std::vector<LeaveNotice> serverLeaving_;
    uint64_t digest_ = 14695981039346656037ull;
    bool keepDigest_ = true;
    uint64_t frames_ = 0;
};

}  // namespace GAME
