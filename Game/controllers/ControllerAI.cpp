/*
 * Runs a creature's behaviour as a machine of named states. Notices, requests and quest commands
 * go to the executing state: the front of the temporary queue, or current_ when the queue is
 * empty. SetState and the data overload of AddTemporaryState change that state, and Update retires
 * finished temporary ones and begins what follows. States must be registered before they can be
 * set by name, which is the order InitialUpdate keeps. The action builders and command senders
 * carry results the other way, wrapping the parent's id in an action or command.
 */
#include "Game/controllers/ControllerAI.h"

#include <algorithm>
#include <limits>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/attributes/CharAttributeType.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActions.h"
#include "Game/controllers/ControllerAIStatePreStart.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerAI, ControllerCombat)

ControllerAI::ControllerAI() : preStart_(std::make_unique<ControllerAIStatePreStart>(this)) {
    // The pre-start state stands in until the first SetState, so GetExecutingState has something
    // to return and notices can be forwarded without a null test.
    current_ = preStart_.get();
    // Room for the temporary states queued at once, so that no frame grows the queue.
    queue_.reserve(4);
}

ControllerAI::~ControllerAI() {
    // The queue and current_ only borrow states, so these pointers go before the maps and
    // preStart_ destroy what they point at.
    queue_.clear();
    current_ = nullptr;
    states_.clear();
    temporaryStates_.clear();
    preStart_.reset();
}

void ControllerAI::Load(const LoadTable& table) {
    ControllerCombat::Load(table);
    viewDistance_ = table.GetFloat("ViewDistance", kLoadedViewDistance);
}

void ControllerAI::InitialUpdate() {
    ControllerCombat::InitialUpdate();
    // Registration comes first because SetState, which InitializeStates may call, looks names up
    // and changes nothing for an unknown one.
    RegisterStates();
    RegisterTemporaryStates();
    InitializeStates();
}

void ControllerAI::Update(int milliseconds) {
    ControllerCombat::Update(milliseconds);
    // Several temporary states can finish in one frame: with A and B queued and A done, A ends, B
    // begins, and if B is done at once the loop ends it too. When the queue runs empty, current_
    // is begun again.
    while (!queue_.empty() && queue_.front().state->Done()) {
        ControllerAIState* finished = queue_.front().state;
        // The finished state is still at the front here, so a SetState made from its OnEnd only
        // replaces current_, which is begun below once the queue is empty.
        finished->OnEnd();
        // The object is reused the next time its name is asked for, and a flag left set would end
        // that run at once.
        finished->SetDone(false);
        // The state's OnEnd may have emptied or changed the queue itself.
        if (!queue_.empty() && queue_.front().state == finished) queue_.erase(queue_.begin());
        Begin(GetExecutingState());
    }
    GetExecutingState()->OnUpdate(milliseconds);
    if (conversationDisinterest_ > 0) conversationDisinterest_ -= milliseconds;

    if (preloadQuestActions_.empty()) return;
    std::vector<PreloadQuestAction> replay;
    // Swapping empties the member first, so a command remembered again during the replay lands in
    // the fresh list for the next frame and cannot disturb the loop.
    replay.swap(preloadQuestActions_);
    for (const PreloadQuestAction& action : replay) {
        switch (action.kind) {
        case PreloadQuestAction::Move:
            QuestCommandMove(action.id, action.position, action.allowInterruptions);
            break;
        case PreloadQuestAction::Walk:
            QuestCommandWalk(action.id, action.position, action.allowInterruptions);
            break;
        case PreloadQuestAction::PlayAnimation:
            QuestCommandPlayAnimation(action.animation, action.looping, action.allowInterruptions);
            break;
        case PreloadQuestAction::UseSkill:
            QuestCommandUseSkill(action.skillId, action.id, action.allowInterruptions);
            break;
        default:  // an orientation is not replayed
            break;
        }
    }
}

void ControllerAI::DebugRender() {
    ControllerCombat::DebugRender();
    const std::string name = GetExecutingStateName();
    if (name.empty()) return;
    PushDebugRenderText(name);
    GetExecutingState()->DebugRender();
}

// --- Forwarding ---

void ControllerAI::HandleEvent(const Name& event) {
    ControllerCombat::HandleEvent(event);
    GetExecutingState()->HandleEvent(event);
}
void ControllerAI::LowHealth() { GetExecutingState()->LowHealth(); }
void ControllerAI::EndOfPathReached() { GetExecutingState()->EndOfPathReached(); }
void ControllerAI::LostSlot() { GetExecutingState()->LostSlot(); }
void ControllerAI::ProjectileNotification(uint32_t projectileId) {
    GetExecutingState()->ProjectileNotification(projectileId);
}
void ControllerAI::ProjectileCollisionCallback(const ProjectileInfo& info, const CollisionData& collision) {
    GetExecutingState()->ProjectileCollisionCallback(info, collision);
}
void ControllerAI::StunMe(float seconds) { GetExecutingState()->StunMe(seconds); }
void ControllerAI::UnderAttack(uint32_t attackerId) { GetExecutingState()->Attacked(attackerId); }
void ControllerAI::AllyAttacked(uint32_t allyId, uint32_t attackerId) {
    GetExecutingState()->AllyAttacked(allyId, attackerId);
}
void ControllerAI::CharacterIsDying() { GetExecutingState()->CharacterIsDying(); }
void ControllerAI::CharacterIsDead() { GetExecutingState()->CharacterIsDead(); }
void ControllerAI::Panic(uint32_t scarerId) { GetExecutingState()->Panic(scarerId); }
void ControllerAI::WakeUp(uint32_t wakerId) { GetExecutingState()->WakeUp(wakerId); }
void ControllerAI::GoToIdleState() { SetState("Idle", ControllerAIStateData()); }
void ControllerAI::RequestAttack(uint32_t targetId, uint32_t skillId) {
    GetExecutingState()->RequestAttack(targetId, skillId);
}
void ControllerAI::RequestMove(uint32_t targetId, const WorldVec3& position) {
    GetExecutingState()->RequestMove(targetId, position);
}
bool ControllerAI::RequestConversation(uint32_t otherId) { return GetExecutingState()->RequestConversation(otherId); }
bool ControllerAI::IsAvailableForSidelineConversations() {
    if (conversationDisinterest_ > 0) return false;
    return GetExecutingState()->IsAvailableForSidelineConversations();
}
void ControllerAI::RequestSidelineConversation(const WorldVec3& position) {
    GetExecutingState()->RequestSidelineConversation(position);
}
void ControllerAI::NotifySidelineDialogThread() { GetExecutingState()->NotifySidelineDialogThread(); }
void ControllerAI::NotifySidelineConversationEnd() { GetExecutingState()->NotifySidelineConversationEnd(); }

void ControllerAI::QuestCommandMove(uint32_t targetId, const WorldVec3& position, bool allow) {
    // Stored before forwarding, so that the state can read the new setting while it handles the
    // command; the other quest commands keep this order.
    allowQuestInterruptions_ = allow;
    GetExecutingState()->QuestCommandMove(targetId, position);
}
void ControllerAI::QuestCommandWalk(uint32_t targetId, const WorldVec3& position, bool allow) {
    allowQuestInterruptions_ = allow;
    GetExecutingState()->QuestCommandWalk(targetId, position);
}
void ControllerAI::QuestCommandPlayAnimation(AnimationSet_Type animation, bool looping, bool allow) {
    allowQuestInterruptions_ = allow;
    GetExecutingState()->QuestCommandPlayAnimation(animation, looping);
}
void ControllerAI::QuestCommandUseSkill(uint32_t skillId, uint32_t targetId, bool allow) {
    allowQuestInterruptions_ = allow;
    GetExecutingState()->QuestCommandUseSkill(skillId, targetId);
}

// --- State registry ---

void ControllerAI::AddState(const std::string& name, ControllerAIState* state) {
    std::unique_ptr<ControllerAIState>& slot = states_[name];
    // The reset below destroys the old state, so current_ moves to the replacement first. The
    // replacement takes over without being begun.
    if (current_ == slot.get()) current_ = state;
    slot.reset(state);
}

void ControllerAI::AddTemporaryState(const std::string& name, ControllerAIState* state) {
    std::unique_ptr<ControllerAIState>& slot = temporaryStates_[name];
    if (slot) {
        gEngine->Log(0, "State %s is being overwritten.", name.c_str());
        // The queue must not keep pointing at the state that goes.
        std::erase_if(queue_, [&](const QueuedState& entry) { return entry.state == slot.get(); });
    }
    slot.reset(state);
}

ControllerAIState* ControllerAI::GetState(const std::string& name) const {
    auto it = states_.find(name);
    return it == states_.end() ? nullptr : it->second.get();
}

ControllerAIState* ControllerAI::GetExecutingState() const {
    return queue_.empty() ? current_ : queue_.front().state;
}

// Counts how many OnBegin calls are nested, which grows when an OnBegin sets another state. Only
// the return of the outermost one lifts the refusal set by RefuseLoopingChange.
void ControllerAI::Begin(ControllerAIState* state) {
    if (!state || state == preStart_.get()) return;
    ++beginDepth_;
    state->OnBegin();
    if (--beginDepth_ == 0) loopBroken_ = false;
}

bool ControllerAI::RefuseLoopingChange(const std::string& name) {
    // With 32 OnBegin calls running, the next change is refused and loopBroken_ stays set while
    // they unwind. Testing the depth alone would let a caller at level 31 ask for another state
    // and start the chain again.
    if (beginDepth_ >= kMaxNestedStateBegins) loopBroken_ = true;
    if (!loopBroken_) return false;
    if (!loopLogged_) {
        loopLogged_ = true;
        const Character* parent = GetParentCharacter();
        gEngine->Log(2, "States of %s set one another without end; state %s is refused.",
                     parent ? parent->GetObjectName().c_str() : "a controller", name.c_str());
    }
    return true;
}

void ControllerAI::End(ControllerAIState* state) {
    // An OnEnd may itself call SetState, which ends the current state again; the list stops that
    // second OnEnd. If A's OnEnd sets C while SetState is moving from A to B, the inner call skips
    // End and begins C, and the outer call then gives up B.
    if (!state || std::find(ending_.begin(), ending_.end(), state) != ending_.end()) return;
    ending_.push_back(state);
    state->OnEnd();
    ending_.erase(std::find(ending_.begin(), ending_.end(), state));
}

void ControllerAI::ReleaseSlots(bool defenseToo) const {
    // Works from currentData_, so callers must run this before they overwrite it with the new
    // state's data.
    if (Character* enemy = Objects().GetObject<Character>(currentData_.GetEnemyID()))
        enemy->ReleaseAttackSlot(GetParentId());
    if (!defenseToo) return;
    if (Character* ally = Objects().GetObject<Character>(currentData_.GetAllyID()))
        ally->ReleaseDefenseSlot(GetParentId());
}

void ControllerAI::SetState(const std::string& name, const ControllerAIStateData& data) {
    ControllerAIState* state = GetState(name);
    if (!state) {
        gEngine->Log(2, "State %s is trying to be set, but not found.", name.c_str());
        return;
    }
    // The current state was already ended when the first temporary state interrupted it, so only
    // the pointer and data change; Update begins the new one when the queue is empty. Another call
    // in the meantime simply replaces this choice.
    if (!queue_.empty()) {
        currentData_ = data;
        current_ = state;
        return;
    }
    if (RefuseLoopingChange(name)) return;
    if (current_) {
        ControllerAIState* before = current_;
        End(before);
        if (current_ != before) return;  // the state's OnEnd chose another state
        // The slots are held on the enemy and ally of the old data. Going from enemy 7 to 7 keeps
        // them, so a change of state against one enemy does not lose its place; going from 7 to 9
        // gives both back.
        if (currentData_.GetEnemyID() != data.GetEnemyID()) ReleaseSlots(true);
    }
    currentData_ = data;
    current_ = state;
    Begin(state);
}

void ControllerAI::AddTemporaryState(const std::string& name, const ControllerAIStateData& data) {
    auto it = temporaryStates_.find(name);
    if (it == temporaryStates_.end() || !it->second) {
        gEngine->Log(0, "Temporary State %s is trying to be set, but not found.", name.c_str());
        return;
    }
    ControllerAIState* state = it->second.get();
    if (!queue_.empty()) {
        queue_.push_back({state, data});
        return;
    }
    if (RefuseLoopingChange(name)) return;
    End(current_);
    // Only the attack slot is given up here; the ally's defense slot stays, and currentData_ is
    // left alone for when current_ resumes.
    if (currentData_.GetEnemyID() != data.GetEnemyID()) ReleaseSlots(false);
    // Queued before Begin so that the state already counts as executing inside its OnBegin, and a
    // SetState from there only changes what follows it.
    queue_.push_back({state, data});
    Begin(state);
}

// Skips finished states that Update has not yet removed, so this can already give the next state's
// data while GetExecutingState still returns the finished one.
ControllerAIStateData ControllerAI::GetCurrentStateData() const {
    for (const QueuedState& entry : queue_)
        if (!entry.state->Done()) return entry.data;
    return currentData_;
}

WorldVec3 ControllerAI::GetCurrentPointOfInterest() const { return GetCurrentStateData().GetPointOfInterest(); }

std::string ControllerAI::GetExecutingStateName() const {
    const ControllerAIState* executing = GetExecutingState();
    for (const auto& [name, state] : states_)
        if (state.get() == executing) return name;
    for (const auto& [name, state] : temporaryStates_)
        if (state.get() == executing) return name;
    return {};
}

// --- Action builders ---

void ControllerAI::Idle() { HandleAction(new IdleAction(GetParentId())); }
void ControllerAI::LongIdle() { HandleAction(new LongIdleAction(GetParentId())); }
void ControllerAI::PickUp(uint32_t itemId) { HandleAction(new PickUpAction(GetParentId(), itemId)); }
void ControllerAI::Use(uint32_t targetId) { HandleAction(new UseAction(GetParentId(), targetId)); }
void ControllerAI::UseSkill(uint32_t targetId, const WorldVec3& point, uint32_t skillReference, uint32_t value,
                            const TargetLeadingData& leading) {
    // The cast keeps the low 16 bits: 65537 is sent as 1.
    HandleAction(new AttackAction(GetParentId(), targetId, point, skillReference, static_cast<uint16_t>(value), leading));
}
void ControllerAI::TakeStun() { HandleAction(new TakeStunAction(GetParentId())); }
void ControllerAI::Immobilize() { HandleAction(new ImmobilizeAction(GetParentId())); }
void ControllerAI::TakeTrap() { HandleAction(new TakeTrapAction(GetParentId())); }
void ControllerAI::Chat(uint32_t otherId) { HandleAction(new ChatAction(GetParentId(), otherId)); }
void ControllerAI::PlayAnimation(AnimationSet_Type animation, const Name& name, float speed, bool loop,
                                 uint32_t value) {
    HandleAction(new PlayAnimationAction(GetParentId(), animation, name, speed, loop, value));
}
void ControllerAI::MoveTo(const WorldVec3& to, uint32_t targetId, uint32_t skillId) {
    Character* parent = GetParentCharacter();
    const WorldVec3 from = parent ? parent->GetPathPosition() : WorldVec3();
    // The action carries a reference number, so the id is translated here, while UseSkill expects
    // its caller to have done so. Without a parent it is 0.
    const uint32_t reference = parent ? parent->GetSkillReferenceNumber(skillId) : 0;
    HandleAction(new MoveToAction(GetParentId(), from, to, targetId, reference, 1.0f));
}
void ControllerAI::WalkTo(const WorldVec3& to, uint32_t targetId) {
    Character* parent = GetParentCharacter();
    const WorldVec3 from = parent ? parent->GetPathPosition() : WorldVec3();
    HandleAction(new WalkAction(GetParentId(), from, to, targetId));
}
void ControllerAI::Die() {
    Character* parent = GetParentCharacter();
    HandleAction(new DieAction(GetParentId(), parent ? CreateDeathObjectIds(*parent) : std::vector<uint32_t>{}));
}

// --- Command senders ---

void ControllerAI::RemoveTrap() { SendCommand(new ReleaseTrapConfigCmd(GetParentId())); }
void ControllerAI::SetCausesAnger(bool causesAnger) {
    SendCommand(new SetCausesAngerConfigCmd(GetParentId(), causesAnger));
}
void ControllerAI::SetInvincible(bool invincible) { SendCommand(new SetInvincibleConfigCmd(GetParentId(), invincible)); }
void ControllerAI::SetTeam(const Team& team) { SendCommand(new SetTeamConfigCmd(GetParentId(), team)); }

// --- Queries ---

bool ControllerAI::IsMoving() const {
    const Character* parent = GetParentCharacter();
    return parent && parent->IsMoving();
}

Character* ControllerAI::FindClosest(const std::vector<Character*>& list) const {
    const Character* parent = GetParentCharacter();
    if (!parent) return nullptr;
    const WorldVec3 own = parent->GetPathPosition();
    Character* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Character* candidate : list) {
        if (!candidate) continue;
        const float distance = (candidate->GetPathPosition() - own).LengthSquared();
        if (distance < best) {
            best = distance;
            closest = candidate;
        }
    }
    return closest;
}

// Compares life points and not ratios: 500 of 1000 beats 400 of 400.
Character* ControllerAI::FindStrongest(const std::vector<Character*>& list) const {
    Character* strongest = nullptr;
    for (Character* candidate : list)
        if (candidate && (!strongest || candidate->GetCurrentLife() > strongest->GetCurrentLife()))
            strongest = candidate;
    return strongest;
}

Character* ControllerAI::FindWeakest(const std::vector<Character*>& list) const {
    Character* weakest = nullptr;
    // Starting at 1 leaves out anyone at full life, so a list of unhurt characters gives null. The
    // ratio decides and not the points: 200 of 1000 is 0.2 and comes before 30 of 100 at 0.3.
    float best = 1.0f;
    for (Character* candidate : list) {
        if (!candidate) continue;
        const float ratio = candidate->GetCurrentLife() / candidate->GetTotalCharAttribute(CharAttributeType::Life);
        if (ratio < best) {
            best = ratio;
            weakest = candidate;
        }
    }
    return weakest;
}

}  // namespace GAME
