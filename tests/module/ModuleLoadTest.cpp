// Loads and unloads the module like the host: its class records must hang below
// the engine's roots while it is loaded and be gone after.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/EngineContext.h"
#include "Engine/EngineRoots.h"
#include "Engine/PacketRegistry.h"

namespace GAME::test {
namespace {

std::vector<int> RootChildCounts() {
    std::vector<int> counts;
    for (const RTTI_ClassInfo* root : {&Object::classInfo, &Entity::classInfo, &Actor::classInfo, &Light::classInfo,
                                       &ChaosBeam::classInfo, &LineEffect::classInfo, &Tile::classInfo})
        counts.push_back(root->GetChildCount());
    return counts;
}

int TotalBelow(const RTTI_ClassInfo& record) {
    int total = 0;
    for (int i = 0; i < record.GetChildCount(); ++i) total += 1 + TotalBelow(*record.GetChild(i));
    return total;
}

TEST(Module, UnloadingRemovesItsClassRecordsGlobalsAndPackets) {
    std::vector<int> before = RootChildCounts();
    int classesBefore = TotalBelow(Object::classInfo);
    size_t slotsBefore = EngineContext::GetNumSlots();
    std::vector<int> codesBefore = PacketRegistry::GetCodes();

    void* module = dlopen(GAME_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, "InitializeObjects"), nullptr);
    EXPECT_NE(dlsym(module, "ShutdownObjects"), nullptr);
    EXPECT_NE(dlsym(module, "gGameEngine"), nullptr);
    EXPECT_GE(TotalBelow(Object::classInfo), classesBefore);
    EXPECT_GE(EngineContext::GetNumSlots(), slotsBefore + 3) << "the game engine, activities, placed entities";
    EXPECT_GT(PacketRegistry::GetCodes().size(), codesBefore.size());

    ASSERT_EQ(dlclose(module), 0);
    EXPECT_EQ(dlopen(GAME_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
    EXPECT_EQ(RootChildCounts(), before);
    EXPECT_EQ(TotalBelow(Object::classInfo), classesBefore);
    EXPECT_EQ(EngineContext::GetNumSlots(), slotsBefore) << "a registered global outlived the module";
    EXPECT_EQ(PacketRegistry::GetCodes(), codesBefore) << "a packet handler outlived the module";
}

}  // namespace
}  // namespace GAME::test
