// A door's saved state and its replication, from untrusted bytes, into a door
// made from the bundled record. A restore that fails leaves the door as it
// was (the actor's part, the fixed item's and its auto-close flag); one
// that succeeds writes back into bytes that restore the same again. A replica
// that reads writes back into bytes that read whole into another door.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/world/FixedItemDoor.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

constexpr const char* kDoor = "Records/Level/Items/Door.dbr";

FixedItemDoor* Fresh() { return Objects().CreateObjectFromFile<FixedItemDoor>(kDoor); }

using fuzz::Saved;

void SavedState(const std::vector<uint8_t>& bytes) {
    FixedItemDoor* door = Fresh();
    const std::vector<uint8_t> before = Saved(*door);
    BinaryReader reader(bytes);
    if (!door->RestoreState(reader)) {
        FUZZ_CHECK(Saved(*door) == before);
        return;
    }
    const std::vector<uint8_t> written = Saved(*door);
    FixedItemDoor* again = Fresh();
    BinaryReader back(written);
    FUZZ_CHECK(again->RestoreState(back) && back.AtEnd() && Saved(*again) == written);
}

void Replica(const std::vector<uint8_t>& bytes) {
    FixedItemDoor* door = Fresh();
    NetPacketInBuffer in(bytes);
    if (!door->ReadReplicationData(in)) return;
    door->ApplyReplicationData();
    NetPacketOutBuffer out;
    door->WriteReplicationData(out);
    FixedItemDoor* again = Fresh();
    NetPacketInBuffer back(out.GetBytes());
    FUZZ_CHECK(again->ReadReplicationData(back) && back.Remaining() == 0);
    again->ApplyReplicationData();
    FUZZ_CHECK(again->IsLocked() == door->IsLocked() && again->GetPendingState() == door->GetPendingState());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool records = gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS);
    FUZZ_CHECK(records);
    gEngine->SetLogKeep(false);
    const std::vector<uint8_t> bytes(data, data + size);
    SavedState(bytes);
    Replica(bytes);
    Objects().Reset();
    return 0;
}
