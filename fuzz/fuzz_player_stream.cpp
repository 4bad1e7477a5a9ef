// A character file read into a fresh player, and the quest-token store. What
// a player read writes back into bytes that read and write the same again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Player.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

std::vector<uint8_t> Written(Player& player) {
    IOStreamWrite out;
    player.StreamProperties(&out);
    return out.GetBytes();
}

Player* Fresh() { return Objects().CreateObject<Player>("Player"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->SetLogKeep(false);
    const std::vector<uint8_t> bytes(data, data + size);
    Player* player = Fresh();
    IOStreamRead in(bytes, IOStream::kState);
    player->StreamProperties(&in);
    const std::vector<uint8_t> written = Written(*player);
    Player* again = Fresh();
    IOStreamRead back(written, IOStream::kState);
    again->StreamProperties(&back);
    FUZZ_CHECK(back.IsUsable() && back.GetPosition() == written.size());
    FUZZ_CHECK(Written(*again) == written);

    IOStreamRead tokens(bytes, IOStream::kState);
    player->StreamPropertiesQuestTokens(&tokens);
    Objects().Reset();
    return 0;
}
