/*
 * Keeps a map of text tags and turns a tag with its arguments into a UTF-16 string. LoadTextFolder
 * and SetTag write raw 8-bit text into the map, a later write replacing an earlier one, and a load
 * adds to what is there without clearing it. FormatArgs looks the tag up, walks its text and gives
 * each placeholder the next argument, while the bytes between placeholders gather until ToWChar
 * converts them together.
 */
#include "Engine/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/FileBytes.h"

namespace GAME {

namespace {
LocalizationManager theLocalizationManager;

// Holds any number the bounded placeholders make: 309 digits, a point and
// kMaxFieldWidth decimals at most.
constexpr size_t kNumberBuffer = 512;

// The format's conversion and length must fit T exactly, as snprintf cannot check it: "lld" goes
// with long long, "llx" with unsigned long long, and the floating conversions with double.
template <class T>
std::u16string NumberText(T v, const char* format) {
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, format, v);
    return LocalizationManager::ToWChar(buffer);
}

// Takes a char of any value, also the negative ones that UTF-8 bytes give where char is signed,
// which std::isdigit must not be handed.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from text[j] on; saturates just above the bound so that any run of
// digits stays a small number.
int ReadField(const std::string& text, size_t& j) {
    // For "999" the value goes 9, 65, 65, so it cannot overflow yet still tests as above the
    // bound. An empty run gives 0, and j ends on the first character that is no digit.
    int value = 0;
    for (; j < text.size() && IsDigit(text[j]); ++j)
        value = std::min(value * 10 + (text[j] - '0'), LocalizationManager::kMaxFieldWidth + 1);
    return value;
}
}  // namespace

LocalizationManager* LocalizationManager::Instance() { return &theLocalizationManager; }

// Text of either kind is not parsed and counts as 0.
double LocArg::AsNumber() const {
    switch (kind_) {
        case Kind::Number: return number_;
        case Kind::Integer: return static_cast<double>(integer_);
        default: return 0;
    }
}

int64_t LocArg::AsInteger() const {
    switch (kind_) {
        case Kind::Integer: return integer_;
        case Kind::Number:
            // The self-comparison fails for NaN and the bounds lie just inside the int64_t range,
            // since casting a value outside it is undefined. What passes is cut towards zero: -2.7
            // gives -2.
            return number_ == number_ && number_ < 9.2e18 && number_ > -9.2e18 ? static_cast<int64_t>(number_) : 0;
        default: return 0;
    }
}

std::u16string LocArg::AsText() const {
    switch (kind_) {
        case Kind::Text: return LocalizationManager::ToWChar(text_);
        case Kind::WideText: return wide_;
        case Kind::Integer: return LocalizationManager::ToWChar(std::to_string(integer_));
        // Six significant digits: 1234567.0 shows as 1.23457e+06.
        case Kind::Number: return NumberText(number_, "%g");
    }
    return {};
}

// An unknown tag and a tag with empty text look alike here; HasTag tells them apart.
std::string LocalizationManager::GetRawText(const std::string& tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? std::string() : it->second;
}

void LocalizationManager::SetTag(const std::string& tag, const std::string& text) { tags_[tag] = text; }

int LocalizationManager::LoadTextFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls report a missing or unreadable folder here instead
    // of throwing. If the listing breaks off, the tables found so far are still read.
    std::error_code ec;
    int count = 0;
    // Emptied before the folder is checked, so a missing folder does not leave the previous load's
    // list standing.
    skipped_.clear();
    if (!fs::is_directory(folder, ec)) return 0;
    // In name order, so that a tag two tables hold takes the same text every run.
    std::vector<fs::path> tables;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".txt") tables.push_back(it->path());
    std::sort(tables.begin(), tables.end());
    std::vector<uint8_t> bytes;
    for (const fs::path& table : tables) {
        // Only a plain file of a bounded size: a FIFO or a device would hold the start for ever.
        if (std::string why = LoadFile(table.string(), bytes, kMaxTextFileSize); !why.empty()) {
            gEngine->Log(1, "Text: cannot read \"%s\": %s; its texts show their tags", table.string().c_str(),
                         why.c_str());
            skipped_.emplace_back(table.string(), why);
            continue;
        }
        // A view into bytes, which the next table's load fills again, so tags and texts are copied
        // into the map.
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            // A last line without a newline is read too; start then passes the end and the loop
            // stops.
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            // The first '=' splits the line, so "a=b=c" sets tag "a" to "b=c". Spaces around it
            // are kept, and "a=" sets an empty text.
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string_view::npos || eq == 0) continue;
            tags_[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1));
            // Counts the lines taken, so a tag set twice counts twice.
            ++count;
        }
    }
    return count;
}

std::u16string LocalizationManager::FormatArgs(const char* tag, const LocArg* args, size_t count) const {
    // A null tag is looked up as the empty tag.
    std::string key = tag ? tag : "";
    auto it = tags_.find(key);
    if (it == tags_.end()) {
        std::u16string out = ToWChar(key);
        if (count == 0) return out;
        out += u'(';
        for (size_t i = 0; i < count; ++i) {
            if (i) out += u',';
            out += args[i].AsText();
        }
        out += u')';
        return out;
    }

    // A small printf-like formatter: texts come from data, so no C format call sees them.
    const std::string& text = it->second;
    std::string out8;
    std::u16string out;
    size_t next = 0;
    // Must run before an argument is appended to out, or the literal text ahead of it would land
    // behind it.
    auto flush = [&]() {
        out += ToWChar(out8);
        out8.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A '%' that ends the text stands for itself.
        if (c != '%' || i + 1 >= text.size()) {
            out8 += c;
            continue;
        }
        size_t j = i + 1;
        if (text[j] == '%') {
            out8 += '%';
            i = j;
            continue;
        }
        // Flags, width, precision: the text's own, but never wider than any
        // text needs (a width of millions is a stall, not a text).
        std::string spec = "%";
        // Each flag is kept once, so a long run of them cannot lengthen the spec. A leading zero
        // is taken here as a flag: "%05d" gives flag 0 and width 5.
        for (; j < text.size() && (text[j] == '-' || text[j] == '+' || text[j] == ' ' || text[j] == '0'); ++j)
            if (spec.find(text[j]) == std::string::npos) spec += text[j];
        int width = j < text.size() && IsDigit(text[j]) ? ReadField(text, j) : -1;
        int precision = -1;
        if (j < text.size() && text[j] == '.') {
            // A point without digits means precision 0, as in printf.
            ++j;
            precision = ReadField(text, j);
        }
        if (width > kMaxFieldWidth || precision > kMaxFieldWidth) {
            // The insert succeeds only the first time for a tag, which keeps a text formatted
            // often from filling the log.
            if (malformed_.insert(key).second)
                gEngine->Log(1, "Text \"%s\": a width or precision above %d is malformed and left out", key.c_str(),
                             kMaxFieldWidth);
            if (width > kMaxFieldWidth) width = -1;
            if (precision > kMaxFieldWidth) precision = -1;
        }
        if (width >= 0) spec += std::to_string(width);
        if (precision >= 0) spec += "." + std::to_string(precision);
        while (j < text.size() && (text[j] == 'l' || text[j] == 'h')) ++j;  // %ls: any text argument
        // The text ended inside the placeholder, so it is shown as written from its '%' on.
        if (j >= text.size()) {
            out8 += text.substr(i);
            break;
        }
        char conv = text[j];
        // Null once the arguments run out; the placeholder then adds nothing.
        const LocArg* arg = next < count ? &args[next] : nullptr;
        flush();
        switch (conv) {
            case 'd': case 'i': case 'u':
                // Any l or h of the text was skipped above, and the length set here fits the
                // 64-bit value: "%05d" with 42 runs as "%05lld" and gives 00042.
                if (arg) out += NumberText(static_cast<long long>(arg->AsInteger()), (spec + "lld").c_str());
                ++next;
                break;
            case 'x':
                if (arg) out += NumberText(static_cast<unsigned long long>(arg->AsInteger()), (spec + "llx").c_str());
                ++next;
                break;
            case 'f': case 'g': case 'e': case 'G': case 'E':
                if (arg) out += NumberText(arg->AsNumber(), (spec + conv).c_str());
                ++next;
                break;
            case 's': case 'S':
                if (arg) out += arg->AsText();
                ++next;
                break;
            default:
                // An unknown conversion is shown as written and uses up no argument.
                out8 += text.substr(i, j - i + 1);
                break;
        }
        i = j;
    }
    flush();
    return out;
}

std::u16string LocalizationManager::ToWChar(const std::string& text) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes makes one unit, one of four bytes
    // makes two.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        uint32_t cp = c;
        size_t len = 1;
        // C0 and C1 are left out, as they could only start overlong forms. For C3 A9 the lead
        // leaves 3, and the next byte makes it E9.
        if (c >= 0xC2 && c <= 0xDF) { cp = c & 0x1F; len = 2; }
        else if (c >= 0xE0 && c <= 0xEF) { cp = c & 0x0F; len = 3; }
        else if (c >= 0xF0 && c <= 0xF4) { cp = c & 0x07; len = 4; }
        bool valid = len > 1 && i + len <= text.size();
        for (size_t k = 1; valid && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte passes as Latin-1; the bytes after it are looked at afresh, so a
        // valid character right behind a broken one survives.
        if (len > 1 && !valid) { cp = c; len = 1; }
        if (cp >= 0x10000) {
            // A surrogate pair: 1F600 less 10000 is F600, whose upper bits 3D give D83D and lower
            // ten bits 200 give DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

std::string LocalizationManager::ToChar(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // A surrogate without its partner is not joined; it takes the three-byte form below, which
        // ToWChar reads back as the same unit.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace GAME
