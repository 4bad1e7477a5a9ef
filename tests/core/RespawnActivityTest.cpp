/*
 * Drives respawn activities in 100 ms frames and checks when they cover the screen, load the
 * regions, uncover and finish. An activity goes through the states 0 covering, 1 loading and 2
 * uncovering. While the local player's activity loads, the engine is in teleport mode with
 * rendering off, and the sleep counter stays raised until the activity is destroyed. That is why
 * some tests hold it in a unique_ptr and reset it before the last checks. Activities for remote
 * players leave these engine-wide switches alone.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Engine/GraphicsCanvas.h"
#include "Engine/NetworkConnectionManager.h"
#include "Game/core/RespawnActivity.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

class RespawnActivityTest : public PlayerWorldTest {
protected:
    // What one run of frames saw: when loading and uncovering started (total
    // ms at the end of that frame) and when the player became ready.
    struct Timeline {
        int loadingAt = -1;
        int uncoveringAt = -1;
        int readyAt = -1;
        int finishedAt = -1;
        // These two start as the opposite of what is expected, so a run that never reaches loading
        // fails.
        bool teleportModeWhileLoading = false;
        bool renderingWhileLoading = true;
        int indicatorFrames = 0;  // frames whose render drew the indicator
        std::vector<float> uncoverAlphas;  // alpha after each uncovering frame
    };

    // Runs 100 ms frames; the hold on region loading is lifted after releaseAt ms.
    Timeline Run(RespawnActivity& activity, int releaseAt = 0) {
        Timeline seen;
        gEngine->SetRegionLoadingHeld(releaseAt > 0);
        // The 20 second limit ends a run that is stuck, which then shows as a finishedAt of -1.
        for (int total = 100; total <= 20000 && !activity.IsFinished(); total += 100) {
            // Lifted before the update of the first frame past releaseAt: with 3300 that is frame
            // 3400.
            if (releaseAt > 0 && total > releaseAt) gEngine->SetRegionLoadingHeld(false);
            int before = activity.GetState();
            activity.Update(100);
            // A new canvas each frame, so the bitmaps found are from this frame alone.
            GraphicsCanvas canvas;
            activity.Render(canvas);
            if (!canvas.GetDrawnBitmaps().empty()) ++seen.indicatorFrames;
            if (before == 0 && activity.GetState() == 1) {
                seen.loadingAt = total;
                seen.teleportModeWhileLoading = gEngine->IsTeleportMode();
                seen.renderingWhileLoading = gGameEngine->IsRenderingEnabled();
            }
            if (before == 1 && activity.GetState() == 2) seen.uncoveringAt = total;
            if (activity.GetState() == 2) seen.uncoverAlphas.push_back(activity.GetAlpha());
            // Readiness belongs to the client activity. The local server activity passes this cast
            // as well, since its test expects a readyAt.
            auto* local = dynamic_cast<RespawnLocalClientActivity*>(&activity);
            if (local && local->IsReady() && seen.readyAt < 0) seen.readyAt = total;
            if (activity.IsFinished()) seen.finishedAt = total;
        }
        return seen;
    }
};

TEST_F(RespawnActivityTest, LocalSequenceWithAnInstantLoader) {
    auto activity = std::make_unique<RespawnLocalServerActivity>();
    activity->Start(At(20, 0, 20), player->GetObjectId());
    EXPECT_TRUE(gGameEngine->IsMouseLocked());

    Timeline seen = Run(*activity);
    EXPECT_EQ(seen.loadingAt, 1100) << "the first frame with more than 1000 ms of covering";
    EXPECT_TRUE(seen.teleportModeWhileLoading);
    EXPECT_FALSE(seen.renderingWhileLoading);
    EXPECT_EQ(seen.uncoveringAt, 2100) << "1000 ms of indicator";
    // Drawn after the updates at 1100 to 2000; at 2100 the cover is already being lifted.
    EXPECT_EQ(seen.indicatorFrames, 10);
    EXPECT_EQ(seen.readyAt, 2100) << "ready when uncovering starts, not when the cover is gone";
    // The fade waits one frame, then loses 0.1 a frame until it is gone.
    ASSERT_GE(seen.uncoverAlphas.size(), 3u);
    EXPECT_FLOAT_EQ(seen.uncoverAlphas[0], 1.0f);
    EXPECT_FLOAT_EQ(seen.uncoverAlphas[1], 1.0f);
    EXPECT_NEAR(seen.uncoverAlphas[2], 0.9f, 1e-5);
    EXPECT_EQ(seen.finishedAt, 2100 + 100 + 1000);

    EXPECT_FALSE(gEngine->IsTeleportMode());
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 1) << "held from loading until the activity goes";
    activity.reset();
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0);
    EXPECT_FALSE(gGameEngine->IsMouseLocked());
}

TEST_F(RespawnActivityTest, SlowLoadCountsTowardsTheIndicatorTime) {
    RespawnLocalServerActivity activity;
    activity.Start(At(20, 0, 20), player->GetObjectId());
    // Loading starts at 1100; the regions are loaded 2300 ms later.
    Timeline seen = Run(activity, 1100 + 2200);
    EXPECT_EQ(seen.loadingAt, 1100);
    // The indicator is shown in whole rounds of 1000 ms: 2300 is 300 into the third, so 700 more
    // pass and uncovering starts at 4100.
    EXPECT_EQ(seen.uncoveringAt, 1100 + 2300 + 700) << "2300 mod 1000 = 300 already shown";
}

TEST_F(RespawnActivityTest, RemotePlayerNeverTouchesTheEngineSwitchesOrTheMouse) {
    Player* remote = MakePlayer(0x10000005);
    RespawnNonLocalServerActivity activity;
    activity.Start(At(20, 0, 20), remote->GetObjectId());
    // Plays the part of the remote client reporting that it has loaded. It comes after Start,
    // which registers the loader under the player's id.
    gGameEngine->CtoS_HandleNRLoaderStateChangeInbound(remote->GetObjectId(), NRLoaderState_Done, 1);

    bool touched = false;
    for (int frame = 0; frame < 500 && !activity.IsFinished(); ++frame) {
        activity.Update(100);
        // Checked in every frame, since a switch turned on and back again would not show at the
        // end.
        touched |= gEngine->IsTeleportMode() || !gGameEngine->IsRenderingEnabled() || gGameEngine->IsMouseLocked();
    }
    EXPECT_TRUE(activity.IsFinished());
    EXPECT_FALSE(touched);
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0) << "nothing raised, so nothing lowered";
    // The remote player's client hears the server's loading states.
    const auto& sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, NRLoaderStatePacket::kType);
    EXPECT_EQ(sent[0].route, NetworkConnectionManager::Route::ServerToClient);
}

TEST_F(RespawnActivityTest, VanishedPlayerUncoversOnceAndFinishes) {
    struct Case {
        bool local;
        int vanishAt;  // ms
        const char* why;
    } cases[] = {
        {true, 1500, "while loading: the engine switches come back"},
        {true, 500, "while covering"},
        {false, 1500, "a remote player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Player* who = c.local ? player : MakePlayer(0x10000009);
        std::unique_ptr<RespawnActivity> activity;
        if (c.local)
            activity = std::make_unique<RespawnLocalServerActivity>();
        else
            activity = std::make_unique<RespawnNonLocalServerActivity>();
        // Loading cannot finish while held, so in the cases of 1500 ms only the player's
        // disappearance can end it.
        gEngine->SetRegionLoadingHeld(true);
        activity->Start(At(20, 0, 20), who->GetObjectId());
        // 15 updates reach 1500 ms, past the start of loading at 1100; 5 updates stop at 500,
        // still covering.
        for (int t = 0; t < c.vanishAt; t += 100) activity->Update(100);
        // The activity was given an id and not a pointer, so it can notice that the player is
        // gone.
        delete who;
        int frames = RunToEnd(*activity);
        EXPECT_TRUE(activity->IsFinished());
        EXPECT_LE(frames, 12) << "one frame of hold, then at most ten of fade";
        EXPECT_FALSE(gEngine->IsTeleportMode());
        EXPECT_TRUE(gGameEngine->IsRenderingEnabled());
        activity.reset();
        EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0);
        // The deleted player was the fixture's own, so a new one has to take its place before the
        // next case uses it.
        if (c.local) player = MakePlayer();
        gGameEngine->GetPlayerManagerClient()->SetMainPlayer(player->GetObjectId());
    }
}

TEST_F(RespawnActivityTest, LoaderOfEachRoleAndStatisticsLine) {
    RespawnLocalClientActivity client;
    RespawnLocalServerActivity server;
    RespawnNonLocalServerActivity remote;
    client.Start(At(1, 0, 1), player->GetObjectId());
    server.Start(At(1, 0, 1), player->GetObjectId());
    // An id without a player made for it is enough here, as no frame is run.
    remote.Start(At(1, 0, 1), 0x10000003);
    EXPECT_NE(dynamic_cast<const NetworkRegionLoaderClient*>(client.GetLoader()), nullptr);
    EXPECT_EQ(dynamic_cast<const NetworkRegionLoaderServer*>(client.GetLoader()), nullptr);
    EXPECT_NE(dynamic_cast<const NetworkRegionLoaderServerLocal*>(server.GetLoader()), nullptr);
    EXPECT_NE(dynamic_cast<const NetworkRegionLoaderServer*>(remote.GetLoader()), nullptr);
    EXPECT_EQ(gGameEngine->FindNRLoader(0x10000003), remote.GetLoader()) << "registered under its player";

    client.AddStatistics();
    server.AddStatistics();
    remote.AddStatistics();
    EXPECT_EQ(gEngine->GetStatisticTexts(), (std::vector<std::string>{"RespawnLocalClientActivity",
                                                                      "RespawnLocalServerActivity",
                                                                      "RespawnNonLocalServerActivity"}));
}

}  // namespace
}  // namespace GAME::test
