#pragma once
// Names that travel between machines as a fixed 32-bit index: the sender
// hashes the name, the receiver looks the index up among the names it has
// hashed itself (every machine hashes the same names from the same data).
#include <cstdint>
#include <string>

namespace GAME {

// The index of a name: a CRC-32 of its file-name form (lower case, '/' as
// '\\'), so spellings of one path agree. The active engine keeps the name.
uint32_t StringToNetworkIndex(const std::string& name);
// The name the active engine hashed to index; false (out untouched) when it
// hashed none.
bool NetworkIndexToString(uint32_t index, std::string& out);

}  // namespace GAME
