// Peers in one process: each context's engine and per-machine state is its
// own; the records are shared and the module's globals swapped with the
// active context (docs/ARCHITECTURE.md, "Engine contexts").
#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/EditorFilter.h"
#include "Engine/EngineContext.h"
#include "Engine/EventManager.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LocalNetwork.h"
#include "Engine/Rand.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Engine/ZoneManager.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Records which engine was active when it was deleted.
class Witness : public Object {
    GAME_DECLARE_CLASS()
public:
    ~Witness() override { deletedUnder = gEngine; }
    // Static, because the object is gone by the time a test looks.
    static inline Engine* deletedUnder = nullptr;
};
GAME_DEFINE_CLASS(Witness, Object)

struct Listener : EventHandlerInterface {
    void HandleEvent(const GameEvent*) override { ++heard; }
    int heard = 0;
};

// The base fixture's context is the first machine and stays active unless a Scope says otherwise;
// other is the second.
class EngineContextTest : public EngineTest {
protected:
    // What fn returns, run with the other context active.
    template <class Fn>
    decltype(auto) OnOther(Fn&& fn) {
        // The scope ends only after fn has returned, so fn runs wholly under other and the caller
        // goes on under the context it had.
        EngineContext::Scope scope(other);
        return fn();
    }

    EngineContext other{"h1"};
};

// State is set on the first machine, shown to be absent on the other, changed there in places, and
// then shown to be intact on the first.
TEST_F(EngineContextTest, EachContextHasItsOwnMachine) {
    Engine* first = gEngine;
    Listener firstListener, otherListener;
    Object* mine = Objects().CreateObject<Object>("Object");
    Singleton<EventManager>::Get()->Register("GameEvent_Ping", &firstListener);
    Region* region = gEngine->GetWorld()->AddRegion(3, IntVec3(0, 0, 0));
    gEngine->AdvanceTime(500);
    srand(1);
    ZoneManager::Get()->SetActForRegion(region, ZonePage(2));
    Jukebox::Get()->SetTrackedPlayer(7);
    InstanceGroupManager::Get()->AddGroup("Monsters", "Unique Proxies");
    gEngine->RegisterForForcedUpdates(mine->GetObjectId());
    EditorFilter::Get()->AddFilterObject(mine->GetObjectId(), 3);

    {
        EngineContext::Scope scope(other);
        EXPECT_NE(gEngine, first);
        EXPECT_EQ(Objects().GetObject(mine->GetObjectId()), nullptr);
        // The first machine has already given out an id for mine, so a shared counter would be
        // past 1 here.
        EXPECT_EQ(Objects().CreateObjectID(), 1u) << "ids count from 1 on every machine";
        EXPECT_EQ(gEngine->GetWorld()->GetRegion(3), nullptr);
        EXPECT_EQ(gEngine->GetRealTime(), 0u);
        // The same first draw as after srand(1), which the first machine has called but not yet
        // drawn from.
        EXPECT_EQ(rand(), 41) << "a fresh machine's generator starts at its own seed";
        EXPECT_EQ(ZoneManager::Get()->GetActFromRegion(region), ZonePage_None);
        EXPECT_EQ(Jukebox::Get()->GetTrackedPlayer(), 0u);
        EXPECT_FALSE(InstanceGroupManager::Exists());
        EXPECT_EQ(gEngine->GetForcedUpdateCount(mine->GetObjectId()), 0u);
        EXPECT_TRUE(EditorFilter::Get()->GetFilterObjects().empty());
        Singleton<EventManager>::Get()->Register("GameEvent_Ping", &otherListener);
        GameEvent ping;
        Singleton<EventManager>::Get()->Send(&ping, "GameEvent_Ping");
        // With a shared generator this seed, or the draw above, would spoil the 41 the first
        // machine still expects.
        srand(99);
    }

    EXPECT_EQ(gEngine, first);
    EXPECT_EQ(Objects().GetObject(mine->GetObjectId()), mine);
    EXPECT_EQ(gEngine->GetRealTime(), 500u);
    EXPECT_EQ(rand(), 41) << "the other machine's draws left this one's state alone";
    EXPECT_EQ(Jukebox::Get()->GetTrackedPlayer(), 7u);
    EXPECT_EQ(InstanceGroupManager::Get()->GetNumGroups(), 1);
    EXPECT_EQ(firstListener.heard, 0);
    EXPECT_EQ(otherListener.heard, 1);
    // The listener is a local of this test, so its pointer is taken out of the manager before it
    // goes.
    Singleton<EventManager>::Get()->UnRegister("GameEvent_Ping", &firstListener);
    InstanceGroupManager::Destroy();
}

// The record is added with the first context active, then loaded, looked up and turned into an
// object under the other without being added again.
TEST_F(EngineContextTest, RecordsAreRegisteredOnceForEveryMachine) {
    AddRecord("Records/Test/Shared.dbr", "Class = Object\nvalue = 4\n");
    EngineContext::Scope scope(other);
    ASSERT_NE(Objects().LoadTableFile("Records/Test/Shared.dbr"), nullptr);
    EXPECT_EQ(Objects().GetLoadTable("Records/Test/Shared.dbr").GetInt("value", 0), 4);
    EXPECT_NE(Objects().CreateObjectFromFile("Records/Test/Shared.dbr"), nullptr);
}

// The host index fills the top four bits of an id and the count the rest: host 2 gives 2 << 28, or
// 0x20000000, plus 1. Host 15 is the last that fits, and host 0 leaves the plain count.
TEST_F(EngineContextTest, IdsCarryTheHostIndexOfTheirMachine) {
    EngineContext third("h2");
    LocalNetwork network;
    ASSERT_TRUE(network.Join(EngineContext::GetActive(), 0));
    ASSERT_TRUE(network.Join(other, 1));
    ASSERT_TRUE(network.Join(third, 2));
    EXPECT_FALSE(network.Join(other, 16)) << "hosts run from 0 to 15";
    EXPECT_EQ(Objects().CreateObjectID(), 0x00000001u);
    // Still host 1: the refused join above did not change the index other already had.
    EXPECT_EQ(OnOther([] { return Objects().CreateObjectID(); }), 0x10000001u);
    EngineContext::Scope scope(third);
    EXPECT_EQ(Objects().CreateObjectID(), 0x20000001u);
    EXPECT_TRUE(gEngine->IsNetworkEnabled() && gEngine->IsNetworkClient());
    EXPECT_EQ(gEngine->GetNetworkConnectionManager()->GetLocalHostID(), 2);
}

// The digest is FNV-1a over each frame's receiving host and bytes, in the
// order delivered, while it is kept; a frame delivered meanwhile is delivered
// and counted all the same.
TEST_F(EngineContextTest, TheNetworkHashesTheFramesItDeliversWhileItKeepsItsDigest) {
    LocalNetwork network;
    ASSERT_TRUE(network.Join(EngineContext::GetActive(), 0));
    ASSERT_TRUE(network.Join(other, 1));
    // Held by reference, so that its size and bytes follow each delivery. Frames are appended and
    // nothing here takes them out.
    const std::vector<uint8_t>& inbox = network.GetInbox(1);
    const uint8_t payload[] = {'a', 'b', 'c'};
    // Works the digest out again by hand for one frame: the receiving host, 1, is folded in first,
    // then each inbox byte from the frame's start to the end. It must therefore be called before
    // the next frame arrives.
    auto hash = [&](uint64_t digest, size_t from) {
        digest = (digest ^ 1u) * 1099511628211ull;
        for (size_t i = from; i < inbox.size(); ++i) digest = (digest ^ inbox[i]) * 1099511628211ull;
        return digest;
    };
    const uint64_t start = network.GetDigest();
    EXPECT_EQ(start, 14695981039346656037ull) << "FNV-1a's offset basis";

    network.Deliver(1, 7, 0, 1, payload, 3);
    const uint64_t first = hash(start, 0);
    EXPECT_EQ(network.GetDigest(), first) << "kept from the start";

    network.KeepDigest(false);
    // Marks where the coming frame starts in the inbox.
    size_t before = inbox.size();
    network.Deliver(1, 8, 0, 1, payload, 2);
    EXPECT_GT(inbox.size(), before) << "delivered";
    EXPECT_EQ(network.GetNumFramesDelivered(), 2u) << "counted";
    EXPECT_EQ(network.GetDigest(), first) << "not hashed";

    network.KeepDigest(true);
    before = inbox.size();
    network.Deliver(1, 9, 0, 1, payload, 1);
    // Goes on from first, so the second frame's bytes are in the inbox but have no part in the
    // digest.
    EXPECT_EQ(network.GetDigest(), hash(first, before)) << "hashed again from where it was";
}

// Separate machines can give out equal ids, so an id alone does not tell whose object it is. The
// request is refused with one logged message, nothing becomes pending, and the owner still lists
// the object.
TEST_F(EngineContextTest, AnObjectOfAnotherMachineIsNeitherDestroyedNorUnlisted) {
    Object* theirs = OnOther([] { return Objects().CreateObject<Object>("Object"); });
    ASSERT_NE(theirs, nullptr);
    Objects().DestroyObjectEx(theirs, "Test", 1);
    EXPECT_EQ(Objects().GetNumPendingObjects(), 0u);
    EXPECT_EQ(log.Texts(2).size(), 1u);
    EngineContext::Scope scope(other);
    EXPECT_EQ(Objects().GetObject(theirs->GetObjectId()), theirs);
}

TEST_F(EngineContextTest, AContextDestroysItsObjectsWithItselfActive) {
    // On the heap, so that the test decides when the context ends.
    auto doomed = std::make_unique<EngineContext>("h9");
    // Taken while the engine exists; after the reset the pointer is only compared, never followed.
    Engine* doomedEngine = &doomed->GetEngine();
    {
        EngineContext::Scope scope(*doomed);
        ASSERT_NE(Objects().CreateObject<Witness>("Witness"), nullptr);
    }
    // The destructor has to make its own context active while it deletes the objects, and then put
    // back the one that was active before.
    Engine* before = gEngine;
    doomed.reset();
    EXPECT_EQ(Witness::deletedUnder, doomedEngine);
    EXPECT_EQ(gEngine, before);
}

TEST_F(EngineContextTest, ModuleGlobalsHoldOneValuePerContext) {
    // Static, so that the variable is one lasting place whose address the slot can hold, as with a
    // real module global.
    static int* global = nullptr;
    size_t before = EngineContext::GetNumSlots();
    {
        // The slot lives only in this block, and its end takes the registration away again, as the
        // last count shows. Each switch in between stores the variable for the context being left
        // and loads the value of the one entered.
        ContextSlot slot(&global);
        EXPECT_EQ(EngineContext::GetNumSlots(), before + 1);
        int mine = 1, theirs = 2;
        global = &mine;
        {
            EngineContext::Scope scope(other);
            EXPECT_EQ(global, nullptr) << "null in a context that never set it";
            global = &theirs;
        }
        EXPECT_EQ(global, &mine);
        EXPECT_EQ(OnOther([] { return global; }), &theirs);
        EXPECT_EQ(global, &mine);
        // mine ends with this block, so the global must not go on pointing to it.
        global = nullptr;
    }
    EXPECT_EQ(EngineContext::GetNumSlots(), before);
}

}  // namespace
}  // namespace GAME::test
