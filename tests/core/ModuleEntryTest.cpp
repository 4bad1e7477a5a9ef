#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/GraphicsEngine.h"
#include "Engine/LevelLoader.h"
#include "Engine/Rand.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/core/GameEngine.h"
#include "Game/core/PlayStats.h"
#include "Game/network/PlayerManagerClient.h"
#include "Game/core/ModuleEntry.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class ModuleEntry : public EngineTest {};

TEST_F(ModuleEntry, ShutdownWithoutInitialiseDoesNothing) {
    ASSERT_EQ(gGameEngine, nullptr);
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
}

TEST_F(ModuleEntry, InitialiseThenShutdownLeavesNoGameEngine) {
    InitializeObjects();
    ASSERT_NE(gGameEngine, nullptr);
    ShutdownObjects();
    EXPECT_EQ(gGameEngine, nullptr);
}

// A host may play one game after another in one process: a game's end, then
// a new game's start. Seeded alike, the second plays the first one's fight
// blow for blow, so nothing of a game outlives it.
TEST_F(ModuleEntry, ASecondGameSeededAsTheFirstPlaysTheSameFight) {
    auto play = [] {
        std::vector<float> fight;  // every placed character's life and position, then the hero's blows taken
        UseBundledRecords();
        InitializeObjects();
        GAME::srand(9);
        gGameEngine->GetRandomGen().Seed(9);
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        gEngine->GetGraphicsEngine()->RegisterAnimations("Records/Level/Animations.dbr");
        {
            LevelLoader level;
            EXPECT_TRUE(level.Load("Levels/Glade.lvl")) << level.GetError();
            // The hero stands by the jackals and the boar, which come for it.
            auto* hero = Objects().CreateObjectFromFile<Player>("Records/Level/Creatures/Hero.dbr");
            const WorldVec3 at(gEngine->GetWorld()->GetRegion(1), Vec3(44, 0, 34));
            gEngine->GetWorld()->AddEntity(hero, WorldCoords(at));
            hero->SetPathPosition(at);
            hero->SetTeam(TeamManager::DefaultPlayerTeam());
            gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
            for (int frame = 0; frame < 300; ++frame) {
                gEngine->GetWorld()->Update(33);
                gGameEngine->Update(33);
            }
            std::vector<uint32_t> ids{hero->GetObjectId()};
            for (const auto& [name, id] : level.GetPlaced()) ids.push_back(id);
            for (uint32_t id : ids)
                if (const auto* character = Objects().GetObject<Character>(id)) {
                    const Vec3 position = character->GetPathPosition().GetRegionPosition();
                    fight.insert(fight.end(), {character->GetCurrentLife(), position.x, position.y, position.z});
                }
            fight.push_back(float(hero->GetPlayStats().GetHitsReceived()));
        }
        ShutdownObjects();
        ResetEngine();
        return fight;
    };
    const std::vector<float> first = play();
    ASSERT_GT(first.size(), 1u);
    EXPECT_GT(first.back(), 0.0f) << "the monsters struck the hero";
    EXPECT_EQ(play(), first);
}

}  // namespace
}  // namespace GAME::test
