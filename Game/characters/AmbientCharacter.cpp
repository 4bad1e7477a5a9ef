/*
 * Builds a character in two stages. Load makes a controller to suit the running mode, remembers
 * only its object id and fills the skill manager; InitialUpdate later ties that controller to the
 * character and fills in a missing team. From then on attacks go to the controller, and the
 * summary lines are made on request from the total attributes.
 */
#include "Game/characters/AmbientCharacter.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/LocalizationManager.h"
#include "Engine/ObjectManager.h"
#include "Game/controllers/Controller.h"
#include "Game/controllers/ControllerCombat.h"
#include "Game/core/GameTextLine.h"
#include "Game/skills/Skill.h"

namespace GAME {

GAME_DEFINE_CLASS(AmbientCharacter, Character)

namespace {
const LocalizationManager& AmbientText() { return *LocalizationManager::Instance(); }
}  // namespace

void AmbientCharacter::Load(const LoadTable& record) {
    Character::Load(record);
    Object* controller = nullptr;
    if (gEngine->IsNetworkClient()) {
        controller = Objects().CreateObjectFromFile<Object>("Records/Controllers/Player/CharacterControllerStub.dbr");
    } else if (gEngine->IsEditor()) {
        controller = Objects().CreateObjectFromFile<Object>("Records/Controllers/Editor/EditorController.dbr");
    } else {
        // The match is exact. With another value, or none, no controller is made here and
        // InitialUpdate has none to attach, but the skill manager still takes control.
        if (std::string(record.GetString("controllerType", "")) == "Stooge")
            controller = Objects().CreateObject<Controller>("ControllerStooge");
        GetSkillManager().SetAsControllingManager();
    }
    if (controller) pendingController_ = controller->GetObjectId();
    GetSkillManager().LoadSkills(record, 15);
    const std::string skill = record.GetString("skill1", "");
    // The skill is looked up by name among those LoadSkills has just read, so this must follow it.
    if (!skill.empty()) skillId1_ = GetSkillManager().FindSkillId(skill);
}

void AmbientCharacter::InitialUpdate() {
    Character::InitialUpdate();
    if (pendingController_ != 0) {
        SetControllerId(pendingController_);
        if (auto* controller = Objects().GetObject<Controller>(pendingController_)) controller->AttachParent(GetObjectId());
        // Clearing the id keeps a second InitialUpdate from attaching the controller again.
        pendingController_ = 0;
    }
    if (!GetTeam().IsInitialized()) SetTeam(TeamManager::DefaultMonsterTeam());
}

void AmbientCharacter::UnderAttack(uint32_t attackerId) {
    // Without a ControllerCombat the attack is dropped.
    if (auto* controller = FindController<ControllerCombat>()) controller->UnderAttack(attackerId);
}

void AmbientCharacter::CreateUISummaryText(GameTextClass textClass, std::vector<GameTextLine>& lines) const {
    lines.emplace_back(textClass,
                       AmbientText().Format("SkillPetDescriptionHealth", GetTotalCharAttribute(CharAttributeType::Life)),
                       false);
    lines.emplace_back(textClass,
                       AmbientText().Format("SkillPetDescriptionMana", GetTotalCharAttribute(CharAttributeType::Mana)),
                       false);
    lines.emplace_back(static_cast<GameTextClass>(0), u"", false);
    CreatePetAbilitiesText(textClass, lines);
}

}  // namespace GAME
