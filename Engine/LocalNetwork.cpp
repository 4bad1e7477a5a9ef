#include "Engine/LocalNetwork.h"

#include "Engine/Engine.h"
#include "Engine/EngineContext.h"
#include "Engine/ObjectManager.h"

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
    Engine& engine = context.GetEngine();
    engine.GetNetworkConnectionManager()->Attach(this, host);
    engine.GetObjectManager().SetHostIndex(static_cast<uint32_t>(host));
    engine.SetNetworkEnabled(true);
    engine.SetNetworkClient(host != 0);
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
    std::vector<uint8_t>& inbox = peers_[to].inbox;
    size_t start = inbox.size();
    NetFrame::Append(inbox, code, source, destination, payload, length);
    uint64_t hash = digest_;
    hash = (hash ^ static_cast<uint8_t>(to)) * 1099511628211ull;
    for (size_t i = start; i < inbox.size(); ++i) hash = (hash ^ inbox[i]) * 1099511628211ull;
    digest_ = hash;
    ++frames_;
}

void LocalNetwork::Disconnect(int host) {
    if (!IsPeer(host)) return;
    const bool wasConnected = peers_[host].connected;
    peers_[host].connected = false;
    peers_[host].inbox.clear();
    peers_[host].hostsLeft.clear();
    if (!wasConnected) return;
    for (int other = 0; other < NetFrame::kMaxHosts; ++other)
        if (other != host && IsConnected(other)) peers_[other].hostsLeft.push_back(host);
}

bool LocalNetwork::IsConnected(int host) const { return IsPeer(host) && peers_[host].connected; }

bool LocalNetwork::Pump(int maxRounds) {
    for (int round = 0; round < maxRounds; ++round) {
        bool any = false;
        for (int host = 0; host < NetFrame::kMaxHosts; ++host) {
            Peer& peer = peers_[host];
            if (peer.context && !peer.hostsLeft.empty()) {
                any = true;
                std::vector<int> left;
                left.swap(peer.hostsLeft);
                EngineContext::Scope scope(*peer.context);
                for (int gone : left) peer.context->GetEngine().GetNetworkConnectionManager()->HostLeft(gone);
            }
            if (!peer.context || peer.inbox.empty()) continue;
            any = true;
            // Frames the peer sends meanwhile wait for the next round.
            scratch_.swap(peer.inbox);
            {
                EngineContext::Scope scope(*peer.context);
                peer.context->GetEngine().GetNetworkConnectionManager()->Receive(scratch_.data(), scratch_.size());
            }
            scratch_.clear();
        }
        if (!any) return true;
    }
    return !HasPendingFrames();
}

bool LocalNetwork::HasPendingFrames() const {
    for (const Peer& peer : peers_)
        if (!peer.inbox.empty() || !peer.hostsLeft.empty()) return true;
    return false;
}

const std::vector<uint8_t>& LocalNetwork::GetInbox(int host) const {
    static const std::vector<uint8_t> none;
    return IsPeer(host) ? peers_[host].inbox : none;
}

void LocalNetwork::ClearInboxes() {
    for (Peer& peer : peers_) {
        peer.inbox.clear();
        peer.hostsLeft.clear();
    }
}

}  // namespace GAME
