#pragma once
// Writes saved entity state: little-endian values without padding, into a
// file or into a memory block that grows as it is written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter {
public:
    // A memory block of that capacity.
    explicit BinaryWriter(size_t capacity = 1024);
    // Writes to an open file, which stays the caller's.
    explicit BinaryWriter(FILE* file);
    ~BinaryWriter();
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    // Each returns false when nothing could be written (see HasFailed).
    bool WriteUInt16(uint32_t value);  // the low 16 bits
    bool WriteUInt32(uint32_t value);
    bool WriteInt32(int32_t value);
    bool WriteFloat(float value);
    bool WriteBool(bool value);  // 4 bytes, 1 or 0
    bool WriteBytes(const void* data, size_t count);
    bool WriteString(const std::string& text);  // u32 length, the bytes, no terminator

    // Memory mode: where the next write goes (at most the used size).
    bool SetPosition(size_t position);
    size_t GetPosition() const { return position_; }
    size_t GetSize() const { return size_; }  // the largest end written so far
    size_t GetCapacity() const { return capacity_; }
    const uint8_t* GetBuffer() const { return buffer_; }
    std::vector<uint8_t> GetBytes() const { return {buffer_, buffer_ + size_}; }
    // True once a block could not grow or a file write fell short; the writer
    // then writes nothing more and keeps what it had.
    bool HasFailed() const { return failed_; }

private:
    bool Grow(size_t count);

    FILE* file_ = nullptr;
    uint8_t* buffer_ = nullptr;
    size_t position_ = 0;
    size_t size_ = 0;
    size_t capacity_ = 0;
    bool failed_ = false;
};

}  // namespace GAME
