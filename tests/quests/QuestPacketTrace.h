#pragma once
// The quest messages a machine put on the wire, read back from the packets
// its connection manager recorded, and cleared so the next read shows only
// what came after.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/network/WorldPackets.h"

namespace GAME::test {

struct QuestSend {
    bool conditionSet = false;
    uint32_t sender = 0;
    uint32_t target = 0;
    std::vector<uint32_t> words;
};

// Read by hand from the wire layout (sender, receiver, counted words, flag),
// so a writer that put the words elsewhere would show here.
inline std::vector<QuestSend> TakeQuestSends() {
    NetworkConnectionManager& connections = *gEngine->GetNetworkConnectionManager();
    std::vector<QuestSend> sends;
    for (const NetworkConnectionManager::SentPacket& packet : connections.GetSentPackets()) {
        if (packet.type != QuestMessagePacket::kType) continue;
        const std::vector<uint8_t>& b = packet.bytes;
        size_t at = 0;
        auto word = [&](uint32_t& out) {
            if (at + 4 > b.size()) return false;
            out = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
            at += 4;
            return true;
        };
        QuestSend send;
        uint32_t count = 0;
        bool whole = word(send.sender) && word(send.target) && word(count);
        for (uint32_t i = 0; whole && i < count; ++i) whole = word(send.words.emplace_back());
        whole = whole && at + 1 == b.size();
        EXPECT_TRUE(whole) << "a quest packet of " << b.size() << " bytes that does not read back";
        if (!whole) continue;
        send.conditionSet = b[at] != 0;
        sends.push_back(send);
    }
    connections.Clear();
    return sends;
}

}  // namespace GAME::test
