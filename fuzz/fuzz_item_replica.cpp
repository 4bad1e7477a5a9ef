// An item's description in its three read forms: the saved entity state
// (BinaryReader), the network form (NetPacketInBuffer) and the saved-game
// stream (IOStream, with and without the attached flag), each read from the
// same payload. A read that fails changes nothing; one that succeeds writes
// back into bytes that read the same again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/core/BinaryWriter.h"
#include "Game/items/ItemReplicaInfo.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

// Every field, byte for byte (operator== ignores the id and compares names as file names).
bool Identical(const ItemReplicaInfo& a, const ItemReplicaInfo& b) {
    return a.objectId == b.objectId && a.baseName == b.baseName && a.prefixName == b.prefixName &&
           a.suffixName == b.suffixName && a.relicName == b.relicName && a.relicBonus == b.relicBonus &&
           a.seed == b.seed && a.var1 == b.var1;
}

ItemReplicaInfo Existing() {
    ItemReplicaInfo item;
    item.objectId = 0x10000007;
    item.baseName = "Records/Items/Sword.dbr";
    item.prefixName = "Records/Affixes/Sharp.dbr";
    item.relicName = "Records/Relics/Ember.dbr";
    item.seed = 4711;
    item.var1 = 3;
    return item;
}

void SavedState(const std::vector<uint8_t>& bytes) {
    ItemReplicaInfo item = Existing();
    BinaryReader reader(bytes);
    if (!item.RestoreState(reader)) {
        FUZZ_CHECK(Identical(item, Existing()));
        return;
    }
    FUZZ_CHECK(item.baseName == Existing().baseName);  // not in this form
    BinaryWriter writer;
    item.SaveState(writer);
    FUZZ_CHECK(writer.GetSize() == reader.GetPosition());
    ItemReplicaInfo again = Existing();
    BinaryReader back(writer.GetBuffer(), writer.GetSize());
    FUZZ_CHECK(again.RestoreState(back) && back.AtEnd() && Identical(again, item));
}

void Network(const std::vector<uint8_t>& bytes) {
    ItemReplicaInfo item = Existing();
    NetPacketInBuffer in(bytes);
    if (!item.ReadReplicationData(in)) {
        FUZZ_CHECK(Identical(item, Existing()));
        return;
    }
    FUZZ_CHECK(item.baseName == Existing().baseName && item.seed <= 0xFFFF);
    NetPacketOutBuffer out;
    item.WriteReplicationData(out);
    FUZZ_CHECK(out.GetSize() <= in.GetPosition());  // an unflagged empty field is not sent
    ItemReplicaInfo again = Existing();
    NetPacketInBuffer back(out.GetBytes());
    FUZZ_CHECK(again.ReadReplicationData(back) && back.Remaining() == 0 && Identical(again, item));
}

void Streamed(const std::vector<uint8_t>& bytes, bool attachedForm) {
    ItemReplicaInfo item = Existing();
    bool attached = true;
    IOStreamRead reader(bytes, IOStream::kState);
    const bool ok = attachedForm ? item.StreamPropertiesAttached(&reader, attached) : item.StreamProperties(&reader);
    if (!ok) {
        FUZZ_CHECK(Identical(item, Existing()) && attached);
        return;
    }
    FUZZ_CHECK(item.objectId == Existing().objectId);  // not in this form
    IOStreamWrite writer(IOStream::kState);
    FUZZ_CHECK(attachedForm ? item.StreamPropertiesAttached(&writer, attached) : item.StreamProperties(&writer));
    ItemReplicaInfo again = Existing();
    bool attachedAgain = !attached;
    IOStreamRead back(writer.GetBytes(), IOStream::kState);
    FUZZ_CHECK(attachedForm ? again.StreamPropertiesAttached(&back, attachedAgain) : again.StreamProperties(&back));
    FUZZ_CHECK(Identical(again, item) && (!attachedForm || attachedAgain == attached));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data, data + size);
    SavedState(bytes);
    Network(bytes);
    Streamed(bytes, false);
    Streamed(bytes, true);
    return 0;
}
