/*
 * Encodes values as little-endian bytes and passes them all through WriteBytes, which sends them
 * to the file or, after Grow has made room, copies them into the memory block. A failed allocation
 * or short file write sets failed_, and from then on WriteBytes refuses everything. In memory the
 * position may be moved back to overwrite earlier bytes, while size_ keeps the furthest end.
 */
#include "Engine/BinaryWriter.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Engine/Engine.h"

namespace GAME {

BinaryWriter::BinaryWriter(size_t capacity) {
    // malloc(0) may return null, which would look like a failure, so at least one byte is
    // requested; capacity_ still records 0 and the first write grows the block.
    buffer_ = static_cast<uint8_t*>(std::malloc(capacity ? capacity : 1));
    if (buffer_) {
        capacity_ = capacity;
    } else {
        gEngine->Log(2, "Memory allocation of %dkb failed", int(capacity / 1024));
        failed_ = true;
    }
}

BinaryWriter::BinaryWriter(FILE* file) : file_(file) {}

BinaryWriter::~BinaryWriter() { std::free(buffer_); }

// The capacity grows by ten times the write, not by doubling. A block that
// cannot grow is kept as it was: the writer stops instead of writing into a
// block it no longer has.
bool BinaryWriter::Grow(size_t count) {
    size_t end = position_ + count;
    // An overwrite that ends inside the used part must not shrink size_.
    if (end < size_) return true;
    if (end > capacity_) {
        // Dividing instead of multiplying keeps the test itself from overflowing. With capacity
        // 1024 and position 1020, writing 8 bytes ends at 1028, so the block grows to 1024 + 80 =
        // 1104.
        bool overflow = count > (std::numeric_limits<size_t>::max() - capacity_) / 10;
        size_t capacity = overflow ? 0 : capacity_ + 10 * count;
        void* grown = overflow ? nullptr : std::realloc(buffer_, capacity);
        if (!grown) {
            gEngine->Log(2, "Memory allocation of %dkb failed",
                         overflow ? std::numeric_limits<int>::max() : int(capacity / 1024));
            failed_ = true;
            return false;
        }
        buffer_ = static_cast<uint8_t*>(grown);
        capacity_ = capacity;
    }
    size_ = end;
    return true;
}

bool BinaryWriter::WriteBytes(const void* data, size_t count) {
    if (failed_) return false;
    if (file_) {
        if (std::fwrite(data, 1, count, file_) == count) return true;
        gEngine->Log(2, "BinaryWriter: file write of %zu bytes failed", count);
        failed_ = true;
        return false;
    }
    if (!buffer_ || !Grow(count)) return false;
    if (count) std::memcpy(buffer_ + position_, data, count);
    position_ += count;
    return true;
}

bool BinaryWriter::WriteUInt16(uint32_t value) {
    const uint8_t b[2] = {uint8_t(value), uint8_t(value >> 8)};
    return WriteBytes(b, 2);
}

bool BinaryWriter::WriteUInt32(uint32_t value) {
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteBytes(b, 4);
}

bool BinaryWriter::WriteInt32(int32_t value) { return WriteUInt32(static_cast<uint32_t>(value)); }

bool BinaryWriter::WriteFloat(float value) {
    return WriteUInt32(std::bit_cast<uint32_t>(value));
}

bool BinaryWriter::WriteBool(bool value) { return WriteUInt32(value ? 1 : 0); }

bool BinaryWriter::WriteString(const std::string& text) {
    // Refused before the length goes out, so nothing is written and failed_ stays unset.
    if (text.size() > std::numeric_limits<uint32_t>::max()) return false;
    return WriteUInt32(uint32_t(text.size())) && WriteBytes(text.data(), text.size());
}

bool BinaryWriter::SetPosition(size_t position) {
    // Stopping at size_ leaves no gap of unwritten bytes.
    if (file_ || position > size_) return false;
    position_ = position;
    return true;
}

}  // namespace GAME
