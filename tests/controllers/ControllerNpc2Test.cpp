// The NPC controller: idling, wandering over its designer's points, and the
// quest system's moves, walks and animations.
#include "Game/controllers/ControllerNpc2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/InstanceGroupManager.h"
#include "Engine/Name.h"
#include "Engine/Rand.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/characters/SlotManager.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/NpcWanderPoint.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/controllers/ControllerWorld.h"

namespace GAME::test {
namespace {

// Counts the quest system's reports that a move or an animation is over.
class QuestReports {
public:
    // Both listeners point back to this object, so a copied QuestReports would go on counting into
    // the original. The tests create it after the NPC's first update, so its counts cover what is
    // reported from then on.
    QuestReports() {
        moves_.owner = this;
        animations_.owner = this;
    }
    void OnMoveCompleted(const GameEvent_MoveCompleted&) { ++moves; }
    void OnAnimationCompleted(const GameEvent_AnimationCompleted&) { ++animations; }

    // A report is queued as a command of the NPC first, so a count rises when the test calls
    // ExecuteCommands on the NPC, not at the moment its state ends.
    int moves = 0;
    int animations = 0;

private:
    GAME_EVENT_LISTENER(QuestReports, MoveCompleted)
    GAME_EVENT_LISTENER(QuestReports, AnimationCompleted)
    GameEventMoveCompletedListener moves_;
    GameEventAnimationCompletedListener animations_;
};

class ControllerNpc2Test : public ControllerWorldTest {
protected:
    // Writes an empty controller record up front, so a test that sets no keys still gets a
    // ControllerNpc2 with its defaults. "wave" is the animation that MakeNpc's records name as the
    // special one, which the quest animation test plays.
    void SetUp() override {
        ControllerWorldTest::SetUp();
        InstallGraphics();
        for (const char* name : {"walk", "run", "idle", "wave"}) RegisterAnimation(name);
        SetControllerKeys("");
    }
    // The keys every NPC's controller reads from now on.
    void SetControllerKeys(const std::string& keys) {
        // The path is fixed, and MakeNpc writes no controller key into the NPC's record, so this
        // record has to sit where an NPC looks by itself. Call it before MakeNpc: an NPC already
        // made has its controller.
        AddRecord("Records/Controllers/Npc/Npc2Controller.dbr", "Class = ControllerNpc2\n" + keys);
    }
    // An NPC at (x, 0, z) with the unique id (none when null) and the record's
    // further keys; walks and runs unless told otherwise.
    Npc* MakeNpc(float x, float z, const UniqueId& id = UniqueId(), bool walks = true, const std::string& keys = "") {
        // The counter gives each NPC a record of its own, so keys such as isNpcAttractor reach
        // just the NPC they were passed for.
        const std::string path = "Records/Test/Npc" + std::to_string(++made) + ".dbr";
        AddRecord(path, std::string("Class = Npc\ncharacterLife = 100\n") +
                            (walks ? "unarmedWalkAnim = walk\nunarmedRunAnim = run\n" : "") + "unarmedSpecialAnim = wave\n" +
                            keys);
        Npc* npc = Objects().CreateObjectFromFile<Npc>(path);
        npc->SetObjectName(path);
        // The unique id, the place in the world and the path position are set before
        // InitialUpdate, so anything the NPC works out there sees its final values. The id is what
        // ties it to the instance groups, and its starting place is the home that attractions are
        // measured from.
        npc->SetUniqueID(id);
        gEngine->GetWorld()->AddEntity(npc, WorldCoords(At(x, z)));
        npc->SetPathPosition(At(x, z));
        npc->InitialUpdate();
        return npc;
    }
    static ControllerNpc2* Brain(const Npc* npc) { return Objects().GetObject<ControllerNpc2>(npc->GetControllerId()); }
    // Compares state objects, not names. The check for a current state comes first because
    // otherwise a controller without one would match a misspelt name, null being equal to null.
    static bool InState(const ControllerNpc2* c, const char* name) {
        return c->GetCurrentState() && c->GetCurrentState() == c->GetState(name);
    }
    // A new group; its index names it as a child.
    static int AddGroup(const char* name, const char* type, std::vector<UniqueId> members = {}) {
        InstanceGroupManager& groups = *InstanceGroupManager::Get();
        InstanceGroup* group = groups.AddGroup(name, type);
        for (const UniqueId& id : members) group->AddID(id);
        // The new group is the last one, so its index is the count less one: the first group added
        // to an empty manager gets 0. AddChild takes these indices, not the group names.
        return groups.GetNumGroups() - 1;
    }
    static void AddChild(int parent, int child) { InstanceGroupManager::Get()->GetGroup(parent)->AddChild(child); }
    // A wander point of no radius, so that the NPC walks to its very centre.
    void MakeWanderPoint(const UniqueId& id, float x, float z) {
        // The points share one record, rewritten with the same text on each call, and differ in
        // their unique id and place. A group's list refers to a point by that id, so it must match
        // the one passed to AddGroup.
        AddRecord("Records/Test/WanderPoint.dbr", "Class = NpcWanderPoint\nradius = 0\n");
        auto* point = Objects().CreateObjectFromFile<NpcWanderPoint>("Records/Test/WanderPoint.dbr");
        point->SetUniqueID(id);
        gEngine->GetWorld()->AddEntity(point, WorldCoords(At(x, z)));
    }
    // An NPC's walking destination can be read as the point of its current attack target, so the
    // tests see where it is heading without moving it. The target and skill ids are needed for the
    // call and then dropped. The result is relative to the region, which lets it compare with a
    // plain Vec3.
    static Vec3 WalkingTo(const Npc* npc) {
        uint32_t target = 0, skill = 0;
        WorldVec3 point;
        npc->GetCurrentAttackTarget(target, point, skill);
        return point.GetRegionPosition();
    }
};

// Both bounds go from seconds to whole milliseconds: 1.5 becomes 1500, and 2.0019 becomes 2001.9,
// cut to 2001. Rounding would give 2002, so the second value tells the two apart.
TEST_F(ControllerNpc2Test, TheIdleTimesOfTheRecordAreSeconds) {
    SetControllerKeys("npcSocialRadius = 4\nnpcAlertRadius = 9\nnpcIdleTimeMin = 1.5\nnpcIdleTimeMax = 2.0019\n");
    ControllerNpc2* c = Brain(MakeNpc(0, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetSocialRadius(), 4.0f);
    EXPECT_EQ(c->GetAlertRadius(), 9.0f);
    EXPECT_EQ(c->GetIdleTimeMin(), 1500);
    EXPECT_EQ(c->GetIdleTimeMax(), 2001) << "seconds times 1000, truncated";
}

TEST_F(ControllerNpc2Test, NoIdleTimeLeavesIdleOnTheFirstUpdate) {
    const UniqueId crowd(7, 0, 0, 1), spot(7, 0, 0, 2);
    // C++ leaves open which of the two AddGroup calls runs first. The link is right either way,
    // because each call returns the index of the group it has just added.
    AddChild(AddGroup("Crowd", "Npc Wanderers", {crowd}), AddGroup("Spots", "Wander Points", {spot}));
    MakeWanderPoint(spot, 5, 0);

    ControllerNpc2* walker = Brain(MakeNpc(0, 0, crowd));
    walker->Update(0);
    EXPECT_TRUE(InState(walker, "Wander")) << "an NPC that can walk wanders";

    // This NPC has no walk or run animation and belongs to no group. It starts idle, so the first
    // update already takes it to LongIdle, and each further one swaps the two states.
    ControllerNpc2* stander = Brain(MakeNpc(0, 20, UniqueId(), false));
    const char* expected[] = {"LongIdle", "Idle", "LongIdle", "Idle"};
    for (const char* state : expected) {
        stander->Update(100);
        EXPECT_TRUE(InState(stander, state)) << "one that cannot walk alternates: " << state;
    }
}

// An NPC gets its points in two steps: the "Npc Wanderers" groups that list its id, then their
// children of type "Wander Points". The points keep the order of the children and, within a child,
// the order of its members, which gives a1, a2, b1.
TEST_F(ControllerNpc2Test, TheWanderPointsOfEveryWanderPointsGroupAreWalkedInListedOrder) {
    const UniqueId member(7, 0, 0, 1);
    const UniqueId a1(8, 0, 0, 1), a2(8, 0, 0, 2), b1(8, 0, 0, 3), foreign(8, 0, 0, 4);
    const int crowd = AddGroup("Crowd", "Npc Wanderers", {member});
    const int market = AddGroup("Market", "Wander Points", {a1, a2});
    AddChild(crowd, market);
    AddChild(crowd, AddGroup("Guards", "Patrol Points", {foreign}));  // a child of another type adds nothing
    AddChild(crowd, AddGroup("Well", "Wander Points", {b1}));
    // This group lists the same member and leads to the same market, but its type is in lower
    // case. Were it accepted, a1 and a2 could turn up a second time in the list checked below.
    AddChild(AddGroup("Others", "npc wanderers", {member}), market);  // types compare exactly
    MakeWanderPoint(a1, 2, 0);
    MakeWanderPoint(a2, 10, 0);
    MakeWanderPoint(b1, 10, 10);

    Npc* npc = MakeNpc(0, 0, member);
    ControllerNpc2* c = Brain(npc);
    EXPECT_EQ(c->GetWanderPoints(), (std::vector<UniqueId>{a1, a2, b1}));
    c->Update(0);
    ASSERT_TRUE(InState(c, "Wander"));
    // From the origin the points lie 2, 10 and about 14.1 away, so the walk enters the list at a1.
    // Distance matters for this first choice; after it the list order decides.
    EXPECT_EQ(WalkingTo(npc), Vec3(2, 0, 0)) << "the nearest point first";
    const Vec3 next[] = {Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(2, 0, 0)};
    for (const Vec3& point : next) {
        // The arrival is announced by hand, so no path has to be walked. Each call must pick the
        // next point within the call itself, as no Update follows before the checks.
        c->EndOfPathReached();
        ASSERT_TRUE(InState(c, "Wander"));
        EXPECT_EQ(WalkingTo(npc), point) << "then each in turn, round again after the last";
    }
}

TEST_F(ControllerNpc2Test, QuestMovesReportTheirEndBeforeTheNextOneBegins) {
    Npc* npc = MakeNpc(0, 0);
    ControllerNpc2* c = Brain(npc);
    c->Update(0);
    QuestReports reports;

    c->QuestCommandMove(0, At(6, 0), false);
    ASSERT_TRUE(InState(c, "QuestMove"));
    c->QuestCommandMove(0, At(9, 0), false);
    EXPECT_TRUE(InState(c, "QuestMove"));
    // An empty queue shows that the first move is still running: had the second one replaced it,
    // leaving the state would have queued a report. The destination staying at x = 6 shows the
    // same.
    EXPECT_EQ(npc->GetNumQueuedCommands(), 0u) << "a second move is ignored";
    EXPECT_EQ(c->GetMoveTerrainPoint(), At(6, 0));

    // A walk is a different command from a move, so it is obeyed and pushes the move out. Leaving
    // QuestMove queues one report, which reaches the listener when the NPC runs its commands.
    c->QuestCommandWalk(0, At(3, 0), false);
    EXPECT_TRUE(InState(c, "QuestWalk"));
    EXPECT_EQ(npc->GetNumQueuedCommands(), 1u) << "the move reported its end as it was left";
    npc->ExecuteCommands();
    EXPECT_EQ(reports.moves, 1);

    c->EndOfPathReached();
    EXPECT_TRUE(InState(c, "Idle"));
    npc->ExecuteCommands();
    EXPECT_EQ(reports.moves, 2) << "a walk that arrived reports too";
}

TEST_F(ControllerNpc2Test, ALoopingQuestAnimationEndsOnlyByAnotherCommandOrAChat) {
    Npc* npc = MakeNpc(0, 0);
    ControllerNpc2* c = Brain(npc);
    c->Update(0);
    QuestReports reports;

    // The second argument makes the animation loop. Neither the "End" event nor the ten seconds of
    // updates below may then finish it, while the same event ends the one that does not loop at
    // the bottom of this test.
    c->QuestCommandPlayAnimation(AnimationSet_Special, true, false);
    ASSERT_TRUE(InState(c, "QuestPlayAnimation"));
    c->HandleEvent(Name("End"));
    for (int i = 0; i < 10; ++i) c->Update(1000);
    EXPECT_TRUE(InState(c, "QuestPlayAnimation")) << "its end event and time do not end it";
    c->QuestCommandPlayAnimation(AnimationSet_Special, false, false);
    EXPECT_TRUE(InState(c, "QuestPlayAnimation")) << "another animation command is ignored";

    // A social target is noticed at the next Update, not in this call. Leaving the animation for
    // Chat queues its report just as a normal end would, so the quest system is not left waiting.
    npc->AddSocialTarget(4242);
    c->Update(100);
    EXPECT_TRUE(InState(c, "Chat")) << "someone engaging the NPC ends it";
    npc->ExecuteCommands();
    EXPECT_EQ(reports.animations, 1);

    // With its last social target gone, the NPC drops from Chat back to Idle at the next update,
    // ready for the second half of the test.
    npc->DeleteSocialTarget(4242);
    c->Update(100);
    ASSERT_TRUE(InState(c, "Idle"));
    c->QuestCommandPlayAnimation(AnimationSet_Special, true, false);
    c->QuestCommandMove(0, At(4, 0), false);
    EXPECT_TRUE(InState(c, "QuestMove")) << "and so does another quest command";
    npc->ExecuteCommands();
    EXPECT_EQ(reports.animations, 2);

    // The quest move has to end first, so that the animation command finds the NPC idle again.
    c->EndOfPathReached();
    c->QuestCommandPlayAnimation(AnimationSet_Special, false, false);
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Idle")) << "an animation that does not loop ends with its end event";
}

// Ten seconds into a wander an NPC looks for an attraction within 5 of its
// home, takes a spot beside it, watches it for its attraction time, and leaves
// the spot when it goes back to idling.
TEST_F(ControllerNpc2Test, AWandererWatchesAnAttractionNearHomeFromASpotBesideIt) {
    const UniqueId crowd(7, 0, 0, 1), point(7, 0, 0, 2);
    AddChild(AddGroup("Crowd", "Npc Wanderers", {crowd}), AddGroup("Spots", "Wander Points", {point}));
    MakeWanderPoint(point, 20, 0);
    const std::string attractor = "isNpcAttractor = 1\nattractionTimeMin = 3\nattractionTimeMax = 3\n";
    MakeNpc(-7, 0, UniqueId(), false, attractor);  // beyond 5 of home
    MakeNpc(2, 0, UniqueId(), false);              // near, but no attraction
    Npc* show = MakeNpc(4, 0, UniqueId(), false, attractor);
    Npc* npc = MakeNpc(0, 0, crowd);
    ControllerNpc2* c = Brain(npc);
    c->Update(0);
    ASSERT_TRUE(InState(c, "Wander"));

    // The countdown is 10000 ms and the search needs it to fall below zero: after exactly 10000
    // the NPC still heads for x = 20, and one more millisecond sets it off toward the attraction.
    c->Update(10000);
    EXPECT_EQ(WalkingTo(npc), Vec3(20, 0, 0)) << "no search before the countdown runs out";
    c->Update(1);
    // This is a reference to the slot manager's own list, so the count at the end of the test sees
    // the NPC gone without fetching the list again.
    const std::vector<uint32_t>& holders = show->GetDefenseSlotManager()->GetHolders();
    const auto held = std::find(holders.begin(), holders.end(), npc->GetObjectId());
    ASSERT_NE(held, holders.end()) << "a spot beside the attraction";
    // Holders and positions run in parallel: the index at which the NPC stands among the holders
    // is the index of its spot.
    const WorldVec3 spot = show->GetDefenseSlotManager()->GetPositions()[static_cast<size_t>(held - holders.begin())];
    EXPECT_EQ(WalkingTo(npc), spot.GetRegionPosition());

    c->EndOfPathReached();
    ASSERT_TRUE(InState(c, "WatchAttraction"));
    EXPECT_EQ(c->GetCurrentAlly(), show->GetObjectId());
    // Minimum and maximum are both 3 seconds, so the random choice between them has one result. At
    // exactly 3000 ms the NPC still watches; at 3001 it stops and gives up its spot.
    c->Update(3000);
    EXPECT_TRUE(InState(c, "WatchAttraction")) << "its attraction time of 3 seconds";
    c->Update(1);
    EXPECT_TRUE(InState(c, "Idle"));
    EXPECT_EQ(std::count(holders.begin(), holders.end(), npc->GetObjectId()), 0) << "the spot is free again";
}

TEST_F(ControllerNpc2Test, WatchingEndsWithTheAttractionOrTheSpotAndWithoutItsOwnTimeLastsTenToTwentySeconds) {
    Npc* npc = MakeNpc(0, 0);
    ControllerNpc2* c = Brain(npc);
    c->Update(0);
    Npc* plain = MakeNpc(3, 0, UniqueId(), false);
    // Enters the state directly with the watched object as the ally, skipping the countdown, the
    // search and the walk. No spot is taken this way, so LostSlot is called by hand further down.
    const auto watch = [&](uint32_t ally) { c->SetState("WatchAttraction", ControllerAIStateData(0, ally, 0, {})); };

    for (unsigned seed : {1u, 77u}) {
        // The test draws the number first, then seeds again so that the state draws the same one.
        // This works while entering the state makes no other draw before it. The result lies
        // between 10000 and 20000 ms.
        GAME::srand(seed);
        const int expected = GAME::rand() % 10001 + 10000;
        GAME::srand(seed);
        watch(plain->GetObjectId());
        c->Update(expected);
        EXPECT_TRUE(InState(c, "WatchAttraction")) << "one draw, rand() % 10001 + 10000";
        c->Update(1);
        EXPECT_TRUE(InState(c, "Idle"));
    }
    // No object has this id, so the state finds nothing to watch and returns to Idle without
    // waiting for an Update.
    watch(987654);
    EXPECT_TRUE(InState(c, "Idle")) << "an attraction that is gone";
    watch(plain->GetObjectId());
    c->LostSlot();
    EXPECT_TRUE(InState(c, "Idle")) << "the spot was lost";
}

TEST_F(ControllerNpc2Test, AnNpcThatCannotBeAttractedWandersOn) {
    const UniqueId crowd(7, 0, 0, 1), point(7, 0, 0, 2);
    AddChild(AddGroup("Crowd", "Npc Wanderers", {crowd}), AddGroup("Spots", "Wander Points", {point}));
    MakeWanderPoint(point, 20, 0);
    Npc* show = MakeNpc(4, 0, UniqueId(), false, "isNpcAttractor = 1\n");
    Npc* npc = MakeNpc(0, 0, crowd, true, "canBeAttracted = 0\n");
    ControllerNpc2* c = Brain(npc);
    c->Update(0);
    // This is just past the 10000 ms after which a willing NPC would search. The attraction at x =
    // 4 is within 5 of home, so canBeAttracted is what keeps this one on its way to x = 20.
    c->Update(10001);
    EXPECT_EQ(WalkingTo(npc), Vec3(20, 0, 0));
    EXPECT_EQ(std::count(show->GetDefenseSlotManager()->GetHolders().begin(),
                         show->GetDefenseSlotManager()->GetHolders().end(), npc->GetObjectId()),
              0);
    // The group holds a single point, so the round leads back to that same point and the NPC stays
    // in Wander.
    c->EndOfPathReached();
    EXPECT_TRUE(InState(c, "Wander"));
}

TEST_F(ControllerNpc2Test, TheSocialTargetIsTheNearestPlayerOfTheSocialRadiusElseOfTheAlertRadius) {
    SetControllerKeys("npcSocialRadius = 4\nnpcAlertRadius = 10\n");
    auto player = [&](float x, float z) {
        Player* p = Objects().CreateObject<Player>("Player");
        gEngine->GetWorld()->AddEntity(p, WorldCoords(At(x, z)));
        return p->GetObjectId();
    };
    // The cases share one world and nothing is removed between them, so each has its own z. The
    // rows lie 30 apart, well beyond the alert radius of 10, which keeps the players of one case
    // out of the others.
    struct Case {
        float z;
        std::vector<float> players;  // along x
        int expected;                // index into players, -1 for none
        const char* why;
    } cases[] = {
        {0, {}, -1, "nobody about"},
        {30, {8, 3}, 1, "within the social radius"},
        {60, {9, 7}, 1, "none within the social radius: the nearest within the alert radius"},
        {90, {11}, -1, "beyond both"},
    };
    for (const Case& k : cases) {
        ControllerNpc2* c = Brain(MakeNpc(0, k.z));
        std::vector<uint32_t> ids;
        for (float x : k.players) ids.push_back(player(x, k.z));
        // Players are created in the listed order, so the expected index picks the matching id.
        // With players at 9 and 7, neither is within 4 but both are within 10, and the nearer one,
        // index 1, is chosen. No target is reported as 0.
        EXPECT_EQ(c->GetSocialTarget(), k.expected < 0 ? 0u : ids[static_cast<size_t>(k.expected)]) << k.why;
    }
}

}  // namespace
}  // namespace GAME::test
