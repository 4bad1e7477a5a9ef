/*
 * Writes and reads the composite packet values (strings, positions, coordinate frames, ids and
 * lists) on top of the fixed-width calls in the header. The two halves mirror each other field by
 * field, so a change to an Add needs the same change in its Remove. A bound writer borrows its
 * packet's byte vector and gives it back in Done. A reader moves a cursor over the received bytes
 * and reports to the packet's header. Regions travel as ids and are looked up again in the
 * receiving world.
 */
#include "Engine/NetPacketBuffer.h"

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/NetPacket.h"
#include "Engine/ObjectInteractionPacket.h"
#include "Engine/Region.h"
#include "Engine/World.h"

namespace GAME {

namespace {
// Region id, then x, y and z.
constexpr size_t kWorldVec3Size = 16;
// Region id, three axes and the origin.
constexpr size_t kWorldCoordsSize = 4 + 4 * 12;
}  // namespace

NetPacketOutBuffer::NetPacketOutBuffer(NetPacket* packet) : packet_(packet) {
    // The packet's last bytes lend their storage: rewriting a packet allocates nothing.
    if (packet_) bytes_.swap(packet_->out_);
    // Drops the previous message but keeps its capacity.
    bytes_.clear();
    if (bytes_.capacity() < 64) bytes_.reserve(64);
}

// The constructor swapped the packet's bytes out, so a bound packet has nothing to send until this
// runs. It also lets go of the packet: a second call returns 0 and leaves the finished bytes
// alone.
unsigned int NetPacketOutBuffer::Done() {
    auto size = static_cast<unsigned int>(bytes_.size());
    if (packet_) {
        packet_->out_.swap(bytes_);
        bytes_.clear();
        packet_ = nullptr;
    }
    return size;
}

void NetPacketOutBuffer::AddString(const std::string& text) {
    // A size of 65536 would wrap to a length of 0 with the bytes still following, and the reader
    // would take them for the next fields.
    if (text.size() > kMaxStringLength) {
        gEngine->Log(1, "NetPacketOutBuffer: string of %zu bytes sent empty", text.size());
        Add16Bit(0);
        return;
    }
    Add16Bit(uint16_t(text.size()));
    AddBytes(text.data(), text.size());
}

// The limit and the count are in units, not bytes: the longest text takes 2 + 2 × 65535 = 131072
// bytes.
void NetPacketOutBuffer::AddWString(const std::u16string& text) {
    if (text.size() > kMaxStringLength) {
        gEngine->Log(1, "NetPacketOutBuffer: string of %zu units sent empty", text.size());
        Add16Bit(0);
        return;
    }
    Add16Bit(uint16_t(text.size()));
    for (char16_t unit : text) Add16Bit(uint16_t(unit));
}

// These 4 + 3 × 4 bytes must stay equal to kWorldVec3Size, which the reader checks against.
void NetPacketOutBuffer::Add(const WorldVec3& position) {
    Region* region = position.GetRegion();
    Add32Bit(region ? region->GetId() : 0);
    AddFloat(position.GetRegionPosition().x);
    AddFloat(position.GetRegionPosition().y);
    AddFloat(position.GetRegionPosition().z);
}

void NetPacketOutBuffer::Add(const WorldCoords& coords) {
    Region* region = coords.GetRegion();
    Add32Bit(region ? region->GetId() : 0);
    const Coords& c = coords.GetRegionCoords();
    for (const Vec3* v : {&c.xAxis, &c.yAxis, &c.zAxis, &c.origin}) {
        AddFloat(v->x);
        AddFloat(v->y);
        AddFloat(v->z);
    }
}

void NetPacketOutBuffer::Add(const SmartObjectId& id) { Add32Bit(id.GetId()); }

void NetPacketOutBuffer::Add(const SmartObjectIdList& list) { Add<IdVector>(list.GetIdList()); }

// Three ids take 4 + 3 × 4 = 16 bytes; an empty list is just its zero count.
template <>
void NetPacketOutBuffer::Add<IdVector>(const IdVector& list) {
    Add32Bit(static_cast<uint32_t>(list.size()));
    for (uint32_t id : list) Add32Bit(id);
}

template <>
void NetPacketOutBuffer::Add<WorldCoordsList>(const WorldCoordsList& list) {
    Add32Bit(static_cast<uint32_t>(list.size()));
    for (const WorldCoords& coords : list) Add(coords);
}

template <>
void NetPacketOutBuffer::Add<WorldVec3List>(const WorldVec3List& list) {
    Add32Bit(static_cast<uint32_t>(list.size()));
    for (const WorldVec3& position : list) Add(position);
}

// Null data or a length of zero or less gives an empty buffer; a negative length cast directly
// would become a huge size.
NetPacketInBuffer::NetPacketInBuffer(NetPacketHeader* header, const unsigned char* data, int length)
    : header_(header), data_(data), size_(data && length > 0 ? static_cast<size_t>(length) : 0) {}

// BeginInbound presets unread to the whole length, so InboundFailed means something only once the
// reader is gone. After a failed read unread is 0, and readFailed alone tells of it.
NetPacketInBuffer::~NetPacketInBuffer() {
    if (!header_) return;
    if (failed_) header_->readFailed = true;
    header_->unread = static_cast<uint32_t>(Remaining());
}

// Nothing resets failed_, so a caller may read a run of fields and check once at the end.
bool NetPacketInBuffer::Fail() {
    position_ = size_;
    failed_ = true;
    if (header_) header_->readFailed = true;
    return false;
}

// Reads through a 16-bit value so that the upper half of the wider one is set to zero as well.
bool NetPacketInBuffer::Remove16Bit(unsigned int& value) {
    uint16_t v = 0;
    if (!Remove16Bit(v)) return false;
    value = v;
    return true;
}

bool NetPacketInBuffer::Remove(bool& value) {
    // Goes through a byte because a bool may not hold a raw value such as 2; any nonzero byte
    // reads as true.
    uint8_t byte = 0;
    if (!Remove8Bit(byte)) return false;
    value = byte != 0;
    return true;
}

bool NetPacketInBuffer::Remove(std::string& text) {
    uint16_t length = 0;
    if (!Remove16Bit(length)) return false;
    if (length > Remaining()) return Fail();
    text.assign(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return true;
}

bool NetPacketInBuffer::Remove(std::u16string& text) {
    uint16_t units = 0;
    if (!Remove16Bit(units)) return false;
    if (size_t(units) * 2 > Remaining()) return Fail();
    text.resize(units);
    // The cursor may stand at an odd address, so units are loaded one by one instead of through a
    // char16_t pointer.
    for (uint16_t i = 0; i < units; ++i) text[i] = char16_t(LoadLE16(data_ + position_ + 2 * i));
    position_ += size_t(units) * 2;
    return true;
}

bool NetPacketInBuffer::Remove(WorldVec3& position) {
    // One check covers all 16 bytes, so the reads below cannot fail and the position is set whole
    // or not at all.
    if (Remaining() < kWorldVec3Size) return Fail();
    uint32_t regionId = 0;
    Vec3 p;
    Remove32Bit(regionId);
    RemoveFloat(p.x);
    RemoveFloat(p.y);
    RemoveFloat(p.z);
    Region* region = regionId ? gEngine->GetWorld()->GetRegion(regionId) : nullptr;
    // Not a failed read: the field's bytes are consumed, and what follows still lines up.
    if (regionId && !region) gEngine->Log(1, "NetPacketInBuffer: unknown region %u", regionId);
    position = WorldVec3(region, p);
    return true;
}

bool NetPacketInBuffer::Remove(WorldCoords& coords) {
    if (Remaining() < kWorldCoordsSize) return Fail();
    uint32_t regionId = 0;
    Remove32Bit(regionId);
    Coords c;
    for (Vec3* v : {&c.xAxis, &c.yAxis, &c.zAxis, &c.origin}) {
        RemoveFloat(v->x);
        RemoveFloat(v->y);
        RemoveFloat(v->z);
    }
    Region* region = regionId ? gEngine->GetWorld()->GetRegion(regionId) : nullptr;
    if (regionId && !region) gEngine->Log(1, "NetPacketInBuffer: unknown region %u", regionId);
    coords = WorldCoords(region, c);
    return true;
}

bool NetPacketInBuffer::Remove(SmartObjectId& id) {
    uint32_t value = 0;
    if (!Remove32Bit(value)) return false;
    id = value;
    return true;
}

bool NetPacketInBuffer::Remove(SmartObjectIdList& list) {
    // Read into a temporary, since the list read appends; on failure the caller's list keeps its
    // old ids.
    IdVector ids;
    if (!Remove<IdVector>(ids)) return false;
    list.SetIdList(std::move(ids));
    return true;
}

bool NetPacketInBuffer::RemoveCount(uint32_t& count, size_t elementSize) {
    uint32_t value = 0;
    if (!Remove32Bit(value)) return false;
    // Dividing avoids an overflowing product, and the check comes before any reserve. With 40
    // bytes left and 16-byte elements, 40 / 16 = 2, so a count of 3 fails.
    if (value > Remaining() / elementSize) return Fail();
    count = value;
    return true;
}

template <>
bool NetPacketInBuffer::Remove<unsigned short>(unsigned short& value) {
    return Remove16Bit(value);
}

template <>
bool NetPacketInBuffer::Remove<IdVector>(IdVector& list) {
    uint32_t count = 0;
    if (!RemoveCount(count, 4)) return false;
    list.reserve(list.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        // RemoveCount has shown that count × 4 bytes are there, so no element is checked again.
        list.push_back(LoadLE32(data_ + position_));
        position_ += 4;
    }
    return true;
}

template <>
bool NetPacketInBuffer::Remove<WorldCoordsList>(WorldCoordsList& list) {
    uint32_t count = 0;
    if (!RemoveCount(count, kWorldCoordsSize)) return false;
    list.reserve(list.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        WorldCoords coords;
        // Cannot fail: each element takes exactly the kWorldCoordsSize bytes that RemoveCount
        // allowed for.
        Remove(coords);
        list.push_back(coords);
    }
    return true;
}

template <>
bool NetPacketInBuffer::Remove<WorldVec3List>(WorldVec3List& list) {
    uint32_t count = 0;
    if (!RemoveCount(count, kWorldVec3Size)) return false;
    list.reserve(list.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        WorldVec3 position;
        Remove(position);
        list.push_back(position);
    }
    return true;
}

}  // namespace GAME
