// Loads and unloads the module like the host: its class records must hang below
// the engine's roots while it is loaded and be gone after.
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/EngineContext.h"
#include "Engine/EngineRoots.h"
#include "Engine/PacketRegistry.h"
#include "Engine/Tile.h"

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

// "Class Parent" for every record at or below the root.
void CollectPairs(const RTTI_ClassInfo& record, std::vector<std::string>& out) {
    for (int i = 0; i < record.GetChildCount(); ++i) {
        const RTTI_ClassInfo& child = *record.GetChild(i);
        out.push_back(std::string(child.GetName()) + " " + record.GetName());
        CollectPairs(child, out);
    }
}

std::vector<std::string> SortedPairs() {
    std::vector<std::string> pairs;
    CollectPairs(Object::classInfo, pairs);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

std::string FixturePath() {
    const char* root = std::getenv("GAME_TEST_DATA");
    return std::string(root && *root ? root : GAME_TEST_DATA_DEFAULT) + "/Module/RegisteredClasses.txt";
}

// The registry exactly as the module fills it: every class it registers, with
// its parent, and nothing else. A class that a later part adds joins the list.
TEST(Module, RegistersExactlyItsClassesBelowTheirParents) {
    std::vector<std::string> before = SortedPairs();
    void* module = dlopen(GAME_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    std::vector<std::string> after = SortedPairs();
    ASSERT_EQ(dlclose(module), 0);

    std::vector<std::string> registered;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(registered));
    EXPECT_EQ(after.size(), before.size() + registered.size()) << "the module re-registered a class";
    if (std::getenv("GAME_WRITE_FIXTURES")) {
        std::ofstream out(FixturePath());
        out << "# Every class the module registers and its parent; a class added later adds its line.\n";
        for (const std::string& pair : registered) out << pair << "\n";
    }
    std::ifstream in(FixturePath());
    ASSERT_TRUE(in) << "missing fixture " << FixturePath();
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') expected.push_back(line);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(registered, expected);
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
    EXPECT_GE(EngineContext::GetNumSlots(), slotsBefore + 2) << "the game engine, activities";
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
