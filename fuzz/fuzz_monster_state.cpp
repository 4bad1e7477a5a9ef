// A monster's saved state and its network replica, from untrusted bytes.
// The first byte picks the reader (even: saved state, odd: replica). A saved
// state that restores writes back into bytes that restore the same again; a
// refused one leaves the monster as it was. A replica that reads applies
// once, and a second apply finds nothing pending.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Monster.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

using fuzz::Saved;

void SavedState(const std::vector<uint8_t>& bytes) {
    Monster* monster = Objects().CreateObject<Monster>("Monster");
    monster->SetProxyParent("Before");
    const std::vector<uint8_t> before = Saved(*monster);
    BinaryReader reader(bytes);
    if (!monster->RestoreState(reader)) {
        FUZZ_CHECK(Saved(*monster) == before);
        Objects().DestroyObjectEx(monster, __FILE__, __LINE__);
        return;
    }
    const std::vector<uint8_t> written = Saved(*monster);
    Monster* again = Objects().CreateObject<Monster>("Monster");
    BinaryReader back(written);
    FUZZ_CHECK(again->RestoreState(back) && back.AtEnd());
    FUZZ_CHECK(again->GetProxyParent() == monster->GetProxyParent());
    FUZZ_CHECK(again->GetProxyNumSiblings() == monster->GetProxyNumSiblings());
    FUZZ_CHECK(again->GetPoppedOut() == monster->GetPoppedOut());
    Objects().DestroyObjectEx(monster, __FILE__, __LINE__);
    Objects().DestroyObjectEx(again, __FILE__, __LINE__);
}

void Replica(const std::vector<uint8_t>& bytes) {
    Monster* monster = Objects().CreateObject<Monster>("Monster");
    NetPacketInBuffer in(bytes);
    const bool read = monster->ReadReplicationData(in);
    FUZZ_CHECK(read == monster->HasPendingReplica());
    monster->ApplyReplicationData();
    FUZZ_CHECK(!monster->HasPendingReplica());
    Objects().DestroyObjectEx(monster, __FILE__, __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        Replica(bytes);
    else
        SavedState(bytes);
    Objects().DestroyPendingObjects(-1);
    return 0;
}
