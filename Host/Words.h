#pragma once
// The words of the host's lines: a count with its noun in the number it takes.
#include <cstddef>
#include <cstdio>
#include <string>

// "1 conversation", "4 conversations"; a noun whose plural is not made with
// an "s" names it ("1 entity", "3 entities").
inline std::string Counted(size_t count, const char* noun, const char* plural = nullptr) {
    return std::to_string(count) + " " + (count == 1 ? std::string(noun) : plural ? plural : noun + std::string("s"));
}

// A place as the lines give it, to the nearest unit: "(57, 0, 2)".
inline std::string PlaceText(float x, float y, float z) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f)", x, y, z);
    return text;
}
