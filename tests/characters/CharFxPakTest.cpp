/*
 * Drives one effect pack on a live character and reads the outcome back from the objects
 * themselves: attach points, emission, play counts, tint and destroy records. The fixture writes
 * the records, loads the pack, gives it a parent and then initialises it, so a test begins with
 * effects that are made but not started. Some tests go through the pack, others hand the pack's
 * ids to the character's PFxManager. Pack and manager refer to the same effects by object id, so a
 * lookup that returns null shows that an effect is destroyed.
 */
#include "Game/characters/CharFxPak.h"

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/Sound.h"
#include "Game/characters/Character.h"
#include "Game/characters/PFxManager.h"
#include "Game/world/Fx.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

// Packs on one character, from in-memory records: a fire pak with two
// particles (one attach point), a mesh, a tint and three sounds.
class CharFxPakTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AddRecord("Records/Effects/Flame.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Effects/Smoke.dbr", "Class = EffectEntity\n");
        AddRecord("Records/Effects/Burst.dbr", "Class = FxMesh\nattachPoint = Chest\n");
        for (const char* sound : {"Start", "Stop", "Active"})
            AddRecord(std::string("Records/Sounds/") + sound + ".dbr", "Class = SoundPak\n");
        AddRecord("Records/Effects/FirePak.dbr",
                  "particleEffectNames = Records/Effects/Flame.dbr;Records/Effects/Smoke.dbr\n"
                  "particleEffectAttachPoints = Head\n"
                  "meshEffectNames = Records/Effects/Burst.dbr\n"
                  "useTintColor = true\ncolorRed = 1\ncolorGreen = 0.5\ncolorBlue = 0.25\n"
                  "startSound = Records/Sounds/Start.dbr\nstopSound = Records/Sounds/Stop.dbr\n"
                  "activeSound = Records/Sounds/Active.dbr\n");
        // The character must exist before SetParent, which takes its id, and the parent must be
        // set before the effects are made, because they are made in that character's manager.
        character = Objects().CreateObject<Character>("Character");
        pak.LoadFromDatabase("Records/Effects/FirePak.dbr");
        pak.SetParent(character->GetObjectId());
        pak.InitializeFxPak();
    }
    static SoundPak* Sound(uint32_t id) { return Objects().GetObject<SoundPak>(id); }
    // The id is resolved anew on each call, so the result is null once the effect is destroyed. An
    // index past the pack's list throws from at() instead of reading beyond it.
    EffectEntity* Particle(size_t i) const {
        return Objects().GetObject<EffectEntity>(pak.GetParticleEffectIds().at(i));
    }
    FxMesh* Mesh() const { return Objects().GetObject<FxMesh>(pak.GetMeshEffectIds().at(0)); }

    Character* character = nullptr;
    CharFxPak pak;
};

TEST_F(CharFxPakTest, StartingAttachesEffectsTintsAndSounds) {
    ASSERT_EQ(pak.GetParticleEffectIds().size(), 2u);
    ASSERT_EQ(pak.GetMeshEffectIds().size(), 1u);
    EXPECT_EQ(Particle(0)->GetNumPreLoads(), 1) << "effects are preloaded when made";
    EXPECT_EQ(Particle(0)->GetAttachParent(), nullptr) << "not attached before the pack starts";

    // Differs from the pack's tint in red, green and blue, so both the change at the start and the
    // return at the stop are visible.
    const Color before(0.9f, 0.9f, 0.9f, 1.0f);
    character->SetTintColor(before);
    pak.Enable(true);
    // The repeat is deliberate: the counts of one reset, one start and one play below hold only if
    // this call does nothing.
    pak.Enable(true);
    EXPECT_EQ(character->GetChildAttachPoint(Particle(0)), Name("Head"));
    EXPECT_EQ(character->GetChildAttachPoint(Particle(1)), Name("")) << "more names than attach points";
    EXPECT_TRUE(Particle(1)->IsEmitting());
    EXPECT_EQ(Particle(1)->GetNumResets(), 1);
    EXPECT_EQ(character->GetChildAttachPoint(Mesh()), Name("Chest")) << "a mesh hangs where its record says";
    EXPECT_EQ(Mesh()->GetNumStarts(), 1);
    // The record gives three channels, 1, 0.5 and 0.25; the alpha is expected to be 1.
    EXPECT_EQ(character->GetTintColor(), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(Sound(pak.GetStartSoundId())->GetNumPlays(), 1) << "enabling an active pack plays nothing";
    EXPECT_EQ(Sound(pak.GetActiveSoundId())->GetTrackedId(), character->GetObjectId());

    pak.Enable(false);
    pak.Enable(false);
    EXPECT_EQ(character->GetTintColor(), before) << "the tint saved at the start comes back";
    EXPECT_EQ(Sound(pak.GetStopSoundId())->GetNumPlays(), 1) << "disabling an inactive pack plays nothing";
    EXPECT_EQ(Sound(pak.GetActiveSoundId())->GetTrackedId(), 0u);
    // Comparing the whole list checks the value 10 and also that the two disabling calls caused a
    // single fade.
    EXPECT_EQ(Sound(pak.GetActiveSoundId())->GetFades(), std::vector<int>{10});
    EXPECT_FALSE(Particle(0)->IsEmitting());
    EXPECT_EQ(Particle(0)->GetAttachParent(), character) << "stopped particles live on attached";
    EXPECT_EQ(Mesh()->GetAttachParent(), nullptr) << "a stopped mesh is detached at once";
}

TEST_F(CharFxPakTest, ASecondInitialisationMakesNothingNew) {
    // Counted after SetUp has already initialised the pack once, so this includes its two particle
    // effects and its mesh.
    size_t objects = Objects().GetNumObjects();
    pak.InitializeFxPak();
    // The count falls by one and not by three: a removed particle effect is destroyed in the
    // manager's Update, as the next test shows, and no update runs here.
    EXPECT_EQ(Objects().GetNumObjects(), objects - 1) << "the mesh is removed, no effect is made";
    EXPECT_TRUE(pak.GetParticleEffectIds().empty());
    EXPECT_TRUE(pak.GetMeshEffectIds().empty());
}

TEST_F(CharFxPakTest, ARemovedParticleEffectIsDestroyedOnceItsParticlesAreGone) {
    PFxManager& effects = character->GetPFxManager();
    uint32_t id = pak.GetParticleEffectIds()[0];
    effects.StartParticleEffect(id);
    EffectEntity* flame = Particle(0);
    effects.StopParticleEffect(id);
    // Simulates particles still in the air after the emitter has stopped, the state that has to
    // delay the destruction.
    flame->SetActiveParticles(true);
    // RemoveParticleEffect zeroes the variable it is given, so it gets a copy and id stays usable
    // for the lookups below.
    uint32_t removed = id;
    effects.RemoveParticleEffect(removed);
    EXPECT_EQ(removed, 0u);
    effects.Update(16);
    EXPECT_EQ(flame->GetAttachParent(), character) << "its particles still live";
    EXPECT_NE(Objects().GetObject(id), nullptr);

    flame->SetActiveParticles(false);
    // The same call as before, but now no particle is alive, so this update destroys the effect
    // and drops its entry.
    effects.Update(16);
    EXPECT_EQ(Objects().GetObject(id), nullptr);
    ASSERT_FALSE(Objects().GetDestroyRecords().empty());
    // A destroy record keeps the file and line that were passed with the request. Both are
    // compared literally, so the expected values here must follow any change to what the manager
    // passes.
    EXPECT_EQ(Objects().GetDestroyRecords().back().file, "Project/Game/PFxManager");
    EXPECT_EQ(Objects().GetDestroyRecords().back().line, 106);
    EXPECT_EQ(effects.GetParticleEffects().count(id), 0u);
}

TEST_F(CharFxPakTest, RemovingSetsTheCallersIdToZeroAndEmptyNamesMakeNothing) {
    PFxManager& effects = character->GetPFxManager();
    // No effect has this id. It is non-zero so that the reset to zero can be seen, and it is set
    // again below because the first call clears it.
    uint32_t unknown = 0xABCDu;
    effects.RemoveParticleEffect(unknown);
    EXPECT_EQ(unknown, 0u);
    unknown = 0xABCDu;
    effects.RemoveMeshEffect(unknown);
    EXPECT_EQ(unknown, 0u);

    // Taken before the refused calls, to show that a result of 0 also leaves no entry behind.
    size_t particles = effects.GetParticleEffects().size();
    EXPECT_EQ(effects.AddParticleEffect("", "Head"), 0u);
    EXPECT_EQ(effects.AddMeshEffect(""), 0u);
    EXPECT_EQ(effects.AddMeshEffect("Records/Effects/Flame.dbr"), 0u) << "a record of another class";
    EXPECT_EQ(effects.GetParticleEffects().size(), particles);

    uint32_t mesh = pak.GetMeshEffectIds()[0];
    effects.StartMeshEffect(mesh);
    uint32_t removed = mesh;
    effects.RemoveMeshEffect(removed);
    EXPECT_EQ(removed, 0u);
    // No Update has run since the removal, unlike for a particle effect, which waits for one.
    EXPECT_EQ(Objects().GetObject(mesh), nullptr) << "a mesh goes at once";
    EXPECT_EQ(Objects().GetDestroyRecords().back().line, 309);
}

TEST_F(CharFxPakTest, AOneShotEffectIsLeftToItself) {
    PFxManager& effects = character->GetPFxManager();
    size_t objects = Objects().GetNumObjects();
    effects.OneShotParticleEffect("Records/Effects/Smoke.dbr", "Hand");
    // Asserted, not just expected, because the next line casts the last attached child on the
    // strength of a new object having been made.
    ASSERT_EQ(Objects().GetNumObjects(), objects + 1);
    auto* smoke = static_cast<EffectEntity*>(character->GetAttachedChildren().back());
    EXPECT_TRUE(smoke->IsSelfDeleting());
    EXPECT_TRUE(smoke->IsEmitting());
    EXPECT_EQ(character->GetChildAttachPoint(smoke), Name("Hand"));
    // The manager keeps no entry for a one-shot effect, so its self-deleting flag is what ends it.
    EXPECT_EQ(effects.GetParticleEffects().count(smoke->GetObjectId()), 0u);
}

TEST_F(CharFxPakTest, TheManagerDestroysWhatItStillHoldsAndThePackItsSounds) {
    uint32_t flame = pak.GetParticleEffectIds()[0];
    uint32_t mesh = pak.GetMeshEffectIds()[0];
    uint32_t start = pak.GetStartSoundId();
    {
        // This pack has no parent and is never initialised, so its sounds come from the load
        // alone; leaving the block runs the destructor that takes them away.
        CharFxPak other;
        other.LoadFromDatabase("Records/Effects/FirePak.dbr");
        start = other.GetStartSoundId();
    }
    EXPECT_EQ(Objects().GetObject(start), nullptr) << "a pack's sounds go with it";
    Objects().DestroyObjectEx(character, "test", 0);
    // Carries out destructions that are still queued, so the lookups below do not depend on when
    // each object is really deleted.
    Objects().DestroyPendingObjects();
    EXPECT_EQ(Objects().GetObject(flame), nullptr);
    EXPECT_EQ(Objects().GetObject(mesh), nullptr);
}

}  // namespace
}  // namespace GAME::test
