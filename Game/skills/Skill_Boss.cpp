/*
 * Drives two effects that run over time: an activation finds its targets nearby and reports them,
 * TargetResult sets up the state, and Update advances it each tick. The laser keeps three reusable
 * beam objects, each with a progress value and a finished flag, and explodes the sickle when the
 * three flags are set. The spirit skill keeps a list of bursts, each moving towards its host and
 * leaving the list on arrival. Objects are held by id and looked up again at each use, since they
 * may vanish between ticks.
 */
#include "Game/skills/Skill_Boss.h"

#include "Engine/EffectEntity.h"
#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Engine/World.h"
#include "Game/characters/Dezarez.h"
#include "Game/characters/TyphonChained.h"
#include "Game/controllers/ControllerSpiritHost.h"
#include "Game/skills/SkillServicesBase.h"
#include "Game/world/ChainLaserBeam.h"
#include "Game/world/TyphonChains.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_DezarezChainLaser, SkillActivated)
GAME_DEFINE_CLASS(Skill_SpawnZarozarudiSpirit, Skill_E3FauxAttack)

namespace {
constexpr float kChainedRadius = 20.0f;
constexpr float kSpiritHostRadius = 80.0f;
constexpr const char* kSkillBossSource = "Project/Game/Skill_Boss";

// The entities of class T within radius of the character, in its region.
template <class T>
std::vector<T*> AroundPosition(const Character& character, float radius) {
    std::vector<T*> found;
    const WorldVec3 at = character.GetPosition();
    // A position without a region cannot be searched, so the result is empty. The sphere is given
    // in the region's own coordinates.
    if (at.GetRegion()) GetObjectsInSphere(found, at.GetRegion(), Sphere(at.GetRegionPosition(), radius));
    return found;
}
}  // namespace

// ---- Chain laser ----

Skill_DezarezChainLaser::Skill_DezarezChainLaser() { typeText_ = "^bDezarez Chain Laser"; }

void Skill_DezarezChainLaser::Load(const LoadTable& table) {
    SkillActivated::Load(table);
    const std::string record = table.GetString("chainLaserBeam", "");
    if (!record.empty()) {
        // Only slots without a live beam are filled, so loading again does not make a second set.
        // A beam that cannot be made leaves its slot unchanged, and later code checks each lookup
        // for null.
        for (uint32_t& beam : beams_)
            if (!Objects().GetObject<ChainLaserBeam>(beam))
                if (auto* made = Objects().CreateObjectFromFile<ChainLaserBeam>(record)) beam = made->GetObjectId();
    }
    beamSpeed_ = table.GetFloat("beamVelocity", 1.0f);
}

void Skill_DezarezChainLaser::OnDestroy() {
    if (!running_)
        for (uint32_t& beam : beams_) {
            if (auto* made = Objects().GetObject<ChainLaserBeam>(beam)) made->Liberate();
            // Forgets the id so nothing looks up a beam that has just been given up.
            beam = 0;
        }
    SkillActivatedSpell::OnDestroy();
}

void Skill_DezarezChainLaser::PreLoad(bool flag) {
    SkillActivatedSpell::PreLoad(flag);
    for (uint32_t beam : beams_)
        if (auto* made = Objects().GetObject<ChainLaserBeam>(beam)) made->PreLoad(flag);
}

void Skill_DezarezChainLaser::ActivateNow(Character& character, const Name&, uint32_t, const WorldVec3&) {
    const std::vector<TyphonChained*> chained = AroundPosition<TyphonChained>(character, kChainedRadius);
    // With no chained monster in range nothing is reported, so no beam starts and no sickle
    // explodes.
    if (chained.empty()) return;
    SkillServicesBase* services = Services();
    for (Entity* child : chained.front()->GetAttachedChildren()) {
        // A chained monster can have other things attached; only its chains are reported, each in
        // a message of its own.
        if (!child->GetClassInfo().IsA(TyphonChains::classInfo) || !services) continue;
        services->SendTargetResult(GetObjectId(), {child->GetObjectId()}, character.GetCoords(), NewSeed(), 0, false);
    }
}

// Sets both ends from the current attachment points, so calling it again follows a moving caster
// or target. index must be below kNumBeams; a missing beam is skipped.
void Skill_DezarezChainLaser::AimBeam(int index, const Character& caster, const Entity& target) {
    if (auto* beam = Objects().GetObject<ChainLaserBeam>(beams_[index]))
        beam->SetEndPoints(caster.GetAttachedCoords(casterPoint_).GetPosition(),
                           target.GetAttachedCoords(targetPoints_[index]).GetPosition());
}

void Skill_DezarezChainLaser::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                           const WorldCoords&, unsigned int, unsigned int, bool) {
    World& world = *gEngine->GetWorld();
    for (uint32_t id : ids) {
        Actor* target = Objects().GetObject<Actor>(id);
        if (!target) continue;
        CreateTargetFx(target->GetCoords());
        PlayHitSound(target->GetPosition());
        for (int i = 0; i < kNumBeams; ++i) {
            auto* beam = Objects().GetObject<ChainLaserBeam>(beams_[i]);
            if (!beam) continue;
            AimBeam(i, attacker, *target);
            beam->SetTopBottomPercent(0.0f, 0.0f);
            // The same beams serve each activation, so one still in the world is taken out before
            // it is added again.
            if (beam->GetRegion()) world.RemoveEntity(beam);
            world.AddEntity(beam, attacker.GetCoords());
            // From here on OnDestroy no longer frees the beams.
            running_ = true;
            // Reached only for a beam that exists. A slot that never had one keeps its initial
            // true and so does not hold up the sickle.
            finished_[i] = false;
            // Each chain's beams grow from the caster anew.
            progress_[i] = 0.0f;
        }
        // There is one target id for the three beams, so among several reported targets the last
        // one found is the one Update follows.
        targetId_ = id;
        sicklePending_ = true;
    }
}

void Skill_DezarezChainLaser::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    // Zero means no target has been reported yet.
    if (targetId_ == 0) return;
    const Actor* target = Objects().GetObject<Actor>(targetId_);
    for (int i = 0; i < kNumBeams; ++i) {
        if (finished_[i]) continue;
        auto* beam = Objects().GetObject<ChainLaserBeam>(beams_[i]);
        // If the target is gone, its beams are hidden and count as finished, so the sickle still
        // goes off instead of waiting forever.
        if (!target) {
            if (beam) beam->SetTopBottomPercent(0.0f, 0.0f);
            finished_[i] = true;
            continue;
        }
        // Progress runs from 0 to 2 at beamSpeed_ units per second. At speed 1 a 50 ms tick adds
        // 0.05, so growing takes about one second and draining another.
        progress_[i] += static_cast<float>(milliseconds) * beamSpeed_ * 0.001f;
        // First phase: the beam lengthens from the caster and is aimed anew each tick.
        if (progress_[i] <= 1.0f) {
            AimBeam(i, character, *target);
            if (beam) beam->SetTopBottomPercent(progress_[i], 0.0f);
        } else if (progress_[i] <= 2.0f) {
            // Second phase: the start catches up with the end, so progress 1.25 shows the part
            // from 0.25 to 1. The end points stay where the first phase last put them.
            if (beam) beam->SetTopBottomPercent(1.0f, progress_[i] - 1.0f);
        } else {
            if (beam) beam->SetTopBottomPercent(0.0f, 0.0f);
            finished_[i] = true;
        }
    }
    if (!sicklePending_ || !finished_[0] || !finished_[1] || !finished_[2]) return;
    // Does nothing for a caster that is not a Dezarez. The pending flag is cleared either way,
    // which limits the explosion to once per report.
    if (auto* boss = Objects().GetObject<Dezarez>(character.GetObjectId())) boss->UnequipAndExplodeSickle(true);
    sicklePending_ = false;
}

// ---- Spirit bursts ----

Skill_SpawnZarozarudiSpirit::Skill_SpawnZarozarudiSpirit() { typeText_ = "^bSpawn Zarozarudi Spirit"; }

void Skill_SpawnZarozarudiSpirit::Load(const LoadTable& table) {
    Skill_E3FauxAttack::Load(table);
    burstSpeed_ = table.GetFloat("burstVelocity", 1.0f);
    burstName_ = table.GetString("burstName", "");
}

void Skill_SpawnZarozarudiSpirit::ActivateNow(Character& character, const Name&, uint32_t, const WorldVec3&) {
    std::vector<uint32_t> hosts;
    for (Monster* monster : AroundPosition<Monster>(character, kSpiritHostRadius))
        if (Objects().GetObject<ControllerSpiritHost>(monster->GetControllerId()))
            hosts.push_back(monster->GetObjectId());
    if (SkillServicesBase* services = Services())
        services->SendTargetResult(GetObjectId(), hosts, character.GetCoords(), NewSeed(), 0, false);
}

void Skill_SpawnZarozarudiSpirit::TargetResult(Character& attacker, const std::vector<uint32_t>& ids,
                                               const WorldCoords&, unsigned int, unsigned int, bool) {
    for (uint32_t id : ids) {
        if (!Objects().GetObject<Monster>(id)) continue;
        Burst burst;
        burst.targetId = id;
        burst.position = attacker.GetPosition();
        // Starts at the centre of mass rather than the feet, matching the aim point in Update.
        burst.position.Translate(attacker.GetCenterOfMass());
        if (auto* effect = Objects().CreateObjectFromFile<EffectEntity>(burstName_)) {
            effect->AddToWorld(attacker.GetCoords());
            burst.effectId = effect->GetObjectId();
        }
        // Recorded even when no effect could be made, so the host is still woken after the same
        // travel time.
        bursts_.push_back(burst);
    }
}

void Skill_SpawnZarozarudiSpirit::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    // Distance covered this tick: at speed 5, 20 ms gives 0.1.
    const float step = static_cast<float>(milliseconds) * burstSpeed_ * 0.001f;
    World& world = *gEngine->GetWorld();
    for (auto it = bursts_.begin(); it != bursts_.end();) {
        const Monster* host = Objects().GetObject<Monster>(it->targetId);
        if (!host) {
            ++it;
            continue;
        }
        // Taken afresh each tick, so the burst follows a host that moves.
        WorldVec3 aim = host->GetPosition();
        aim.Translate(host->GetCenterOfMass());
        const Vec3 way = aim - it->position;
        const float distance = way.Length();
        EffectEntity* effect = Objects().GetObject<EffectEntity>(it->effectId);
        // Arrival is tested before moving, so a burst never overshoots its host. At exactly one
        // step away it moves onto the aim point and arrives on the next tick.
        if (distance < step) {
            if (auto* controller = Objects().GetObject<ControllerSpiritHost>(host->GetControllerId()))
                controller->SetStateAnimate();
            if (effect) {
                // The effect leaves the world before it is destroyed.
                if (effect->GetRegion()) world.RemoveEntity(effect);
                Objects().DestroyObjectEx(effect, kSkillBossSource, __LINE__);
            }
            // erase returns the next burst, so the iterator must not be advanced again.
            it = bursts_.erase(it);
            continue;
        }
        // Covers the fraction step / distance of the way: with 4 to go and a step of 1, a quarter.
        it->position.Translate(way * (step / distance));
        if (effect) world.SetCoords(effect, WorldCoords(it->position));
        ++it;
    }
}

}  // namespace GAME
