// The player's boss music, frame by frame: the zone, the boss asking this
// frame and whether boss music plays decide what the jukebox is told.
#include <gtest/gtest.h>

#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/network/PlayerManagerClient.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class BossMusicTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UseTestRecords();
        InitializeObjects();
        player = Objects().CreateObject<Player>("Player");
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
        Jukebox::Get()->Reset();
    }
    void TearDown() override {
        ShutdownObjects();
        EngineTest::TearDown();
    }
    Player* player = nullptr;
};

TEST_F(BossMusicTest, FrameTable) {
    const struct {
        bool inZone;
        const char* boss;  // the music a boss registers this frame (null: none)
        const char* call;  // what the jukebox is told (empty: nothing)
        const char* why;
    } frames[] = {
        {false, nullptr, "", "no zone, no boss"},
        {false, "Dread", "", "a boss outside the zone starts nothing"},
        {true, "Dread", "PlayBossMusic(Dread)", "in the zone with a boss: it starts"},
        {true, "Dread", "", "already playing"},
        {true, nullptr, "", "the boss fell silent but the player stays in the zone"},
        {false, "Dread", "PlayBossMusic(Dread)", "playing outside the zone with a boss: started again"},
        {false, nullptr, "BossMusicLeave()", "playing, no boss, out of the zone: it ends"},
        {false, nullptr, "", "nothing plays any more"},
    };
    Jukebox* jukebox = Jukebox::Get();
    int n = 0;
    for (const auto& f : frames) {
        jukebox->SetInBossMusicZone(f.inZone);
        if (f.boss) player->RegisterMonsterMusic(1234, f.boss);
        const size_t before = jukebox->GetCalls().size();
        player->BossMusicStateUpdate();
        const std::vector<std::string>& calls = jukebox->GetCalls();
        const std::string call = calls.size() > before ? calls.back() : "";
        EXPECT_EQ(call, f.call) << "frame " << n << ": " << f.why;
        ++n;
    }
    EXPECT_EQ(jukebox->GetTrackedBoss(), 1234u);
    EXPECT_EQ(jukebox->GetTrackedPlayer(), player->GetObjectId());
}

TEST_F(BossMusicTest, OnlyTheGameEnginesPlayerPlaysBossMusic) {
    Player* other = Objects().CreateObject<Player>("Player");
    Jukebox::Get()->SetInBossMusicZone(true);
    other->RegisterMonsterMusic(1, "Dread");
    other->BossMusicStateUpdate();
    EXPECT_FALSE(Jukebox::Get()->IsBossMusicPlaying());
}

}  // namespace
}  // namespace GAME::test
