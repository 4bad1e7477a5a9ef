// The chained boss's scripted scene: its states, its chains and the portal.
#include "Game/controllers/ControllerTyphonChained.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/EventManager.h"
#include "Engine/Name.h"
#include "Game/characters/TyphonChained.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItemTeleport.h"
#include "Game/world/FxPak.h"
#include "Game/world/TyphonChains.h"
#include "tests/controllers/ControllerMonsterTestSupport.h"

namespace GAME::test {
namespace {

// Counts the quest's reports that a scripted step is over.
struct ChainedQuestReports : EventHandlerInterface {
    ChainedQuestReports() {
        // The manager is given a bare pointer to this object, so each Register needs its matching
        // UnRegister in the destructor. Otherwise a later event would be sent to a local that has
        // gone out of scope.
        Singleton<EventManager>::Get()->Register(GameEvent_AnimationCompleted::kName, this);
        Singleton<EventManager>::Get()->Register(GameEvent_MoveCompleted::kName, this);
    }
    ~ChainedQuestReports() override {
        Singleton<EventManager>::Get()->UnRegister(GameEvent_AnimationCompleted::kName, this);
        Singleton<EventManager>::Get()->UnRegister(GameEvent_MoveCompleted::kName, this);
    }
    void HandleEvent(const GameEvent* event) override {
        // Both events arrive at this one handler, and the casts sort them, so a test can tell
        // which kind of step was reported.
        if (dynamic_cast<const GameEvent_AnimationCompleted*>(event)) ++animations;
        if (dynamic_cast<const GameEvent_MoveCompleted*>(event)) ++moves;
    }
    int animations = 0;
    int moves = 0;
};

// Places a chained boss with or without chains and steps its scene by hand. Quest commands and
// "End" events move the controller from state to state, while named animation callbacks set off
// the effects on the boss.
class ControllerTyphonChainedTest : public ControllerMonsterTest {
protected:
    void SetUp() override {
        ControllerMonsterTest::SetUp();
        AddRecord("Records/Test/ChainedAI.dbr", "Class = ControllerTyphonChained\n");
        // These two effect records are shared. The chains' records are left to the tests, because
        // they differ in what they leave out.
        AddRecord("Records/Fx/Burst.dbr", "Class = FxPak\n");
        AddRecord("Records/Fx/Melt.dbr", "Class = EffectEntity\n");
    }
    // A chained boss; chains names the record of its chains (none when empty).
    TyphonChained* Boss(float x, float z, const std::string& chains = "", const std::string& extra = "") {
        // The parentheses around the choice are needed, since + binds tighter than ?:. With chains
        // "A" and no extra keys the text is the controller line followed by "chains = A".
        return Make<TyphonChained>(
            x, z, "controller = Records/Test/ChainedAI.dbr\n" + (chains.empty() ? "" : "chains = " + chains + "\n") + extra,
            "TyphonChained");
    }
    static ControllerMonster* Started(const Character* boss) {
        auto* c = Objects().GetObject<ControllerMonster>(boss->GetControllerId());
        // This first update runs the startup state, so callers get a controller that already waits
        // in "Chained".
        c->Update(0);
        return c;
    }
    // Goes through the whole world, so it counts the bursts of every boss in the test, not those
    // of one. The class check is what makes the cast to FxPak valid.
    static std::vector<FxPak*> Bursts() {
        std::vector<FxPak*> found;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (entity->GetClassInfo().IsA(FxPak::classInfo)) found.push_back(static_cast<FxPak*>(entity));
        return found;
    }
};

TEST_F(ControllerTyphonChainedTest, AMissingColourIsZeroNotTheConstructorsWhite) {
    // Only green is given, so loading must yield 0, 40, 0: a missing colour key overwrites the 255
    // set by the constructor instead of leaving it.
    AddRecord("Records/Test/Chains.dbr", "Class = TyphonChains\ndissolveColorG = 40\ndissolveTime = 2.5\n");
    auto* loaded = Objects().CreateObjectFromFile<TyphonChains>("Records/Test/Chains.dbr");
    EXPECT_EQ(loaded->GetDissolveColorRed(), 0);
    EXPECT_EQ(loaded->GetDissolveColorGreen(), 40);
    EXPECT_EQ(loaded->GetDissolveColorBlue(), 0);
    EXPECT_FLOAT_EQ(loaded->GetDissolveTime(), 2.5f);
    // Made from the class name, with no record read, so it still shows the constructor's values.
    auto* bare = Objects().CreateObject<TyphonChains>("TyphonChains");
    EXPECT_EQ(bare->GetDissolveColorRed(), 255) << "before any record";
    EXPECT_FLOAT_EQ(bare->GetDissolveTime(), 1.0f);
}

TEST_F(ControllerTyphonChainedTest, TheScriptRunsFromChainedToThePortalAndReportsEachStep) {
    TyphonChained* boss = Boss(0, 0);
    ControllerMonster* c = Started(boss);
    ASSERT_TRUE(InState(c, "Chained")) << "Startup hands over at once";
    // Commands given to the boss wait in a queue; they have to be run before their effect, here
    // invincibility, can be checked.
    boss->ExecuteCommands();
    EXPECT_TRUE(boss->IsInvincible());
    const WorldVec3 portal = At(30, 0);

    // Sends the later steps of the scene too early. Only the animation command further down may
    // move the controller out of "Chained".
    c->QuestCommandMove(0, portal, false);
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "Chained")) << "moves and animation ends wait for the chains to break";

    c->QuestCommandPlayAnimation(AnimationSet_Special, false, false);
    ASSERT_TRUE(InState(c, "BreakingTheChains"));
    c->QuestCommandWalk(0, portal, false);
    EXPECT_TRUE(InState(c, "BreakingTheChains")) << "a move while breaking the chains is ignored";

    // Created only now, so nothing sent during the earlier steps is counted.
    ChainedQuestReports reports;
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "WaitToWalk"));
    // The state has already changed, but the report to the quest is itself a queued command and is
    // heard only once the queue runs.
    boss->ExecuteCommands();
    EXPECT_EQ(reports.animations, 1) << "the quest hears the animation is over";
    EXPECT_EQ(reports.moves, 0);

    c->QuestCommandWalk(0, portal, false);
    ASSERT_TRUE(InState(c, "WalkToPortal"));
    EXPECT_EQ(c->GetCurrentPointOfInterest(), portal);
    boss->ExecuteCommands();
    // Starting the walk may already have produced a report of its own, so the count is taken here
    // and the arrival is checked as one more than that.
    const int walked = reports.moves;  // a walk without a level ends at once
    // Reports the end of the path directly, in place of a real walk to the portal.
    c->EndOfPathReached();
    EXPECT_TRUE(InState(c, "WalkToPortal")) << "it stays at the portal";
    boss->ExecuteCommands();
    EXPECT_EQ(reports.moves, walked + 1) << "the quest hears the move is over";
    EXPECT_EQ(reports.animations, 1);
    EXPECT_TRUE(boss->IsInvincible()) << "no state clears it";
}

TEST_F(ControllerTyphonChainedTest, BreakingTheChainsDissolvesThemWithThreeUprightBursts) {
    AddRecord("Records/Test/Chains.dbr",
              "Class = TyphonChains\ndissolveEffect = Records/Fx/Melt.dbr\ndissolveColorR = 10\ndissolveColorG = 20\n"
              "dissolveColorB = 30\ndissolveTime = 2\ndissolveTexture = melt.tex\nburstFX = Records/Fx/Burst.dbr\n");
    TyphonChained* boss = Boss(0, 0, "Records/Test/Chains.dbr");
    TyphonChains* chains = boss->GetChains();
    ASSERT_NE(chains, nullptr);
    EXPECT_TRUE(boss->AreChainsAttached());
    EXPECT_EQ(chains->GetAttachParent(), boss);

    // Calls the animation's named event by hand, so neither an animation nor the controller's
    // state is needed to break the chains.
    boss->AnimationCallback(0, Name("BreakTheChains"));
    const GraphicsMeshInstance::Dissolve& fade = chains->GetMeshInstance().GetDissolve();
    // The colours pass through on the record's own scale: 10 arrives as 10.0 and is not divided by
    // 255.
    EXPECT_FLOAT_EQ(fade.red, 10.0f);
    EXPECT_FLOAT_EQ(fade.blue, 30.0f);
    EXPECT_FLOAT_EQ(fade.time, 2.0f);
    EXPECT_EQ(fade.texture, "melt.tex");
    // The melting effect hangs on the chains, not on the boss, so it is looked for among their
    // children.
    ASSERT_EQ(chains->GetAttachedChildren().size(), 1u);
    EXPECT_TRUE(chains->GetAttachedChildren()[0]->GetClassInfo().IsA(EffectEntity::classInfo));
    const std::vector<FxPak*> bursts = Bursts();
    ASSERT_EQ(bursts.size(), 3u) << "Beam1, Beam2, Beam3";
    // An x axis of (1, 0, 0) means that the bursts are lined up with the world.
    for (FxPak* burst : bursts) EXPECT_EQ(burst->GetCoords().GetXAxis(), Vec3(1, 0, 0));
}

TEST_F(ControllerTyphonChainedTest, WithoutChainsOrBurstsTheSceneStillRuns) {
    TyphonChained* lone = Boss(0, 0);
    EXPECT_EQ(lone->GetChains(), nullptr);
    // The boss has no chains here, so the callback must cope with a null pointer; it also comes
    // before the controller's first update.
    lone->AnimationCallback(0, Name("BreakTheChains"));
    ControllerMonster* c = Started(lone);
    c->QuestCommandPlayAnimation(AnimationSet_Special, false, false);
    c->HandleEvent(Name("End"));
    EXPECT_TRUE(InState(c, "WaitToWalk"));

    AddRecord("Records/Test/PlainChains.dbr", "Class = TyphonChains\ndissolveTime = 3\n");
    // This record gives a time but neither a burst nor an effect, so each part of the break must
    // be optional by itself.
    TyphonChained* boss = Boss(50, 0, "Records/Test/PlainChains.dbr");
    boss->AnimationCallback(0, Name("BreakTheChains"));
    EXPECT_FLOAT_EQ(boss->GetChains()->GetMeshInstance().GetDissolve().time, 3.0f) << "the dissolve still runs";
    // Covers both bosses, because the search takes in the whole world.
    EXPECT_TRUE(Bursts().empty());

    // The record is valid and loads an object, but of another class, and the boss must end up with
    // no chains at all.
    AddRecord("Records/Test/Wrong.dbr", "Class = EffectEntity\n");
    EXPECT_EQ(Boss(100, 0, "Records/Test/Wrong.dbr")->GetChains(), nullptr) << "only chains are kept";
}

// Chains never attached are the boss's to destroy; attached ones are the
// engine's, which destroys what hangs on an entity with it.
TEST_F(ControllerTyphonChainedTest, TheChainsDieWithTheBossAttachedOrNot) {
    AddRecord("Records/Test/Chains.dbr", "Class = TyphonChains\n");
    AddRecord("Records/Test/Unplaced.dbr", "Class = TyphonChained\nchains = Records/Test/Chains.dbr\n");
    // Created but never added to the world, so its chains are loaded without ever being attached.
    // The second boss goes through Boss(), which does place it.
    auto* unplaced = Objects().CreateObjectFromFile<TyphonChained>("Records/Test/Unplaced.dbr");
    // Ids are kept instead of pointers, because the objects will be gone when they are looked up;
    // a lookup by id then gives null.
    const uint32_t loose = unplaced->GetChains()->GetObjectId();
    TyphonChained* placed = Boss(0, 0, "Records/Test/Chains.dbr");
    const uint32_t held = placed->GetChains()->GetObjectId();
    Objects().DestroyObjectEx(unplaced, __FILE__, __LINE__);
    Objects().DestroyObjectEx(placed, __FILE__, __LINE__);
    // Carries out the destruction asked for above, so that the lookups see the final state.
    Objects().DestroyPendingObjects(-1);
    EXPECT_EQ(Objects().GetObject(loose), nullptr);
    EXPECT_EQ(Objects().GetObject(held), nullptr) << "attached chains go with their parent";
}

TEST_F(ControllerTyphonChainedTest, ThePortalOpensOnlyTheTeleportsWithin40AndEnteringItDissolvesTheBoss) {
    TyphonChained* boss = Boss(0, 0, "", "dissolveEffect = Records/Fx/Melt.dbr\ndissolveTime = 4\n");
    // Each teleport is locked before it enters the world, so one found open later can only have
    // been opened by the callback.
    auto teleport = [&](float x) {
        auto* made = Objects().CreateObject<FixedItemTeleport>("FixedItemTeleport");
        made->SetLock(true);
        gEngine->GetWorld()->AddEntity(made, WorldCoords(At(x, 0)));
        return made;
    };
    // The two stand 1 inside and 1 outside the reach of 40 around the boss at the origin.
    FixedItemTeleport* near = teleport(39);
    FixedItemTeleport* far = teleport(41);
    boss->AnimationCallback(0, Name("OpenPortal"));
    EXPECT_FALSE(near->IsLocked());
    EXPECT_TRUE(far->IsLocked());

    boss->AnimationCallback(0, Name("EnterPortal"));
    EXPECT_FLOAT_EQ(boss->GetMeshInstance().GetDissolve().time, boss->GetDissolveTime());
    // This boss was made without chains, so the dissolve effect is its only child; attached chains
    // would add to the count.
    ASSERT_EQ(boss->GetAttachedChildren().size(), 1u);
    EXPECT_TRUE(boss->GetAttachedChildren()[0]->GetClassInfo().IsA(EffectEntity::classInfo));
}

}  // namespace
}  // namespace GAME::test
