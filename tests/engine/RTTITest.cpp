/*
 * Checks the class records that describe the inheritance tree and the creation of objects through
 * them. A record links itself to its parent when built and unlinks when destroyed, and a factory
 * is found by walking down from a root by class name. The object manager adds ids, typed look-up
 * and loading from database records on top, and its refusals are followed through return values,
 * log lines, destroy records and counts of live instances. Those counts are static and outlast a
 * single test, so objects have to be deleted before the next count is taken.
 */
#include <new>

#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/ObjectManager.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Creature, Beast and Wolf form a chain three deep below Actor, which gives the tests a parent, a
// grandparent and a sideways mismatch to ask about.
class Creature : public Actor {
    GAME_DECLARE_CLASS()
};
class Beast : public Creature {
    GAME_DECLARE_CLASS()
};
class Wolf : public Beast {
    GAME_DECLARE_CLASS()
};
// Counts its live instances, so a leaked one shows without the leak checker.
class Counted : public Object {
    GAME_DECLARE_CLASS()
public:
    Counted() { ++live; }
    ~Counted() override { --live; }
    static inline int live = 0;
};
GAME_DEFINE_CLASS(Creature, Actor)
GAME_DEFINE_CLASS(Beast, Creature)
GAME_DEFINE_CLASS(Wolf, Beast)
// Makes from records every record of its "makes" list while it loads, as a
// creature makes its controller; what it made goes with it.
class Maker : public Object {
    GAME_DECLARE_CLASS()
public:
    Maker() { ++live; }
    // Only queues its children for deletion, so a whole chain goes as DestroyPendingObjects works
    // through a queue that grows while it runs.
    ~Maker() override {
        --live;
        // A child that is already gone is no longer found by its id and is skipped.
        for (uint32_t id : made)
            if (Object* object = Singleton<ObjectManager>::Get()->GetObject(id))
                Singleton<ObjectManager>::Get()->DestroyObjectEx(object, "test", 1);
    }
    // Runs while this object is itself still being created, so creations nest one inside the
    // other. A child that is refused comes back null and is not noted.
    void Load(const LoadTable& table) override {
        std::vector<std::string> names;
        table.GetStringArray("makes", names);
        for (const std::string& name : names)
            if (Object* object = Singleton<ObjectManager>::Get()->CreateObjectFromFile(name))
                made.push_back(object->GetObjectId());
    }
    // Ids and not pointers, because a child may be deleted before its maker.
    std::vector<uint32_t> made;
    static inline int live = 0;
};
GAME_DEFINE_CLASS(Counted, Object)
GAME_DEFINE_CLASS(Maker, Object)

void* NoFactory() { return nullptr; }

TEST(ClassRegistry, IsAFollowsTheParentChain) {
    EXPECT_TRUE(Beast::classInfo.IsA(Beast::classInfo));    // itself
    EXPECT_TRUE(Wolf::classInfo.IsA(Creature::classInfo));  // grandparent
    EXPECT_TRUE(Wolf::classInfo.IsA(Object::classInfo));    // up to the engine's root
    EXPECT_FALSE(Creature::classInfo.IsA(Beast::classInfo));  // parent is not its child
    // HasAncestor looks strictly above the class, whereas IsA also accepts the class itself.
    EXPECT_FALSE(Object::classInfo.HasAncestor(Object::classInfo));
}

TEST(ClassRegistry, ARecordWithAnEqualNameIsTheSameClass) {
    // The twin is a separate record with another parent, so the matches below can rest only on the
    // name.
    RTTI_ClassInfo twin("Beast", &Object::classInfo, &NoFactory);
    EXPECT_TRUE(twin.Equals(Beast::classInfo));
    EXPECT_TRUE(Wolf::classInfo.IsA(twin));
}

TEST(ClassRegistry, AChildBuiltBeforeItsParentIsFoundBelowIt) {
    // Zero-filled memory plays the part of a static object whose constructor has not run yet. The
    // child links itself to that address first, and constructing the parent must keep the link.
    alignas(RTTI_ClassInfo) unsigned char storage[sizeof(RTTI_ClassInfo)] = {};
    auto* parent = reinterpret_cast<RTTI_ClassInfo*>(storage);
    {
        RTTI_ClassInfo child("LateChild", parent, &Wolf::RTTI_new);
        new (storage) RTTI_ClassInfo("LateParent", &Object::classInfo, &NoFactory);
        EXPECT_EQ(parent->GetChildCount(), 1);
        EXPECT_EQ(parent->GetChild(0), &child);
        // Gives back a new object, not a factory: LateChild was registered with Wolf's, so a Wolf
        // is made and has to be deleted here.
        Object* made = static_cast<Object*>(Object::classInfo.FindFactory("LateChild"));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->GetClassInfo().IsA(Wolf::classInfo));
        delete made;
    }
    EXPECT_EQ(parent->GetChildCount(), 0);
    // The parent was built in place, so its destructor has to be called by hand; that takes it off
    // Object's children before the storage goes.
    parent->~RTTI_ClassInfo();
}

TEST(ClassRegistry, RemovingAMiddleChildKeepsTheOrder) {
    RTTI_ClassInfo root("Root", nullptr, &NoFactory);
    RTTI_ClassInfo a("A", &root, &NoFactory);
    RTTI_ClassInfo c("C", &root, &NoFactory);
    {
        // B joins after A and C. It is taken out (2 left), put back (3), and removed by its own
        // destructor at the end of the scope, which must leave A and C at 0 and 1.
        RTTI_ClassInfo b("B", &root, &NoFactory);
        root.RemoveChild(&b);  // B is gone; removing it again in its destructor changes nothing
        EXPECT_EQ(root.GetChildCount(), 2);
        root.AddChild(&b);
        EXPECT_EQ(root.GetChildCount(), 3);
    }
    ASSERT_EQ(root.GetChildCount(), 2);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(1), &c);
}

class Registry : public EngineTest {};

TEST_F(Registry, CreationByNameIsExactAndCaseSensitive) {
    Object* wolf = Objects().CreateObject<Object>("Wolf");
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(&wolf->GetClassInfo(), &Wolf::classInfo);
    EXPECT_NE(wolf->GetObjectId(), 0u);
    EXPECT_EQ(Objects().CreateObject<Object>("wolf"), nullptr);
    EXPECT_EQ(Objects().CreateObject<Object>("NoSuchClass"), nullptr);
    // Asking for an unknown class by name is quiet, unlike a record that names one, which logs a
    // line.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Registry, TypedCreationRefusesAnotherClass) {
    // The Creature is made first and found to be no Wolf afterwards, so it has to be destroyed
    // again; the single destroy record shows that it was.
    EXPECT_EQ(Objects().CreateObject<Wolf>("Creature"), nullptr);
    EXPECT_EQ(Objects().GetNumObjects(), 0u);
    ASSERT_EQ(Objects().GetDestroyRecords().size(), 1u);
    EXPECT_EQ(Objects().GetDestroyRecords()[0].className, "Creature");
}

TEST_F(Registry, CreationWithoutAnIdLogsAndFails) {
    // One past the largest 28-bit counter. Used as it is, it would run into the host bits and name
    // another host's object.
    Objects().SetNextObjectCounter(0x10000000u);  // counter exhausted
    EXPECT_EQ(Objects().CreateObject<Object>("Wolf"), nullptr);
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{"Unable to create object \"Wolf\", ObjectID could not be created."});
}

TEST_F(Registry, AnIdThatNamesALiveObjectIsRefused) {
    Wolf* first = Objects().CreateObject<Wolf>("Wolf", 77);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Objects().CreateObject<Wolf>("Wolf", 77), nullptr);
    EXPECT_EQ(Objects().GetObject(77), first);
    EXPECT_EQ(log.Texts(1).size(), 1u);
}

TEST_F(Registry, CreationFromARecordUnderAUsedIdMakesNothing) {
    AddRecord("Records/Counted.dbr", "Class = Counted\n");
    Object* first = Objects().CreateObjectFromFile("Records/Counted.dbr", 77);
    ASSERT_NE(first, nullptr);
    // Drops whatever the first creation logged, so the comparison below sees only the refusal.
    log.Clear();
    EXPECT_EQ(Objects().CreateObjectFromFile("Records/Counted.dbr", 77), nullptr);
    EXPECT_EQ(Counted::live, 1) << "no second object made and left behind";
    EXPECT_EQ(Objects().GetObject(77), first);
    EXPECT_EQ(log.Texts(1),
              std::vector<std::string>{"Unable to create object \"Counted\", ObjectID 77 is already in use."});

    AddRecord("Records/Odd.dbr", "Class = NoSuchClass\n");
    log.Clear();
    EXPECT_EQ(Objects().CreateObjectFromFile("Records/Odd.dbr"), nullptr);
    EXPECT_EQ(log.Texts(1), std::vector<std::string>{
                                "Unable to create object from \"Records/Odd.dbr\": unknown class \"NoSuchClass\"."});
    EXPECT_EQ(Object::classInfo.FindClass("Counted"), &Counted::classInfo);
    // Class names are matched with their case, as in creation by name.
    EXPECT_EQ(Object::classInfo.FindClass("counted"), nullptr);
    EXPECT_EQ(Counted::live, 1) << "looking a class up makes no object";
}

TEST_F(Registry, CreationFromARecordOfAnotherClassDestroysIt) {
    AddRecord("Records/Creatures/Pup.dbr", "Class = Creature\n");
    EXPECT_EQ(Objects().CreateObjectFromFile<Wolf>("Records/Creatures/Pup.dbr"), nullptr);
    ASSERT_EQ(Objects().GetDestroyRecords().size(), 1u);
    // The engine's own call gives this file and line as the place of the destruction, and both are
    // expected exactly.
    EXPECT_EQ(Objects().GetDestroyRecords()[0].file, "..\\Engine/ObjectManager");
    EXPECT_EQ(Objects().GetDestroyRecords()[0].line, 25);
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetNumObjects(), 0u);
}

TEST_F(Registry, CreationFromARecordNamesAndLoadsTheObject) {
    AddRecord("Records/Creatures/Wolf.dbr", "Class = Wolf\n");
    // Case and the direction of the slashes do not matter for finding the record, but the object
    // keeps the name as it was asked for.
    Wolf* wolf = Objects().CreateObjectFromFile<Wolf>("records\\creatures\\wolf.DBR");
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->GetObjectName(), "records\\creatures\\wolf.DBR");
    EXPECT_EQ(Objects().CreateObjectFromFile<Wolf>("Records/Creatures/None.dbr"), nullptr);
}

// Records name records; a chain that comes back to a record still being made,
// or runs deeper than the bound, is refused whole with one line, and nothing
// of it stays behind.
TEST_F(Registry, RecordsThatNameEachOtherAreRefused) {
    // R0 -> R1 -> … -> R<n-1>, each making the next.
    auto chain = [](size_t n) {
        std::vector<std::pair<std::string, std::string>> records;
        for (size_t i = 0; i < n; ++i)
            records.push_back({"R" + std::to_string(i),
                               "Class = Maker\n" + (i + 1 < n ? "makes = R" + std::to_string(i + 1) + "\n" : "")});
        return records;
    };
    // In a chain of 33, R0 to R31 are the 32 records still being made when R32 is asked for. The
    // line therefore lists 32 names, then the one refused.
    std::string deepLine = "Unable to create object from \"R32\": records nested deeper than 32: ";
    for (int i = 0; i < 32; ++i) deepLine += "R" + std::to_string(i) + " -> ";
    deepLine += "R32.";
    struct Case {
        const char* why;
        std::vector<std::pair<std::string, std::string>> records;
        bool made;  // the first record's object
        size_t live;  // objects of the chain left once the refused ones are deleted
        std::string line;  // the one line logged, or none
    };
    // The counts include kept children. In the loop below X, the refused A takes its own C and B
    // with it, leaving X and the C that X made: 2. With B named twice, A and two separate Bs make
    // 3.
    const Case cases[] = {
        {"a record that makes itself", {{"A", "Class = Maker\nmakes = A\n"}}, false, 0,
         "Unable to create object from \"A\": its records name each other: A -> A."},
        {"two records that make each other",
         {{"A", "Class = Maker\nmakes = B\n"}, {"B", "Class = Maker\nmakes = A\n"}}, false, 0,
         "Unable to create object from \"A\": its records name each other: A -> B -> A."},
        {"the loop comes back by another spelling of the record's path",
         {{"Records/A.dbr", "Class = Maker\nmakes = records\\a.DBR\n"}}, false, 0,
         "Unable to create object from \"records\\a.DBR\": its records name each other: Records/A.dbr -> "
         "records\\a.DBR."},
        {"a loop below: its records are refused, the record above is made without them, its other child kept",
         {{"X", "Class = Maker\nmakes = A;C\n"},
          {"A", "Class = Maker\nmakes = C;B\n"},
          {"B", "Class = Maker\nmakes = A\n"},
          {"C", "Class = Maker\n"}},
         true, 2, "Unable to create object from \"A\": its records name each other: A -> B -> A."},
        {"one record made twice side by side is no loop",
         {{"A", "Class = Maker\nmakes = B;B\n"}, {"B", "Class = Maker\n"}}, true, 3, ""},
        {"a chain as deep as the bound", chain(32), true, 32, ""},
        {"a chain one deeper than the bound", chain(33), false, 0, deepLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Several cases reuse the names A and B with other contents, so each one starts from a
        // fresh engine.
        ResetEngine();
        for (const auto& [path, text] : c.records) AddRecord(path, text);
        log.Clear();
        Object* first = Objects().CreateObjectFromFile(c.records.front().first);
        EXPECT_EQ(first != nullptr, c.made);
        EXPECT_EQ(log.Texts(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        // Refused objects are only queued at first. The live count is right once they and the
        // children their destructors queue are deleted.
        Objects().DestroyPendingObjects();
        EXPECT_EQ(Maker::live, static_cast<int>(c.live));
        EXPECT_EQ(Objects().GetNumObjects(), c.live);
        // The manager has forgotten the refusal: the next creation is made.
        AddRecord("Plain", "Class = Maker\n");
        EXPECT_NE(Objects().CreateObjectFromFile("Plain"), nullptr);
        // Deletes what the case left alive, so the static count is back at 0 for the next one.
        Objects().Reset();
        EXPECT_EQ(Maker::live, 0);
    }
}

TEST_F(Registry, TypedLookupChecksTheClass) {
    Wolf* wolf = Objects().CreateObject<Wolf>("Wolf");
    Creature* creature = Objects().CreateObject<Creature>("Creature");
    ASSERT_TRUE(wolf && creature);
    // A Wolf is found when a Creature is asked for, since the check accepts derived classes; the
    // reverse gives null.
    EXPECT_EQ(Objects().GetObject<Creature>(wolf->GetObjectId()), wolf);
    EXPECT_EQ(Objects().GetObject<Wolf>(creature->GetObjectId()), nullptr);  // another class
    EXPECT_EQ(Objects().GetObject<Wolf>(0), nullptr);
    EXPECT_EQ(Objects().GetObject<Wolf>(0x0ABCDEFu), nullptr);  // never issued
    uint32_t id = wolf->GetObjectId();
    Objects().DestroyObjectEx(wolf, "test", 1);
    EXPECT_EQ(Objects().GetObject<Wolf>(id), nullptr);  // destroyed, not yet deleted
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetObject<Wolf>(id), nullptr);  // stale
}

TEST_F(Registry, SafeDeleteClearsThePointer) {
    Object* nothing = nullptr;
    SafeDelete(nothing);
    EXPECT_EQ(nothing, nullptr);
    Object* wolf = Objects().CreateObject<Object>("Wolf");
    uint32_t id = wolf->GetObjectId();
    SafeDelete(wolf);
    EXPECT_EQ(wolf, nullptr);
    // The object's destructor takes it out of the look-up table, so the id gives null without a
    // call to DestroyPendingObjects.
    EXPECT_EQ(Objects().GetObject(id), nullptr);  // a direct delete leaves no dangling entry
}

TEST_F(Registry, IdsCarryTheHostIndex) {
    // The host goes into the bits from 28 up, so host 3 starts at 0x30000001, and the counter
    // begins at 1.
    Objects().SetHostIndex(3);
    EXPECT_EQ(Objects().CreateObjectID(), (3u << 28) | 1u);
    EXPECT_EQ(Objects().CreateObjectID(), (3u << 28) | 2u);
}

}  // namespace
}  // namespace GAME::test
