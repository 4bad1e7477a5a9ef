// The world objects that save a state of their own read the whole state
// before they apply any of it: the actor's part comes first in the bytes, but
// a state cut in the object's own part leaves the object where it was.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/BinaryReader.h"
#include "Engine/ObjectManager.h"
#include "Game/core/ModuleEntry.h"
#include "Game/world/FixedItem.h"
#include "Game/world/Proxy.h"
#include "Game/world/StrategicMovement.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SavedActorState.h"

namespace GAME::test {
namespace {

using SavedStateCutTest = TestRecordsModuleTest;

TEST_F(SavedStateCutTest, AStateCutAnywhereChangesNoWorldObject) {
    struct Case {
        const char* className;
        const char* why;  // what the object saves after the actor's part
    };
    const Case cases[] = {
        {"FixedItem", "its state, lock and drop item"},
        {"FixedItemDoor", "the fixed item's part, then the door's auto-close flag"},
        {"Proxy", "its disabled word"},
        {"ProxyAmbush", "the proxy's part, then the count of its waiting objects"},
        {"StrategicMovementMarker", "its state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + ": " + c.why);
        auto* saved = Objects().CreateObject<Actor>(c.className);
        ASSERT_NE(saved, nullptr);
        saved->SetCoords(WorldCoords(WorldVec3(nullptr, Vec3(5, 0, 7))));
        saved->SetVisibility(false);
        if (auto* item = dynamic_cast<FixedItem*>(saved)) item->SetLock(true);
        if (auto* proxy = dynamic_cast<Proxy*>(saved)) proxy->Disable();
        const std::vector<uint8_t> bytes = SavedBytes(*saved);
        ASSERT_GT(bytes.size(), DefaultActorState().size());

        auto* actor = Objects().CreateObject<Actor>(c.className);
        EXPECT_EQ(CutsThatChangeIt(*actor, bytes), std::vector<size_t>{});
        EXPECT_TRUE(actor->IsVisible());
        BinaryReader whole(bytes);
        EXPECT_TRUE(actor->RestoreState(whole) && whole.AtEnd());
        EXPECT_FALSE(actor->IsVisible());
    }
}

}  // namespace
}  // namespace GAME::test
