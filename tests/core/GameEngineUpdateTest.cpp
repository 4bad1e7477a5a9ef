/*
 * Drives the game through Update with chosen numbers of milliseconds and checks two things: which
 * tutorial pages unlock, and in what order a single frame does its work. The tutorial tests set
 * counters and points, advance time and read back the pages by number. The frame tests queue work
 * beforehand, then let event probes, a portal object and an activity write step names into one
 * FrameJournal. The portal and the activity are not handed the fixture, so they reach the journal
 * through gJournal, which is set at the end of SetUp and cleared at the start of TearDown.
 */
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "Engine/EventManager.h"
#include "Engine/GameInfo.h"
#include "Engine/Level.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Engine/WorldFrustum.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameActivity.h"
#include "Game/items/TradeManager.h"
#include "Game/network/PlayerManagerServer.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItemTeleport.h"
#include "tests/support/GameFixture.h"

namespace GAME::test {
namespace {

// Counts the events of one name and keeps what a callback makes of each.
class EventProbe : public EventHandlerInterface {
public:
    // Keeps the pointer and not a copy of the text, so the name must outlive the probe; the
    // callers here pass literals.
    EventProbe(const char* name, std::function<void(const GameEvent*)> onEvent = nullptr)
        : name_(name), onEvent_(std::move(onEvent)) {
        Singleton<EventManager>::Get()->Register(name_, this);
    }
    // Uses the same name and pointer as the constructor, so no registration is left pointing at a
    // dead probe.
    ~EventProbe() override { Singleton<EventManager>::Get()->UnRegister(name_, this); }
    // The count goes up before the callback runs, so a callback that reads it sees the current
    // event included.
    void HandleEvent(const GameEvent* event) override {
        ++count;
        // The callback is optional, and calling an empty std::function would throw.
        if (onEvent_) onEvent_(event);
    }
    int count = 0;

private:
    const char* name_;
    std::function<void(const GameEvent*)> onEvent_;
};

class Tutorial : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        player = &MakeMainPlayer();
    }
    static bool Unlocked(unsigned int page) { return Game().IsTutorialPageUnlocked(page); }
    Player* player = nullptr;
};

// The limit is exclusive: 600000 ms is still locked and one more millisecond unlocks the page.
TEST_F(Tutorial, UnspentSkillPointsUnlockTheirPageAfterTenMinutes) {
    player->GetExperienceLevelControl().AddToSkillPoints(1);
    Game().Update(600000);
    EXPECT_FALSE(Unlocked(31)) << "at 600000 ms the timer has not passed ten minutes";
    Game().Update(1);
    EXPECT_TRUE(Unlocked(31)) << "600001 ms";
}

TEST_F(Tutorial, SpendingTheSkillPointsRestartsTheTimer) {
    ExperienceLevelControl& points = player->GetExperienceLevelControl();
    points.AddToSkillPoints(1);
    Game().Update(400000);
    points.SubtractSkillPoint();
    // This frame runs with no point left, so Update meets the spent state. Without a restart the
    // timer would stand at 400000 + 10 + 600000 ms after the next long frame, far past the limit.
    Game().Update(10);
    points.AddToSkillPoints(1);
    Game().Update(600000);
    EXPECT_FALSE(Unlocked(31)) << "the timer started again when the points were spent";
    Game().Update(1);
    EXPECT_TRUE(Unlocked(31));

    // Unspent attribute points count the same way.
    Game().ResetTutorialState();
    // Takes back the one skill point still held from above, so that the attribute points alone
    // must unlock the page.
    points.SubtractSkillPoint();
    points.AddModifierPoints(2);
    Game().Update(600001);
    EXPECT_TRUE(Unlocked(31));
}

// Unlike the unspent points page, this limit is inclusive: 299999 + 1 = 300000 ms is enough.
TEST_F(Tutorial, HotSlotsLeftAloneUnlockTheirPageAtFiveMinutes) {
    Game().SetTutorialUnspentPoints(1, 0);
    Game().Update(299999);
    EXPECT_FALSE(Unlocked(29));
    Game().Update(1);
    EXPECT_TRUE(Unlocked(29)) << "exactly 300000 ms";

    Game().ResetTutorialState();
    Game().SetTutorialUnspentPoints(1, 0);
    Game().Update(200000);
    Game().SetTutorialHotSlotsCustomised(true);
    // Update has to run while the flag is set, since the next line clears it again. Without a
    // restart the total would be 200000 + 1 + 200000 ms, well over the limit of 300000.
    Game().Update(1);
    Game().SetTutorialHotSlotsCustomised(false);
    Game().Update(200000);
    EXPECT_FALSE(Unlocked(29)) << "customising the hot slots restarts the timer";

    Game().ResetTutorialState();
    Game().SetTutorialUnspentPoints(0, 0);
    Game().Update(300000);
    EXPECT_FALSE(Unlocked(29)) << "the timer runs only while skill points wait";
}

TEST_F(Tutorial, PagesOfPickUpsDeathsAndMasteryPoints) {
    // Fifteen items leave the page locked, so the threshold lies exactly at the sixteenth.
    for (int i = 0; i < 15; ++i) Game().IncrementTutorialItemsPickedUp();
    Game().Update(1);
    EXPECT_FALSE(Unlocked(28));
    Game().IncrementTutorialItemsPickedUp();
    Game().Update(1);
    EXPECT_TRUE(Unlocked(28)) << "the 16th item, long before ten minutes of play";

    // Page 30 needs all three conditions at once: at least three deaths, a potion picked up and
    // none used. Each of the later rows breaks just one of them.
    const struct {
        const char* why;
        int deaths;
        bool pickedUp, used, unlocked;
    } deaths[] = {
        {"three deaths with an unused potion in the pack", 3, true, false, true},
        {"two deaths are not yet enough", 2, true, false, false},
        {"the player has used a potion", 3, true, true, false},
        {"no potion picked up", 3, false, false, false},
    };
    for (const auto& c : deaths) {
        // Without the reset the deaths would add up over the rows, 3 + 2 = 5 in the second one,
        // and the page unlocked by the first row would still be open.
        Game().ResetTutorialState();
        for (int i = 0; i < c.deaths; ++i) Game().IncrementTutorialDeathCount();
        if (c.pickedUp) Game().SetTutorialPotionPickedUp();
        if (c.used) Game().SetTutorialPotionUsed();
        Game().Update(1);
        EXPECT_EQ(Unlocked(30), c.unlocked) << c.why;
    }

    Game().ResetTutorialState();
    // The first argument is the skill points and the second the mastery points.
    Game().SetTutorialUnspentPoints(0, 9);
    Game().Update(1);
    EXPECT_TRUE(Unlocked(32)) << "nine mastery points and no skill points";
}

TEST_F(Tutorial, APageIsUnlockedAndAnnouncedOnce) {
    std::vector<uint32_t> announced;
    EventProbe probe("GameEvent_TutorialUnlock", [&](const GameEvent* e) {
        // The cast is unchecked, so the probe must listen only to an event name that is sent with
        // this type.
        announced.push_back(static_cast<const GameEvent_TutorialUnlock*>(e)->page);
    });
    // Pages run from 0 to 35, so 36 is the first number out of range and must be ignored without
    // an event.
    Game().UnlockTutorialPage(36, true);
    Game().UnlockTutorialPage(3, true);
    Game().UnlockTutorialPage(3, true);
    Game().UnlockTutorialPage(7, false);
    EXPECT_EQ(announced, std::vector<uint32_t>{3}) << "page 36 does not exist; a quiet unlock is not announced";
    // The list holds quiet unlocks as well as announced ones, and a page unlocked twice appears
    // once.
    EXPECT_EQ(Game().GetTutorialUnlockList(), (std::vector<int>{3, 7}));

    Game().UnlockAllTutorials();
    // Pages 3 and 7 are open already, so 36 - 2 = 34 new events join the one from page 3, which
    // makes 35.
    EXPECT_EQ(announced.size(), 35u) << "every page still locked, once";
    // Entry 0 is the earlier page 3, so entry 1 is the first page of the bulk unlock, which starts
    // from the lowest number.
    EXPECT_EQ(announced[1], 0u);
    EXPECT_EQ(Game().GetTutorialUnlockList().size(), 36u);

    Game().ResetTutorialState();
    EXPECT_TRUE(Game().GetTutorialUnlockList().empty());
    EXPECT_FALSE(Unlocked(3));
}

// The frame's steps in the order the probes saw them finish.
struct FrameJournal {
    std::vector<std::string> steps;
    // Polled by Note to find steps that send no event of their own. Note calls it unchecked, so it
    // must be set before the first note.
    std::function<std::vector<std::pair<std::string, bool>>()> finished;

    // The steps finished since the last note, then the probe's own step.
    void Note(const std::string& step) {
        // A name is written only the first time it is found done. Steps that finish between the
        // same two notes are written in the order in which finished lists them.
        for (const auto& [name, done] : finished())
            if (done && std::find(steps.begin(), steps.end(), name) == steps.end()) steps.push_back(name);
        if (std::find(steps.begin(), steps.end(), step) == steps.end()) steps.push_back(step);
    }
};
// Null except while a Frame test runs, so whoever notes through it must check it first.
FrameJournal* gJournal = nullptr;

// A portal record's object that notes when the frame places it.
class JournalPortal : public FixedItemTeleport {
    GAME_DECLARE_CLASS()
public:
    void Load(const LoadTable& table) override {
        FixedItemTeleport::Load(table);
        if (gJournal) gJournal->Note("portal answer");
    }
};
GAME_DEFINE_CLASS(JournalPortal, FixedItemTeleport)

class FrameJournalActivity : public GameActivity {
public:
    void Update(int) override {
        if (gJournal) gJournal->Note("activities");
    }
    void Render(GraphicsCanvas&) override {}
    bool IsFinished() const override { return false; }
    void AddStatistics() override {}
};

// A frame with work waiting for every step, each step observable.
class Frame : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Points the shrine's record at JournalPortal before any portal is made from it, so that
        // loading the portal writes to the journal.
        AddRecord("Records/Item/Teleporters/ArtifactShrine.dbr", "Class = JournalPortal");
        region = gEngine->GetWorld()->AddRegion(1, IntVec3{0, 0, 0});
        region->SetLevel(&level);
        player = &MakeMainPlayer();
        player->SetCoords(WorldCoords(region, Coords::Translation(Vec3(3, 0, 4))));
        // Level 7 is the value the journal later looks for in the game info.
        player->GetExperienceLevelControl().SetLevelAndExperience(7, 0);
        bo = Objects().CreateObject<Player>("Player", 0x20000002);
        bo->SetPlayerName(u"Bo");
        ListPlayers({{Game().GetPlayerId(), u"Me"}, {0x20000002, u"Bo"}});
        PlayerNetBasicInfo me;
        me.info.objectId = Game().GetPlayerId();
        Game().GetPlayerManagerServer()->HandleNewPlayer(me);

        Game().SetTutorialUnspentPoints(1, 0);  // page 29 unlocks in a frame of 300000 ms
        GameEvent_InviteToParty invite;
        invite.inviterId = 0x20000002;
        Singleton<EventManager>::Get()->Send(&invite, "GameEvent_InviteToParty");
        Game().CreateFixedItemTeleport();
        Game().CreateFixedItemTeleport();  // a second portal is asked about
        Jukebox::Get()->SetTrackedPlayer(0x0ABCDEF);
        Game().BanPlayer(0x20000002, true);
        ActivityManager::Get()->InstallActivity(new FrameJournalActivity());
        Game().GetTradeManager()->HandleInitiateTradeInbound(0x20000002);
        DialogManager& dialogs = Game().GetDialogManager();
        // Each request above gets its answer now, so the frame finds both waiting. For three of
        // the dialogs the step counts as done when its queue is empty, for the ban when a kick has
        // been recorded.
        for (auto party : {DialogManager::PartyInvitation, DialogManager::PartyPersonalPortal, DialogManager::PartyBan,
                           DialogManager::PartyTrade})
            dialogs.AddResponse({party, 1});

        // These conditions have to be false when SetUp ends: one that already held would be
        // written before "tutorial" at the first note.
        journal.finished = [&dialogs] {
            return std::vector<std::pair<std::string, bool>>{
                {"party answer", dialogs.GetNumResponsesFor(DialogManager::PartyInvitation) == 0},
                {"portal answer", dialogs.GetNumResponsesFor(DialogManager::PartyPersonalPortal) == 0},
                {"music", Jukebox::Get()->IsTrackedPlayerDead()},
                {"ban answer", !gEngine->GetNetworkConnectionManager()->GetKicks().empty()},
                {"ambiance", AmbianceManager::Get()->GetNumTargetUpdates() > 0},
                {"player level", gEngine->GetGameInfo()->GetPlayerLevel() == 7},
                {"trade answer", dialogs.GetNumResponsesFor(DialogManager::PartyTrade) == 0},
            };
        };
        // Set last, once finished can be called and the preparation is over, so that nothing done
        // above is noted through it.
        gJournal = &journal;
    }
    void TearDown() override {
        // Cleared before the base class takes the game down, so an object that loads or updates
        // during that time writes nothing.
        gJournal = nullptr;
        GameTest::TearDown();
    }

    // The region keeps using this level after SetUp, so it is a member, which outlives TearDown.
    Level level;
    Region* region = nullptr;
    Player* player = nullptr;
    Player* bo = nullptr;
    // Declared before the two probes because their callbacks write to it. Members are destroyed in
    // reverse order, so the probes unregister before the journal goes.
    FrameJournal journal;
    // Built before SetUp runs, and its callback uses the journal directly instead of going through
    // gJournal.
    EventProbe tutorial{"GameEvent_TutorialUnlock", [this](const GameEvent*) { journal.Note("tutorial"); }};
    EventProbe balance{"GameEvent_GameBalanceLevel", [this](const GameEvent*) { journal.Note("server services"); }};
};

TEST_F(Frame, StepsRunInTheirOrder) {
    Game().Update(300000);
    // This last note also gathers the steps that finished after the final probe fired.
    journal.Note("end of frame");
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"tutorial", "party answer", "portal answer", "music",
                                                       "ban answer", "activities", "ambiance", "player level",
                                                       "trade answer", "server services", "end of frame"}));
    EXPECT_EQ(AmbianceManager::Get()->GetTargetPosition(), player->GetCoords());
    EXPECT_EQ(AmbianceManager::Get()->GetNumEnvironmentUpdates(), 1);
    EXPECT_EQ(AmbianceManager::Get()->GetNumFrustumUpdates(), 1);
}

TEST_F(Frame, WithoutAMainPlayerTheManagersStillRun) {
    // Done after SetUp, so the same work is queued as in the test above and only the two steps
    // that depend on the main player drop out.
    Game().GetPlayerManagerClient()->SetMainPlayer(0);
    Game().Update(300000);
    journal.Note("end of frame");
    EXPECT_EQ(journal.steps, (std::vector<std::string>{"tutorial", "party answer", "portal answer", "music",
                                                       "ban answer", "activities", "trade answer", "server services",
                                                       "end of frame"}))
        << "no ambiance and no player level without a main player";
    EXPECT_EQ(AmbianceManager::Get()->GetNumFrustumUpdates(), 0);
}

TEST_F(Frame, APlayersFrustumLooksAtThePlayer) {
    WorldFrustum frustum;
    Game().GetFrustumForPlayer(frustum, WorldVec3(region, Vec3(3, 0, 4)));
    EXPECT_EQ(frustum.GetRegion(), region);
    EXPECT_FALSE(frustum.GetPlanes().empty());
    EXPECT_TRUE(frustum.Contains(Vec3(3, 0, 4)));
    // The same x and y but 396 further along z, so the frustum is bounded and not merely filled.
    EXPECT_FALSE(frustum.Contains(Vec3(3, 0, 400)));
}

}  // namespace
}  // namespace GAME::test
