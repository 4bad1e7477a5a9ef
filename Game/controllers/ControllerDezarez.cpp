/*
 * Replaces the attack of an ordinary monster with one that holds back the animation's end event
 * until the telekinesis skill has finished.
 */
#include "Game/controllers/ControllerDezarez.h"

#include "Engine/Name.h"
#include "Game/skills/Skill_AttackTelekinesis.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerDezarez, ControllerMonster)

void ControllerDezarez::RegisterStates() {
    // Must come first, so that the "Attack" added next takes the standard one's place.
    ControllerMonster::RegisterStates();
    AddState("Attack", new ControllerDezarezStateAttack(this));
}

void ControllerDezarezStateAttack::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    if (event == kEnd) {
        // Any other skill gives null here, and the event passes through.
        const auto* telekinesis = Objects().GetObject<Skill_AttackTelekinesis>(GetCurrentSkillID());
        if (telekinesis && !telekinesis->IsTelkineFinished()) return;
    }
    ControllerMonsterStateAttack::HandleEvent(event);
}

}  // namespace GAME
