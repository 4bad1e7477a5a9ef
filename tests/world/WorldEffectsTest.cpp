// Decorations, sound emitters and the Fx effects: what they pick, play and
// spawn, and when they go.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/EditorFilter.h"
#include "Engine/EffectEntity.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/GraphicsMeshInstance.h"
#include "Engine/Rand.h"
#include "Engine/RegionLoader.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/DynamicBarrier.h"
#include "Game/world/Decoration.h"
#include "Game/world/Fx.h"
#include "Game/world/FxPak.h"
#include "Game/world/SoundObject.h"
#include "tests/support/PlayerWorld.h"

namespace GAME::test {
namespace {

// The seed after which the next GAME::rand() returns value (0..32767): the
// generator's step inverted (214013 is odd, so it has an inverse mod 2^32).
uint32_t SeedFor(int value) {
    // Newton's iteration for an inverse modulo a power of two. An odd number is its own inverse
    // modulo 8, so the start value is right in 3 bits, and each round doubles that: 6, 12, 24, 48.
    // Five rounds therefore cover the 32 bits needed.
    uint32_t inverse = 214013;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
    // The generator steps its state to state * 214013 + 2531011 and returns bits 16 to 30. Placing
    // value in those bits gives the wanted next state; subtracting the constant and multiplying by
    // the inverse goes one step back. Unsigned arithmetic wraps modulo 2^32, as the generator's
    // own step does.
    return ((static_cast<uint32_t>(value) << 16) - 2531011u) * inverse;
}

// Gives each test a world with a player and its own graphics engine. Objects are built from record
// text, and time moves by explicit frames, so a test decides when an update happens and how long
// it lasts.
class WorldEffectsTest : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        // The engine must have its graphics engine before the loop below, which registers the
        // animations with it.
        gEngine->SetGraphicsEngine(std::make_unique<GraphicsEngine>());
        // A second long, so no end comes by the engine's clock in a test's few frames: the tests send them.
        GraphicsAnim::Info second;
        second.length = 30;
        for (const char* name : {"Main.anm", "Idle1.anm", "Idle2.anm", "Idle3.anm", "Burst.anm"})
            gEngine->GetGraphicsEngine()->RegisterAnimation(name, second);
    }
    // Writes the record, then creates the object from it and places it at (50, 0, 50). With place
    // false the object stays out of the world, which shows what is done on loading alone. A failed
    // creation returns null and places nothing.
    template <class T>
    T* Make(const std::string& text, const std::string& path, bool place = true) {
        AddRecord(path, text);
        T* made = Objects().CreateObjectFromFile<T>(path);
        if (made && place) gEngine->GetWorld()->AddEntity(made, WorldCoords(At(50, 0, 50)));
        return made;
    }
    // A frame of 0 ms still runs the update, so it can start an effect without using up any of its
    // time.
    static void Frame(int ms = 100) { gEngine->GetWorld()->Update(ms); }
    // Counts through the destroy records by class name, because the objects themselves are gone by
    // then. The comparison adds 1 for a match and 0 otherwise.
    static int Destroyed(const std::string& className) {
        int n = 0;
        for (const auto& record : Objects().GetDestroyRecords()) n += record.className == className;
        return n;
    }
};

TEST_F(WorldEffectsTest, DecorationIdleAnimationsByChance) {
    auto* deco = Make<Decoration>(
        "Class = Decoration\nanimation = Main.anm\nanimation1 = Idle1.anm\nanimation1Chance = 30\n"
        "animation2 = Idle2.anm\nanimation2Chance = 20\nanimation3 = Idle3.anm\nanimation3Chance = 0\n",
        "Records/Deco/Tree.dbr");
    ASSERT_NE(deco, nullptr);
    // Three idle animations are named, but the one with chance 0 is dropped on loading, so two
    // remain.
    ASSERT_EQ(deco->GetIdleAnimations().size(), 2u);
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences("Idle3.anm"), 0) << "chance 0: never loaded";

    struct Case {
        int rand;  // the draw r is rand / 32767 * 100
        const char* expected;
        const char* why;
    };
    // The chances are laid end to end: 0 to 30 is Idle1, the next 20 up to 50 is Idle2, and the
    // rest falls to the main animation. The draws sit on both sides of each border: 9830 gives
    // 29.9997 and 9831 gives 30.0027.
    const Case cases[] = {
        {0, "Idle1.anm", "r = 0"},
        {9830, "Idle1.anm", "r just below 30"},
        {9831, "Idle2.anm", "r just above 30"},
        {16383, "Idle2.anm", "r just below 50"},
        {16384, "Main.anm", "r just above 50"},
        {32767, "Main.anm", "r = 100"},
    };
    for (const Case& c : cases) {
        // Seeding right before the call fixes the one draw it makes; any other use of the
        // generator in between would shift the result.
        srand(SeedFor(c.rand));
        const GraphicsAnim* picked = deco->GetRandomAnimation();
        ASSERT_NE(picked, nullptr) << c.why;
        EXPECT_EQ(picked->GetName(), c.expected) << c.why;
    }

    // The main animation plays at the first update, and a drawn one at each end.
    Frame();
    ASSERT_EQ(deco->GetAnimationPlays().size(), 1u);
    const Actor::AnimationPlay& play = deco->GetAnimationPlays()[0];
    EXPECT_EQ(play.channel, 0);
    EXPECT_EQ(play.animation, deco->GetMainAnimation());
    EXPECT_EQ(play.speed, 1.0f);
    EXPECT_EQ(play.blendTime, 250);
    // A draw of 0 falls in the first range, so the animation played at the end of the main one
    // must be the first idle one.
    srand(SeedFor(0));
    deco->AnimationCallback(0, Name("End"));
    ASSERT_EQ(deco->GetAnimationPlays().size(), 2u);
    EXPECT_EQ(deco->GetAnimationPlays()[1].animation, deco->GetIdleAnimations()[0].first);
    deco->AnimationCallback(1, Name("End"));
    EXPECT_EQ(deco->GetAnimationPlays().size(), 2u) << "only channel 0 picks again";
}

TEST_F(WorldEffectsTest, DecorationWithoutMainAnimationPlaysNothing) {
    // The idle animation has a chance of 100 and still isn't picked: without a main animation
    // there is nothing to return to, and the draw gives null.
    auto* deco = Make<Decoration>("Class = Decoration\nanimation1 = Idle1.anm\nanimation1Chance = 100\n",
                                  "Records/Deco/Rock.dbr");
    EXPECT_EQ(deco->GetRandomAnimation(), nullptr);
    Frame();
    deco->AnimationCallback(0, Name("End"));
    EXPECT_TRUE(deco->GetAnimationPlays().empty());
    EXPECT_TRUE(deco->IsStatic());
    EXPECT_TRUE(deco->GetIsPartOfLevel());
}

TEST_F(WorldEffectsTest, DecorationAttachesOneDrawnSlotAndItsVolume) {
    AddRecord("Records/Deco/Lamp.dbr", "Class = Actor\n");
    AddRecord("Records/Deco/Flag.dbr", "Class = Actor\n");
    AddRecord("Records/Volumes/Near.dbr", "Class = BoundingVolume\nradius = 3\n");
    // Slot 2 is left out on purpose: the draw runs over three slots whether or not they are
    // filled, so a gap means that sometimes nothing is attached.
    const std::string text =
        "Class = Decoration\nattachObjectName1 = Records/Deco/Lamp.dbr\nattachPoint1 = Top\n"
        "attachObjectName3 = Records/Deco/Flag.dbr\nattachPoint3 = Side\n";
    struct Case {
        int slot;  // RandomInt(1, 3) = rand % 3 + 1
        const char* point;  // empty: nothing attached
    };
    for (const Case& c : {Case{1, "Top"}, Case{2, ""}, Case{3, "Side"}}) {
        // The slot is drawn while the object is created, so the seed must be set just before. Slot
        // 3 needs rand % 3 = 2, hence the slot less 1.
        srand(SeedFor(c.slot - 1));
        auto* deco = Make<Decoration>(text, "Records/Deco/Post.dbr", false);
        ASSERT_NE(deco, nullptr);
        const auto& children = deco->GetAttachedChildren();
        if (*c.point == '\0') {
            EXPECT_TRUE(children.empty()) << "an empty slot drawn attaches nothing";
        } else {
            ASSERT_EQ(children.size(), 1u) << c.slot;
            EXPECT_EQ(deco->GetChildAttachPoint(children[0]), Name(c.point));
        }
    }
    // No attach slots are filled here, so the single child must be the bounding volume, which is
    // attached without a draw.
    auto* withVolume = Make<Decoration>("Class = Decoration\nboundingVolume = Records/Volumes/Near.dbr\n",
                                        "Records/Deco/Shrine.dbr", false);
    ASSERT_EQ(withVolume->GetAttachedChildren().size(), 1u);
    EXPECT_EQ(withVolume->GetAttachedChildren()[0]->GetClassInfo().GetName(), std::string("BoundingVolume"));
}

TEST_F(WorldEffectsTest, DynamicBarrierNeverCausesAnger) {
    auto* barrier = Objects().CreateObject<DynamicBarrier>("DynamicBarrier");
    ASSERT_NE(barrier, nullptr);
    EXPECT_FALSE(barrier->CausesAnger());
}

// --- Sound emitters ---

TEST_F(WorldEffectsTest, PeriodicSoundNeedsASoundAndDrawsItsPeriod) {
    // A period without a sound to play must not start the emitter.
    auto* silent = Make<SoundObject>("Class = SoundObject\nsoundPeriod = 1\n", "Records/Sound/Silent.dbr");
    Frame();
    EXPECT_FALSE(silent->GetPeriodic().IsActive());

    AddRecord("Records/Sounds/Bird.dbr", "Class = SoundPak\n");
    auto* birds = Make<SoundObject>(
        "Class = SoundObject\nperiodicSound = Records/Sounds/Bird.dbr\nrandomPeriod = 1\nrandomPeriodMin = 2\n"
        "randomPeriodMax = 5\n",
        "Records/Sound/Birds.dbr");
    SoundPeriodic& periodic = birds->GetPeriodic();
    // The period is random, so many draws are checked against its limits: 2 to 5 seconds in the
    // record become 2000 to 5000 ms in the countdown.
    for (int i = 0; i < 40; ++i) {
        periodic.StartSound();
        EXPECT_GE(periodic.GetCountdown(), 2000);
        EXPECT_LE(periodic.GetCountdown(), 5000);
    }
    Frame();
    ASSERT_TRUE(periodic.IsActive());
    // The starts above may already have played the sound, so later plays are compared with this
    // count and not with 0.
    int plays = periodic.GetSound()->GetNumPlays();
    for (int i = 0; i < 60; ++i) Frame();  // 6 s: at least one whole period
    EXPECT_GT(periodic.GetSound()->GetNumPlays(), plays);
}

TEST_F(WorldEffectsTest, AmbientSoundRestartsWhenDoneAndFadesFarFromTheEars) {
    AddRecord("Records/Sounds/Wind.dbr", "Class = SoundPak\n");
    auto* object = Make<SoundObject>("Class = SoundObject\nambientSound = Records/Sounds/Wind.dbr\n",
                                     "Records/Sound/Wind.dbr");
    SoundPak* sound = object->GetAmbient().GetSound();
    ASSERT_NE(sound, nullptr);
    // Held plays last until EndPlaying is called, so the test and not the clock decides when the
    // sound is done and may start again.
    sound->HoldPlays(true);
    sound->SetFalloff(10.0f);
    Frame();
    EXPECT_EQ(sound->GetNumPlays(), 0) << "no ears in a region: nothing";

    SoundManager::Get()->SetEarsPosition(At(50, 0, 60));
    Frame();
    EXPECT_EQ(sound->GetNumPlays(), 1);
    // The sound is played once and not looped; it goes on because the object's update starts it
    // again after it has finished.
    EXPECT_FALSE(sound->GetPositionedPlays()[0].loop);
    Frame();
    EXPECT_EQ(sound->GetNumPlays(), 1) << "still playing";
    sound->EndPlaying();
    Frame();
    EXPECT_EQ(sound->GetNumPlays(), 2) << "finished: starts again";

    // The object stands at z = 50 and the falloff is 10, so 80 units away is exactly the limit of
    // eight falloffs. The limit itself still counts as near; at 81 the sound is faded out over 500
    // ms.
    SoundManager::Get()->SetEarsPosition(At(50, 0, 50 + 80));
    Frame();
    EXPECT_TRUE(sound->GetFades().empty()) << "eight falloffs away exactly: still heard";
    SoundManager::Get()->SetEarsPosition(At(50, 0, 50 + 81));
    Frame();
    EXPECT_EQ(sound->GetFades(), std::vector<int>{500});
}

TEST_F(WorldEffectsTest, NoSoundInTheEditorWhereTheObjectShows) {
    AddRecord("Records/Sounds/Wind.dbr", "Class = SoundPak\n");
    gEngine->SetEditor(true);
    // The ears are put right at the object, so the silence comes from the editor and not from the
    // distance. The record also asks for a start on load, which the editor must override as well.
    SoundManager::Get()->SetEarsPosition(At(50, 0, 50));
    auto* object = Make<SoundObject>(
        "Class = SoundObject\nambientSound = Records/Sounds/Wind.dbr\nperiodicSound = Records/Sounds/Wind.dbr\n"
        "startOnLoad = 1\n",
        "Records/Sound/Edit.dbr");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(object->GetAmbient().GetSound()->GetNumPlays(), 0);
    EXPECT_EQ(object->GetPeriodic().GetSound()->GetNumPlays(), 0);
    EXPECT_TRUE(object->IsVisible());
    EXPECT_EQ(EditorFilter::Get()->GetFilterObjects().at(object->GetObjectId()), 2);
    gEngine->SetEditor(false);
}

// --- Fx ---

TEST_F(WorldEffectsTest, FxMeshFadesAndGoesWhenOver) {
    auto* mesh = Make<FxMesh>("Class = FxMesh\nmeshName = Burst.msh\nfadeInTime = 1\nsustainTime = 0.2\n"
                              "fadeOutTime = 0.5\n",
                              "Records/Fx/Burst.dbr");
    ASSERT_NE(mesh, nullptr);
    // The id is taken now because the last frame of this test destroys the mesh, and the pointer
    // must not be used after that.
    const uint32_t id = mesh->GetObjectId();
    Frame(0);  // the first update starts it
    ASSERT_TRUE(mesh->IsStarted());
    EXPECT_EQ(mesh->GetFadeState(), 1);
    // Half of the 1000 ms fade-in gives a colour of 0.5. The next 500 ms complete it, and the
    // state moves from 1, fading in, to 2, sustaining.
    Frame(500);
    EXPECT_FLOAT_EQ(mesh->GetMeshInstance()->GetDiffuseColor().r, 0.5f);
    Frame(500);
    EXPECT_EQ(mesh->GetFadeState(), 2);
    Frame(200);
    EXPECT_EQ(mesh->GetFadeState(), 3);
    // The 200 ms of sustain are over and state 3 fades out: 250 of its 500 ms leave 0.5 again. The
    // last 250 ms end the fade, and the same update removes the mesh.
    Frame(250);
    EXPECT_FLOAT_EQ(mesh->GetMeshInstance()->GetDiffuseColor().r, 0.5f);
    Frame(250);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
}

TEST_F(WorldEffectsTest, FxMeshFadeEdges) {
    // No fades and no animation: gone at its first update in the world.
    auto* bare = Make<FxMesh>("Class = FxMesh\nmeshName = Burst.msh\n", "Records/Fx/Bare.dbr");
    const uint32_t bareId = bare->GetObjectId();
    Frame();
    EXPECT_EQ(Objects().GetObject(bareId), nullptr);

    // No fade-out: from sustain straight to state 0.
    auto* quick = Make<FxMesh>("Class = FxMesh\nmeshName = Burst.msh\nanimationName = Burst.anm\nloop = 1\n"
                               "fadeInTime = 0.1\nsustainTime = 0.1\n",
                               "Records/Fx/Quick.dbr");
    Frame(0);
    Frame(100);
    EXPECT_EQ(quick->GetFadeState(), 2);
    Frame(100);
    EXPECT_EQ(quick->GetFadeState(), 0);
    // The End event would finish an effect that plays once. With loop set it must not, so the mesh
    // outlives both its fades and this event until Stop is called.
    quick->AnimationCallback(0, Name("End"));
    Frame();
    EXPECT_NE(Objects().GetObject(quick->GetObjectId()), nullptr) << "a looping animation lives on";
    // Read before Stop, because the next frame destroys the mesh.
    const uint32_t quickId = quick->GetObjectId();
    quick->Stop();
    Frame();
    EXPECT_EQ(Objects().GetObject(quickId), nullptr);

    // A fade-in of 0 with a sustain set: full brightness at once, no division by 0.
    auto* sudden = Make<FxMesh>("Class = FxMesh\nmeshName = Burst.msh\nsustainTime = 1\n", "Records/Fx/Sudden.dbr");
    // The frame of 0 ms starts the effect, and the 10 ms that follow must find the fade-in already
    // over: full colour and state 2.
    Frame(0);
    Frame(10);
    EXPECT_EQ(sudden->GetMeshInstance()->GetDiffuseColor().r, 1.0f);
    EXPECT_EQ(sudden->GetFadeState(), 2);
}

// What the renderer is asked, through the graphics stand-in's record.
TEST_F(WorldEffectsTest, FxMeshDrawsItsMeshAndPlaysItsAnimation) {
    GraphicsEngine& graphics = *gEngine->GetGraphicsEngine();
    // The mesh is registered before the effect that names it is made, so the test can compare the
    // instance's mesh with the registered one.
    graphics.RegisterMesh("Burst.msh", GraphicsMesh());
    auto* mesh = Make<FxMesh>("Class = FxMesh\nmeshName = Burst.msh\nanimationName = Burst.anm\nloop = 1\n"
                              "speed = 1.5\nfadeInTime = 1\n",
                              "Records/Fx/Burst.dbr");
    ASSERT_NE(mesh, nullptr);
    mesh->AddToScene();
    EXPECT_TRUE(graphics.GetSceneRenderer().GetRenderables().empty()) << "nothing to draw before it starts";

    mesh->PreLoad(false);
    const GraphicsMeshInstance* instance = mesh->GetMeshInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetMesh(), graphics.FindMesh("Burst.msh")) << "the mesh of its file";
    EXPECT_EQ(instance->GetNumPreLoads(), 1);
    for (int channel = 0; channel < GraphicsMeshInstance::kNumAnimationChannels; ++channel)
        EXPECT_EQ(instance->GetChannelEntity(channel), mesh) << "its animation events come to it";
    // Creation, preloading and the later start may each ask for the animation; a single reference
    // shows that it isn't taken again, which would leave one too many on release.
    EXPECT_EQ(graphics.GetAnimationReferences("Burst.anm"), 1) << "loaded once, whatever asks again";

    Frame(0);  // its first update starts it
    ASSERT_NE(instance->GetAnimation(0), nullptr);
    EXPECT_TRUE(instance->IsAnimationLooping(0));
    EXPECT_EQ(instance->GetAnimationSpeed(0), 1.5f);
    EXPECT_EQ(instance->GetAnimationStart(0), 0.0f);
    Frame(40);
    // Both frames count as updates, the one of 0 ms included, while the clock adds up 0 + 40 = 40
    // ms.
    EXPECT_EQ(instance->GetNumUpdates(), 2);
    EXPECT_EQ(instance->GetUpdatedMs(), 40) << "the mesh's clock moves with the frames";
    EXPECT_EQ(instance->GetNumPoseUpdates(), 2);

    // Drawn where it stands, or where the entity it follows stands.
    mesh->AddToScene();
    ASSERT_EQ(graphics.GetSceneRenderer().GetRenderables().size(), 1u);
    EXPECT_EQ(graphics.GetSceneRenderer().GetRenderables()[0].mesh, instance);
    EXPECT_EQ(graphics.GetSceneRenderer().GetRenderables()[0].region, region);
    EXPECT_EQ(instance->GetObjectToRegionCoords().origin, Vec3(50, 0, 50));
    // With a parent set, the place is taken from the parent when the mesh is added to the scene,
    // so its own coordinates (50, 0, 50) no longer decide where it is drawn.
    mesh->SetParent(player);
    mesh->AddToScene();
    EXPECT_EQ(instance->GetObjectToRegionCoords().origin, player->GetCoords().GetRegionCoords().origin);

    mesh->Stop();
    EXPECT_EQ(instance->GetAnimation(0), nullptr) << "its channel stops";
    mesh->AddToScene();
    // The record of drawn meshes isn't emptied between calls. The two entries are those from
    // before Stop, and the call above must add no third.
    EXPECT_EQ(graphics.GetSceneRenderer().GetRenderables().size(), 2u) << "not drawn once stopped";
}

TEST_F(WorldEffectsTest, FxDisplacesGrassOnItsEvent) {
    auto* mesh = Make<FxMesh>("Class = FxMesh\nanimationName = Burst.anm\ndisturbanceRadius = 3\n",
                              "Records/Fx/Quake.dbr");
    // The event is sent straight to the mesh without a frame, so the effect displaces grass even
    // before its first update. The radius comes from the record; the strength of 5 isn't set
    // there.
    mesh->AnimationCallback(0, Name("DisplaceGrass"));
    const auto& disturbances = gEngine->GetWorld()->GetDisturbances();
    ASSERT_EQ(disturbances.size(), 1u);
    EXPECT_EQ(disturbances[0].radius, 3.0f);
    EXPECT_EQ(disturbances[0].strength, 5.0f);
}

TEST_F(WorldEffectsTest, FxPakSpawnsEachEffectOnceAndGoes) {
    AddRecord("Records/Fx/Ring.dbr", "Class = FxMesh\nanimationName = Burst.anm\nloop = 1\n");
    AddRecord("Records/Fx/Sparks.dbr", "Class = EffectEntity\n");
    AddRecord("Records/Sounds/Boom.dbr", "Class = SoundPak\n");
    // The particle list ends in empty entries, which must be skipped and not counted as effects.
    auto* pak = Make<FxPak>(
        "Class = FxPak\nmeshEffectNames = Records/Fx/Ring.dbr\nparticleEffectNames = Records/Fx/Sparks.dbr;;\n"
        "activateSound = Records/Sounds/Boom.dbr\n",
        "Records/Fx/Blast.dbr");
    ASSERT_NE(pak, nullptr);
    const uint32_t id = pak->GetObjectId();
    // Taken with the pak already in the world, so the count below measures just what it spawns.
    const size_t before = gEngine->GetWorld()->GetNumEntities();
    Frame(0);
    // Loading again after the spawn must not create the effects a second time.
    pak->LoadResources();
    EXPECT_EQ(gEngine->GetWorld()->GetNumEntities(), before + 2) << "one mesh and one particle effect";
    std::vector<Entity*> all = gEngine->GetWorld()->GetAllEntities();
    int emitting = 0;
    for (Entity* e : all)
        if (auto* fx = dynamic_cast<EffectEntity*>(e)) emitting += fx->IsEmitting();
    EXPECT_EQ(emitting, 1);
    // The pak goes on the frame after it has spawned its effects.
    Frame(100);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    EXPECT_EQ(Destroyed("SoundPak"), 1) << "its sound goes with it";
}

}  // namespace
}  // namespace GAME::test
