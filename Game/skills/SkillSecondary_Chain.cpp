/*
 * Sends a lightning chain from the primary's target to further characters, one bolt at a time. The
 * deciding side picks every hop up front in ActivateNow and sends the list with a seed;
 * TargetResult stores it as links, and Update then advances the chain by one step per call. A hop
 * takes effect when its bolt has struck, through OnLightningComplete, which is where the lightning
 * and bonus kinds differ. Links are kept until the whole chain is finished, then Decay releases
 * the bolts and makes room for the next chain.
 */
#include "Game/skills/SkillSecondary_Chain.h"

#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/RandomUniform.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/Lightning.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary_ChainLightning, SkillSecondary)
GAME_DEFINE_CLASS(SkillSecondary_ChainBonus, SkillSecondary)

// ---- The chain ----

void SecondaryChain::PickHops(const Character& caster, uint32_t id, const std::vector<uint32_t>& targets,
                              const WorldVec3& start, bool friends, float gap, float chance, int count,
                              std::vector<uint32_t>& chain) {
    // The output is cleared first, so a missing engine yields an empty chain, which the callers do
    // not send.
    chain.clear();
    if (!gGameEngine) return;
    // The primary's own targets and id are excluded from the start and each pick is added, so the
    // chain does not return to a character it has already touched.
    std::vector<uint32_t> excluded(targets);
    excluded.push_back(id);
    std::vector<uint32_t> candidates;
    WorldVec3 position = start;
    for (int i = 0; i < count; ++i) {
        const int roll = gGameEngine->GetRandomGen().IGenerate(0, 100);
        // A failed roll uses up one attempt but does not end the chain, and the search position
        // stays put. With count 3, chance 50 and rolls 20, 70, 40, the chain gets two hops. A
        // chance of 0 never passes.
        if (!(static_cast<float>(roll) < chance)) continue;
        candidates.clear();
        gGameEngine->GetTargetsInRadius(caster.GetTeam(), position, gap, candidates, 0, friends);
        const uint32_t pick = gGameEngine->PickObject(candidates, excluded);
        const Character* next = Objects().GetObject<Character>(pick);
        // Failed rolls go on to the next attempt, but a pick that gives no character ends the
        // loop: another try from the same position with the same exclusions has little to find.
        if (!next) break;
        excluded.push_back(pick);
        chain.push_back(pick);
        // The next search is centred on the character just picked, so gap limits the length of
        // each hop and not the distance from the start.
        position = next->GetCoords().GetPosition();
    }
}

// Links still present mean a chain is running, and then the new result is refused whole; the
// caller must not grow the chain on false. An empty id list is accepted and leaves no links, so
// the first step marks the chain finished at once.
bool SecondaryChain::Begin(const WorldVec3& start, const std::vector<uint32_t>& ids, uint32_t seed) {
    if (!links_.empty()) return false;
    start_ = start;
    for (uint32_t id : ids) {
        Link link;
        link.targetId = id;
        links_.push_back(link);
    }
    finished_ = false;
    seed_ = seed;
    return true;
}

void SecondaryChain::Decay() {
    // Bolts were created to pause at their target, so each one still present is released here.
    // This must come before the clear, because the links hold the ids needed to find them.
    for (const Link& link : links_)
        if (Lightning* bolt = Objects().GetObject<Lightning>(link.boltId)) bolt->SetPause(false);
    links_.clear();
    finished_ = false;
}

// One step of growth: starts the next bolt, or completes the hop whose bolt
// struck, or marks the chain finished at its end.
class SecondaryChainGrowth {
public:
    // Called repeatedly, it finds the first link that is not done and does one thing for it. For
    // links A and B, one call starts the bolt to A, later calls wait, one completes A, and the
    // next starts the bolt from A's strike point to B. makeBolt must write the strike point into
    // its second argument and return the bolt's id, or 0 for none.
    template <class MakeBolt, class Complete>
    static void Step(SecondaryChain& chain, MakeBolt&& makeBolt, Complete&& complete) {
        // Walking over the finished links carries the last strike point forward, so the start of
        // the next bolt needs no separate field; before any hop is done it is the chain's own
        // start.
        WorldVec3 prev = chain.start_;
        for (SecondaryChain::Link& link : chain.links_) {
            if (link.done) {
                prev = link.targetPosition;
                continue;
            }
            if (link.boltId == 0) {
                const Character* target = Objects().GetObject<Character>(link.targetId);
                if (!target) {
                    // The next bolt starts where the last one struck.
                    link.targetPosition = prev;
                    link.done = true;
                    // A vanished target costs no step: the loop moves on in the same call, and its
                    // completion callback is not run.
                    continue;
                }
                link.startPosition = prev;
                link.boltId = makeBolt(*target, link.targetPosition, prev);
                if (link.boltId == 0) Finish(link, complete);  // no bolt to wait for
                return;
            }
            const Lightning* bolt = Objects().GetObject<Lightning>(link.boltId);
            // Only a bolt that exists and is still travelling holds the chain back. One that has
            // disappeared counts as having struck, otherwise the chain would wait forever and
            // Begin would refuse every later result.
            if (bolt && !bolt->HasReachedTarget()) return;
            Finish(link, complete);
            return;
        }
        // Reached only when every link is done, so the chain is marked finished on a later call
        // than the one completing its last hop. Update decays it on the call after that, which
        // keeps the last bolt paused a little longer.
        chain.finished_ = true;
    }

private:
    // Marked first: the completion may reach other skills, never this link again.
    template <class Complete>
    static void Finish(SecondaryChain::Link& link, Complete& complete) {
        link.done = true;
        // The values are copied out before the callback runs, so its arguments do not refer into
        // the link list, which other code reached from there might change.
        const uint32_t target = link.targetId;
        const WorldVec3 to = link.targetPosition, from = link.startPosition;
        complete(target, to, from);
    }
};

namespace {
// One shared empty list serves each call that needs to pass no targets, and being static it
// outlives the reference returned.
const std::vector<uint32_t>& NoTargets() {
    static const std::vector<uint32_t> none;
    return none;
}

// The hops a chain kind decides from the primary's result.
std::vector<uint32_t> DecideHops(const Skill& skill, const Character& caster, uint32_t id,
                                 const std::vector<uint32_t>& targets, const WorldVec3& start, bool friends) {
    // Gap, chance and maximum number are all read at the skill's current level, when the primary
    // lands. Later level changes do not alter hops already chosen.
    const SkillProfile& profile = skill.GetSkillProfile();
    const unsigned int level = skill.GetCurrentLevel();
    std::vector<uint32_t> chain;
    SecondaryChain::PickHops(caster, id, targets, start, friends, profile.GetSparkGap(level),
                             profile.GetSparkChance(level), profile.GetSparkMaxNumber(level), chain);
    return chain;
}
}  // namespace

// The machinery both chain kinds share, as members so that it reaches the
// protected helpers of the secondary skill.
#define GAME_SECONDARY_CHAIN_MEMBERS(Kind, friends)                                                                  \
    void Kind::ActivateNow(Character& character, uint32_t target, const std::vector<uint32_t>& ids,                 \
                           const WorldVec3& point) {                                                                \
        SkillSecondary::ActivateNow(character, target, ids, point);                                                 \
        SkillServicesBase* services = DecidingServices();                                                           \
        if (!services) return;                                                                                      \
        const std::vector<uint32_t> chain = DecideHops(*this, character, target, ids, point, friends);              \
        if (!chain.empty()) services->SendTargetResult(GetObjectId(), chain, WorldCoords(point), NewSeed(), 0, false); \
    }                                                                                                               \
    void Kind::TargetResult(Character& caster, const std::vector<uint32_t>& ids, const WorldCoords& coords,        \
                            unsigned int seed, unsigned int, bool) {                                                \
        if (!chain_.Begin(coords.GetPosition(), ids, seed)) return;                                                 \
        Grow(caster);                                                                                               \
    }                                                                                                               \
    void Kind::Update(Character& character, int milliseconds) {                                                     \
        Skill::Update(character, milliseconds);                                                                     \
        if (chain_.IsFinished())                                                                                    \
            chain_.Decay();                                                                                         \
        else if (!chain_.GetLinks().empty())                                                                        \
            Grow(character);                                                                                        \
    }                                                                                                               \
    void Kind::Grow(Character& caster) {                                                                            \
        SecondaryChainGrowth::Step(                                                                                 \
            chain_,                                                                                                 \
            [this](const Character& target, WorldVec3& to, const WorldVec3& from) {                                 \
                to = StrikePoint(target);                                                                           \
                const uint32_t bolt = CreateBolt(from, to, true);                                                   \
                if (bolt != 0) PlayHitSound(from);                                                                  \
                return bolt;                                                                                        \
            },                                                                                                      \
            [this, &caster](uint32_t id, const WorldVec3& to, const WorldVec3& from) {                              \
                OnLightningComplete(caster, id, to, from);                                                          \
            });                                                                                                     \
    }

// The flag is the only difference between the two expansions: false searches for targets that are
// not friends, true for friends. Both growth callbacks aim at the strike point when the bolt is
// made, so a target that moves afterwards does not shift the hop's recorded end.
GAME_SECONDARY_CHAIN_MEMBERS(SkillSecondary_ChainLightning, false)
GAME_SECONDARY_CHAIN_MEMBERS(SkillSecondary_ChainBonus, true)

// ---- Chain lightning ----

SkillSecondary_ChainLightning::SkillSecondary_ChainLightning() { typeText_ = "^bSecondary Skill Chain Lightning"; }

void SkillSecondary_ChainLightning::OnLightningComplete(Character& caster, uint32_t targetId,
                                                        const WorldVec3& targetPosition,
                                                        const WorldVec3& startPosition) {
    // The effect plays at the recorded strike point, so it appears even if the target disappeared
    // while the bolt was travelling.
    CreateTargetFx(WorldCoords(targetPosition));
    if (Character* target = Objects().GetObject<Character>(targetId)) {
        RandomUniform gen;
        // Each hop starts a new generator from the chain's stored seed, so its rolls do not depend
        // on how many numbers earlier hops used.
        gen.Seed(chain_.GetSeed());
        // The start of this hop is passed as the origin, so the body is thrown away from the
        // previous link and not from the caster.
        AttackTarget(caster, *target, gen, WorldCoords(startPosition));
    }
    // Nested skills fire after the attack and for each completed hop, with the struck id as the
    // single target and an empty list. They fire at the strike point even when the target no
    // longer exists.
    ActivateSecondarySkills(caster, targetId, NoTargets(), targetPosition);
}

// ---- Chain bonus ----

SkillSecondary_ChainBonus::SkillSecondary_ChainBonus() { typeText_ = "^bSecondary Skill Chain Bonus"; }

void SkillSecondary_ChainBonus::OnLightningComplete(Character& caster, uint32_t targetId,
                                                    const WorldVec3& targetPosition, const WorldVec3&) {
    CreateTargetFx(WorldCoords(targetPosition));
    // The bonus needs no random rolls and no direction, so the stored seed and the hop's start are
    // not used here. A target that is gone gets nothing, yet the effect and the nested skills
    // still run.
    if (Character* target = Objects().GetObject<Character>(targetId)) GiveSkillBonus(*this, *target);
    ActivateSecondarySkills(caster, targetId, NoTargets(), targetPosition);
}

}  // namespace GAME
