/*
 * Runs a shrine through six states, three resting and three transitions, while a separate
 * controller times the phases. The controller queues state changes on its parent, and
 * SetFixedItemState enters a state by playing its record and swapping the attached effects. The
 * "End" event of a transition animation then moves the shrine to the next resting state without
 * the controller. The controller counts a transition as part of the phase it leads to, and it
 * exists only where the engine is neither a network client nor an editor.
 */
#include "Game/world/FixedItemShrine.h"

#include <memory>

#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/MinimapGameNugget.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Character.h"
#include "Game/characters/Player.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/world/FixedItemCommands.h"
#include "Game/world/Fx.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemShrine, FixedItem)

namespace {

// Record key stems of the states 3 to 8.
constexpr const char* kStems[FixedItemShrine::kNumRecords] = {"idle",     "idleToActive", "active", "activeToDormant",
                                                              "dormant", "dormantToIdle"};
// The position in both key lists is the effect index used by effectFiles_, attachPoints_ and
// effectIds_. StartIdleEffect starts 0 and 1, StartActiveEffect starts 2.
constexpr const char* kEffectKeys[] = {"IdleLoopingEffect", "DormantToIdleEffect", "ActiveOneShotEffect"};
constexpr const char* kAttachKeys[] = {"IdleLoopingAttachment", "DormantToIdleAttachment", "ActiveOneShotAttachment"};
constexpr unsigned kShrineTutorialPage = 5;

// The fraction is cut off, not rounded: 1.5 seconds gives 1500, 0.0004 seconds gives 0.
int32_t Milliseconds(float seconds) { return static_cast<int32_t>(seconds * 1000.0f); }

}  // namespace

FixedItemShrine::~FixedItemShrine() {
    for (StateRecord& record : records_)
        if (SoundPak* sound = FindObject<SoundPak>(record.soundId)) Objects().DestroyObjectEx(sound, "Project/Game/FixedItemShrine", 40);
}

// Effects are held by id, so each use looks the object up again and must accept null.
EffectEntity* FixedItemShrine::Effect(int index) const {
    return effectIds_[index] ? Objects().GetObject<EffectEntity>(effectIds_[index]) : nullptr;
}

void FixedItemShrine::Load(const LoadTable& table) {
    FixedItem::Load(table);
    for (int i = 0; i < kNumEffects; ++i) {
        effectFiles_[i] = table.GetString(kEffectKeys[i], "");
        attachPoints_[i] = table.GetString(kAttachKeys[i], "");
    }
    activeMeshFile_ = table.GetString("ActiveMeshFX", "");
    for (int i = 0; i < kNumRecords; ++i) {
        // For i = 1 the stem gives the keys "idleToActiveAnimation", "idleToActiveAnimationSpeed",
        // "idleToActiveSound" and "idleToActiveFxPakName".
        const std::string stem = kStems[i];
        StateRecord& record = records_[i];
        std::string animation = table.GetString((stem + "Animation").c_str(), "");
        if (!animation.empty())
            record.animation.Add(animation, table.GetFloat((stem + "AnimationSpeed").c_str(), 0.0f), 1.0f, "");
        if (SoundPak* sound = CreateSoundPakFromTable(table, (stem + "Sound").c_str()))
            record.soundId = sound->GetObjectId();
        record.effectName = table.GetString((stem + "FxPakName").c_str(), "");
    }
}

void FixedItemShrine::PreLoad(bool flag) {
    FixedItem::PreLoad(flag);
    for (StateRecord& record : records_) record.animation.PreLoad(0);
    for (StateRecord& record : records_)
        if (SoundPak* sound = FindObject<SoundPak>(record.soundId)) sound->PreLoad(0);
}

void FixedItemShrine::InitialUpdate() {
    FixedItem::InitialUpdate();
    // A state set before this point is kept. Otherwise the idle loop starts without the record's
    // sound and effect, while the attached idle effects still start.
    if (GetCurrentState() == FixedItemState_None) SetFixedItemState(FixedItemState_ShrineIdle, 0, true, true);
    SetController(nullptr);
    // On a client or in the editor the controller stays null, which is why AnimationCallback tests
    // it.
    if (!gEngine->IsNetworkClient() && !gEngine->IsEditor())
        SetController(std::make_unique<FixedItemShrineController>());
}

void FixedItemShrine::SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool) {
    // GoActive passes this user to NotifyAllies, possibly only later, when AnimationCallback ends
    // the transition.
    userId_ = userId;
    if (state == GetCurrentState()) return;
    // Set before the switch because a transition whose animation fails to start sets the resting
    // state itself; setting the state afterwards would overwrite that.
    SetCurrentState(state);
    switch (state) {
        case FixedItemState_ShrineIdle:
            GoIdle(instantaneous);
            StartIdleEffect();
            break;
        case FixedItemState_ShrineIdleToActive:
            GoIdleToActive(instantaneous);
            // Started together with the transition. When AnimationCallback later reaches the
            // active state it calls GoActive alone, so the effect and the mesh are not started a
            // second time on that path.
            StartActiveEffect();
            break;
        case FixedItemState_ShrineActive:
            GoActive(instantaneous);
            StartActiveEffect();
            break;
        case FixedItemState_ShrineActiveToDormant:
            GoActiveToDormant(instantaneous);
            // The effects of the active state are let go here and none replace them until the
            // shrine turns idle again.
            PlaceEffectsInWorld();
            break;
        case FixedItemState_ShrineDormant:
            GoDormant(instantaneous);
            PlaceEffectsInWorld();
            break;
        case FixedItemState_ShrineDormantToIdle:
            GoDormantToIdle(instantaneous);
            StartIdleEffect();
            break;
        default:
            break;
    }
}

bool FixedItemShrine::PlayAnimationAndFX(bool instantaneous, StateRecord& record, bool loop) {
    // An instantaneous one-shot counts as started although Play is not called, so the transition
    // that asked for it does not move on. An instantaneous loop does call Play, but leaves out the
    // sound and the effect below.
    if (instantaneous && !loop) {
        record.animation.SetLastPose(*this);
        return true;
    }
    bool started = record.animation.Play(*this, Name(), animationSpeed_, loop, 0);
    if (!started || instantaneous) return started;
    if (SoundPak* sound = FindObject<SoundPak>(record.soundId)) sound->Play(GetPosition(), false, true);
    if (!record.effectName.empty()) {
        if (auto* effect = Objects().CreateObjectFromFile<Entity>(record.effectName))
            gEngine->GetWorld()->AddEntity(effect, GetCoords());
    }
    return true;
}

void FixedItemShrine::GoIdle(bool instantaneous) { PlayAnimationAndFX(instantaneous, records_[Idle], true); }

void FixedItemShrine::GoIdleToActive(bool instantaneous) {
    // Without a started animation no "End" can be expected from it, so the shrine goes to the
    // resting state at once. The other two transitions do the same.
    if (PlayAnimationAndFX(instantaneous, records_[IdleToActive], false)) return;
    SetCurrentState(FixedItemState_ShrineActive);
    GoActive(false);
}

void FixedItemShrine::GoActive(bool instantaneous) {
    if (gGameEngine) gGameEngine->UnlockTutorialPage(kShrineTutorialPage, true);
    PlayAnimationAndFX(instantaneous, records_[Active], true);
    // An instantaneous entry still unlocks the tutorial page, starts the loop and plays the skill
    // warning, but neither starts the active effect nor notifies allies.
    if (!instantaneous) {
        GetActiveEffect().StartFx();
        NotifyAllies(userId_);
    }
    PlaySkillWarningFx();
}

void FixedItemShrine::GoActiveToDormant(bool instantaneous) {
    if (PlayAnimationAndFX(instantaneous, records_[ActiveToDormant], false)) return;
    SetCurrentState(FixedItemState_ShrineDormant);
    GoDormant(false);
}

void FixedItemShrine::GoDormant(bool instantaneous) {
    PlayAnimationAndFX(instantaneous, records_[Dormant], true);
    // GoActiveToDormant leaves the effect that GoActive started alone, so it runs on through that
    // transition and stops here.
    if (!instantaneous) GetActiveEffect().StopFx();
}

void FixedItemShrine::GoDormantToIdle(bool instantaneous) {
    if (PlayAnimationAndFX(instantaneous, records_[DormantToIdle], false)) return;
    SetCurrentState(FixedItemState_ShrineIdle);
    GoIdle(false);
}

void FixedItemShrine::AnimationCallback(int layer, const Name& event) {
    Actor::AnimationCallback(layer, event);  // shrines play no animation sounds
    // Only transitions react to the end of an animation; in a resting state the event falls
    // through to the default and changes nothing.
    if (event == Name("End")) {
        switch (GetCurrentState()) {
            case FixedItemState_ShrineIdleToActive:
                // Set directly and not through SetFixedItemState, which would replace userId_ and
                // start the effects again.
                SetCurrentState(FixedItemState_ShrineActive);
                GoActive(false);
                break;
            case FixedItemState_ShrineActiveToDormant:
                SetCurrentState(FixedItemState_ShrineDormant);
                GoDormant(false);
                break;
            case FixedItemState_ShrineDormantToIdle:
                SetCurrentState(FixedItemState_ShrineIdle);
                GoIdle(false);
                break;
            default:
                break;
        }
    }
    if (FixedItemController* controller = GetController()) controller->AnimationCallback(layer, event);
}

void FixedItemShrine::PlaceEffectsInWorld() {
    for (int i = 0; i < kNumEffects; ++i) {
        EffectEntity* effect = Effect(i);
        // Cleared even when the lookup gave null, so the slot is free for StartEffect. From here
        // on the shrine no longer tracks the effect.
        effectIds_[i] = 0;
        if (!effect) continue;
        effect->StopEmitting();
        // The effect leaves the shrine before the world takes it as an entity of its own at the
        // shrine's coordinates.
        Detach(effect);
        gEngine->GetWorld()->AddEntity(effect, GetCoords());
    }
}

// The slot must have been emptied by PlaceEffectsInWorld, as both callers do first: a new id
// overwrites the old one, and the earlier effect could then no longer be stopped or detached. An
// empty file name or a failed creation leaves the slot at 0.
void FixedItemShrine::StartEffect(int index) {
    if (effectFiles_[index].empty()) return;
    auto* effect = Objects().CreateObjectFromFile<EffectEntity>(effectFiles_[index], 0, true);
    if (!effect) return;
    effect->StartEmitting();
    Attach(effect, Coords(), Name(attachPoints_[index]));
    effectIds_[index] = effect->GetObjectId();
}

// Serves both the idle state and the transition from dormant to idle, so both effects start in
// either case.
void FixedItemShrine::StartIdleEffect() {
    PlaceEffectsInWorld();
    StartEffect(0);
    StartEffect(1);
}

void FixedItemShrine::StartActiveEffect() {
    PlaceEffectsInWorld();
    StartEffect(2);
    StartActiveFXMesh();
}

// Unlike the attached effects, the mesh stands in the world by itself and its id is not kept, so
// PlaceEffectsInWorld does not touch it.
void FixedItemShrine::StartActiveFXMesh() {
    if (activeMeshFile_.empty()) return;
    auto* mesh = Objects().CreateObjectFromFile<FxMesh>(activeMeshFile_, 0, true);
    if (!mesh) return;
    gEngine->GetWorld()->AddEntity(mesh, GetCoords());
    mesh->Start();
}

void FixedItemShrine::RequestToUse(unsigned int userId) {
    FixedItem::RequestToUse(userId);
    // The lock is read after the base has handled the request. An id that belongs to no player
    // plays nothing.
    if (auto* player = Objects().GetObject<Player>(userId); player && IsLocked()) player->PlayLockedShrineVox();
}

bool FixedItemShrine::IsOfInterest() const {
    // A locked shrine still counts while idle if it has a locked text to show. In the other five
    // shrine states it never counts.
    return GetCurrentState() == FixedItemState_ShrineIdle && (!IsLocked() || !GetLockedTextTag().empty());
}

void FixedItemShrine::AppendDetailMapData(std::vector<MinimapGameNugget>& out) {
    MinimapGameNugget nugget;
    nugget.type = 5;
    nugget.name = GetGameDescription(false);
    nugget.position = GetPosition();
    nugget.direction = GetCoords().GetRegionCoords().zAxis;
    out.push_back(nugget);
}

// --- FixedItemShrineController ---

void FixedItemShrineController::LoadFromDatabase(const std::string& recordName) {
    FixedItemController::LoadFromDatabase(recordName);
    ObjectManager& objects = Objects();
    objects.LoadTableFile(recordName);
    const LoadTable& table = objects.GetLoadTable(recordName);
    oneTimeUse_ = table.GetBool("oneTimeUse", false);
    // The table holds seconds and Update counts milliseconds: 2.5 becomes 2500. With a missing
    // active time the phase ends at the next Update, and with a missing sample time each Update of
    // the active phase takes a sample.
    activeTime_ = Milliseconds(table.GetFloat("shrineActiveTime", 0.0f));
    dormantTime_ = Milliseconds(table.GetFloat("shrineDormantTime", 0.0f));
    sampleTime_ = Milliseconds(table.GetFloat("shrineSampleTime", 0.0f));
    radius_ = table.GetFloat("shrineRadius", 0.0f);
}

void FixedItemShrineController::InitialUpdate() {
    // A transition maps to the phase it leads to, just as TouchedByActor sets Phase_Active when it
    // queues the transition to active. Without a parent or a shrine state the phase stays as it
    // was.
    switch (parent_ ? parent_->GetCurrentState() : FixedItemState_None) {
        case FixedItemState_ShrineIdle:
        case FixedItemState_ShrineDormantToIdle:
            phase_ = Phase_Idle;
            break;
        case FixedItemState_ShrineIdleToActive:
        case FixedItemState_ShrineActive:
            phase_ = Phase_Active;
            break;
        case FixedItemState_ShrineActiveToDormant:
        case FixedItemState_ShrineDormant:
            phase_ = Phase_Dormant;
            break;
        default:
            break;
    }
}

// Uses parent_ without a test, so callers check it first.
void FixedItemShrineController::QueueState(FixedItem_State state, unsigned int userId) {
    parent_->Enqueue(new FixedItemStateChangeConfigCmd(parent_->GetObjectId(), state, userId, true));
}

void FixedItemShrineController::TouchedByActor() {
    if (phase_ != Phase_Idle || !parent_ || parent_->IsLocked()) return;
    phaseTimer_ = activeTime_;
    // Zero makes the next Update take a sample at once instead of waiting a full sampleTime_.
    sampleTimer_ = 0;
    // The phase changes now, before the queued command has to take effect, so a second touch is
    // refused by the test above.
    phase_ = Phase_Active;
    QueueState(FixedItemState_ShrineIdleToActive, userId_);
    // Kept for every sample of this active phase; Update clears it when the phase ends.
    shrineUserId_ = userId_;
    LoadDropLoot();
    RunSkill();
}

void FixedItemShrineController::Update(int milliseconds) {
    FixedItemController::Update(milliseconds);
    if (!parent_) return;
    if (sampleTimer_ > 0) sampleTimer_ -= milliseconds;
    if (phaseTimer_ > 0) phaseTimer_ -= milliseconds;
    // Sampling comes before the phase check, so the update that ends the active phase can still
    // hand out a bonus. With activeTime_ 1000, sampleTime_ 400 and updates of 200, samples fall in
    // updates 1, 3 and 5, and the fifth also turns the phase dormant.
    if (phase_ == Phase_Active && sampleTimer_ < 1) {
        // Restarted even when the user is gone, in which case this sample reaches nobody. Time
        // beyond zero is dropped, not carried over.
        sampleTimer_ = sampleTime_;
        if (const Character* user = Objects().GetObject<Character>(shrineUserId_); user && gGameEngine) {
            std::vector<uint32_t> targets;
            gGameEngine->GetTargetsInRadius(user->GetTeam(), parent_->GetPosition(), radius_, targets, 0, true);
            parent_->Enqueue(new FixedItemTargetConfigCmd(parent_->GetObjectId(), shrineUserId_, targets));
        }
    }
    if (phaseTimer_ >= 1) return;
    if (phase_ == Phase_Active) {
        phase_ = Phase_Dormant;
        // The dormant time is counted from the start of the transition, not from its end.
        phaseTimer_ = dormantTime_;
        shrineUserId_ = 0;
        QueueState(FixedItemState_ShrineActiveToDormant, 0);
    } else if (phase_ == Phase_Dormant && !oneTimeUse_) {
        // Idle sets no timer and lasts until TouchedByActor. With oneTimeUse_ this branch is never
        // taken, so the dormant phase stays.
        phase_ = Phase_Idle;
        QueueState(FixedItemState_ShrineDormantToIdle, 0);
    }
}

}  // namespace GAME
