// Character: the face through which the system reaches the skill manager,
// the quest events of scripted moves and animations, and the status skills.
#include "Engine/EventManager.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/quests/GameEvents.h"
#include "Game/skills/Skill.h"
#include "Game/skills/SkillActivated.h"

namespace GAME {

// The actions call these on a const character; the manager changes what the skills do.
bool Character::StartSkill(uint32_t reference, uint32_t targetId, const WorldVec3& position, unsigned int value,
                           const TargetLeadingData& leading) const {
    auto& self = const_cast<Character&>(*this);
    // The bio is marked on each attempt, before the manager runs and whatever StartSkill then
    // returns.
    self.bio_.BioIsTainted();
    return self.skillManager_.StartSkill(reference, targetId, position, value, leading);
}

bool Character::HandleSkillAnimationCallback(const Name& event, uint32_t reference, uint32_t targetId,
                                             const WorldVec3& position) const {
    // Unlike StartSkill, this does not mark the bio.
    return const_cast<Character&>(*this).skillManager_.HandleSkillAnimationCallback(event, reference, targetId,
                                                                                    position);
}

void Character::CancelSkillAction(uint32_t reference) { skillManager_.CancelSkillAction(reference); }

void Character::AddToSkillLevel(const std::string& name, unsigned int n) {
    // The manager raises skills by id, so the name is looked up first and the result is passed on
    // without a check here.
    skillManager_.IncrementSkill(skillManager_.FindSkillId(name), n);
}

void Character::SkillTargetResult(uint32_t reference, const std::vector<uint32_t>& targets, const WorldCoords& coords,
                                  unsigned int seed, unsigned int weaponId, bool flag, int pay) {
    skillManager_.SkillTargetResult(reference, targets, coords, seed, weaponId, flag, pay);
}

void Character::CreateProjectile(uint32_t reference, unsigned int weaponId, const WorldCoords& coords,
                                 unsigned int targetId, const WorldVec3& direction, unsigned int objectId,
                                 unsigned int seed, int pay) {
    skillManager_.CreateProjectile(reference, weaponId, coords, targetId, direction, objectId, seed, pay);
}

void Character::SkillSpawnObject(uint32_t reference, const WorldCoords& coords, unsigned int value,
                                 const std::vector<WorldCoords>& positions, const std::vector<uint32_t>& ids,
                                 unsigned int seed) {
    skillManager_.SkillSpawnObject(reference, coords, value, positions, ids, seed);
}

void Character::SkillStateUpdateCommand(uint32_t reference, const SkillState& state) {
    skillManager_.SkillStateUpdateCommand(reference, state);
}

void Character::SkillActiveStateUpdateCommand(uint32_t reference, const SkillActiveState& state) {
    skillManager_.SkillActiveStateUpdateCommand(reference, state);
}

void Character::ActivateSkill(uint32_t reference, const Name& event, uint32_t targetId, const WorldVec3& position) {
    // The reference is resolved here rather than in the skill manager, in two steps: reference to
    // object id, then id to a SkillActivated. If the lookup yields nothing, the event is dropped
    // without a report.
    if (auto* skill = Objects().GetObject<SkillActivated>(GetSkillIdFromReference(reference)))
        skill->ActivateNow(*this, event, targetId, position);
}

void Character::SendQuestMoveCompletedEvent() const {
    // The record lives on this stack frame and is sent by address, so a receiver that needs it
    // after Send returns must copy it.
    GameEvent_MoveCompleted record;
    record.objectName = GetObjectName();
    Singleton<EventManager>::Get()->Send(&record, GameEvent_MoveCompleted::kName);
}

void Character::SendQuestAnimationCompletedEvent() const {
    // The same pattern as the move event, with the same stack lifetime; the two differ in record
    // type and in the event name receivers listen for.
    GameEvent_AnimationCompleted record;
    record.objectName = GetObjectName();
    Singleton<EventManager>::Get()->Send(&record, GameEvent_AnimationCompleted::kName);
}

void Character::GetActiveStatusSkills(std::vector<std::string>& out) const {
    // Names are appended to `out`, which is not cleared first. The regular list comes before the
    // temporary one, and a skill found in both is named twice. Pointers are used so that neither
    // list is copied.
    for (const std::vector<uint32_t>* list : {&GetUISkillList(), &GetUITempSkillList()})
        for (uint32_t id : *list) {
            const Skill* skill = Objects().GetObject<Skill>(id);
            // An id without a living skill is passed over; otherwise either condition is enough,
            // so a trackable temporary skill is listed even without an icon.
            if (skill && (skill->HasIconDisplay(id) || skill->IsTempTrackable(id))) out.push_back(skill->GetObjectName());
        }
}

}  // namespace GAME
