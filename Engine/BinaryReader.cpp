/*
 * Decodes little-endian fields from a borrowed byte block. The fixed-size reads all go through
 * ReadBytes, which checks the full count before it copies, so a short block moves neither cursor
 * nor value.
 */
#include "Engine/BinaryReader.h"

#include <bit>
#include <cstring>

#include "Engine/ByteOrder.h"

namespace GAME {

bool BinaryReader::ReadBytes(void* out, size_t count) {
    // Comparing with what remains, rather than adding count to the position, cannot wrap for a
    // huge count.
    if (count > Remaining()) return false;
    if (count) std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

bool BinaryReader::ReadUInt32(uint32_t& value) {
    uint8_t b[4];
    if (!ReadBytes(b, 4)) return false;
    value = LoadLE32(b);
    return true;
}

bool BinaryReader::ReadInt32(int32_t& value) {
    uint32_t bits;
    if (!ReadUInt32(bits)) return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool BinaryReader::ReadUInt16(uint16_t& value) {
    uint8_t b[2];
    if (!ReadBytes(b, 2)) return false;
    value = LoadLE16(b);
    return true;
}

bool BinaryReader::ReadFloat(float& value) {
    uint32_t bits;
    if (!ReadUInt32(bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool BinaryReader::ReadBool(bool& value) {
    uint32_t word;
    if (!ReadUInt32(word)) return false;
    value = word != 0;
    return true;
}

bool BinaryReader::ReadString(std::string& value) {
    size_t start = position_;
    uint32_t length;
    if (!ReadUInt32(length)) return false;
    // The length is already consumed here, so a refusal must rewind: a length of 10 with 6 bytes
    // left puts the cursor back before the length's four bytes.
    if (length > kMaxStringLength || length > Remaining()) {
        position_ = start;
        return false;
    }
    value.assign(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return true;
}

}  // namespace GAME
