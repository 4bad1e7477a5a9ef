#pragma once
// The byte buffers packets are written into and read from: plain
// little-endian values, strings as a 16-bit byte count and the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class WorldVec3;

class NetPacketOutBuffer {
public:
    // Strings longer than this are sent empty (and logged): a packet string
    // carries a 16-bit length.
    static constexpr size_t kMaxStringLength = 0xFFFF;

    void Add8Bit(uint8_t value) { bytes_.push_back(value); }
    void Add16Bit(uint16_t value);
    void Add32Bit(uint32_t value);
    void AddFloat(float value);
    // One byte, 1 or 0.
    void Add(bool value) { Add8Bit(value ? 1 : 0); }
    // A record path; the in-buffer's Remove gives it back unchanged.
    void AddFileName(const std::string& name) { AddString(name); }
    void AddString(const std::string& text);
    // UTF-16LE units after a 16-bit unit count.
    void AddWString(const std::u16string& text);
    void AddBytes(const void* data, size_t count);
    // The region's id (0 without a region), then x, y and z inside it.
    void Add(const WorldVec3& position);

    const std::vector<uint8_t>& GetBytes() const { return bytes_; }
    size_t GetSize() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;
};

// Each remove returns false past the end: the value stays unchanged and the
// cursor moves to the end, so every later remove fails too.
class NetPacketInBuffer {
public:
    NetPacketInBuffer(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    explicit NetPacketInBuffer(const std::vector<uint8_t>& bytes)
        : NetPacketInBuffer(bytes.data(), bytes.size()) {}

    bool Remove8Bit(uint8_t& value);
    bool Remove16Bit(uint16_t& value);
    bool Remove32Bit(uint32_t& value);
    bool RemoveFloat(float& value);
    bool Remove(bool& value);
    // A string or file name as the out-buffer wrote it.
    bool Remove(std::string& text);
    bool Remove(std::u16string& text);
    // A region id this world does not know gives a position without region.
    bool Remove(WorldVec3& position);
    bool RemoveBytes(void* out, size_t count);

    size_t GetPosition() const { return position_; }
    size_t Remaining() const { return size_ - position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace GAME
