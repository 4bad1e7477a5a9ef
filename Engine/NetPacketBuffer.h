#pragma once
// The byte buffers packets are written into and read from: plain
// little-endian values, strings as a 16-bit byte count and the bytes.
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GAME {

class NetPacket;
struct NetPacketHeader;
class WorldCoords;
class WorldVec3;
class SmartObjectId;
class SmartObjectIdNullable;
class SmartObjectIdList;
class SmartObjectIdListNullable;

static_assert(std::endian::native == std::endian::little, "packets are written in memory order");

// The list kinds packets carry: u32 count, then the elements.
using IdVector = std::vector<uint32_t>;
using WorldCoordsList = std::vector<WorldCoords>;
using WorldVec3List = std::vector<WorldVec3>;
template <class T>
concept NetPacketList = std::same_as<T, IdVector> || std::same_as<T, WorldCoordsList> || std::same_as<T, WorldVec3List>;

class NetPacketOutBuffer {
public:
    // Strings longer than this are sent empty (and logged): a packet string
    // carries a 16-bit length.
    static constexpr size_t kMaxStringLength = 0xFFFF;

    NetPacketOutBuffer() = default;
    // Bound to the packet being written: Done() hands the bytes to it.
    explicit NetPacketOutBuffer(NetPacket* packet);
    NetPacketOutBuffer(const NetPacketOutBuffer&) = delete;
    NetPacketOutBuffer& operator=(const NetPacketOutBuffer&) = delete;
    // The size in bytes; a bound buffer's bytes now belong to its packet.
    unsigned int Done();

    void Add8Bit(uint8_t value) { bytes_.push_back(value); }
    // Values held in 32 bits (skill numbers) travel as their low 16 bits.
    void Add16Bit(uint16_t value) { AddBytes(&value, 2); }
    void Add32Bit(uint32_t value) { AddBytes(&value, 4); }
    void AddFloat(float value) { Add32Bit(std::bit_cast<uint32_t>(value)); }
    // One byte, 1 or 0.
    void Add(bool value) { Add8Bit(value ? 1 : 0); }
    // A record path; the in-buffer's Remove gives it back unchanged.
    void AddFileName(const std::string& name) { AddString(name); }
    // Text tags and class tags, in the same form.
    void AddRaw(const std::string& text) { AddString(text); }
    void AddString(const std::string& text);
    // UTF-16LE units after a 16-bit unit count.
    void AddWString(const std::u16string& text);
    void Add(const std::u16string& text) { AddWString(text); }
    void AddBytes(const void* data, size_t count) {
        const size_t at = bytes_.size();
        bytes_.resize(at + count);
        if (count) std::memcpy(bytes_.data() + at, data, count);
    }
    // The region's id (0 without a region), then x, y and z inside it.
    void Add(const WorldVec3& position);
    // The region's id, the three axes (x, y, z each), then the origin.
    void Add(const WorldCoords& coords);
    // Smart ids as their 32-bit object id (0: none); lists as count, then ids.
    void Add(const SmartObjectId& id);
    void Add(const SmartObjectIdList& list);

    // N bytes of a plain value or record in memory order (little-endian).
    template <size_t N>
    void AddBytes(const void* value) {
        static_assert(N == 4 || N == 8 || N == 12 || N == 16);
        AddBytes(value, N);
    }
    // A 16-bit value as 2 raw bytes.
    template <std::same_as<unsigned short> T>
    void Write(T value) {
        Add16Bit(value);
    }
    // IdVector, WorldCoordsList or WorldVec3List: u32 count, then each element.
    template <NetPacketList List>
    void Add(const List& list);

    const std::vector<uint8_t>& GetBytes() const { return bytes_; }
    size_t GetSize() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

private:
    NetPacket* packet_ = nullptr;
    std::vector<uint8_t> bytes_;
};

template <>
void NetPacketOutBuffer::Add<IdVector>(const IdVector& list);
template <>
void NetPacketOutBuffer::Add<WorldCoordsList>(const WorldCoordsList& list);
template <>
void NetPacketOutBuffer::Add<WorldVec3List>(const WorldVec3List& list);

// Every read checks what is left. A read past the end fails, leaves the
// value unchanged and moves the cursor to the end, so every later read fails
// too; a list's count is accepted only when that many elements fit in what is
// left. A buffer bound to a packet's header records the failure and how many
// bytes were left unread when it goes.
class NetPacketInBuffer {
public:
    NetPacketInBuffer(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit NetPacketInBuffer(const std::vector<uint8_t>& bytes)
        : NetPacketInBuffer(bytes.data(), bytes.size()) {}
    NetPacketInBuffer(NetPacketHeader* header, const unsigned char* data, int length);
    // A copy of what the out-buffer holds: the out-buffer may change or go
    // while this one is read (an entity copied through its replica).
    explicit NetPacketInBuffer(const NetPacketOutBuffer& out)
        : owned_(out.GetBytes()), data_(owned_.data()), size_(owned_.size()) {}
    ~NetPacketInBuffer();
    NetPacketInBuffer(const NetPacketInBuffer&) = delete;
    NetPacketInBuffer& operator=(const NetPacketInBuffer&) = delete;

    bool Remove8Bit(uint8_t& value) { return RemoveBytes(&value, 1); }
    bool Remove16Bit(uint16_t& value) { return RemoveBytes(&value, 2); }
    bool Remove16Bit(unsigned int& value);
    bool Remove32Bit(uint32_t& value) { return RemoveBytes(&value, 4); }
    bool RemoveFloat(float& value) { return RemoveBytes(&value, 4); }
    bool Remove(bool& value);
    // A string or file name as the out-buffer wrote it.
    bool Remove(std::string& text);
    bool RemoveRaw(std::string& text) { return Remove(text); }
    bool Remove(std::u16string& text);
    // A region id this world does not know gives a position without region (logged).
    bool Remove(WorldVec3& position);
    bool Remove(WorldCoords& coords);
    bool Remove(SmartObjectId& id);
    // Replaces the list's ids.
    bool Remove(SmartObjectIdList& list);
    // Memory order is little-endian here (see the assertion above).
    bool RemoveBytes(void* out, size_t count) {
        if (count > Remaining()) return Fail();
        if (count) std::memcpy(out, data_ + position_, count);
        position_ += count;
        return true;
    }

    // Twins of the out-buffer's templates: RemoveBytes<4/8/12/16>,
    // Remove<unsigned short> (2 raw bytes) and Remove of the three list kinds,
    // which append the elements to the list.
    template <size_t N>
    bool RemoveBytes(void* out) {
        static_assert(N == 4 || N == 8 || N == 12 || N == 16);
        return RemoveBytes(out, N);
    }
    template <class T>
        requires std::same_as<T, unsigned short> || NetPacketList<T>
    bool Remove(T& value);

    size_t GetPosition() const { return position_; }
    size_t Remaining() const { return size_ - position_; }
    // The bytes not read yet (Remaining() of them), and a read that passes
    // over count of them.
    const uint8_t* GetRemainingBytes() const { return data_ + position_; }
    bool Skip(size_t count) {
        if (count > Remaining()) return Fail();
        position_ += count;
        return true;
    }
    bool Failed() const { return failed_; }

private:
    bool Fail();
    // Accepts a count only when count × element bytes fit in what is left.
    bool RemoveCount(uint32_t& count, size_t elementSize);

    NetPacketHeader* header_ = nullptr;
    std::vector<uint8_t> owned_;
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};

template <>
bool NetPacketInBuffer::Remove<unsigned short>(unsigned short& value);
template <>
bool NetPacketInBuffer::Remove<IdVector>(IdVector& list);
template <>
bool NetPacketInBuffer::Remove<WorldCoordsList>(WorldCoordsList& list);
template <>
bool NetPacketInBuffer::Remove<WorldVec3List>(WorldVec3List& list);

}  // namespace GAME
