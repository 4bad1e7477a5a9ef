/*
 * Runs a small world frame by frame and checks what it does to the entities, paths, timers and
 * groups in it. Two recording actors carry most of the checks: each hook the engine calls appends
 * a line to a vector, and comparing the whole vector pins down both the calls and their order.
 * WorldRun supplies the ground, a region whose origin is at world x 100, so positions given to
 * Spawn are relative to that. Destruction goes in two steps that many tests lean on: an id stops
 * resolving at once, while the object's memory lasts until the frame ends. A test therefore copies
 * ids before calling Update and reads a destroyed probe's members only before the next one.
 */
#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/EffectEntity.h"
#include "Engine/Timer.h"
#include "Engine/EngineRoots.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/Level.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Records what the world asked of it; can destroy itself from inside its update.
class Probe : public Actor {
    GAME_DECLARE_CLASS()
public:
    // The flag belongs to the test, since nothing inside the probe can be read once it is gone;
    // the pointed-to bool has to outlive the probe.
    ~Probe() override {
        if (deleted) *deleted = true;
    }
    void InitialUpdate() override { calls.push_back("initial"); }
    void OnAddToLevel(Level*) override { calls.push_back("add to level"); }
    void OnMoveInLevel(Level*) override { calls.push_back("move in level"); }
    void OnRemoveFromLevel(Level*) override { calls.push_back("remove from level"); }
    // Looks itself up by id before anything else, so the recorded text tells whether the manager
    // still resolves the id while OnDestroy runs. With destroyInOnDestroy set it then asks for its
    // own destruction again, from inside the first request; line number 2 marks that inner call in
    // the destroy records.
    void OnDestroy() override {
        calls.push_back(Singleton<ObjectManager>::Get()->GetObject(GetObjectId()) == this ? "destroying, still found"
                                                                                         : "destroying, lost");
        if (destroyInOnDestroy) Singleton<ObjectManager>::Get()->DestroyObjectEx(this, "Project/Game/Probe", 2);
    }
    // Logs the frame length and the game clock together, so a test can see whether the clock had
    // already moved on when the entity ran.
    void UpdateSelf(int ms) override {
        calls.push_back("update " + std::to_string(ms) + " at " + std::to_string(gEngine->GetGameTime()));
        if (destroySelf) {
            Singleton<ObjectManager>::Get()->DestroyObjectEx(this, "Project/Game/Probe", 1);
            if (reachableAfterDestroy)
                *reachableAfterDestroy = Singleton<ObjectManager>::Get()->GetObject(GetObjectId()) != nullptr;
            calls.push_back("still running");  // members stay valid until the frame ends
        }
    }

    // Tests compare the full contents, so an extra or repeated call fails as surely as a lost one.
    std::vector<std::string> calls;
    bool destroySelf = false;
    bool destroyInOnDestroy = false;
    bool* reachableAfterDestroy = nullptr;
    bool* deleted = nullptr;
};
GAME_DEFINE_CLASS(Probe, Actor)

class Order : public ActorConfigCommand {
public:
    // Holds a reference to the log, not a copy, so the log must still exist when the command is
    // executed. Handing it a probe's own calls puts the command in one sequence with the probe's
    // hooks.
    Order(uint32_t id, std::vector<std::string>& log) : ActorConfigCommand(id), log_(log) {}
    void Execute() override { log_.push_back("command"); }

private:
    std::vector<std::string>& log_;
};

class WorldRun : public EngineTest {
protected:
    // Creates the probe through the object manager, which then does the deleting; the caller gets
    // a pointer to use but not to free. The position is in the region's space: {1, 0, 0} here is
    // world x 101.
    Probe* Spawn(const Vec3& at) {
        Probe* probe = Objects().CreateObject<Probe>("Probe");
        gEngine->GetWorld()->AddEntity(probe, WorldCoords(WorldVec3(region, at)));
        return probe;
    }
    void SetUp() override {
        EngineTest::SetUp();
        // Takes id 1 and an origin off zero, so code that mixes up region and world coordinates
        // gives visibly different answers. Tests that need a second region use id 2.
        region = gEngine->GetWorld()->AddRegion(1, {100, 0, 0});
    }
    Region* region = nullptr;
};

// Goes through add, move and remove twice, first with no level in the region and then with one, so
// the level is the difference between an empty record and three calls.
TEST_F(WorldRun, EntitiesHearOfTheLevelOnlyWhereOneIsLoaded) {
    Probe* outside = Spawn({0, 0, 0});
    outside->SetCoords(WorldCoords(WorldVec3(region, Vec3(1, 0, 0))));
    gEngine->GetWorld()->RemoveEntity(outside);
    EXPECT_TRUE(outside->calls.empty());

    Level level;
    region->SetLevel(&level);
    Probe* inside = Spawn({0, 0, 0});
    inside->SetCoords(WorldCoords(WorldVec3(region, Vec3(1, 0, 0))));
    gEngine->GetWorld()->RemoveEntity(inside);
    EXPECT_EQ(inside->calls, (std::vector<std::string>{"add to level", "move in level", "remove from level"}));
    // The level is a local, so the region lets go of it before it goes out of scope; otherwise the
    // region would be left pointing at a dead object.
    region->SetLevel(nullptr);
}

// Monsters roaming onto ground nobody stood on made grid cells in play,
// frame after frame; a region's ground has its cells from its first
// placement, so walking it grows nothing. A ground too wide to make ahead
// makes its cells as they are stood on.
TEST_F(WorldRun, ARegionsGroundHasItsGridCellsFromItsFirstPlacement) {
    World& world = *gEngine->GetWorld();
    // The size is set before the first Spawn because the first placement is what makes the cells
    // for the ground.
    region->SetSize({64, 16, 64});
    Probe* walker = Spawn({0, 0, 0});
    // Read after the spawn, so the cells made by the first placement are part of the baseline and
    // only growth from walking would show.
    const uint64_t made = world.GetGridGrowthCount();
    // Steps of 4 from 0 to 60 on both axes put the walker at 16 * 16 = 256 places spread over the
    // 64 by 64 ground.
    for (float x = 0; x < 64; x += 4)
        for (float z = 0; z < 64; z += 4) walker->SetCoords(WorldCoords(WorldVec3(region, Vec3(x, 0, z))));
    EXPECT_EQ(world.GetGridGrowthCount(), made);

    // Placed far down the x axis, so that even a million units wide it ends near x -1000000 and
    // stays clear of the first region at 100.
    Region* wide = world.AddRegion(2, {-2000000, 0, 0});
    wide->SetSize({1000000, 16, 1000000});
    // Counted again after the wide region is added and sized, so that the one placement below
    // accounts for the whole difference.
    const uint64_t before = world.GetGridGrowthCount();
    Probe* far = Objects().CreateObject<Probe>("Probe");
    ASSERT_TRUE(world.AddEntity(far, WorldCoords(WorldVec3(wide, Vec3(0, 0, 0)))));
    EXPECT_EQ(world.GetGridGrowthCount(), before + 1) << "only the cell stood on";

    // A region is taken out only once nothing stands in it.
    EXPECT_FALSE(world.RemoveRegion(2));
    world.RemoveEntity(far);
    EXPECT_TRUE(world.RemoveRegion(2));
    EXPECT_EQ(world.GetRegion(2), nullptr);
    // The id was given up by the removal above, so a second removal finds nothing and reports
    // false.
    EXPECT_FALSE(world.RemoveRegion(2));
}

// Frames count from 1, which leaves 0 to mean an entity that has not been updated yet.
TEST_F(WorldRun, TheWorldRecordsTheFrameOfEachEntitysLastUpdate) {
    Probe* probe = Spawn({0, 0, 0});
    EXPECT_EQ(probe->GetLastUpdateFrame(), 0u);
    gEngine->GetWorld()->Update(10);
    gEngine->GetWorld()->Update(10);
    EXPECT_EQ(probe->GetLastUpdateFrame(), 2u);
    EXPECT_EQ(gEngine->GetFrameCount(), 2u);
}

TEST_F(WorldRun, InitialUpdateRunsOnceBeforeTheFirstUpdate) {
    Probe* probe = Spawn({0, 0, 0});
    // Queued before any frame has run, which shows where commands fall: after InitialUpdate and
    // before UpdateSelf of the same frame.
    probe->Enqueue(new Order(probe->GetObjectId(), probe->calls));
    gEngine->GetWorld()->Update(10);
    gEngine->GetWorld()->Update(20);
    // A frame lasts its length: the clocks stand at its end while the entities run.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"initial", "command", "update 10 at 10", "update 20 at 30"}));
    EXPECT_TRUE(probe->IsInitialUpdateDone());
    EXPECT_EQ(gEngine->GetRealTime(), 30u);
    // Pausing splits the two clocks: a frame of 5 takes real time from 30 to 35 and leaves game
    // time at 30.
    gEngine->SetGameTimePaused(true);
    gEngine->GetWorld()->Update(5);
    EXPECT_EQ(gEngine->GetRealTime(), 35u);
    EXPECT_EQ(gEngine->GetGameTime(), 30u) << "game time stands still while paused";
}

// The timer starts at clock 100. Its first Update comes at 140 and its second at 165, so the
// elapsed time is 165 - 140 = 25 and the total is 165 - 100 = 65.
TEST_F(WorldRun, AGameTimerMeasuresBetweenItsUpdates) {
    gEngine->AdvanceTime(100);
    GameTimer timer;
    gEngine->AdvanceTime(40);
    EXPECT_EQ(timer.GetElapsedTime(), 0u) << "read only at an update";
    timer.Update();
    gEngine->AdvanceTime(25);
    timer.Update();
    EXPECT_EQ(timer.GetElapsedTime(), 25u);
    EXPECT_EQ(timer.GetTotalElapsedTime(), 65u);
    timer.Reset();
    // No time passes between Reset and this update, so both readings must be 0; a start time left
    // over from before the reset would show here.
    timer.Update();
    EXPECT_EQ(timer.GetElapsedTime(), 0u);
    EXPECT_EQ(timer.GetTotalElapsedTime(), 0u);
}

// Two requests come from the test (3 and 4) and one from inside OnDestroy (2). The single record
// carries 2: the inner request is the one recorded, and neither it nor the later one runs
// OnDestroy again.
TEST_F(WorldRun, OnDestroyRunsOnceWhileTheIdStillNamesTheEntity) {
    Probe* probe = Spawn({0, 0, 0});
    probe->destroyInOnDestroy = true;
    Objects().DestroyObjectEx(probe, "Project/Game/Probe", 3);
    Objects().DestroyObjectEx(probe, "Project/Game/Probe", 4);
    // Reading the probe here relies on no frame having run since the request, so its memory is
    // still there although its id resolves to nothing.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"destroying, still found"}));
    EXPECT_EQ(Objects().GetObject(probe->GetObjectId()), nullptr);
    ASSERT_EQ(Objects().GetDestroyRecords().size(), 1u) << "destroyed once, from inside its OnDestroy";
    EXPECT_EQ(Objects().GetDestroyRecords()[0].line, 2);
    EXPECT_TRUE(gEngine->GetWorld()->GetAllEntities().empty());
}

TEST_F(WorldRun, ParticlesLiveWhileTheEffectEmitsUnlessATestSaysOtherwise) {
    EffectEntity effect;
    EXPECT_FALSE(effect.HasActiveParticles());
    effect.StartEmitting();
    EXPECT_TRUE(effect.HasActiveParticles());
    effect.StopEmitting();
    EXPECT_FALSE(effect.HasActiveParticles());
    // Set by hand while the effect is stopped, so the answer can come only from the override and
    // not from emitting.
    effect.SetActiveParticles(true);
    EXPECT_TRUE(effect.HasActiveParticles());
}

TEST_F(WorldRun, AnObjectDestroyedInItsOwnUpdateGoesAtTheEndOfTheFrame) {
    bool deleted = false;
    // Starts as true so that false afterwards proves the probe's update ran and looked itself up,
    // not merely that the variable was left alone.
    bool reachable = true;
    Probe* probe = Spawn({0, 0, 0});
    probe->deleted = &deleted;
    probe->reachableAfterDestroy = &reachable;
    probe->destroySelf = true;
    // Copied now because the probe is deleted by the end of the Update below and can't be asked
    // for its id after that.
    uint32_t id = probe->GetObjectId();
    gEngine->GetWorld()->Update(10);
    EXPECT_FALSE(reachable);  // unreachable by id at once
    EXPECT_TRUE(deleted);     // deleted once the frame was over
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    EXPECT_TRUE(gEngine->GetWorld()->GetAllEntities().empty());
    gEngine->GetWorld()->Update(10);  // nothing left to touch
}

// Keeps what the world asked of it in a journal shared with others; may
// count itself in the world through its parent, as a trigger volume does.
class Carried : public Actor {
    GAME_DECLARE_CLASS()
public:
    // The question climbs the chain of attachments: an inner volume asks its parent, which asks
    // its own, until an entity that answers for itself is reached. Without a parent, or with
    // throughParent off, the entity's own membership decides.
    bool IsInWorld() const override {
        const Entity* parent = GetAttachParent();
        return throughParent && parent ? parent->IsInWorld() : Entity::IsInWorld();
    }
    void InitialUpdate() override { journal->push_back(name + " initial"); }
    // Journals first and destroys afterwards, so the parent's line is there even in the frame that
    // removes the child. destroyChild is not cleared here; whoever sets it must reset it before
    // the next frame.
    void UpdateSelf(int) override {
        journal->push_back(name + " update");
        if (destroyChild) Singleton<ObjectManager>::Get()->DestroyObjectEx(destroyChild, "Project/Game/Carried", 1);
    }
    std::string name;
    // Used without a null check by both hooks, so it has to be set before the first frame, and the
    // vector must outlast the actor.
    std::vector<std::string>* journal = nullptr;
    bool throughParent = true;
    Entity* destroyChild = nullptr;
};
GAME_DEFINE_CLASS(Carried, Actor)

TEST_F(WorldRun, AttachedChildrenGoWhereTheirParentGoesAndWithIt) {
    Probe* parent = Spawn({1, 0, 0});
    Probe* child = Objects().CreateObject<Probe>("Probe");
    Probe* grandchild = Objects().CreateObject<Probe>("Probe");
    Probe* kept = Objects().CreateObject<Probe>("Probe");
    Actor unmanaged;  // made without the manager: its maker's to delete
    parent->Attach(child, Coords::Translation({0, 2, 0}), Name());
    child->Attach(grandchild, Coords::Translation({1, 0, 0}), Name());
    parent->Attach(kept, Coords(), Name());
    parent->Attach(&unmanaged, Coords(), Name());
    // The offsets add up along the chain: 1 + 0 + 1 = 2 on x and 0 + 2 + 0 = 2 on y. No frame has
    // run, so attaching itself does the placing.
    EXPECT_EQ(grandchild->GetPosition(), WorldVec3(region, {2, 2, 0})) << "placed when attached";

    // Turned a quarter about the up axis and moved: the offsets turn with it.
    Coords turned = Coords::RotationAxis({0, 1, 0}, 1.5707964f);
    turned.origin = {5, 0, 5};
    parent->SetCoords(WorldCoords(region, turned));
    const Vec3 at = grandchild->GetPosition().GetRegionPosition();
    // {1, 2, 0} is the child's offset {0, 2, 0} plus the grandchild's {1, 0, 0}, turned and moved
    // as one by the parent. The rotation rounds, hence the tolerance.
    EXPECT_NEAR((at - turned.TransformPoint({1, 2, 0})).Length(), 0.0f, 1e-5f);
    // The axes can be compared exactly because both offsets are plain translations and leave the
    // parent's rotation as it is.
    EXPECT_EQ(grandchild->GetCoords().GetRegionCoords().xAxis, turned.xAxis);

    // The grandchild already hangs from the parent through the child, so accepting this would
    // close a loop, and a walk up or down the attachments would have no end.
    grandchild->Attach(parent, Coords(), Name());
    EXPECT_EQ(parent->GetAttachParent(), nullptr) << "a ring of attachments is refused";

    parent->Detach(kept);
    // Taken before the destruction, as the three objects can't be read once the frame below has
    // ended.
    const uint32_t ids[] = {parent->GetObjectId(), child->GetObjectId(), grandchild->GetObjectId()};
    Objects().DestroyObjectEx(parent, "Project/Game/Probe", 5);
    // Destroying the parent reached two levels down before any frame ran; the grandchild's record
    // is still readable at this point.
    EXPECT_EQ(grandchild->calls.back(), "destroying, still found") << "each child's OnDestroy runs";
    gEngine->GetWorld()->Update(10);
    for (uint32_t id : ids) EXPECT_EQ(Objects().GetObject(id), nullptr);
    EXPECT_EQ(Objects().GetObject(kept->GetObjectId()), kept) << "detached first: it stays";
    EXPECT_EQ(unmanaged.GetAttachParent(), nullptr);
}

TEST_F(WorldRun, AChildInTheWorldThroughItsParentIsRunAfterIt) {
    std::vector<std::string> journal;
    auto make = [&](const char* name, bool throughParent) {
        auto* made = Objects().CreateObject<Carried>("Carried");
        made->name = name;
        made->journal = &journal;
        made->throughParent = throughParent;
        return made;
    };
    // The flags make the cases: the parent is placed in the world itself, volume and inner count
    // as present through the chain above them, and effect is attached but answers for itself,
    // having never been added.
    Carried* parent = make("parent", false);
    Carried* volume = make("volume", true);
    Carried* inner = make("inner", true);
    Carried* effect = make("effect", false);
    gEngine->GetWorld()->AddEntity(parent, WorldCoords(WorldVec3(region, {0, 0, 0})));
    parent->Attach(volume, Coords(), Name());
    parent->Attach(effect, Coords(), Name());
    volume->Attach(inner, Coords(), Name());
    gEngine->GetWorld()->Update(10);
    gEngine->GetWorld()->Update(10);
    // Each actor has its initial update directly before its own first update, not in a separate
    // pass for all, and a child's turn comes after its parent's. The second frame repeats the
    // order without the initial updates.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent initial", "parent update", "volume initial", "volume update",
                                                 "inner initial", "inner update", "parent update", "volume update",
                                                 "inner update"}))
        << "only what counts itself in the world is run; an effect that does not is not";
    EXPECT_EQ(volume->GetLastUpdateFrame(), 2u);

    journal.clear();
    // The inner volume is deleted along with the one it hangs from, so its id is kept for the
    // lookup after the frame.
    const uint32_t innerId = inner->GetObjectId();
    parent->destroyChild = volume;  // destroyed in its parent's update: not run, its child neither
    gEngine->GetWorld()->Update(10);
    // The volume is gone by now; leaving the pointer set would have the parent destroy a dead
    // object in a later frame.
    parent->destroyChild = nullptr;
    EXPECT_EQ(journal, std::vector<std::string>{"parent update"});
    EXPECT_EQ(Objects().GetObject(innerId), nullptr) << "gone with the volume";
}

// Covers three kinds of entity: one placed in the world, one that is there only by hanging from
// it, and one the manager did not make, which the unload must not delete.
TEST_F(WorldRun, UnloadingTheWorldDestroysWhatItHolds) {
    Probe* placed = Spawn({0, 0, 0});
    Probe* hanging = Objects().CreateObject<Probe>("Probe");
    placed->Attach(hanging, Coords(), Name());
    Actor unmanaged;
    gEngine->GetWorld()->AddEntity(&unmanaged, WorldCoords(WorldVec3(region, {1, 0, 0})));
    const uint32_t ids[] = {placed->GetObjectId(), hanging->GetObjectId()};
    gEngine->UnloadWorld();
    // No frame runs after the unload to finish the deletions at its end, so the pending ones are
    // carried out by this call.
    Objects().DestroyPendingObjects(-1);
    for (uint32_t id : ids) EXPECT_EQ(Objects().GetObject(id), nullptr);
    EXPECT_FALSE(unmanaged.IsInWorld()) << "not the manager's: only taken out";
    EXPECT_EQ(gEngine->GetWorld()->GetNumEntities(), 0u);
    EXPECT_EQ(gEngine->GetNumWorldUnloads(), 1);
}

TEST_F(WorldRun, ASelfDeletingEffectGoesOnceItsParticlesAreOut) {
    auto* effect = Objects().CreateObject<EffectEntity>("EffectEntity");
    effect->StartEmitting();
    effect->AddToWorld(WorldCoords(WorldVec3(region, {0, 0, 0})), true);
    gEngine->GetWorld()->Update(10);
    // An assertion that stops the test, because the lines after it use the effect and could not if
    // it had gone too early.
    ASSERT_EQ(Objects().GetObject(effect->GetObjectId()), effect) << "still emitting";
    const uint32_t id = effect->GetObjectId();
    effect->StopEmitting();
    // A stopped effect has no active particles left, so this one frame is enough for it to be
    // removed.
    gEngine->GetWorld()->Update(10);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
}

TEST_F(WorldRun, SphereQueriesWorkAcrossRegions) {
    Region* other = gEngine->GetWorld()->AddRegion(2, {110, 0, 0});
    Probe* near = Spawn({1, 0, 0});
    Probe* far = Spawn({50, 0, 0});
    Probe* neighbour = Objects().CreateObject<Probe>("Probe");
    gEngine->GetWorld()->AddEntity(neighbour, WorldCoords(WorldVec3(other, {-8, 0, 0})));  // world x = 102
    std::vector<Probe*> found;
    // The centre is world x 100 with radius 3. Near stands at 101 and neighbour at 102, both
    // inside though in different regions, while far at 150 is out.
    GetObjectsInSphere(found, region, Sphere({0, 0, 0}, 3));
    EXPECT_EQ(found, (std::vector<Probe*>{near, neighbour}));
    (void)far;
}

// The first region spans x 100 to 164 and the second 164 to 228, so x 164 lies on the face they
// share. Height counts too: y 32 is the upper face of both and belongs to neither.
TEST_F(WorldRun, RegionOfAPointAndItsFloor) {
    region->SetSize({64, 32, 64});
    Region* beside = gEngine->GetWorld()->AddRegion(2, {164, 0, 0});
    beside->SetSize({64, 32, 64});
    beside->SetFloorHeight(3.0f);
    World* world = gEngine->GetWorld();
    EXPECT_EQ(world->GetRegionContainingPoint({100, 0, 0}), region) << "lower faces belong to the region";
    EXPECT_EQ(world->GetRegionContainingPoint({164, 5, 63}), beside) << "upper faces to the next";
    EXPECT_EQ(world->GetRegionContainingPoint({99, 0, 0}), nullptr);
    EXPECT_EQ(world->GetRegionContainingPoint({120, 32, 0}), nullptr);

    // Only the height changes: 9 becomes the floor's 3, with x, z and the region kept.
    WorldVec3 point(beside, {1, 9, 2});
    EXPECT_TRUE(point.TranslateToFloor());
    EXPECT_EQ(point, WorldVec3(beside, {1, 3, 2}));
    WorldVec3 nowhere;
    EXPECT_FALSE(nowhere.TranslateToFloor());
}

TEST_F(WorldRun, DistancesAndGroundHitsAcrossRegions) {
    World* world = gEngine->GetWorld();
    Region* beside = world->AddRegion(2, {110, 0, 0});
    beside->SetFloorHeight(1.0f);
    // The two points are 3 apart on x and 4 on z, which makes 5; subtracting the region positions
    // without their origins would give 7 on x instead.
    EXPECT_FLOAT_EQ(world->GetDistance(WorldVec3(region, {1, 0, 0}), WorldVec3(beside, {-6, 0, 4})), 5.0f)
        << "world x 101 to 104, z 0 to 4";
    EXPECT_FLOAT_EQ(world->GetDistance(WorldCoords(WorldVec3(region, {0, 0, 0})), WorldCoords(WorldVec3(region, {0, 4, 3}))),
                    5.0f);

    struct Case {
        // Given in the second region's space, whose floor is at height 1. For the slanting ray the
        // drop is 4 - 1 = 3, so the distance is 3 / 0.8 = 3.75 and x moves by 0.6 * 3.75 = 2.25.
        Vec3 from, direction;
        bool hits;
        float distance;
        Vec3 point;
        const char* why;
    } cases[] = {
        {{2, 5, 3}, {0, -1, 0}, true, 4.0f, {2, 1, 3}, "straight down onto the floor at 1"},
        {{0, 4, 0}, {0.6f, -0.8f, 0}, true, 3.75f, {2.25f, 1, 0}, "slanting: the point lies along the ray"},
        {{0, 4, 0}, {0, 1, 0}, false, kInfinity, {7, 7, 7}, "upwards: no hit, the point left alone"},
        {{0, 0, 0}, {0, -1, 0}, false, kInfinity, {7, 7, 7}, "from below the floor"},
    };
    for (const Case& c : cases) {
        float distance = 0.0f;
        // Starts in the first region at a position no case can hit, so a hit must replace both
        // region and position, and a miss that wrote to either would be noticed.
        WorldVec3 point(region, {7, 7, 7});
        PhysicsSurface surface = PhysicsSurface_Default;
        EXPECT_EQ(world->GetIntersection(WorldRay(WorldVec3(beside, c.from), c.direction), distance, point, surface),
                  c.hits)
            << c.why;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.why;
        EXPECT_EQ(point.GetRegion(), c.hits ? beside : region) << c.why;
        EXPECT_FLOAT_EQ(point.GetRegionPosition().x, c.point.x) << c.why;
        EXPECT_FLOAT_EQ(point.GetRegionPosition().y, c.point.y) << c.why;
        EXPECT_FLOAT_EQ(point.GetRegionPosition().z, c.point.z) << c.why;
    }
}

TEST_F(WorldRun, InstanceGroupsListTheirChildGroupsInOrder) {
    InstanceGroupManager* groups = InstanceGroupManager::Get();
    // The manager may already hold groups, so ids are reckoned from here: wanderers is base,
    // Square base + 1 and Well base + 2. Adding them as children in reverse shows that the order
    // of adding counts, not the id.
    const int base = groups->GetNumGroups();
    InstanceGroup* wanderers = groups->AddGroup("Village", "Npc Wanderers");
    groups->AddGroup("Square", "Wander Points");
    groups->AddGroup("Well", "Wander Points");
    wanderers->AddChild(base + 2);
    wanderers->AddChild(base + 1);
    EXPECT_EQ(wanderers->GetTypeString(), "Npc Wanderers");
    ASSERT_EQ(wanderers->GetNumChildren(), 2);
    EXPECT_EQ(groups->GetGroup(wanderers->GetChildId(0))->GetName(), "Well") << "in the order added";
    EXPECT_EQ(groups->GetGroup(wanderers->GetChildId(1))->GetName(), "Square");
    EXPECT_EQ(wanderers->GetChildId(2), -1) << "past the end";
    EXPECT_EQ(wanderers->GetChildId(-1), -1);
    // The -1 for an index out of range can be passed straight on, since looking it up gives null.
    EXPECT_EQ(groups->GetGroup(wanderers->GetChildId(2)), nullptr) << "which names no group";
    EXPECT_EQ(groups->GetGroup(base + 1)->GetNumChildren(), 0);
}

TEST_F(WorldRun, FrustumQueryInTheFrustumsRegionAndClass) {
    Region* other = gEngine->GetWorld()->AddRegion(2, {110, 0, 0});
    Probe* inside = Spawn({5, 0, 0});
    Spawn({-5, 0, 0});
    Probe* neighbour = Objects().CreateObject<Probe>("Probe");
    gEngine->GetWorld()->AddEntity(neighbour, WorldCoords(WorldVec3(other, {-2, 0, 0})));  // x = 8 in region
    WorldFrustum frustum;
    frustum.SetRegion(region);
    // A single plane makes the frustum a half space. The probes at 5 and, from the other region,
    // at 8 are on its inner side; the one at -5 is not.
    frustum.AddPlane(Plane({1, 0, 0}, 0));  // x >= 0 of the region
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetEntitiesInFrustum(frustum, &Probe::classInfo, found);
    EXPECT_EQ(found, (std::vector<Entity*>{inside, neighbour}));
    // Emptied so that probes from the first query can't be mistaken for lights found by the
    // second.
    found.clear();
    gEngine->GetWorld()->GetEntitiesInFrustum(frustum, &Light::classInfo, found);
    EXPECT_TRUE(found.empty()) << "no light in view";
}

TEST_F(WorldRun, ALongGameKeepsOnlyTheLatestRecordsOfWhatTheWorldWasAsked) {
    // Every moving creature disturbs the grass and asks for paths each frame:
    // a long game keeps the latest of each, in order, and stops growing.
    World* world = gEngine->GetWorld();
    Probe* probe = Spawn({1, 0, 1});
    // Ten times the number kept goes well beyond the upper bound of twice that number, so a list
    // that merely grew would fail.
    const int n = 10 * int(kRecordsKept) + 7;
    Path path;
    for (int i = 0; i < n; ++i) {
        // The loop index is stored in each kind of record, as strength, size or speed, which lets
        // the checks below tell which calls were kept.
        world->CreateDisturbance(WorldVec3(region, {1, 0, 1}), 1.0f, float(i), false);
        world->FindPath(WorldVec3(region, {0, 0, 0}), WorldVec3(region, {1, 0, 0}), {}, i, 30, path);
        probe->PlayAnimation(0, nullptr, false, float(i), 0);
    }
    const auto& disturbances = world->GetDisturbances();
    const auto& searches = world->GetPathSearches();
    const auto& plays = probe->GetAnimationPlays();
    for (size_t size : {disturbances.size(), searches.size()}) {
        EXPECT_GE(size, kRecordsKept);
        EXPECT_LE(size, 2 * kRecordsKept);
    }
    EXPECT_GE(plays.size(), Actor::kPlaysKept) << "every actor keeps a short record";
    EXPECT_LE(plays.size(), 2 * Actor::kPlaysKept);
    // A capacity of exactly the upper bound shows the buffer is reserved at full size and not
    // regrown while plays are recorded.
    EXPECT_EQ(plays.capacity(), 2 * Actor::kPlaysKept) << "taken whole once";
    // With s records left the first must come from call n - s and the last from n - 1, so a gap, a
    // swap or a stale entry breaks the run.
    for (size_t i = 0; i < disturbances.size(); ++i)
        ASSERT_EQ(disturbances[i].strength, float(n - int(disturbances.size()) + int(i))) << "the latest, in order";
    EXPECT_EQ(searches.back().size, n - 1);
    EXPECT_EQ(plays.back().speed, float(n - 1));
    EXPECT_EQ(plays.front().speed, float(n - int(plays.size())));
}

TEST_F(WorldRun, APathKeepsWhatIsLeftOfItAsMeasuringItAfreshWould) {
    // The length left is kept with the path and refreshed where the walk
    // moves; it must be the very float a fresh sum, leg by leg from where the
    // walk has got to, gives (the movement compares it with its steps).
    World* world = gEngine->GetWorld();
    // The box spans x 4 to 6 and z -1 to 1, across the straight line between the two ends, so the
    // search has to take the way round at z 2.1 and 2.9.
    World::PathBlocker blocker;
    blocker.region = region;
    blocker.box.center = Vec3(5, 0, 0);
    blocker.box.halfSize = Vec3(1, 1, 1);
    blocker.wayRound = {Vec3(3.3f, 0, 2.1f), Vec3(6.7f, 0, 2.9f)};
    world->AddPathBlocker(blocker);
    const WorldVec3 from(region, {0.1f, 0, 0.3f}), to(region, {10.7f, 0, 0.2f});
    // Adds the legs from the walker onwards, in that order, because float sums depend on the order
    // and the results are compared for exact equality. Past the last point nothing is left and the
    // length is 0.
    auto fresh = [](const std::vector<WorldVec3>& points, const WorldVec3& at, size_t next) {
        if (next >= points.size()) return 0.0f;
        float length = (points[next] - at).Length();
        for (size_t i = next + 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).Length();
        return length;
    };
    const std::vector<WorldVec3> points{from, WorldVec3(region, blocker.wayRound[0]),
                                        WorldVec3(region, blocker.wayRound[1]), to};
    // Filled with other points and partly walked first, so progress or a length left over from the
    // old route would spoil the checks after the refill.
    Path path({WorldVec3(region, {50, 0, 50}), WorldVec3(region, {60, 0, 50})});
    WorldVec3 walked;
    path.Advance(3.0f, walked);
    ASSERT_TRUE(world->FindPath(from, to, {}, 1, 30, path)) << "a used path is refilled";
    const Path built(points);
    EXPECT_EQ(path.GetTotalLength(), built.GetTotalLength());
    EXPECT_EQ(path.GetStart(), from);
    EXPECT_EQ(path.GetEnd(), to);
    // Walk both in uneven steps: each time the kept length is the fresh sum,
    // and the step (which starts on the leg the last measure kept) lands
    // where a step measuring every leg afresh lands, facing the same way.
    auto freshStep = [&](WorldVec3& at, size_t& next, float step) {
        Vec3 direction;
        // Carries what is left of the step over to the next leg until the step or the points run
        // out. A step of 0 skips the loop and returns a default direction.
        while (next < points.size() && step > 0.0f) {
            const Vec3 leg = points[next] - at;
            const float length = leg.Length();
            // A leg of no length has no direction and would divide by zero, so the direction of
            // the leg before it stands.
            if (length > 0.0f) direction = leg * (1.0f / length);
            if (length <= step) {
                step -= length;
                // Takes the point itself instead of adding the leg to the position, so rounding
                // does not build up from one corner to the next.
                at = points[next++];
            } else {
                at.Translate(direction * step);
                step = 0.0f;
            }
        }
        return direction;
    };
    WorldVec3 at = from, expected = from;
    // The walk stands on points[0] already, so the first point to head for is 1.
    size_t next = 1;
    // The legs are about 3.67, 3.49 and 4.83 long. The first three steps stay on the first leg,
    // 1.3 and 3.7 each turn a corner, and the final 5.0 is more than the 1.4 or so left, so the
    // walk ends on the last point. The 0.0 checks that standing still changes nothing.
    for (float step : {0.7f, 0.0f, 2.9f, 1.3f, 3.7f, 0.01f, 2.0f, 5.0f}) {
        SCOPED_TRACE(step);
        const Vec3 direction = path.Advance(step, at);
        EXPECT_EQ(direction, freshStep(expected, next, step));
        EXPECT_EQ(at, expected);
        EXPECT_EQ(path.GetLength(), fresh(points, at, next));
    }
    EXPECT_TRUE(path.IsFinished());
    EXPECT_EQ(path.GetLength(), 0.0f);
    EXPECT_FALSE(world->FindPath(from, WorldVec3(nullptr, {1, 0, 1}), {}, 1, 30, path)) << "no region";
}

}  // namespace
}  // namespace GAME::test
