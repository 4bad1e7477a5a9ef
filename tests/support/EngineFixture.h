#pragma once
// Test fixtures: a fresh engine stand-in per test, optionally with the module started.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/ObjectManager.h"

namespace GAME::test {

// The test-data folder (tests/data): $GAME_TEST_DATA, else the one this build was
// configured with, so a test program runs the same outside ctest.
std::string TestDataDir();
// The bundled records (data/): $GAME_RECORDS, else the configured one.
std::string BundledRecordsDir();
// A file's bytes; none when it cannot be read.
std::vector<uint8_t> ReadFile(const std::string& path);

// Reads the engine log for assertions.
class LogRecorder {
public:
    std::vector<LogLine> Lines() const { return gEngine->GetLogLines(); }
    std::vector<std::string> Texts(int severity = -1) const;
    bool Contains(const std::string& text) const;
    size_t Count() const { return Lines().size(); }
    void Clear() const { gEngine->ClearLog(); }
};

// Empty world, no objects, no records, cleared log; undone after the test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A game of its own for the next row of a table: the fixture's world
    // torn down and set up anew, as the derived fixture builds it.
    void PlayAnew() {
        TearDown();
        SetUp();
    }

    static void ResetEngine();
    // Registers an in-memory record under a path.
    static LoadTable& AddRecord(const std::string& path, const std::string& text);
    // Reads records from the project's bundled data folder.
    static void UseBundledRecords();
    // Reads records from the tests' data folder (its game engine record holds every key).
    static void UseTestRecords();
    static ObjectManager& Objects() { return *Singleton<ObjectManager>::Get(); }
    // The packets sent so far, in order.
    static const std::vector<NetworkConnectionManager::SentPacket>& Sent() {
        return gEngine->GetNetworkConnectionManager()->GetSentPackets();
    }

    LogRecorder log;
};

// EngineTest with the module's entry points run around the test.
class ModuleTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// ModuleTest on the tests' records.
class TestRecordsModuleTest : public ModuleTest {
protected:
    void SetUp() override;
};

}  // namespace GAME::test
