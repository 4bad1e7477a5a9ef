#include <gtest/gtest.h>

#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class ModuleEntry : public EngineTest {};

TEST_F(ModuleEntry, ShutdownWithoutInitialiseDoesNothing) {
    ASSERT_EQ(gGameEngine, nullptr);
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
}

TEST_F(ModuleEntry, InitialiseThenShutdownLeavesNoGameEngine) {
    InitializeObjects();
    ASSERT_NE(gGameEngine, nullptr);
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
}

}  // namespace
}  // namespace GAME::test
