/*
 * Checks that ids compare by all four words and that two generated ones differ.
 */
#include <gtest/gtest.h>

#include "Engine/UniqueId.h"

namespace GAME::test {
namespace {

TEST(UniqueId, EqualOnlyWhenAllFourWordsAre) {
    UniqueId zero;
    EXPECT_TRUE(zero.IsNull());
    EXPECT_EQ(zero, UniqueId(0, 0, 0, 0));
    UniqueId id(1, 2, 3, 4);
    for (int i = 0; i < 4; ++i) {
        // A fresh copy each round leaves the word under test as the only difference.
        UniqueId other = id;  // copies compare equal until one word changes
        EXPECT_EQ(other, id);
        other.Set(i, 99);
        EXPECT_NE(other, id) << "word " << i;
        EXPECT_EQ(other[i], 99u);
    }
}

TEST(UniqueId, GeneratedIdsDiffer) {
    UniqueId a, b;
    a.Generate();
    b.Generate();
    EXPECT_FALSE(a.IsNull());
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace GAME::test
