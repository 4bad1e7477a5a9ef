// Placed markers (traffic nodes, apparatus, guard, area of interest, the
// editor-only points) and the module's entity and action filters.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EditorFilter.h"
#include "Engine/LocalizationManager.h"
#include "Engine/Rand.h"
#include "Game/world/Apparatus.h"
#include "Game/world/EntityFilters.h"
#include "Game/world/Guard.h"
#include "Game/world/NpcTrafficNode.h"
#include "Game/world/NpcWanderPoint.h"
#include "Game/world/PatrolPoint.h"
#include "Game/world/PlacedMarkers.h"
#include "tests/world/FixedItemFixture.h"

namespace GAME::test {
namespace {

// Places marker entities from small records, runs frames so that their initial updates happen, and
// checks what they link to, show or register. It also covers a guard, an apparatus and the filters
// that select entities and actions. Links between traffic nodes and entries in the editor filter
// are read after a frame, so those tests call Frame between placing and checking. The editor test
// switches a flag on the shared engine and clears the shared filter, and it must leave both as
// other code expects them.
class PlacedMarkersTest : public FixedItemWorldTest {
protected:
    // Takes the path first and hands MakeItem the record first, so the two strings change places
    // here. Both are plain strings, and a mix-up would still compile.
    template <class T>
    T* Place(const std::string& path, const std::string& record, const Vec3& at = Vec3(30, 0, 30)) {
        return MakeItem<T>(record, path, at);
    }
};

TEST_F(PlacedMarkersTest, TrafficNodesLinkByBaseNameWhicheverStartsFirstAndNeverToThemselves) {
    // The base name alone counts. Both kinds of slash, the directories and the extension are
    // dropped, so this value means Gate and matches Records/Nodes/Gate.dbr.
    const std::string next = "nextTrafficNode = Some\\Other/Dir/Gate.old\n";
    // The linking node first: the later node's initial-update event links it.
    auto* first = Place<NpcTrafficNode>("Records/Nodes/First.dbr", "Class = NpcTrafficNode\n" + next);
    // No node called Gate exists yet, so the link has to stay 0 after this node's own initial
    // update.
    Frame();
    EXPECT_EQ(first->GetNextNodeId(), 0u);
    auto* gate = Place<NpcTrafficNode>("Records/Nodes/Gate.dbr", "Class = NpcTrafficNode\n", Vec3(40, 0, 30));
    Frame();
    EXPECT_EQ(first->GetNextNodeId(), gate->GetObjectId());
    // The direction is the plain difference of the positions, (40, 0, 30) - (30, 0, 30), and is
    // not scaled to length 1.
    EXPECT_EQ(first->GetDirectionToNextNode(), Vec3(10, 0, 0));

    // The linked node first: the later node finds it in the world.
    auto* second = Place<NpcTrafficNode>("Records/Other/Second.dbr", "Class = NpcTrafficNode\n" + next);
    Frame();
    EXPECT_EQ(second->GetNextNodeId(), gate->GetObjectId());

    // A node naming itself, and a later node of the same base name that is not it.
    auto* loop = Place<NpcTrafficNode>("Records/Nodes/Loop.dbr", "Class = NpcTrafficNode\nnextTrafficNode = Loop\n");
    Frame();
    EXPECT_EQ(loop->GetNextNodeId(), 0u) << "a node never links to itself";
    // The directory and extension differ but the base name is again Loop. The first node therefore
    // rejects itself by identity and not by name, and still accepts this one.
    auto* other = Place<NpcTrafficNode>("Records/Elsewhere/Loop.x", "Class = NpcTrafficNode\n");
    Frame();
    EXPECT_EQ(loop->GetNextNodeId(), other->GetObjectId());
    EXPECT_TRUE(first->CanBeFinalDestination());
}

TEST_F(PlacedMarkersTest, ApparatusPausesWithinItsRecordsRange) {
    // Low and high are the bounds in milliseconds. When the maximum is below the minimum, the
    // minimum serves as both, so 3 and 2.999 give exactly 3000.
    const struct {
        const char* keys;
        int low, high;
        const char* why;
    } cases[] = {
        {"apparatusPauseTimeMin = 1.5\napparatusPauseTimeMax = 2.5\n", 1500, 2500, "seconds to milliseconds"},
        {"", 0, 0, "both absent"},
        {"apparatusPauseTimeMin = 3\napparatusPauseTimeMax = 2.999\n", 3000, 3000, "one below the minimum"},
        {"apparatusPauseTimeMin = 3\napparatusPauseTimeMax = 1\n", 3000, 3000, "far below the minimum"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto* apparatus =
            Place<Apparatus>("Records/Apparatus" + std::to_string(n++) + ".dbr", std::string("Class = Apparatus\n") + c.keys);
        ASSERT_NE(apparatus, nullptr);
        // The fixed seed makes the 400 draws repeatable.
        GAME::srand(7);
        // The starting values lie outside the expected pauses, so the first draw replaces both.
        int lowest = 1 << 30, highest = -1;
        for (int i = 0; i < 400; ++i) {
            int pause = apparatus->GetPauseTime();
            lowest = std::min(lowest, pause);
            highest = std::max(highest, pause);
        }
        EXPECT_GE(lowest, c.low) << c.why;
        EXPECT_LE(highest, c.high) << c.why;
        // Where the bounds are equal each draw must be the same, so a spread is asked for only in
        // the case with a real range.
        if (c.low != c.high) {
            EXPECT_GT(highest, lowest) << c.why;
        }
    }
}

TEST_F(PlacedMarkersTest, AGuardIsAnInvinciblePlayerAllyWhateverItsRecord) {
    // The record asks for another team and for a mortal guard, so the checks below show that
    // neither key has an effect.
    auto* guard = Place<Guard>("Records/Creatures/Guard.dbr", "Class = Guard\nteam = 3\ninvincible = 0\n");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetTeam(), TeamManager::DefaultPlayerTeam());
    EXPECT_TRUE(guard->IsInvincible());
}

TEST_F(PlacedMarkersTest, AnAreaOfInterestNamesItselfOnTheDetailMap) {
    // Both tags are set before the area is asked for its name: one supplies the format and the
    // other the text that replaces the key tagGardens.
    LocalizationManager::Instance()->SetTag("SimpleStringFormat", "%ls");
    LocalizationManager::Instance()->SetTag("tagGardens", "The Gardens");
    auto* area = Place<AreaOfInterest>("Records/Areas/Gardens.dbr",
                                       "Class = AreaOfInterest\nAreaDescription = tagGardens\nradius = 12\n");
    // The tint is not in the record, so it is the class's own value, while the radius of 12 comes
    // from the record.
    EXPECT_EQ(area->GetTintColor(), (Color{1.0f, 0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(area->GetRadius(), 12.0f);
    // One entry is there beforehand, so the area's own entry must land at index 1. An
    // implementation that cleared the list would leave a size of 1.
    std::vector<MinimapGameNugget> nuggets(1);
    area->AppendDetailMapData(nuggets);
    ASSERT_EQ(nuggets.size(), 2u) << "appends, keeping what was there";
    EXPECT_EQ(nuggets[1].type, 6);
    EXPECT_EQ(nuggets[1].name, u"The Gardens");
    EXPECT_EQ(nuggets[1].position, At(30, 0, 30));
    EXPECT_EQ(nuggets[1].direction, Vec3(0, 0, 1));
}

// Each marker that shows only in the editor, with its editor filter type (0: none).
struct EditorMarker {
    const char* className;
    int filterType;
};
// A filter type of 0 still expects the marker to be visible in the editor, but to have no entry in
// the filter.
constexpr EditorMarker kEditorMarkers[] = {
    {"AreaOfInterest", 0},   {"HallOfFameCamera", 0}, {"HallOfFameStand", 0}, {"NpcWanderPoint", 6},
    {"PatrolPoint", 5},      {"PlayerSpawnPoint", 0}, {"ScriptPoint", 0},     {"NpcTrafficNode", 1},
};

TEST_F(PlacedMarkersTest, MarkersShowAndRegisterOnlyInTheEditor) {
    for (bool editor : {false, true}) {
        // The mode is set and the filter emptied before any marker is made, so creation and first
        // frame see the same mode and entries from the earlier pass cannot count.
        gEngine->SetEditor(editor);
        EditorFilter::Get()->Clear();
        std::vector<Actor*> made;
        // The suffix E gives the second pass its own record paths. The classes differ, so the
        // markers are kept as Actor pointers.
        for (const EditorMarker& m : kEditorMarkers)
            made.push_back(Place<Actor>(std::string("Records/Markers/") + m.className + (editor ? "E" : "") + ".dbr",
                                        std::string("Class = ") + m.className + "\n"));
        Frame();
        for (size_t i = 0; i < made.size(); ++i) {
            const EditorMarker& m = kEditorMarkers[i];
            ASSERT_NE(made[i], nullptr) << m.className;
            EXPECT_EQ(made[i]->IsVisible(), editor) << m.className;
            // The filter maps object ids to filter types. The iterator is read further down only
            // after it has been compared with end.
            auto found = EditorFilter::Get()->GetFilterObjects().find(made[i]->GetObjectId());
            bool registered = found != EditorFilter::Get()->GetFilterObjects().end();
            EXPECT_EQ(registered, editor && m.filterType != 0) << m.className;
            if (registered) {
                EXPECT_EQ(found->second, m.filterType) << m.className;
            }
        }
        for (Actor* actor : made) {
            // Each marker leaves the world before it is destroyed. The filter is checked after the
            // pending destructions have run, because unregistering is part of the destruction.
            gEngine->GetWorld()->RemoveEntity(actor);
            Objects().DestroyObjectEx(actor, __FILE__, __LINE__);
        }
        Objects().DestroyPendingObjects();
        EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty()) << "destroyed markers unregister";
    }
    // The flag lives on the engine object and not in the markers, so it is put back by hand.
    gEngine->SetEditor(false);
}

TEST_F(PlacedMarkersTest, AScriptPointCollidesWithNothingAndIsBoxedByItsRadius) {
    auto* point = Place<ScriptPoint>("Records/Script/Point.dbr", "Class = ScriptPoint\nscriptCharacter = Bob\nsequenceNum = 3\n");
    EXPECT_EQ(point->GetDefaultMeshFile(), "System/Meshes/Sphere.msh");
    EXPECT_EQ(point->GetScriptCharacter(), "Bob");
    EXPECT_EQ(point->GetSequenceNumber(), 3);
    // Two boxes are involved. The collision box has no size, while the object-space box follows
    // the radius, so 2.5 gives a half size of 2.5 on each axis.
    EXPECT_EQ(point->GetCollisionBox(0).halfSize, Vec3());
    EXPECT_FALSE(point->CanCollide(nullptr));
    point->SetRadius(2.5f);
    EXPECT_EQ(point->GetObjectSpaceBoundingBox().halfSize, Vec3(2.5f, 2.5f, 2.5f));
}

TEST_F(PlacedMarkersTest, EntityFiltersTestTheClassOrTheServerSpawn) {
    auto* voice = MakeVoicePlayer(Vec3(1, 0, 1));
    auto* monster = MakeMonster(Vec3(2, 0, 2));
    auto* node = Place<NpcTrafficNode>("Records/Nodes/N.dbr", "Class = NpcTrafficNode\n");
    auto* spawn = Place<PlayerSpawnPoint>("Records/Spawn/P.dbr", "Class = PlayerSpawnPoint\n");
    auto* stand = Place<HallOfFameStand>("Records/Fame/S.dbr", "Class = HallOfFameStand\n");
    // The table below holds references to these filters, so they must be named objects that
    // outlive it.
    const FilterGetAllPlayers allPlayers;
    const FilterGetAllTrafficNodes allNodes;
    const FilterGetPlayerSpawnPoint spawnPoint;
    const FilterGetSpawnObjects spawnObjects;
    // The last three rows use a filter that asks the entity whether the server should spawn it,
    // and not for its class. That filter must also turn down a null pointer.
    const struct {
        const FilterFunction<Entity>& filter;
        const Entity* entity;
        bool passes;
        const char* why;
    } cases[] = {
        {allPlayers, voice, true, "a Player subclass"},
        {allPlayers, player, true, "a Player"},
        {allPlayers, monster, false, "a monster"},
        {allNodes, node, true, "a traffic node"},
        {allNodes, spawn, false, "a spawn point"},
        {spawnPoint, spawn, true, "a spawn point"},
        {spawnPoint, stand, false, "a hall-of-fame stand"},
        {spawnObjects, stand, true, "ShouldServerSpawn is true"},
        {spawnObjects, spawn, false, "ShouldServerSpawn is false"},
        {spawnObjects, nullptr, false, "no entity"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.filter(c.entity), c.passes) << c.why;

    std::vector<Entity*> players;
    gEngine->GetWorld()->GetEntities(players, allPlayers, 2);
    // Comparing vectors checks the order as well as the members: the player comes before the voice
    // player, and the monster is left out.
    EXPECT_EQ(players, (std::vector<Entity*>{player, voice}));

    CharacterAction action(voice->GetObjectId());
    EXPECT_TRUE(FilterCharacterAction()(&action));
    EXPECT_TRUE(FilterMountAction()(&action));
    // This filter passes even without an action, so it must not read through its argument.
    EXPECT_TRUE(FilterMountedCharacterAction()(nullptr));
}

}  // namespace
}  // namespace GAME::test
