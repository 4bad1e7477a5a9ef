/*
 * Links a god statue to the boss: a strike by the boss gives it the god's skills and effect, and
 * the statue's death tells a boss nearby that the god is lost. The god index read in Load is what
 * both messages carry.
 */
#include "Game/characters/TyphonStatue.h"

#include <vector>

#include "Engine/LoadTable.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Game/characters/Typhon.h"
#include "Game/controllers/ControllerTyphon.h"

namespace GAME {

GAME_DEFINE_CLASS(TyphonStatue, Monster)

TyphonStatue::~TyphonStatue() {
    burst_.UnLoad();
    burst_.SetParent(0);
    if (SoundPak* sound = GetBurstSound()) Objects().DestroyObjectEx(sound, "Project/Game/TyphonStatue", __LINE__);
}

void TyphonStatue::Load(const LoadTable& record) {
    Monster::Load(record);
    god_ = GodNameToIndex(record.GetString("skillGodName", ""));
    burst_.LoadFromDatabase(record.GetString("frameBurstEffect", ""));
    burst_.SetParent(GetObjectId());
    const std::string sound = record.GetString("burstSound", "");
    if (!sound.empty())
        if (SoundPak* pak = Objects().CreateObjectFromFile<SoundPak>(sound)) burstSoundId_ = pak->GetObjectId();
}

void TyphonStatue::PreLoad(bool flag) {
    Monster::PreLoad(flag);
    burst_.PreLoad();
}

void TyphonStatue::InitialUpdate() {
    Monster::InitialUpdate();
    // Set after the monster's own update so that this team is the one that stays. Major 1 is
    // hostile, which Team::IsFoe treats as a foe of every team.
    Team hostile;
    hostile.Set(1, 0);
    SetTeam(hostile);
}

SoundPak* TyphonStatue::GetBurstSound() const {
    return burstSoundId_ ? Objects().GetObject<SoundPak>(burstSoundId_) : nullptr;
}

void TyphonStatue::UnderAttack(uint32_t attackerId) {
    Character::UnderAttack(attackerId);
    auto* boss = Objects().GetObject<Typhon>(attackerId);
    // Other attackers stop here, and so does Typhon2, which does not derive from Typhon.
    if (!boss) return;
    auto* controller = Objects().GetObject<ControllerTyphon>(boss->GetControllerId());
    if (!controller) return;
    controller->SetGodSkills(god_);
    boss->EnableGodSkillEffect(god_);
    // Switched off first so that a second strike enables the burst afresh even if it is still on.
    burst_.Enable(false);
    burst_.Enable(true);
    if (SoundPak* sound = GetBurstSound()) sound->Play(GetPosition(), false, true);
}

void TyphonStatue::CharacterIsDying() {
    Monster::CharacterIsDying();
    const WorldVec3 centre = GetPathPosition();
    std::vector<Typhon*> bosses;
    GetObjectsInSphere(bosses, centre.GetRegion(), Sphere(centre.GetRegionPosition(), kBossSearchRadius));
    // Only the first boss in the list is told, even when the search finds several.
    if (!bosses.empty()) bosses.front()->StatueDestroyed(god_);
}

}  // namespace GAME
