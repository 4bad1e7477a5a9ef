/*
 * Compares and rewrites file names, strips layout codes and spaces from texts, and writes numbers
 * as text. Name comparison and key making fold characters through one shared function, so two
 * names compare equal exactly when their keys are equal. Functions that take a non-const reference
 * edit or extend that string in place, and the others return a new one. No state is kept between
 * calls.
 */
#include "Game/core/Utility.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace GAME {

namespace {
char FoldFileChar(char c) {
    // tolower is undefined for negative values, so a char above 127 must pass through unsigned
    // char first.
    return c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
}  // namespace

bool FileNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // Runs from the end, because paths in the same folder share their beginning and differ sooner
    // there.
    for (size_t i = a.size(); i-- > 0;)
        if (FoldFileChar(a[i]) != FoldFileChar(b[i])) return false;
    return true;
}

bool FileNamesEqualCStr(const char* a, const char* b) {
    // Two null pointers also count as different.
    if (!a || !b) return false;
    size_t n = std::strlen(a);
    if (n != std::strlen(b)) return false;
    for (size_t i = n; i-- > 0;)
        if (FoldFileChar(a[i]) != FoldFileChar(b[i])) return false;
    return true;
}

void NormalizeFileName(std::string& name) {
    for (char& c : name) c = FoldFileChar(c);
}

std::string MakeFileNameKey(const std::string& name) {
    std::string key = name;
    NormalizeFileName(key);
    return key;
}

void ConvertToBackslashes(std::string& name) { std::replace(name.begin(), name.end(), '/', '\\'); }

void ConvertToForwardSlashes(std::string& name) { std::replace(name.begin(), name.end(), '\\', '/'); }

void ToLowerCopy(const std::string& source, std::string& target) {
    // The target is not cleared first: "ab" with source "CD" becomes "abcd". Both must be
    // different strings, since push_back can invalidate the loop over the source.
    for (char c : source) target.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
}

std::string RemoveSlashes(const std::string& name) {
    std::string out;
    for (char c : name)
        if (c != '/' && c != '\\') out.push_back(c);
    return out;
}

std::string StripPath(const std::string& path, bool stripExtension) {
    size_t slash = path.find_last_of("/\\");
    std::string out = slash == std::string::npos ? path : path.substr(slash + 1);
    if (stripExtension) {
        // Searched after the folders are cut off, so a dot in a folder name does not count:
        // "a.b/c" gives "c".
        size_t dot = out.find_last_of('.');
        if (dot != std::string::npos) out.erase(dot);
    }
    return out;
}

bool StringListsIntersect(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const std::string& s : b)
        if (std::find(a.begin(), a.end(), s) != a.end()) return true;
    return false;
}

void JoinStrings(const std::vector<std::string>& parts, std::string& target) {
    for (const std::string& s : parts) target += s;
}

std::u16string StripLineBreaks(const std::u16string& text) {
    std::u16string out = text;
    size_t search = 0;
    // A round removes at most one code and one newline.
    for (int round = 0; round < 50; ++round) {
        size_t caret = out.find(u'^', search);
        if (caret != std::u16string::npos) {
            // A caret before any other character stays, and the search moves past both: "^^n" is
            // kept whole. After a caret at the very end the search starts beyond the text, where
            // find reports nothing.
            if (caret + 1 < out.size() && (out[caret + 1] == u'n' || out[caret + 1] == u'N'))
                out.erase(caret, 2);
            else
                search = caret + 2;
        }
        size_t newline = out.find(u'\n');
        if (newline != std::u16string::npos)
            out.erase(newline, 1);
        else if (caret == std::u16string::npos)
            break;
    }
    return out;
}

std::u16string TrimSpaces(const std::u16string& text) {
    std::u16string out = text;
    int removed = 0;
    // Erasing brings the next character to i, so only braces advance it: " { a" becomes "{a".
    for (size_t i = 0; i < out.size() && removed < 50;) {
        if (out[i] == u' ') {
            out.erase(i, 1);
            ++removed;
        } else if (out[i] == u'{' || out[i] == u'}') {
            ++i;
        } else {
            break;
        }
    }
    removed = 0;
    // Here i is one past the tested character: "a } " loses both spaces and becomes "a}".
    for (size_t i = out.size(); i > 0 && removed < 50;) {
        char16_t c = out[i - 1];
        if (c == u' ') {
            out.erase(i - 1, 1);
            ++removed;
            --i;
        } else if (c == u'{' || c == u'}') {
            --i;
        } else {
            break;
        }
    }
    return out;
}

std::string IntToString(int value) { return std::to_string(value); }

std::string FloatToStringDigits(float value, int digits) {
    char buffer[64];
    // The clamp turns zero or negative digits into 1 and keeps the longest text within the buffer.
    std::snprintf(buffer, sizeof buffer, "%.*g", std::clamp(digits, 1, 40), static_cast<double>(value));
    std::string out = buffer;
    if (out.find_first_of("0123456789") == std::string::npos) return out;  // inf, nan
    // The runtime this mirrors always writes the decimal point.
    if (out.find('.') == std::string::npos) {
        // The point goes before an exponent: 1e10 with 6 digits gives "1e+10", then "1.e+10".
        size_t e = out.find('e');
        out.insert(e == std::string::npos ? out.size() : e, ".");
    }
    return out;
}

std::string FloatToString(float value) { return FloatToStringDigits(value, 6); }

}  // namespace GAME
