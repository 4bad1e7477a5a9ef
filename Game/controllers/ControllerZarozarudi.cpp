/*
 * Runs a boss fight as a chain of states whose progress is kept in two flags on the character,
 * bursts launched and conduit destroyed. A quest's skill command leads from Startup to
 * LaunchBursts, the "End" event leads on to AttackConduit, and the loss of the conduit leads to
 * Idle. The flags are tested when Startup and AttackConduit begin, so a finished phase is not
 * played again. Invincibility is switched on in Startup and off when AttackConduit ends.
 */
#include "Game/controllers/ControllerZarozarudi.h"

#include <vector>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/controllers/ControllerMonsterStatesCondition.h"
#include "Game/controllers/ControllerMonsterStatesEngagement.h"
#include "Game/core/MathUtility.h"
#include "Game/skills/Skill.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerZarozarudi, ControllerMonster)
GAME_DEFINE_CLASS(ControllerZarozarudiConduit, ControllerMonster)

void ControllerZarozarudi::Load(const LoadTable& table) {
    ControllerMonster::Load(table);
    checkForPlayerRadius_ = table.GetFloat("CheckForPlayerRadius", 20.0f);
}

void ControllerZarozarudi::RegisterStates() {
    // The base registers first because the "Startup" added below has to replace the one it brings.
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerZarozarudiStateStartup(this));
    AddState("LaunchBursts", new ControllerZarozarudiStateLaunchBursts(this));
    AddState("AttackConduit", new ControllerZarozarudiStateAttackConduit(this));
}

void ControllerZarozarudiConduit::RegisterStates() {
    AddState("Startup", new ControllerMonsterStateStartup(this));
    AddState("Idle", new ControllerMonsterStateIdle(this));
    AddState("Dying", new ControllerMonsterStateDying(this));
    AddState("Dead", new ControllerMonsterStateDead(this));
}

// --- Startup ---

void ControllerZarozarudiStateStartup::OnBegin() {
    const Zarozarudi* boss = GetCharacter();
    if (boss && boss->GetBurstsLaunched()) {
        SetState("AttackConduit", ControllerAIStateData());
        return;
    }
    Idle();
    GetController()->SetInvincible(true);
}

void ControllerZarozarudiStateStartup::QuestCommandUseSkill(uint32_t, uint32_t) {
    // Set before the bursts begin, so a later Startup goes directly to AttackConduit.
    if (Zarozarudi* boss = GetCharacter()) boss->SetBurstsLaunched(true);
    SetState("LaunchBursts", ControllerAIStateData(0, 0, GetController()->GetSpecialAttack5SkillId(), WorldVec3()));
}

// --- LaunchBursts ---

void ControllerZarozarudiStateLaunchBursts::OnBegin() {
    Zarozarudi* boss = GetCharacter();
    if (!boss) return;
    const uint32_t skillId = GetCurrentSkillID();
    const Skill* skill = Objects().GetObject<Skill>(skillId);
    if (skill && skill->GetReason() != 0) {
        gEngine->Log(2, "Skill is not ready in ControllerZarozarudiState LaunchBursts - %s", boss->GetObjectName().c_str());
        return;
    }
    const unsigned int seed = static_cast<unsigned int>(GAME::rand());
    // When no enemy can be found, the boss targets itself at its own position, so the skill is
    // used either way.
    if (const Character* enemy = Objects().GetObject<Character>(GetCurrentEnemy()))
        UseSkill(enemy->GetObjectId(), enemy->GetPathPosition(), skillId, seed, TargetLeadingData());
    else
        UseSkill(boss->GetObjectId(), boss->GetPathPosition(), skillId, seed, TargetLeadingData());
}

void ControllerZarozarudiStateLaunchBursts::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    if (event == kEnd) SetState("AttackConduit", ControllerAIStateData());
}

// --- AttackConduit ---

void ControllerZarozarudiStateAttackConduit::OnBegin() {
    const Zarozarudi* boss = GetCharacter();
    if (boss && boss->GetConduitDestroyed()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    attackTimer_ = 0;
}

void ControllerZarozarudiStateAttackConduit::OnEnd() { GetController()->SetInvincible(false); }

void ControllerZarozarudiStateAttackConduit::OnUpdate(int milliseconds) {
    Zarozarudi* boss = GetCharacter();
    if (!boss) return;
    // The search repeats each update until a conduit turns up; its id is then kept, and attacks
    // can start from the next update.
    if (conduit_ == 0) {
        const WorldVec3 centre = boss->GetPathPosition();
        std::vector<ZarozarudiConduit*> found;
        GetObjectsInSphere(found, centre.GetRegion(), Sphere(centre.GetRegionPosition(), GetViewDistance() + 2.0f));
        if (!found.empty()) conduit_ = found.front()->GetObjectId();
        return;
    }
    // Looked up by id every time, so a conduit that no longer exists counts as destroyed, like a
    // dead one.
    const Monster* conduit = Objects().GetObject<Monster>(conduit_);
    if (!conduit || !conduit->IsAlive()) {
        SetState("Idle", ControllerAIStateData());
        boss->SetConduitDestroyed(true);
        return;
    }
    // From 2000, updates of 50 ms reach 0 on the fortieth, which still waits; the forty-first
    // gives -50 and attacks. The 0 set in OnBegin therefore lets the boss attack almost as soon as
    // it has a conduit.
    attackTimer_ -= milliseconds;
    if (attackTimer_ >= 0) return;
    attackTimer_ = static_cast<int>(RandomFloatRange(1000.0f, 5000.0f));
    const unsigned int seed = static_cast<unsigned int>(GAME::rand());
    UseSkill(conduit_, conduit->GetCoords().GetPosition(), GetController()->GetSpecialAttackSkillId(), seed,
             TargetLeadingData());
}

void ControllerZarozarudiStateAttackConduit::QuestCommandUseSkill(uint32_t skillId, uint32_t targetId) {
    // One million milliseconds, about 16 minutes 40 seconds, keeps the boss's own timed attack
    // from cutting into the quest's skill.
    attackTimer_ = kQuestPostponement;
    DefaultQuestCommandUseSkillResponse(skillId, targetId);
}

template class ControllerMonsterState<ControllerZarozarudi, Monster>;

}  // namespace GAME
