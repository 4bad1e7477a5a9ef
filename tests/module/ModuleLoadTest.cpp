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
#include "Engine/Trigger.h"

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

// The non-comment lines of a fixture in tests/data/Module.
std::vector<std::string> ReadFixture(const char* name) {
    const char* root = std::getenv("GAME_TEST_DATA");
    std::string path = std::string(root && *root ? root : GAME_TEST_DATA_DEFAULT) + "/Module/" + name;
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    EXPECT_FALSE(lines.empty()) << "missing fixture " << path;
    return lines;
}

// The classes the module registers, all below the engine's roots.
constexpr size_t kModuleClasses = 239;

// "action Keyword" and "condition Keyword" in the order the factories list them.
std::vector<std::string> Producers() {
    std::vector<std::string> producers;
    for (const std::string& keyword : TriggerActionFactory::Get()->GetKeywords()) producers.push_back("action " + keyword);
    for (const std::string& keyword : TriggerConditionFactory::Get()->GetKeywords())
        producers.push_back("condition " + keyword);
    return producers;
}

// The registry exactly as the module fills it, compared with the class tree
// and the trigger producers written down apart from the code: every class below
// its parent, every producer under its keyword, and nothing else. A second
// load after an unload must give the same again.
TEST(Module, RegistersExactlyItsClassesAndTriggerProducersOnEveryLoad) {
    std::vector<std::string> expectedClasses = ReadFixture("RegisteredClasses.txt");
    std::sort(expectedClasses.begin(), expectedClasses.end());
    std::vector<std::string> expectedProducers = ReadFixture("TriggerProducers.txt");
    ASSERT_EQ(expectedClasses.size(), kModuleClasses);
    ASSERT_EQ(expectedProducers.size(), 48u + 15u);

    std::vector<std::string> before = SortedPairs();
    ASSERT_TRUE(Producers().empty()) << "producers registered before the module loaded";
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        void* module = dlopen(GAME_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        std::vector<std::string> after = SortedPairs();
        std::vector<std::string> producers = Producers();
        ASSERT_EQ(dlclose(module), 0);

        std::vector<std::string> registered;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(registered));
        EXPECT_EQ(after.size(), before.size() + registered.size()) << "the module re-registered a class";
        EXPECT_EQ(registered, expectedClasses);
        EXPECT_EQ(producers, expectedProducers);
        EXPECT_EQ(SortedPairs(), before) << "a class record outlived the module";
        EXPECT_TRUE(Producers().empty()) << "a trigger producer outlived the module";
    }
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
    EXPECT_EQ(TotalBelow(Object::classInfo), classesBefore + static_cast<int>(kModuleClasses))
        << "every class of the module below the engine's roots";
    EXPECT_GE(EngineContext::GetNumSlots(), slotsBefore + 2) << "the game engine, activities";
    EXPECT_GT(PacketRegistry::GetCodes().size(), codesBefore.size());

    ASSERT_EQ(dlclose(module), 0);
    EXPECT_EQ(dlopen(GAME_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the module stayed loaded";
    EXPECT_EQ(RootChildCounts(), before);
    EXPECT_EQ(TotalBelow(Object::classInfo), classesBefore);
    EXPECT_EQ(EngineContext::GetNumSlots(), slotsBefore) << "a registered global outlived the module";
    EXPECT_EQ(PacketRegistry::GetCodes(), codesBefore) << "a packet handler outlived the module";
}

// The assertion log path is a static of the module: empty at each load, kept
// as the host sets it (found by the symbol names the host uses), gone with the
// module.
TEST(Module, TheAssertionLogPathIsEmptyAtEveryLoadAndKeptAsSet) {
    using Set = void(const char*);
    using Get = const std::string&();
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        void* module = dlopen(GAME_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto* set = reinterpret_cast<Set*>(dlsym(module, "_ZN4GAME10GameEngine23SetAssertHandlerLogPathEPKc"));
        auto* get = reinterpret_cast<Get*>(dlsym(module, "_ZN4GAME10GameEngine23GetAssertHandlerLogPathB5cxx11Ev"));
        ASSERT_TRUE(set && get);
        EXPECT_EQ(get(), "");
        set("logs/assert.txt");
        EXPECT_EQ(get(), "logs/assert.txt");
        set(nullptr);
        EXPECT_EQ(get(), "");
        set("kept until the unload");
        ASSERT_EQ(dlclose(module), 0);
    }
}

}  // namespace
}  // namespace GAME::test
