// Lightning bolts (their shape, growth and end, tendrils) and the two light sources.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/world/Lightning.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// Builds lightning bolts from small in-memory records and checks the point strips they generate,
// how they grow and fade as time passes, and when they leave the world. MakeBolt registers a
// record and creates the object, and Bolt also generates a strip and can place the result in the
// world. Placement matters because world updates drive the placed bolts, while the shape tests
// read the strips straight after generation. The last test leaves bolts aside and reads the
// colour, radius and phase of the two light sources.
class LightningTest : public PlayerWorldTest {
protected:
    // The counter goes up while the record is registered, and the next statement reuses the new
    // value, so the first call both adds and loads Bolt1.dbr. A fresh path per call keeps one
    // bolt's record from being mistaken for another's.
    Lightning* MakeBolt(const std::string& record = "Class = Lightning\n") {
        AddRecord("Records/Effects/Bolt" + std::to_string(++made_) + ".dbr", record);
        return Objects().CreateObjectFromFile<Lightning>("Records/Effects/Bolt" + std::to_string(made_) + ".dbr");
    }
    // One bolt from the region's (0, 0, 0) to the point, placed in the world.
    Lightning* Bolt(const Vec3& to, int durationMs, bool tendrils = false, bool place = true) {
        // The strip is generated before the bolt enters the world, so its duration is already set
        // when the first world update reaches it. With place false a world update does not advance
        // it.
        Lightning* bolt = MakeBolt();
        bolt->Generate(At(0, 0, 0), At(to.x, to.y, to.z), tendrils, 0, Color{1, 1, 1, 1}, durationMs, 0.1f);
        if (place) gEngine->GetWorld()->AddEntity(bolt, WorldCoords(At(0, 0, 0)));
        return bolt;
    }
    // Looks the object up by id because a finished bolt may already be destroyed. Callers store
    // the id while the pointer is still good.
    static bool Alive(uint32_t id) { return Objects().GetObject(id) != nullptr; }
    int made_ = 0;
};

TEST_F(LightningTest, ShortSegmentsAreNeverSplitAndDepthFourGivesAtMostSixteen) {
    // A strip has one point more than it has segments, so four levels of halving give at most 16
    // segments and 17 points. The 3-unit bolt must split at least once, hence 3 points, but its
    // further splits are left open. The last case is about 107.7 long, and a sixteenth of that is
    // still about 6.7, well above the limit of 2.
    const struct {
        Vec3 to;
        size_t minPoints, maxPoints;
        const char* why;
    } cases[] = {
        {Vec3(1.5f, 0, 0), 2, 2, "shorter than 2: one segment"},
        {Vec3(0, 1.99f, 0), 2, 2, "just below 2"},
        {Vec3(3, 0, 0), 3, 17, "split until the pieces are short"},
        {Vec3(100, 0, 40), 17, 17, "long: every level splits, 16 segments"},
    };
    for (const auto& c : cases) {
        Lightning* bolt = Bolt(c.to, 1000, false, false);
        ASSERT_EQ(bolt->GetStrips().size(), 1u);
        const auto& strip = bolt->GetStrips()[0];
        EXPECT_GE(strip.size(), c.minPoints) << c.why;
        EXPECT_LE(strip.size(), c.maxPoints) << c.why;
        // Strip points are relative to the bolt's start: the first is the zero vector and the last
        // is the offset to the target.
        EXPECT_EQ(strip.front(), Vec3()) << c.why;
        EXPECT_EQ(strip.back(), c.to) << "ends on the target: " << c.why;
    }
}

TEST_F(LightningTest, OneSeedGivesOneShapeWhileGameTimeStands) {
    std::vector<LineEffect::Strip> shapes;
    std::vector<int> seeds;
    for (int i = 0; i < 2; ++i) {
        // The generator is reset before each bolt and no update runs in between, so both bolts are
        // built from the same random state at the same game time.
        GAME::srand(42);
        Lightning* bolt = Bolt(Vec3(50, 10, 0), 1000, false, false);
        shapes.push_back(bolt->GetStrips()[0]);
        seeds.push_back(bolt->GetSeed());
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_EQ(shapes[0], shapes[1]);
    GAME::srand(1042);  // a generator state far enough away to draw another bolt seed
    EXPECT_NE(Bolt(Vec3(50, 10, 0), 1000, false, false)->GetStrips()[0], shapes[0]);
}

TEST_F(LightningTest, ReachesTheTargetOnlyAboveTheLastTenThousandth) {
    Lightning* bolt = MakeBolt();
    bolt->SetTopBottomPercent(0.9999f, 0);
    EXPECT_FALSE(bolt->HasReachedTarget());
    // nextafter gives the smallest float above 0.9999, which pins the comparison as strict: the
    // threshold itself does not count as arrival.
    bolt->SetTopBottomPercent(std::nextafter(0.9999f, 2.0f), 0);
    EXPECT_TRUE(bolt->HasReachedTarget());
    EXPECT_EQ(bolt->GetTravelPercentage(), std::nextafter(0.9999f, 2.0f));
}

TEST_F(LightningTest, GrowsHoldsAndIsEatenAwayThenGoes) {
    Lightning* bolt = Bolt(Vec3(30, 0, 0), 1000);
    // Read now, because the bolt is gone after the last update and the pointer may no longer be
    // used.
    const uint32_t id = bolt->GetObjectId();
    // Here t is the share of the 1000 ms still left. The top rises four times as fast as time
    // passes, so at t = 0.9 it is 4 x 0.1 = 0.4. The bottom follows the same slope at the end: at
    // t = 0.1 it is 1 - 4 x 0.1 = 0.6.
    const struct {
        int frameMs;
        float top, bottom;
        const char* why;
    } steps[] = {
        {100, 0.4f, 0.0f, "t = 0.9: growing in"},
        {400, 1.0f, 0.0f, "t = 0.5: whole"},
        {400, 1.0f, 0.6f, "t = 0.1: eaten away from the start"},
    };
    for (const auto& s : steps) {
        gEngine->GetWorld()->Update(s.frameMs);
        EXPECT_NEAR(bolt->GetTopPercent(), s.top, 1e-5) << s.why;
        EXPECT_NEAR(bolt->GetBottomPercent(), s.bottom, 1e-5) << s.why;
        // The fade equals the visible share of the strip: 0.4, then 1.0, then 1.0 - 0.6 = 0.4.
        EXPECT_NEAR(bolt->GetFadeMultiplier(0), s.top - s.bottom, 1e-5) << s.why;
    }
    EXPECT_EQ(bolt->GetFadeMultiplier(5), bolt->GetDefaultFade()) << "no such strip";
    // The steps above used 900 ms, so 200 more take the bolt past its 1000 ms.
    gEngine->GetWorld()->Update(200);
    EXPECT_FALSE(Alive(id)) << "its time over, nothing is left";
}

TEST_F(LightningTest, NoBoltsOrNoDurationMeansGoneAtTheNextUpdate) {
    // The times are valid here, so the zero bolt count alone leaves the strip list empty. The
    // second bolt below has a strip but a duration of 0, which reaches the same end by another
    // way.
    Lightning* none = MakeBolt("Class = Lightning\nnumberOfBolts = 0\ntimeMin = 1\ntimeMax = 2\n");
    none->SetTarget(At(0, 0, 0), At(10, 0, 0));
    EXPECT_TRUE(none->GetStrips().empty());
    gEngine->GetWorld()->AddEntity(none, WorldCoords(At(0, 0, 0)));
    const uint32_t noneId = none->GetObjectId();
    const uint32_t instantId = Bolt(Vec3(10, 0, 0), 0)->GetObjectId();
    gEngine->GetWorld()->Update(10);
    EXPECT_FALSE(Alive(noneId));
    EXPECT_FALSE(Alive(instantId)) << "a bolt of no duration has finished";
}

TEST_F(LightningTest, LoadsItsRecordAndAimsEachBoltFromTheSkyWhenAsked) {
    Lightning* bolt = MakeBolt(
        "Class = Lightning\nRed256 = 255\nGreen256 = 51\nBlue256 = 0\nAlpha256 = 255\nWidth = 2\n"
        "TextureStretch = 8\nTexture = Bolt.tex\nShader = Glow.ssh\nfromSky = 1\nnumberOfBolts = 3\n"
        "timeMin = 0.2\ntimeMax = 0.4\n");
    const Color& color = bolt->GetBaseColor();
    // Colour channels are divided by 255, so 51 becomes 0.2.
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 0.2f);
    EXPECT_FLOAT_EQ(color.b, 0.0f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    EXPECT_EQ(bolt->GetCurrentColor(), color);
    EXPECT_EQ(bolt->GetWidth(), 2.0f);
    EXPECT_EQ(bolt->GetTexture(), "Bolt.tex");
    EXPECT_EQ(bolt->GetShaderName(), "Glow.ssh");
    EXPECT_FALSE(bolt->GeneratesTendrils());
    // The record gives seconds and the getters return milliseconds: 0.2 becomes 200.
    EXPECT_EQ(bolt->GetMinimumBoltTime(), 200);
    EXPECT_EQ(bolt->GetMaximumBoltTime(), 400);
    bolt->SetTarget(At(0, 0, 0), At(10, 0, 0));
    ASSERT_EQ(bolt->GetStrips().size(), 3u);
    // Each of the three strips has its own fade entry, with a duration that must lie within the
    // record's two times.
    ASSERT_EQ(bolt->GetFadeEntries().size(), 3u);
    for (const auto& entry : bolt->GetFadeEntries()) {
        EXPECT_GE(entry.durationMs, 200);
        EXPECT_LE(entry.durationMs, 400);
    }
    EXPECT_EQ(bolt->GetStart(), At(10, 20, 0)) << "20 units above the target";
    // Relative to the start at (10, 20, 0), the target at (10, 0, 0) is 20 units straight down.
    EXPECT_EQ(bolt->GetStrips()[0].back(), Vec3(0, -20, 0));
}

TEST_F(LightningTest, TendrilsSproutAtMostOncePerNewHeadIndex) {
    Lightning* bolt = Bolt(Vec3(60, 0, 0), 1000, /*tendrils=*/true);
    // Tendrils are Lightning entities of their own in the world, so counting that class and
    // leaving out the parent gives their number.
    auto tendrils = [&] {
        int count = 0;
        for (Entity* entity : gEngine->GetWorld()->GetAllEntities())
            if (entity != bolt && entity->GetClassInfo().IsA(Lightning::classInfo)) ++count;
        return count;
    };
    std::set<int> heads;
    for (int i = 0; i < 25; ++i) {  // growing: the head moves on
        gEngine->GetWorld()->Update(10);
        // A bolt this long has 16 segments, so the whole part of 16 x progress is the segment
        // index of the head: progress 0.4 gives 6. The set keeps each index once, however many
        // frames the head spends on it.
        heads.insert(static_cast<int>(16 * bolt->GetProgress()));
    }
    const int grown = tendrils();
    // This is an upper bound, since a new head index allows a tendril but need not produce one.
    EXPECT_LE(grown, static_cast<int>(heads.size()));
    for (int i = 0; i < 20; ++i) gEngine->GetWorld()->Update(10);  // held whole: the head stands
    EXPECT_EQ(tendrils(), grown) << "no new head index, no new tendril";
}

TEST_F(LightningTest, ATendrilTheWorldRefusesIsDestroyedAndLogged) {
    // Its region unloaded under it: the world takes no tendril there.
    Lightning* bolt = Bolt(Vec3(60, 0, 0), 1000, /*tendrils=*/true, /*place=*/false);
    // The bolt was never added to the world, so its position is set by hand and UpdateSelf is
    // called directly below.
    bolt->SetCoords(WorldCoords(At(0, 0, 0)));
    region->SetLoaded(false);
    // Counted after the parent exists, so a later surplus could come from tendrils that were
    // created and not destroyed.
    const size_t objects = Objects().GetNumObjects();
    // Small steps while the head grows: a new head index nearly every step.
    for (int i = 0; i < 30; ++i) bolt->UpdateSelf(10);
    region->SetLoaded(true);
    // Destruction is deferred, so the queue is emptied before the objects are counted again.
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetNumObjects(), objects) << "no tendril left behind";
    int refused = 0;
    for (const auto& line : gEngine->GetLogLines())
        if (line.severity == 1 && line.text.find("refused tendril") != std::string::npos) ++refused;
    // Without this check the equal object count would also hold if no tendril had been attempted.
    EXPECT_GT(refused, 0);
}

TEST_F(LightningTest, TheAnchorIsAFixedBlueLightAndTheTorchFlickers) {
    auto* anchor = Objects().CreateObject<LightAnchor>("LightAnchor");
    EXPECT_EQ(anchor->GetType(), 0);
    EXPECT_EQ(anchor->GetColor(), (Color{0.28f, 0.28f, 1.96f, 1.0f}));
    EXPECT_EQ(anchor->GetRadius(), 20.0f);

    auto* torch = Objects().CreateObject<LightTorch>("LightTorch");
    gEngine->GetWorld()->AddEntity(torch, WorldCoords(At(1, 0, 1)));
    std::vector<float> reds;
    for (int i = 0; i < 10; ++i) {
        gEngine->GetWorld()->Update(37);
        const Color& c = torch->GetColor();
        // Green and blue keep a fixed ratio to red, so the flicker changes the brightness and not
        // the hue. Red stays within 0.375 of 1.
        EXPECT_FLOAT_EQ(c.g, 0.5f * c.r);
        EXPECT_FLOAT_EQ(c.b, 0.16f * c.r);
        EXPECT_EQ(c.a, 1.0f);
        EXPECT_GE(c.r, 0.625f);
        EXPECT_LE(c.r, 1.375f);
        reds.push_back(c.r);
    }
    EXPECT_GE(torch->GetPhase(), 0.0f);
    EXPECT_LE(torch->GetPhase(), 1000.0f);
    EXPECT_NE(reds.front(), reds.back()) << "it flickers";
}

}  // namespace
}  // namespace GAME::test
