#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Writes its id to a shared list when deleted; may act from its destructor.
class Tracked : public Entity {
    GAME_DECLARE_CLASS()
public:
    ~Tracked() override {
        if (deletions) deletions->push_back(GetObjectId());
        if (onDelete) onDelete();
    }
    std::vector<uint32_t>* deletions = nullptr;
    std::function<void()> onDelete;
};
GAME_DEFINE_CLASS(Tracked, Entity)

class Bookkeeping : public EngineTest {
protected:
    Tracked* Make(uint32_t id = 0) {
        auto* object = Objects().CreateObject<Tracked>("Tracked", id);
        object->deletions = &deleted;
        return object;
    }
    std::vector<uint32_t> deleted;
};

TEST_F(Bookkeeping, PendingObjectsGoOldestFirstAroundOnesDeletedDirectly) {
    std::vector<Tracked*> objects;
    for (int i = 0; i < 8; ++i) objects.push_back(Make());
    for (int i : {5, 2, 7, 0, 3, 6}) Objects().DestroyObjectEx(objects[i], "Test", i);
    Objects().DestroyObjectEx(objects[2], "Test", 9);  // already pending: ignored
    delete objects[7];                                 // deleted directly while pending
    EXPECT_EQ(Objects().GetNumPendingObjects(), 5u);
    deleted.clear();
    EXPECT_EQ(Objects().DestroyPendingObjects(2), 2);
    EXPECT_EQ(deleted, (std::vector<uint32_t>{6, 3}));
    // A destructor that destroys another object queues it behind the rest.
    objects[0]->onDelete = [&] { Objects().DestroyObjectEx(objects[1], "Test", 10); };
    EXPECT_EQ(Objects().DestroyPendingObjects(-1), 4);
    EXPECT_EQ(deleted, (std::vector<uint32_t>{6, 3, 1, 4, 7, 2}));
    EXPECT_EQ(Objects().GetNumPendingObjects(), 0u);
    EXPECT_EQ(Objects().GetNumObjects(), 1u);
    EXPECT_EQ(Objects().GetDestroyRecords().size(), 7u) << "once per object";
}

TEST_F(Bookkeeping, ResetDeletesTheLowestIdFirstEvenOfObjectsMadeMeanwhile) {
    for (uint32_t id : {40u, 7u, 12u, 90u, 3u}) Make(id);
    // Deleting 12 makes 5 and 50: 5 goes next, 50 after 40.
    Objects().GetObject<Tracked>(12)->onDelete = [&] {
        Make(5);
        Make(50);
    };
    Objects().Reset();
    EXPECT_EQ(deleted, (std::vector<uint32_t>{3, 7, 12, 5, 40, 50, 90}));
    EXPECT_EQ(Objects().GetNumObjects(), 0u);
}

TEST_F(Bookkeeping, ManyRemovalsKeepTheOrderOfTheRest) {
    World* world = gEngine->GetWorld();
    Region* region = world->AddRegion(1, {0, 0, 0});
    std::vector<Entity*> kept;
    std::vector<Tracked*> all;
    for (int i = 0; i < 300; ++i) {
        Tracked* entity = Make();
        world->AddEntity(entity, WorldCoords(WorldVec3(region, Vec3(float(i % 17), 0, float(i / 17)))));
        all.push_back(entity);
    }
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0)
            kept.push_back(all[i]);
        else if (i % 3 == 1)
            Objects().DestroyObjectEx(all[i], "Test", i);
        else
            world->RemoveEntity(all[i]);
    }
    EXPECT_EQ(world->GetNumEntities(), kept.size());
    EXPECT_EQ(world->GetAllEntities(), kept);
    world->Update(10);
    EXPECT_EQ(Objects().GetNumPendingObjects(), 0u);
    EXPECT_EQ(world->GetAllEntities(), kept);
    world->RemoveEntity(all[2]);  // no longer placed: nothing happens
    EXPECT_EQ(world->GetAllEntities(), kept);
}

}  // namespace
}  // namespace GAME::test
