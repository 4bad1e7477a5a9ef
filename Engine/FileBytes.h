#pragma once
// Whole files in and out, without exceptions. Saves (character files, quest
// state) replace the earlier file only once the new one is whole on disk, so
// a failed or cut write never costs the old save.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// The file's bytes into bytes; empty when it was read whole, else why not
// (the system's reason, "it is a folder", "it is not a plain file", or "it is
// larger than N bytes" past maxSize). A read error never throws.
std::string LoadFile(const std::string& path, std::vector<uint8_t>& bytes, size_t maxSize);

// Writes the bytes to a new temporary file beside path, flushes and syncs it,
// then renames it over path. On any failure the file at path is left as it
// was, the temporary file is removed, error (when given) says what failed and
// why, and the result is false.
bool SaveFile(const std::string& path, const uint8_t* data, size_t size, std::string* error = nullptr);

inline bool SaveFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return SaveFile(path, bytes.data(), bytes.size(), error);
}

}  // namespace GAME
