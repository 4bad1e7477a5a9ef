/*
 * Gives the quest tests their fixture, the producers for the test condition and action, and
 * helpers that build, write and load quests. BuildQuest makes a quest in memory, AddQuestFile
 * serializes it into the engine's file system, and LoadQuests has the repository read it from
 * there. The producers must be registered before a load, so that the test keywords in a file can
 * be turned back into objects.
 */
#include "tests/quests/QuestTestSupport.h"

#include <unistd.h>

#include <filesystem>

#include "Engine/Engine.h"

namespace GAME::test {

std::vector<std::string> TestAction::fired;

void TestAction::Fire(unsigned playerId, bool reFire) {
    char text[64];
    // Id 0xABCD fired for player 5 without reFire gives "0000abcd:5:0".
    std::snprintf(text, sizeof text, "%08x:%u:%d", GetId(), playerId, reFire ? 1 : 0);
    fired.push_back(text);
}

namespace {
template <class T, class Producer, class Made>
class Produce : public Producer {
public:
    Made* Create(unsigned id) override { return new T(id, nullptr); }
};
// Both producers have static storage, so the addresses given to the factories stay valid from test
// to test.
Produce<TestCondition, TriggerConditionProducer, TriggerCondition> conditionProducer;
Produce<TestAction, TriggerActionProducer, TriggerAction> actionProducer;
}  // namespace

void QuestTest::SetUp() {
    PlayerWorldTest::SetUp();
    TriggerConditionFactory::Get()->Register(TestCondition::kKeyword, &conditionProducer);
    TriggerActionFactory::Get()->Register(TestAction::kKeyword, &actionProducer);
    // The list is static and would otherwise still hold the firings of the test before.
    TestAction::fired.clear();
    gEngine->GetFileSystem().Clear();
}

void QuestTest::TearDown() {
    // Teardown runs against the order of SetUp: the repository goes while the producers are still
    // registered, and the base fixture goes last.
    QuestRepository::Destroy();
    TriggerConditionFactory::Get()->Unregister(&conditionProducer);
    TriggerActionFactory::Get()->Unregister(&actionProducer);
    gEngine->GetFileSystem().Clear();
    PlayerWorldTest::TearDown();
}

// {2, 1} gives a step with triggers labelled c0 and c1, then a step with c0. The caller owns the
// returned quest.
Quest* QuestTest::BuildQuest(const std::vector<int>& triggersPerStep, bool canDelay, bool canReFire) {
    auto* quest = new Quest(0);
    quest->SetName("Test quest");
    for (int count : triggersPerStep) {
        QuestStep* step = quest->AddNewQuestStep();
        for (int t = 0; t < count; ++t) {
            Trigger* trigger = step->AddNewTrigger();
            // Condition and action take the trigger's id, so an entry in the log names the trigger
            // it came from.
            auto* condition = new TestCondition(trigger->GetId(), nullptr);
            condition->label = "c" + std::to_string(t);
            trigger->AddCondition(condition);
            auto* action = new TestAction(trigger->GetId(), nullptr);
            action->canDelay = canDelay;
            action->canReFire = canReFire;
            trigger->AddAction(action);
        }
    }
    return quest;
}

std::vector<uint8_t> QuestTest::AddQuestFile(const std::string& path, Quest& quest) {
    IOStreamWrite stream(IOStream::kDefinition);
    quest.Serialize(&stream);
    gEngine->GetFileSystem().AddFile(path, stream.GetBytes());
    return stream.GetBytes();
}

QuestRepository* QuestTest::LoadQuests(const std::vector<std::string>& paths) {
    gEngine->GetWorld()->SetQuestFiles(paths);
    QuestRepository* repository = QuestRepository::Get();
    repository->Load();
    return repository;
}

std::string QuestTest::StateFolder(const std::string& name) {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One root per process, so that two runs at once never share a folder;
    // it goes with the process.
    static const struct Root {
        fs::path path = fs::temp_directory_path() / ("game_quest_tests_" + std::to_string(::getpid()));
        ~Root() {
            // The error_code overload reports a failure instead of throwing it; an exception
            // leaving a destructor would end the program.
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } root;
    fs::path folder = root.path / (std::string(info->name()) + "_" + name);
    // Leftovers go first, so asking twice for the same name within a test still gives an empty
    // folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

}  // namespace GAME::test
