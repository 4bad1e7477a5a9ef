/*
 * Runs an aura in two halves. The deciding side switches it on when the primary fires, sends one
 * instant result, and then sends a renewal from Update each time the pulse timer runs out.
 * TargetResult applies either kind: the instant one gives the bonus and fires nested skills, the
 * other hands the buff to each target's controller. The active flag, the timer and the stored
 * centre carry the state between calls, and Deactivate clears the flag for both ways of stopping.
 */
#include "Game/skills/SkillSecondary_BuffRadius.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/core/GameEngine.h"
#include "Game/core/ModuleEntry.h"
#include "Game/core/Utility.h"
#include "Game/skills/SkillBuffHelpers.h"
#include "Game/skills/SkillBuffTransfer.h"
#include "Game/skills/SkillProfile.h"
#include "Game/skills/SkillServicesBase.h"

namespace GAME {

GAME_DEFINE_CLASS(SkillSecondary_BuffRadius, SkillSecondary)

SkillSecondary_BuffRadius::SkillSecondary_BuffRadius() { typeText_ = "^bSecondary Buff Other in Radius"; }

// Two records are read in order: the buff record supplies the resources, then the skill's own
// table goes to LoadOriginalSkillResource. The file name is kept because TargetResult sends it as
// the buff's name.
void SkillSecondary_BuffRadius::Load(const LoadTable& table) {
    buffSkillName_ = MakeFileNameKey(table.GetString("buffSkillName", ""));
    SetResourceName(Name(buffSkillName_));
    const LoadTable* buff = buffSkillName_.empty() ? nullptr : Objects().LoadTableFile(buffSkillName_);
    // Without its buff record the aura has no profile and hands out nothing useful.
    if (buff) LoadResources(*buff);
    LoadOriginalSkillResource(table);
}

void SkillSecondary_BuffRadius::CollectFriends(const Character& caster, const WorldVec3& point,
                                               std::vector<uint32_t>& out) const {
    // The list is emptied before the engine check, so a caller never sees old ids, even when there
    // is no engine to search with.
    out.clear();
    if (!gGameEngine) return;
    SkillProfile_Modifiers data;
    GetSkillModifierData(data);
    gGameEngine->GetTargetsInRadius(caster.GetTeam(), point, data.targetRadius, out, 0, true);
}

void SkillSecondary_BuffRadius::PrimaryActivateNow(Character& character, uint32_t target,
                                                   const std::vector<uint32_t>& ids, const WorldVec3& point) {
    // The cascade runs once: a second run would fire the nested secondary
    // skills (a pet spawn, say) twice for one activation.
    SkillSecondary::PrimaryActivateNow(character, target, ids, point);
    // The cascade above has already run by this point, so nested skills hear the activation even
    // when this skill is disabled or is not the deciding side.
    SkillServicesBase* services = DecidingServices();
    if (!services) return;
    active_ = true;
    // Firing again while active restarts the full interval and moves the centre to the new point.
    pulseTimer_ = pulseInterval_;
    centre_ = point;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, true, false));
    NotifyUIOnActivate();
    std::vector<uint32_t> friends;
    // The instant result searches around the character's current position, whereas the later
    // pulses search around centre_, which stays where the primary fired.
    CollectFriends(character, character.GetCoords().GetPosition(), friends);
    if (!friends.empty())
        services->SendTargetResult(GetObjectId(), friends, character.GetCoords(), NewSeed(), 0, true);
}

void SkillSecondary_BuffRadius::Update(Character& character, int milliseconds) {
    Skill::Update(character, milliseconds);
    SkillServicesBase* services = Services();
    if (!services || !active_) return;
    pulseTimer_ -= milliseconds;
    // The timer is reset to the full interval and any overshoot is dropped. With 300 ms updates it
    // goes 1000, 700, 400, 100, -200, so the pulse comes after 1200 ms. The 1500 ms buff outlasts
    // that gap; raising the interval or cutting the duration can open holes between renewals.
    if (pulseTimer_ >= 1) return;
    pulseTimer_ = pulseInterval_;
    std::vector<uint32_t> friends;
    CollectFriends(character, centre_, friends);
    if (!friends.empty())
        services->SendTargetResult(GetObjectId(), friends, character.GetCoords(), NewSeed(), 0, false);
}

void SkillSecondary_BuffRadius::TargetResult(Character& caster, const std::vector<uint32_t>& ids,
                                             const WorldCoords& coords, unsigned int, unsigned int, bool instant) {
    if (ids.empty()) return;
    // One transfer is filled from the skill's current level and its first two modifiers, then
    // reused for every target, so all of them receive identical buff data.
    SkillBuffTransfer transfer;
    transfer.buffName = buffSkillName_;
    transfer.buffLevel = GetCurrentLevel();
    GetModifierInfo(0, transfer.modifierName1, transfer.modifierLevel1);
    GetModifierInfo(1, transfer.modifierName2, transfer.modifierLevel2);
    transfer.timeToLive = buffDuration_;
    transfer.casterId = caster.GetObjectId();
    const SkillProfile& profile = GetSkillProfile();
    for (uint32_t id : ids) {
        Character* target = Objects().GetObject<Character>(id);
        if (!target) continue;
        if (instant) {
            GiveSkillBonus(*this, *target);
            ActivateSecondarySkills(caster, 0, ids, coords.GetPosition());
        } else {
            target->ControllerAddSkillBuff(transfer, profile.GetQualifyingWeapons(),
                                           profile.GetQualifyingDualWeapons());
        }
    }
}

// The flag makes stopping idempotent: a second call returns false and sends no further update.
// Without services nothing changes either, as the flag is only set where services exist.
bool SkillSecondary_BuffRadius::Deactivate() {
    SkillServicesBase* services = Services();
    if (!active_ || !services) return false;
    active_ = false;
    services->SendSkillActiveUpdate(GetObjectId(), SkillActiveState(0, false, false));
    return true;
}

void SkillSecondary_BuffRadius::PrimaryStop(Character& character) {
    SkillSecondary::PrimaryStop(character);
    Deactivate();
}

void SkillSecondary_BuffRadius::StopSkill(Character&) {
    // The interface hears of the stop only if the aura was really on. PrimaryStop uses the same
    // Deactivate but sends no such notice.
    if (Deactivate()) NotifyUIOnDeactivate();
}

void SkillSecondary_BuffRadius::ReceiveActiveUpdate(Character& character, const SkillActiveState& state,
                                                    bool transition) {
    Skill::ReceiveActiveUpdate(character, state, transition);
    // A transition update skips the one-time sounds and the target effect, while the lasting world
    // effects and the speed refresh below follow the state in both cases.
    if (!transition) {
        PlayActivatedSounds(character.GetCoords().GetPosition(), state.skillActive);
        if (state.skillActive) CreateTargetFx(character.GetCoords());
    }
    ApplyActiveWorldVisualEffects(character, state.skillActive);
    if (GetManager()) GetManager()->SetSpeedUpdateNeeded();
}

}  // namespace GAME
