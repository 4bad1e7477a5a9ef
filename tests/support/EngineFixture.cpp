#include "tests/support/EngineFixture.h"

#include <cstdlib>

#include "Engine/EventManager.h"
#include "Engine/LocalizationManager.h"
#include "Engine/Rand.h"
#include "Engine/StyleManager.h"
#include "Engine/World.h"
#include "Game/core/ModuleEntry.h"

namespace GAME::test {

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
    srand(1);
}

void EngineTest::SetUp() { ResetEngine(); }

void EngineTest::TearDown() { ResetEngine(); }

LoadTable& EngineTest::AddRecord(const std::string& path, const std::string& text) {
    return Objects().GetRecords().AddRecord(path, text);
}

void EngineTest::UseBundledRecords() {
    const char* root = std::getenv("GAME_RECORDS");
    ASSERT_TRUE(root) << "GAME_RECORDS is not set";
    ASSERT_TRUE(gEngine->SetRecordsRoot(root));
}

void EngineTest::UseTestRecords() {
    const char* root = std::getenv("GAME_TEST_DATA");
    ASSERT_TRUE(root) << "GAME_TEST_DATA is not set";
    ASSERT_TRUE(gEngine->SetRecordsRoot(root));
}

void ModuleTest::SetUp() {
    EngineTest::SetUp();
    InitializeObjects();
}

void ModuleTest::TearDown() {
    ShutdownObjects();
    EngineTest::TearDown();
}

}  // namespace GAME::test
