#pragma once
// The standard CRC-32 (reflected, polynomial 0xEDB88320, initial and final
// value 0xFFFFFFFF): "123456789" gives 0xCBF43926.
#include <cstddef>
#include <cstdint>

namespace GAME {

uint32_t Crc32(const void* data, size_t size);

}  // namespace GAME
