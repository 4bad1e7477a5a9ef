// A fixed item's and a map marker's saved state and a teleport's replication,
// read from the same payload. A read that fails changes nothing of the item,
// its actor's part included; one that succeeds writes back into bytes that
// read the same again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/world/FixedItemTeleport.h"
#include "Game/world/StrategicMovement.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

using fuzz::Saved;

// Restores the payload into a fresh item, then compares serialized bytes, so a part left changed
// by a failed restore shows up as long as Saved writes it.
void SavedState(const std::vector<uint8_t>& bytes) {
    FixedItem item;
    const std::vector<uint8_t> before = Saved(item);
    BinaryReader reader(bytes);
    if (!item.RestoreState(reader)) {
        FUZZ_CHECK(Saved(item) == before && !item.IsLocked());
        return;
    }
    const std::vector<uint8_t> written = Saved(item);
    FixedItem again;
    BinaryReader back(written);
    // The second trip starts from the written bytes, not the input, so input with unread trailing
    // bytes can still pass; AtEnd demands that the item's own output is consumed whole.
    FUZZ_CHECK(again.RestoreState(back) && back.AtEnd() && Saved(again) == written);
}

void StrategicState(const std::vector<uint8_t>& bytes) {
    StrategicMovementMarker marker;
    const std::vector<uint8_t> before = Saved(marker);
    BinaryReader reader(bytes);
    // The snapshot above has to come before this call, since a refused restore is judged against
    // it.
    if (!marker.RestoreState(reader)) {
        FUZZ_CHECK(Saved(marker) == before);
        return;
    }
    const std::vector<uint8_t> written = Saved(marker);
    StrategicMovementMarker again;
    BinaryReader back(written);
    FUZZ_CHECK(again.RestoreState(back) && back.AtEnd() && Saved(again) == written);
}

void Replication(const std::vector<uint8_t>& bytes) {
    FixedItemTeleport portal;
    NetPacketInBuffer in(bytes);
    if (!portal.ReadReplicationData(in)) return;
    portal.ApplyReplicationData();
    NetPacketOutBuffer out;
    portal.WriteReplicationData(out);
    // Reading bytes[0] relies on ReadReplicationData refusing an empty payload; the empty() test
    // guards only the output side.
    FUZZ_CHECK(!out.GetBytes().empty() && out.GetBytes()[0] == bytes[0]);
    FixedItemTeleport again;
    NetPacketInBuffer back(out.GetBytes());
    FUZZ_CHECK(again.ReadReplicationData(back) && back.Remaining() == 0);
    again.ApplyReplicationData();
    // Compares the applied state through getters, so both portals must have had
    // ApplyReplicationData called first.
    FUZZ_CHECK(again.IsLocked() == portal.IsLocked() && again.GetUniqueID() == portal.GetUniqueID() &&
               again.GetPendingState() == portal.GetPendingState());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // libFuzzer calls this repeatedly in one process, so log lines from earlier inputs are dropped
    // here.
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data, data + size);
    SavedState(bytes);
    StrategicState(bytes);
    Replication(bytes);
    return 0;
}
