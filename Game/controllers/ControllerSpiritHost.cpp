#include "Game/controllers/ControllerSpiritHost.h"

#include "Engine/Engine.h"
#include "Engine/LoadTable.h"
#include "Engine/Name.h"
#include "Game/characters/Team.h"
#include "Game/controllers/ControllerSpirit.h"

namespace GAME {

GAME_DEFINE_CLASS(ControllerSpiritHost, ControllerMonster)

void ControllerSpiritHost::Load(const LoadTable& table) {
    ControllerMonster::Load(table);
    spiritThatCanAnimateMe_ = table.GetString("spiritThatCanAnimateMe", "");
}

void ControllerSpiritHost::RegisterStates() {
    ControllerMonster::RegisterStates();
    AddState("Startup", new ControllerSpiritHostStateStartup(this));
    AddState("Animate", new ControllerSpiritHostStateAnimate(this));
}

void ControllerSpiritHost::SetStateAnimate() {
    ++animateSwitches_;
    SetState("Animate", ControllerAIStateData());
}

bool ControllerSpiritHost::IsAvailableToAnimate() const {
    if (animated_) return false;
    const Monster* spirit = Objects().GetObject<Monster>(animator_);
    return !spirit || !spirit->IsAlive();
}

void ControllerSpiritHostState::SetAnimated(bool animated) {
    GetController()->SetAnimated(animated);
    if (SpiritHost* host = GetCharacter()) host->SetAnimated(animated);
}

void ControllerSpiritHostStateStartup::OnBegin() {
    const SpiritHost* host = GetCharacter();
    if (host && host->IsAnimated()) {
        // Restored risen: it never sits down again.
        SetAnimated(true);
        SetState("Idle", ControllerAIStateData());
        return;
    }
    PlayAnimation(AnimationSet_Special, Name("StatueSit"), 1.0f, false, 0);
    ControllerSpiritHost& c = *GetController();
    c.SetCausesAnger(false);
    c.SetInvincible(true);
    c.SetTeam(TeamManager::InvisibleTeam());
}

void ControllerSpiritHostStateStartup::Attacked(uint32_t attackerId) {
    const Character* attacker = Objects().GetObject<Character>(attackerId);
    if (attacker && Objects().GetObject<ControllerSpirit>(attacker->GetControllerId())) {
        SetAnimated(true);
        SetState("Animate", ControllerAIStateData());
        return;
    }
    gEngine->Log(2, "ControllerSpiritHostStateStartup - failed to animate");
}

void ControllerSpiritHostStateAnimate::OnBegin() {
    ControllerSpiritHost& c = *GetController();
    c.SetCausesAnger(true);
    c.SetInvincible(false);
    c.SetTeam(TeamManager::DefaultMonsterTeam());
    PlayAnimation(AnimationSet_Special, Name("StatueRise"), 1.0f, false, 0);
}

void ControllerSpiritHostStateAnimate::HandleEvent(const Name& event) {
    static const Name kEnd("End");
    if (!(event == kEnd)) return;
    SetState("Idle", ControllerAIStateData());
    SetAnimated(true);
}

}  // namespace GAME
