// Props carried at an attachment point and puppets with their start, idle and
// end animations and their fades.
#include <string>

#include <gtest/gtest.h>

#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/world/Prop.h"
#include "Game/world/Puppet.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

class PropPuppetTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        InstallGraphics();
        // The animations named in the records below must be registered before a prop or puppet can
        // play them.
        for (const char* name : {"Spin.anm", "Rise.anm", "Idle.anm", "Sink.anm"}) RegisterAnimation(name);
        AddRecord("Records/Sounds/Whirr.dbr", "Class = SoundPak\n");
    }
    // Every call stores its text under the same path, so a test can make several different things
    // in turn without inventing record names.
    template <class T>
    T* Make(const std::string& text) {
        AddRecord("Records/Things/Thing.dbr", text);
        return Objects().CreateObjectFromFile<T>("Records/Things/Thing.dbr");
    }
    Actor* Carrier() {
        Actor* carrier = Objects().CreateObject<Actor>("Actor");
        // The x of 30 is what the sound test later expects as the position of the play.
        gEngine->GetWorld()->AddEntity(carrier, WorldCoords(At(30, 0, 40)));
        return carrier;
    }
    // One channel is enough, because the fades are checked on greys.
    static float Shade(Puppet* puppet) { return puppet->GetMeshInstance().GetDiffuseColor().r; }
};

TEST_F(PropPuppetTest, APropAttachesLoopsItsAnimationAndSoundsAtItsCarrier) {
    Prop* silent = Make<Prop>("Class = Prop\npropAttachPoint = Hand\npropAnimation = Spin.anm\n"
                              "propAnimationSpeed = 2\n");
    Actor* carrier = Carrier();
    silent->AttachProp(*carrier);
    EXPECT_EQ(silent->GetAttachParent(), carrier);
    EXPECT_EQ(carrier->GetChildAttachPoint(silent), Name("Hand"));
    ASSERT_EQ(LastPlayed(*silent), "Spin.anm");
    EXPECT_TRUE(silent->GetAnimationPlays().back().loop);
    EXPECT_EQ(silent->GetAnimationPlays().back().speed, 2.0f);
    EXPECT_EQ(silent->GetAnimationSound(), nullptr) << "no sound: it attaches silently";
    // The same carrier takes the second prop afterwards, so this one is detached first.
    silent->DetachProp(*carrier);
    EXPECT_EQ(silent->GetAttachParent(), nullptr);

    Prop* loud = Make<Prop>("Class = Prop\npropAttachPoint = Back\nanimationSound = Records/Sounds/Whirr.dbr\n");
    loud->AttachProp(*carrier);
    SoundPak* sound = loud->GetAnimationSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->GetPositionedPlays().size(), 1u);
    EXPECT_EQ(sound->GetPositionedPlays()[0].position.GetRegionPosition().x, 30.0f) << "at the carrier";
    EXPECT_FALSE(sound->GetPositionedPlays()[0].loop);
    EXPECT_TRUE(sound->GetPositionedPlays()[0].is3D);
    // The id outlives the sound and lets the test look it up after the prop is gone.
    uint32_t soundId = sound->GetObjectId();
    // Destroying the prop takes two steps: this call requests it and the next one carries out what
    // is pending. Without the second, the lookup of the sound could still succeed.
    Objects().DestroyObjectEx(loud, __FILE__, __LINE__);
    Objects().DestroyPendingObjects(-1);
    EXPECT_EQ(Objects().GetObject(soundId), nullptr) << "the prop owns its sound";
}

// Walks through the phases in order: starting, ready with the looping idle animation, ending,
// fading out. The end event of channel 0 drives the first and last steps, while ReleaseToWorld
// begins the ending, so no real animation has to run.
TEST_F(PropPuppetTest, APuppetGoesThroughItsPhasesOnTheEndEvents) {
    Puppet* puppet = Make<Puppet>("Class = Puppet\nstartAnimation = Rise.anm\nidleAnimation = Idle.anm\n"
                                  "endAnimation = Sink.anm\nfadeOutTime = 1\n");
    EXPECT_EQ(puppet->GetPhysicsType(), 0);
    puppet->StartAnimating();
    EXPECT_EQ(puppet->GetPhase(), Puppet::Phase_Starting);
    EXPECT_EQ(LastPlayed(*puppet), "Rise.anm");
    puppet->AnimationCallback(1, Name("End"));
    EXPECT_EQ(puppet->GetPhase(), Puppet::Phase_Starting) << "only channel 0 counts";
    puppet->AnimationCallback(0, Name("End"));
    EXPECT_TRUE(puppet->IsReady());
    EXPECT_EQ(LastPlayed(*puppet), "Idle.anm");
    EXPECT_TRUE(puppet->GetAnimationPlays().back().loop);

    puppet->ReleaseToWorld();
    EXPECT_EQ(puppet->GetPhase(), Puppet::Phase_Ending);
    EXPECT_EQ(LastPlayed(*puppet), "Sink.anm");
    puppet->AnimationCallback(0, Name("End"));
    EXPECT_EQ(puppet->GetPhase(), Puppet::Phase_FadingOut);
    // A quarter of the fade of one second has passed, which leaves 1 - 250 / 1000 = 0.75 of the
    // colour.
    puppet->UpdateSelf(250);
    EXPECT_FLOAT_EQ(Shade(puppet), 0.75f);
}

TEST_F(PropPuppetTest, FadesSetTheColourOnlyWhileTheirTimerRuns) {
    struct Case {
        const char* fadeIn;
        int ms;
        float shade;
        const char* why;
    } cases[] = {
        {"1", 500, 0.5f, "half of a one-second fade in"},
        {"1", 1500, 1.0f, "past its end the fade is clamped"},
        {"0", 500, 0.25f, "no fade in: the colour is never set"},
    };
    for (const Case& c : cases) {
        Puppet* puppet = Make<Puppet>(std::string("Class = Puppet\nfadeInTime = ") + c.fadeIn + "\n");
        // The preset of 0.25 differs from what either running fade yields, so finding it unchanged
        // in the last case shows that nothing wrote the colour.
        puppet->GetMeshInstance().SetDiffuseColor(Color(0.25f, 0.25f, 0.25f, 1.0f));
        puppet->StartAnimating();
        EXPECT_TRUE(puppet->IsReady()) << "no start animation: ready at once";
        // The shade is the elapsed part of the fade: 500 of 1000 ms give 0.5, while 1500 ms would
        // give 1.5 and are held at 1.
        puppet->UpdateSelf(c.ms);
        EXPECT_FLOAT_EQ(Shade(puppet), c.shade) << c.why;
    }
}

TEST_F(PropPuppetTest, AReleasedPuppetWithoutFadeRemovesAndDestroysItselfNextFrame) {
    Puppet* puppet = Make<Puppet>("Class = Puppet\n");
    uint32_t id = puppet->GetObjectId();
    // The puppet has to be in the world here, because the world's own update is what must remove
    // it.
    gEngine->GetWorld()->AddEntity(puppet, WorldCoords(At(30, 0, 30)));
    puppet->StartAnimating();
    // With neither an end animation nor a fade time, the release goes straight to the fading
    // phase, which has nothing left to wait for and ends at the next update.
    puppet->ReleaseToWorld();
    EXPECT_EQ(puppet->GetPhase(), Puppet::Phase_FadingOut) << "no end animation";
    gEngine->GetWorld()->Update(10);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    // One more update after the destruction shows that the world no longer holds on to the puppet.
    gEngine->GetWorld()->Update(10);
}

}  // namespace
}  // namespace GAME::test
