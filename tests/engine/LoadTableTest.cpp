/*
 * Checks how text records become LoadTable objects and how their getters answer. Records come from
 * text through AddRecord or from the bundled folder, and are then looked up by path through the
 * object manager or read through the returned reference. The getters fall back to a default, or to
 * an empty list, when a key or index has no value. A change counter shared by all tables lets code
 * that keeps values taken from a record notice that they may be stale.
 */
#include <gtest/gtest.h>

#include "Engine/LoadTable.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class Records : public EngineTest {};

TEST_F(Records, PathsMatchRegardlessOfCaseAndSlashes) {
    AddRecord("Records/Game/X.dbr", "speed = 3\n");
    LoadTable* a = Objects().LoadTableFile("Records/Game/X.dbr");
    LoadTable* b = Objects().LoadTableFile("records\\game\\x.DBR");
    // Checked first, since two failed lookups would also compare equal. Equal pointers then show
    // that both spellings reach one shared table.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
}

TEST_F(Records, AMissingRecordIsNullOrEmpty) {
    EXPECT_EQ(Objects().LoadTableFile("Records/None.dbr"), nullptr);
    // This lookup returns a table even for a missing path, so the caller can read defaults from it
    // without a null check.
    EXPECT_TRUE(Objects().GetLoadTable("Records/None.dbr").IsEmpty());
}

TEST_F(Records, GettersGiveTheirDefaultForAMissingKey) {
    const LoadTable& t = AddRecord("Records/T.dbr", "present = 1\n");
    EXPECT_STREQ(t.GetString("absent", "dflt"), "dflt");
    EXPECT_STREQ(t.GetString("absent"), "");
    EXPECT_EQ(t.GetInt("absent", 7), 7);
    EXPECT_EQ(t.GetFloat("absent", 2.5f), 2.5f);
    EXPECT_TRUE(t.GetBool("absent", true));
    EXPECT_EQ(t.GetStringAt("absent", 0, "d"), "d");
    // The lists start filled, so finding them empty proves that the array getters clear old
    // contents for a missing key.
    std::vector<int> ints{1, 2};
    std::vector<float> floats{1.0f};
    std::vector<std::string> strings{"x"};
    t.GetIntArray("absent", ints);
    t.GetFloatArray("absent", floats);
    t.GetStringArray("absent", strings);
    EXPECT_TRUE(ints.empty());
    EXPECT_TRUE(floats.empty());
    EXPECT_TRUE(strings.empty());
}

TEST_F(Records, ValuesAndListsParse) {
    const LoadTable& t = AddRecord("Records/T.dbr",
                                   "# a comment\n"
                                   "  name = Some Name  \r\n"
                                   "count = -12\n"
                                   "ratio = 12.9\n"
                                   "flag = true\n"
                                   "off = 0\n"
                                   "list = 1; 2.5 ;3\n"
                                   "words = a;b c;d\n"
                                   "empty =\n"
                                   "expr = a=b\n"
                                   "not a pair\n");
    // The spaces around the value and the carriage return are trimmed, while the space inside it
    // stays.
    EXPECT_STREQ(t.GetString("name"), "Some Name");
    EXPECT_EQ(t.GetInt("count"), -12);
    EXPECT_EQ(t.GetInt("ratio"), 12);  // an integer read of a float truncates
    EXPECT_FLOAT_EQ(t.GetFloat("ratio"), 12.9f);
    EXPECT_TRUE(t.GetBool("flag"));
    // The default is the opposite of the stored value, so false can only come from parsing "0".
    EXPECT_FALSE(t.GetBool("off", true));
    std::vector<float> floats;
    t.GetFloatArray("list", floats);
    EXPECT_EQ(floats, (std::vector<float>{1.0f, 2.5f, 3.0f}));
    std::vector<std::string> words;
    t.GetStringArray("words", words);
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b c", "d"}));
    // Indexes start at zero: in "1; 2.5 ;3", index 2 gives 3 and index 3 is already past the end.
    EXPECT_EQ(t.GetIntAt("list", 2), 3);
    EXPECT_EQ(t.GetIntAt("list", 3, -1), -1);  // past the end
    EXPECT_FLOAT_EQ(t.GetFloatAt("list", 1), 2.5f);
    // The list still holds the three words read above, so this also shows that an empty value
    // yields no entries, not one empty string.
    t.GetStringArray("empty", words);
    EXPECT_TRUE(words.empty());
    EXPECT_STREQ(t.GetString("expr"), "a=b");  // split at the first '='
    // Comment lines count towards the number: the text has eleven lines, and the last has no '='.
    EXPECT_TRUE(log.Contains("line 11"));     // the malformed line is reported
}

// A record may give one value for all indexes or a list with one per index. With a single value,
// index 2 still gets "Records/A.dbr"; with three entries, index 3 gets the default.
TEST_F(Records, APerIndexReadAnswersEveryIndexFromOneValue) {
    const LoadTable& t = AddRecord("Records/T.dbr", "single = Records/A.dbr\nlist = a; b ;c\nempty =\n");
    struct Case {
        const char* key;
        unsigned index;
        const char* expected;
        const char* why;
    } cases[] = {
        {"single", 0, "Records/A.dbr", "one value"},
        {"single", 2, "Records/A.dbr", "one value answers every index"},
        {"list", 1, "b", "a list answers by position"},
        {"list", 3, "dflt", "past a list's end"},
        {"empty", 0, "dflt", "an empty value holds no entry"},
        {"absent", 0, "dflt", "a missing key"},
    };
    for (const Case& c : cases) EXPECT_EQ(t.GetStringForIndex(c.key, c.index, "dflt"), c.expected) << c.why;
    EXPECT_EQ(t.GetStringAt("single", 2), "") << "the plain indexed read still stops at the end";
}

TEST_F(Records, TheChangeCountRisesOnEveryChangeAndDestruction) {
    LoadTable& t = AddRecord("Records/T.dbr", "a = 1\n");
    uint64_t before = LoadTable::GetChangeCount();
    t.GetInt("a");
    EXPECT_EQ(LoadTable::GetChangeCount(), before) << "reading changes nothing";
    t.Set("b", "2");
    EXPECT_GT(LoadTable::GetChangeCount(), before);
    // Taken again so that the rise from Set cannot satisfy the check after the replacement.
    before = LoadTable::GetChangeCount();
    // Adding the same path again replaces the record, so the reference t must not be used from
    // here on.
    AddRecord("Records/T.dbr", "");
    EXPECT_GT(LoadTable::GetChangeCount(), before) << "a replaced record is destroyed";
}

TEST_F(Records, TheRootFolderIsSearchedRegardlessOfCase) {
    UseBundledRecords();
    // The path differs in both slashes and case, so this covers the search on disk as well as
    // records added from text.
    EXPECT_NE(Objects().LoadTableFile("records\\GAME\\gameengine.dbr"), nullptr);
}

}  // namespace
}  // namespace GAME::test
