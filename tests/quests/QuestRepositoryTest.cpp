/*
 * Checks the quest repository with definitions that are built in memory, written as quest files
 * and loaded back, then looked up, driven frame by frame, saved and restored. What actions do
 * shows in the shared list TestAction::fired, whose entries hold the action id in hex, the target
 * and a last digit that is 1 for a replay. The state tests share a fixture of two quests, where
 * Reset and Load bring back the bare definitions and LoadQuestState then lays the saved state over
 * them. A background save must be waited for with WaitDone, or ended by Destroy, before its files
 * are looked at.
 */
#include "Game/quests/QuestRepository.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "Engine/Crc32.h"
#include "Engine/EventManager.h"
#include "Game/core/Utility.h"
#include "tests/quests/QuestTestSupport.h"

namespace GAME::test {
namespace {

// Counts the events sent under one name while it exists.
template <class Record>
struct EventCounter : EventHandlerInterface {
    // The manager holds this object's address from here on, so a counter must not be copied or
    // moved while it is in use.
    EventCounter() { Singleton<EventManager>::Get()->Register(Record::kName, this); }
    ~EventCounter() override { Singleton<EventManager>::Get()->UnRegister(Record::kName, this); }
    // The cast relies on the counter being registered under Record::kName alone. The record is
    // copied because the sender's own may be a local, as in the reward test below.
    void HandleEvent(const GameEvent* event) override { events.push_back(static_cast<const Record&>(*event)); }
    std::vector<Record> events;
};

using QuestRepositoryTest = QuestTest;

TEST_F(QuestRepositoryTest, LoadsEachFileOnceWithPackedIdsAndItsCrc) {
    // The list gives the number of triggers in each step: here a first step with one and a second
    // with two.
    std::unique_ptr<Quest> a(BuildQuest({1, 2}));
    std::unique_ptr<Quest> b(BuildQuest({1}));
    std::vector<uint8_t> bytesA = AddQuestFile("Quests/A.qst", *a);
    AddQuestFile("Quests/B.qst", *b);
    // Listed twice (once in another spelling of the same file name).
    QuestRepository* repository = LoadQuests({"Quests/A.qst", "Quests/B.qst", "quests\\a.QST"});

    // Three names, two files: the third equals the first once case and slashes are made alike.
    ASSERT_EQ(repository->GetNumQuests(), 2);
    Quest* first = repository->GetQuestAt(0);
    EXPECT_EQ(first->GetHandle(), Name::Create("quests\\a.qst"));
    EXPECT_EQ(first->GetCRC(), Crc32(bytesA.data(), bytesA.size()));
    EXPECT_EQ(repository->GetQuestAt(1)->GetId(), 1u << 24);

    // quest << 24 | step << 16 | trigger << 8 | index.
    TriggerAction* action = repository->FindActionById(0x00010100);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetId(), 0x00010100u);
    // 0x00010100 unpacks to quest 0, step 1, trigger 1, action 0.
    EXPECT_EQ(first->GetQuestStepAtIndx(1)->GetTriggerOfIdx(1)->GetAction(0), action);
    EXPECT_EQ(repository->FindActionById(0x01000000)->GetParent(),
              repository->GetQuestAt(1)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0));

    // Stale ids name nothing: no quest, step, trigger or action there.
    for (unsigned stale : {0x02000000u, 0x00020000u, 0x00010200u, 0x00010101u, 0xFFFFFFFFu})
        EXPECT_EQ(repository->FindActionById(stale), nullptr) << std::hex << stale;
}

// A listener gone before the event (a damaged quest's action, say) is never called.
TEST_F(QuestRepositoryTest, AListenerLeavesTheRepositoryWhenItGoes) {
    struct Waiting : CreatureInitialUpdateListener {
        void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate&) override { ++heard; }
        int heard = 0;
    };
    QuestRepository* repository = QuestRepository::Get();
    Waiting staying;
    auto going = std::make_unique<Waiting>();
    repository->AddCreatureInitialUpdate("Records/Npc/Bob.dbr", going.get());
    repository->AddCreatureInitialUpdate("Records/Npc/Bob.dbr", &staying);
    // Destroying the listener has to take its pointer out of the repository; otherwise the event
    // below would call into freed memory.
    going.reset();
    GameEvent_CreatureInitialUpdate event;
    // Registered with capitals and forward slashes, announced in lower case with backslashes: both
    // spellings must reach the same listeners.
    event.objectName = "records\\npc\\bob.dbr";
    event.objectId = 7;
    repository->OnCreatureInitialUpdate(event);
    EXPECT_EQ(staying.heard, 1);
}

TEST_F(QuestRepositoryTest, AQuestFileReadsBackToTheSameDefinition) {
    std::unique_ptr<Quest> quest(BuildQuest({2, 1}, true, true));
    quest->SetRewardGold(2, 300);
    quest->SetRewardItemTag(1, "tagItem");
    quest->SetRewardAttr(4);
    quest->GetQuestStepAtIndx(1)->SetEnablingTokensFunc("tokA&tokB");
    quest->GetQuestStepAtIndx(1)->SetNextTaskDescription("tagNext");
    quest->GetQuestStepAtIndx(0)->GetTriggerOfIdx(1)->SetDisplayTag("Second");
    std::vector<uint8_t> bytes = AddQuestFile("Quests/A.qst", *quest);

    Quest* loaded = LoadQuests({"Quests/A.qst"})->GetQuestAt(0);
    // Writing the loaded quest again compares the whole definition at once, including fields that
    // no getter below looks at. The getters then show that values also arrive where callers read
    // them.
    IOStreamWrite again(IOStream::kDefinition);
    loaded->Serialize(&again);
    EXPECT_EQ(again.GetBytes(), bytes);
    EXPECT_EQ(loaded->GetRewardGold(2), 300);
    EXPECT_EQ(loaded->GetQuestStepAtIndx(1)->GetQuestTitle(), "Test quest");
    EXPECT_TRUE(static_cast<TestAction*>(loaded->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->GetAction(0))->canDelay);
}

TEST_F(QuestRepositoryTest, RefusesQuestFilesWhoseIdsWouldCollide) {
    std::unique_ptr<Quest> quest(BuildQuest({Trigger::kMaxChildren}));
    // A trigger's index has one byte of the id, so 0 to 255 fit. Index 256 shifted left by 8 is
    // 0x00010000, which is already the id of the first trigger in step 1.
    quest->GetQuestStepAtIndx(0)->AddNewTrigger();  // the 257th trigger
    AddQuestFile("Quests/Big.qst", *quest);
    EXPECT_EQ(LoadQuests({"Quests/Big.qst"})->GetNumQuests(), 0);
    EXPECT_TRUE(log.Contains("refused 257 triggers"));
}

TEST_F(QuestRepositoryTest, DelayedActionsFireInHoldOrderAfterTheHoldEnds) {
    // The second argument makes the actions delayable; the two quests differ in it.
    std::unique_ptr<Quest> held(BuildQuest({2}, true));
    std::unique_ptr<Quest> direct(BuildQuest({1}, false));
    AddQuestFile("Quests/Held.qst", *held);
    AddQuestFile("Quests/Direct.qst", *direct);
    QuestRepository* repository = LoadQuests({"Quests/Held.qst", "Quests/Direct.qst"});
    repository->EnableDelayedActions(true);

    QuestStep* step = repository->GetQuestAt(0)->GetQuestStepAtIndx(0);
    // Trigger 1 fires before trigger 0, so that hold order differs from id order.
    step->GetTriggerOfIdx(1)->Fire(true);
    step->GetTriggerOfIdx(0)->Fire(true);
    repository->GetQuestAt(1)->GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->Fire(true);
    // The action that cannot be delayed fired at once.
    EXPECT_EQ(TestAction::fired, (std::vector<std::string>{"01000000:0:0"}));
    repository->Update(10);
    EXPECT_EQ(TestAction::fired.size(), 1u);

    // Once the hold has ended, the next Update fires what waited, first held first: 00000100 comes
    // before 00000000.
    repository->EnableDelayedActions(false);
    repository->Update(10);
    EXPECT_EQ(TestAction::fired, (std::vector<std::string>{"01000000:0:0", "00000100:0:0", "00000000:0:0"}));

    // FlushDelayedActions fires at once, without a frame.
    TestAction::fired.clear();
    repository->EnableDelayedActions(true);
    repository->FireAction(step->GetTriggerOfIdx(0)->GetAction(0), 7);
    repository->FlushDelayedActions();
    EXPECT_EQ(TestAction::fired, (std::vector<std::string>{"00000000:7:0"}));
    // Flushing ends the hold as well, so later actions are no longer kept back.
    EXPECT_FALSE(repository->IsDelayedActionsEnabled());
}

TEST_F(QuestRepositoryTest, TimeoutsSatisfyTheirConditionOnTheFrameTheyRunOut) {
    std::unique_ptr<Quest> quest(BuildQuest({2}));
    AddQuestFile("Quests/A.qst", *quest);
    QuestRepository* repository = LoadQuests({"Quests/A.qst"});
    QuestStep* step = repository->GetQuestAt(0)->GetQuestStepAtIndx(0);
    TestCondition* now = ConditionOf(step->GetTriggerOfIdx(0));
    TestCondition* later = ConditionOf(step->GetTriggerOfIdx(1));
    // Timeouts are in seconds while Update takes milliseconds. The 0.5 condition is still waiting
    // after 16 + 400 = 416 ms and has run out at 516.
    repository->AddTimeoutCondition(now, 0.0f);
    repository->AddTimeoutCondition(later, 0.5f);

    repository->Update(16);
    EXPECT_TRUE(now->GetSatisfied());
    EXPECT_TRUE(step->GetTriggerOfIdx(0)->IsFired());  // told its trigger, which fired
    EXPECT_FALSE(later->GetSatisfied());
    repository->Update(400);
    EXPECT_FALSE(later->GetSatisfied());
    repository->Update(100);
    EXPECT_TRUE(later->GetSatisfied());
    EXPECT_TRUE(step->IsComplete());
}

TEST_F(QuestRepositoryTest, FindsConditionsAndActionsByTriggerAndConditionState) {
    std::unique_ptr<Quest> quest(BuildQuest({3}));
    AddQuestFile("Quests/A.qst", *quest);
    QuestRepository* repository = LoadQuests({"Quests/A.qst"});
    QuestStep* step = repository->GetQuestAt(0)->GetQuestStepAtIndx(0);
    step->GetTriggerOfIdx(0)->SetFired(true);        // fired
    ConditionOf(step->GetTriggerOfIdx(1))->SetSatisfied(true);  // unfired, satisfied
    TestCondition* wanted = ConditionOf(step->GetTriggerOfIdx(2));  // unfired, unsatisfied

    using R = QuestRepository;
    // The mask has a pair of flags for the trigger and a pair for the condition, and both must
    // match. The first condition is unsatisfied too, but its trigger has fired; the second trigger
    // is unfired, but its condition is satisfied.
    EXPECT_EQ(repository->FindConditionsByType("Test_Condition", R::kUnfired | R::kUnsatisfied),
              (std::vector<TriggerCondition*>{wanted}));
    EXPECT_EQ(repository->FindConditionsByType("Test_Condition", R::kUnfired | R::kFired | R::kUnsatisfied |
                                                                     R::kSatisfied).size(),
              3u);
    EXPECT_TRUE(repository->FindConditionsByType("Other", 15).empty());
    EXPECT_EQ(repository->FindActionsByType("Test_Action", R::kFired),
              (std::vector<TriggerAction*>{step->GetTriggerOfIdx(0)->GetAction(0)}));
}

TEST_F(QuestRepositoryTest, StateFileNameIsTheHandlesWordsInHex) {
    // Saved states are found again by this name, so a change in how a handle turns into words or
    // digits would leave existing files unread under their old names.
    EXPECT_EQ(QuestRepository::MakeQuestFileName("save", Name::Create("quests\\a.qst")),
              "save/3d66fa9b80d082b5328040ada297b6aa.que");
    EXPECT_EQ(QuestRepository::MakeQuestFileName("save", Name()), "save/84222325cbf29ce4cbf29ce484222325.que");
}

// Two quests; the first has two steps of one trigger each, the second one.
class QuestStateTest : public QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        // The built definitions stay with the fixture, apart from the loaded quests, so that a
        // test can alter one and write its file anew before a Reload.
        a.reset(BuildQuest({1, 1}, false, true));
        b.reset(BuildQuest({1}));
        AddQuestFile("Quests/A.qst", *a);
        AddQuestFile("Quests/B.qst", *b);
        repository = LoadQuests({"Quests/A.qst", "Quests/B.qst"});
    }
    // Looks the trigger up on each call, because a Reload replaces the quests and pointers from
    // before it must not be used.
    Trigger* TriggerOf(int quest, int step) {
        return repository->GetQuestAt(quest)->GetQuestStepAtIndx(step)->GetTriggerOfIdx(0);
    }
    void Reload() {
        repository->Reset();
        repository->Load();
    }
    std::unique_ptr<Quest> a, b;
    QuestRepository* repository = nullptr;
};

TEST_F(QuestStateTest, SaveResetLoadRestoresStateAndReplaysFiredTriggers) {
    std::string folder = StateFolder("save");
    Quest* quest = repository->GetQuestAt(0);
    quest->SetComments("note");
    ConditionOf(TriggerOf(0, 0))->count = 5;
    ConditionOf(TriggerOf(0, 0))->SetSatisfied(true);
    TriggerOf(0, 0)->SetSatisfierId(gGameEngine->GetPlayerId());  // as a condition does
    // Satisfying the condition does not fire the trigger by itself; this call makes the trigger
    // look at its conditions again. The satisfier has to be set before it, since it becomes the
    // recorded target of the replay.
    TriggerOf(0, 0)->OnStatusChange(false);
    ASSERT_TRUE(quest->IsActive());
    GameEvent_Reward reward;
    reward.questId = quest->GetQuestId();
    reward.region = 2;
    reward.locationTag = "tagLoc";
    reward.titleTag = "tagTitle";
    reward.text = u"100 gold";
    // The repository is not called directly: it has to hear the event and keep the reward among
    // its records.
    Singleton<EventManager>::Get()->Send(&reward, GameEvent_Reward::kName);
    repository->SaveQuestState(folder, "quests.sav", false);
    EXPECT_TRUE(std::filesystem::exists(QuestRepository::MakeQuestFileName(folder, quest->GetHandle())));

    Reload();
    // Cleared before the load, so that an action fired by the loading itself would also show in
    // the list checked below.
    TestAction::fired.clear();
    repository->LoadQuestState(folder, "quests.sav");
    Quest* loaded = repository->GetQuestAt(0);
    EXPECT_EQ(loaded->GetComments(), "note");
    EXPECT_TRUE(loaded->IsActive());
    EXPECT_TRUE(TriggerOf(0, 0)->IsFired());
    EXPECT_EQ(ConditionOf(TriggerOf(0, 0))->count, 5);
    EXPECT_FALSE(loaded->IsDirty());
    ASSERT_EQ(repository->GetRewards().size(), 1u);
    EXPECT_EQ(repository->GetRewards()[0].text, u"100 gold");
    EXPECT_TRUE(repository->GetBadQuests().empty());

    // Replay: only the actions that can re-fire, for the recorded target.
    repository->FireTriggers();
    unsigned playerId = gGameEngine->GetPlayerId();
    EXPECT_EQ(TestAction::fired, (std::vector<std::string>{"00000000:" + std::to_string(playerId) + ":1"}));
}

TEST_F(QuestStateTest, AChangedDefinitionLosesItsStateAndRecords) {
    std::string folder = StateFolder("changed");
    repository->GetQuestAt(0)->SetComments("note");
    TriggerOf(0, 0)->Fire(true);
    TriggerOf(1, 0)->Fire(true);
    repository->SaveQuestState(folder, "quests.sav", false);
    ASSERT_EQ(repository->GetFiredTriggers().size(), 2u);

    // Same length, one letter changed, so the difference shows in the CRC and not in the file's
    // size.
    a->SetName("Test quesT");  // one byte of the file differs
    AddQuestFile("Quests/A.qst", *a);
    Reload();
    // Created after the Reload, so it counts only the events of loading the state.
    EventCounter<GameEvent_QuestUpdate> updates;
    repository->LoadQuestState(folder, "quests.sav");
    Quest* changed = repository->GetQuestAt(0);
    EXPECT_EQ(changed->GetComments(), "");
    // Dirty, so that the next save writes the fresh state over the outdated file.
    EXPECT_TRUE(changed->IsDirty());
    EXPECT_EQ(repository->GetBadQuests(), (std::vector<Name>{changed->GetHandle()}));
    ASSERT_EQ(updates.events.size(), 1u);
    EXPECT_TRUE(updates.events[0].updated);
    // The unchanged quest keeps its record; the changed one's is dropped.
    ASSERT_EQ(repository->GetFiredTriggers().size(), 1u);
    EXPECT_EQ(repository->GetFiredTriggers()[0].questName, repository->GetQuestAt(1)->GetHandle());
    EXPECT_FALSE(repository->GetQuestAt(1)->IsDirty());
}

// Each file of a saved quest state cut short at every length, or with a bit
// flipped in every byte: a quest's state is read whole, or not at all (it
// starts afresh, with the reason it was not taken); a record file that does
// not read whole takes every quest back to its start. Never part of a file.
TEST_F(QuestStateTest, AStateFileIsReadWholeOrNotAtAll) {
    // Takes a quest's state as bytes for comparison. The dirty flag is put back after streaming,
    // so that looking at a quest leaves it as it was.
    const auto stateOf = [](Quest& quest) {
        IOStreamWrite stream(IOStream::kState);
        const bool dirty = quest.IsDirty();
        quest.StreamProperties(&stream);
        quest.SetDirty(dirty);
        return stream.GetBytes();
    };
    std::vector<std::vector<uint8_t>> fresh;
    for (int q = 0; q < 2; ++q) fresh.push_back(stateOf(*repository->GetQuestAt(q)));
    const std::string folder = StateFolder("whole");
    repository->GetQuestAt(0)->SetComments("note");
    TriggerOf(0, 0)->Fire(true);
    TriggerOf(1, 0)->Fire(true);
    repository->SaveQuestState(folder, "quests.sav", false);
    // The order matters: files 0 and 1 belong to the quests of the same index and file 2 holds the
    // shared records, which the test on f below depends on.
    const std::string files[] = {QuestRepository::MakeQuestFileName(folder, repository->GetQuestAt(0)->GetHandle()),
                                 QuestRepository::MakeQuestFileName(folder, repository->GetQuestAt(1)->GetHandle()),
                                 folder + "/quests.sav"};
    for (size_t f = 0; f < std::size(files); ++f) {
        const std::string& file = files[f];
        const std::vector<uint8_t> whole = ReadFile(file);
        // Bytes after its data: a file that is not as written, refused.
        std::vector<std::vector<uint8_t>> damaged;
        for (const std::vector<uint8_t>& tail : {std::vector<uint8_t>{0}, std::vector<uint8_t>{1, 2, 3, 4}}) {
            damaged.push_back(whole);
            damaged.back().insert(damaged.back().end(), tail.begin(), tail.end());
        }
        // Entries before this index have bytes appended and must be refused. The cuts and flips
        // after it are held to a weaker rule: they may be accepted or refused, but a refused quest
        // must equal its fresh state.
        const size_t longer = damaged.size();
        for (size_t cut = 0; cut < whole.size(); ++cut) damaged.emplace_back(whole.begin(), whole.begin() + cut);
        for (size_t at = 0; at < whole.size(); ++at) {
            damaged.push_back(whole);
            // The flipped bit moves with the position, byte 10 getting bit 2, so the eight bit
            // places take turns without eight copies for each byte. A file of 100 bytes gives 2 +
            // 100 + 100 = 202 damaged ones.
            damaged.back()[at] ^= static_cast<uint8_t>(1u << (at % 8));
        }
        for (size_t d = 0; d < damaged.size(); ++d) {
            SCOPED_TRACE(file + ", damage " + std::to_string(d));
            // The stream is a temporary that closes at the end of the statement, so the file is
            // complete before the load opens it.
            std::ofstream(file, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(damaged[d].data()), static_cast<std::streamsize>(damaged[d].size()));
            Reload();
            repository->LoadQuestState(folder, "quests.sav");
            const bool records = repository->GetRepositoryFailure().empty();
            for (int q = 0; q < 2; ++q) {
                Quest& quest = *repository->GetQuestAt(q);
                const std::string why = repository->GetBadQuestReason(quest.GetHandle());
                if (why.empty()) continue;  // read whole
                EXPECT_EQ(stateOf(quest), fresh[static_cast<size_t>(q)]) << "quest " << q << ": " << why;
            }
            // When the record file fails, both quests must be listed as bad, even though their own
            // files are intact.
            if (!records) {
                EXPECT_EQ(repository->GetBadQuests().size(), 2u) << "every quest starts afresh";
                EXPECT_TRUE(repository->GetFiredTriggers().empty());
            }
            if (d < longer) {
                const bool refused =
                    f < 2 ? !repository->GetBadQuestReason(repository->GetQuestAt(int(f))->GetHandle()).empty()
                          : !records;
                EXPECT_TRUE(refused) << "bytes after its data";
            }
        }
        // Put back so that the next file is damaged alone.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(whole.size()));
    }
    Reload();
    repository->LoadQuestState(folder, "quests.sav");
    EXPECT_TRUE(repository->GetBadQuests().empty()) << "the files put back read whole";
    EXPECT_TRUE(TriggerOf(0, 0)->IsFired());
}

TEST_F(QuestStateTest, OnlyDirtyQuestsAreWritten) {
    std::string folder = StateFolder("dirty");
    repository->SaveQuestState(folder, "quests.sav", false);
    std::string fileA = QuestRepository::MakeQuestFileName(folder, repository->GetQuestAt(0)->GetHandle());
    std::string fileB = QuestRepository::MakeQuestFileName(folder, repository->GetQuestAt(1)->GetHandle());
    // The first save wrote the quests and cleared their dirty flags. With the files removed, one
    // that exists afterwards can only come from the second save.
    std::filesystem::remove(fileA);
    std::filesystem::remove(fileB);
    repository->GetQuestAt(1)->SetDirty();
    repository->SaveQuestState(folder, "quests.sav", false);
    EXPECT_FALSE(std::filesystem::exists(fileA));
    EXPECT_TRUE(std::filesystem::exists(fileB));
}

TEST_F(QuestStateTest, StateFilesMatchTheirGoldenBytes) {
    std::string folder = StateFolder("golden");
    repository->GetQuestAt(0)->SetComments("note");
    TriggerOf(0, 0)->SetSatisfierId(0x1234);
    TriggerOf(0, 0)->Fire(true);
    repository->SaveQuestState(folder, "quests.sav", false);
    std::string questFile = QuestRepository::MakeQuestFileName(folder, repository->GetQuestAt(0)->GetHandle());
    const std::pair<std::string, std::string> files[] = {{questFile, "QuestState/quest_a.que"},
                                                         {folder + "/quests.sav", "QuestState/quests.sav"}};
    for (const auto& [written, golden] : files) {
        std::string goldenPath = TestDataDir() + "/" + golden;
        // With the variable set, the written file first replaces the golden one and the comparison
        // then sees two equal copies, so set it only when the format is meant to change.
        if (std::getenv("GAME_WRITE_FIXTURES")) std::filesystem::copy_file(written, goldenPath,
                                                                           std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(ReadFile(written), ReadFile(goldenPath)) << golden;
    }
}

TEST_F(QuestStateTest, BackgroundSaveWritesTheForegroundBytes) {
    std::string fore = StateFolder("fore");
    std::string back = StateFolder("back");
    TriggerOf(0, 0)->Fire(true);
    repository->SaveQuestState(fore, "quests.sav", false);
    // The foreground save left both quests clean; unless they are marked again, the background
    // save would skip them and write no quest files to compare.
    repository->GetQuestAt(0)->SetDirty();
    repository->GetQuestAt(1)->SetDirty();
    repository->SaveQuestState(back, "quests.sav", true);
    repository->WaitDone();  // returns only once the files exist
    for (int q = 0; q < 2; ++q) {
        const Name& handle = repository->GetQuestAt(q)->GetHandle();
        EXPECT_EQ(ReadFile(QuestRepository::MakeQuestFileName(back, handle)),
                  ReadFile(QuestRepository::MakeQuestFileName(fore, handle)));
    }
    EXPECT_EQ(ReadFile(back + "/quests.sav"), ReadFile(fore + "/quests.sav"));
}

TEST_F(QuestStateTest, ABackgroundSaveAskedForJustBeforeDestructionIsWritten) {
    std::string folder = StateFolder("late");
    // Worked out while the repository still lives; after Destroy neither the pointer nor its
    // quests may be used.
    std::string file = QuestRepository::MakeQuestFileName(folder, repository->GetQuestAt(0)->GetHandle());
    repository->SaveQuestState(folder, "quests.sav", true);
    // No WaitDone here: Destroy itself has to finish the waiting save before it returns.
    QuestRepository::Destroy();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(folder + "/quests.sav"));
}

TEST_F(QuestStateTest, ABackgroundSaveWithoutAFolderWritesNothing) {
    std::string folder = StateFolder("none");
    repository->SaveQuestState("", "quests.sav", true);
    repository->WaitDone();
    // An absent folder must not turn into the working directory.
    EXPECT_FALSE(std::filesystem::exists("quests.sav"));
    EXPECT_TRUE(repository->GetQuestAt(0)->IsDirty());  // still to be saved
}

TEST_F(QuestStateTest, AQuestFileThatCannotBeWrittenMarksTheQuestBadOnTheGameThread) {
    // Nothing creates the last folder, so opening a file in it fails.
    std::string folder = StateFolder("unwritable") + "/missing";
    EventCounter<GameEvent_QuestUpdate> updates;
    repository->SaveQuestState(folder, "", true);
    repository->WaitDone();
    EXPECT_TRUE(updates.events.empty());  // not sent from the save thread
    // The failure noted during the save becomes events only here, on the thread that calls Update,
    // one for each of the two quests.
    repository->Update(10);
    EXPECT_EQ(updates.events.size(), 2u);
    EXPECT_TRUE(repository->GetQuestAt(0)->IsDirty());
}

TEST_F(QuestStateTest, BackgroundSavesDuringGameUpdates) {
    std::string folder = StateFolder("busy");
    for (int frame = 0; frame < 20; ++frame) {
        // Even frames edit quest 0 and odd ones quest 1, so after 20 frames the last comments are
        // those of frames 18 and 19.
        repository->GetQuestAt(frame % 2)->SetComments("frame " + std::to_string(frame));
        repository->GetQuestAt(frame % 2)->SetDirty();
        repository->SaveQuestState(folder, "quests.sav", true);
        // Changes the quest straight after asking for the save, while the save thread may be at
        // work: that thread must write what was captured during the call, not read the live quest.
        TriggerOf(frame % 2, 0)->SetSatisfierId(unsigned(frame));
        repository->Update(16);
    }
    repository->WaitDone();
    Reload();
    repository->LoadQuestState(folder, "quests.sav");
    EXPECT_EQ(repository->GetQuestAt(0)->GetComments(), "frame 18");
    EXPECT_EQ(repository->GetQuestAt(1)->GetComments(), "frame 19");
}

TEST_F(QuestStateTest, ResetEmptiesTheRepositoryAndTellsTheInterface) {
    TriggerOf(0, 0)->Fire(true);
    repository->AddActiveQuest(Name("q"));
    EventCounter<GameEvent_QuestReset> resets;
    repository->Reset();
    EXPECT_EQ(repository->GetNumQuests(), 0);
    EXPECT_TRUE(repository->GetFiredTriggers().empty());
    EXPECT_TRUE(repository->GetActiveQuestList().empty());
    EXPECT_EQ(resets.events.size(), 1u);
}

}  // namespace
}  // namespace GAME::test
