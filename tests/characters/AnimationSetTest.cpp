#include "Game/characters/AnimationSet.h"

#include <gtest/gtest.h>

#include "Engine/Actor.h"
#include "Engine/Rand.h"
#include "Engine/RegionLoader.h"
#include "Engine/Sound.h"
#include "Game/characters/AnimationSound.h"
#include "tests/characters/AnimationTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

class AnimationSetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        InstallGraphics();
        RegisterAnimation(GraphicsAnim::GetDefaultName(), 1);
        RegisterAnimation("a", 10);
        RegisterAnimation("b", 20);
        RegisterAnimation("c", 30);
    }
    // Plays the type `plays` times and counts which animation (by name) played.
    std::map<std::string, int> Draws(AnimationSet& set, AnimationSet_Type type, int plays) {
        std::map<std::string, int> count;
        for (int i = 0; i < plays; ++i) {
            set.PlayAnimation(actor, type, Name(), 1.0f, false, 0);
            ++count[LastPlayed(actor)];
        }
        return count;
    }

    Actor actor;
};

TEST_F(AnimationSetTest, TypesHaveTheirNamesKindsAndPreloadPriorities) {
    // Written from the type table: name, kind (S single, P pool, R by reference), priority.
    struct Row {
        const char* name;
        char kind;
        int priority;
    } rows[kNumAnimationSetTypes] = {
        {"None", 'S', 1},          {"AttackIdle", 'P', 1},     {"IdleTransition", 'S', 1},
        {"LongIdle", 'S', 1},      {"Fidget", 'P', 0},         {"Run", 'S', 1},
        {"Walk", 'S', 1},          {"Pickup", 'S', 0},         {"PassItem", 'S', 0},
        {"Chat", 'S', 0},          {"Stun", 'S', 0},           {"CriticalHit", 'S', 0},
        {"Die", 'P', 1},           {"BuffSelf", 'P', 0},       {"BuffOther", 'P', 0},
        {"SpellCast", 'S', 0},     {"Attack", 'P', 1},         {"Special", 'R', 0},
        {"Spawn", 'S', 1},         {"Respawn", 'S', 1},        {"BeginMount", 'S', 0},
        {"Mount", 'S', 0},         {"Dismount", 'S', 0},       {"EndDismount", 'S', 0},
        {"AttTurnRight90", 'S', 1}, {"AttTurnLeft90", 'S', 1}, {"AttTurnRight180", 'S', 1},
        {"AttTurnLeft180", 'S', 1}, {"TurnRight90", 'S', 1},   {"TurnLeft90", 'S', 1},
        {"TurnRight180", 'S', 1},  {"TurnLeft180", 'S', 1},
    };
    for (int i = 0; i < kNumAnimationSetTypes; ++i) {
        auto type = static_cast<AnimationSet_Type>(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(AnimationSet::GetAnimTypeAsText(type), rows[i].name);
        EXPECT_EQ(AnimationSet::GetAnimTextAsType(rows[i].name), type);

        // The kind shows in how two adds (speeds 1 and 3, one reference) behave.
        AnimationSet set;
        set.AddAnimation(type, "a", 1.0f, 1.0f, "ref");
        set.AddAnimation(type, "b", 3.0f, 1.0f, "ref");
        bool playsWithoutReference = set.PlayAnimationIfAvailable(actor, type, Name(), 1.0f, false, 0);
        char kind = !playsWithoutReference ? 'R' : set.GetAnimSpeed(type) == 2.0f ? 'P' : 'S';
        EXPECT_EQ(kind, rows[i].kind) << "speed " << set.GetAnimSpeed(type);

        gEngine->GetResourceLoader()->Clear();
        set.PreLoad();
        std::vector<int> priorities;
        // None holds the default animation, which the other types' adds do not reach.
        const std::string mine = i == AnimationSet_None ? GraphicsAnim::GetDefaultName() : "a";
        for (const auto& queued : gEngine->GetResourceLoader()->GetQueued())
            if (queued.resource && queued.resource->GetName() == mine) priorities.push_back(queued.priority);
        EXPECT_EQ(priorities, std::vector<int>{rows[i].priority});
    }
}

TEST_F(AnimationSetTest, TextConversionsAreExact) {
    EXPECT_EQ(AnimationSet::GetAnimTextAsType("Run"), AnimationSet_Run);
    EXPECT_EQ(AnimationSet::GetAnimTextAsType("run"), AnimationSet_None);
    EXPECT_EQ(AnimationSet::GetAnimTextAsType(""), AnimationSet_None);
    EXPECT_EQ(AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(32)), "");
    EXPECT_EQ(AnimationSet::GetAnimTypeAsText(static_cast<AnimationSet_Type>(-1)), "");
}

TEST_F(AnimationSetTest, PoolDrawsByWeight) {
    struct Case {
        std::vector<float> weights;
        std::map<std::string, int> expected;  // of 200 plays
        const char* why;
    } cases[] = {
        {{100, 0, 0}, {{"a", 200}}, "weight 0 is never drawn after a weighted entry"},
        {{0, 0, 0}, {{"a", 200}}, "no weight at all: the draw is 0 and entry 0 is taken"},
        {{0, 5}, {{"b", 200}}, "a first entry of weight 0 is drawn only by a draw of exactly 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AnimationSet set;
        const char* files[] = {"a", "b", "c"};
        for (size_t i = 0; i < c.weights.size(); ++i) set.AddAnimation(AnimationSet_Attack, files[i], 1.0f, c.weights[i], nullptr);
        EXPECT_EQ(Draws(set, AnimationSet_Attack, 200), c.expected);
    }

    AnimationSet set;
    set.AddAnimation(AnimationSet_Attack, "a", 1.0f, 1.0f, nullptr);
    set.AddAnimation(AnimationSet_Attack, "b", 1.0f, 3.0f, nullptr);
    int second = Draws(set, AnimationSet_Attack, 4000)["b"];
    EXPECT_GE(second, 2880) << "weights 1 and 3: about three plays in four";
    EXPECT_LE(second, 3120);
}

TEST_F(AnimationSetTest, PoolTakesOneDrawPerPlay) {
    AnimationSet set;
    set.AddAnimation(AnimationSet_Attack, "a", 1.0f, 1.0f, nullptr);
    set.AddAnimation(AnimationSet_Attack, "b", 1.0f, 1.0f, nullptr);
    GAME::srand(7);
    set.PlayAnimation(actor, AnimationSet_Attack, Name(), 1.0f, false, 0);
    int afterOnePlay = GAME::rand();
    GAME::srand(7);
    GAME::rand();
    EXPECT_EQ(afterOnePlay, GAME::rand());
}

TEST_F(AnimationSetTest, SelectionKeepsItsLastReferenceWhenAReferenceIsUnknown) {
    AnimationSet set;
    set.AddAnimation(AnimationSet_Special, "a", 1.0f, 0.0f, "Slash");
    set.AddAnimation(AnimationSet_Special, "b", 1.0f, 0.0f, "Stab");
    set.AddAnimation(AnimationSet_Special, "c", 1.0f, 0.0f, "Stab");  // the first of a reference stays
    EXPECT_EQ(set.GetLength(AnimationSet_Special), 0) << "nothing played yet";

    ASSERT_TRUE(set.PlayAnimation(actor, AnimationSet_Special, Name("Stab"), 1.0f, false, 0));
    EXPECT_EQ(LastPlayed(actor), "b");
    EXPECT_FALSE(set.PlayAnimationIfAvailable(actor, AnimationSet_Special, Name("Kick"), 1.0f, false, 0));
    EXPECT_EQ(set.GetCurrentType(), AnimationSet_Special) << "a failure without fallback changes nothing";
    EXPECT_EQ(set.GetLength(AnimationSet_Special), 20) << "still the length of Stab";
    EXPECT_TRUE(set.SetAnimationPose(actor, AnimationSet_Special, 3));
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences("c"), 0) << "the refused second load is given back";
}

TEST_F(AnimationSetTest, AnEmptyTypeFallsBackToTheDefaultAnimation) {
    AnimationSet set;
    set.AddAnimation(AnimationSet_Run, "a", 1.0f, 0.0f, nullptr);
    ASSERT_TRUE(set.PlayAnimation(actor, AnimationSet_Run, Name(), 1.0f, true, 0));
    EXPECT_EQ(set.GetCurrentType(), AnimationSet_Run);

    EXPECT_FALSE(set.PlayAnimation(actor, AnimationSet_Walk, Name(), 1.0f, true, 0));
    EXPECT_EQ(set.GetCurrentType(), AnimationSet_None);
    EXPECT_EQ(LastPlayed(actor), GraphicsAnim::GetDefaultName());
    EXPECT_FALSE(set.DoesAnimationExist(AnimationSet_Walk));
    EXPECT_TRUE(set.DoesAnimationExist(AnimationSet_None));

    set.PlayAnimation(actor, AnimationSet_Run, Name(), 1.0f, true, 0);
    set.Cancel();
    EXPECT_EQ(set.GetCurrentType(), AnimationSet_None);
}

TEST_F(AnimationSetTest, AnEntryWithAPlayCountSwallowsAllButItsLastEnd) {
    AnimationSet set;
    set.AddAnimation(AnimationSet_Stun, "a", 1.0f, 0.0f, nullptr);
    set.PlayAnimation(actor, AnimationSet_Stun, Name(), 1.0f, false, 3);
    EXPECT_TRUE(actor.GetAnimationPlays().back().loop) << "a count keeps the engine looping";
    EXPECT_FALSE(set.HandleAnimationCallback(actor, Name("Hit"))) << "only End counts";
    EXPECT_TRUE(set.HandleAnimationCallback(actor, Name("End")));
    EXPECT_TRUE(set.HandleAnimationCallback(actor, Name("End")));
    EXPECT_FALSE(set.HandleAnimationCallback(actor, Name("End")));

    set.PlayAnimation(actor, AnimationSet_Stun, Name(), 1.0f, true, 3);
    EXPECT_FALSE(set.HandleAnimationCallback(actor, Name("End"))) << "a looping entry never swallows";
}

TEST_F(AnimationSetTest, EntriesPlayOnChannelZeroAtTheirSpeedAndBlend) {
    AnimationSet set;
    set.AddAnimation(AnimationSet_Run, "a", 2.0f, 0.0f, nullptr);
    set.AddAnimation(AnimationSet_Spawn, "b", 1.0f, 0.0f, nullptr);
    set.PlayAnimation(actor, AnimationSet_Run, Name(), 1.5f, false, 0);
    const Actor::AnimationPlay& run = actor.GetAnimationPlays().back();
    EXPECT_EQ(run.channel, 0);
    EXPECT_FALSE(run.loop);
    EXPECT_EQ(run.speed, 3.0f) << "argument times the record's speed";
    EXPECT_EQ(run.blendTime, 250);

    set.PlayAnimation(actor, AnimationSet_Spawn, Name(), 1.0f, false, 0);
    EXPECT_EQ(actor.GetAnimationPlays().back().blendTime, 0) << "Spawn blends in at once";
    set.SetAnimationBlendTime(AnimationSet_Spawn, 99.9f);
    set.PlayAnimation(actor, AnimationSet_Spawn, Name(), 1.0f, false, 0);
    EXPECT_EQ(actor.GetAnimationPlays().back().blendTime, 99) << "truncated";

    set.PlayAnimation(actor, AnimationSet_Run, Name(), 1.0f, false, 0);
    set.AdjustAnimation(actor, 0.5f);
    EXPECT_EQ(actor.GetAnimationSpeedMultipliers().back(), (std::pair<int, float>{0, 1.0f}));
    EXPECT_EQ(set.GetAnimSpeed(AnimationSet_Run), 0.5f) << "own speed 1 over the record's 2";
    EXPECT_TRUE(set.SetLastPost(actor, AnimationSet_Run));
    EXPECT_FALSE(set.SetLastPost(actor, AnimationSet_Walk));
    EXPECT_EQ(actor.GetNumPoseSets(), 1);
}

TEST_F(AnimationSetTest, LoadFailuresAreLoggedByPoolsAndSelections) {
    AnimationSet set;
    set.AddAnimation(AnimationSet_Attack, "missing", 1.0f, 1.0f, nullptr);
    set.AddAnimation(AnimationSet_Special, "a", 1.0f, 0.0f, "");
    set.AddAnimation(AnimationSet_Special, "missing", 1.0f, 0.0f, "Stab");  // silent
    set.AddAnimation(AnimationSet_Run, "missing", 1.0f, 0.0f, nullptr);      // silent
    set.AddAnimation(AnimationSet_Attack, "", 1.0f, 1.0f, nullptr);          // no file: nothing
    EXPECT_EQ(log.Texts(1), (std::vector<std::string>{
                                "AnimationPool:: Unable to load animation (missing)",
                                "AnimationSelected: Invalid reference () name for animation (a)",
                            }));
    EXPECT_FALSE(set.DoesAnimationExist(AnimationSet_Attack));
    EXPECT_FALSE(set.DoesAnimationExist(AnimationSet_Special));
}

TEST_F(AnimationSetTest, ASetGivesItsAnimationsBack) {
    {
        AnimationSet set;
        set.AddAnimation(AnimationSet_Attack, "a", 1.0f, 1.0f, nullptr);
        set.AddAnimation(AnimationSet_Run, "a", 1.0f, 0.0f, nullptr);
        set.AddAnimation(AnimationSet_Special, "a", 1.0f, 0.0f, "Stab");
        EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences("a"), 3);
    }
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences("a"), 0);
    EXPECT_EQ(gEngine->GetGraphicsEngine()->GetAnimationReferences(GraphicsAnim::GetDefaultName()), 0);
}

class AnimationSoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddRecord("Records/Sounds/Grunt.dbr", "Class = SoundPak\n");
        AddRecord("Records/Sounds/Roar.dbr", "Class = SoundPak\n");
    }
    SoundPak* Pak(const AnimationSound& sounds, const char* event) {
        const auto* entry = sounds.Find(Name(event));
        return entry ? Objects().GetObject<SoundPak>(entry->first) : nullptr;
    }
    Actor actor;
};

TEST_F(AnimationSoundTest, OnlyANamedRecordWithAChanceAddsAPack) {
    AnimationSound sounds;
    sounds.AddSound(Name("never"), "Records/Sounds/Grunt.dbr", 0.0f);
    sounds.AddSound(Name("unnamed"), "", 100.0f);
    sounds.AddSound(Name("grunt"), "Records/Sounds/Grunt.dbr", 50.0f);
    sounds.AddSound(Name("grunt"), "Records/Sounds/Roar.dbr", 100.0f);
    EXPECT_EQ(sounds.Find(Name("never")), nullptr) << "chance 0: no pack made";
    EXPECT_EQ(sounds.Find(Name("unnamed")), nullptr);
    ASSERT_NE(Pak(sounds, "grunt"), nullptr);
    EXPECT_EQ(Pak(sounds, "grunt")->GetObjectName(), "Records/Sounds/Grunt.dbr") << "the first pack stays";
    EXPECT_EQ(sounds.Find(Name("grunt"))->second, 50.0f);
    EXPECT_FALSE(sounds.PlaySound(actor, Name("never"), nullptr));
}

TEST_F(AnimationSoundTest, ChanceOneHundredAlwaysPlaysWhereItIsAsked) {
    AnimationSound sounds;
    sounds.AddSound(Name("roar"), "Records/Sounds/Roar.dbr", 100.0f);
    SoundPak* roar = Pak(sounds, "roar");
    ASSERT_NE(roar, nullptr);
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(sounds.PlaySound(actor, Name("roar"), nullptr));
    WorldCoords place(nullptr, Coords::Translation(Vec3(1, 2, 3)));
    EXPECT_TRUE(sounds.PlaySound(actor, Name("roar"), &place));
    ASSERT_EQ(roar->GetPositionedPlays().size(), 51u);
    EXPECT_EQ(roar->GetPositionedPlays().back().position.GetRegionPosition(), Vec3(1, 2, 3));
    EXPECT_FALSE(roar->GetPositionedPlays().back().loop);
    EXPECT_TRUE(roar->GetPositionedPlays().back().is3D);
}

TEST_F(AnimationSoundTest, PacksGoWithTheTable) {
    uint32_t id = 0;
    {
        AnimationSound sounds;
        sounds.AddSound(Name("roar"), "Records/Sounds/Roar.dbr", 100.0f);
        id = sounds.Find(Name("roar"))->first;
        EXPECT_NE(Objects().GetObject(id), nullptr);
    }
    EXPECT_EQ(Objects().GetObject(id), nullptr);
}

}  // namespace
}  // namespace GAME::test
