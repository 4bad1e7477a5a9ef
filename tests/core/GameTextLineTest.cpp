/*
 * Checks how lines of game text become styled and measured strings. A record gives each text class
 * a style name under the class's name and an indent under that name plus "Indent";
 * GameTextStyleTable loads both, and GameTextLineToString applies them to lines. GameTextString
 * measures its text with the style found in the StyleManager, so the fixed 7 pixel advance
 * registered in SetUp lets every expected width be worked out by hand.
 */
#include <gtest/gtest.h>

#include "Engine/StyleManager.h"
#include "Game/core/GameTextLine.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class GameTextLineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 7 pixels a character, 14 high.
        Singleton<StyleManager>::Get()->AddStyle("Body", 7.0f, 14.0f);
    }
};

TEST_F(GameTextLineTest, StyleKeysAreTheClassNamesAndTheirIndentForms) {
    LoadTable record;
    for (int i = 0; i < kNumGameTextClasses; ++i) {
        std::string name = GetGameTextClassName(static_cast<GameTextClass>(i));
        // Style and indent both carry the index, so an entry read back for the wrong class shows
        // up.
        record.Set(name, "Style" + std::to_string(i));
        record.Set(name + "Indent", std::to_string(100 + i));
    }
    // 39 classes with two distinct keys each make 78 entries.
    EXPECT_EQ(record.Size(), 78u);
    GameTextStyleTable styles;
    styles.Load(record);
    for (int i = 0; i < kNumGameTextClasses; ++i) {
        auto c = static_cast<GameTextClass>(i);
        EXPECT_EQ(styles.GetStyleName(c), "Style" + std::to_string(i)) << i;
        EXPECT_EQ(styles.GetIndent(c), 100 + i) << i;
    }
    // The loops write and read through the same name function and would not notice a renamed
    // class. These literals pin the spelling that records depend on.
    EXPECT_STREQ(GetGameTextClassName(GameTextClass::Default), "Default");
    EXPECT_STREQ(GetGameTextClassName(GameTextClass::ItemSetComponentNotAvailable), "ItemSetComponentNotAvailable");
    EXPECT_STREQ(GetGameTextClassName(GameTextClass::PetSkillStatsNext), "PetSkillStatsNext");

    LoadTable literal;
    literal.Parse("ItemSetBonuses = Gold\nItemSetBonusesIndent = 4\nDefaultIndent = 2\n");
    GameTextStyleTable fromText;
    fromText.Load(literal);
    EXPECT_EQ(fromText.GetStyleName(GameTextClass::ItemSetBonuses), "Gold");
    EXPECT_EQ(fromText.GetIndent(GameTextClass::ItemSetBonuses), 4);
    // Style and indent load independently: Default has an indent in the text but no style.
    EXPECT_EQ(fromText.GetStyleName(GameTextClass::Default), "");
    EXPECT_EQ(fromText.GetIndent(GameTextClass::Default), 2);
}

TEST_F(GameTextLineTest, ClassWithoutEntriesGetsEmptyStyleAndPlainMargins) {
    LoadTable record;
    record.Set("SkillName", "Body");
    record.Set("SkillNameIndent", "10");
    GameTextStyleTable styles;
    styles.Load(record);

    std::vector<GameTextLine> lines;
    // Makes one line for each string, both of the same class and with the flag off.
    GameTextLine::AppendLines({u"Fireball", u"Level 2"}, GameTextClass::SkillName, lines);
    lines.emplace_back(GameTextClass::ItemBanner, u"Banner", true);
    std::list<GameTextString> out;
    GameTextLineToString(lines, out, styles);

    ASSERT_EQ(out.size(), 3u);
    auto it = out.begin();
    EXPECT_EQ(it->styleName, "Body");
    EXPECT_EQ(it->text, u"Fireball");
    // The indent of 10 is added to the plain margin of 6 on the left only.
    EXPECT_EQ(it->leftMargin, 16);
    EXPECT_EQ(it->rightMargin, 6);
    // Eight characters at 7 pixels are 56, and the margins 16 + 6 add 22, which gives 78.
    EXPECT_EQ(it->width, 8 * 7 + 22);
    EXPECT_EQ(it->height, 14);
    EXPECT_FALSE(it->flag);
    ++it;
    EXPECT_EQ(it->width, 7 * 7 + 22);
    ++it;
    EXPECT_EQ(it->styleName, "");
    EXPECT_EQ(it->leftMargin, 6);
    EXPECT_EQ(it->rightMargin, 6);
    // Without a style even the margins are left out of the width, while the margin fields keep
    // their values.
    EXPECT_EQ(it->width, 0) << "no such style: no measurement";
    EXPECT_EQ(it->height, 0);
    EXPECT_TRUE(it->flag);

    out.clear();
    GameTextLineToString({}, out, styles);
    EXPECT_TRUE(out.empty());
}

TEST_F(GameTextLineTest, MeasuresDrawnCharactersOnlyAtTheStyleSize) {
    // The last argument is the size factor, so a character advances 7 * 2 = 14 pixels.
    Singleton<StyleManager>::Get()->AddStyle("Large", 7.0f, 14.0f, 2.0f);
    struct Case {
        const char* style;
        std::u16string text;
        int width;
        const char* why;
    } cases[] = {
        {"Body", u"", 12, "empty text: margins only"},
        {"Body", u"ab\ncd", 4 * 7 + 12, "control characters take no room"},
        {"Body", std::u16string(1200, u'x'), 1200 * 7 + 12, "long text spans several runs"},
        {"Large", u"abc", 3 * 14 + 12, "advance scales with the style's size"},
    };
    for (const Case& c : cases) {
        // With an indent of 0 both margins are 6, which is the 12 in each expected width. For
        // "ab\ncd" four of five characters count: 4 * 7 + 12 = 40.
        GameTextString s(c.style, c.text, false, 0);
        EXPECT_EQ(s.width, c.width) << c.why;
    }
}

}  // namespace
}  // namespace GAME::test
