/*
 * Drives a character's death handler list from its record keys to the removal of the body. Each
 * test spawns a fighter from record text, starts its list, then moves it on with world frames,
 * entity updates or the animation and rag doll callbacks. The default handler comes first, so a
 * test with one further death key finds that key's handler at index 1. Results are read from the
 * handlers, the body, its mesh and the object manager's destroy records. A test that needs a
 * second body resets the engine first, since the bodies share one record path.
 */
#include "Game/attributes/DeathHandler.h"

#include <gtest/gtest.h>

#include "Engine/EffectEntity.h"
#include "Engine/EngineRoots.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "tests/attributes/CombatTestSupport.h"

namespace GAME::test {
namespace {

class DeathHandlerTest : public CombatTest {
protected:
    // A fighter in the world with the death keys given.
    Fighter* Dying(const std::string& keys, bool canPlayDeathAnimation = false) {
        // The given keys are appended as raw text, so each must end with its own newline.
        Fighter* f = Spawn<Fighter>("Records/Dying.dbr", "Class = Fighter\ncharacterLife = 10\n" + keys,
                                    [&](Fighter& f) { f.canPlayDeathAnimation = canPlayDeathAnimation; });
        return f;
    }
    // The die action's part: the list starts.
    void Die(Fighter* f) {
        // Ids have to be handed out before the list executes, because the spawning handlers create
        // their objects under them.
        f->SetLifeState(LifeState_Dying);
        DeathHandlerList* list = f->GetDeathHandlerList();
        list->AssignObjectIds(list->CreateObjectIds());
        list->ExecuteAll();
    }
    // True when a destroy call was recorded from the given line of the death handler source and
    // the id no longer resolves. The line tells apart the places that can destroy a body, so the
    // expected numbers must change when those calls move.
    bool Destroyed(uint32_t id, int line) {
        bool recorded = false;
        for (const auto& r : Objects().GetDestroyRecords())
            if (r.file == "Project/Game/DeathHandler" && r.line == line) recorded = true;
        return recorded && Objects().GetObject(id) == nullptr;
    }
};

// The default handler is there whatever the keys say; the four keys add one handler each, which
// makes five.
TEST_F(DeathHandlerTest, HandlersFollowTheDeathKeysInOrder) {
    Fighter* f = Dying(
        "deleteBehavior = Fade\nactorToSpawnOnDeath = Records/Ghost.dbr\nactorToSpawnForMyBones = Records/Bones.dbr\n"
        "deathEffect = Records/Puff.dbr\n");
    const auto& handlers = f->GetDeathHandlerList()->GetHandlers();
    ASSERT_EQ(handlers.size(), 5u);
    EXPECT_NE(dynamic_cast<DefaultDeathHandler*>(handlers[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<FadeActorDeathHandler*>(handlers[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<SpawnActorDeathHandler*>(handlers[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<SpawnMyBonesDeathHandler*>(handlers[3].get()), nullptr);
    EXPECT_NE(dynamic_cast<PlayEffectDeathHandler*>(handlers[4].get()), nullptr);
    for (const char* behaviour : {"Delete", "Dissolve", "DissolveOnCallback"}) {
        ResetEngine();
        f = Dying(std::string("deleteBehavior = ") + behaviour + "\n");
        ASSERT_EQ(f->GetDeathHandlerList()->GetHandlers().size(), 2u) << behaviour;
        EXPECT_NE(dynamic_cast<DissolveActorDeathHandler*>(f->GetDeathHandlerList()->GetHandlers()[1].get()), nullptr);
    }
    ResetEngine();
    // Lower-case "delete" matches no behaviour, so only the default handler remains.
    f = Dying("deleteBehavior = delete\n");
    EXPECT_EQ(f->GetDeathHandlerList()->GetHandlers().size(), 1u) << "behaviours are compared exactly";
}

TEST_F(DeathHandlerTest, ADeletedBodyIsRemovedAfterTheEndOfTheDeathAnimation) {
    for (const char* event : {"End", "PhysicsComplete"}) {
        ResetEngine();
        Fighter* f = Dying("deleteBehavior = Delete\n", true);
        uint32_t id = f->GetObjectId();
        Die(f);
        EXPECT_TRUE(f->calls.dying);
        EXPECT_FALSE(f->GetMeshInstance().IsDissolving()) << "a deleted body never dissolves";
        // The body can play a death animation, so a frame alone must not finish the list; it waits
        // for one of the two events.
        gEngine->GetWorld()->Update(16);
        EXPECT_FALSE(f->GetDeathHandlerList()->IsFinished());
        if (std::string(event) == "End")
            f->GetDeathHandlerList()->AnimationCallback(Name(event));
        else
            f->GetDeathHandlerList()->OnRagDollDisabled(Name(event));
        // The frame finishes the list, removes the body and destroys it at its end.
        gEngine->GetWorld()->Update(16);
        EXPECT_TRUE(Destroyed(id, 452)) << event;
        EXPECT_TRUE(gEngine->GetWorld()->GetAllEntities().empty()) << event;
        EXPECT_EQ(Objects().GetNumPendingObjects(), 0u) << event;
    }
}

TEST_F(DeathHandlerTest, ADissolvingBodyWaitsForItsMesh) {
    AddRecord("Records/Fx/Dissolve.dbr", "Class = EffectEntity\n");
    AddRecord("Records/Fx/Glow.dbr", "Class = Light\n");
    Fighter* f = Dying(
        "deleteBehavior = Dissolve\ndissolveEffect = Records/Fx/Dissolve.dbr\ndissolveLight = Records/Fx/Glow.dbr\n"
        "dissolveTime = 2\ndissolveColorR = 200\ndissolveTexture = Burn.tex\n");
    Die(f);
    const GraphicsMeshInstance& mesh = f->GetMeshInstance();
    ASSERT_TRUE(mesh.IsDissolving());
    // The record's red of 200 reaches the mesh unscaled, while the light below is expected at full
    // red, 1.
    EXPECT_EQ(mesh.GetDissolve().red, 200.0f);
    EXPECT_EQ(mesh.GetDissolve().time, 2.0f);
    EXPECT_EQ(mesh.GetDissolve().texture, "Burn.tex");
    // The cast is unchecked and relies on the dissolve handler directly following the default one.
    auto* dissolve = static_cast<DissolveActorDeathHandler*>(f->GetDeathHandlerList()->GetHandlers()[1].get());
    Light* light = Objects().GetObject<Light>(dissolve->GetLightId());
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(light->GetAttachParent(), f);
    ASSERT_NE(Objects().GetObject<EffectEntity>(dissolve->GetEffectId()), nullptr);

    f->GetDeathHandlerList()->OnRagDollDisabled(Name("PhysicsComplete"));
    UpdateSelf(*f, 1000);
    EXPECT_FALSE(dissolve->IsFinished()) << "a dissolving body ignores the rag doll's end";
    EXPECT_FLOAT_EQ(light->GetRadius(), 5.0f) << "5 units a second";
    // Only 1 second of the 2 second dissolveTime has passed, so it is the mesh's own flag that
    // lets the list end here, not the elapsed time.
    f->GetMeshInstance().SetDissolved(true);
    UpdateSelf(*f, 16);
    EXPECT_TRUE(f->GetDeathHandlerList()->IsDone());
}

TEST_F(DeathHandlerTest, AFadeWithoutTimeEndsOnItsFirstUpdate) {
    Fighter* f = Dying("deleteBehavior = Fade\n");
    f->SetTintColor(Color(0.5f, 0.5f, 0.5f, 1));
    Die(f);
    auto& fade = *f->GetDeathHandlerList()->GetHandlers()[1];
    // Executing does not finish a fade even without a time; it takes one update, however short.
    EXPECT_FALSE(fade.IsFinished());
    f->GetDeathHandlerList()->Update(1);
    EXPECT_TRUE(fade.IsFinished());

    ResetEngine();
    f = Dying("deleteBehavior = Fade\ndissolveTime = 0.1\n");
    f->SetTintColor(Color(0.5f, 1.0f, 0.5f, 1));
    Die(f);
    // 50 of 100 ms leaves half of the starting tint: 0.5 becomes 0.25 and 1.0 becomes 0.5, while
    // alpha stays 1. The next 50 ms complete the fade.
    f->GetDeathHandlerList()->Update(50);
    EXPECT_EQ(f->GetTintColor(), Color(0.25f, 0.5f, 0.25f, 1));
    EXPECT_FALSE(f->GetDeathHandlerList()->IsFinished());
    f->GetDeathHandlerList()->Update(50);
    EXPECT_TRUE(f->GetDeathHandlerList()->IsFinished());
}

TEST_F(DeathHandlerTest, IdsGoToTheHandlersThatNeedThemInListOrder) {
    AddRecord("Records/Ghost.dbr", "Class = Fighter\n");
    AddRecord("Records/Bones.dbr", "Class = Monster\n");
    Fighter* f = Dying("actorToSpawnOnDeath = Records/Ghost.dbr\nactorToSpawnForMyBones = Records/Bones.dbr\n");
    DeathHandlerList* list = f->GetDeathHandlerList();
    std::vector<uint32_t> ids = list->CreateObjectIds();
    // Two ids for three handlers: the default one takes none, so ids do not line up with handler
    // indices.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    list->AssignObjectIds(ids);
    list->ExecuteAll();
    Fighter* ghost = Objects().GetObject<Fighter>(ids[0]);
    ASSERT_NE(ghost, nullptr) << "the spawn-actor handler comes first";
    EXPECT_TRUE(ghost->IsInWorld());
    Monster* bones = Objects().GetObject<Monster>(ids[1]);
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(bones->GetAttachParent(), f) << "held on the body until the end";
    // The body is scaled after the bones were spawned, so finding 2.0 on them shows that the scale
    // is taken when the animation ends.
    f->SetScale(2.0f);
    list->AnimationCallback(Name("End"));
    EXPECT_EQ(bones->GetAttachParent(), nullptr);
    EXPECT_TRUE(bones->IsInWorld());
    EXPECT_EQ(bones->GetScale(), 2.0f);
}

TEST_F(DeathHandlerTest, TheListFinishesOnceAndOnlyWhileRunning) {
    Fighter* f = Dying("deleteBehavior = Fade\ndissolveTime = 0\n");
    uint32_t id = f->GetObjectId();
    DeathHandlerList* list = f->GetDeathHandlerList();
    EXPECT_FALSE(list->IsFinished()) << "not before the list starts";
    Die(f);
    list->Update(16);
    EXPECT_TRUE(list->IsFinished());
    list->Finish();
    // The second call must do nothing, or the body would be destroyed twice and leave two records.
    list->Finish();
    EXPECT_TRUE(f->calls.dead);
    EXPECT_FALSE(list->IsFinished()) << "not after it finished";
    EXPECT_EQ(Objects().GetDestroyRecords().size(), 1u) << "post-processed once";
    // The id stops resolving as soon as the destroy is requested, before the pending objects are
    // actually destroyed.
    EXPECT_TRUE(Destroyed(id, 558));
    Objects().DestroyPendingObjects();
}

TEST_F(DeathHandlerTest, TheDefaultHandlerHidesFarBodiesAndStopsTheirEffects) {
    AddRecord("Records/Puff.dbr", "Class = EffectEntity\n");
    Fighter* f = Dying("deathEffect = Records/Puff.dbr\n");
    // Must be set before the death starts, as the body is expected to be hidden as soon as the
    // list has executed.
    f->SetInRenderPreLoadFrustum(false);
    Die(f);
    EXPECT_FALSE(f->IsVisible());
    auto* puff = static_cast<PlayEffectDeathHandler*>(f->GetDeathHandlerList()->GetHandlers()[1].get());
    EffectEntity* effect = Objects().GetObject<EffectEntity>(puff->GetEffectId());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetAttachParent(), f);
    // The default handler finished at once (no death animation) and stopped the
    // effects attached then; the death effect came after it.
    EXPECT_TRUE(effect->IsEmitting());
    // Finishing the default handler again, now that the death effect is attached, stops its
    // emission and starts its light fading.
    f->GetDeathHandlerList()->GetHandlers()[0]->Finish();
    EXPECT_FALSE(effect->IsEmitting());
    EXPECT_TRUE(effect->IsLightFading());
}

TEST_F(DeathHandlerTest, TheFrameRunsTheListFromEachStartToItsEnd) {
    Fighter* f = Dying("deleteBehavior = PlaySound\n");
    DeathHandlerList* list = f->GetDeathHandlerList();
    UpdateSelf(*f, 16);
    EXPECT_FALSE(list->IsDone()) << "not before the list starts";
    // The second round shows that a reset list can run through a whole death again.
    for (int death : {1, 2}) {
        Die(f);
        UpdateSelf(*f, 16);
        EXPECT_TRUE(list->IsDone()) << death;
        // A further frame after the end must be harmless, and the one after the reset must not
        // mark the list done, since it has not been started again.
        UpdateSelf(*f, 16);
        list->Reset();
        UpdateSelf(*f, 16);
        EXPECT_FALSE(list->IsDone()) << death;
    }
}

TEST_F(DeathHandlerTest, ARespawnResetsTheList) {
    Fighter* f = Dying("deleteBehavior = PlaySound\n");
    Die(f);
    EXPECT_EQ(f->calls.deathSounds, 1);
    DeathHandlerList* list = f->GetDeathHandlerList();
    // No update is needed: without a death animation the default handler ends at once, and the
    // sound handler ends on execution.
    EXPECT_TRUE(list->IsFinished());
    list->Reset();
    EXPECT_FALSE(list->IsStarted());
    // The reset has to clear the handlers as well as the list, otherwise the next death would
    // count as finished from the start.
    EXPECT_FALSE(list->GetHandlers()[1]->IsFinished());
}

}  // namespace
}  // namespace GAME::test
