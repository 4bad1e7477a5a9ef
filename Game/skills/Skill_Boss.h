#pragma once
// Two boss encounters: the chain laser, three beams from the boss to the
// chains of a chained monster after which the boss's sickle explodes, and the
// spirit bursts that travel to each spirit host nearby and wake it.
#include <string>
#include <vector>

#include "Engine/Name.h"
#include "Engine/Region.h"
#include "Game/skills/SkillActivatedSpell.h"
#include "Game/skills/Skill_Utility.h"

namespace GAME {

class Entity;

class Skill_DezarezChainLaser : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    static constexpr int kNumBeams = 3;

    Skill_DezarezChainLaser();

    // Makes the three beams from "chainLaserBeam".
    void Load(const LoadTable& table) override;
    // Beams never put into the world are freed with the skill.
    void OnDestroy() override;
    void PreLoad(bool flag) override;
    // Grows, then drains each beam; the sickle explodes once all are done.
    void Update(Character& character, int milliseconds) override;
    // Starts the beams towards the reported chains; no damage.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    bool ShouldMonsterSkillBeInterruptedWhilePursuing() const override { return false; }
    // One report per chain of the first chained monster within 20.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    uint32_t GetBeamId(int index) const { return beams_[index]; }
    bool IsBeamFinished(int index) const { return finished_[index]; }
    bool AreBeamsRunning() const { return running_; }
    bool IsSicklePending() const { return sicklePending_; }

private:
    // Caster "Beam" to the target's attachment of that beam.
    void AimBeam(int index, const Character& caster, const Entity& target);

    float beamSpeed_ = 1.0f;
    uint32_t beams_[kNumBeams] = {};
    float progress_[kNumBeams] = {};
    bool finished_[kNumBeams] = {true, true, true};
    bool running_ = false;
    Name targetPoints_[kNumBeams] = {Name("Beam1"), Name("Beam2"), Name("Beam3")};
    Name casterPoint_{"Beam"};
    uint32_t targetId_ = 0;
    bool sicklePending_ = false;
};

class Skill_SpawnZarozarudiSpirit : public Skill_E3FauxAttack {
    GAME_DECLARE_CLASS()
public:
    struct Burst {
        uint32_t targetId = 0;
        uint32_t effectId = 0;  // 0: none
        WorldVec3 position;
    };

    Skill_SpawnZarozarudiSpirit();

    void Load(const LoadTable& table) override;
    // Moves each burst towards its host and wakes the host on arrival.
    void Update(Character& character, int milliseconds) override;
    // A burst from the caster towards each host.
    void TargetResult(Character& attacker, const std::vector<uint32_t>& ids, const WorldCoords& coords,
                      unsigned int seed, unsigned int weaponId, bool flag) override;
    // Reports the spirit hosts within 80, even none.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    const std::vector<Burst>& GetBursts() const { return bursts_; }

private:
    std::vector<Burst> bursts_;
    float burstSpeed_ = 1.0f;
    std::string burstName_;
};

}  // namespace GAME
