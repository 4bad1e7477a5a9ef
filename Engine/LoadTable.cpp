/*
 * Keeps a record as raw text and converts it only when a getter asks. Parse cuts the text into
 * trimmed key and value pairs and stores them through Set. The getters look the text up with Find,
 * split it with SplitList where elements matter, and convert it with the helpers below, falling
 * back on the caller's default. One change counter is shared by all tables, so caches built from
 * them can be checked. A current gEngine is needed to log a bad line and to load an animation.
 */
#include "Engine/LoadTable.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <strings.h>

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"

namespace GAME {

namespace {
// Atomic so that bumps from several threads are not lost; it does not guard the contents of a
// table.
std::atomic<uint64_t> changeCount{0};

// The result is a view into the caller's text, so it must not outlive it.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t first = s.find_first_not_of(ws);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(ws);
    return s.substr(first, last - first + 1);
}

// Reads a leading number and ignores what follows it, so "5;6" gives 5. On failure out is left
// untouched, which the list getters rely on.
bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol does not clear errno on success, so an old ERANGE would be taken for this call's.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) {
        // A float written into an integer key still reads as its whole part.
        double d = std::strtod(text.c_str(), nullptr);
        if (d != d) return false;
        // Clamped before the cast, since converting an out-of-range double to int is undefined:
        // "3000000000" gives 2147483647.
        out = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : static_cast<int>(d);
        return true;
    }
    // strtol stops at the point or exponent: "1e3" has given 1 so far, and strtod makes it 1000;
    // "2.7" becomes 2.
    if (*end == '.' || *end == 'e' || *end == 'E') {
        double d = std::strtod(text.c_str(), nullptr);
        if (d == d && d < 2147483647.0 && d > -2147483648.0) v = static_cast<long>(d);
    }
    out = static_cast<int>(v);
    return true;
}

bool ParseFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return false;
    out = v;
    return true;
}

// Numbers go through ParseInt, so "2" is true but "0.5" is cut to 0 and reads as false. Other
// words fail.
bool ParseBool(const std::string& text, bool& out) {
    if (strcasecmp(text.c_str(), "true") == 0) { out = true; return true; }
    if (strcasecmp(text.c_str(), "false") == 0) { out = false; return true; }
    int v = 0;
    if (!ParseInt(text, v)) return false;
    out = v != 0;
    return true;
}
}  // namespace

LoadTable& LoadTable::operator=(const LoadTable& other) {
    path_ = other.path_;
    values_ = other.values_;
    badLines_ = other.badLines_;
    ++changeCount;
    return *this;
}

// A later table may get this address, and a cache keyed by it must not take the new one for the
// old.
LoadTable::~LoadTable() { ++changeCount; }

uint64_t LoadTable::GetChangeCount() { return changeCount.load(std::memory_order_relaxed); }

// The key is hashed as a view, without building a string. The pointer holds until the table is
// assigned to or destroyed.
const std::string* LoadTable::Find(const char* key) const {
    if (!key) return nullptr;
    auto it = values_.find(std::string_view(key));
    return it == values_.end() ? nullptr : &it->second;
}

bool LoadTable::HasKey(const char* key) const { return Find(key) != nullptr; }

// A repeated key replaces the earlier value, so the last line of a record wins.
void LoadTable::Set(std::string key, std::string value) {
    values_[std::move(key)] = std::move(value);
    ++changeCount;
}

// Gives the whole text, separators included. A key present with an empty value gives "", not the
// default.
const char* LoadTable::GetString(const char* key, const char* def) const {
    const std::string* v = Find(key);
    return v ? v->c_str() : def;
}

int LoadTable::GetInt(const char* key, int def) const {
    const std::string* v = Find(key);
    int out = def;
    if (v && !ParseInt(*v, out)) out = def;
    return out;
}

float LoadTable::GetFloat(const char* key, float def) const {
    const std::string* v = Find(key);
    float out = def;
    if (v && !ParseFloat(*v, out)) out = def;
    return out;
}

bool LoadTable::GetBool(const char* key, bool def) const {
    const std::string* v = Find(key);
    bool out = def;
    if (!v) return def;
    // Split first because ParseBool compares the whole text: "true;false" would match neither
    // word.
    std::vector<std::string> items = SplitList(*v);
    if (items.empty() || !ParseBool(items.front(), out)) out = def;
    return out;
}

void LoadTable::GetIntArray(const char* key, std::vector<int>& out) const {
    out.clear();
    const std::string* v = Find(key);
    if (!v) return;
    for (const std::string& item : SplitList(*v)) {
        // An unreadable element stays 0 instead of being dropped, so later ones keep their
        // positions: "1;x;3" gives 1, 0, 3.
        int n = 0;
        ParseInt(item, n);
        out.push_back(n);
    }
}

void LoadTable::GetFloatArray(const char* key, std::vector<float>& out) const {
    out.clear();
    const std::string* v = Find(key);
    if (!v) return;
    for (const std::string& item : SplitList(*v)) {
        float f = 0;
        ParseFloat(item, f);
        out.push_back(f);
    }
}

void LoadTable::GetStringArray(const char* key, std::vector<std::string>& out) const {
    out.clear();
    const std::string* v = Find(key);
    if (!v) return;
    out = SplitList(*v);
}

GraphicsAnim* LoadTable::LoadAnimation(const char* key, int index) const {
    std::string name = GetStringAt(key, index, "");
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (name.empty() || !graphics) return nullptr;
    return graphics->LoadAnimation(name);
}

std::string LoadTable::GetStringAt(const char* key, int index, const char* def) const {
    const std::string* v = Find(key);
    // A null default becomes "", as a std::string cannot be built from null.
    if (!v || index < 0) return def ? def : "";
    std::vector<std::string> items = SplitList(*v);
    return index < static_cast<int>(items.size()) ? items[index] : (def ? def : "");
}

std::string LoadTable::GetStringForIndex(const char* key, unsigned index, const char* def) const {
    const std::string* v = Find(key);
    if (!v) return def ? def : "";
    std::vector<std::string> items = SplitList(*v);
    if (items.size() == 1) return items.front();
    return index < items.size() ? items[index] : (def ? def : "");
}

// Unlike GetIntArray, an unreadable element gives the default here, not 0.
int LoadTable::GetIntAt(const char* key, int index, int def) const {
    const std::string* v = Find(key);
    if (!v || index < 0) return def;
    std::vector<std::string> items = SplitList(*v);
    int out = def;
    if (index >= static_cast<int>(items.size()) || !ParseInt(items[index], out)) return def;
    return out;
}

float LoadTable::GetFloatAt(const char* key, int index, float def) const {
    const std::string* v = Find(key);
    if (!v || index < 0) return def;
    std::vector<std::string> items = SplitList(*v);
    float out = def;
    if (index >= static_cast<int>(items.size()) || !ParseFloat(items[index], out)) return def;
    return out;
}

// Empty elements between separators are kept so that positions hold: "a;;b;" gives "a", "" and
// "b". A blank value gives no elements.
std::vector<std::string> LoadTable::SplitList(std::string_view value) {
    std::vector<std::string> items;
    value = Trim(value);
    if (value.empty()) return items;
    size_t start = 0;
    while (true) {
        size_t sep = value.find(';', start);
        std::string_view item = Trim(value.substr(start, sep == std::string_view::npos ? value.npos : sep - start));
        // A trailing separator does not add an empty element.
        if (sep != std::string_view::npos || !item.empty()) items.emplace_back(item);
        if (sep == std::string_view::npos) break;
        start = sep + 1;
        if (start >= value.size()) break;
    }
    return items;
}

// Adds to what the table already holds; nothing is cleared first.
void LoadTable::Parse(std::string_view text) {
    int lineNumber = 0;
    while (!text.empty()) {
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Counted before blank and comment lines are skipped, so the logged number matches the
        // file.
        ++lineNumber;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits: "a = b=c" stores "b=c" under "a". A line without one, or with
        // nothing before it, ends up with an empty key and is refused below.
        size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view() : Trim(line.substr(0, eq));
        if (key.empty()) {
            ++badLines_;
            gEngine->Log(1, "Record \"%s\" line %d is not \"key = value\"; skipped", path_.c_str(), lineNumber);
            continue;
        }
        Set(std::string(key), std::string(Trim(line.substr(eq + 1))));
    }
}

}  // namespace GAME
