#pragma once
// The description an item is made again from (on loading, drops and network
// transfer), with its saved, streamed and network forms.
#include <cstdint>
#include <string>

namespace GAME {

class BinaryReader;
class BinaryWriter;
class IOStream;
class NetPacketInBuffer;
class NetPacketOutBuffer;

struct ItemReplicaInfo {
    uint32_t objectId = 0;   // the id to give the item; 0 makes a new one
    std::string baseName;    // record path of the item
    std::string prefixName;  // record paths of its affixes, relic and relic bonus; empty for none
    std::string suffixName;
    std::string relicName;
    std::string relicBonus;
    uint32_t seed = 0;  // seed of the item's random values
    uint32_t var1 = 0;

    // Flag bits of the network form: which fields follow.
    enum : uint8_t {
        kHasPrefix = 2,
        kHasSuffix = 4,
        kHasRelic = 8,
        kHasRelicBonus = 16,
        kHasSeed = 32,
        kHasVar1 = 64,
    };

    // Saved-game form: a block of the five names, "seed" and "var1"; the
    // object id is not streamed. False when an entry failed; a failed read
    // changes nothing.
    bool StreamProperties(IOStream* stream);
    // The same, then "itemAttached" after the block (equipment slots); all or nothing too.
    bool StreamPropertiesAttached(IOStream* stream, bool& itemAttached);

    // Entity state form: object id, the four names after the base name, seed,
    // var1. The base name is the owning entity's own record.
    void SaveState(BinaryWriter& writer) const;
    // All or nothing: on a failed read nothing is changed and the result is false.
    bool RestoreState(BinaryReader& reader);

    // Network form: object id, a flag byte, the flagged fields; the seed
    // travels as its low 16 bits.
    void WriteReplicationData(NetPacketOutBuffer& buffer) const;
    // All or nothing, like RestoreState; the buffer records the failure, and
    // the receive path that drops the packet logs it.
    bool ReadReplicationData(NetPacketInBuffer& buffer);

    // Names compare as file names (case and slash direction ignored); the
    // object id is not compared.
    bool operator==(const ItemReplicaInfo& other) const;
};

}  // namespace GAME
