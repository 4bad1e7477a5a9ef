#include "Game/controllers/ControllerSpirit.h"

#include <limits>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/Name.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerSpiritHost.h"
#include "Game/skills/TargetLeadingData.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerSpirit, ControllerMonster)

namespace {

ControllerAIStateData Target(uint32_t enemyId, uint32_t skillId) {
    return ControllerAIStateData(enemyId, 0, skillId, WorldVec3());
}

ControllerSpiritHost* HostControllerOf(const Character* character) {
    return character ? Objects().GetObject<ControllerSpiritHost>(character->GetControllerId()) : nullptr;
}
}  // namespace

void ControllerSpirit::RegisterStates() {
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerSpiritStateStartup(this));
    AddState("Idle", new ControllerSpiritStateIdle(this));
    AddState("AttackToAnimate", new ControllerSpiritStateAttackToAnimate(this));
    AddState("PursueToAnimate", new ControllerSpiritStatePursueToAnimate(this));
}

uint32_t ControllerSpirit::ChooseBestSkillOverride(uint32_t enemyId, bool checkRange) const {
    if (checkRange) return 0;
    if (!HostControllerOf(Objects().GetObject<Character>(enemyId))) return 0;
    return GetSpecialAttack5SkillId();
}

bool ControllerSpiritState::FindNewAnimateTarget() {
    Character* self = GetCharacter();
    if (!self) return false;
    std::vector<Character*> allies;
    FindAlliesInSight(allies);
    Character* best = nullptr;
    ControllerSpiritHost* bestController = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    const WorldVec3 here = self->GetCoords().GetPosition();
    for (Character* ally : allies) {
        ControllerSpiritHost* host = HostControllerOf(ally);
        if (!host || !host->IsAvailableToAnimate()) continue;
        const float distance = (here - ally->GetCoords().GetPosition()).LengthSquared();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = ally;
            bestController = host;
        }
    }
    if (!best) return false;
    // Reserved: no other spirit takes this host while this one lives.
    bestController->SetAnimator(self->GetObjectId());
    SetAnimateTarget(best->GetObjectId());
    return true;
}

// --- Startup ---

void ControllerSpiritStateStartup::SetMyTeam() {
    if (Character* self = GetCharacter()) self->SetTeam(TeamManager::InvisibleTeam());
}

void ControllerSpiritStateStartup::OnBegin() {
    SetMyTeam();
    PlayAnimation(AnimationSet_Respawn, Name(), 1.0f, false, 0);
    FindNewAnimateTarget();
}

void ControllerSpiritStateStartup::HandleEvent(const Name& event) {
    if (!(event == kEnd)) return;
    const uint32_t target = GetAnimateTarget();
    if (!target) {
        gEngine->Log(2, "Spirit error - went to idle because it could not find an animate target.");
        SetState("Idle", ControllerAIStateData());
        return;
    }
    GetController()->SetMostHatedEnemy(target);
    SetState("PursueToAnimate", Target(target, GetController()->ChooseBestSkill(target, false)));
}

// --- PursueToAnimate ---

void ControllerSpiritStatePursueToAnimate::OnBegin() {
    Character* host = ValidateObjectId(GetAnimateTarget(), "ControllerSpiritStatePursueToAnimate");
    if (!host || !host->IsAlive()) {
        gEngine->Log(2, "Spirit error - went to idle because StatePursueToAnimate was given a bad enemy.");
        SetState("Idle", ControllerAIStateData());
        return;
    }
    const uint32_t enemy = GetCurrentEnemy();
    const uint32_t skill = GetCurrentSkillID();
    if (CloseEnoughToUseSkill(host->GetObjectId(), skill)) {
        SetState("AttackToAnimate", Target(enemy, skill));
        return;
    }
    Character* self = GetCharacter();
    const WorldVec3 point = self ? self->GetMoveToPoint(enemy, skill, host->GetPathPosition()) : WorldVec3();
    if (!point.GetRegion()) {
        gEngine->Log(2, "Spirit error - went to idle because StatePursueToAnimate could not find a valid moveto point.");
        SetState("Idle", ControllerAIStateData());
        return;
    }
    MoveTo(point, GetAnimateTarget(), skill);
}

void ControllerSpiritStatePursueToAnimate::OnUpdate(int /*milliseconds*/) {
    const ControllerSpiritHost* host = HostControllerOf(Objects().GetObject<Character>(GetAnimateTarget()));
    if (host && host->IsAnimated()) {
        // Another spirit, or the boss's own skill, woke it first.
        if (FindNewAnimateTarget()) {
            const uint32_t target = GetAnimateTarget();
            GetController()->SetMostHatedEnemy(target);
            SetState("PursueToAnimate", Target(target, GetController()->ChooseBestSkill(target, false)));
        } else {
            SetState("Idle", ControllerAIStateData());
            gEngine->Log(2, "Spirit error - went to idle because StatePursueToAnimate could not find a valid animate "
                            "target.");
        }
        return;
    }
    if (CloseEnoughToUseSkill(GetAnimateTarget(), GetCurrentSkillID()))
        SetState("AttackToAnimate", Target(GetCurrentEnemy(), GetCurrentSkillID()));
}

void ControllerSpiritStatePursueToAnimate::EndOfPathReached() {
    SetState("AttackToAnimate", Target(GetCurrentEnemy(), GetCurrentSkillID()));
}

// --- AttackToAnimate ---

void ControllerSpiritStateAttackToAnimate::OnBegin() {
    Character* host = Objects().GetObject<Character>(GetAnimateTarget());
    if (host && host->IsAlive()) {
        UseSkill(host->GetObjectId(), host->GetPathPosition(), GetCurrentSkillID(), 0, TargetLeadingData());
        return;
    }
    gEngine->Log(2, "Spirit error - went to idle because StateAttackToAnimate could not find a valid animate target.");
    SetState("Idle", ControllerAIStateData());
}

void ControllerSpiritStateAttackToAnimate::HandleEvent(const Name& event) {
    if (event == kEnd) KillMe();
}

}  // namespace GAME
