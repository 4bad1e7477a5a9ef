/*
 * Turns keyed values into a byte stream and back. The writer appends a header and then entries to
 * a byte vector, starting each value through Entry, and saves that vector in Shutdown. The reader
 * holds the whole stream in memory, checks the header once, and passes each typed request through
 * Expect before it takes the value. A request that does not match rewinds and counts as a miss,
 * while damage goes through Fail, after which the stream stays unusable.
 */
#include "Engine/IOStream.h"

#include <bit>
#include <cerrno>
#include <cstring>

#include "Engine/ByteOrder.h"
#include "Engine/Engine.h"
#include "Engine/FileBytes.h"

namespace GAME {

namespace {
constexpr char kMagic[4] = {'G', 'I', 'O', 'S'};
// Four magic bytes, two of version and two of type. CheckHeader reads the last two fields at
// offsets 4 and 6, so a change here must be matched there and in the writer's constructor.
constexpr size_t kHeaderSize = 8;

// Relies on the value kinds being numbered without gaps from UInt32 (3) to UniqueId (9), above the
// two block kinds: 2 and 10 both give false. A new kind past UniqueId needs this bound moved and
// its size added to SkipBlock.
bool IsValueKind(uint8_t kind) {
    return kind >= uint8_t(IOStream::EntryKind::UInt32) && kind <= uint8_t(IOStream::EntryKind::UniqueId);
}
}  // namespace

const char* IOStream::KindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::BeginBlock: return "begin block";
        case EntryKind::EndBlock: return "end block";
        case EntryKind::UInt32: return "unsigned";
        case EntryKind::Int32: return "integer";
        case EntryKind::Float: return "float";
        case EntryKind::Bool: return "bool";
        case EntryKind::String: return "string";
        case EntryKind::WString: return "wide string";
        case EntryKind::UniqueId: return "unique id";
    }
    return "unknown";
}

// ---------------------------------------------------------------- writing

IOStreamWrite::IOStreamWrite(IOStreamType type) : IOStream(type) {
    // The header goes in at construction, so even a stream without entries is one the reader
    // accepts.
    for (char c : kMagic) Put8(uint8_t(c));
    Put16(kFormatVersion);
    Put16(type);
}

IOStreamWrite::IOStreamWrite(const char* path, IOStreamType type) : IOStreamWrite(type) {
    path_ = path ? path : "";
    // An empty path_ keeps the destructor from saving, and usable_ stops later calls from adding
    // entries.
    if (path_.empty()) {
        SetError("no file to write");
        usable_ = false;
    }
}

IOStreamWrite::~IOStreamWrite() {
    if (!path_.empty() && !saved_) Shutdown();
}

// Low byte first whatever the machine's own order: 0x1234 goes out as 34 12.
void IOStreamWrite::Put16(uint16_t v) {
    Put8(uint8_t(v));
    Put8(uint8_t(v >> 8));
}

void IOStreamWrite::Put32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) Put8(uint8_t(v >> shift));
}

// Starts a value entry with its kind, key length and key; after a true result the caller must
// append the value at once. Both refusals come before the first byte, so a false result adds
// nothing. A null key is written as an empty one.
bool IOStreamWrite::Entry(EntryKind kind, const char* key) {
    if (!usable_) return false;
    size_t keyLength = key ? std::strlen(key) : 0;
    // The length travels in 16 bits. A longer key would have its length cut, and the reader would
    // take the rest of the key for the value.
    if (keyLength > 0xFFFF) {
        gEngine->Log(1, "IOStream: key of %zu bytes is too long", keyLength);
        return false;
    }
    Put8(uint8_t(kind));
    Put16(uint16_t(keyLength));
    bytes_.insert(bytes_.end(), key, key + keyLength);
    return true;
}

bool IOStreamWrite::BeginBlock() {
    if (!usable_) return false;
    Put8(uint8_t(EntryKind::BeginBlock));
    ++depth_;
    return true;
}

bool IOStreamWrite::EndBlock() {
    if (!usable_) return false;
    // depth_ counts the open blocks, so an end without a begin never reaches the bytes.
    if (depth_ == 0) {
        gEngine->Log(1, "IOStream: end of a block that was never begun");
        return false;
    }
    Put8(uint8_t(EntryKind::EndBlock));
    --depth_;
    return true;
}

bool IOStreamWrite::PutWord(EntryKind kind, const char* key, uint32_t word) {
    if (!Entry(kind, key)) return false;
    Put32(word);
    return true;
}

bool IOStreamWrite::StreamUInt32(const char* key, uint32_t& value) { return PutWord(EntryKind::UInt32, key, value); }

bool IOStreamWrite::StreamInt32(const char* key, int32_t& value) {
    return PutWord(EntryKind::Int32, key, static_cast<uint32_t>(value));
}

bool IOStreamWrite::StreamFloat(const char* key, float& value) {
    // The bit pattern is stored, not a converted number, so nothing is rounded: 1.0f travels as
    // 0x3F800000.
    return PutWord(EntryKind::Float, key, std::bit_cast<uint32_t>(value));
}

bool IOStreamWrite::StreamBool(const char* key, bool& value) {
    if (!Entry(EntryKind::Bool, key)) return false;
    Put8(value ? 1 : 0);
    return true;
}

bool IOStreamWrite::StreamString(const char* key, std::string& value) {
    // Checked before Entry, since a kind and key with no value behind them would damage the
    // stream.
    if (value.size() > kMaxStringLength) {
        gEngine->Log(1, "IOStream: string \"%s\" of %zu bytes is too long", key, value.size());
        return false;
    }
    if (!Entry(EntryKind::String, key)) return false;
    Put32(uint32_t(value.size()));
    bytes_.insert(bytes_.end(), value.begin(), value.end());
    return true;
}

bool IOStreamWrite::StreamWString(const char* key, std::u16string& value) {
    // The limit is in bytes and a unit takes two, so up to 524288 units pass. The count written
    // below is in units: three units give a count of 3 and 6 bytes.
    if (value.size() > kMaxStringLength / 2) {
        gEngine->Log(1, "IOStream: string \"%s\" of %zu units is too long", key, value.size());
        return false;
    }
    if (!Entry(EntryKind::WString, key)) return false;
    Put32(uint32_t(value.size()));
    for (char16_t unit : value) Put16(uint16_t(unit));
    return true;
}

bool IOStreamWrite::StreamUniqueId(const char* key, UniqueId& value) {
    if (!Entry(EntryKind::UniqueId, key)) return false;
    for (int i = 0; i < 4; ++i) Put32(value[i]);
    return true;
}

bool IOStreamWrite::Shutdown() {
    if (path_.empty() || saved_) return usable_;
    // Set before the save, so a failed one is not tried again by a second call or by the
    // destructor.
    saved_ = true;
    std::string why;
    if (usable_ && !SaveFile(path_, bytes_, &why)) {
        gEngine->Log(1, "IOStream: %s; the earlier file is kept", why.c_str());
        SetError(why);
        usable_ = false;
    }
    return usable_;
}

// ---------------------------------------------------------------- reading

IOStreamRead::IOStreamRead(std::vector<uint8_t> bytes, IOStreamType type)
    : IOStream(type), bytes_(std::move(bytes)) {
    CheckHeader();
}

IOStreamRead::IOStreamRead(const char* path, IOStreamType type) : IOStream(type) {
    const std::string name = path ? path : "";
    std::string why = LoadFile(name, bytes_, kMaxFileSize);
    if (why.empty()) {
        CheckHeader();
        return;
    }
    bytes_.clear();
    // A missing file is a normal case (a quest never saved): no log line.
    if (why != std::strerror(ENOENT)) gEngine->Log(1, "IOStream: cannot read \"%s\": %s", name.c_str(), why.c_str());
    SetError(why);
    usable_ = false;
}

// Leaves position_ at the first entry, or at 0 with the stream unusable. The size is tested first,
// so the magic and both 16-bit loads stay within the bytes.
void IOStreamRead::CheckHeader() {
    if (bytes_.size() < kHeaderSize || std::memcmp(bytes_.data(), kMagic, 4) != 0) {
        Fail("not a property stream");
        return;
    }
    uint16_t version = LoadLE16(bytes_.data() + 4);
    uint16_t type = LoadLE16(bytes_.data() + 6);
    if (version != kFormatVersion) {
        Fail("unknown format version");
        return;
    }
    if (type != type_) {
        Fail("stream of another type");
        return;
    }
    position_ = kHeaderSize;
}

// Logs the first damage only. SetError keeps an earlier miss if there was one, so the error text
// may name that instead. The result is false so that a caller can return it directly.
bool IOStreamRead::Fail(const char* what) {
    if (usable_) {
        gEngine->Log(1, "IOStream: damaged stream at byte %zu: %s", position_, what);
        SetError("damaged at byte " + std::to_string(position_) + ": " + what);
    }
    usable_ = false;
    return false;
}

bool IOStreamRead::Miss(std::string what) {
    ++misses_;
    SetError(std::move(what));
    return false;
}

// Copies the next count bytes and moves past them, or does neither. position_ never passes the
// end, so the subtraction cannot wrap.
bool IOStreamRead::Take(void* out, size_t count) {
    if (count > bytes_.size() - position_) return false;
    if (count) std::memcpy(out, bytes_.data() + position_, count);
    position_ += count;
    return true;
}

bool IOStreamRead::Take32(uint32_t& v) {
    uint8_t b[4];
    if (!Take(b, 4)) return false;
    v = LoadLE32(b);
    return true;
}

// On true, position_ stands at the value, which the caller must take next. On a miss before
// another entry it is back at that entry's kind byte, so the next request sees the same entry:
// with an unsigned "gold" next, asking for "level" misses and asking for "gold" then succeeds.
bool IOStreamRead::Expect(EntryKind kind, const char* key) {
    if (!usable_) return false;
    size_t start = position_;
    uint8_t found;
    if (!Take(&found, 1)) {
        gEngine->Log(0, "IOStream: expected %s \"%s\" at the end of the stream", KindName(kind),
                     key ? key : "");
        return Miss("ends before " + std::string(KindName(kind)) + " \"" + (key ? key : "") + "\"");
    }
    bool isBlock = found == uint8_t(EntryKind::BeginBlock) || found == uint8_t(EntryKind::EndBlock);
    // An entry of unknown kind has no known size, so there is no way to step past it: this is
    // damage, not a miss.
    if (!isBlock && !IsValueKind(found)) {
        position_ = start;
        return Fail("unknown entry kind");
    }
    std::string foundKey;
    if (!isBlock) {
        uint8_t length[2];
        if (!Take(length, 2)) {
            position_ = start;
            return Fail("key past the end");
        }
        foundKey.resize(LoadLE16(length));
        if (!Take(foundKey.data(), foundKey.size())) {
            position_ = start;
            return Fail("key past the end");
        }
    }
    const char* wanted = key ? key : "";
    if (found != uint8_t(kind) || (!isBlock && foundKey != wanted)) {
        gEngine->Log(0, "IOStream: expected %s \"%s\" at byte %zu, found %s \"%s\"", KindName(kind),
                     wanted, start, KindName(EntryKind(found)), foundKey.c_str());
        position_ = start;
        // The reason goes into one-line messages: a damaged key's bytes are shown as '?'.
        for (char& c : foundKey)
            if (c < 0x20 || c > 0x7E) c = '?';
        return Miss("expected " + std::string(KindName(kind)) + " \"" + wanted + "\" at byte " +
                    std::to_string(start) + ", found " + KindName(EntryKind(found)) + " \"" + foundKey + "\"");
    }
    return true;
}

bool IOStreamRead::BeginBlock() {
    if (!Expect(EntryKind::BeginBlock, nullptr)) return false;
    ++depth_;
    return true;
}

bool IOStreamRead::EndBlock() {
    if (depth_ == 0) {
        gEngine->Log(1, "IOStream: end of a block that was never begun");
        return Miss("end of a block that was never begun");
    }
    if (!Expect(EntryKind::EndBlock, nullptr)) return false;
    --depth_;
    return true;
}

// Once Expect has passed, the entry is known to be there, so too few bytes for its value are
// damage and not a miss.
bool IOStreamRead::TakeWord(EntryKind kind, const char* key, uint32_t& word) {
    if (!Expect(kind, key)) return false;
    return Take32(word) || Fail("value past the end");
}

bool IOStreamRead::StreamUInt32(const char* key, uint32_t& value) { return TakeWord(EntryKind::UInt32, key, value); }

bool IOStreamRead::StreamInt32(const char* key, int32_t& value) {
    uint32_t word;
    if (!TakeWord(EntryKind::Int32, key, word)) return false;
    value = static_cast<int32_t>(word);
    return true;
}

bool IOStreamRead::StreamFloat(const char* key, float& value) {
    uint32_t word;
    if (!TakeWord(EntryKind::Float, key, word)) return false;
    value = std::bit_cast<float>(word);
    return true;
}

bool IOStreamRead::StreamBool(const char* key, bool& value) {
    if (!Expect(EntryKind::Bool, key)) return false;
    uint8_t v;
    if (!Take(&v, 1)) return Fail("value past the end");
    value = v != 0;
    return true;
}

bool IOStreamRead::StreamString(const char* key, std::string& value) {
    if (!Expect(EntryKind::String, key)) return false;
    uint32_t length;
    // The length is judged before the string grows, so a damaged count such as 0xFFFFFFFF causes
    // no huge allocation.
    if (!Take32(length) || length > kMaxStringLength || length > bytes_.size() - position_)
        return Fail("string past the end or too long");
    value.assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return true;
}

bool IOStreamRead::StreamWString(const char* key, std::u16string& value) {
    if (!Expect(EntryKind::WString, key)) return false;
    uint32_t units;
    if (!Take32(units) || units > kMaxStringLength / 2 || units * size_t(2) > bytes_.size() - position_)
        return Fail("string past the end or too long");
    value.resize(units);
    const uint8_t* p = bytes_.data() + position_;
    for (uint32_t i = 0; i < units; ++i) value[i] = char16_t(LoadLE16(p + 2 * i));
    position_ += units * size_t(2);
    return true;
}

bool IOStreamRead::StreamUniqueId(const char* key, UniqueId& value) {
    if (!Expect(EntryKind::UniqueId, key)) return false;
    // Gathered first, so value changes only when all four words were there.
    uint32_t words[4];
    for (uint32_t& word : words)
        if (!Take32(word)) return Fail("value past the end");
    value = UniqueId(words[0], words[1], words[2], words[3]);
    return true;
}

// Walks the entries by size, without comparing keys, up to the end mark that matches the first
// begin. For begin, begin, end, end the local depth goes 1, 2, 1, 0. If no block starts here it is
// a miss and nothing moves; an entry inside that cannot be stepped over makes the stream unusable.
bool IOStreamRead::SkipBlock() {
    if (!BeginBlock()) return false;
    int depth = 1;
    while (depth > 0) {
        uint8_t kind;
        if (!Take(&kind, 1)) return Fail("block without its end");
        if (kind == uint8_t(EntryKind::BeginBlock)) {
            ++depth;
            continue;
        }
        if (kind == uint8_t(EntryKind::EndBlock)) {
            --depth;
            continue;
        }
        if (!IsValueKind(kind)) return Fail("unknown entry kind");
        uint8_t length[2];
        if (!Take(length, 2) || LoadLE16(length) > bytes_.size() - position_) return Fail("key past the end");
        position_ += LoadLE16(length);
        size_t size = 0;
        switch (EntryKind(kind)) {
            case EntryKind::Bool: size = 1; break;
            case EntryKind::UniqueId: size = 16; break;
            case EntryKind::String:
            case EntryKind::WString: {
                uint32_t count;
                if (!Take32(count)) return Fail("string past the end");
                size = kind == uint8_t(EntryKind::WString) ? count * size_t(2) : count;
                break;
            }
            // UInt32, Int32 and Float end up here, four bytes each. A kind of another size needs
            // its own case, or the walk loses its place.
            default: size = 4; break;
        }
        if (size > bytes_.size() - position_) return Fail("value past the end");
        position_ += size;
    }
    // Takes back the count BeginBlock made, since the end mark was consumed here and not by
    // EndBlock.
    --depth_;
    return true;
}

// Goes through the virtual StreamString, so one body serves both directions. Only a successful
// read replaces value; a write or a miss leaves it as it was.
bool IOStream::StreamName(const char* key, Name& value) {
    std::string text = value.ToString();
    if (!StreamString(key, text)) return false;
    if (IsReading()) value = Name(text);
    return true;
}

}  // namespace GAME
