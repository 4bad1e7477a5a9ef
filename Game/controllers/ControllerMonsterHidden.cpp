/*
 * Keeps a monster in hiding until a foe comes near its body, then brings it out and sends it after
 * that foe. OnBegin clears target_ and idles, unless the monster has already come out; OnUpdate
 * searches and, on a hit, stores the foe in target_ and starts the spawn animation; HandleEvent
 * answers that animation's end with a taunt and the pursuit. A non-zero target_ thus marks the
 * time of emerging, when no further search is made.
 */
#include "Game/controllers/ControllerMonsterHidden.h"

#include <vector>

#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Engine/World.h"
#include "Game/characters/AnimationSet.h"
#include "Game/characters/Team.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerMonsterHidden, ControllerMonster)

namespace {
constexpr float kTauntAnger = 100.0f;
}

void ControllerMonsterHidden::Load(const LoadTable& table) {
    appearDistance_ = table.GetFloat("appearDistance", kDefaultAppearDistance);
}

void ControllerMonsterHidden::RegisterStates() {
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerMonsterStateHidden(this));
}

void ControllerMonsterStateHidden::OnBegin() {
    Monster* monster = GetCharacter();
    if (monster && monster->GetPoppedOut()) {
        SetState("Idle", ControllerAIStateData());
        return;
    }
    target_ = 0;
    LongIdle();
}

void ControllerMonsterStateHidden::OnUpdate(int) {
    if (target_) return;
    Monster* monster = GetCharacter();
    if (!monster) return;
    // Seen from where it was placed, however far it has wandered since.
    const WorldCoords& spawn = monster->GetSpawnPoint();
    std::vector<Character*> characters;
    GetObjectsInSphere(characters, monster->GetCoords().GetRegion(),
                       Sphere(spawn.GetRegionCoords().origin, GetViewDistance()));
    const Team team = monster->GetTeam();
    std::erase_if(characters, [&](const Character* c) { return !TeamManager::IsFoe(c->GetTeam(), team); });
    const Character* foe = GetController()->FindClosest(characters);
    if (!foe) return;
    // The search sphere sits on the spawn point, but this distance runs from where the monster is
    // now. With the default of 5, a foe at 4.9 brings it out and one at exactly 5 does not.
    const float distance = (foe->GetCoords().GetPosition() - monster->GetCoords().GetPosition()).Length();
    if (!(distance < GetController()->GetAppearDistance())) return;
    target_ = foe->GetObjectId();
    PlayAnimation(AnimationSet_Spawn, Name(), 1.0f, false, 0);
    monster->SetPoppedOut(true);
}

void ControllerMonsterStateHidden::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    // While target_ is still 0, an "End" does not come from the emergence and must not start a
    // pursuit.
    if (!target_ || !(event == kEnd)) return;
    ControllerMonsterHidden& c = *GetController();
    c.TauntMe(kTauntAnger, target_);
    SetState("Pursue", ControllerAIStateData(target_, 0, c.ChooseBestSkill(target_, false), WorldVec3()));
}

}  // namespace GAME
