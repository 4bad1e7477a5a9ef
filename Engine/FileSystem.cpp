/*
 * Serves whole data files through integer handles. Open checks the path, looks for a copy in
 * memory_, and only then asks the record database for a disk file, which LoadFile reads in full.
 * The bytes stay in open_ until Close or Clear, so ReadAll and GetSize never touch the disk. Name
 * listing is separate: it does not see files held in memory_.
 */
#include "Engine/FileSystem.h"

#include <algorithm>
#include <filesystem>

#include "Engine/Engine.h"
#include "Engine/FileBytes.h"
#include "Engine/ObjectManager.h"
#include "Engine/RecordDatabase.h"

namespace GAME {

bool FileSystem::IsSafePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    size_t start = 0;
    // The <= also ends the loop after the last part: for "a/b", start goes 0, 2, then 4, past the
    // size of 3.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

FileSystem::Handle FileSystem::Open(const std::string& path) {
    if (!IsSafePath(path)) {
        gEngine->Log(1, "FileSystem: refused the path \"%s\"", path.c_str());
        return kInvalid;
    }
    std::string key = RecordDatabase::Key(path);
    std::vector<uint8_t> bytes;
    if (auto it = memory_.find(key); it != memory_.end()) {
        // A copy, so a later AddFile or RemoveFile leaves open handles unchanged.
        bytes = it->second;
    } else {
        std::string file = ObjectManager::GetRecords().FindFile(path);
        if (file.empty()) return kInvalid;
        // The root was listed earlier: the file may have gone or become a folder since.
        if (std::string why = LoadFile(file, bytes, kMaxFileSize); !why.empty()) {
            gEngine->Log(1, "FileSystem: cannot read \"%s\": %s", path.c_str(), why.c_str());
            return kInvalid;
        }
    }
    // Numbers are not reused, even after Clear, so a stale handle finds nothing instead of another
    // file.
    Handle handle = next_++;
    open_[handle] = std::move(bytes);
    return handle;
}

std::vector<uint8_t> FileSystem::ReadAll(Handle handle) const {
    auto it = open_.find(handle);
    return it == open_.end() ? std::vector<uint8_t>() : it->second;
}

size_t FileSystem::GetSize(Handle handle) const {
    auto it = open_.find(handle);
    return it == open_.end() ? 0 : it->second.size();
}

void FileSystem::Close(Handle handle) { open_.erase(handle); }

void FileSystem::AddFile(const std::string& path, std::vector<uint8_t> bytes) {
    memory_[RecordDatabase::Key(path)] = std::move(bytes);
}

void FileSystem::RemoveFile(const std::string& path) { memory_.erase(RecordDatabase::Key(path)); }

void FileSystem::Clear() {
    memory_.clear();
    open_.clear();
    listed_.clear();
    listingFolder_.clear();
}

namespace {
bool Matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    // A star first matches nothing, then takes one more character: "*.chr" on "a.chr" fails at
    // 'a', skips it and matches the rest.
    if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
    return *name && (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}
}  // namespace

void FileSystem::GetMatchingFiles(const std::string& pattern, std::vector<std::string>& out) const {
    out.clear();
    std::vector<std::string> names = listed_;
    if (names.empty() && !listingFolder_.empty()) {
        std::error_code error;
        // With the error code, a folder that cannot be opened yields no names instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(listingFolder_, error))
            if (entry.is_regular_file(error)) names.push_back(entry.path().filename().string());
    }
    for (const std::string& name : names)
        if (Matches(pattern.c_str(), name.c_str())) out.push_back(name);
    // Directory order is unspecified, so sorting keeps results repeatable.
    std::sort(out.begin(), out.end());
}

}  // namespace GAME
