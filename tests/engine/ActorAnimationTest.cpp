// The engine's animation clock: each channel of an actor plays at its rate,
// sends its animation's events once a cycle at their frames and "End" at the
// length, loops when asked, and carries the actor by the animation's root
// motion; and animations described by records.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/GraphicsMeshInstance.h"
#include "Engine/World.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Notes each event it hears as "<world frame> <event>" (channel 0) or
// "<world frame> <channel>:<event>"; can answer one event by playing another
// animation, stopping, or leaving the world.
class Dancer : public Actor {
    GAME_DECLARE_CLASS()
public:
    // The event is noted before it is answered, so the one that triggers the answer is always in
    // the list. The answer runs inside the channel's own step, and Play replaces the animation on
    // the very channel that is sending.
    void AnimationCallback(int layer, const Name& event) override {
        const std::string frame = std::to_string(gEngine->GetWorld()->GetFrameCount());
        heard.push_back(frame + " " + (layer ? std::to_string(layer) + ":" : "") + event.ToString());
        if (event != answerTo) return;
        if (answer == Answer::Play) PlayAnimation(layer, next, false, 1.0f, 0);
        if (answer == Answer::Stop) StopAnimations();
        if (answer == Answer::Leave) gEngine->GetWorld()->RemoveEntity(this);
    }

    enum class Answer { None, Play, Stop, Leave };
    std::vector<std::string> heard;
    Name answerTo;
    Answer answer = Answer::None;
    const GraphicsAnim* next = nullptr;
};
// Goes with the declaration inside the class; the fixture creates the dancer by this class name.
GAME_DEFINE_CLASS(Dancer, Actor)

using Heard = std::vector<std::string>;

// Frames of 100 ms; the animations run at 10 frames a second, so a world
// frame is one animation frame at rate 1.
class ActorAnimation : public EngineTest {
protected:
    static constexpr int kFrameMs = 100;

    void SetUp() override {
        EngineTest::SetUp();
        // Must come before the first Register call, which uses the engine's graphics engine.
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
        region->SetSize({50, 10, 50});
        dancer = Objects().CreateObject<Dancer>("Dancer");
        gEngine->GetWorld()->AddEntity(dancer, WorldCoords(WorldVec3(region, Vec3(5, 0, 5))));
        // Four frames: the swing starts at once, the blow lands at frame 2,
        // a last event sits at the length, just before "End".
        swing = Register("swing", 4, {{"Swipe", 0}, {"Late", 4}, {"Hit", 2}});
    }
    // Registers an animation under a name and returns a pointer that outlives the unload. The
    // events may be given in any order, as swing's are (frames 0, 4, 2); they are sent by frame.
    const GraphicsAnim* Register(const std::string& name, int length, std::vector<GraphicsAnim::Event> events,
                                 float moveSpeed = 0.0f) {
        GraphicsAnim::Info info;
        info.length = length;
        info.frameRate = 10;
        info.moveSpeed = moveSpeed;
        info.events = std::move(events);
        GraphicsEngine& graphics = *gEngine->GetGraphicsEngine();
        graphics.RegisterAnimation(name, info);
        const GraphicsAnim* animation = graphics.LoadAnimation(name);
        graphics.UnloadAnimation(animation);  // registered animations live as long as the graphics engine
        return animation;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) gEngine->GetWorld()->Update(kFrameMs);
    }

    Region* region = nullptr;
    Dancer* dancer = nullptr;
    const GraphicsAnim* swing = nullptr;
};

TEST_F(ActorAnimation, EventsComeOnceACycleAtTheirFramesThenEndAtTheLength) {
    struct Case {
        const char* why;
        bool loop;
        float speed;
        int frames;
        Heard heard;
    };
    // Frames are counted from the play. At rate 1 the hit at animation frame 2 is heard in world
    // frame 3, which covers [2, 3). At rate 0.5 it is heard in frame 5, which covers [2, 2.5). An
    // event at the length has no step starting on it, so it goes out with the step that reaches
    // the length, just before End. At rate 0 not even the event at frame 0 is sent.
    const Case cases[] = {
        {"once at rate 1: frame n covers animation frames [n-1, n); the clock stops at the end", false, 1.0f, 7,
         {"1 Swipe", "3 Hit", "4 Late", "4 End"}},
        {"looping: every event again each cycle, and End each cycle", true, 1.0f, 8,
         {"1 Swipe", "3 Hit", "4 Late", "4 End", "5 Swipe", "7 Hit", "8 Late", "8 End"}},
        {"rate 2: two animation frames a world frame", false, 2.0f, 4, {"1 Swipe", "2 Hit", "2 Late", "2 End"}},
        {"rate 0.5: half a frame a world frame", false, 0.5f, 9, {"1 Swipe", "5 Hit", "8 Late", "8 End"}},
        {"rate 0: the clock stands", true, 0.0f, 5, {}},
        {"rate 8 looping: two whole cycles in one world frame, each sent whole", true, 8.0f, 1,
         {"1 Swipe", "1 Hit", "1 Late", "1 End", "1 Swipe", "1 Hit", "1 Late", "1 End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        dancer->heard.clear();
        // The world's frame count runs on from case to case, so each heard frame is made relative
        // to the count at the play.
        const unsigned start = gEngine->GetWorld()->GetFrameCount();
        dancer->PlayAnimation(0, swing, c.loop, c.speed, 0);
        Run(c.frames);
        Heard relative;
        for (const std::string& line : dancer->heard) {
            // Splits at the first space only, so the rest of the line, event name included, is
            // kept whole.
            const size_t space = line.find(' ');
            relative.push_back(std::to_string(std::stoul(line.substr(0, space)) - start) + line.substr(space));
        }
        EXPECT_EQ(relative, c.heard);
    }
    // Rate 8 covers 8 animation frames, exactly two cycles of 4, so the clock wraps back to 0.
    EXPECT_EQ(dancer->GetMeshInstance().GetAnimationFrame(0), 0) << "the rate-8 loop stands at the start of a cycle";
    dancer->PlayAnimation(0, swing, false, 1.0f, 0);
    Run(6);
    // The held frame is length - 1, 3 of 4, not the length itself. The channel can still be asked
    // for afterwards but is no longer running.
    EXPECT_EQ(dancer->GetMeshInstance().GetAnimationFrame(0), 3) << "a play that ended holds its last frame";
    EXPECT_FALSE(dancer->GetMeshInstance().GetChannel(0)->running);
}

// Each channel has its own clock, rate and loop flag. A new rate applies from where the clock
// stands and does not restart the animation or repeat Swipe.
TEST_F(ActorAnimation, ChannelsRunApartAndARateChangeTakesHoldMidPlay) {
    const GraphicsAnim* wave = Register("wave", 2, {{"Up", 1}});
    dancer->PlayAnimation(0, swing, false, 1.0f, 0);
    dancer->PlayAnimation(2, wave, true, 1.0f, 0);
    Run(2);
    // Animation frame 2 of 4 reached: doubled, the rest (2 frames) takes one world frame.
    dancer->SetAnimationSpeedMultiplier(0, 2.0f);
    // World frame 3 now covers [2, 4) of the swing, so Hit, Late and End all fall in it, while the
    // wave keeps its own pace and completes its second cycle in frame 4.
    Run(2);
    EXPECT_EQ(dancer->heard, (Heard{"1 Swipe", "2 2:Up", "2 2:End", "3 Hit", "3 Late", "3 End", "4 2:Up", "4 2:End"}));
}

// A callback may change the channel that is being stepped or take the actor out of the world, so
// the step has to notice this after each event before it sends another.
TEST_F(ActorAnimation, AnEventThatChangesItsChannelOrTheActorEndsTheChannelsStep) {
    const GraphicsAnim* bow = Register("bow", 2, {{"Dip", 0}});
    struct Case {
        const char* why;
        Dancer::Answer answer;
        Heard heard;
    };
    const Case cases[] = {
        {"a new play at the hit: the swing sends nothing more, the bow starts next frame", Dancer::Answer::Play,
         {"1 Swipe", "3 Hit", "4 Dip", "5 End"}},
        {"stopped at the hit: nothing more", Dancer::Answer::Stop, {"1 Swipe", "3 Hit"}},
        {"out of the world at the hit: the rest of that frame's events are dropped; back in it, the clock goes on",
         Dancer::Answer::Leave, {"1 Swipe", "3 Hit", "6 Late", "6 End"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clearing restarts the world's frame count, which lets the cases use absolute frame
        // numbers, and removes the region, which must be added again. The dancer itself survives
        // and is used for every case.
        gEngine->GetWorld()->Clear();
        region = gEngine->GetWorld()->AddRegion(1, {0, 0, 0});
        region->SetSize({50, 10, 50});
        gEngine->GetWorld()->AddEntity(dancer, WorldCoords(WorldVec3(region, Vec3(5, 0, 5))));
        dancer->heard.clear();
        dancer->answerTo = Name("Hit");
        dancer->answer = c.answer;
        // The bow has no Hit event, so the Play answer fires once and does not start the bow over
        // and over.
        dancer->next = bow;
        dancer->PlayAnimation(0, swing, false, 1.0f, 0);
        Run(5);
        // Only the Leave case gets here. The actor left in frame 3 with its clock at 3, and it
        // stood still in frames 4 and 5; the first frame back, 6, covers [3, 4) and sends Late and
        // End.
        if (!dancer->IsInWorld()) {
            dancer->answer = Dancer::Answer::None;
            gEngine->GetWorld()->AddEntity(dancer, WorldCoords(WorldVec3(region, Vec3(5, 0, 5))));
            Run(2);
        }
        EXPECT_EQ(dancer->heard, c.heard);
    }
}

TEST_F(ActorAnimation, AMeshOfItsOwnSendsItsEventsToItsChannelsEntityAsTheRendererStepsIt) {
    // An effect's own mesh: no actor steps it; the effect does, once a frame.
    GraphicsMeshInstance effect;
    // At rate 2 the first update covers [0, 2), so Swipe passes with nobody to hear it and is not
    // sent later, when the entity is set.
    effect.PlayAnimation(0, swing, false, 2.0f, 0.0f);
    effect.Update(kFrameMs);
    EXPECT_TRUE(dancer->heard.empty()) << "without an entity the clock runs unheard";
    effect.SetChannelEntity(0, dancer);
    effect.Update(kFrameMs);
    // The leading 0 is the world's frame count: the world is never updated here, only the mesh.
    EXPECT_EQ(dancer->heard, (Heard{"0 Hit", "0 Late", "0 End"})) << "the second half, heard by the entity";
    EXPECT_EQ(effect.GetNumUpdates(), 2);
}

// Playing on channel 0 sets the actor's motion at once, without waiting for an update, and a rate
// change recomputes it. The animation takes back only motion that it gave.
TEST_F(ActorAnimation, RootMotionCarriesTheActorAlongItsFacingWhileItsAnimationPlays) {
    const GraphicsAnim* run = Register("run", 4, {}, 4.0f);
    const GraphicsAnim* stride = Register("stride", 4, {}, 2.0f);
    const GraphicsAnim* stand = Register("stand", 4, {});
    WorldCoords facingX(WorldVec3(region, Vec3(5, 0, 5)));
    Coords frame = facingX.GetRegionCoords();
    // The z axis is the facing. The x axis is turned with it (x = y cross z, which gives (0, 0,
    // -1)) so that the frame stays orthogonal and keeps its handedness.
    frame.zAxis = Vec3(1, 0, 0);
    frame.xAxis = Vec3(0, 0, -1);
    facingX.SetRegionCoords(frame);
    dancer->SetCoords(facingX);

    dancer->PlayAnimation(0, run, true, 1.5f, 0);
    // 4.0 times 1.5 is 6 along x; the later rate of 0.5 gives 2.
    EXPECT_EQ(dancer->GetMotion(), Vec3(6, 0, 0)) << "the move speed times the rate, along the facing";
    dancer->SetAnimationSpeedMultiplier(0, 0.5f);
    EXPECT_EQ(dancer->GetMotion(), Vec3(2, 0, 0));
    dancer->PlayAnimation(1, stand, true, 1.0f, 0);
    EXPECT_EQ(dancer->GetMotion(), Vec3(2, 0, 0)) << "only channel 0 moves the actor";
    dancer->PlayAnimation(0, stand, true, 1.0f, 0);
    EXPECT_EQ(dancer->GetMotion(), Vec3()) << "a play without root motion takes the motion back";

    // This play does not loop, so its motion has to end by itself when the clock reaches the
    // length, after 4 frames, with no other play to replace it.
    dancer->PlayAnimation(0, stride, false, 1.0f, 0);
    EXPECT_EQ(dancer->GetMotion(), Vec3(2, 0, 0));
    Run(4);
    EXPECT_EQ(dancer->GetMotion(), Vec3()) << "a stride that ended carries no more";

    dancer->SetMotion(Vec3(0, 0, 3));
    // The stand has no move speed and the stride's motion is already gone, so neither the play nor
    // the update may clear what SetMotion put there.
    dancer->PlayAnimation(0, stand, true, 1.0f, 0);
    Run(1);
    EXPECT_EQ(dancer->GetMotion(), Vec3(0, 0, 3)) << "a motion set from outside is not the animation's to take";
}

TEST_F(ActorAnimation, ARecordDescribesAnAnimationOrIsRefusedWithALine) {
    GraphicsEngine& graphics = *gEngine->GetGraphicsEngine();
    // The lists are separated by semicolons, so an event name may hold a space, as L Footstep
    // does. The names and frames pair up by position and are out of frame order on purpose; frame
    // 24 equals the length and is still allowed.
    const char* const good =
        "file = Anims/Strike.anm\nlength = 24\nframeRate = 20\nspeed = 1.5\nmoveSpeed = 0.5\n"
        "eventNames = Hit;L Footstep;Swipe\neventFrames = 12;24;6\n";
    ASSERT_TRUE(graphics.RegisterAnimation(AddRecord("Records/Anims/Strike.dbr", good)));
    // The animation is found under the file named in the record, not under the record's own path.
    const GraphicsAnim* strike = graphics.LoadAnimation("Anims/Strike.anm");
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->GetLength(), 24);
    EXPECT_EQ(strike->GetFrameRate(), 20);
    EXPECT_FLOAT_EQ(strike->GetSpeed(), 1.5f);
    EXPECT_FLOAT_EQ(strike->GetMoveSpeed(), 0.5f);
    std::vector<std::string> order;
    for (const GraphicsAnim::Event& event : strike->GetEvents())
        order.push_back(event.name.ToString() + "@" + std::to_string(static_cast<int>(event.frame)));
    EXPECT_EQ(order, (std::vector<std::string>{"Swipe@6", "Hit@12", "L Footstep@24"})) << "by frame";

    struct Bad {
        const char* text;
        const char* why;
    };
    // The event cases sit just outside the allowed range 0 to length: 11 with a length of 10, and
    // -1.
    const Bad bad[] = {
        {"length = 10\n", "names no file"},
        {"file = a.anm\nlength = 0\n", "has a length or frame rate below 1"},
        {"file = a.anm\nlength = 10\nframeRate = 0\n", "has a length or frame rate below 1"},
        {"file = a.anm\nlength = 10\nmoveSpeed = -1\n", "has a speed or move speed below 0 or not finite"},
        {"file = a.anm\nlength = 10\nspeed = -0.5\n", "has a speed or move speed below 0 or not finite"},
        {"file = a.anm\nlength = 10\neventNames = Hit;End\neventFrames = 5\n",
         "lists a different number of events and frames"},
        {"file = a.anm\nlength = 10\neventNames = Hit\neventFrames = 11\n",
         "has an event without a name or outside the animation's length"},
        {"file = a.anm\nlength = 10\neventNames = Hit\neventFrames = -1\n",
         "has an event without a name or outside the animation's length"},
    };
    int made = 0;
    for (const Bad& b : bad) {
        // Some cases share a reason, so the log is emptied first; otherwise a line from an earlier
        // case could satisfy the check.
        log.Clear();
        // Each case gets its own path, so no record replaces or is mistaken for an earlier one.
        const std::string path = "Records/Anims/Bad" + std::to_string(++made) + ".dbr";
        EXPECT_FALSE(graphics.RegisterAnimation(AddRecord(path, b.text))) << b.text;
        EXPECT_TRUE(log.Contains(b.why)) << b.text;
    }
    EXPECT_EQ(graphics.LoadAnimation("a.anm"), nullptr) << "nothing of a refused record is registered";

    AddRecord("Records/Anims/List.dbr", "animations = Records/Anims/Strike.dbr;Records/Anims/Missing.dbr\n");
    log.Clear();
    // The result counts the records registered. Strike counts although it was registered above,
    // and the missing record costs a log line without stopping the list.
    EXPECT_EQ(graphics.RegisterAnimations("Records/Anims/List.dbr"), 1);
    EXPECT_TRUE(log.Contains("no animation record Records/Anims/Missing.dbr"));
}

}  // namespace
}  // namespace GAME::test
