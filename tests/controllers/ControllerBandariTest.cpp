// The Bandari boss: a teleport to the next of its points at each life
// threshold, marching the terracotta warriors of that point.
#include "Game/controllers/ControllerBandari.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/EditorFilter.h"
#include "Engine/InstanceGroupManager.h"
#include "Game/controllers/ControllerTerracotta.h"
#include "Game/world/BandariTeleportPoint.h"
#include "Game/world/Proxy.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {

// A proxy that places the objects a test gives it.
class PlacingProxy : public Proxy {
    GAME_DECLARE_CLASS()
public:
    using Proxy::PlaceObjects;
};
GAME_DEFINE_CLASS(PlacingProxy, Proxy)

namespace {

// Builds the instance groups by which the controller finds its surroundings: the boss's group has
// the teleport points as a child group, and a further group for a point leads to its warriors.
class ControllerBandariTest : public ControllerMonsterTest {
protected:
    // A new group goes to the end of the list, so its index is the count minus one. Groups are
    // linked by these indices, not by pointers.
    static int AddGroup(const char* type, std::vector<UniqueId> members = {}) {
        InstanceGroupManager& groups = *InstanceGroupManager::Get();
        InstanceGroup* group = groups.AddGroup(type, type);
        for (const UniqueId& id : members) group->AddID(id);
        return groups.GetNumGroups() - 1;
    }
    static void AddChild(int parent, int child) { InstanceGroupManager::Get()->GetGroup(parent)->AddChild(child); }
    // Counts up from 1, so the ids made within one test differ and a group member names a single
    // object.
    UniqueId NextId() { return UniqueId(9, 0, 0, ++ids); }
    // A teleport point in the world at (x, 0, 20).
    UniqueId Point(float x) {
        auto* point = Objects().CreateObject<BandariTeleportPoint>("BandariTeleportPoint");
        const UniqueId id = NextId();
        point->SetUniqueID(id);
        gEngine->GetWorld()->AddEntity(point, WorldCoords(At(x, 20)));
        return id;
    }
    // A warrior of its own in the world; its unique id.
    UniqueId Warrior(float x, ControllerTerracotta** out) {
        // The warrior's controller also gets an Update(0), which starts it without passing time,
        // so its states exist before the boss orders a march.
        Monster* m = MakeMonster(x, 40, "", "", "ControllerTerracotta");
        const UniqueId id = NextId();
        m->SetUniqueID(id);
        *out = Objects().GetObject<ControllerTerracotta>(m->GetControllerId());
        (*out)->Update(0);
        return id;
    }
    // The boss in a "Bandari" group with the points in a "Bandari Teleport Points" child.
    ControllerBandari* Boss(const std::vector<UniqueId>& points) {
        Monster* m = MakeMonster(0, 0, "", "", "ControllerBandari");
        const UniqueId id = NextId();
        m->SetUniqueID(id);
        // C++ does not fix which AddGroup runs first, and it makes no difference, since each
        // returns the index of its own group. The groups are in place before the controller is
        // started below.
        AddChild(AddGroup("Bandari", {id}), AddGroup("Bandari Teleport Points", points));
        auto* c = Objects().GetObject<ControllerBandari>(m->GetControllerId());
        c->PostParentAttached();
        c->Update(0);
        c->SetSpecialAttack5Skill(SkillOf(m, "Roar"), 0, 0, 0, SkillUseRange_Any);
        // The cast only records its order here.
        c->AddTemporaryState("UseSkillOnPoint", new ProbeMonsterState(c));
        return c;
    }
    // Each point in a group of its own whose warriors it marches.
    static void WarriorsAt(const UniqueId& point, std::vector<UniqueId> warriors) {
        // The point becomes a member of a second group of the same type as the boss's child group;
        // this one leads on to the warriors. An empty warrior list is enough for a teleport to
        // succeed, as long as the group exists.
        AddChild(AddGroup("Bandari Teleport Points", {point}), AddGroup("Terracotta Warriors", warriors));
    }
    // Takes away the difference to the wanted life, so the values must fall from call to call. The
    // Update is where the controller reacts to the new life.
    static void LifeTo(ControllerBandari* c, float life) {
        Monster* boss = c->GetMonster();
        boss->GetCharacterBio().SubtractLife(boss->GetCurrentLife() - life);
        c->Update(100);
    }

    uint32_t ids = 0;
};

TEST_F(ControllerBandariTest, ThreePointsAreTakenAtThreeQuartersHalfAndAQuarterOfTheStartLife) {
    const std::vector<UniqueId> points = {Point(0), Point(10), Point(20)};
    for (const UniqueId& point : points) WarriorsAt(point, {});
    ControllerBandari* c = Boss(points);
    ASSERT_EQ(c->GetTeleportPoints(), points);
    ASSERT_EQ(c->GetStartLife(), 100.0f);

    // With n = 3 points and 100 life the thresholds are 3/4, 2/4 and 1/4, that is 75, 50 and 25.
    // 75.5 is just above the first, and 74.5, 49.5 and 24.5 are each just below one.
    struct Step {
        float life;
        int next;
        const char* why;
    } steps[] = {
        {75.5f, 0, "above three quarters"}, {74.5f, 1, "below n/(n+1)"}, {49.5f, 2, "below (n-1)/(n+1)"},
        {24.5f, 3, "below (n-2)/(n+1)"},    {1.0f, 3, "every point used"},
    };
    for (const Step& s : steps) {
        LifeTo(c, s.life);
        EXPECT_EQ(c->GetNextPoint(), s.next) << s.why;
        // The cast is a probe state here, so the test reports the arrival itself. Without this
        // call teleports would stay forbidden and the count would stop at 1.
        if (!c->IsTeleportAllowed()) c->Teleported(WorldCoords(At(5, 5)));
    }
    EXPECT_EQ(c->GetMonster()->GetSpawnPoint().GetPosition(), At(5, 5)) << "arrival moves the home";
}

TEST_F(ControllerBandariTest, ATeleportCastsTheFifthSpecialAttackOntoThePointAndWaitsForArrival) {
    const UniqueId point = Point(7);
    WarriorsAt(point, {});
    ControllerBandari* c = Boss({point, Point(30)});
    // Two points put the first threshold at 2/3, about 66.7, so 60 is low enough for one teleport.
    // The 5 used later is below the second, about 33.3, so the open arrival is what holds that one
    // back.
    LifeTo(c, 60);
    EXPECT_EQ(c->GetNextPoint(), 1);
    EXPECT_FALSE(c->IsTeleportAllowed());
    ASSERT_EQ(c->GetNumTemporaryStatesQueued(), 1u);
    // The data read here belongs to the queued cast: it aims the skill at the point's position and
    // names no enemy.
    EXPECT_EQ(c->GetCurrentStateData().GetSkillID(), c->GetSpecialAttack5SkillId());
    EXPECT_EQ(c->GetCurrentStateData().GetPointOfInterest(), At(7, 20));
    EXPECT_EQ(c->GetCurrentStateData().GetEnemyID(), 0u);

    LifeTo(c, 5);
    EXPECT_EQ(c->GetNextPoint(), 1) << "without the arrival no further teleport, however low the life";
    EXPECT_FALSE(c->ClosestEnemyFoundOverride(0, 1.0f)) << "nor through a close enemy";
}

TEST_F(ControllerBandariTest, APointWithoutWarriorsIsTriedAgainUntilItHasThem) {
    const UniqueId point = Point(0);
    ControllerBandari* c = Boss({point});
    // One point means a threshold of 1/2, so at 40 life the attempt is made. Without a warrior
    // group it leaves both the count and the permission as they were.
    LifeTo(c, 40);
    EXPECT_EQ(c->GetNextPoint(), 0) << "the teleport failed and changed nothing";
    EXPECT_TRUE(c->IsTeleportAllowed());
    WarriorsAt(point, {});
    // Life has not changed since the failure, so the update alone brings the retry. The warriors
    // are looked up at the attempt, which is why a group added after the boss was started is
    // found.
    c->Update(100);
    EXPECT_EQ(c->GetNextPoint(), 1);
}

TEST_F(ControllerBandariTest, ABossWithoutPointsNeverTeleports) {
    Monster* m = MakeMonster(0, 0, "", "", "ControllerBandari");
    auto* c = Objects().GetObject<ControllerBandari>(m->GetControllerId());
    c->Update(0);
    EXPECT_TRUE(c->ShouldAlwaysLookForClosestEnemy());
    // This boss belongs to no group and so has no points; even 1 life left leads to no teleport.
    LifeTo(c, 1);
    EXPECT_EQ(c->GetNextPoint(), 0);
    EXPECT_FALSE(c->ClosestEnemyFoundOverride(0, 1.0f));
}

TEST_F(ControllerBandariTest, TheWarriorsOfThePointMarchAlsoWhenAProxyPlacedThem) {
    ControllerTerracotta* listed = nullptr;
    ControllerTerracotta* placed = nullptr;
    ControllerTerracotta* elsewhere = nullptr;
    const UniqueId listedId = Warrior(0, &listed);
    Warrior(10, &placed);
    Warrior(20, &elsewhere);
    Monster* plain = MakeMonster(30, 40);
    Started(plain);

    auto* proxy = Objects().CreateObject<PlacingProxy>("PlacingProxy");
    const UniqueId proxyId = NextId();
    proxy->SetUniqueID(proxyId);
    gEngine->GetWorld()->AddEntity(proxy, WorldCoords(At(10, 60)));
    // placed is not listed in the point's group itself and is reached through the proxy's id.
    // plain comes the same way, which shows that the march depends on the kind of controller.
    std::vector<uint32_t> objects = {placed->GetParentId(), plain->GetObjectId()};
    proxy->PlaceObjects(objects, {WorldCoords(At(10, 40)), WorldCoords(At(30, 40))});

    const UniqueId point = Point(0);
    WarriorsAt(point, {listedId, proxyId});
    ControllerBandari* c = Boss({point});
    LifeTo(c, 40);
    ASSERT_EQ(c->GetNextPoint(), 1);
    EXPECT_TRUE(InState(listed, "AttackMarch"));
    EXPECT_TRUE(InState(placed, "AttackMarch")) << "through the proxy's placed objects";
    EXPECT_FALSE(InState(elsewhere, "AttackMarch")) << "not in the point's group";
    EXPECT_FALSE(InState(Brain(plain), "AttackMarch")) << "a placed monster of another controller is skipped";
}

TEST_F(ControllerBandariTest, ATeleportPointShowsOnlyInTheEditorAndJoinsItsFilter) {
    auto* hidden = Objects().CreateObject<BandariTeleportPoint>("BandariTeleportPoint");
    hidden->InitialUpdate();
    EXPECT_FALSE(hidden->IsVisible());
    EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());

    gEngine->SetEditor(true);
    auto* shown = Objects().CreateObject<BandariTeleportPoint>("BandariTeleportPoint");
    shown->InitialUpdate();
    EXPECT_TRUE(shown->IsVisible());
    EXPECT_EQ(EditorFilter::Get()->GetFilterObjects(), (std::map<uint32_t, int>{{shown->GetObjectId(), 7}}));
    // The object is given up for destruction and then destroyed with the pending ones; the filter
    // is looked at after both steps, when the entry must be gone.
    Objects().DestroyObjectEx(shown, __FILE__, __LINE__);
    Objects().DestroyPendingObjects();
    EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());
    // gEngine is global, so the editor flag is set back before the test ends.
    gEngine->SetEditor(false);
}

}  // namespace
}  // namespace GAME::test
