/*
 * Steps teleport activities in 100 ms updates and checks the screen cover, the messages sent,
 * where the player lands and which engine switches are left on. Start resolves the world point to
 * a region and announces the teleport; Update then goes through covering (state 1), loading (2)
 * and uncovering (3) to finished (5), with state 4 seen for one update on the local client.
 * Loading ends after a minimum time, on a loader-done message, or both, depending on the activity.
 * The local activities keep a sleep count until they are destroyed, so several tests own them
 * through a pointer and reset it before the last checks.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Engine/GraphicsCanvas.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/NetworkEntityList.h"
#include "Engine/Sound.h"
#include "Game/core/TeleportActivity.h"
#include "Game/network/WorldPackets.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

using Route = NetworkConnectionManager::Route;

class TeleportActivityTest : public PlayerWorldTest {
protected:
    // The world point of the region's (x, y, z).
    static IntVec3 Point(int x, int y, int z) { return {kOffsetX + x, kOffsetY + y, kOffsetZ + z}; }
    // Takes a world point, not a region point, so callers pass Point(...) unless they want a place
    // outside the region.
    static void Start(TeleportActivity& activity, const IntVec3& p, uint32_t playerId) {
        activity.Start(p.x, p.y, p.z, playerId);
    }

    // One 100 ms frame per entry: the state after the frame and the cover drawn.
    struct Frame {
        int state;
        float cover;  // 0 when none was drawn
    };
    // Each frame is rendered to a new canvas, so rectangle 0 is that frame's own cover. The update
    // that finishes the activity is recorded too, because IsFinished is tested only before the
    // next one. The limit of 1000 frames (100 s of game time) turns an activity that never
    // finishes into a failed expectation instead of a hang.
    static std::vector<Frame> Frames(TeleportActivity& activity) {
        std::vector<Frame> frames;
        while (!activity.IsFinished() && frames.size() < 1000) {
            activity.Update(100);
            GraphicsCanvas canvas;
            activity.Render(canvas);
            float cover = canvas.GetDrawnRects().empty() ? 0.0f : canvas.GetDrawnRects()[0].color.a;
            frames.push_back({activity.GetState(), cover});
        }
        return frames;
    }
    static int CountState(const std::vector<Frame>& frames, int state) {
        int n = 0;
        for (const Frame& f : frames) n += f.state == state;
        return n;
    }
};

TEST_F(TeleportActivityTest, LocalServerCoversLoadsAndUncovers) {
    gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
    AddRecord("Sounds/Soundpak/Player/PlayerTeleportOutgoing.dbr", "Class = SoundPak");
    auto activity = std::make_unique<TeleportLocalServerActivity>();
    Start(*activity, Point(100, 5, 200), player->GetObjectId());
    EXPECT_EQ(activity->GetDestination(), At(100, 5, 200)) << "the point less the region's offset";
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetNumLoadedTextures(), 1) << "the hourglass";
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, StartTeleportPacket::kType);
    EXPECT_EQ(Sent()[0].route, Route::ServerToClient);

    std::vector<Frame> frames = Frames(*activity);
    // Frame 0 starts; frames 1..25 cover over 2500 ms (t = elapsed / 2500).
    ASSERT_GE(frames.size(), 27u);
    EXPECT_EQ(frames[0].state, 1);
    // The first update only starts the cover, so frames[k] shows k updates' worth of it:
    // frames[10] is 1000 / 2500 = 0.4. The cover is full at frames[25], which still counts as
    // state 1, hence 26 frames in that state and not 25.
    for (int i = 1; i <= 25; ++i) EXPECT_NEAR(frames[i - 1].cover, (i - 1) / 25.0f, 1e-5) << i;
    EXPECT_FLOAT_EQ(frames[24].cover, 0.96f);
    EXPECT_FLOAT_EQ(frames[25].cover, 1.0f);
    EXPECT_EQ(CountState(frames, 1), 26);
    EXPECT_EQ(CountState(frames, 2), 10) << "covered for the 1000 ms minimum";
    for (const Frame& f : frames) {
        if (f.state == 2) {
            EXPECT_EQ(f.cover, 1.0f);
        }
    }
    EXPECT_EQ(CountState(frames, 3), 26) << "uncovering over 2500 ms";
    EXPECT_EQ(CountState(frames, 4), 0) << "the server clears both marks at once";
    EXPECT_EQ(frames.back().state, 5);

    // The point was asked for at height 5, but the player ends at height 0.
    EXPECT_EQ(player->GetPosition(), At(100, 0, 200)) << "placed by its own teleport, on the floor";
    EXPECT_FALSE(player->IsInvincible());
    EXPECT_FALSE(player->IsTeleporting());
    EXPECT_FALSE(gEngine->IsTeleportMode());
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetReloads(), std::vector<bool>{false});
    // The player dissolves on leaving and un-dissolves on arrival, in that order; 2.5 seconds is
    // the same length as the 2500 ms cover.
    const auto& dissolves = player->GetMeshInstance().GetDissolves();
    ASSERT_EQ(dissolves.size(), 2u);
    EXPECT_FALSE(dissolves[0].unDissolve);
    EXPECT_TRUE(dissolves[1].unDissolve);
    EXPECT_FLOAT_EQ(dissolves[0].time, 2.5f);
    EXPECT_EQ(dissolves[0].blue, 255.0f);
    EXPECT_EQ(dissolves[0].texture, "System/Textures/Cloud.tex");

    // Finishing does not give back the sleep count or the hourglass texture; the destructor does.
    // An owner that keeps a finished activity therefore keeps both held.
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 1);
    activity.reset();
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0);
    EXPECT_FALSE(gGameEngine->IsMouseLocked());
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetNumLoadedTextures(), 0);
}

TEST_F(TeleportActivityTest, LocalClientNeedsOneUpdateMoreThanTheServer) {
    int serverFrames = 0;
    {
        // The inner scope destroys the server's activity before the client's starts, so the two
        // never hold the sleep count or mouse lock together.
        TeleportLocalServerActivity server;
        Start(server, Point(100, 0, 200), player->GetObjectId());
        serverFrames = RunToEnd(server);
    }

    TeleportLocalClientActivity client;
    Start(client, Point(100, 0, 200), player->GetObjectId());
    EXPECT_TRUE(player->IsTeleporting()) << "marked as soon as it is announced";
    EXPECT_EQ(Sent().back().route, Route::ClientToServer);
    // The server's done message is delivered before the first update, so the client never waits
    // for it and the frame counts can be compared. The one extra frame is the one spent in state
    // 4.
    gGameEngine->StoC_HandleNRLoaderStateChangeInbound(player->GetObjectId(), NRLoaderState_Done);
    std::vector<Frame> frames = Frames(client);
    EXPECT_EQ(static_cast<int>(frames.size()), serverFrames + 1);
    EXPECT_EQ(CountState(frames, 4), 1);
    EXPECT_EQ(player->GetPosition(), At(100, 0, 200)) << "on the floor";
}

TEST_F(TeleportActivityTest, NonLocalClientPlacesThePlayerOnTheServersWord) {
    Player* other = MakePlayer(0x20000004);
    TeleportNonLocalClientActivity activity;
    Start(activity, Point(50, 9, 60), other->GetObjectId());
    // 40 updates are 4000 ms, more than the 2500 ms cover and the 1000 ms minimum together, so
    // only the missing done message can still hold state 2.
    for (int i = 0; i < 40; ++i) activity.Update(100);
    EXPECT_EQ(activity.GetState(), 2) << "waits for the server";
    gGameEngine->StoC_HandleNRLoaderStateChangeInbound(other->GetObjectId(), NRLoaderState_Done);
    activity.Update(100);
    EXPECT_EQ(activity.GetState(), 3) << "no minimum loading time";
    EXPECT_EQ(other->GetPosition(), At(50, 0, 60));
    RunToEnd(activity);
    EXPECT_FALSE(other->IsTeleporting());
    // The activity is still alive here, so the count is already back at 0 without help from the
    // destructor, unlike the local server's.
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0);
}

// A remote player whose host, number 1, has a view of two objects. The activity takes that view
// out of the entity list while the player is away and puts it back once he is placed; the tests
// differ in when the client's done message comes.
class NonLocalServerTeleport : public TeleportActivityTest {
protected:
    void SetUp() override {
        TeleportActivityTest::SetUp();
        remote = MakePlayer(kRemote);
        kept = MakePlayer(0x30000001);
        gone = MakePlayer(0x30000002);
        auto entry = std::make_unique<FrustumEntry>();
        entry->host = 1;
        entry->objects[kept] = 4;
        entry->objects[gone] = 5;
        // The list takes ownership of the entry, so the tests look it up again by host 1 instead
        // of keeping a pointer. It has to be listed before the updates that take it away.
        gEngine->GetNetworkEntityList()->AddFrustumEntry(std::move(entry));
        activity = std::make_unique<TeleportNonLocalServerActivity>();
        Start(*activity, Point(30, 7, 40), kRemote);
    }
    void Frame() { activity->Update(100); }
    void ClientLoaded() { gGameEngine->CtoS_HandleNRLoaderStateChangeInbound(kRemote, NRLoaderState_Done, 1); }
    // IsInWorld is tested first, so the position is compared only while the player is in the
    // world. Height 0 is expected although Start was given 7.
    bool Placed() const { return remote->IsInWorld() && remote->GetPosition() == At(30, 0, 40); }

    static constexpr uint32_t kRemote = 0x10000002;
    Player* remote = nullptr;
    Player* kept = nullptr;
    Player* gone = nullptr;
    std::unique_ptr<TeleportNonLocalServerActivity> activity;
};

TEST_F(NonLocalServerTeleport, LoaderDoneFirstPlacesInTheUpdateAfterTheTakeOver) {
    ClientLoaded();
    while (!activity->IsViewTaken()) Frame();
    EXPECT_FALSE(remote->IsInWorld()) << "out of the world while its host's view is held";
    EXPECT_EQ(gEngine->GetNetworkEntityList()->GetFrustumEntry(1), nullptr);
    EXPECT_TRUE(gEngine->IsTeleportMode());
    // The held view refers to its objects by pointer, so an object that dies meanwhile must be
    // dropped before the view goes back; only the kept one may return, with its value 4 unchanged.
    delete gone;

    // This single update has to place the player, give back the view, refresh host 1 and complete
    // the loader, which is why state 3 is already reached below.
    Frame();
    EXPECT_TRUE(Placed());
    const FrustumEntry* view = gEngine->GetNetworkEntityList()->GetFrustumEntry(1);
    ASSERT_NE(view, nullptr) << "given back";
    EXPECT_TRUE(view->flag);
    EXPECT_EQ(view->objects.size(), 1u) << "the vanished object is dropped";
    EXPECT_EQ(view->objects.at(kept), 4);
    EXPECT_EQ(gEngine->GetClientEntityUpdates(), std::vector<int>{1});
    EXPECT_EQ(activity->GetState(), 3) << "the released loader completes in the same update";
    EXPECT_FALSE(gEngine->IsTeleportMode());
    // The client hears "done" only now.
    EXPECT_EQ(Sent().back().type, NRLoaderStatePacket::kType);
    EXPECT_EQ(Sent().back().bytes[4], NRLoaderState_Done);

    RunToEnd(*activity);
    EXPECT_FALSE(remote->IsTeleporting());
    EXPECT_FALSE(remote->IsInvincible());
}

TEST_F(NonLocalServerTeleport, LoaderDoneLaterPlacesFromTheListenerAtOnce) {
    while (!activity->IsViewTaken()) Frame();
    // With the view taken but no word from the client, further updates must neither place the
    // player nor leave state 2.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(Placed());
    EXPECT_EQ(activity->GetState(), 2);
    ClientLoaded();
    Frame();
    EXPECT_TRUE(Placed());
    EXPECT_EQ(activity->GetState(), 3);
    EXPECT_EQ(gEngine->GetClientEntityUpdates().size(), 1u) << "placed once";
}

// Deletes the player during loading. The next update must end the sequence and restore teleport
// mode and rendering; destroying the activity then returns the sleep count and the mouse lock.
TEST_F(TeleportActivityTest, VanishedPlayerEndsTheSequenceAndUndoesTheSwitches) {
    struct Case {
        int kind;  // 0 local server, 1 local client, 2 non-local server
        const char* why;
    } cases[] = {{0, "local server"}, {1, "local client"}, {2, "non-local server"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Player* who = c.kind == 2 ? MakePlayer(0x10000008) : player;
        std::unique_ptr<TeleportActivity> activity;
        if (c.kind == 0) activity = std::make_unique<TeleportLocalServerActivity>();
        if (c.kind == 1) activity = std::make_unique<TeleportLocalClientActivity>();
        if (c.kind == 2) activity = std::make_unique<TeleportNonLocalServerActivity>();
        Start(*activity, Point(100, 0, 200), who->GetObjectId());
        // 30 updates land inside loading: covering takes the first 26, and the 1000 ms minimum
        // keeps state 2 through update 36.
        for (int i = 0; i < 30; ++i) activity->Update(100);  // loading, screen covered
        ASSERT_EQ(activity->GetState(), 2);
        delete who;
        activity->Update(100);
        EXPECT_TRUE(activity->IsFinished());
        EXPECT_FALSE(gEngine->IsTeleportMode());
        EXPECT_TRUE(gGameEngine->IsRenderingEnabled());
        activity.reset();
        EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0);
        EXPECT_FALSE(gGameEngine->IsMouseLocked());
        // The first two cases delete the fixture's own player, so it is made anew for the next
        // case and for the code that uses the fixture afterwards.
        if (c.kind != 2) player = MakePlayer();
    }
}

TEST_F(TeleportActivityTest, PointOutsideEveryRegionEndsAtOnceWithoutMovingThePlayer) {
    WorldCoords before = player->GetCoords();
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<TeleportActivity> activity;
        if (kind == 0)
            activity = std::make_unique<TeleportLocalServerActivity>();
        else
            activity = std::make_unique<TeleportLocalClientActivity>();
        // Raw world coordinates, without Point's offset. Start itself must finish the activity,
        // and the Update that follows must change nothing.
        Start(*activity, IntVec3(-5, 0, -5), player->GetObjectId());
        EXPECT_TRUE(activity->IsFinished());
        activity->Update(100);
        activity.reset();
    }
    EXPECT_TRUE(Sent().empty()) << "nothing announced";
    EXPECT_TRUE(log.Contains("no region holds (-5, 0, -5)"));
    EXPECT_EQ(player->GetCoords(), before);
    EXPECT_FALSE(player->IsInvincible());
    EXPECT_FALSE(player->IsTeleporting());
    EXPECT_FALSE(gGameEngine->IsMouseLocked());
    EXPECT_TRUE(gGameEngine->IsRenderingEnabled());
    EXPECT_EQ(gGameEngine->GetNeedsSleepCounter(), 0);
}

TEST_F(TeleportActivityTest, CoverIsDrawnOnlyForTheControllingCharacter) {
    player->SetIsControllingCharacter(false);
    TeleportLocalServerActivity activity;
    Start(activity, Point(100, 0, 200), player->GetObjectId());
    for (int i = 0; i < 30; ++i) activity.Update(100);
    GraphicsCanvas canvas;
    activity.Render(canvas);
    EXPECT_TRUE(canvas.GetDrawnRects().empty());
    EXPECT_TRUE(canvas.GetDrawnBitmaps().empty());

    // The same covered activity draws as soon as the flag is set, so control is looked up at each
    // Render and not remembered from Start.
    player->SetIsControllingCharacter(true);
    canvas.SetSize(800, 600);
    activity.Render(canvas);
    ASSERT_EQ(canvas.GetDrawnRects().size(), 1u);
    EXPECT_EQ(canvas.GetDrawnRects()[0].rect, Rect(0, 0, 800, 600));
    ASSERT_EQ(canvas.GetDrawnBitmaps().size(), 1u);
    // The cover fills the whole canvas, while the bitmap is placed 100 in from the right and
    // bottom edges: 800 - 100 and 600 - 100.
    EXPECT_EQ(canvas.GetDrawnBitmaps()[0].position, Vec2(700, 500));
}

}  // namespace
}  // namespace GAME::test
