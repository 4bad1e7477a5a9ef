#include <gtest/gtest.h>

#include "Engine/LocalizationManager.h"

namespace GAME::test {
namespace {

TEST(Localization, FormatsAKnownTag) {
    LocalizationManager loc;
    loc.SetTag("DamageRangeFormat", "%.0f-%.0f Damage");
    loc.SetTag("Greeting", "Hello %s, %d%% done");
    EXPECT_EQ(loc.Format("DamageRangeFormat", 30.0, 60.4), u"30-60 Damage");
    EXPECT_EQ(loc.Format("Greeting", "Hero", 50.0), u"Hello Hero, 50% done");
    EXPECT_EQ(loc.Format("Greeting"), u"Hello , % done");  // missing arguments stay empty
}

TEST(Localization, AnUnknownTagShowsItselfAndItsArguments) {
    LocalizationManager loc;
    EXPECT_EQ(loc.Format("tagUnknown"), u"tagUnknown");
    EXPECT_EQ(loc.Format("DamageRangeFormat", 30.0, 60.0), u"DamageRangeFormat(30,60)");
    EXPECT_EQ(loc.Format("Pair", 2.5, "x"), u"Pair(2.5,x)");
}

TEST(Localization, ConvertsBetweenEightAndSixteenBitText) {
    std::string utf8 = "Caf\xC3\xA9 \xF0\x9F\x97\xA1";
    std::u16string wide = LocalizationManager::ToWChar(utf8);
    EXPECT_EQ(wide.size(), 7u);  // the last character takes two code units
    EXPECT_EQ(LocalizationManager::ToChar(wide), utf8);
    EXPECT_EQ(LocalizationManager::ToWChar("\xE9t\xE9"), u"\u00e9t\u00e9");  // not UTF-8: Latin-1
}

}  // namespace
}  // namespace GAME::test
