#include "Engine/Name.h"

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace GAME {

namespace {
struct InternTable {
    std::mutex mutex;
    std::unordered_map<std::string_view, std::unique_ptr<Name::Entry>> names;
};

// Never destroyed: names may be held by statics of any library.
InternTable& Table() {
    static auto* table = new InternTable();
    return *table;
}

const Name::Entry* Intern(std::string_view text) {
    // Names are made from the same literals frame after frame: a small cache
    // per thread answers those without the lock (entries never change or go).
    static thread_local const Name::Entry* recent[256] = {};
    const size_t hash = std::hash<std::string_view>()(text);
    const Name::Entry*& cached = recent[hash & 255];
    if (cached && cached->text == text) return cached;
    InternTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto it = table.names.find(text);
    if (it != table.names.end()) return cached = it->second.get();
    auto entry = std::make_unique<Name::Entry>();
    entry->text.assign(text);
    Name::Hash(text, entry->words);
    const Name::Entry* result = entry.get();
    table.names.emplace(std::string_view(result->text), std::move(entry));
    return cached = result;
}
}  // namespace

// FNV-1a with a 64-bit state, run twice with two offset bases; the four words
// are the low and high halves of each run. Fixed forever: saved file names
// and network messages carry these words.
void Name::Hash(std::string_view text, uint32_t (&words)[4]) {
    constexpr uint64_t kPrime = 0x100000001B3ull;
    uint64_t a = 0xCBF29CE484222325ull;
    uint64_t b = 0x84222325CBF29CE4ull;
    for (char c : text) {
        a = (a ^ static_cast<uint8_t>(c)) * kPrime;
        b = (b ^ static_cast<uint8_t>(c)) * kPrime;
        b ^= b >> 29;
    }
    words[0] = static_cast<uint32_t>(a);
    words[1] = static_cast<uint32_t>(a >> 32);
    words[2] = static_cast<uint32_t>(b);
    words[3] = static_cast<uint32_t>(b >> 32);
}

Name::Name() : entry_(Intern({})) {}
Name::Name(const char* text) : entry_(Intern(text ? std::string_view(text) : std::string_view())) {}
Name::Name(std::string_view text) : entry_(Intern(text)) {}

}  // namespace GAME
