// Scenario: a jackal of the bundled level against the bundled hero in an
// open region, with nothing played by hand but the user's clicks: the engine
// runs the paths and the animations' clocks. The jackal sees the hero, runs
// to one of its attack slots and strikes until a blow lands through the
// combat rules; the hero then strikes back through its controller, kills it,
// and the body's death animation plays to its end.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/GraphicsEngine.h"
#include "Engine/IOStream.h"
#include "Engine/Level.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/SlotManager.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/controllers/ControllerPlayer.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/PlayStats.h"
#include "Game/network/PlayerManagerClient.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class JackalFight : public EngineTest {
protected:
    static constexpr int kFrameMs = 33;
    // Thirty seconds: the fight takes a few.
    static constexpr int kMaxFrames = 900;

    void SetUp() override {
        EngineTest::SetUp();
        UseBundledRecords();
        InitializeObjects();
        GAME::srand(3);
        gGameEngine->GetRandomGen().Seed(3);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        ASSERT_GT(gEngine->GetGraphicsEngine()->RegisterAnimations("Records/Level/Animations.dbr"), 0);
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
        region->SetSize({64, 16, 64});
        region->SetLevel(&level);
    }
    void TearDown() override {
        ShutdownObjects();
        region->SetLevel(nullptr);
        EngineTest::TearDown();
    }
    template <class T>
    T* Place(const char* record, float x, float z) {
        auto* made = Objects().CreateObjectFromFile<T>(record);
        if (!made) return nullptr;
        const WorldVec3 at(region, Vec3(x, 0, z));
        gEngine->GetWorld()->AddEntity(made, WorldCoords(at));
        made->SetPathPosition(at);
        return made;
    }

    Region* region = nullptr;
    Level level;
};

TEST_F(JackalFight, TheJackalRunsToASlotStrikesAndDiesToTheHeroWithNothingPlayedByHand) {
    // The saved hero of the bundled records, driven by its user.
    auto* hero = Place<Player>("Records/Level/Creatures/Hero.dbr", 20, 20);
    ASSERT_NE(hero, nullptr);
    IOStreamRead saved((BundledRecordsDir() + "/Characters/Hero.chr").c_str(), IOStream::kState);
    ASSERT_TRUE(saved.IsUsable());
    hero->StreamProperties(&saved);
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    hero->SetIsControllingCharacter(true);
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    // Fourteen units off, within its view.
    auto* jackal = Place<Monster>("Records/Level/Creatures/Jackal.dbr", 30, 30);
    ASSERT_NE(jackal, nullptr);
    jackal->SetTeam(TeamManager::DefaultMonsterTeam());
    const uint32_t jackalId = jackal->GetObjectId();
    auto* brain = Objects().GetObject<ControllerMonster>(jackal->GetControllerId());
    ASSERT_NE(brain, nullptr);

    std::map<std::string, int> first;  // the frame each milestone was first seen in
    int frame = 0;
    auto mark = [&](const char* milestone, bool seen) {
        if (seen) first.emplace(milestone, frame);
    };
    auto in = [&](const char* state) { return brain->GetCurrentState() == brain->GetState(state); };
    // What the controllers keep from frame to frame (their characters' look-ups,
    // the handlers' copy of their action's state) must be what asking afresh gives.
    auto expectKeptAnswersFresh = [&]() {
        for (Character* character : {static_cast<Character*>(hero), static_cast<Character*>(jackal)}) {
            const CharacterActionHandler* handler = character->GetActionHandler();
            EXPECT_EQ(handler->IsActive(), handler->IsCurrentActionActive()) << "frame " << frame;
            auto* controller = Objects().GetObject<ControllerAI>(character->GetControllerId());
            ASSERT_NE(controller, nullptr);
            EXPECT_EQ(controller->GetAI(), Objects().GetObject<Character>(controller->GetParentId())) << "frame " << frame;
        }
        EXPECT_EQ(brain->GetMonster(), Objects().GetObject<Monster>(jackalId)) << "frame " << frame;
    };
    float lifeBefore = 0.0f;
    for (frame = 1; frame <= kMaxFrames && !first.count("its death animation ends"); ++frame) {
        if (frame == 2) lifeBefore = hero->GetCurrentLife();  // full once its first update has run
        gEngine->GetWorld()->Update(kFrameMs);
        gGameEngine->Update(kFrameMs);
        expectKeptAnswersFresh();
        ASSERT_EQ(Objects().GetObject<Monster>(jackalId), jackal) << "the body stays";
        const std::vector<uint32_t>& slots = hero->GetAttackSlotManager()->GetHolders();
        mark("pursues", in("Pursue"));
        mark("holds a slot", std::find(slots.begin(), slots.end(), jackalId) != slots.end());
        mark("attacks", in("Attack"));
        mark("its blow lands", lifeBefore > 0.0f && hero->GetCurrentLife() < lifeBefore);
        mark("dies", !jackal->IsAlive());
        mark("its death animation ends", jackal->GetLifeState() == LifeState_Dead);
        // Once struck, the user has the hero strike back whenever it stands idle.
        auto* user = Objects().GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(user, nullptr);
        const ControllerAIState* state = user->GetCurrentState();
        const bool idle = state == user->GetState("Idle") || state == user->GetState("LongIdle");
        if (first.count("its blow lands") && jackal->IsAlive() && idle) {
            unsigned int target = jackalId;
            user->HandleActionFromMouse(true, false, false, false, jackal->GetPosition(), target);
        }
    }
    std::string seen;
    for (const auto& [milestone, at] : first) seen += milestone + " at " + std::to_string(at) + "; ";
    ASSERT_TRUE(first.count("its death animation ends")) << "in " << kMaxFrames << " frames: " << seen;
    EXPECT_LE(first["pursues"], first["holds a slot"]) << seen;
    EXPECT_LE(first["holds a slot"], first["attacks"]) << seen;
    EXPECT_LT(first["attacks"], first["its blow lands"]) << seen;
    EXPECT_LT(first["its blow lands"], first["dies"]) << seen;
    EXPECT_LT(first["dies"], first["its death animation ends"]) << seen;
    const PlayStats& stats = hero->GetPlayStats();
    EXPECT_GT(stats.GetHitsReceived() - stats.GetMissesReceived(), 0u) << "the blows went through the hero's TakeAttack";
    EXPECT_TRUE(hero->IsAlive());
}

}  // namespace
}  // namespace GAME::test
