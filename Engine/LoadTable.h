#pragma once
// A database record: a key/value table read by every class's Load.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GAME {

class GraphicsAnim;

class LoadTable {
public:
    LoadTable() = default;
    explicit LoadTable(std::string path) : path_(std::move(path)) {}
    LoadTable(const LoadTable&) = default;
    LoadTable& operator=(const LoadTable& other);
    virtual ~LoadTable();

    // Rises whenever any table changes or is destroyed. What a reader worked
    // out from tables at given addresses stays true while it has not risen
    // (an address is reused only after a destruction).
    static uint64_t GetChangeCount();

    // A missing key gives the default; list getters replace the vector's
    // contents and leave it empty for a missing key.
    virtual const char* GetString(const char* key, const char* def = "") const;
    virtual int GetInt(const char* key, int def = 0) const;
    virtual float GetFloat(const char* key, float def = 0.0f) const;
    virtual bool GetBool(const char* key, bool def = false) const;
    virtual void GetIntArray(const char* key, std::vector<int>& out) const;
    virtual void GetFloatArray(const char* key, std::vector<float>& out) const;
    virtual void GetStringArray(const char* key, std::vector<std::string>& out) const;

    // One element of a list value; past the end, or missing, gives the default.
    virtual std::string GetStringAt(const char* key, int index, const char* def = "") const;
    virtual int GetIntAt(const char* key, int index, int def = 0) const;
    virtual float GetFloatAt(const char* key, int index, float def = 0.0f) const;
    // A value that may hold one entry per index (per game difficulty, say): a
    // single value answers every index, a list answers by position; past a
    // list's end, or missing, gives the default.
    virtual std::string GetStringForIndex(const char* key, unsigned index, const char* def = "") const;

    // The animation the key's list element names, loaded through the
    // graphics engine (the caller unloads it); null for no name, no renderer
    // or a file that does not load.
    GraphicsAnim* LoadAnimation(const char* key, int index) const;

    bool HasKey(const char* key) const;
    void Set(std::string key, std::string value);
    size_t Size() const { return values_.size(); }
    bool IsEmpty() const { return values_.empty(); }
    const std::string& GetPath() const { return path_; }

    // Reads "key = value" lines ('#' starts a comment line, lists separate
    // elements with ';'). Malformed lines are logged, skipped and counted.
    void Parse(std::string_view text);
    // The lines Parse skipped: a record with any is damaged.
    int GetNumBadLines() const { return badLines_; }

    static std::vector<std::string> SplitList(std::string_view value);

private:
    const std::string* Find(const char* key) const;

    std::string path_;
    // Looked up by key on every read of every object made: hashed.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> values_;
    int badLines_ = 0;
};

}  // namespace GAME
