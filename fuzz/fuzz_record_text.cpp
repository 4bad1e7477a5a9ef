// Record text as the record database reads it from a file: "key = value"
// lines. The parse is checked against a small model of the format, every
// getter is asked of every key, and the record is found by its path whatever
// the letter case and slash direction.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/RecordDatabase.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t first = s.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// The format, written out plainly: lines split at '\n', trimmed; empty and
// '#' lines skipped; a line without '=' or with an empty key skipped; the key
// and value trimmed around the first '='; a later line replaces an earlier one.
std::map<std::string, std::string> Model(std::string_view text) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string_view key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        values[std::string(key)] = std::string(Trim(line.substr(eq + 1)));
    }
    return values;
}

// Every getter answers for the key without fault, and the lists agree with one another.
void AskEverything(const LoadTable& table, const char* key, int index) {
    (void)table.GetInt(key, 7);
    (void)table.GetFloat(key, 7.0f);
    (void)table.GetBool(key, true);
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> strings;
    table.GetIntArray(key, ints);
    table.GetFloatArray(key, floats);
    table.GetStringArray(key, strings);
    FUZZ_CHECK(ints.size() == strings.size() && floats.size() == strings.size());
    FUZZ_CHECK(strings == LoadTable::SplitList(table.GetString(key)));
    const std::string at = table.GetStringAt(key, index, "default");
    if (index >= 0 && index < static_cast<int>(strings.size())) FUZZ_CHECK(at == strings[index]);
    else FUZZ_CHECK(at == "default");
    (void)table.GetIntAt(key, index, 7);
    (void)table.GetFloatAt(key, index, 7.0f);
}

std::string Mangled(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '/') c = '\\';
        else if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The first line names the record; the database parses it as it parses a file.
    const std::string path(Trim(text.substr(0, text.find('\n'))).substr(0, 64));
    RecordDatabase records;
    const LoadTable& table = records.AddRecord(path, text);
    const std::map<std::string, std::string> expected = Model(text);
    FUZZ_CHECK(table.Size() == expected.size());
    const int index = size > 0 ? static_cast<int>(data[0] % 8) - 1 : 0;
    int asked = 0;
    for (const auto& [key, value] : expected) {
        if (++asked > 16) break;  // enough of a long record; the getters are the same for all
        // The getters take and give C strings: text after a zero byte is out of their reach.
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) continue;
        FUZZ_CHECK(table.HasKey(key.c_str()));
        FUZZ_CHECK(table.GetString(key.c_str(), nullptr) == value);
        AskEverything(table, key.c_str(), index);
    }
    // No key holds a line break, so this one is never in the record.
    AskEverything(table, "absent\nkey", index);
    FUZZ_CHECK(std::string(table.GetString("absent\nkey", "default")) == "default");

    // The database finds the record however the path is written.
    FUZZ_CHECK(records.Find(path) == &table);
    FUZZ_CHECK(records.Find(Mangled(path)) == &table);
    records.RemoveRecord(Mangled(path));
    FUZZ_CHECK(records.Find(path) == nullptr);
    return 0;
}
