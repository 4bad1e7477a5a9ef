/*
 * Holds a warrior in Startup until its most hated enemy is near enough ahead, then either marches
 * it or hands it to the ordinary monster behaviour. Both states measure with GetForwardDistance
 * and change state through the controller. The march sustains itself: the end of one walk starts
 * the next step, while OnUpdate watches for an enemy in attack range.
 */
#include "Game/controllers/ControllerTerracotta.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerTerracotta, ControllerMonster)

void ControllerTerracotta::Load(const LoadTable& table) {
    ControllerMonster::Load(table);
    attackRange_ = table.GetFloat("AttackRange", kDefaultAttackRange);
    marchRange_ = table.GetFloat("MarchRange", kDefaultMarchRange);
}

void ControllerTerracotta::RegisterStates() {
    // The base registration is needed for "Return", which ReturnToMonsterBehavior enters and which
    // is not added here.
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerTerracottaStateStartup(this));
    AddState("AttackMarch", new ControllerTerracottaStateAttackMarch(this));
}

void ControllerTerracotta::StartMarch() { SetState("AttackMarch", ControllerAIStateData()); }

void ControllerTerracotta::ReturnToMonsterBehavior() { SetState("Return", ControllerAIStateData()); }

float ControllerTerracotta::GetForwardDistance(uint32_t characterId) const {
    const Character* other = characterId ? Objects().GetObject<Character>(characterId) : nullptr;
    const Character* self = GetParentCharacter();
    if (!other || !self) return 0.0f;
    const WorldCoords& coords = self->GetCoords();
    // The projection drops any sideways offset: an enemy 3 ahead and 4 to the side counts as 3,
    // and one 2 behind gives -2, returned as 0.
    const float ahead = Dot(other->GetCoords().GetPosition() - coords.GetPosition(), coords.GetZAxis());
    return ahead < 0.0f ? 0.0f : ahead;
}

void ControllerTerracottaStateStartup::OnUpdate(int) {
    ControllerTerracotta& c = *GetController();
    const uint32_t enemy = c.GetMostHatedEnemy();
    if (!enemy) return;
    const float ahead = c.GetForwardDistance(enemy);
    // The march range is tested first. With ranges of 10 and 2, an enemy 1 ahead still starts the
    // march, whose next update turns to fighting. At the default march range of 0 this test never
    // passes, since the distance is never negative.
    if (ahead < c.GetMarchRange())
        c.StartMarch();
    else if (ahead < c.GetAttackRange())
        c.ReturnToMonsterBehavior();
}

void ControllerTerracottaStateAttackMarch::OnUpdate(int) {
    ControllerTerracotta& c = *GetController();
    const uint32_t enemy = c.GetMostHatedEnemy();
    if (enemy && c.GetForwardDistance(enemy) < c.GetAttackRange()) c.ReturnToMonsterBehavior();
}

void ControllerTerracottaStateAttackMarch::Step() {
    const Monster* self = GetCharacter();
    if (!self || stepping_) return;
    const WorldCoords& coords = self->GetCoords();
    // Each step is aimed from the current position and facing, so a turn between steps changes the
    // line of march.
    WorldVec3 next = coords.GetPosition();
    next.Translate(coords.GetZAxis() * ControllerTerracotta::kMarchStep);
    stepping_ = true;
    WalkTo(next, 0);
    stepping_ = false;
}

}  // namespace GAME
