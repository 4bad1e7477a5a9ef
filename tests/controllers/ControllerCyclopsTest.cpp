// The cyclops boss: its script points, the scripted walk, the roar before
// every charge, and the charge that tramples hostile monsters.
#include "Game/controllers/ControllerCyclops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/EventManager.h"
#include "Engine/Name.h"
#include "Engine/Sound.h"
#include "Game/characters/Player.h"
#include "Game/controllers/ControllerCyclopsStates.h"
#include "Game/core/GameEngine.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/world/PlacedMarkers.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Builds the boss at the origin together with the player, bystanders and script points it reacts
// to. Tests then drive the controller by hand through SetState, HandleEvent and Update, and read
// the resulting state, log or music calls.
class ControllerCyclopsTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        InstallGraphics();
        // These names must match the animation keys that Cyclops() gives the boss.
        for (const char* name : {"walk", "run"}) RegisterAnimation(name);
    }
    // The boss, started (its team set), idle; it walks and runs, so its moves last.
    ControllerCyclops* Cyclops(const std::string& keys = "") {
        // Each call makes another boss and points the member at the newest, so in a looping test
        // boss and the returned controller belong to the current case.
        boss = MakeMonster(0, 0, keys, "unarmedWalkAnim = walk\nunarmedRunAnim = run\n", "ControllerCyclops");
        auto* c = Objects().GetObject<ControllerCyclops>(boss->GetControllerId());
        c->Update(0);
        return c;
    }
    // Goes through the event manager rather than to one controller, so a boss has to pick out its
    // own points by objectName. Tests read the point straight after this returns.
    static void SendScriptPoint(const std::string& name, int index, const WorldVec3& where) {
        GameEvent_ScriptPoint event;
        event.coords = WorldCoords(where);
        event.objectName = name;
        event.index = index;
        Singleton<EventManager>::Get()->Send(&event, GameEvent_ScriptPoint::kName);
    }
    // Each call makes a new player and puts it in the place of the previous main player, so every
    // case starts with a living, visible one.
    uint32_t MainPlayer(float x) {
        Player* player = Objects().CreateObject<Player>("Player");
        gEngine->GetWorld()->AddEntity(player, WorldCoords(At(x, 0)));
        player->SetPathPosition(At(x, 0));
        player->SetTeam(TeamManager::DefaultPlayerTeam());
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        return player->GetObjectId();
    }
    // A monster whose "Panic" only records that it was set.
    ControllerMonster* Bystander(float x, const Team& team) {
        // The team is set before the controller starts. The probe is added after the start, so
        // that it is the "Panic" the controller finds when the roar reaches it.
        Monster* m = MakeMonster(x, 0);
        m->SetTeam(team);
        ControllerMonster* c = Started(m);
        c->AddState("Panic", new ProbeMonsterState(c));
        return c;
    }
    // The cast is unchecked and holds only for a cyclops's controller. The state object is kept
    // between charges, which is why its roar flag has to be cleared when a charge ends.
    static ControllerCyclopsStateBullRun* BullRun(const ControllerCyclops* c) {
        return static_cast<ControllerCyclopsStateBullRun*>(c->GetState("BullRun"));
    }
    static std::vector<std::string> Music() { return Jukebox::Get()->GetCalls(); }

    Monster* boss = nullptr;
};

TEST_F(ControllerCyclopsTest, ScriptPointsForTheBossAreKeptByIndexWhateverTheirSlashes) {
    ControllerCyclops* c = Cyclops();
    const std::string name = boss->GetObjectName();
    std::string backslashed = name;
    for (char& ch : backslashed)
        if (ch == '/') ch = '\\';
    // Index 0 is written twice, x = 3 and then x = 4, so 4 must remain. The point for the other
    // record comes after both and would leave x = 9 if it were accepted.
    SendScriptPoint(backslashed, 0, At(3, 0));
    SendScriptPoint(name, 0, At(4, 0));
    SendScriptPoint("Records/Test/Other.dbr", 0, At(9, 9));
    std::string bare = name;
    // With no slash left, this name can match only if the boss's own name is stripped as well
    // before the two are compared.
    std::erase(bare, '/');
    SendScriptPoint(bare, 1, At(5, 0));
    WorldCoords point;
    ASSERT_TRUE(c->GetScriptPoint(0, point));
    EXPECT_EQ(point.GetPosition(), At(4, 0)) << "the later point of an index wins; another boss's is ignored";
    ASSERT_TRUE(c->GetScriptPoint(1, point)) << "names compare with every slash removed";
    EXPECT_EQ(point.GetPosition(), At(5, 0));
    EXPECT_FALSE(c->GetScriptPoint(2, point));
}

// A script point placed in the world tells the boss where to walk, whichever
// of the two comes into the world first; a point for another character is
// not the boss's.
TEST_F(ControllerCyclopsTest, AScriptPointInTheWorldLeadsTheWokenBossWhicheverArrivesFirst) {
    struct Case {
        bool pointFirst;
        const char* why;
    } cases[] = {
        {true, "the point spoke before the boss was there: it speaks again when the boss arrives"},
        {false, "the boss is there when the point's initial update speaks"},
    };
    // Counts on across the cases, so that each of the four placed points gets a record path of its
    // own.
    int points = 0;
    // Places a point the way the world would: its record names the character and the index, and
    // the hand-made InitialUpdate lets it speak. With the point first, no boss of that name exists
    // yet to hear it.
    auto place = [&](const std::string& character, const WorldVec3& at) {
        const std::string path = "Records/Test/ScriptPoint" + std::to_string(++points) + ".dbr";
        AddRecord(path, "Class = ScriptPoint\nscriptCharacter = " + character + "\nsequenceNum = 0\n");
        auto* point = Objects().CreateObjectFromFile<ScriptPoint>(path);
        gEngine->GetWorld()->AddEntity(point, WorldCoords(at));
        point->InitialUpdate();
    };
    for (const Case& k : cases) {
        // The boss's record name as the designer writes it, with the other slash.
        std::string bossName = "Records\\Creatures\\Made" + std::to_string(made + 1) + ".dbr";
        ControllerCyclops* c = nullptr;
        if (!k.pointFirst) c = Cyclops();
        place(bossName, At(0, 8));
        // Has the same sequence number as the boss's point and is placed after it. If names were
        // not compared, index 0 would end up at z = -8 instead of 8.
        place("Records/Creatures/SomeoneElse.dbr", At(0, -8));
        if (k.pointFirst) c = Cyclops();
        // The name was worked out as made + 1 before the boss existed, and making the boss has
        // raised made since. This stops the case if the guess was off, since the point would then
        // belong to nobody.
        ASSERT_EQ(boss->GetObjectName(), "Records/Creatures/Made" + std::to_string(made) + ".dbr") << k.why;

        WorldCoords point;
        ASSERT_TRUE(c->GetScriptPoint(0, point)) << k.why;
        EXPECT_LT((point.GetPosition() - At(0, 8)).Length(), 1e-4f) << k.why;
        // The player is there to be charged, so "ScriptedMove" shows that the script point goes
        // first.
        c->WakeUp(MainPlayer(10));
        EXPECT_TRUE(InState(c, "ScriptedMove")) << k.why;
    }
}

TEST_F(ControllerCyclopsTest, ItsTeamIsTheHostileMonsterTeamAndAngerNeverMovesIt) {
    ControllerCyclops* c = Cyclops();
    EXPECT_EQ(boss->GetTeam().GetTeamMajor(), 3u);
    EXPECT_EQ(boss->GetTeam().GetTeamMinor(), 1u);
    // Even 1000 from a foe only 3 away must come back as 0.
    EXPECT_EQ(c->ProcessAngerTarget(*Foe(3), 1000), 0.0f);
}

TEST_F(ControllerCyclopsTest, WakingWalksToScriptPointZeroOrChargesThePlayerAtOnce) {
    struct Case {
        bool point;
        bool reachable;
        const char* after;
        bool logged;
        const char* why;
    } cases[] = {
        {false, false, "BullRun", false, "no script point 0: the charge at once"},
        {true, true, "ScriptedMove", false, "a reachable point: the walk"},
        {true, false, "BullRun", true, "an unreachable point: logged, then the charge"},
    };
    for (const Case& k : cases) {
        ControllerCyclops* c = Cyclops();
        const uint32_t player = MainPlayer(10);
        // Sent after the boss is made, since its name is needed. The unreachable point has the
        // same numbers but no region, so no path can lead to it.
        if (k.point) SendScriptPoint(boss->GetObjectName(), 0, k.reachable ? At(0, 8) : WorldVec3(nullptr, Vec3(0, 0, 8)));
        LogRecorder log;
        log.Clear();
        // Receiving a point must not move the boss by itself; only WakeUp does.
        ASSERT_TRUE(InState(c, "Idle")) << k.why;
        c->WakeUp(player);
        EXPECT_TRUE(InState(c, k.after)) << k.why;
        EXPECT_EQ(log.Contains("-=- Boos Cyclops could not path to scripted location"), k.logged) << k.why;
        if (InState(c, "BullRun")) {
            // The charge's target is kept in two places, the state's data and the anger list, and
            // both must name the woken player.
            EXPECT_EQ(c->GetCurrentStateData().GetEnemyID(), player) << k.why;
            EXPECT_EQ(c->GetAngerManager().GetMostHatedEnemy(), player) << k.why;
        }
    }
}

TEST_F(ControllerCyclopsTest, TheRoarComesBeforeEachChargeAndPanicsHostileMonstersAround) {
    ControllerCyclops* c = Cyclops("postRoarMusic = Records/Music/Roar.dbr\n");
    Character* foe = Foe(10);
    // The first two are both within 25, so only the team can spare the friendly one; the third is
    // hostile, so only its distance can.
    ControllerMonster* hostile = Bystander(-10, TeamManager::DefaultMonsterTeam());
    ControllerMonster* friendly = Bystander(-12, TeamManager::InvisibleTeam());
    ControllerMonster* far = Bystander(-30, TeamManager::DefaultMonsterTeam());

    for (int charge = 0; charge < 2; ++charge) {
        // One round is a whole charge: SetState queues the roar as a temporary state, "End" and
        // the next Update finish it, and "BullRun" takes over. The second round shows that nothing
        // left from the first suppresses the roar.
        c->SetState("BullRun", ControllerAIStateData(foe->GetObjectId(), 0, 0, WorldVec3()));
        ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u) << "the roar runs first";
        // Already set while the roar is still queued, so the charge that resumes after it does not
        // ask for another.
        EXPECT_TRUE(BullRun(c)->HasRoared());
        EXPECT_FALSE(c->IsPlayerFocused());
        c->HandleEvent(Name("End"));
        c->Update(100);
        ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 0u);
        ASSERT_TRUE(InState(c, "BullRun")) << "then the charge";
        EXPECT_TRUE(c->IsPlayerFocused());
        // Ends the charge directly, without the boss having to run its path.
        c->EndOfPathReached();
        EXPECT_FALSE(InState(c, "BullRun"));
        EXPECT_FALSE(BullRun(c)->HasRoared()) << "cleared at the charge's end, so the next charge roars again";
        EXPECT_FALSE(c->IsPlayerFocused());
    }
    EXPECT_TRUE(InState(hostile, "Panic"));
    EXPECT_FALSE(InState(friendly, "Panic"));
    EXPECT_FALSE(InState(far, "Panic")) << "beyond 25";
    const std::vector<std::string> once = {"FadeOutMusic(5000)", "PlayEventMusic(Records/Music/Roar.dbr,0)"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(Music(), twice) << "after each roar";
}

TEST_F(ControllerCyclopsTest, WithoutPostRoarMusicTheMusicIsLeftAlone) {
    ControllerCyclops* c = Cyclops();
    // Runs the roar to its end with the same steps as the test above, so the silence comes from
    // the absent key and not from an unfinished roar. Neither the fade nor the new music may be
    // requested.
    c->SetState("BullRun", ControllerAIStateData(Foe(10)->GetObjectId(), 0, 0, WorldVec3()));
    c->HandleEvent(Name("End"));
    c->Update(100);
    EXPECT_TRUE(Music().empty());
}

// "Attack" hands a player who is no valid enemy back to "Return": "Return"
// must idle then, not attack again.
TEST_F(ControllerCyclopsTest, ReturnAttacksOnlyAPlayerItMayFightAndIdlesOtherwise) {
    // Each later case changes one thing from the first: life, visibility or distance. With a limit
    // of 10, a player at 5 is inside and one at 15 outside.
    struct Case {
        float x;
        bool dead;
        bool hidden;
        const char* after;
        const char* why;
    } cases[] = {
        {5, false, false, "Attack", "a living player within the pursuit distance"},
        {5, true, false, "Idle", "a dead player"},
        {5, false, true, "Idle", "a hidden player"},
        {15, false, false, "Idle", "a player beyond the pursuit distance of 10"},
    };
    for (const Case& k : cases) {
        ControllerCyclops* c = Cyclops("MaxPursuitDistance = 10\n");
        const uint32_t id = MainPlayer(k.x);
        auto* player = Objects().GetObject<Player>(id);
        // Set before "Return" is entered, because the choice between "Attack" and "Idle" is made
        // within SetState; no Update follows.
        if (k.dead) player->SetLifeState(LifeState_Dead);
        if (k.hidden) player->SetHiddenFromCombat(true);
        LogRecorder log;
        log.Clear();
        c->SetState("Return", ControllerAIStateData());
        EXPECT_TRUE(InState(c, k.after)) << k.why;
        // "Return" and "Attack" handing the player back and forth would show up as this message,
        // even if the boss came to rest in the right state.
        EXPECT_FALSE(log.Contains("set one another without end")) << k.why;
    }
}

TEST_F(ControllerCyclopsTest, TheChargeKillsOnlyHostileLivingMonstersWithinTwo) {
    ControllerCyclops* c = Cyclops();
    struct Case {
        float x;
        Team team;
        bool dead;
        bool killed;
        const char* why;
    } cases[] = {
        {1.5f, TeamManager::DefaultMonsterTeam(), false, true, "hostile, living, within 2"},
        {0.0f, TeamManager::DefaultMonsterTeam(), false, true, "on the boss's very spot"},
        {2.5f, TeamManager::DefaultMonsterTeam(), false, false, "beyond 2"},
        {-1.0f, TeamManager::InvisibleTeam(), false, false, "a friend"},
        {1.0f, TeamManager::DefaultMonsterTeam(), true, false, "already dead"},
    };
    std::vector<Monster*> monsters;
    for (const Case& k : cases) {
        // The z of 0.5 counts towards the distance: x = 1.5 gives about 1.58, within 2, and x =
        // 2.5 gives about 2.55, beyond it.
        Monster* m = MakeMonster(k.x, 0.5f);
        m->SetTeam(k.team);
        Started(m);
        // Comes after the start, so the monster is already dead when the charge looks at it.
        if (k.dead) m->SetLifeState(LifeState_Dead);
        monsters.push_back(m);
    }
    // Calls the state's update directly without entering the state, so there is no roar to wait
    // for and the boss is still at the origin the distances are measured from.
    c->GetState("BullRun")->OnUpdate(100);
    for (size_t i = 0; i < monsters.size(); ++i) {
        const Case& k = cases[i];
        // Compares with Dying and not merely with being alive: the monster that was dead
        // beforehand stays Dead and so does not count as killed.
        EXPECT_EQ(monsters[i]->GetLifeState() == LifeState_Dying, k.killed) << k.why;
        if (!k.killed) continue;
        const CharacterRagDoll::EffectData& effect = monsters[i]->GetRagdollData();
        EXPECT_EQ(effect.effect, CharacterRagDoll::TakeHit) << k.why;
        EXPECT_EQ(effect.speed, 4.0f) << k.why;
        EXPECT_EQ(effect.strength, 0.0f) << k.why;
        // The offset is not scaled to length 1: the first monster gets (1.5, 0, 0.5) as it is.
        EXPECT_EQ(effect.direction, Vec3(k.x, 0, 0.5f)) << "from the boss to the monster";
    }
    // The boss is at distance 0 from its own charge, so the distance check alone would not spare
    // it.
    EXPECT_TRUE(boss->IsAlive()) << "never itself";
}

}  // namespace
}  // namespace GAME::test
