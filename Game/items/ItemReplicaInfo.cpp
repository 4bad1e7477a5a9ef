/*
 * Carries an item's description through three encodings, named stream properties, a binary save
 * state and a network packet, and compares two descriptions. Reading fills a local copy that
 * replaces the object once the last field has succeeded. The forms carry different fields: the
 * stream leaves out objectId, while the save state and the packet leave out baseName, which the
 * object must already have. The writer and reader of a form must keep the same field order.
 */
#include "Game/items/ItemReplicaInfo.h"

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Engine/NetPacketBuffer.h"
#include "Game/core/BinaryWriter.h"
#include "Game/core/Utility.h"

namespace GAME {

namespace {
// Serves both reading and writing, so the two share one layout. The chain stops at the first
// failure, and the order of the calls is the order in the stream.
bool StreamFields(IOStream& stream, ItemReplicaInfo& item) {
    return stream.BeginBlock() && stream.StreamString("baseName", item.baseName) &&
           stream.StreamString("prefixName", item.prefixName) && stream.StreamString("suffixName", item.suffixName) &&
           stream.StreamString("relicName", item.relicName) && stream.StreamString("relicBonus", item.relicBonus) &&
           stream.StreamUInt32("seed", item.seed) && stream.StreamUInt32("var1", item.var1) && stream.EndBlock();
}
}  // namespace

// Read into a copy, like the other two forms: a stream that fails halfway
// (damaged, or of another layout) leaves the description as it was.
bool ItemReplicaInfo::StreamProperties(IOStream* stream) {
    if (!stream) return false;
    ItemReplicaInfo read = *this;
    if (!StreamFields(*stream, read)) return false;
    if (stream->IsReading()) *this = std::move(read);
    return true;
}

// The flag comes after EndBlock, outside the item's block, so this form is StreamProperties plus
// one bool. It goes through a local, so a failed read leaves the caller's flag alone.
bool ItemReplicaInfo::StreamPropertiesAttached(IOStream* stream, bool& itemAttached) {
    if (!stream) return false;
    ItemReplicaInfo read = *this;
    bool attached = itemAttached;
    if (!StreamFields(*stream, read) || !stream->StreamBool("itemAttached", attached)) return false;
    if (stream->IsReading()) {
        *this = std::move(read);
        itemAttached = attached;
    }
    return true;
}

// Writes every field here even when empty or 0, as RestoreState reads them all without flags.
void ItemReplicaInfo::SaveState(BinaryWriter& writer) const {
    writer.WriteUInt32(objectId);
    writer.WriteString(prefixName);
    writer.WriteString(suffixName);
    writer.WriteString(relicName);
    writer.WriteString(relicBonus);
    writer.WriteUInt32(seed);
    writer.WriteUInt32(var1);
}

// Stops at the first failed read: the fields after a damaged string would
// otherwise be read from the wrong place.
bool ItemReplicaInfo::RestoreState(BinaryReader& reader) {
    // Starting from the present values keeps baseName, which SaveState does not write.
    ItemReplicaInfo read = *this;
    if (reader.ReadUInt32(read.objectId) && reader.ReadString(read.prefixName) &&
        reader.ReadString(read.suffixName) && reader.ReadString(read.relicName) &&
        reader.ReadString(read.relicBonus) && reader.ReadUInt32(read.seed) && reader.ReadUInt32(read.var1)) {
        *this = std::move(read);
        return true;
    }
    gEngine->Log(1, "ItemReplicaInfo: damaged saved item at byte %zu of %zu", reader.GetPosition(),
                 reader.GetSize());
    return false;
}

void ItemReplicaInfo::WriteReplicationData(NetPacketOutBuffer& buffer) const {
    // The flags go ahead of the fields so the reader knows which ones follow. An item with just a
    // seed and a var1 takes 32 + 8 + 16 + 32 = 88 bits.
    uint8_t flags = 0;
    if (!prefixName.empty()) flags |= kHasPrefix;
    if (!suffixName.empty()) flags |= kHasSuffix;
    if (!relicName.empty()) flags |= kHasRelic;
    if (!relicBonus.empty()) flags |= kHasRelicBonus;
    if (seed != 0) flags |= kHasSeed;
    if (var1 != 0) flags |= kHasVar1;

    buffer.Add32Bit(objectId);
    buffer.Add8Bit(flags);
    if (flags & kHasPrefix) buffer.AddFileName(prefixName);
    if (flags & kHasSuffix) buffer.AddFileName(suffixName);
    if (flags & kHasRelic) buffer.AddFileName(relicName);
    if (flags & kHasRelicBonus) buffer.AddFileName(relicBonus);
    // Sent as 16 bits, so seeds from 0 to 65535 arrive unchanged.
    if (flags & kHasSeed) buffer.Add16Bit(uint16_t(seed));
    if (flags & kHasVar1) buffer.Add32Bit(var1);
}

bool ItemReplicaInfo::ReadReplicationData(NetPacketInBuffer& buffer) {
    // Starts from a fresh object, not from the present values: a field whose flag is off must end
    // at its default instead of keeping an old name or level.
    ItemReplicaInfo read;
    read.baseName = baseName;
    uint8_t flags = 0;
    // Once ok is false, the remaining reads are skipped and the partly filled copy is dropped.
    bool ok = buffer.Remove32Bit(read.objectId) && buffer.Remove8Bit(flags);
    if (ok && (flags & kHasPrefix)) ok = buffer.Remove(read.prefixName);
    if (ok && (flags & kHasSuffix)) ok = buffer.Remove(read.suffixName);
    if (ok && (flags & kHasRelic)) ok = buffer.Remove(read.relicName);
    if (ok && (flags & kHasRelicBonus)) ok = buffer.Remove(read.relicBonus);
    if (ok && (flags & kHasSeed)) {
        uint16_t seed16 = 0;
        ok = buffer.Remove16Bit(seed16);
        read.seed = seed16;
    }
    if (ok && (flags & kHasVar1)) ok = buffer.Remove32Bit(read.var1);
    if (!ok) return false;
    *this = std::move(read);
    return true;
}

// objectId is left out, so two separate objects with the same description compare equal.
bool ItemReplicaInfo::operator==(const ItemReplicaInfo& o) const {
    return FileNamesEqualCStr(baseName.c_str(), o.baseName.c_str()) &&
           FileNamesEqualCStr(prefixName.c_str(), o.prefixName.c_str()) &&
           FileNamesEqualCStr(suffixName.c_str(), o.suffixName.c_str()) &&
           FileNamesEqualCStr(relicName.c_str(), o.relicName.c_str()) &&
           FileNamesEqualCStr(relicBonus.c_str(), o.relicBonus.c_str()) && seed == o.seed && var1 == o.var1;
}

}  // namespace GAME
