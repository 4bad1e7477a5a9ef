/*
 * Runs a chest-like item that goes from closed to open, with an optional lock held by nearby
 * monsters. A touch reaches the controller, which queues a state change command; the command calls
 * SetFixedItemState, and that plays the opening through Open. Events of the opening animation
 * return to the controller, which drops the loot and ends the opening. UpdateSelf keeps the lock
 * and its visible effect in step and fades attached effects after the opening. Network clients and
 * the editor have no controller, so a touch there opens nothing by itself.
 */
#include "Game/world/FixedItemContainer.h"

#include <vector>

#include "Engine/EffectEntity.h"
#include "Engine/Engine.h"
#include "Engine/EventManager.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Player.h"
#include "Game/items/CreateSoundPakFromTable.h"
#include "Game/quests/GameEvents.h"
#include "Game/world/FixedItemCommands.h"

namespace GAME {

GAME_DEFINE_CLASS(FixedItemContainer, FixedItem)

namespace {

constexpr float kRadiusLockMinimum = 0.0001f;
constexpr int kUnknownClassification = 999;

}  // namespace

FixedItemContainer::~FixedItemContainer() {
    if (SoundPak* sound = GetOpenSound()) Objects().DestroyObjectEx(sound, "Project/Game/FixedItemContainer", 40);
}

// The index is the rank that CheckRadiusClear compares with: "Hero" gives 2, so monsters of
// classification 2 and up hold the lock and those of 1 do not. The match is exact, case included;
// empty or unknown text gives 999, a threshold above all four named ranks.
int FixedItemContainer::ResolveLockedClassification(const std::string& text) {
    const char* names[] = {"Common", "Champion", "Hero", "Boss"};
    for (int i = 0; i < 4; ++i)
        if (text == names[i]) return i;
    return kUnknownClassification;
}

SoundPak* FixedItemContainer::GetOpenSound() const {
    return openSoundId_ ? Objects().GetObject<SoundPak>(openSoundId_) : nullptr;
}

EffectEntity* FixedItemContainer::GetLockedEffect() const {
    return lockedEffectId_ ? Objects().GetObject<EffectEntity>(lockedEffectId_) : nullptr;
}

void FixedItemContainer::Load(const LoadTable& table) {
    FixedItem::Load(table);
    std::string idle = table.GetString("idleAnimation", "");
    if (!idle.empty()) idleAnimation_.Add(idle, table.GetFloat("idleAnimationSpeed", 0.0f), 1.0f, "");
    std::string open = table.GetString("openAnimation", "");
    if (!open.empty()) openAnimation_.Add(open, table.GetFloat("openAnimationSpeed", 0.0f), 1.0f, "");
    if (SoundPak* sound = CreateSoundPakFromTable(table, "openSound")) openSoundId_ = sound->GetObjectId();
    openFxPakName_ = table.GetString("openFxPakName", "");
    pathableWhenOpen_ = table.GetBool("pathableWhenOpen", false);
    lockedRadius_ = table.GetFloat("LockedRadius", 0.0f);
    // A missing or zero radius turns the radius lock off, and the lock then stays as the record, a
    // save or SetLock left it.
    radiusLocked_ = lockedRadius_ > kRadiusLockMinimum;
    lockedClassification_ = ResolveLockedClassification(table.GetString("LockedClassification", ""));
    lockedEffectName_ = table.GetString("LockedEffect", "");
}

void FixedItemContainer::PreLoad(bool flag) {
    FixedItem::PreLoad(flag);
    idleAnimation_.PreLoad(0);
    openAnimation_.PreLoad(0);
    if (SoundPak* sound = GetOpenSound()) sound->PreLoad(0);
}

void FixedItemContainer::InitialUpdate() {
    FixedItem::InitialUpdate();
    // The base update has already applied a pending state, so None means that nothing was restored
    // or received and the chest starts closed.
    if (GetCurrentState() == FixedItemState_None)
        SetFixedItemState(FixedItemState_ChestClosed, 0, true, true);
    else if (GetCurrentState() == FixedItemState_ChestOpen && pathableWhenOpen_)
        RemovePathObstacle();
    // Done after the state is settled, because the new controller derives its phase from it. The
    // machines that get no controller are left with none.
    SetController(nullptr);
    if (!gEngine->IsNetworkClient() && !gEngine->IsEditor())
        SetController(std::make_unique<FixedItemContainerController>());
}

void FixedItemContainer::SetFixedItemState(FixedItem_State state, unsigned int userId, bool instantaneous, bool) {
    // A repeated request for the same state stops here, so a second open command cannot replay the
    // animation, the effect and the use event.
    if (state == GetCurrentState()) return;
    SetCurrentState(state);
    if (state == FixedItemState_ChestOpen) {
        if (instantaneous) {
            // A chest that was already open goes straight to the final pose, skipping the sound,
            // the alert to allies and the use event in Open.
            openAnimation_.SetLastPose(*this);
        } else {
            // Must be set before Open, which names the opener to the allies and in the event.
            openerId_ = userId;
            Open();
        }
        if (pathableWhenOpen_) RemovePathObstacle();
    } else if (state == FixedItemState_ChestClosed && instantaneous) {
        idleAnimation_.SetLastPose(*this);
    }
}

void FixedItemContainer::Open() {
    // Ends the radius check in UpdateSelf, so monsters that come near later cannot lock the chest
    // again.
    closed_ = false;
    if (SoundPak* sound = GetOpenSound()) sound->Play(GetPosition(), false, true);
    openAnimation_.Play(*this, Name(), 1.0f, false, 0);
    if (!openFxPakName_.empty()) {
        if (auto* effect = Objects().CreateObjectFromFile<Entity>(openFxPakName_))
            gEngine->GetWorld()->AddEntity(effect, GetCoords());
    }
    NotifyAllies(openerId_);
    PlaySkillWarningFx();
    GameEvent_FixedItemUse event;
    event.objectName = GetObjectName().c_str();
    event.userId = openerId_;
    event.fixedItemId = GetObjectId();
    Singleton<EventManager>::Get()->Send(&event, GameEvent_FixedItemUse::kName);
}

void FixedItemContainer::RequestToUse(unsigned int userId) {
    FixedItem::RequestToUse(userId);
    // Tested after the base has let the controller react; the player's voice comes on top of the
    // locked sound played there.
    if (auto* player = Objects().GetObject<Player>(userId); player && IsLocked()) player->PlayLockedChestVox();
}

void FixedItemContainer::UpdateSelf(int milliseconds) {
    FixedItem::UpdateSelf(milliseconds);

    EffectEntity* lockedEffect = GetLockedEffect();
    if (!IsLocked() && lockedEffect) {
        // Left in the world to fade out where it stood.
        Detach(lockedEffect);
        lockedEffect->StopEmitting();
        gEngine->GetWorld()->AddEntity(lockedEffect, GetCoords());
        // The effect now belongs to the world. Forgetting the id keeps it from being detached
        // again next frame and lets a later lock make a fresh one.
        lockedEffectId_ = 0;
    } else if (IsLocked() && !lockedEffect && !lockedEffectName_.empty()) {
        if (auto* effect = Objects().CreateObjectFromFile<EffectEntity>(lockedEffectName_, 0, true)) {
            effect->StartEmitting();
            Attach(effect, Coords(), Name());
            // With the id stored, the next update finds the effect and does not create another.
            lockedEffectId_ = effect->GetObjectId();
        } else {
            // A record that makes no effect would be made and destroyed again every frame.
            gEngine->Log(1, "FixedItemContainer %s: \"%s\" makes no effect; the chest shows no locked effect",
                         GetObjectName().c_str(), lockedEffectName_.c_str());
            lockedEffectName_.clear();
        }
    }

    if (closed_ && radiusLocked_) {
        radiusCheckCountdown_ -= milliseconds;
        if (radiusCheckCountdown_ < 1) {
            // Each check overwrites the lock: one living monster of sufficient rank locks the
            // chest, and none unlocks it, whatever SetLock said before.
            SetLock(!CheckRadiusClear());
            radiusCheckCountdown_ = kRadiusCheckMs;
        }
    }

    // The fade happens once per countdown: with 10 left and a frame of 16 it falls to -6, the
    // effects stop, and the test for a value above 0 keeps this block from running again.
    if (GetCurrentState() == FixedItemState_ChestOpen && effectFadeCountdown_ > 0) {
        effectFadeCountdown_ -= static_cast<int32_t>(GetFrameTime());
        if (effectFadeCountdown_ < 1) {
            for (Entity* child : GetAttachedChildren()) {
                if (auto* effect = dynamic_cast<EffectEntity*>(child)) {
                    effect->StopEmitting();
                    effect->FadeLight();
                }
            }
        }
    }
}

bool FixedItemContainer::CheckRadiusClear() const {
    std::vector<Entity*> found;
    gEngine->GetWorld()->GetEntitiesInSphere(GetRegion(), Sphere{GetPosition().GetRegionPosition(), lockedRadius_},
                                             found);
    for (Entity* entity : found) {
        auto* monster = dynamic_cast<Monster*>(entity);
        if (monster && monster->IsAlive() && monster->GetClassification() >= lockedClassification_) return false;
    }
    return true;
}

// An open chest starts as opened, so touches and animation events are ignored and a restored chest
// gives no second loot. Other states leave the phase as it was.
void FixedItemContainerController::InitialUpdate() {
    FixedItem_State state = parent_ ? parent_->GetCurrentState() : FixedItemState_None;
    if (state == FixedItemState_ChestOpen)
        phase_ = Phase_Opened;
    else if (state == FixedItemState_ChestClosed)
        phase_ = Phase_Ready;
}

void FixedItemContainerController::TouchedByActor() {
    if (phase_ != Phase_Ready || !parent_ || parent_->IsLocked()) return;
    // Set before the command is queued, so another touch while the chest still counts as closed
    // does not queue a second opening or run the skill twice.
    phase_ = Phase_Opening;
    parent_->Enqueue(new FixedItemStateChangeConfigCmd(parent_->GetObjectId(), FixedItemState_ChestOpen, userId_, true));
    RunSkill();
}

void FixedItemContainerController::AnimationCallback(int, const Name& event) {
    // Events count only during an opening. The loot event therefore has to come before "End" in
    // the animation; after it the phase is opened and the event is ignored.
    if (phase_ != Phase_Opening) return;
    if (event == Name("End"))
        phase_ = Phase_Opened;
    else if (event == Name("lootGen"))
        LoadDropLoot();
}

}  // namespace GAME
