// A player's replica from a peer read into a fresh player. A read either
// fails and leaves nothing to apply, or is applied; what the player then
// writes reads back whole into another player.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

Player* Fresh() { return Objects().CreateObject<Player>("Player"); }

std::vector<uint8_t> Written(Player& player) {
    NetPacketOutBuffer out;
    player.WriteReplicationData(out);
    return out.GetBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->SetLogKeep(false);
    Player* player = Fresh();
    NetPacketInBuffer in(data, size);
    if (player->ReadReplicationData(in)) {
        player->ApplyReplicationData();
        const std::vector<uint8_t> written = Written(*player);
        Player* again = Fresh();
        NetPacketInBuffer back(written);
        FUZZ_CHECK(again->ReadReplicationData(back) && back.Remaining() == 0);
    } else {
        // Nothing pending: applying changes nothing.
        const std::vector<uint8_t> before = Written(*player);
        player->ApplyReplicationData();
        FUZZ_CHECK(Written(*player) == before);
    }
    Objects().Reset();
    return 0;
}
