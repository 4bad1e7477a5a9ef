/*
 * Checks how the object manager hands out ids, finds objects by them and deletes them.
 * DestroyObjectEx takes an object out of the look-up at once and queues it, DestroyPendingObjects
 * deletes the queue, and a plain delete skips the queue altogether. Tracked objects write their
 * ids to the fixture's list as they die, so the tests can compare the exact order of deletion. The
 * last test follows the same removals through the world's list of entities.
 */
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/KeptObjectLookup.h"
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
        // The id is written before the callback runs, so anything the callback deletes comes later
        // in the list.
        if (deletions) deletions->push_back(GetObjectId());
        if (onDelete) onDelete();
    }
    std::vector<uint32_t>* deletions = nullptr;
    std::function<void()> onDelete;
};
GAME_DEFINE_CLASS(Tracked, Entity)

class Bookkeeping : public EngineTest {
protected:
    // With id 0 the manager picks the next free id; any other value is used as given.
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
    // The objects have ids 1 to 8, so the queue holds ids 6, 3, 8, 1, 4, 7. Deleting id 8 directly
    // leaves five.
    for (int i : {5, 2, 7, 0, 3, 6}) Objects().DestroyObjectEx(objects[i], "Test", i);
    Objects().DestroyObjectEx(objects[2], "Test", 9);  // already pending: ignored
    delete objects[7];                                 // deleted directly while pending
    EXPECT_EQ(Objects().GetNumPendingObjects(), 5u);
    deleted.clear();
    EXPECT_EQ(Objects().DestroyPendingObjects(2), 2);
    EXPECT_EQ(deleted, (std::vector<uint32_t>{6, 3}));
    // A destructor that destroys another object queues it behind the rest.
    objects[0]->onDelete = [&] { Objects().DestroyObjectEx(objects[1], "Test", 10); };
    // Ids 1, 4 and 7 remain, and deleting 1 queues 2, which the same call reaches: four in all.
    // The -1 sets no limit. Id 5 was never destroyed and is the one object left.
    EXPECT_EQ(Objects().DestroyPendingObjects(-1), 4);
    EXPECT_EQ(deleted, (std::vector<uint32_t>{6, 3, 1, 4, 7, 2}));
    EXPECT_EQ(Objects().GetNumPendingObjects(), 0u);
    EXPECT_EQ(Objects().GetNumObjects(), 1u);
    // Six queued at first and one from the destructor; neither the repeated request nor the direct
    // delete adds a record.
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
    // Reset has to look for the lowest id again after each deletion. A list of ids taken at the
    // start would miss 5 and 50.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{3, 7, 12, 5, 40, 50, 90}));
    EXPECT_EQ(Objects().GetNumObjects(), 0u);
}

TEST_F(Bookkeeping, IdsOfEveryHostAndFarPagesAreFoundAndForgotten) {
    // An id holds the host in its top 4 bits and a counter in the lower 28, and the look-up works
    // in pages of 1024 ids. The cases sit at the edges of both.
    const struct {
        uint32_t id;
        const char* why;
    } cases[] = {
        {1u, "the first id of the machine"},
        {1023u, "the last slot of a page"},
        {1024u, "the first slot of the next"},
        {0x0FFFFFFFu, "the last counter of the server"},
        {0x10000000u, "a peer's counter 0, which a packet may name"},
        {0x3000ABCDu, "another host, far into its ids"},
        {0xF0000001u, "the last host"},
    };
    for (const auto& c : cases) ASSERT_NE(Make(c.id), nullptr) << c.why;
    EXPECT_EQ(Objects().GetNumObjects(), std::size(cases));
    for (const auto& c : cases) {
        Object* found = Objects().GetObject(c.id);
        ASSERT_NE(found, nullptr) << c.why;
        EXPECT_EQ(found->GetObjectId(), c.id) << c.why;
    }
    // Mostly neighbours of the ids in use, such as 0x3000ABCC beside 0x3000ABCD, so a slot that is
    // empty in a page that exists is tried as well as a page that does not.
    for (uint32_t never : {0u, 2u, 1025u, 0x0FFFFFFEu, 0x20000000u, 0x3000ABCCu, 0xF0000000u, 0xFFFFFFFFu})
        EXPECT_EQ(Objects().GetObject(never), nullptr) << std::hex << never;

    delete Objects().GetObject(1024u);  // deleted directly
    Objects().DestroyObjectEx(Objects().GetObject(0x3000ABCDu), "Test", 1);
    EXPECT_EQ(Objects().GetObject(1024u), nullptr);
    EXPECT_EQ(Objects().GetObject(0x3000ABCDu), nullptr) << "unreachable as soon as it is destroyed";
    // An object waiting for deletion no longer counts, the same as one already deleted.
    EXPECT_EQ(Objects().GetNumObjects(), std::size(cases) - 2);
    Objects().DestroyPendingObjects();
    ASSERT_NE(Make(0x3000ABCDu), nullptr) << "the page given back is made again";

    deleted.clear();
    Objects().Reset();
    // 1024 is absent because it was deleted above, while 0x3000ABCD is back because it was made
    // again.
    EXPECT_EQ(deleted, (std::vector<uint32_t>{1u, 1023u, 0x0FFFFFFFu, 0x10000000u, 0x3000ABCDu, 0xF0000001u}))
        << "the lowest id first, whatever its host";
    for (const auto& c : cases) EXPECT_EQ(Objects().GetObject(c.id), nullptr) << c.why;
}

TEST_F(Bookkeeping, AnIdTakenAgainWhileItsOldObjectWaitsNamesTheNewOne) {
    Tracked* old = Make(77);
    Objects().DestroyObjectEx(old, "Test", 1);
    // The id is free as soon as its object is queued. The old object's destructor must then clear
    // the table entry only if the entry still names that object.
    Tracked* fresh = Make(77);
    ASSERT_NE(fresh, nullptr);
    Objects().DestroyPendingObjects();
    EXPECT_EQ(deleted, (std::vector<uint32_t>{77}));
    EXPECT_EQ(Objects().GetObject(77), fresh) << "the old object's deletion leaves the new one listed";
    EXPECT_EQ(Objects().GetNumObjects(), 1u);
}

// A kept look-up answers as GetObject would after every kind of change of
// the table, including an id taken again by an object of another class.
TEST_F(Bookkeeping, AKeptLookUpAnswersAsAFreshOneAfterEveryChange) {
    KeptObjectLookup<Tracked> kept;
    auto expectFresh = [&](uint32_t id, const char* why) {
        EXPECT_EQ(kept.Get(id), Objects().GetObject<Tracked>(id)) << why;
    };
    // The answer here is null, and it must not be kept once id 5 is listed.
    expectFresh(5, "an id never listed");
    Tracked* first = Make(5);
    expectFresh(5, "listed since the last look-up");
    expectFresh(5, "asked again with nothing changed");
    Make(6);
    expectFresh(6, "another id");
    expectFresh(5, "back to the first id");
    Objects().DestroyObjectEx(first, "Test", 1);
    expectFresh(5, "destroyed: no longer found, though not yet deleted");
    Objects().DestroyPendingObjects();
    expectFresh(5, "deleted");
    // The id is in use again, but by a plain Entity, so the typed look-up has to give null and not
    // the new object.
    Objects().CreateObject<Entity>("Entity", 5);
    expectFresh(5, "the id taken again by an object of another class");
    Tracked* again = Make(7);
    expectFresh(7, "a new object");
    // A direct delete bypasses DestroyObjectEx, so the kept pointer has to be dropped on this path
    // too or it would dangle.
    delete again;
    expectFresh(7, "deleted directly");
}

// An object made under an id chosen elsewhere (a peer's replica, say) keeps
// it: new ids pass over it, so no two live objects ever share an id.
TEST_F(Bookkeeping, NewIdsPassOverIdsAlreadyTaken) {
    Tracked* chosen = Make(3);
    // Same counter 4 but under host 2, so it does not stop host 0 from using its own 4 below.
    Make(0x20000004u);
    std::vector<uint32_t> made;
    for (int i = 0; i < 4; ++i) made.push_back(Make()->GetObjectId());
    EXPECT_EQ(made, (std::vector<uint32_t>{1, 2, 4, 5}));
    EXPECT_EQ(Objects().GetObject(3), chosen);
    Objects().DestroyObjectEx(chosen, "Test", 1);
    // Six were made and none deleted yet: five live and one pending.
    EXPECT_EQ(Objects().GetNumObjectsMade(), Objects().GetNumObjects() + Objects().GetNumPendingObjects());
    EXPECT_EQ(Objects().GetNumObjectsOfHost(0), 4u);
    EXPECT_EQ(Objects().GetNumObjectsOfHost(2), 1u);
    Objects().SetNextObjectCounter(0x0FFFFFFFu);
    Make(0x0FFFFFFFu);
    EXPECT_EQ(Objects().CreateObjectID(), 0u) << "the last counter is taken: no id is left";
}

TEST_F(Bookkeeping, ManyRemovalsKeepTheOrderOfTheRest) {
    World* world = gEngine->GetWorld();
    Region* region = world->AddRegion(1, {0, 0, 0});
    std::vector<Entity*> kept;
    std::vector<Tracked*> all;
    for (int i = 0; i < 300; ++i) {
        Tracked* entity = Make();
        // Spreads the entities over a grid 17 wide, so each has its own position.
        world->AddEntity(entity, WorldCoords(WorldVec3(region, Vec3(float(i % 17), 0, float(i / 17)))));
        all.push_back(entity);
    }
    // By remainder of i: 0 stays, 1 is destroyed and waits for deletion, 2 only leaves the world
    // and lives on as an object. The 100 that stay must keep the order they were added in.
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
    // The world's update also deletes the pending objects, which must not disturb the list a
    // second time.
    world->Update(10);
    EXPECT_EQ(Objects().GetNumPendingObjects(), 0u);
    EXPECT_EQ(world->GetAllEntities(), kept);
    world->RemoveEntity(all[2]);  // no longer placed: nothing happens
    EXPECT_EQ(world->GetAllEntities(), kept);
}

}  // namespace
}  // namespace GAME::test
