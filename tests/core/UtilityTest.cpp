/*
 * Pins down the file name and string helpers by input and expected output, edge cases included.
 * The comparison and key functions treat upper and lower case, and both kinds of slash, as the
 * same. Several helpers change or append to a string passed in, while others return a new one.
 */
#include <gtest/gtest.h>

#include "Game/core/Utility.h"

namespace GAME::test {
namespace {

TEST(FileNames, CompareIgnoringCaseAndSlashes) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Records/A.dbr", "records\\a.DBR", true},
        {"a", "ab", false},  // lengths differ
        {"", "", true},
        {"a/b", "a\\c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNamesEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(FileNamesEqualCStr(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    }
    // Null equals nothing, not even another null, whereas two empty strings are equal.
    EXPECT_FALSE(FileNamesEqualCStr(nullptr, "a"));
    EXPECT_FALSE(FileNamesEqualCStr(nullptr, nullptr));
}

TEST(FileNames, NormaliseAndStrip) {
    std::string name = "Records/Items/Sword.DBR";
    NormalizeFileName(name);
    EXPECT_EQ(name, "records\\items\\sword.dbr");
    EXPECT_EQ(MakeFileNameKey("A/B"), "a\\b");
    std::string slashes = "a/b\\c";
    ConvertToBackslashes(slashes);
    EXPECT_EQ(slashes, "a\\b\\c");
    ConvertToForwardSlashes(slashes);
    EXPECT_EQ(slashes, "a/b/c");
    EXPECT_EQ(RemoveSlashes("a/b\\c"), "abc");
    std::string lower = "x";
    // Appends to the output without clearing it, so the earlier x stays in front; JoinStrings does
    // the same.
    ToLowerCopy("AbC", lower);
    EXPECT_EQ(lower, "xabc");

    EXPECT_EQ(StripPath("Records\\Items/Sword.dbr", false), "Sword.dbr");
    EXPECT_EQ(StripPath("Records\\Items/Sword.dbr", true), "Sword");
    EXPECT_EQ(StripPath("Sword", false), "Sword");
    // The extension is looked for only after the last slash, so the dot in the folder name cuts
    // nothing.
    EXPECT_EQ(StripPath("a.b/c", true), "c");
}

TEST(Strings, ListsAndJoins) {
    EXPECT_TRUE(StringListsIntersect({"a", "b"}, {"c", "b"}));
    EXPECT_FALSE(StringListsIntersect({"a", "b"}, {"A", "B"}));  // exact match only
    std::string joined = ">";
    JoinStrings({"a", "b", "c"}, joined);
    EXPECT_EQ(joined, ">abc");
}

TEST(Strings, StripLineBreaks) {
    EXPECT_EQ(StripLineBreaks(u"One^nTwo^NThree"), u"OneTwoThree");
    // A caret is removed only together with a following n or N.
    EXPECT_EQ(StripLineBreaks(u"^x"), u"^x");
    EXPECT_EQ(StripLineBreaks(u"a\nb^nc\n"), u"abc");
    EXPECT_EQ(StripLineBreaks(std::u16string(60, u'\n')), std::u16string(10, u'\n'));  // 50 rounds at most
}

TEST(Strings, TrimSpaces) {
    EXPECT_EQ(TrimSpaces(u"   "), u"");
    EXPECT_EQ(TrimSpaces(u"{}"), u"{}");
    EXPECT_EQ(TrimSpaces(u"{ Sword }"), u"{Sword}");
    EXPECT_EQ(TrimSpaces(u"  a b  "), u"a b");
    // One space goes per round, 50 rounds at most: 60 leading spaces leave 10.
    EXPECT_EQ(TrimSpaces(std::u16string(60, u' ') + u"x"), std::u16string(10, u' ') + u"x");
}

TEST(Strings, Numbers) {
    EXPECT_EQ(IntToString(-12), "-12");
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(FloatToString(12.5f), "12.5");
    EXPECT_EQ(FloatToString(100.0f), "100.");  // the runtime keeps the point
    // The 3 counts significant digits, not decimals, so 3.14159 gives two places after the point.
    EXPECT_EQ(FloatToStringDigits(3.14159f, 3), "3.14");
    EXPECT_EQ(FloatToString(1e10f), "1.e+10");
}

}  // namespace
}  // namespace GAME::test
