/*
 * Alternates the boss between its own special attacks and those of a god, using two countdowns run
 * by Update. When the time without god skills runs out, ChooseStatue makes a nearby statue the
 * most hated enemy and sends the boss through PursueStatue to AttackStatue. When the other
 * countdown ends, the own set is put back and the cycle starts again. The sets are plain copies: a
 * change to a stored one reaches the boss only when Apply writes it into the monster's special
 * attacks.
 */
#include "Game/controllers/ControllerTyphon.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/Rand.h"
#include "Engine/World.h"
#include "Game/characters/CharConfigCommand.h"
#include "Game/characters/TyphonStatue.h"
#include "Game/core/MathUtility.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerTyphon, ControllerMonster)

namespace {
// The position in this list is the god index used for the attack sets and transfer skills, so the
// order must not change.
const char* const kGodNames[ControllerTyphon::kNumGods] = {"zeus", "demeter", "hades", "apollo"};


ControllerAIStateData TyphonTarget(uint32_t enemyId, uint32_t skillId) {
    // The position is left empty because PursueStatue looks up the statue's place from its id when
    // it begins.
    return ControllerAIStateData(enemyId, 0, skillId, WorldVec3());
}
}  // namespace

uint32_t GodNameToIndex(const std::string& name) {
    for (uint32_t god = 0; god < ControllerTyphon::kNumGods; ++god)
        if (name == kGodNames[god]) return god;
    return 0;
}

std::string GodIndexToName(uint32_t index) {
    return index < ControllerTyphon::kNumGods ? kGodNames[index] : "invalid";
}

void ControllerTyphon::Load(const LoadTable& table) {
    ControllerMonster::Load(table);
    minWithout_ = table.GetInt("MinTimeWithoutGodSkills", 3000);
    maxWithout_ = table.GetInt("MaxTimeWithoutGodSkills", 6000);
    minWith_ = table.GetInt("MinTimeWithGodSkills", 10000);
    maxWith_ = table.GetInt("MaxTimeWithGodSkills", 20000);
}

void ControllerTyphon::InitialUpdate() {
    ControllerAI::InitialUpdate();
    // A countdown below 0 is not running. The boss therefore starts in the period without god
    // skills, with the other marked idle by -1.
    timeWithout_ = static_cast<int>(RandomFloatRange(static_cast<float>(minWithout_), static_cast<float>(maxWithout_)));
    timeWith_ = -1;
    for (int n = 0; n < kNumSpecialAttacks; ++n) {
        // The own set must be saved before any god's set is applied, because Apply overwrites the
        // very attacks copied here. Restoring earlier would write empty entries.
        const SpecialAttack& attack = GetSpecialAttack(n);
        ownSet_[n] = {attack.skillId, attack.timeout, attack.delay, attack.chance, attack.range};
    }
}

void ControllerTyphon::RegisterStates() {
    ControllerMonster::RegisterStates();
    AddState("PursueStatue", new ControllerTyphonStatePursueStatue(this));
    AddState("AttackStatue", new ControllerTyphonStateAttackStatue(this));
}

void ControllerTyphon::Update(int milliseconds) {
    ControllerMonster::Update(milliseconds);
    // Without a current enemy both countdowns stand still and resume where they stopped.
    if (GetCurrentEnemy() == 0) return;
    if (timeWithout_ >= 0) {
        timeWithout_ -= milliseconds;
        // A countdown at exactly 0 still has one update to go: from 3000 in updates of 100 ms, the
        // thirtieth leaves 0 and the thirty-first gives -100 and seeks a statue. The time with god
        // skills starts at this choice, so the walk to the statue counts against it.
        if (timeWithout_ < 0 && ChooseStatue())
            timeWith_ = static_cast<int>(RandomFloatRange(static_cast<float>(minWith_), static_cast<float>(maxWith_)));
    } else if (timeWith_ >= 0) {
        timeWith_ -= milliseconds;
        if (timeWith_ < 0) {
            RestoreOwnSkills();
            timeWithout_ =
                static_cast<int>(RandomFloatRange(static_cast<float>(minWithout_), static_cast<float>(maxWithout_)));
            // Every machine that shows the boss turns the god effects off.
            if (Character* boss = GetParentCharacter())
                boss->Enqueue(new DisableTyphonSkillEffectsConfigCmd(boss->GetObjectId()));
        }
    }
}

void ControllerTyphon::SetGodSpecialAttack(uint32_t god, int n, uint32_t skillId, int timeout, int delay,
                                           uint32_t chance, SkillUseRange range) {
    if (god >= kNumGods || n < 1 || n > kNumSpecialAttacks) return;
    // Attacks are numbered from 1 but stored from 0, so attack 5 lands in entry 4. If this god's
    // set is already in force, the change waits until SetGodSkills is called again.
    godSets_[god][n - 1] = {skillId, timeout, delay, chance, range};
}

void ControllerTyphon::Apply(const AttackSet& set) {
    // Entry 0 belongs to the first special attack and entry 4 to the fifth, the same order in
    // which InitialUpdate saved them.
    SetSpecialAttackSkill(set[0].skillId, set[0].timeout, set[0].delay, set[0].chance, set[0].range);
    SetSpecialAttack2Skill(set[1].skillId, set[1].timeout, set[1].delay, set[1].chance, set[1].range);
    SetSpecialAttack3Skill(set[2].skillId, set[2].timeout, set[2].delay, set[2].chance, set[2].range);
    SetSpecialAttack4Skill(set[3].skillId, set[3].timeout, set[3].delay, set[3].chance, set[3].range);
    SetSpecialAttack5Skill(set[4].skillId, set[4].timeout, set[4].delay, set[4].chance, set[4].range);
}

void ControllerTyphon::SetGodSkills(uint32_t god) {
    if (god >= kNumGods) return;
    Apply(godSets_[god]);
    currentSet_ = god;
}

void ControllerTyphon::RestoreOwnSkills() {
    Apply(ownSet_);
    currentSet_ = kOwnSet;
}

void ControllerTyphon::OnStatueDestroyed(uint32_t god) {
    // While the own set is in force currentSet_ is 4, which matches no god from 0 to 3, so a
    // statue falling then changes nothing. The countdowns are not touched here.
    if (god != currentSet_) return;
    RestoreOwnSkills();
    SetState("Return", ControllerAIStateData());
}

bool ControllerTyphon::ChooseStatue() {
    Character* boss = GetParentCharacter();
    if (!boss) return false;
    const WorldVec3 centre = boss->GetPathPosition();
    statues_.clear();
    GetObjectsInSphere(statues_, centre.GetRegion(), Sphere(centre.GetRegionPosition(), kStatueSearchRadius));
    // Dead statues go before the draw, so the count and the index cover living ones alone.
    std::erase_if(statues_, [](const TyphonStatue* statue) { return !statue->IsAlive(); });
    if (statues_.empty()) return false;

    const int count = static_cast<int>(statues_.size());
    int index = GAME::rand() % count;
    // Redraws avoid the previous list position, not a particular statue. The limit matters when
    // one statue is left: its index is 0 every time, and after ten tries it is accepted again.
    for (int retry = 0; retry < 10 && index == lastStatueIndex_; ++retry) index = GAME::rand() % count;
    lastStatueIndex_ = index;

    TyphonStatue* statue = statues_[index];
    const uint32_t statueId = statue->GetObjectId();
    SetMostHatedEnemy(statueId);
    // The transfer skill is the statue's god's: the position in the list
    // found says nothing about the god and may lie past the four.
    SetState("PursueStatue", TyphonTarget(statueId, GetTransferSkillId(std::min(statue->GetGodIndex(), kNumGods - 1))));
    return true;
}

// --- PursueStatue ---

void ControllerTyphonStatePursueStatue::GiveUp() {
    // The statue was made the most hated enemy when it was chosen; unless that is cleared, the
    // boss would keep it as its target after giving up.
    GetController()->SetMostHatedEnemy(0);
    SetState("Idle", ControllerAIStateData());
}

void ControllerTyphonStatePursueStatue::OnBegin() {
    const uint32_t statueId = GetCurrentEnemy();
    const uint32_t skillId = GetCurrentSkillID();
    Character* self = GetCharacter();
    Character* statue = Objects().GetObject<Character>(statueId);
    // A statue destroyed between the choice and the pursuit has no place to go to.
    if (!self || !statue) {
        GiveUp();
        return;
    }
    const WorldVec3 point = self->GetMoveToPoint(statueId, skillId, statue->GetPathPosition());
    // A point without a region is no place in the world, so it is rejected before any reach or
    // path test uses it.
    if (!point.GetRegion()) {
        gEngine->Log(1, "Typhon can't move to the statue.");
        GiveUp();
        return;
    }
    // Reach is tested before the path, so a boss already near enough strikes at once and needs no
    // walk.
    if (CloseEnoughToUseSkill(statueId, skillId)) {
        SetState("AttackStatue", TyphonTarget(statueId, skillId));
        return;
    }
    if (self->CanMoveTo(point, GetSkillUseTolerance(statueId))) {
        MoveTo(point, statueId, skillId);
        return;
    }
    gEngine->Log(1, "Typhon can't move to the statue.");
    GiveUp();
}

void ControllerTyphonStatePursueStatue::OnUpdate(int /*milliseconds*/) {
    const uint32_t statueId = GetCurrentEnemy();
    const uint32_t skillId = GetCurrentSkillID();
    // Checked on every update, so the walk is cut short as soon as the skill reaches.
    // EndOfPathReached makes no such test and attacks from wherever the path ended.
    if (CloseEnoughToUseSkill(statueId, skillId)) SetState("AttackStatue", TyphonTarget(statueId, skillId));
}

void ControllerTyphonStatePursueStatue::EndOfPathReached() {
    SetState("AttackStatue", TyphonTarget(GetCurrentEnemy(), GetCurrentSkillID()));
}

// --- AttackStatue ---

void ControllerTyphonStateAttackStatue::OnUpdate(int milliseconds) {
    ControllerMonsterStateAttack::OnUpdate(milliseconds);
    Character* statue = Objects().GetObject<Character>(GetCurrentEnemy());
    // A statue that is gone or dead will not be struck, so the errand ends here instead of waiting
    // for an "End".
    if (statue && statue->IsAlive()) return;
    GetController()->SetMostHatedEnemy(0);
    SetState("Return", ControllerAIStateData());
}

void ControllerTyphonStateAttackStatue::HandleEvent(const Name& event) {
    // The first "End" leaves the state, which limits the errand to one strike; other events are
    // ignored.
    if (event == kEnd) SetState("Return", ControllerAIStateData());
}

void ControllerTyphonStateAttackStatue::OnEnd() {
    ControllerMonsterStateAttack::OnEnd();
    // Clears the target on the "End" route too, where HandleEvent does not do it.
    GetController()->SetMostHatedEnemy(0);
}

}  // namespace GAME
