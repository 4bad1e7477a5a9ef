/*
 * Gives every test the same starting point by wiping the engine's shared state both before and
 * after it. Fixtures that need the module start it after the first wipe and shut it down before
 * the last. Records come from memory or from a folder that an environment variable can override,
 * and the log helpers search a fresh copy of the engine's lines on each call.
 */
#include "tests/support/EngineFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Engine/EventManager.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LocalizationManager.h"
#include "Engine/Rand.h"
#include "Engine/StyleManager.h"
#include "Engine/World.h"
#include "Game/core/ModuleEntry.h"

namespace GAME::test {

namespace {
std::string FromEnvironment(const char* name, const char* configured) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the configured folder is used.
    return value && *value ? value : configured;
}
}  // namespace

std::string TestDataDir() { return FromEnvironment("GAME_TEST_DATA", GAME_TEST_DATA_DEFAULT); }

std::string BundledRecordsDir() { return FromEnvironment("GAME_RECORDS", GAME_RECORDS_DEFAULT); }

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A negative severity, the default, keeps every line; any other value keeps exact matches only,
// not the more severe lines as well.
std::vector<std::string> LogRecorder::Texts(int severity) const {
    std::vector<std::string> texts;
    for (const LogLine& line : Lines())
        if (severity < 0 || line.severity == severity) texts.push_back(line.text);
    return texts;
}

bool LogRecorder::Contains(const std::string& text) const {
    for (const LogLine& line : Lines())
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}

void EngineTest::ResetEngine() {
    Objects().Reset();
    Objects().GetRecords().Clear();
    LocalizationManager::Instance()->Clear();
    Singleton<StyleManager>::Get()->Clear();
    gEngine->Reset();
    // The instance groups outlive an engine reset, as they do a level's unload.
    if (InstanceGroupManager::Exists()) InstanceGroupManager::Destroy();
    // Restarts the random sequence, so a test's draws do not depend on which tests ran before it.
    srand(1);
}

void EngineTest::SetUp() { ResetEngine(); }

void EngineTest::TearDown() { ResetEngine(); }

LoadTable& EngineTest::AddRecord(const std::string& path, const std::string& text) {
    return Objects().GetRecords().AddRecord(path, text);
}

void EngineTest::UseBundledRecords() {
    ASSERT_TRUE(gEngine->SetRecordsRoot(BundledRecordsDir())) << BundledRecordsDir();
}

void EngineTest::UseTestRecords() { ASSERT_TRUE(gEngine->SetRecordsRoot(TestDataDir())) << TestDataDir(); }

void ModuleTest::SetUp() {
    EngineTest::SetUp();
    InitializeObjects();
}

void ModuleTest::TearDown() {
    ShutdownObjects();
    EngineTest::TearDown();
}

void TestRecordsModuleTest::SetUp() {
    // Skips ModuleTest::SetUp, which would start the module before the records root is set; the
    // inherited TearDown still shuts the module down.
    EngineTest::SetUp();
    UseTestRecords();
    InitializeObjects();
}

}  // namespace GAME::test
