#pragma once
// String and file-name helpers: record paths compared regardless of case and
// slash direction, layout codes removed from user texts, numbers as text.
#include <string>
#include <vector>

namespace GAME {

// Same length and equal characters ignoring case, '/' equal to '\'.
bool FileNamesEqual(const std::string& a, const std::string& b);
// The same on C strings; false when either is null.
bool FileNamesEqualCStr(const char* a, const char* b);
// In place: '/' becomes '\', everything else lower case.
void NormalizeFileName(std::string& name);
// A lower-case copy with '/' turned into '\'.
std::string MakeFileNameKey(const std::string& name);
void ConvertToBackslashes(std::string& name);
void ConvertToForwardSlashes(std::string& name);
// Appends the lower-cased source to the target.
void ToLowerCopy(const std::string& source, std::string& target);
std::string RemoveSlashes(const std::string& name);
// Everything after the last '/' or '\'; with stripExtension also without the last '.' on.
std::string StripPath(const std::string& path, bool stripExtension);
// True when some string of b equals some string of a exactly.
bool StringListsIntersect(const std::vector<std::string>& a, const std::vector<std::string>& b);
void JoinStrings(const std::vector<std::string>& parts, std::string& target);

// Without "^n"/"^N" codes and newlines; at most 50 rounds.
std::u16string StripLineBreaks(const std::u16string& text);
// Without leading and trailing spaces (at most 50 each way), stepping over braces.
std::u16string TrimSpaces(const std::u16string& text);

std::string IntToString(int value);
// The C runtime's "%g"-like text with a trailing '.' on whole numbers ("100.").
std::string FloatToStringDigits(float value, int digits);
std::string FloatToString(float value);

}  // namespace GAME
