/*
 * Places a group of pets around the caster, creates them and keeps their ids in pets_, oldest
 * first. ActivateNow only plans the cast: it finds the points, makes the object ids and sends both
 * through the skill services. SkillSpawnObject carries the plan out, moving the caster, charging
 * mana and cooldown, and creating the pets through SpawnPet. Subclasses change the count, the
 * caster's place or the finished pet through the hooks called on the way. Update drops dead pets
 * from the list, on which the pet limit and a monster's refill count depend.
 */
#include "Game/skills/Skill_SpawnPet.h"

#include <algorithm>

#include "Engine/Engine.h"
#include "Engine/ObjectManager.h"
#include "Engine/Path.h"
#include "Engine/World.h"
#include "Game/characters/Monster.h"
#include "Game/controllers/ControllerMonster.h"
#include "Game/core/GameEngine.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(Skill_SpawnPet, SkillActivated)
GAME_DEFINE_CLASS(Skill_SpawnPetMonster, Skill_SpawnPet)

namespace {
WorldCoords OnFloor(WorldCoords coords) {
    WorldVec3 at = coords.GetPosition();
    at.TranslateToFloor();
    coords.SetPosition(at);
    return coords;
}
}  // namespace

Skill_SpawnPet::Skill_SpawnPet() {
    typeText_ = "^bSpawn Pet";
    skillType_ = SkillType_NoTarget;
    secondary_ = true;
    repeatable_ = false;
}

bool Skill_SpawnPet::GetValidTarget(const Character&, uint32_t& target, const WorldVec3&, bool, float) const {
    // No target is needed, so the id is cleared and the cast is always accepted.
    target = 0;
    return true;
}

void Skill_SpawnPet::PreLoadResources() {
    SkillActivatedSpell::PreLoadResources();
    PreLoadPet();
}

unsigned int Skill_SpawnPet::GetBurstSize() const {
    const int burst = GetSkillProfile().GetPetBurstSpawn(GetCurrentLevel());
    // A value of 0 means one pet. A negative value is raised to 0 before the cast, which would
    // otherwise turn -1 into a huge unsigned count; ActivateNow then spawns nothing.
    return burst == 0 ? 1 : static_cast<unsigned int>(std::max(burst, 0));
}

unsigned int Skill_SpawnPet::GetNumPets(Character&) const { return GetBurstSize(); }

std::string Skill_SpawnPet::GetSpawnObject(unsigned int level) const { return GetSkillProfile().GetSpawnObject(level); }

WorldCoords Skill_SpawnPet::GetNewCasterCoords(Character& character, std::vector<WorldVec3>& points) {
    // The first point belongs to the caster, who stays in place here, so it is dropped and the
    // rest are left for the pets.
    if (!points.empty()) points.erase(points.begin());
    return character.GetCoords();
}

void Skill_SpawnPet::ActivateNow(Character& character, const Name&, uint32_t, const WorldVec3&) {
    SkillServicesBase* services = Services();
    if (!services) return;
    const unsigned int n = GetNumPets(character);
    if (n == 0) return;
    const float multiplier = GetExtentsMultiplier();
    float casterSize = (character.GetExtents() + 2.0f) * multiplier;
    float petSize = multiplier * GetPetExtents();
    // When caster and pet may trade points, any point must fit either. With a multiplier of 2, a
    // caster extent of 1 gives 6 and a pet extent of 1.5 gives 3, so both use 6.
    if (SwapCasterWithPet()) casterSize = petSize = std::max(casterSize, petSize);
    std::vector<float> sizes(n + 1, petSize);
    sizes[0] = casterSize;
    std::vector<WorldVec3> points;
    PathFinder::FillPointSet(character.GetPosition(), sizes, points, true);
    if (points.empty()) return;

    // This call must come before the loop, because it removes the caster's point from the list.
    const WorldCoords casterAt = OnFloor(GetNewCasterCoords(character, points));
    std::vector<WorldCoords> places;
    std::vector<uint32_t> ids;
    for (const WorldVec3& point : points) {
        places.push_back(OnFloor(WorldCoords(point)));
        // The id is chosen now and sent along with the place at the same index, and SpawnPet later
        // creates the pet under that id.
        ids.push_back(Objects().CreateObjectID());
    }
    if (!ids.empty()) services->SendSpawnObject(GetObjectId(), casterAt, 0, places, ids, NewSeed());
}

void Skill_SpawnPet::SkillSpawnObject(Character& character, const WorldCoords& coords, unsigned int,
                                      const std::vector<WorldCoords>& places, const std::vector<uint32_t>& ids,
                                      unsigned int seed) {
    SetCasterCoords(character, coords);
    // Mana and cooldown are charged here and not in ActivateNow, so a cast that found no points
    // costs nothing.
    if (!ids.empty()) {
        SubtractManaCost();
        StartCooldown();
        PlayHitSound(coords.GetPosition());
    }
    for (size_t i = 0; i < ids.size(); ++i) SpawnPet(character, i < places.size() ? places[i] : coords, ids[i], seed);
    ActivateSecondarySkills(character, 0, ids, coords.GetPosition());
}

void Skill_SpawnPet::SpawnPet(Character& character, const WorldCoords& coords, unsigned int objectId, unsigned int) {
    CreateTargetFx(coords);
    const unsigned int level = GetCurrentLevel();
    const std::string name = GetSpawnObject(level);
    const int timeToLive = GetSkillProfile().GetSpawnObjectTimeToLive(level);
    if (auto* pet = Objects().CreateObjectFromFile<Monster>(name, objectId)) {
        if (ShouldJoinWithParent()) pet->JoinMe(character.GetObjectId(), -1, false);
        // Anger is handed on only when the caster is itself found as a Monster.
        if (auto* owner = Objects().GetObject<Monster>(character.GetObjectId())) owner->TransferAnger(*pet);
        // Without a positive time to live, no lifetime is set on the pet.
        if (timeToLive > 0) pet->SetLifetime(timeToLive);
        pet->SetOwnedByClient(true);
        gEngine->GetWorld()->AddEntity(pet, coords, false);
        pets_.push_back(pet->GetObjectId());
        PostPetSpawned(character, *pet);
    } else {
        gEngine->Log(1, "Failed to spawn pet object (%s)", name.c_str());
    }
    const int limit = GetSkillProfile().GetPetLimit(level);
    // A limit of 0 means no limit. With a limit of 3 and 3 pets present, the fourth is added first
    // and then the oldest is released.
    if (limit != 0 && pets_.size() > static_cast<size_t>(std::max(limit, 0))) ReleaseOnePet(character);
}

void Skill_SpawnPet::ReleaseOnePet(Character&) {
    if (pets_.empty()) return;
    if (const Monster* pet = Objects().GetObject<Monster>(pets_.front()))
        if (auto* controller = Objects().GetObject<ControllerMonster>(pet->GetControllerId())) controller->KillMe();
    // The id is erased even when the pet or its controller is not found, which lets the loop in
    // ReleasePets come to an end.
    pets_.erase(pets_.begin());
}

void Skill_SpawnPet::ReleasePets(Character& character) {
    while (!pets_.empty()) ReleaseOnePet(character);
}

void Skill_SpawnPet::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    std::erase_if(pets_, [](uint32_t id) {
        const Monster* pet = Objects().GetObject<Monster>(id);
        // An id whose object cannot be found is kept; only a pet that is found dead is dropped.
        return pet && !pet->IsAlive();
    });
}

// ---- A monster's summon ----

Skill_SpawnPetMonster::Skill_SpawnPetMonster() { typeText_ = "^bSpawn Pet Monster"; }

unsigned int Skill_SpawnPetMonster::GetNumPets(Character& character) const {
    const unsigned int burst = Skill_SpawnPet::GetNumPets(character);
    // Only the missing pets are spawned: a burst of 3 with 1 in the list gives 2. Testing the size
    // first keeps the unsigned subtraction from wrapping.
    return GetPets().size() >= burst ? 0 : burst - static_cast<unsigned int>(GetPets().size());
}

bool Skill_SpawnPetMonster::SetAvailability(bool ignoreMana, bool ignoreCooldown) {
    const bool available = Skill_SpawnPet::SetAvailability(ignoreMana, ignoreCooldown);
    return available && GetPets().size() < GetBurstSize();
}

void Skill_SpawnPetMonster::Update(Character& character, int milliseconds) {
    Skill_SpawnPet::Update(character, milliseconds);
    // The base count is called by name because the override returns the missing pets. With a burst
    // of 3 and 2 pets it would give 1, and the skill would be disabled one pet early.
    if (State().skillEnabled && GetPets().size() >= Skill_SpawnPet::GetNumPets(character))
        State().skillEnabled = false;
}

}  // namespace GAME
