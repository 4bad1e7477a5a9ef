// An item entity's saved state and its network replica, from untrusted bytes,
// into an item made from a bundled record: the first byte picks the record
// (a ring with its affixes, gold, a potion) and the reader (saved state or
// replica). A restore that fails leaves the item as it was; one
// that succeeds writes back into bytes that restore the same again. A replica
// that reads applies, and writes back into bytes that read whole into another
// item, which then describes the same item.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"
#include "Game/items/Item.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

const char* const kRecords[] = {"Records/Level/Items/Ring.dbr", "Records/Level/Items/Gold.dbr",
                                "Records/Level/Items/HealthPotion.dbr"};

// Every field but the object id, which each item sets to its own.
bool SameItem(const ItemReplicaInfo& a, const ItemReplicaInfo& b) {
    return a.baseName == b.baseName && a.prefixName == b.prefixName && a.suffixName == b.suffixName &&
           a.relicName == b.relicName && a.relicBonus == b.relicBonus && a.seed == b.seed && a.var1 == b.var1;
}

// The saved state but the item's own object id, which follows the engine's part.
std::vector<uint8_t> Saved(Item& item) {
    std::vector<uint8_t> bytes = fuzz::Saved(item);
    FUZZ_CHECK(bytes.size() >= fuzz::kEngineStateSize + 4);
    std::fill_n(bytes.begin() + fuzz::kEngineStateSize, 4, 0);
    return bytes;
}

void SavedState(const char* record, const std::vector<uint8_t>& bytes) {
    Item* item = Objects().CreateObjectFromFile<Item>(record);
    const ItemReplicaInfo before = item->GetItemReplicaInfo();
    const std::vector<uint8_t> savedBefore = Saved(*item);
    BinaryReader reader(bytes);
    if (!item->RestoreState(reader)) {
        FUZZ_CHECK(SameItem(item->GetItemReplicaInfo(), before) && Saved(*item) == savedBefore);
        return;
    }
    const std::vector<uint8_t> written = Saved(*item);
    Item* again = Objects().CreateObjectFromFile<Item>(record);
    BinaryReader back(written);
    FUZZ_CHECK(again->RestoreState(back) && back.AtEnd() && Saved(*again) == written);
}

void Replica(const char* record, const std::vector<uint8_t>& bytes) {
    Item* item = Objects().CreateObjectFromFile<Item>(record);
    NetPacketInBuffer in(bytes);
    if (!item->ReadReplicationData(in)) return;
    item->ApplyReplicationData();
    NetPacketOutBuffer out;
    item->WriteReplicationData(out);
    Item* again = Objects().CreateObjectFromFile<Item>(record);
    NetPacketInBuffer back(out.GetBytes());
    FUZZ_CHECK(again->ReadReplicationData(back) && back.Remaining() == 0);
    again->ApplyReplicationData();
    FUZZ_CHECK(SameItem(again->GetItemReplicaInfo(), item->GetItemReplicaInfo()));
}

}  // namespace

// Each input builds whole items (a ring loads its attribute stores and affixes).
FUZZ_DEFAULT_FLAGS("-entropic=0")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool records = gEngine->SetRecordsRoot(GAME_FUZZ_RECORDS);
    FUZZ_CHECK(records);
    if (size == 0) return 0;
    gEngine->SetLogKeep(false);
    const char* record = kRecords[(data[0] >> 1) % 3];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        Replica(record, bytes);
    else
        SavedState(record, bytes);
    Objects().Reset();
    return 0;
}
