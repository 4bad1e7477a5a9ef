#pragma once
// Quest test doubles: a condition and an action registered under test
// keywords, and quest files built through the definition writer.
#include <string>
#include <vector>

#include "Engine/FileSystem.h"
#include "Engine/IOStream.h"
#include "Engine/Trigger.h"
#include "Engine/World.h"
#include "Game/quests/Quest.h"
#include "Game/quests/QuestRepository.h"
#include "Game/quests/QuestStep.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {

// Satisfied by hand; "label" is its one design parameter, "count" its state.
class TestCondition : public TriggerCondition {
public:
    static constexpr const char* kKeyword = "Test_Condition";
    using TriggerCondition::TriggerCondition;
    const char* GetKeyword() const override { return kKeyword; }
    void SerializeChildProperties(IOStream* stream) override { stream->StreamString("label", label); }
    void StreamChildProperties(IOStream* stream) override { stream->StreamInt32("count", count); }
    std::string label;
    int32_t count = 0;
};

// Records every firing as "id:player:reFire" in TestAction::fired.
class TestAction : public TriggerAction {
public:
    static constexpr const char* kKeyword = "Test_Action";
    using TriggerAction::TriggerAction;
    const char* GetKeyword() const override { return kKeyword; }
    void Fire(unsigned playerId, bool reFire) override;
    bool CanReFire() const override { return canReFire; }
    bool CanDelay() const override { return canDelay; }
    void SerializeChildProperties(IOStream* stream) override {
        stream->StreamBool("canReFire", canReFire);
        stream->StreamBool("canDelay", canDelay);
    }
    bool canReFire = false;
    bool canDelay = false;
    static std::vector<std::string> fired;
};

// A started module with a main player, the test keywords registered and an
// empty quest repository; destroyed after the test.
class QuestTest : public PlayerWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A quest with the steps' trigger counts; each trigger has one test
    // condition and one test action (CanDelay and CanReFire as given).
    static Quest* BuildQuest(const std::vector<int>& triggersPerStep, bool canDelay = false, bool canReFire = false);
    // Writes the quest's definition as the quest file under the path.
    static std::vector<uint8_t> AddQuestFile(const std::string& path, Quest& quest);
    // Sets the world's quest files and loads them.
    QuestRepository* LoadQuests(const std::vector<std::string>& paths);
    // A fresh folder for state files under the build's temporary folder.
    std::string StateFolder(const std::string& name);

    static TestCondition* ConditionOf(Trigger* trigger) { return static_cast<TestCondition*>(trigger->GetCondition(0)); }
};

}  // namespace GAME::test
