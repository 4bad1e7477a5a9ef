#include "Engine/NetPacketBuffer.h"

#include <bit>
#include <cstring>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/Region.h"
#include "Engine/World.h"

namespace GAME {

void NetPacketOutBuffer::Add16Bit(uint16_t value) {
    Add8Bit(uint8_t(value));
    Add8Bit(uint8_t(value >> 8));
}

void NetPacketOutBuffer::Add32Bit(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) Add8Bit(uint8_t(value >> shift));
}

void NetPacketOutBuffer::AddFloat(float value) {
    Add32Bit(std::bit_cast<uint32_t>(value));
}

void NetPacketOutBuffer::AddBytes(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) Add8Bit(p[i]);
}

void NetPacketOutBuffer::AddString(const std::string& text) {
    if (text.size() > kMaxStringLength) {
        gEngine->Log(1, "NetPacketOutBuffer: string of %zu bytes sent empty", text.size());
        Add16Bit(0);
        return;
    }
    Add16Bit(uint16_t(text.size()));
    AddBytes(text.data(), text.size());
}

void NetPacketOutBuffer::AddWString(const std::u16string& text) {
    if (text.size() > kMaxStringLength) {
        gEngine->Log(1, "NetPacketOutBuffer: string of %zu units sent empty", text.size());
        Add16Bit(0);
        return;
    }
    Add16Bit(uint16_t(text.size()));
    for (char16_t unit : text) Add16Bit(uint16_t(unit));
}

void NetPacketOutBuffer::Add(const WorldVec3& position) {
    Region* region = position.GetRegion();
    Add32Bit(region ? region->GetId() : 0);
    AddFloat(position.GetRegionPosition().x);
    AddFloat(position.GetRegionPosition().y);
    AddFloat(position.GetRegionPosition().z);
}

bool NetPacketInBuffer::RemoveBytes(void* out, size_t count) {
    if (count > Remaining()) {
        position_ = size_;
        return false;
    }
    if (count) std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}

bool NetPacketInBuffer::Remove8Bit(uint8_t& value) { return RemoveBytes(&value, 1); }

bool NetPacketInBuffer::Remove16Bit(uint16_t& value) {
    uint8_t b[2];
    if (!RemoveBytes(b, 2)) return false;
    value = LoadLE16(b);
    return true;
}

bool NetPacketInBuffer::Remove32Bit(uint32_t& value) {
    uint8_t b[4];
    if (!RemoveBytes(b, 4)) return false;
    value = LoadLE32(b);
    return true;
}

bool NetPacketInBuffer::RemoveFloat(float& value) {
    uint32_t bits;
    if (!Remove32Bit(bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool NetPacketInBuffer::Remove(bool& value) {
    uint8_t byte;
    if (!Remove8Bit(byte)) return false;
    value = byte != 0;
    return true;
}

bool NetPacketInBuffer::Remove(std::string& text) {
    uint16_t length;
    if (!Remove16Bit(length)) return false;
    if (length > Remaining()) {
        position_ = size_;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(data_ + position_), length);
    position_ += length;
    return true;
}

bool NetPacketInBuffer::Remove(std::u16string& text) {
    uint16_t units;
    if (!Remove16Bit(units)) return false;
    if (size_t(units) * 2 > Remaining()) {
        position_ = size_;
        return false;
    }
    text.resize(units);
    for (uint16_t i = 0; i < units; ++i)
        text[i] = char16_t(LoadLE16(data_ + position_ + 2 * i));
    position_ += size_t(units) * 2;
    return true;
}

bool NetPacketInBuffer::Remove(WorldVec3& position) {
    uint32_t regionId = 0;
    Vec3 p;
    if (!Remove32Bit(regionId) || !RemoveFloat(p.x) || !RemoveFloat(p.y) || !RemoveFloat(p.z)) return false;
    Region* region = regionId ? gEngine->GetWorld()->GetRegion(regionId) : nullptr;
    if (regionId && !region) gEngine->Log(1, "NetPacketInBuffer: unknown region %u", regionId);
    position = WorldVec3(region, p);
    return true;
}

}  // namespace GAME
