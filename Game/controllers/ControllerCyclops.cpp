/*
 * Runs a boss fight as a chain of named states that pass the target on in their state data. Waking
 * leads from Idle to ScriptedMove, then to BullRun, which interrupts itself once for the temporary
 * Roar and, at the end of its path, hands over to the ordinary monster's Attack or Pursue. The
 * states reach shared data through the controller: the stored script points, the most hated enemy,
 * the focus flag and the music. Script points come in as events, so point 0 has to arrive before
 * the boss is woken for the walk to take place.
 */
#include "Game/controllers/ControllerCyclops.h"

#include <algorithm>
#include <vector>

#include "Engine/Entity.h"
#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/AmbientCharacter.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/CharacterRagDoll.h"
#include "Game/characters/Monster.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerCyclopsStates.h"
#include "Game/controllers/ControllerMonsterStates.h"
#include "Game/controllers/ControllerMonsterStatesCondition.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerCyclops, ControllerMonster)

namespace {
constexpr uint32_t kTeamMajor = 3;
constexpr uint32_t kTeamMinor = 1;
constexpr int kMusicFadeMs = 5000;
constexpr float kTrampleSpeed = 4.0f;
constexpr float kTrampleStrength = 0.0f;

// Script points name their boss with or without folders; slashes of either kind do not count.
std::string WithoutSlashes(std::string text) {
    // Works on its own copy, so the caller's text stays whole. "a/b" and "a\b" both become "ab"
    // and compare equal; upper and lower case still differ.
    std::erase_if(text, [](char c) { return c == '/' || c == '\\'; });
    return text;
}

// Packs the target and skill for the next state. The position stays a default one, because the
// states here work out their own destination.
ControllerAIStateData Against(uint32_t enemyId, uint32_t skillId = 0) {
    return ControllerAIStateData(enemyId, 0, skillId, WorldVec3());
}

uint32_t PlayerId() { return gGameEngine ? gGameEngine->GetPlayerId() : 0; }

// The entities within the radius of the boss's position in its region.
void EntitiesAround(const Character& boss, float radius, std::vector<Entity*>& out) {
    out.clear();
    // The sphere's centre is local to the region, so region and origin must come from the same
    // coordinates.
    const WorldCoords& coords = boss.GetCoords();
    gEngine->GetWorld()->GetEntitiesInSphere(coords.GetRegion(), Sphere(coords.GetRegionCoords().origin, radius), out,
                                             true);
}
}  // namespace

// --- Controller ---

ControllerCyclops::ControllerCyclops() { scriptPointListener_.owner = this; }

void ControllerCyclops::Load(const LoadTable& table) {
    ControllerMonster::Load(table);
    // A missing key leaves the text empty, which PlayBossMusic takes as nothing to play.
    postRoarMusic_ = table.GetString("postRoarMusic", "");
}

void ControllerCyclops::InitialUpdate() {
    ControllerAI::InitialUpdate();
    // Comes after the base set-up, so that this team is the one that stands.
    if (Character* boss = GetParentCharacter()) boss->SetTeam(TeamManager::BuildTeam(kTeamMajor, kTeamMinor));
}

void ControllerCyclops::RegisterStates() {
    // The base version is not called, so the boss has just these nine states. A state name used in
    // a SetState call of this file has to be in this list.
    AddState("Startup", new ControllerMonsterStateStartup(this));
    AddState("Idle", new ControllerCyclopsStateIdle(this));
    AddState("BullRun", new ControllerCyclopsStateBullRun(this));
    AddState("Attack", new ControllerMonsterStateAttack(this));
    AddState("Pursue", new ControllerMonsterStatePursue(this));
    AddState("Return", new ControllerCyclopsStateReturn(this));
    AddState("ScriptedMove", new ControllerCyclopsStateScriptedMove(this));
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
}

void ControllerCyclops::RegisterTemporaryStates() {
    ControllerMonster::RegisterTemporaryStates();
    AddTemporaryState("Roar", new ControllerCyclopsStateRoar(this));
}

void ControllerCyclops::PlayBossMusic() const {
    if (postRoarMusic_.empty() || musicGuard_) return;
    Jukebox* jukebox = gGameEngine ? gGameEngine->GetJukebox() : nullptr;
    if (!jukebox) return;
    jukebox->FadeOutMusic(kMusicFadeMs);
    jukebox->PlayEventMusic(postRoarMusic_, false);
}

bool ControllerCyclops::GetScriptPoint(int index, WorldCoords& out) const {
    // find leaves a missing index missing, where operator[] would insert an empty point that later
    // looks like a real one.
    auto it = scriptPoints_.find(index);
    if (it == scriptPoints_.end()) return false;
    out = it->second;
    return true;
}

void ControllerCyclops::OnScriptPoint(const GameEvent_ScriptPoint& event) {
    const Character* boss = GetParentCharacter();
    // The event carries a boss name, so a point meant for another one is dropped here. Without a
    // parent character there is no name to compare, and the point is dropped too.
    if (!boss || WithoutSlashes(event.objectName) != WithoutSlashes(boss->GetObjectName())) return;
    scriptPoints_[event.index] = event.coords;
}

// --- Idle ---

void ControllerCyclopsStateIdle::WakeUp(uint32_t wakerId) { SetState("ScriptedMove", Against(wakerId)); }

// --- ScriptedMove ---

void ControllerCyclopsStateScriptedMove::OnBegin() {
    WorldCoords point;
    if (GetController()->GetScriptPoint(0, point)) {
        Monster* boss = GetCharacter();
        // The path is tested before the walk starts, because after the return only
        // EndOfPathReached leads on to the charge. A point that cannot be reached has to fall
        // through to BullRun instead.
        if (boss && boss->CanMoveTo(point.GetPosition(), kMoveTolerance)) {
            MoveTo(point.GetPosition(), 0, 0);
            return;
        }
        gEngine->Log(1, "-=- Boos Cyclops could not path to scripted location");
    }
    BullRun();
}

void ControllerCyclopsStateScriptedMove::BullRun() {
    // The waker's id that came with the state data is not read: whoever woke the boss, the charge
    // goes to the player.
    const uint32_t player = PlayerId();
    GetController()->SetMostHatedEnemy(player);
    SetState("BullRun", Against(player));
}

// --- BullRun ---

void ControllerCyclopsStateBullRun::OnBegin() {
    // This method runs twice for each charge: the first pass only starts the roar, the second
    // walks. The flag is set before the temporary state is added, or the second pass would roar
    // again without end.
    if (!roared_) {
        // The roar runs first; the controller begins this state again when it is done.
        roared_ = true;
        AddTemporaryState("Roar", Against(GetCurrentEnemy()));
        return;
    }
    GetController()->SetPlayerFocused(true);
    const uint32_t enemyId = GetCurrentEnemy();
    Monster* boss = GetCharacter();
    Character* enemy = ValidateObjectId(enemyId, "ControllerCyclopsStateBullRun");
    // A default point has no region, so the one region test below covers a missing boss, a missing
    // enemy and a failed search for a point alike.
    const WorldVec3 point =
        boss && enemy ? boss->GetMoveToPoint(enemyId, GetCurrentSkillID(), enemy->GetPathPosition()) : WorldVec3();
    if (point.GetRegion())
        WalkTo(point, enemyId);
    else
        SetState("Idle", ControllerAIStateData());
}

void ControllerCyclopsStateBullRun::OnUpdate(int) {
    Monster* boss = GetCharacter();
    if (!boss) return;
    std::vector<Entity*> near;
    // The search is repeated from the boss's current position on each update, so foes are caught
    // as the run reaches them.
    EntitiesAround(*boss, kTrampleRadius, near);
    const Team team = boss->GetTeam();
    for (Entity* entity : near) {
        if (entity->GetClassInfo().IsA(Monster::classInfo)) {
            auto* monster = static_cast<Monster*>(entity);
            // The sphere also holds the boss itself and may hold corpses, hence the tests for both
            // before the team is asked.
            if (monster != boss && monster->IsAlive() && team.IsFoe(monster->GetTeam())) {
                CharacterRagDoll::EffectData effect;
                effect.effect = CharacterRagDoll::TakeHit;
                // Points from the boss to the victim, so the body is pushed away from the charge.
                // The effect is stored before KillMe, so that it is in place when the death
                // begins.
                effect.direction = monster->GetCoords().GetPosition() - boss->GetCoords().GetPosition();
                effect.speed = kTrampleSpeed;
                effect.strength = kTrampleStrength;
                monster->SetRagdollData(effect, true);
                if (auto* c = Objects().GetObject<ControllerCombat>(monster->GetControllerId())) c->KillMe();
            }
        }
        // Ambient characters are killed whatever their team; only monsters are tested for being
        // foes.
        if (entity->GetClassInfo().IsA(AmbientCharacter::classInfo)) {
            const auto* ambient = static_cast<const AmbientCharacter*>(entity);
            if (auto* c = Objects().GetObject<ControllerMonster>(ambient->GetControllerId())) c->KillMe();
        }
    }
}

void ControllerCyclopsStateBullRun::EndOfPathReached() {
    const uint32_t enemy = GetCurrentEnemy();
    // The skill is chosen once and passed on, so Attack receives the same skill whose reach was
    // tested here.
    const uint32_t skill = GetController()->ChooseBestSkill(enemy, false);
    Entity* blocker = nullptr;
    // Reset on arrival, so that a later bull run opens with a roar again.
    roared_ = false;
    if (CloseEnoughToUseSkill(enemy, skill) && IsPathClear(enemy, blocker)) {
        SetState("Attack", Against(enemy, skill));
        gEngine->Log(1, "-=-=-=- Bullrun -> Attack ");
    } else {
        SetState("Pursue", Against(enemy, skill));
        gEngine->Log(1, "-=-=-=- Bullrun -> Pursue ");
    }
}

void ControllerCyclopsStateBullRun::OnEnd() { GetController()->SetPlayerFocused(false); }

// --- Roar ---

void ControllerCyclopsStateRoar::OnBegin() {
    static const Name kRoar("Roar");
    PlayAnimation(AnimationSet_Special, kRoar, 1.0f, false, 0);
    Monster* boss = GetCharacter();
    // The panic needs a position and a team to start from; without a monster only the animation is
    // requested.
    if (!boss) return;
    std::vector<Entity*> near;
    EntitiesAround(*boss, kPanicRadius, near);
    const Team team = boss->GetTeam();
    for (Entity* entity : near) {
        if (!entity->GetClassInfo().IsA(Monster::classInfo)) continue;
        const auto* monster = static_cast<const Monster*>(entity);
        // A hostile boss is a foe even of its own team; it does not frighten itself.
        if (monster == boss || !team.IsFoe(monster->GetTeam())) continue;
        // Only the thinking controllers know fear.
        if (auto* c = Objects().GetObject<ControllerAI>(monster->GetControllerId())) c->Panic(boss->GetObjectId());
    }
}

void ControllerCyclopsStateRoar::HandleEvent(const Name& event) {
    // The animation's end event finishes the roar. Until SetDone is called the bull run does not
    // get its second OnBegin.
    if (event == kEnd) SetDone(true);
}

void ControllerCyclopsStateRoar::OnEnd() { GetController()->PlayBossMusic(); }

// --- Return ---

void ControllerCyclopsStateReturn::OnBegin() {
    ControllerCyclops& c = *GetController();
    const uint32_t player = PlayerId();
    // A hostile player who is dead, hidden or beyond the pursuit distance is no
    // one to attack: "Attack" would send the boss straight back here.
    if (TeamManager::IsFoe(c.GetParentId(), player) && c.IsEnemyValid(player)) {
        // Set before the state changes, so that the controller's most hated enemy and the target
        // given to Attack are the same player.
        c.SetMostHatedEnemy(player);
        SetState("Attack", Against(player, c.ChooseBestSkill(player, false)));
    } else {
        SetState("Idle", ControllerAIStateData());
    }
}

}  // namespace GAME
