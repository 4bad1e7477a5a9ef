#include "Engine/RecordDatabase.h"

#include <cctype>
#include <filesystem>

#include "Engine/Engine.h"
#include "Engine/FileBytes.h"

namespace GAME {

namespace fs = std::filesystem;

namespace {
void KeyInto(const std::string& path, std::string& key) {
    key.clear();
    for (char c : path)
        key.push_back(c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
}
}  // namespace

std::string RecordDatabase::Key(const std::string& path) {
    std::string key;
    key.reserve(path.size());
    KeyInto(path, key);
    return key;
}

bool RecordDatabase::SetRoot(const std::string& folder) {
    files_.clear();
    loaded_.clear();
    root_.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    root_ = folder;
    // Every name is listed, plain files or not: a record or a level whose
    // name holds a folder, a FIFO or a broken link is there but unreadable,
    // and its reader says why instead of calling it missing. A plain file
    // wins over another kind of the same key.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code typeError;
        const bool plain = it->is_regular_file(typeError);
        // By name: a link is listed where it stands, not where it leads.
        const std::string relative = it->path().lexically_relative(folder).generic_string();
        if (relative.empty()) continue;
        std::string& file = files_[Key(relative)];
        if (plain || file.empty()) file = it->path().string();
    }
    return true;
}

LoadTable& RecordDatabase::AddRecord(const std::string& path, std::string_view text) {
    auto table = std::make_unique<LoadTable>(path);
    table->Parse(text);
    auto& slot = memory_[Key(path)];
    slot = std::move(table);
    return *slot;
}

void RecordDatabase::RemoveRecord(const std::string& path) { memory_.erase(Key(path)); }

std::string RecordDatabase::FindFile(const std::string& path) const {
    auto it = files_.find(Key(path));
    return it == files_.end() ? std::string() : it->second;
}

LoadTable* RecordDatabase::Find(const std::string& path) {
    // Records are looked up every frame: the key is built in a buffer kept
    // between calls, so a look-up allocates nothing.
    static thread_local std::string key;
    KeyInto(path, key);
    if (auto it = memory_.find(key); it != memory_.end()) return it->second.get();
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.get();
    auto file = files_.find(key);
    if (file == files_.end()) return nullptr;
    const std::string read = key;  // the buffer serves any look-up the parse makes
    std::vector<uint8_t> bytes;
    if (std::string why = LoadFile(file->second, bytes, kMaxRecordSize); !why.empty()) {
        gEngine->Log(1, "Record \"%s\" could not be read: %s", path.c_str(), why.c_str());
        return nullptr;
    }
    auto table = std::make_unique<LoadTable>(path);
    table->Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    LoadTable* result = table.get();
    loaded_[read] = std::move(table);
    return result;
}

void RecordDatabase::Clear() {
    memory_.clear();
    loaded_.clear();
    files_.clear();
    root_.clear();
}

}  // namespace GAME
