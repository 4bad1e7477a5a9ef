#include "Engine/LocalNetwork.h"

#include <algorithm>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/ObjectManager.h"
#include "Engine/ReplicationManager.h"

namespace GAME {

LocalNetwork::~LocalNetwork() {
    for (int host = 0; host < NetFrame::kMaxHosts; ++host) Leave(host);
}

bool LocalNetwork::Join(EngineContext& context, int host) {
    if (host < 0 || host >= NetFrame::kMaxHosts || peers_[host].context) return false;
    Peer& peer = peers_[host];
    peer.context = &context;
    peer.connected = true;
    peer.inbox.clear();
    peer.marks.clear();
    peer.sent = 0;
    peer.sentUp = 0;
    ++joins_[host];
    // A new connection: the server has heard nothing of it yet.
    if (host != 0 && IsPeer(0))
        peers_[0].context->GetEngine().GetNetworkConnectionManager()->ForgetHeard(host, joins_[host]);
    // Back after a cut: heard again everywhere.
    for (Peer& other : peers_) std::erase(other.refused, host);
    Engine& engine = context.GetEngine();
    engine.GetNetworkConnectionManager()->Attach(this, host);
    engine.GetObjectManager().SetHostIndex(static_cast<uint32_t>(host));
    engine.SetNetworkEnabled(true);
    engine.SetNetworkClient(host != 0);
    // What it owns goes to the others anew, and the server shows it the
    // world at once, before anything naming those objects reaches it.
    {
        EngineContext::Scope scope(context);
        ReplicationManager::Get()->CatchUp();
    }
    if (host != 0 && IsConnected(0)) {
        EngineContext::Scope scope(*peers_[0].context);
        ReplicationManager::Get()->CatchUp();
    }
    return true;
}

void LocalNetwork::Leave(int host) {
    if (!IsPeer(host)) return;
    Peer& peer = peers_[host];
    Engine& engine = peer.context->GetEngine();
    engine.GetNetworkConnectionManager()->Attach(nullptr, 0);
    engine.SetNetworkEnabled(false);
    engine.SetNetworkClient(false);
    peer = Peer();
}

EngineContext* LocalNetwork::GetPeer(int host) const { return IsPeer(host) ? peers_[host].context : nullptr; }

void LocalNetwork::Deliver(int to, uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload,
                           uint32_t length) {
    if (!IsConnected(to) || !IsConnected(source)) return;
    Append(to, code, source, destination, payload, length);
}

void LocalNetwork::HandOn(int to, uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload,
                          uint32_t length) {
    if (!IsConnected(to) || !Accepts(0, source)) return;
    Append(to, code, source, destination, payload, length);
}

void LocalNetwork::Append(int to, uint16_t code, uint8_t source, uint8_t destination, const uint8_t* payload,
                          uint32_t length) {
    Peer& peer = peers_[to];
    std::vector<uint8_t>& inbox = peer.inbox;
    size_t start = inbox.size();
    NetFrame::Append(inbox, code, source, destination, payload, length);
    // A client's frame tells the server how far it had heard; what the
    // server hands on tells the other clients nothing of the kind.
    NetFrame::Marks marks;
    marks.seq = ++peer.sent;
    if (to == 0 && source != 0 && IsPeer(source)) {
        const NetworkConnectionManager& client = *peers_[source].context->GetEngine().GetNetworkConnectionManager();
        marks.heard = client.GetHeardHere();
        marks.handled = client.GetHandled();
        marks.own = ++peers_[source].sentUp;
        marks.joined = joins_[source];
        marks.again = client.IsSendingAgain();
    } else if (to != 0 && IsPeer(0)) {
        // The server's frame tells the client how far its own frames were
        // taken, of this connection and of the last ones before; their
        // counts are final once the server heard the last leave (its notice
        // comes after its last frames, and after the notices before it).
        const NetworkConnectionManager& server = *peers_[0].context->GetEngine().GetNetworkConnectionManager();
        marks.took = server.GetTaken(to);
        if (const NetFrame::Took* earlier = server.GetTakenEarlier(to))
            std::copy(earlier, earlier + NetFrame::kEarlierKept, marks.tookEarlier);
        const auto leaving = [to](const LeaveNotice& notice) { return notice.host == to; };
        marks.beforeSettled = std::none_of(peers_[0].hostsLeft.begin(), peers_[0].hostsLeft.end(), leaving) &&
                              std::none_of(serverLeaving_.begin(), serverLeaving_.end(), leaving);
    }
    peer.marks.push_back(marks);
    ++frames_;
    if (!keepDigest_) return;
    uint64_t hash = digest_;
    hash = (hash ^ static_cast<uint8_t>(to)) * 1099511628211ull;
    for (size_t i = start; i < inbox.size(); ++i) hash = (hash ^ inbox[i]) * 1099511628211ull;
    digest_ = hash;
}

void LocalNetwork::TellLeft(int to, int host) {
    Peer& peer = peers_[to];
    peer.hostsLeft.push_back({host, peer.inbox.size(), joins_[host]});
}

// A frame that reached a machine arrived before the cut, so it is handled
// there; the notice that its sender left comes after it. The clients learn of
// a client's leaving from the server, once it has handed on what it had of
// him: a confirmation it received reaches its addressee. The machine cut off
// hears that every other host left, one cut before it too: the server can no
// longer tell it so, and what it holds of that host must not outlive its own
// return.
void LocalNetwork::Disconnect(int host, int refusedBy) {
    if (!IsPeer(host)) return;
    const bool wasConnected = peers_[host].connected;
    peers_[host].connected = false;
    if (!wasConnected) return;
    if (IsPeer(refusedBy)) peers_[refusedBy].refused.push_back(host);
    for (int other = 0; other < NetFrame::kMaxHosts; ++other) {
        if (other == host || joins_[other] == 0) continue;
        TellLeft(host, other);
        if (IsConnected(other) && (host == 0 || other == 0)) TellLeft(other, host);
    }
}

bool LocalNetwork::IsConnected(int host) const { return IsPeer(host) && peers_[host].connected; }

bool LocalNetwork::Accepts(int receiver, int source) const {
    if (IsConnected(source)) return true;
    if (!IsPeer(receiver) || !IsPeer(source)) return false;
    const std::vector<int>& refused = peers_[receiver].refused;
    return std::find(refused.begin(), refused.end(), source) == refused.end();
}

bool LocalNetwork::Pump(int maxRounds) {
    for (int round = 0; round < maxRounds; ++round) {
        bool any = false;
        for (int host = 0; host < NetFrame::kMaxHosts; ++host) {
            Peer& peer = peers_[host];
            if (!peer.context || peer.held || (peer.inbox.empty() && peer.hostsLeft.empty())) continue;
            any = true;
            // Frames and notices that come meanwhile wait for the next round.
            std::vector<LeaveNotice> left;
            left.swap(peer.hostsLeft);
            std::stable_sort(left.begin(), left.end(), [](const LeaveNotice& a, const LeaveNotice& b) { return a.at < b.at; });
            scratch_.swap(peer.inbox);
            scratchMarks_.swap(peer.marks);
            EngineContext::Scope scope(*peer.context);
            NetworkConnectionManager* connection = peer.context->GetEngine().GetNetworkConnectionManager();
            size_t handled = 0, mark = 0;
            // The server's notices not told yet, while it handles what came before them.
            if (host == 0) serverLeaving_ = left;
            for (const LeaveNotice& gone : left) {
                if (gone.at > handled) mark = Hand(*connection, scratch_, scratchMarks_, handled, gone.at, mark);
                handled = std::max(handled, gone.at);
                if (host == 0) serverLeaving_.erase(serverLeaving_.begin());
                // Heard after the host joined again, the notice ends the old
                // connection only: the new one's frames, still on their way
                // when it is cut in turn, are handled before its own notice.
                if (gone.join == joins_[gone.host]) peer.refused.push_back(gone.host);
                connection->HostLeft(gone.host);
                if (host == 0 && gone.host != 0)
                    for (int client = 1; client < NetFrame::kMaxHosts; ++client)
                        if (client != gone.host && IsConnected(client)) TellLeft(client, gone.host);
            }
            if (scratch_.size() > handled) Hand(*connection, scratch_, scratchMarks_, handled, scratch_.size(), mark);
            scratch_.clear();
            scratchMarks_.clear();
        }
        if (!any) return true;
    }
    return !HasPendingFrames();
}

bool LocalNetwork::HasPendingFrames() const {
    for (const Peer& peer : peers_)
        if (!peer.held && (!peer.inbox.empty() || !peer.hostsLeft.empty())) return true;
    return false;
}

void LocalNetwork::Hold(int host) {
    if (IsPeer(host)) peers_[host].held = true;
}

void LocalNetwork::Release(int host) {
    if (IsPeer(host)) peers_[host].held = false;
}

size_t LocalNetwork::TakeFirst(Peer& peer, std::vector<uint8_t>* frame, NetFrame::Marks* marks) {
    const uint32_t length = LoadLE32(peer.inbox.data() + 4);
    const size_t size = std::min(peer.inbox.size(), NetFrame::kHeaderSize + size_t{length});
    if (frame) frame->assign(peer.inbox.begin(), peer.inbox.begin() + static_cast<std::ptrdiff_t>(size));
    peer.inbox.erase(peer.inbox.begin(), peer.inbox.begin() + static_cast<std::ptrdiff_t>(size));
    if (!peer.marks.empty()) {
        if (marks) *marks = peer.marks.front();
        peer.marks.erase(peer.marks.begin());
    }
    // A notice told after the frame is still told after what followed it.
    for (LeaveNotice& notice : peer.hostsLeft) notice.at = notice.at >= size ? notice.at - size : 0;
    return size;
}

size_t LocalNetwork::Hand(NetworkConnectionManager& connection, const std::vector<uint8_t>& bytes,
                          const std::vector<NetFrame::Marks>& marks, size_t from, size_t to, size_t mark) {
    size_t frames = 0;
    for (size_t at = from; at + NetFrame::kHeaderSize <= to; ++frames)
        at += NetFrame::kHeaderSize + LoadLE32(bytes.data() + at + 4);
    const size_t given = mark < marks.size() ? std::min(frames, marks.size() - mark) : 0;
    connection.Receive(bytes.data() + from, to - from, given ? marks.data() + mark : nullptr, given);
    return mark + frames;
}

bool LocalNetwork::DropFirst(int host) {
    if (!IsPeer(host)) return false;
    Peer& peer = peers_[host];
    if (peer.inbox.size() < NetFrame::kHeaderSize) return false;
    TakeFirst(peer, nullptr, nullptr);
    return true;
}

bool LocalNetwork::DeliverFirst(int host) {
    if (!IsPeer(host)) return false;
    Peer& peer = peers_[host];
    if (!peer.context || peer.inbox.size() < NetFrame::kHeaderSize) return false;
    for (const LeaveNotice& notice : peer.hostsLeft)
        if (notice.at == 0) return false;
    std::vector<uint8_t> frame;
    NetFrame::Marks marks;
    TakeFirst(peer, &frame, &marks);
    EngineContext::Scope scope(*peer.context);
    peer.context->GetEngine().GetNetworkConnectionManager()->Receive(frame.data(), frame.size(), &marks, 1);
    return true;
}

size_t LocalNetwork::DropFrom(int host, int source) {
    if (!IsPeer(host)) return 0;
    Peer& peer = peers_[host];
    size_t dropped = 0;
    for (size_t at = 0, frame = 0; at + NetFrame::kHeaderSize <= peer.inbox.size();) {
        const size_t size =
            std::min(peer.inbox.size() - at, NetFrame::kHeaderSize + size_t{LoadLE32(peer.inbox.data() + at + 4)});
        if (peer.inbox[at + 2] != source) {
            at += size;
            ++frame;
            continue;
        }
        peer.inbox.erase(peer.inbox.begin() + static_cast<std::ptrdiff_t>(at),
                         peer.inbox.begin() + static_cast<std::ptrdiff_t>(at + size));
        if (frame < peer.marks.size()) peer.marks.erase(peer.marks.begin() + static_cast<std::ptrdiff_t>(frame));
        for (LeaveNotice& notice : peer.hostsLeft)
            if (notice.at > at) notice.at = notice.at >= at + size ? notice.at - size : at;
        ++dropped;
    }
    return dropped;
}

size_t LocalNetwork::CountWaiting(int host) const {
    if (!IsPeer(host)) return 0;
    const std::vector<uint8_t>& inbox = peers_[host].inbox;
    size_t count = 0;
    for (size_t at = 0; at + NetFrame::kHeaderSize <= inbox.size(); ++count)
        at += NetFrame::kHeaderSize + LoadLE32(inbox.data() + at + 4);
    return count;
}

const std::vector<uint8_t>& LocalNetwork::GetInbox(int host) const {
    static const std::vector<uint8_t> none;
    return IsPeer(host) ? peers_[host].inbox : none;
}

void LocalNetwork::ClearInboxes() {
    for (Peer& peer : peers_) {
        // Never sent, rather than lost on the way: the frames after them are
        // numbered on from the last one handed on (a gap would be a cut).
        peer.sent -= static_cast<uint32_t>(std::min<size_t>(peer.marks.size(), peer.sent));
        peer.inbox.clear();
        peer.marks.clear();
        peer.hostsLeft.clear();
    }
}

}  // namespace GAME
