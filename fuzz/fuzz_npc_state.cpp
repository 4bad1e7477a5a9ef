// An NPC's saved state and its network replica, from untrusted bytes. The
// first byte picks the reader (even: saved state, odd: replica). A saved state
// that restores writes back into bytes that restore the same again; a refused
// one leaves the NPC as it was, its actor's part included. A replica that reads writes
// back into bytes that read whole again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Npc.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

using fuzz::Saved;

struct Own {
    bool interact;
    int type;
    int timer;
    bool operator==(const Own&) const = default;
};

Own OwnOf(const Npc& npc) { return {npc.GetInteractState(), npc.GetDialogType(), npc.GetDialogTimer()}; }

Npc* Fresh() { return Objects().CreateObject<Npc>("Npc"); }

void SavedState(const std::vector<uint8_t>& bytes) {
    Npc* npc = Fresh();
    const Own before = OwnOf(*npc);
    const std::vector<uint8_t> savedBefore = Saved(*npc);
    BinaryReader reader(bytes);
    if (!npc->RestoreState(reader)) {
        FUZZ_CHECK(OwnOf(*npc) == before && Saved(*npc) == savedBefore);
        return;
    }
    const std::vector<uint8_t> written = Saved(*npc);
    Npc* again = Fresh();
    BinaryReader back(written);
    FUZZ_CHECK(again->RestoreState(back) && back.AtEnd());
    FUZZ_CHECK(Saved(*again) == written && OwnOf(*again) == OwnOf(*npc));
}

void Replica(const std::vector<uint8_t>& bytes) {
    Npc* npc = Fresh();
    NetPacketInBuffer in(bytes);
    if (!npc->ReadReplicationData(in)) return;
    npc->ApplyReplicationData();
    NetPacketOutBuffer out;
    npc->WriteReplicationData(out);
    Npc* again = Fresh();
    NetPacketInBuffer back(out.GetBytes());
    FUZZ_CHECK(again->ReadReplicationData(back) && back.Remaining() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    gEngine->SetLogKeep(false);
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        Replica(bytes);
    else
        SavedState(bytes);
    Objects().Reset();
    return 0;
}
