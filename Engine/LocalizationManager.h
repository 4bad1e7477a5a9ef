#pragma once
// User-visible text: text-table tags formatted with arguments into 16-bit strings.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace GAME {

// One argument of a formatted text.
class LocArg {
public:
    enum class Kind { Number, Integer, Text, WideText };

    template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    LocArg(T v) : kind_(Kind::Number), number_(static_cast<double>(v)) {}
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    LocArg(T v) : kind_(Kind::Integer), integer_(static_cast<int64_t>(v)) {}
    LocArg(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
    LocArg(const std::string& s) : kind_(Kind::Text), text_(s) {}
    LocArg(const char16_t* s) : kind_(Kind::WideText), wide_(s ? s : u"") {}
    LocArg(const std::u16string& s) : kind_(Kind::WideText), wide_(s) {}

    Kind GetKind() const { return kind_; }
    double AsNumber() const;
    int64_t AsInteger() const;
    std::u16string AsText() const;

private:
    Kind kind_;
    double number_ = 0;
    int64_t integer_ = 0;
    std::string text_;
    std::u16string wide_;
};

class LocalizationManager {
public:
    static LocalizationManager* Instance();

    // A placeholder's width or precision above this is malformed: logged
    // once per tag and left out (the other is kept).
    static constexpr int kMaxFieldWidth = 64;

    // The tag's text with the arguments put in. The text's placeholders are
    // printf-like (%d %i %u %x %f %.2f %g %s %ls %%, flags "-+ 0", a width
    // and a precision); a placeholder without an argument stays empty. An unknown tag gives "tag" without arguments and
    // "tag(a,b)" with them (numbers as %g), so callers can still be checked.
    template <class... Args>
    std::u16string Format(const char* tag, const Args&... args) const {
        std::array<LocArg, sizeof...(Args)> list{LocArg(args)...};
        return FormatArgs(tag, list.data(), list.size());
    }
    std::u16string FormatArgs(const char* tag, const LocArg* args, size_t count) const;

    bool HasTag(const std::string& tag) const { return tags_.count(tag) != 0; }
    // The raw text of a tag, 8-bit (UTF-8); empty when unknown.
    std::string GetRawText(const std::string& tag) const;
    void SetTag(const std::string& tag, const std::string& text);
    // No text table comes near this; a larger file is not read.
    static constexpr size_t kMaxTextFileSize = size_t(16) << 20;
    // Reads every "*.txt" file of the folder, in name order: one "tag=text"
    // per line. A table that is not a plain file or is larger than the bound
    // is left out with a log line, and listed in GetSkippedTables. The
    // number of tags read.
    int LoadTextFolder(const std::string& folder);
    // The tables the last LoadTextFolder left out, each with why.
    const std::vector<std::pair<std::string, std::string>>& GetSkippedTables() const { return skipped_; }
    void Clear() { tags_.clear(); }
    // Whether spoken dialog exists for the current language (tests set it).
    bool HasDialogForLanguage() const { return hasDialogForLanguage_; }
    void SetHasDialogForLanguage(bool has) { hasDialogForLanguage_ = has; }

    // UTF-8 to UTF-16 and back; bytes that are not UTF-8 pass as Latin-1.
    static std::u16string ToWChar(const std::string& text);
    static std::string ToChar(const std::u16string& text);

private:
    std::map<std::string, std::string> tags_;
    std::vector<std::pair<std::string, std::string>> skipped_;
    // Tags whose malformed placeholder was logged already.
    mutable std::set<std::string> malformed_;
    bool hasDialogForLanguage_ = true;
};

}  // namespace GAME
