#pragma once
// The engine's file access for data files (quest files): paths are relative
// to the records root, found regardless of letter case and of '/' versus
// '\'. Only paths inside the root open: an absolute path, a drive letter or
// a ".." component is refused with a log line. Tests add files in memory.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace GAME {

class FileSystem {
public:
    using Handle = int;
    static constexpr Handle kInvalid = -1;
    // No data file comes near this; a larger one does not open.
    static constexpr size_t kMaxFileSize = size_t(64) << 20;

    // kInvalid when the file is missing, cannot be read (logged) or the path
    // leaves the root.
    Handle Open(const std::string& path);
    // The whole file; empty for an invalid handle.
    std::vector<uint8_t> ReadAll(Handle handle) const;
    size_t GetSize(Handle handle) const;
    void Close(Handle handle);

    // A file held in memory under the path (found before the disk's).
    void AddFile(const std::string& path, std::vector<uint8_t> bytes);
    void RemoveFile(const std::string& path);
    void Clear();

    // False for paths that could leave the root.
    static bool IsSafePath(const std::string& path);

    // Names (not paths) matching a pattern of '*' and '?' ("*.chr"), sorted:
    // the names a test listed, else the files of the listing folder (the
    // host's character folder). Replaces out's contents.
    void GetMatchingFiles(const std::string& pattern, std::vector<std::string>& out) const;
    void SetListedFiles(std::vector<std::string> names) { listed_ = std::move(names); }
    void SetListingFolder(const std::string& folder) { listingFolder_ = folder; }
    const std::string& GetListingFolder() const { return listingFolder_; }

private:
    std::map<std::string, std::vector<uint8_t>> memory_;
    std::map<Handle, std::vector<uint8_t>> open_;
    Handle next_ = 1;
    std::vector<std::string> listed_;
    std::string listingFolder_;
};

}  // namespace GAME
