// Ambient conversations: reading a record's speakers and lines, stepping
// through them, and the manager's lists as packs are enabled, conversations
// start and end, and packs are disabled meanwhile.
#include "Game/quests/Conversation.h"

#include <algorithm>
#include <memory>

#include "Engine/EventManager.h"
#include "Engine/SingletonManager.h"
#include "Game/characters/Npc.h"
#include "Game/controllers/ControllerAI.h"
#include "Game/quests/AmbientConversationDriver.h"
#include "Game/quests/GameEvents.h"
#include "Game/quests/NpcConversationManager.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Records the conversation calls it gets.
class ListeningAI : public ControllerAI {
    GAME_DECLARE_CLASS()
public:
    // The centre is kept, not just counted, so a test can compare the point a speaker was told to
    // face with the conversation's own centre.
    void RequestSidelineConversation(const WorldVec3& centre) override { requests.push_back(centre); }
    void NotifySidelineConversationEnd() override { ++ends; }
    void NotifySidelineDialogThread() override { ++lines; }
    std::vector<WorldVec3> requests;
    int ends = 0;
    int lines = 0;
};
// Makes the class known by name, which MakeNpc needs to create it through CreateObject.
GAME_DEFINE_CLASS(ListeningAI, ControllerAI)

struct Started : EventHandlerInterface {
    // Listens for as long as the object lives. The event manager is handed a bare pointer, so the
    // destructor has to take it back.
    Started() { Singleton<EventManager>::Get()->Register(GameEvent_StartSidelineConversation::kName, this); }
    ~Started() override { Singleton<EventManager>::Get()->UnRegister(GameEvent_StartSidelineConversation::kName, this); }
    void HandleEvent(const GameEvent* event) override {
        // The cast holds because this handler registers for this one event name only.
        conversations.push_back(static_cast<const GameEvent_StartSidelineConversation&>(*event).conversation);
    }
    std::vector<Conversation*> conversations;
};

class Conversations : public PlayerWorldTest {
protected:
    // The manager goes while the world of the base fixture still stands. A test that has already
    // destroyed it does no harm here, since Destroy accepts that there is nothing left.
    void TearDown() override {
        NpcConversationManager::Destroy();
        PlayerWorldTest::TearDown();
    }
    static std::unique_ptr<Conversation> Load(const std::string& text) {
        // Each call writes to the same record path, so a later text replaces the earlier one;
        // conversations loaded before keep what they read.
        AddRecord("Records/Conversations/C.dbr", text);
        auto conversation = std::make_unique<Conversation>();
        conversation->Load(Objects().GetLoadTable("Records/Conversations/C.dbr"));
        return conversation;
    }
    // An NPC in the world with its listening controller.
    Npc* MakeNpc(float x, ListeningAI** ai = nullptr) {
        Npc* npc = Objects().CreateObject<Npc>("Npc");
        auto* controller = Objects().CreateObject<ListeningAI>("ListeningAI");
        npc->SetControllerId(controller->GetObjectId());
        // Every NPC gets the same y and z, so the distance between two of them is simply the
        // difference of their x.
        gEngine->GetWorld()->AddEntity(npc, WorldCoords(At(x, 0, 30)));
        if (ai) *ai = controller;
        return npc;
    }
    // Collects the results of count calls as id and tag. A call that returns false adds 1000 to
    // its id, so the end of the conversation shows in the pair. The starting values 99 and "x"
    // would show up as well if a call left its outputs untouched.
    static std::vector<std::pair<unsigned, std::string>> Lines(Conversation& conversation, int count) {
        std::vector<std::pair<unsigned, std::string>> out;
        for (int i = 0; i < count; ++i) {
            unsigned id = 99;
            std::string tag = "x";
            bool more = conversation.GetNextSpeakerAndSpeech(id, tag);
            out.push_back({more ? id : 1000 + id, tag});
        }
        return out;
    }
};

TEST_F(Conversations, ARecordGivesItsSpeakersAndLinesInOrder) {
    // The lines stand in slots 1 and 4, so reading has to go on past empty slots, and speakers are
    // counted by who has a line, not by the highest number.
    auto only3 = Load("dialogTag1 = tagA\ndialogSpeaker1 = 3\ndialogTag4 = tagB\ndialogSpeaker4 = 3\n");
    EXPECT_EQ(only3->GetNumberOfConversationalists(), 1) << "only speaker 3 speaks";
    EXPECT_EQ(only3->GetNumLines(), 2);

    // Lines 1 to 21 alternate speakers 2 and 1, but line 3 has no tag and
    // line 5 names speaker 5; line 22 names speaker 4.
    std::string text;
    for (int n = 1; n <= 22; ++n) {
        std::string number = std::to_string(n);
        int speaker = n == 5 ? 5 : n == 22 ? 4 : n % 2 + 1;
        if (n != 3) text += "dialogTag" + number + " = tag" + number + "\n";
        text += "dialogSpeaker" + number + " = " + std::to_string(speaker) + "\n";
    }
    auto full = Load(text);
    EXPECT_EQ(full->GetNumberOfConversationalists(), 2) << "lines past 20 (speaker 4) are never read";
    EXPECT_EQ(full->GetNumLines(), 18) << "20 lines less the empty third and the fifth of speaker 5";

    // Actors are given in speaker order: 11 plays speaker 1 and 22 plays speaker 2.
    unsigned actors[] = {11, 22};
    full->SetConversationActors(actors);
    std::vector<unsigned> got;
    full->GetConversationActors(got);
    EXPECT_EQ(got, (std::vector<unsigned>{11, 22}));
    auto lines = Lines(*full, 20);
    EXPECT_EQ(lines[0], (std::pair<unsigned, std::string>{22, "tag1"})) << "line 1 is speaker 2's";
    EXPECT_EQ(lines[1], (std::pair<unsigned, std::string>{11, "tag2"}));
    EXPECT_EQ(lines[2], (std::pair<unsigned, std::string>{11, "tag4"})) << "line 3 was skipped";
    EXPECT_EQ(lines[17], (std::pair<unsigned, std::string>{11, "tag20"}));
    for (int i = 18; i < 20; ++i)
        EXPECT_EQ(lines[i], (std::pair<unsigned, std::string>{1000, ""})) << "past the end: false, 0 and empty";
    // Asking again after the end does not wrap round to the first line.
    EXPECT_EQ(Lines(*full, 3), (std::vector<std::pair<unsigned, std::string>>(3, {1000, ""})));

    // The host's checked form: a short list is logged and leaves the missing actor 0.
    log.Clear();
    // Two speakers need two ids. The one given is still taken, and the former second actor 22 is
    // replaced by 0, not kept.
    EXPECT_FALSE(full->SetConversationActors(std::vector<unsigned>{7}));
    got.clear();
    full->GetConversationActors(got);
    EXPECT_EQ(got, (std::vector<unsigned>{7, 0}));
    EXPECT_EQ(log.Texts(1).size(), 1u);
}

TEST_F(Conversations, AStartTurnsTheSpeakersAndCentresOnTheFirstFourTimesInFive) {
    ListeningAI *aiA = nullptr, *aiB = nullptr;
    Npc* a = MakeNpc(40, &aiA);
    Npc* b = MakeNpc(60, &aiB);
    auto conversation = Load("dialogTag1 = tagA\ndialogSpeaker1 = 1\ndialogTag2 = tagB\ndialogSpeaker2 = 2\n");
    // Registered before the first start, so that the count of events can match the count of
    // starts.
    Started started;
    NpcConversationManager* manager = NpcConversationManager::Get();
    // Off the line on which both NPCs stand, so this point and the first speaker's position cannot
    // be mistaken for each other.
    const WorldVec3 centre = At(50, 0, 50);
    int onFirst = 0;
    const int starts = 200;
    for (int i = 0; i < starts; ++i) {
        manager->OnStartConversation(conversation.get(), std::vector<unsigned>{a->GetObjectId(), b->GetObjectId()},
                                     centre);
        // The choice is random, so each round asks the conversation which centre it took and
        // checks that the centre point and the request agree with it; how often each is taken is
        // checked after the loop.
        WorldVec3 expected = conversation->IsCenteredOnFirstSpeaker() ? a->GetPosition() : centre;
        onFirst += conversation->IsCenteredOnFirstSpeaker();
        EXPECT_EQ(conversation->GetCenterPoint().ToWorldSpace(), expected.ToWorldSpace());
        EXPECT_EQ(aiB->requests.back().ToWorldSpace(), expected.ToWorldSpace()) << "both face the centre";
        // Reads both lines, which leaves the conversation at its end. Unless the next start
        // rewinds it, the next round would find no "tagA".
        auto lines = Lines(*conversation, 2);
        EXPECT_EQ(lines[0].second, "tagA") << "each start begins at the first line";
        conversation->OnEndConverse();
    }
    // 200 starts give 160 on average, and 140 to 180 pass. The standard deviation is about 5.7, so
    // the margin is some three and a half of them.
    EXPECT_NEAR(onFirst, starts * 0.8, starts * 0.1);
    EXPECT_EQ(started.conversations, std::vector<Conversation*>(starts, conversation.get()));
    EXPECT_EQ(aiA->ends, starts);
    EXPECT_EQ(aiB->ends, starts);
}

TEST_F(Conversations, PacksEnableOnceAndADisabledRunningConversationEndsDisabled) {
    AddRecord("Records/Conversations/Two.dbr", "dialogTag1 = tagA\ndialogSpeaker1 = 1\n"
                                               "dialogTag2 = tagB\ndialogSpeaker2 = 2\n");
    AddRecord("Records/Conversations/One.dbr", "dialogTag1 = tagC\ndialogSpeaker1 = 1\n");
    // Missing.dbr is listed between two good records but never added, so the pack has to carry on
    // past it.
    AddRecord("Records/Conversations/Town.dbr",
              "allConversations = Records/Conversations/Two.dbr;Records/Conversations/Missing.dbr;"
              "Records/Conversations/One.dbr\n");
    NpcConversationManager* manager = NpcConversationManager::Get();
    EXPECT_TRUE(SingletonManager::Get()->IsRegistered(manager));

    manager->_EnableConversationPak("Records/Conversations/Town.dbr");
    ASSERT_EQ(manager->GetPaks().size(), 1u);
    const std::vector<Conversation*> pack = manager->GetPaks()[0]->GetConversations();
    ASSERT_EQ(pack.size(), 2u) << "a record that does not load is skipped";
    EXPECT_EQ(manager->GetAvailable(), pack);
    manager->_EnableConversationPak("Records/Conversations/Town.dbr");
    EXPECT_EQ(manager->GetPaks().size(), 1u) << "loaded once";
    // The second call reuses the loaded pack but appends its two conversations to the available
    // list again, 2 + 2 = 4.
    EXPECT_EQ(manager->GetAvailable().size(), 4u) << "enabled again: each stands twice";
    manager->_EnableConversationPak("");
    manager->_EnableConversationPak("Records/Conversations/None.dbr");
    EXPECT_EQ(manager->GetPaks().size(), 1u);

    // Starts over with a new manager, because the doubled entries would spoil the counts below.
    // The conversations are fetched anew as well, since those in pack came from the manager
    // destroyed here.
    NpcConversationManager::Destroy();
    manager = NpcConversationManager::Get();
    manager->_EnableConversationPak("Records/Conversations/Town.dbr");
    const std::vector<Conversation*> fresh = manager->GetPaks()[0]->GetConversations();

    Npc* a = MakeNpc(40);
    Npc* b = MakeNpc(60);
    // Puts the NPCs on the available list by hand; the start below then moves both to the
    // unavailable one.
    manager->_MakeEnabled(a->GetObjectId());
    manager->_MakeEnabled(b->GetObjectId());
    // The first entry of the pack is Two.dbr, the conversation with two speakers, which matches
    // the two actors passed to the start.
    Conversation* running = fresh[0];
    manager->OnStartConversation(running, std::vector<unsigned>{a->GetObjectId(), b->GetObjectId()}, At(50, 0, 50));
    EXPECT_EQ(manager->GetInProgress(), std::vector<Conversation*>{running});
    EXPECT_TRUE(manager->GetAvailableNpcs().empty());
    EXPECT_EQ(manager->GetUnavailableNpcs().size(), 2u);

    // A conversation in progress is only marked; the move to the disabled list waits for its end.
    manager->_DisableConversationPak("Records/Conversations/Town.dbr");
    EXPECT_TRUE(running->IsPendingDisable());
    EXPECT_EQ(manager->GetInProgress(), std::vector<Conversation*>{running}) << "it runs on until it ends";

    // The test tells only the conversation. That the manager's lists change shows that the end
    // reaches the manager from there.
    running->OnEndConverse();
    std::vector<unsigned> available;
    manager->GetAvailableNpcsList(available);
    // Both lists are sorted because the order in which the actors come back is not part of the
    // check.
    std::sort(available.begin(), available.end());
    std::vector<unsigned> both = {a->GetObjectId(), b->GetObjectId()};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(available, both) << "its actors are available again";
    EXPECT_TRUE(manager->GetInProgress().empty()) << "it left the running ones";
    EXPECT_FALSE(running->IsPendingDisable());
    EXPECT_EQ(std::count(manager->GetDisabled().begin(), manager->GetDisabled().end(), running), 1)
        << "disabled once";
    EXPECT_EQ(std::count(manager->GetAvailable().begin(), manager->GetAvailable().end(), running), 0);

    // Enabling takes the pack's conversations off the disabled list and back to the available one,
    // each once, although the call is the one for collision packs.
    manager->_EnableCollisionConversationPak("Records/Conversations/Town.dbr");
    EXPECT_EQ(manager->GetAvailable().size(), 2u) << "a loaded pack keeps its kind: ordinary";
    EXPECT_TRUE(manager->GetDisabled().empty());
}

TEST_F(Conversations, TheManagerIsOnePerMachineAndDiesWithTheEngine) {
    NpcConversationManager* manager = NpcConversationManager::Get();
    EXPECT_EQ(NpcConversationManager::Get(), manager);
    EXPECT_TRUE(SingletonManager::Get()->IsRegistered(manager));
    SingletonManager::Get()->DestroyAll();  // as the engine does when it goes or resets
    // Find only looks, whereas Get would make a new manager and the count below would no longer be
    // 0.
    EXPECT_EQ(NpcConversationManager::Find(), nullptr);
    EXPECT_EQ(SingletonManager::Get()->GetCount(), 0u);
    NpcConversationManager::Destroy();  // nothing left to destroy
}

}  // namespace
}  // namespace GAME::test

namespace GAME::test {
namespace {

// The host's frame: NPCs that came into the world and stand together take up
// an available conversation, its lines come one at a time, and at its end the
// speakers are free again; the conversation then rests before it starts anew.
// An NPC standing apart is not gathered.
TEST_F(Conversations, TheDriverGathersSpeakersGivesOutTheLinesAndFreesThemAtTheEnd) {
    AddRecord("Records/Conversations/Chat.dbr",
              "dialogTag1 = tagHello\ndialogSpeaker1 = 1\ndialogTag2 = tagHi\ndialogSpeaker2 = 2\n");
    AddRecord("Records/Conversations/Pak.dbr", "allConversations = Records/Conversations/Chat.dbr\n");
    ListeningAI* ai[3] = {};
    // The NPCs stand at x 0 and 100, and the third joins later at 3, so only the first and third
    // are close enough to talk. The third is left out here to test arrival after the driver
    // exists.
    Npc* npcs[3] = {MakeNpc(0, &ai[0]), MakeNpc(100, &ai[1]), nullptr};
    // The first Get makes the driver, which takes in the NPCs it finds in the world, so both must
    // be there before this line.
    AmbientConversationDriver& driver = *AmbientConversationDriver::Get();
    EXPECT_EQ(NpcConversationManager::Get()->GetAvailableNpcs().size(), 2u) << "those already in the world";
    npcs[2] = MakeNpc(3, &ai[2]);
    // What the later NPC's initial update tells the world.
    GameEvent_CreatureInitialUpdate arrived;
    arrived.objectName = npcs[2]->GetObjectName();
    arrived.objectId = npcs[2]->GetObjectId();
    // MakeNpc only places the NPC in the world, so the event is sent by hand; it is what puts the
    // newcomer on the available list.
    Singleton<EventManager>::Get()->Send(&arrived, GameEvent_CreatureInitialUpdate::kName);
    EXPECT_EQ(NpcConversationManager::Get()->GetAvailableNpcs().size(), 3u);
    driver.Update(0);
    EXPECT_EQ(driver.GetNumRunning(), 0u) << "no pack enabled yet";

    driver.EnablePak("Records/Conversations/Pak.dbr");
    // Speaker 2 is the third NPC, not the second, because the one at x 100 is passed over.
    const uint32_t first = npcs[0]->GetObjectId(), second = npcs[2]->GetObjectId();
    using Said = std::vector<std::pair<uint32_t, std::string>>;
    auto said = [&] {
        Said out;
        for (const auto& line : driver.GetCurrentLines()) out.push_back({line.speakerId, line.tag});
        return out;
    };
    // No time passes, yet the conversation starts and its first line is out at once.
    driver.Update(0);
    ASSERT_EQ(driver.GetNumRunning(), 1u);
    EXPECT_EQ(said(), (Said{{first, "tagHello"}}));
    EXPECT_EQ(ai[0]->requests.size(), 1u);
    EXPECT_EQ(ai[2]->requests.size(), 1u);
    EXPECT_TRUE(ai[1]->requests.empty()) << "too far from the first speaker";
    // A speaker is notified when its own line comes up: the first here, the other only with
    // "tagHi".
    EXPECT_EQ(ai[0]->lines, 1);
    EXPECT_TRUE(npcs[0]->IsInSidelineConversation());
    EXPECT_FALSE(npcs[0]->IsAvailableForConversations());

    // This and the following update of 1 add up to exactly one line's time, which pins the change
    // to that millisecond.
    driver.Update(AmbientConversationDriver::kLineMs - 1);
    EXPECT_EQ(said(), (Said{{first, "tagHello"}})) << "a line stands its full time";
    driver.Update(1);
    EXPECT_EQ(said(), (Said{{second, "tagHi"}}));
    EXPECT_EQ(ai[2]->lines, 1);

    // The last line also stands its full time; with none left to say, the same update ends the
    // conversation and frees the speakers.
    driver.Update(AmbientConversationDriver::kLineMs);
    EXPECT_EQ(driver.GetNumRunning(), 0u) << "said to the end";
    EXPECT_EQ(ai[0]->ends, 1);
    EXPECT_EQ(ai[2]->ends, 1);
    EXPECT_FALSE(npcs[0]->IsInSidelineConversation());
    EXPECT_EQ(NpcConversationManager::Get()->GetAvailableNpcs().size(), 3u) << "the speakers are free again";
    EXPECT_TRUE(NpcConversationManager::Get()->GetInProgress().empty());

    // The rest counts from the end of the conversation, and the last millisecond of it brings the
    // new start.
    driver.Update(AmbientConversationDriver::kRestMs - 1);
    EXPECT_EQ(driver.GetNumRunning(), 0u) << "resting";
    driver.Update(1);
    EXPECT_EQ(driver.GetNumRunning(), 1u) << "and again";
    // TearDown destroys the manager but not the driver, so the test has to do it, here with a
    // conversation still running.
    AmbientConversationDriver::Destroy();
    EXPECT_EQ(AmbientConversationDriver::Find(), nullptr);
}

}  // namespace
}  // namespace GAME::test
