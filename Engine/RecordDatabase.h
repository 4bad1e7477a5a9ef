#pragma once
// The records the engine reads: text files under a root folder, plus records
// registered in memory. Paths match regardless of letter case and of '/' or '\'.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "Engine/LoadTable.h"

namespace GAME {

class RecordDatabase {
public:
    // No record comes near this; a larger file is not read.
    static constexpr size_t kMaxRecordSize = size_t(16) << 20;

    // Indexes every file below the folder; false when it is not a folder.
    bool SetRoot(const std::string& folder);
    const std::string& GetRoot() const { return root_; }

    // An in-memory record, replacing any record of the same path.
    LoadTable& AddRecord(const std::string& path, std::string_view text);
    void RemoveRecord(const std::string& path);

    // The record, loaded once and kept; null when there is none or its file
    // cannot be read (logged).
    LoadTable* Find(const std::string& path);
    // What is behind a record path under the root, or empty: a plain file,
    // or whatever else holds that name (a folder, a FIFO, a broken link),
    // which a read refuses with its reason.
    std::string FindFile(const std::string& path) const;

    void Clear();  // forgets in-memory and cached records and the root

    static std::string Key(const std::string& path);

private:
    std::string root_;
    std::map<std::string, std::string> files_;  // key -> file path
    std::map<std::string, std::unique_ptr<LoadTable>> memory_;  // registered in memory
    std::map<std::string, std::unique_ptr<LoadTable>> loaded_;  // read from files
};

}  // namespace GAME
