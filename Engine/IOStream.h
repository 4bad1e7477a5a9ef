#pragma once
// Keyed property streams of saved games (character files, quest files): one
// routine serves both directions, e.g. stream->StreamUInt32("level", level)
// writes the value on an IOStreamWrite and overwrites it on an IOStreamRead.
//
// Byte layout (little-endian throughout):
//   header  "GIOS", u16 format version (1), u16 stream type
//   entries one after another, each starting with a kind byte:
//     1 begin block                    (nothing follows)
//     2 end block                      (nothing follows)
//     3 unsigned 32-bit   key, 4 bytes
//     4 signed 32-bit     key, 4 bytes (two's complement)
//     5 float             key, 4 bytes (IEEE 754 binary32)
//     6 bool              key, 1 byte (0 or 1; any other value reads as true)
//     7 8-bit string      key, u32 byte count, the bytes
//     8 16-bit string     key, u32 unit count, the UTF-16LE units
//     9 unique id         key, its four 32-bit words in order
//   where key = u16 byte count, then the key's bytes (no terminator).
//
// The order of the calls is the format and several values may share a key.
// A reader that meets an entry of another kind or key returns false, leaves
// the value and its place in the stream unchanged and stays usable, so an
// optional key that is absent keeps the caller's default; such misses are
// counted, so a reader that expects every entry can tell a short or damaged
// stream from a whole one. Damaged data (unknown kind, a length past the end,
// a wrong header) makes the stream unusable: every later call returns false.
// No call throws: a file that cannot be read is an unusable stream.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/UniqueId.h"

namespace GAME {

class IOStream {
public:
    // Quest definition files use kDefinition, every state file kState.
    enum IOStreamType : uint16_t { kDefinition = 0, kState = 1 };

    enum class EntryKind : uint8_t {
        BeginBlock = 1,
        EndBlock = 2,
        UInt32 = 3,
        Int32 = 4,
        Float = 5,
        Bool = 6,
        String = 7,
        WString = 8,
        UniqueId = 9,
    };

    static constexpr uint16_t kFormatVersion = 1;
    static constexpr uint32_t kMaxStringLength = 1048576;

    virtual ~IOStream() = default;
    IOStream(const IOStream&) = delete;
    IOStream& operator=(const IOStream&) = delete;

    virtual bool IsReading() const = 0;
    bool IsUsable() const { return usable_; }
    IOStreamType GetType() const { return type_; }
    // What went wrong first, for messages: a failure, or a read that did not
    // find its entry; empty while every call found what it asked for.
    const std::string& GetError() const { return error_; }
    // Reads that did not find the entry they asked for (another kind or key,
    // or the end of the stream); writers never miss.
    uint32_t GetNumMisses() const { return misses_; }

    virtual bool BeginBlock() = 0;
    virtual bool EndBlock() = 0;
    virtual bool StreamUInt32(const char* key, uint32_t& value) = 0;
    virtual bool StreamInt32(const char* key, int32_t& value) = 0;
    virtual bool StreamFloat(const char* key, float& value) = 0;
    virtual bool StreamBool(const char* key, bool& value) = 0;
    virtual bool StreamString(const char* key, std::string& value) = 0;
    virtual bool StreamWString(const char* key, std::u16string& value) = 0;
    virtual bool StreamUniqueId(const char* key, UniqueId& value) = 0;

    // Finishes the stream (a file stream writes its file); false on failure.
    virtual bool Shutdown() = 0;

    // A reader that finds the content unacceptable (a version it does not
    // read) makes the stream unusable, with its reason.
    void Refuse(std::string why) {
        SetError(std::move(why));
        usable_ = false;
    }

    // A name travels as its text (an 8-bit string entry).
    bool StreamName(const char* key, Name& value);
    // Reading: steps over the whole block that starts here (nested blocks
    // too), so a reader can pass over what it does not understand. False
    // when no block starts here or the stream is damaged; writers do nothing.
    virtual bool SkipBlock() { return false; }

    static const char* KindName(EntryKind kind);

protected:
    explicit IOStream(IOStreamType type) : type_(type) {}
    // Keeps the first reason only: later ones follow from it.
    void SetError(std::string what) {
        if (error_.empty()) error_ = std::move(what);
    }

    IOStreamType type_;
    bool usable_ = true;
    uint32_t misses_ = 0;
    std::string error_;
};

// Writes into memory, and with a path into that file at Shutdown (or at
// destruction when never shut down). The file is replaced only once the new
// one is whole (SaveFile): a failed save keeps the earlier file.
class IOStreamWrite : public IOStream {
public:
    explicit IOStreamWrite(IOStreamType type = kState);
    IOStreamWrite(const char* path, IOStreamType type);
    ~IOStreamWrite() override;

    bool IsReading() const override { return false; }
    bool BeginBlock() override;
    bool EndBlock() override;
    bool StreamUInt32(const char* key, uint32_t& value) override;
    bool StreamInt32(const char* key, int32_t& value) override;
    bool StreamFloat(const char* key, float& value) override;
    bool StreamBool(const char* key, bool& value) override;
    bool StreamString(const char* key, std::string& value) override;
    bool StreamWString(const char* key, std::u16string& value) override;
    bool StreamUniqueId(const char* key, UniqueId& value) override;
    bool Shutdown() override;

    const std::vector<uint8_t>& GetBytes() const { return bytes_; }

private:
    bool Entry(EntryKind kind, const char* key);
    // An entry of one 32-bit word.
    bool PutWord(EntryKind kind, const char* key, uint32_t word);
    void Put8(uint8_t v) { bytes_.push_back(v); }
    void Put16(uint16_t v);
    void Put32(uint32_t v);

    std::vector<uint8_t> bytes_;
    std::string path_;
    bool saved_ = false;  // the file was written, or tried
    int depth_ = 0;
};

// Reads what an IOStreamWrite of the same type wrote.
class IOStreamRead : public IOStream {
public:
    IOStreamRead(std::vector<uint8_t> bytes, IOStreamType type);
    // Unusable when the file is missing, cannot be read (a folder, no
    // permission, larger than kMaxFileSize) or is not a stream of that type.
    IOStreamRead(const char* path, IOStreamType type);

    // No save comes near this; a larger file is refused before it is read.
    static constexpr size_t kMaxFileSize = size_t(64) << 20;

    bool IsReading() const override { return true; }
    bool BeginBlock() override;
    bool EndBlock() override;
    bool StreamUInt32(const char* key, uint32_t& value) override;
    bool StreamInt32(const char* key, int32_t& value) override;
    bool StreamFloat(const char* key, float& value) override;
    bool StreamBool(const char* key, bool& value) override;
    bool StreamString(const char* key, std::string& value) override;
    bool StreamWString(const char* key, std::u16string& value) override;
    bool StreamUniqueId(const char* key, UniqueId& value) override;
    bool Shutdown() override { return usable_; }
    bool SkipBlock() override;

    size_t GetPosition() const { return position_; }
    // Every byte was read.
    bool AtEnd() const { return position_ == bytes_.size(); }

private:
    void CheckHeader();
    // Steps over the entry's kind and key when they are the expected ones.
    bool Expect(EntryKind kind, const char* key);
    bool Fail(const char* what);
    // A read that did not find its entry: counted, and kept as the error should it be the first.
    bool Miss(std::string what);
    bool Take(void* out, size_t count);
    bool Take32(uint32_t& v);
    // An entry of one 32-bit word; the word is left alone on any failure.
    bool TakeWord(EntryKind kind, const char* key, uint32_t& word);

    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    int depth_ = 0;
};

}  // namespace GAME
