#pragma once
// Reads saved entity state back: little-endian values and length-prefixed
// strings from a byte block, with a cursor that never passes the end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BinaryReader {
public:
    // The longest string a save may hold; a longer length means damaged data.
    static constexpr uint32_t kMaxStringLength = 1048576;

    BinaryReader() = default;
    // Reads from bytes the caller keeps alive.
    BinaryReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit BinaryReader(const std::vector<uint8_t>& bytes) : BinaryReader(bytes.data(), bytes.size()) {}

    // Each read returns false and leaves the value and the cursor unchanged
    // when the data ends too early.
    bool ReadUInt32(uint32_t& value);
    bool ReadInt32(int32_t& value);
    bool ReadUInt16(uint16_t& value);
    bool ReadFloat(float& value);
    // Four bytes; any value but 0 is true.
    bool ReadBool(bool& value);
    bool ReadBytes(void* out, size_t count);
    // A 32-bit length, then the bytes; refused above kMaxStringLength.
    bool ReadString(std::string& value);

    size_t GetPosition() const { return position_; }
    size_t GetSize() const { return size_; }
    size_t Remaining() const { return size_ - position_; }
    bool AtEnd() const { return position_ == size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
};

}  // namespace GAME
