/*
 * Splits lightning from one struck point to several foes and hits each when its bolt lands.
 * ActivateNow picks the foes and sends one target result; TargetResult turns that into pending
 * entries in forks_ and creates their bolts; Update watches the bolts and passes finished entries
 * to OnLightningComplete. The picked ids and the seed travel in the result, so the later steps
 * make no choice of their own.
 */
#include "Game/skills/SkillSecondary_ForkLightning.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Lightning.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary_ForkLightning, SkillSecondary)

SkillSecondary_ForkLightning::SkillSecondary_ForkLightning() { typeText_ = "^bSecondary Skill Fork Lightning"; }

void SkillSecondary_ForkLightning::ActivateNow(Character& character, uint32_t target,
                                               const std::vector<uint32_t>& ids, const WorldVec3& point) {
    SkillSecondary::ActivateNow(character, target, ids, point);
    SkillServicesBase* services = DecidingServices();
    if (!services || !gGameEngine) return;
    const SkillProfile& profile = GetSkillProfile();
    const unsigned int level = GetCurrentLevel();
    const float gap = profile.GetSparkGap(level);
    const float chance = profile.GetSparkChance(level);
    const int count = profile.GetSparkMaxNumber(level);
    const int roll = gGameEngine->GetRandomGen().IGenerate(0, 100);
    // One failed roll cancels the whole fork: with a chance of 25, a roll of 24 goes on and 25
    // stops here.
    if (!(static_cast<float>(roll) < chance)) return;
    // What the primary already reached must not be picked again, so its ids and its main target
    // start out excluded; each pick then joins them, which keeps the fork free of duplicates.
    std::vector<uint32_t> excluded(ids);
    excluded.push_back(target);
    std::vector<uint32_t> candidates, fork;
    gGameEngine->GetTargetsInRadius(character.GetTeam(), point, gap, candidates, 0, false);
    for (int i = 0; i < count; ++i) {
        const uint32_t pick = gGameEngine->PickObject(candidates, excluded);
        // An id that resolves to no character ends the picking early. With a count of 3 and two
        // eligible foes, the third pick fails and the fork goes out with two.
        if (!Objects().GetObject<Character>(pick)) break;
        excluded.push_back(pick);
        fork.push_back(pick);
    }
    if (!fork.empty()) services->SendTargetResult(GetObjectId(), fork, WorldCoords(point), NewSeed(), 0, false);
}

void SkillSecondary_ForkLightning::TargetResult(Character&, const std::vector<uint32_t>& ids,
                                                const WorldCoords& coords, unsigned int seed, unsigned int, bool) {
    const WorldVec3 origin = coords.GetPosition();
    for (uint32_t id : ids) {
        const Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        ForkInfo fork;
        fork.targetId = id;
        fork.targetPosition = StrikePoint(*target);
        fork.startPosition = origin;
        forks_.push_back(fork);
    }
    seed_ = seed;
    PlayHitSound(origin);
    // A zero bolt id marks an entry that has no bolt yet, so bolts already flying from an earlier
    // result are not created twice.
    for (ForkInfo& fork : forks_)
        if (fork.boltId == 0) fork.boltId = CreateBolt(fork.startPosition, fork.targetPosition, false);
}

void SkillSecondary_ForkLightning::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    for (size_t i = 0; i < forks_.size();) {
        // Copied, not referenced, because the entry is erased before its values are used. After
        // the erase the next entry moves into slot i, so i only advances past bolts still in
        // flight.
        const ForkInfo fork = forks_[i];
        const Lightning* bolt = Objects().GetObject<Lightning>(fork.boltId);
        if (bolt && !bolt->HasReachedTarget()) {
            ++i;
            continue;
        }
        // Taken off first: the attack may end in a new result for this fork.
        forks_.erase(forks_.begin() + static_cast<std::ptrdiff_t>(i));
        OnLightningComplete(character, fork.targetId, fork.targetPosition, fork.startPosition);
    }
}

void SkillSecondary_ForkLightning::OnLightningComplete(Character& caster, uint32_t targetId,
                                                       const WorldVec3& targetPosition,
                                                       const WorldVec3& startPosition) {
    CreateTargetFx(WorldCoords(targetPosition));
    if (Character* target = Objects().GetObject<Character>(targetId)) {
        // Each target gets a fresh generator started from the stored seed, so its draws do not
        // depend on how many foes were struck before it or in what order the bolts landed.
        RandomUniform gen;
        gen.Seed(seed_);
        AttackTarget(caster, *target, gen, WorldCoords(startPosition));
    }
}

}  // namespace GAME
