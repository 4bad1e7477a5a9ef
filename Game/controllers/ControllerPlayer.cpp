/*
 * Passes the user's requests to the executing state and carries the player through death and
 * respawn. A mouse press enters at HandleActionFromMouse, is redirected to the remembered target
 * while the button is held, and goes on to the state, which chooses the action and sets the next
 * state. The states write the remembered target back through SetMouseRepeat, and the combat enemy
 * and ally held here decide whom a skill is aimed at. The item controls learn their controller in
 * the constructor but their player only once the parent is attached.
 */
#include "Game/controllers/ControllerPlayer.h"

#include <cmath>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/CharacterActionHandler.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Npc.h"
#include "Game/characters/Player.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerPlayerStateSkill.h"
#include "Game/core/ActivityManager.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RespawnActivity.h"
#include "Game/items/PlayerHotSlotCtrl.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerPlayer, ControllerAI)

ControllerPlayer::ControllerPlayer() {
    // Only the back pointers can be set here; the player is looked up by parent id in
    // PostParentAttached.
    GetEquipmentCtrl().SetController(this);
    inventory_.SetController(this);
}

ControllerPlayer::~ControllerPlayer() = default;

void ControllerPlayer::Load(const LoadTable& table) {
    ControllerAI::Load(table);
    // Seconds become whole milliseconds, with any fraction cut off: 2.5 gives 2500. A missing
    // entry gives 0.
    deathDelay_ = static_cast<int32_t>(table.GetFloat("controllerDeathDelay", 0.0f) * 1000.0f);
}

void ControllerPlayer::PostParentAttached() {
    ControllerAI::PostParentAttached();
    // The lookup is by type, so a parent that is not a Player gives null, and both controls are
    // then handed null.
    Player* player = Objects().GetObject<Player>(GetParentId());
    GetEquipmentCtrl().SetParent(player);
    inventory_.SetParent(player);
}

void ControllerPlayer::Update(int milliseconds) {
    ControllerAI::Update(milliseconds);
    inventory_.Update(milliseconds);
}

void ControllerPlayer::RegisterStates() {
    // These names are the strings passed to SetState here and in the player states, so renaming
    // one means changing those calls as well.
    AddState("Startup", new ControllerPlayerStateStartup(this));
    AddState("Idle", new ControllerPlayerStateIdle(this));
    AddState("LongIdle", new ControllerPlayerStateLongIdle(this));
    AddState("MoveTo", new ControllerPlayerStateMoveTo(this));
    AddState("MoveToNpc", new ControllerPlayerStateMoveToNpc(this));
    AddState("TalkToNpc", new ControllerPlayerStateTalkToNpc(this));
    AddState("MoveToItem", new ControllerPlayerStateMoveToItem(this));
    AddState("PickupItem", new ControllerPlayerStatePickupItem(this));
    AddState("MoveToFixedItem", new ControllerPlayerStateMoveToFixedItem(this));
    AddState("UseFixedItem", new ControllerPlayerStateUseFixedItem(this));
    AddState("MoveToUseSkill", new ControllerPlayerStateMoveToUseSkill(this));
    AddState("UseSkill", new ControllerPlayerStateUseSkill(this));
    AddState("MoveToStrategicMovement", new ControllerPlayerStateMoveToStrategicMovement(this));
    AddState("DoStrategicMovement", new ControllerPlayerStateDoStrategicMovement(this));
    // "Dying" and "Dead" use the same class but separate objects, so nothing stored in one is seen
    // by the other.
    AddState("Dying", new ControllerPlayerStateDying(this));
    AddState("Dead", new ControllerPlayerStateDying(this));
    AddState("Immobilized", new ControllerPlayerStateImmobilized(this));
    AddState("Stunned", new ControllerPlayerStateStunned(this));
    AddState("Trapped", new ControllerPlayerStateTrapped(this));
    AddState("UseSkillWhileTrapped", new ControllerPlayerStateUseSkillWhileTrapped(this));
    AddState("Respawning", new ControllerPlayerStateRespawning(this));
}

void ControllerPlayer::InitializeStates() {
    const Character* parent = GetParentCharacter();
    // A missing parent counts as dead, so the startup state begins only for a living character.
    SetState(parent && parent->IsAlive() ? "Startup" : "Dead", ControllerAIStateData());
}

// --- Notices ---

namespace {

// Gives null for a state that is not a player state, which the caller has to test.
ControllerPlayerState* AsPlayerState(ControllerAIState* state) { return dynamic_cast<ControllerPlayerState*>(state); }

}  // namespace

// The stun, immobilize and trap notices change nothing here: the executing state decides what each
// one means for it.
void ControllerPlayer::BeginStun() { GetExecutingState()->BeginStun(); }
void ControllerPlayer::EndStun() { GetExecutingState()->EndStun(); }
void ControllerPlayer::BeginImmobilize() { GetExecutingState()->BeginImmobilize(); }
void ControllerPlayer::EndImmobilize() { GetExecutingState()->EndImmobilize(); }
void ControllerPlayer::BeginTrap() { GetExecutingState()->BeginTrap(); }
void ControllerPlayer::EndTrap() { GetExecutingState()->EndTrap(); }

void ControllerPlayer::CharacterIsDying() {
    // The base call comes first so that the interrupted state hears of the death before "Dying" is
    // requested.
    ControllerAI::CharacterIsDying();
    SetState("Dying", ControllerAIStateData());
}

void ControllerPlayer::CharacterIsDead() {
    ControllerAI::CharacterIsDead();
    // The portal is looked up by the game engine's local player id, not by this controller's
    // parent id.
    if (gGameEngine) gGameEngine->DestroyFixedItemTeleport(gGameEngine->GetPlayerId());
}

// --- Death and respawn ---

void ControllerPlayer::DeathUpdate(int milliseconds) {
    const Character* parent = GetParentCharacter();
    // RespawnMe moves the life state on from Dead, so later calls stop here until the next death.
    if (!parent || parent->GetLifeState() != LifeState_Dead) return;
    // A nonzero id means that an activity was already started for this death, so repeated updates
    // do not start a second one. It is aimed at the respawn point closest to where the player
    // lies.
    if (respawnActivity_ == 0 && gGameEngine)
        if (const Player* player = Objects().GetObject<Player>(GetParentId()))
            respawnActivity_ = gGameEngine->StartRespawnForLocalPlayer(player->GetClosestRespawnPoint().GetPosition());
    auto* activity = dynamic_cast<RespawnLocalClientActivity*>(ActivityManager::Get()->GetActivity(respawnActivity_));
    // Lowered only while above 0, so a long wait cannot run the count past its floor.
    if (respawnCountdown_ > 0) respawnCountdown_ -= milliseconds;
    // Only an activity that exists can hold the respawn back. If none could be started or found,
    // the player respawns in this same call.
    if (activity && (!activity->IsReady() || respawnCountdown_ > 0)) return;
    RespawnMe();
    // Clearing the id lets the next death start an activity of its own.
    respawnActivity_ = 0;
}

void ControllerPlayer::RespawnMe() {
    Player* player = Objects().GetObject<Player>(GetParentId());
    if (!player) return;
    player->SetLifeState(LifeState_Respawning);
    SetState("Respawning", ControllerAIStateData());
}

// --- Mouse and requests ---

bool ControllerPlayer::HandleActionFromMouse(bool primary, bool stayInPlace, bool second, bool repeat,
                                             const WorldVec3& point, uint32_t& objectId) {
    const Character* character = GetParentCharacter();
    if (!character) return false;
    // A dead or teleporting player drops the held target too, so a button still down afterwards
    // does not resume the old attack.
    if (!character->IsAlive() || character->IsTeleporting()) {
        repeatTarget_ = 0;
        objectId = 0;
        return false;
    }
    commandRepeated_ = repeat;
    WorldVec3 working = point;
    // A held button keeps to the remembered target even when the cursor slides off it: with 7
    // remembered and 9 under the cursor, objectId becomes 7 and the remembered point replaces the
    // given one. With 0 remembered, the hold acts on whatever is under the cursor now.
    if (repeat && repeatTarget_ != 0) {
        const Character* target = Objects().GetObject<Character>(repeatTarget_);
        // When the held target has died, this call does nothing but forget it, so the press does
        // not turn into a walk to its body. The next repeat goes by the cursor again.
        if (target && !target->IsAlive()) {
            repeatTarget_ = 0;
            objectId = 0;
            return false;
        }
        // Enemy and ally both get the id because a skill reads one or the other by its target
        // type; either way it finds the held target.
        objectId = combatEnemy_ = combatAlly_ = repeatTarget_;
        working = repeatPoint_;
    }
    // A new press forgets the old target before the state is asked, because an accepted skill
    // request stores the new one during that call.
    if (!repeat) {
        repeatTarget_ = 0;
        repeatPoint_ = WorldVec3();
    }
    ControllerAIState* state = GetExecutingState();
    // The super skill has the first claim on the press. When it accepts, the normal action is
    // skipped, and the result is false because no move was requested.
    if (state->ActivateSuperSkill(stayInPlace, second, working, objectId)) return false;
    return primary ? state->SelectPrimaryAction(stayInPlace, second, working, objectId)
                   : state->SelectSecondaryAction(stayInPlace, second, working, objectId);
}

bool ControllerPlayer::SendSkillAction(Character&, bool stayInPlace, bool second, uint32_t skillId,
                                       const WorldVec3& point, uint32_t& targetId) {
    // RequestSkillAction is called through the player state type, so any other kind of state
    // refuses the request.
    ControllerPlayerState* state = AsPlayerState(GetExecutingState());
    return state && state->RequestSkillAction(stayInPlace, second, skillId, point, targetId);
}

bool ControllerPlayer::UseItem(uint32_t itemId, bool flag) { return GetExecutingState()->RequestUseItem(itemId, flag); }

bool ControllerPlayer::ReleasePet(uint32_t petId) { return GetExecutingState()->RequestReleasePet(petId); }

bool ControllerPlayer::UseRelic(uint32_t relicId, uint32_t itemId) {
    return GetExecutingState()->RequestUseRelic(relicId, itemId);
}

bool ControllerPlayer::HandlePetAction(Character& character, bool, bool, const WorldVec3& point, uint32_t& targetId) {
    // Clicking the pet itself leaves it pending, so the order can still be given with the next
    // click.
    if (pendingPet_ == 0 || targetId == pendingPet_) return false;
    const uint32_t petId = pendingPet_;
    // The pending pet is spent before the checks below, so an order that fails them has to be
    // started again by choosing the pet.
    pendingPet_ = 0;
    const Monster* pet = Objects().GetObject<Monster>(petId);
    // Only the pet's own leader may command it, and the pet may have gone since it was chosen.
    if (!pet || pet->GetLeader() != character.GetObjectId()) return false;
    if (SoundPak* sound = pet->GetPetAttackSound()) sound->Play(pet->GetCoords().GetPosition(), false, true);
    // Only a hostile Monster is attacked. For a friend, another kind of object or bare ground, the
    // pet moves to the point instead.
    const Monster* target = Objects().GetObject<Monster>(targetId);
    if (target && TeamManager::IsFoe(character, *target))
        character.Enqueue(new RequestAllyAttackConfigCmd(petId, character.GetObjectId(), targetId));
    else
        character.Enqueue(new RequestAllyMoveConfigCmd(petId, character.GetObjectId(), point));
    return true;
}

void ControllerPlayer::ChatWithNPC(uint32_t npcId) {
    if (npcId == 0) return;
    if (Npc* npc = Objects().GetObject<Npc>(npcId)) npc->Converse(GetParentId());
}

void ControllerPlayer::FaceTarget(uint32_t targetId) {
    Character* player = GetParentCharacter();
    const Character* target = Objects().GetObject<Character>(targetId);
    if (!player || !target || player == target) return;
    const WorldVec3 from = player->GetCoords().GetPosition();
    const WorldVec3 to = target->GetCoords().GetPosition();
    // Standing on the same spot across the ground there is no way to face.
    Vec3 across = to - from;
    // Y is the vertical axis, so only x and z count: a target offset by (0, 3, 0) is straight
    // overhead and leaves a zero vector, while (2, 3, 0) leaves (2, 0, 0) and a direction to face.
    across.y = 0.0f;
    if (across.LengthSquared() <= 0.0f) return;
    gEngine->GetWorld()->SetCoords(player, WorldCoords::LookAtNoLean(from, to, Vec3(0.0f, 1.0f, 0.0f)));
}

void ControllerPlayer::ClearTarget() {
    SetState("Idle", ControllerAIStateData());
    combatEnemy_ = 0;
    targetPoint_ = WorldVec3();
    repeatTarget_ = 0;
    repeatPoint_ = WorldVec3();
}

void ControllerPlayer::SetUserText(const std::string& text, int time) {
    if (text.empty() || time <= 0) return;
    userText_.push_back({text, time});
}

// --- Character services ---

bool ControllerPlayer::GiveItemToPlayer(uint32_t itemId) {
    if (itemId == 0) return false;
    if (GetEquipmentCtrl().AutoInsertItem(itemId)) return true;
    return inventory_.AddItem(itemId, true);
}

HotSlotOption* ControllerPlayer::GetPrimarySlotOption() const {
    Player* player = Objects().GetObject<Player>(GetParentId());
    return player ? player->GetPlayerHotSlotCtrl()->GetActiveSlotOption(true) : nullptr;
}

HotSlotOption* ControllerPlayer::GetSecondarySlotOption() const {
    Player* player = Objects().GetObject<Player>(GetParentId());
    return player ? player->GetPlayerHotSlotCtrl()->GetActiveSlotOption(false) : nullptr;
}

void ControllerPlayer::BestowToken(const TriggerToken& token) {
    if (Player* player = Objects().GetObject<Player>(GetParentId())) player->BestowToken(token);
}

void ControllerPlayer::RemoveToken(const TriggerToken& token) {
    // Removal goes by the token's name alone, whereas bestowing hands over the whole token.
    if (Player* player = Objects().GetObject<Player>(GetParentId())) player->RemoveToken(token.GetName());
}

CharacterActionPermission ControllerPlayer::CheckAction(CharacterActionType type) {
    const Character* parent = GetParentCharacter();
    const CharacterActionHandler* handler = parent ? parent->GetActionHandler() : nullptr;
    // With no active action there is nothing for the new one to conflict with, so it is allowed;
    // otherwise the game engine judges the new type against the running one.
    if (!handler || !handler->IsActive() || !gGameEngine) return CharacterActionPermission_Allow;
    return gGameEngine->CheckPlayerAction(type, handler->GetActionType());
}

}  // namespace GAME
