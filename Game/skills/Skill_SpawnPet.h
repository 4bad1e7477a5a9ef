#pragma once
// Summons: a burst of pets beside the caster with a limit on live pets, and a
// monster's summon that tops its pets up to the burst size.
#include <vector>

#include "Game/skills/SkillActivatedSpell.h"

namespace GAME {

class Monster;

class Skill_SpawnPet : public SkillActivatedSpell {
    GAME_DECLARE_CLASS()
public:
    Skill_SpawnPet();

    // Forgets pets that died.
    void Update(Character& character, int milliseconds) override;
    // Costs are paid here, on every machine, only when pets were sent.
    void SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int value,
                          const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                          unsigned int seed) override;
    void StopSkill(Character& character) override { ReleasePets(character); }
    // A summon needs no target.
    bool GetValidTarget(const Character& character, uint32_t& target, const WorldVec3& point, bool useCasterPosition,
                        float radius) const override;
    void PreLoadResources() override;
    // Finds room for the caster and the pets and sends their places.
    void ActivateNow(Character& character, const Name& event, uint32_t target, const WorldVec3& point) override;

    virtual void SpawnPet(Character& character, const WorldCoords& coords, unsigned int objectId, unsigned int seed);
    virtual void ReleasePets(Character& character);
    // Kills the oldest pet.
    virtual void ReleaseOnePet(Character& character);
    // Where the caster stands after the summon; takes its point out of the list.
    virtual WorldCoords GetNewCasterCoords(Character& character, std::vector<WorldVec3>& points);
    virtual void SetCasterCoords(Character&, const WorldCoords&) {}
    virtual float GetExtentsMultiplier() const { return 1.5f; }
    virtual bool SwapCasterWithPet() const { return false; }
    virtual bool ShouldJoinWithParent() const { return true; }
    // How many pets one summon makes.
    virtual unsigned int GetNumPets(Character& character) const;
    // "petBurstSpawn" at the current level; 0 means 1.
    unsigned int GetBurstSize() const;
    virtual std::string GetSpawnObject(unsigned int level) const;
    // Called after each pet is placed.
    virtual void PostPetSpawned(Character&, Monster&) {}

    const std::vector<uint32_t>& GetPets() const { return pets_; }

private:
    std::vector<uint32_t> pets_;
    // Copied with the skill; nothing reads it.
    std::vector<uint32_t> spare_;
};

class Skill_SpawnPetMonster : public Skill_SpawnPet {
    GAME_DECLARE_CLASS()
public:
    Skill_SpawnPetMonster();

    // Disabled while the burst is full.
    void Update(Character& character, int milliseconds) override;
    // Unavailable while full, so the base update neither enables it again
    // each frame nor tells the other machines it is enabled.
    bool SetAvailability(bool ignoreMana, bool ignoreCooldown) override;
    // The burst size less the pets alive.
    unsigned int GetNumPets(Character& character) const override;
};

}  // namespace GAME
