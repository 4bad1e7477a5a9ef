#pragma once
// The commands addressed to one character that every machine must run alike.
// Each is one row of the table below; its class, its packet form and its
// registration for the receive path are generated from the row.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Actor.h"
#include "Engine/RecycledStorage.h"
#include "Engine/Region.h"
#include "Game/characters/Team.h"
#include "Game/skills/SkillState.h"

namespace GAME {

class Character;
class Typhon;
enum class CombatAttributeType : int32_t;
enum class EquipLocations : int32_t;

// The target of a command that acts whether or not its actor still exists.
struct AnyTarget {};

// A row: (command, class the target is looked up as, the packet that carries
// it, its fields, what Execute does with the target found). The fields follow
// the target id in the constructor, in their order; each is F(type, name), and
// the packet has a member of the same name. Execute does nothing when the
// target is missing or of another class. Item commands act only on an item
// the target holds.
#define GAME_CHAR_CONFIG_COMMANDS(X)                                                                              \
    X(DropItemConfigCmd, Character, DropItemConfigCmdPacket, GAME_DROP_ITEM_FIELDS,                              \
      CharConfigCommands::DropItem(target, itemId, x, z))                                                         \
    X(UseItemConfigCmd, Character, UseItemConfigCmdPacket, GAME_USE_ITEM_FIELDS,                                 \
      CharConfigCommands::UseItem(target, itemId))                                                                \
    X(UseRelicConfigCmd, Character, UseRelicConfigCmdPacket, GAME_USE_RELIC_FIELDS,                              \
      if (target.HasItem(relicId) && target.HasItem(itemId)) target.UseRelic(relicId, itemId))                    \
    X(AttachItemConfigCmd, Character, AttachItemConfigCmdPacket, GAME_ATTACH_ITEM_FIELDS,                        \
      CharConfigCommands::AttachItem(target, itemId, equipLocation))                                               \
    X(DetachItemConfigCmd, Character, DetachItemConfigCmdPacket, GAME_ITEM_ID_FIELDS,                            \
      target.DetachItemAction(itemId))                                                                            \
    X(ReleasePetConfigCmd, Character, ReleasePetConfigCmdPacket, GAME_RELEASE_PET_FIELDS,                        \
      CharConfigCommands::ReleasePet(target, petId))                                                              \
    X(DropItemFromEquipLocationConfigCmd, Character, DropItemFromEquipLocConfigCmdPacket,                        \
      GAME_DROP_FROM_EQUIP_FIELDS, CharConfigCommands::DropFromEquipLocation(target, itemId, equipLocation, toss)) \
    X(SkillTargetResultConfigCmd, Character, SkillTargetResultConfigCmdPacket, GAME_TARGET_RESULT_FIELDS,        \
      target.SkillTargetResult(skillNumber, targets, origin, seed, weaponId, useWeapon, hitIteration))            \
    X(IncrementBaseStrengthConfigCmd, Character, IncBaseStrengthConfigCmdPacket, GAME_NO_FIELDS,                 \
      target.IncrementBaseStrength())                                                                             \
    X(IncrementBaseDexterityConfigCmd, Character, IncBaseDexterityConfigCmdPacket, GAME_NO_FIELDS,               \
      target.IncrementBaseDexterity())                                                                            \
    X(IncrementBaseIntelligenceConfigCmd, Character, IncBaseIntelligenceConfigCmdPacket, GAME_NO_FIELDS,         \
      target.IncrementBaseIntelligence())                                                                         \
    X(IncrementBaseLifeConfigCmd, Character, IncBaseLifeConfigCmdPacket, GAME_INCREMENT_FIELDS,                  \
      if (increment == 0) target.IncrementBaseLife(); else target.IncrementBaseLife(increment))                   \
    X(IncrementBaseManaConfigCmd, Character, IncBaseManaConfigCmdPacket, GAME_INCREMENT_FIELDS,                  \
      if (increment == 0) target.IncrementBaseMana(); else target.IncrementBaseMana(increment))                   \
    X(ReleaseTrapConfigCmd, Character, ReleaseTrapConfigCmdPacket, GAME_NO_FIELDS, target.ReleaseTrap())         \
    X(ReleaseStunConfigCmd, Character, ReleaseStunConfigCmdPacket, GAME_NO_FIELDS, target.ReleaseStun())         \
    X(ReleaseImmobilizeConfigCmd, Character, ReleaseImmobilizeConfigCmdPacket, GAME_NO_FIELDS,                   \
      target.ReleaseImmobilize())                                                                                 \
    X(CreateProjectileConfigCmd, Character, CreateProjectileConfigCmdPacket, GAME_CREATE_PROJECTILE_FIELDS,      \
      target.CreateProjectile(skillNumber, weaponId, origin, targetId, targetPoint, projectileId, seed,           \
                              hitIteration))                                                                      \
    X(SkillStateUpdateConfigCmd, Character, SkillStateUpdateConfigCmdPacket, GAME_STATE_UPDATE_FIELDS,           \
      target.SkillStateUpdateCommand(skillNumber, state))                                                         \
    X(SkillActiveStateUpdateConfigCmd, Character, SkillActiveStateUpdateConfigCmdPacket,                         \
      GAME_ACTIVE_UPDATE_FIELDS, target.SkillActiveStateUpdateCommand(skillNumber, activeState))                  \
    X(RemoveInventoryItemConfigCmd, Character, RemoveInventoryItemConfigCmdPacket, GAME_ITEM_ID_FIELDS,          \
      CharConfigCommands::RemoveInventoryItem(target, itemId))                                                    \
    X(CreateRemoveSkillBuffConfigCmd, Character, CreateRemoveSkillBuffConfigCmdPacket, GAME_BUFF_FIELDS,         \
      target.CreateRemoveSkillBuff(skillId, skillName, level, modifierName1, modifierLevel1, modifierName2,       \
                                   modifierLevel2, timeToLive, casterId))                                         \
    X(CharPickUpConfigCmd, AnyTarget, PickupItemConfigCmdPacket, GAME_ITEM_ID_FIELDS,                            \
      CharConfigCommands::PickUp(GetActorId(), itemId))                                                           \
    X(PlaySoundConfigCmd, Character, PlaySoundConfigCmdPacket, GAME_PLAY_SOUND_FIELDS,                           \
      target.OnPlayNetSound(soundIndex))                                                                          \
    X(RequestAllyAttackConfigCmd, Character, RequestAllyAttackConfigCmdPacket, GAME_ALLY_ATTACK_FIELDS,          \
      target.RequestAttack(requesterId, targetId))                                                                \
    X(RequestAllyMoveConfigCmd, Character, RequestAllyMoveConfigCmdPacket, GAME_ALLY_MOVE_FIELDS,                \
      target.RequestMove(requesterId, targetPoint))                                                               \
    X(ShowCharacterConfigCmd, Character, ShowCharacterConfigCmdPacket, GAME_SHOW_FIELDS,                         \
      target.SetVisibility(visible))                                                                              \
    X(StartStopDamageEffectConfigCmd, Character, StartStopDamageEffectConfigCmdPacket, GAME_DAMAGE_EFFECT_FIELDS, \
      if (start) target.StartDamageEffect(effectType); else target.StopDamageEffect(effectType))                  \
    X(ActivateSkillConfigCmd, Character, ActivateSkillConfigCmdPacket, GAME_ACTIVATE_SKILL_FIELDS,               \
      CharConfigCommands::ActivateSkill(target, skillIndex, targetId, targetPoint))                               \
    X(QuestMoveCompletedConfigCmd, Character, QuestMoveCompletedConfigCmdPacket, GAME_NO_FIELDS,                 \
      target.SendQuestMoveCompletedEvent())                                                                       \
    X(QuestAnimationCompletedConfigCmd, Character, QuestAnimationCompletedConfigCmdPacket, GAME_NO_FIELDS,       \
      target.SendQuestAnimationCompletedEvent())                                                                  \
    X(DisableTyphonSkillEffectsConfigCmd, Typhon, DisableTyphonSkillEffectsConfigCmdPacket, GAME_NO_FIELDS,      \
      CharConfigCommands::DisableTyphonSkillEffects(target))                                                      \
    X(SetCausesAngerConfigCmd, Character, SetCausesAngerConfigCmdPacket, GAME_CAUSES_ANGER_FIELDS,               \
      target.SetCausesAnger(causesAnger))                                                                         \
    X(SetInvincibleConfigCmd, Character, SetInvincibleConfigCmdPacket, GAME_INVINCIBLE_FIELDS,                   \
      target.SetInvincible(invincible))                                                                           \
    X(SetTeamConfigCmd, Character, SetTeamConfigCmdPacket, GAME_TEAM_FIELDS, target.SetTeam(team))              \
    X(SpawnObjectConfigCmd, Character, SpawnObjectConfigCmdPacket, GAME_SPAWN_OBJECT_FIELDS,                     \
      target.SkillSpawnObject(skillNumber, origin, targetId, spawnCoords, spawnIds, value))

#define GAME_NO_FIELDS(F)
#define GAME_ITEM_ID_FIELDS(F) F(uint32_t, itemId)
#define GAME_DROP_ITEM_FIELDS(F) F(uint32_t, itemId) F(float, x) F(float, z)
#define GAME_USE_ITEM_FIELDS(F) F(uint32_t, itemId) F(bool, destroy)
#define GAME_USE_RELIC_FIELDS(F) F(uint32_t, relicId) F(uint32_t, itemId)
#define GAME_ATTACH_ITEM_FIELDS(F) F(uint32_t, itemId) F(EquipLocations, equipLocation)
#define GAME_RELEASE_PET_FIELDS(F) F(uint32_t, petId)
#define GAME_DROP_FROM_EQUIP_FIELDS(F) F(uint32_t, itemId) F(EquipLocations, equipLocation) F(bool, toss)
#define GAME_TARGET_RESULT_FIELDS(F)                                                                   \
    F(uint32_t, skillNumber) F(std::vector<uint32_t>, targets) F(WorldCoords, origin) F(uint16_t, seed) \
    F(uint32_t, weaponId) F(bool, useWeapon) F(int32_t, hitIteration)
#define GAME_INCREMENT_FIELDS(F) F(int32_t, increment)
#define GAME_CREATE_PROJECTILE_FIELDS(F)                                                                \
    F(uint32_t, skillNumber) F(uint32_t, weaponId) F(WorldCoords, origin) F(uint32_t, targetId)        \
    F(WorldVec3, targetPoint) F(uint32_t, projectileId) F(uint16_t, seed) F(int32_t, hitIteration)
#define GAME_STATE_UPDATE_FIELDS(F) F(uint32_t, skillNumber) F(SkillState, state)
#define GAME_ACTIVE_UPDATE_FIELDS(F) F(uint32_t, skillNumber) F(SkillActiveState, activeState)
#define GAME_BUFF_FIELDS(F)                                                                              \
    F(uint32_t, skillId) F(std::string, skillName) F(uint32_t, level) F(std::string, modifierName1)     \
    F(uint32_t, modifierLevel1) F(std::string, modifierName2) F(uint32_t, modifierLevel2)               \
    F(int32_t, timeToLive) F(uint32_t, casterId)
#define GAME_PLAY_SOUND_FIELDS(F) F(uint32_t, soundIndex)
#define GAME_ALLY_ATTACK_FIELDS(F) F(uint32_t, requesterId) F(uint32_t, targetId)
#define GAME_ALLY_MOVE_FIELDS(F) F(uint32_t, requesterId) F(WorldVec3, targetPoint)
#define GAME_SHOW_FIELDS(F) F(bool, visible)
#define GAME_DAMAGE_EFFECT_FIELDS(F) F(bool, start) F(CombatAttributeType, effectType)
#define GAME_ACTIVATE_SKILL_FIELDS(F) F(uint32_t, skillIndex) F(uint32_t, targetId) F(WorldVec3, targetPoint)
#define GAME_CAUSES_ANGER_FIELDS(F) F(bool, causesAnger)
#define GAME_INVINCIBLE_FIELDS(F) F(bool, invincible)
#define GAME_TEAM_FIELDS(F) F(Team, team)
#define GAME_SPAWN_OBJECT_FIELDS(F)                                                                      \
    F(uint32_t, skillNumber) F(WorldCoords, origin) F(uint32_t, targetId) F(std::vector<WorldCoords>, spawnCoords) \
    F(std::vector<uint32_t>, spawnIds) F(uint16_t, value)

// A command's list fields take the storage that the lists of commands gone
// gave back (a blow makes one), so that commands allocate nothing once warm.
// The spare lists stay with their thread.
inline constexpr size_t kSpareCommandLists = 64;
template <class T>
std::vector<std::vector<T>>& SpareCommandLists() {
    // Never freed: commands may go at exit, after the thread's objects.
    static thread_local auto* spares = [] {
        auto* lists = new std::vector<std::vector<T>>();
        lists->reserve(kSpareCommandLists);
        return lists;
    }();
    return *spares;
}
template <class T>
const T& CommandFieldCopy(const T& value) {
    return value;
}
template <class T>
std::vector<T> CommandFieldCopy(const std::vector<T>& value) {
    std::vector<std::vector<T>>& spares = SpareCommandLists<T>();
    if (value.empty()) return value;
    if (spares.empty()) {
        NoteRecycledGrowth();
        return value;
    }
    std::vector<T> list = std::move(spares.back());
    spares.pop_back();
    if (list.capacity() < value.size()) NoteRecycledGrowth();
    list.assign(value.begin(), value.end());
    return list;
}
template <class T>
void GiveBackCommandField(T&) {}
template <class T>
void GiveBackCommandField(std::vector<T>& list) {
    std::vector<std::vector<T>>& spares = SpareCommandLists<T>();
    if (list.capacity() > 0 && spares.size() < kSpareCommandLists) spares.push_back(std::move(list));
}

#define GAME_CHAR_CONFIG_MEMBER(type, name) type name{};
// Trailing fields may be left out (0): the one-argument forms of the increment commands.
#define GAME_CHAR_CONFIG_PARAM(type, name) , const type& name##Value = {}
#define GAME_CHAR_CONFIG_INIT(type, name) , name(CommandFieldCopy(name##Value))
#define GAME_CHAR_CONFIG_GIVE_BACK(type, name) GiveBackCommandField(name);

// Copyable field by field; the command's flag (the base's second field) is set.
#define GAME_DECLARE_CHAR_CONFIG_COMMAND(Command, Target, Packet, FIELDS, ACTION) \
    class Command : public ActorConfigCommand {                                   \
    public:                                                                       \
        explicit Command(uint32_t targetId FIELDS(GAME_CHAR_CONFIG_PARAM))        \
            : ActorConfigCommand(targetId) FIELDS(GAME_CHAR_CONFIG_INIT) {        \
            SetEnabled(true);                                                     \
        }                                                                         \
        Command(const Command&) = default;                                        \
        ~Command() override { FIELDS(GAME_CHAR_CONFIG_GIVE_BACK) }                \
        void Execute() override;                                                  \
        /* The packet with the target as its parent and every field (owned by the caller). */ \
        NetPacket* GetNetPacket() override;                                       \
        bool RunsOnArrival() const override;                                      \
        bool RunsAfterWhatWaits() const override;                                 \
        FIELDS(GAME_CHAR_CONFIG_MEMBER)                                           \
    };

GAME_CHAR_CONFIG_COMMANDS(GAME_DECLARE_CHAR_CONFIG_COMMAND)

#undef GAME_DECLARE_CHAR_CONFIG_COMMAND

// The command a received packet carries, for the packet catalogue's registration.
#define GAME_DECLARE_CHAR_CONFIG_MAKER(Command, Target, Packet, FIELDS, ACTION) \
    ActorConfigCommand* Make##Command(const NetPacket& received);
GAME_CHAR_CONFIG_COMMANDS(GAME_DECLARE_CHAR_CONFIG_MAKER)
#undef GAME_DECLARE_CHAR_CONFIG_MAKER

// The steps of the commands that do more than one call.
namespace CharConfigCommands {
// An item the target holds goes where it is worn; already worn there (a
// copy whose owner's replica put it on before the command came), it stays.
void AttachItem(Character& target, uint32_t itemId, EquipLocations location);
void DropItem(Character& target, uint32_t itemId, float x, float z);
// A one-shot item is spent by its use, whatever the sender says of it.
void UseItem(Character& target, uint32_t itemId);
// Only a monster whose leader is the target is released.
void ReleasePet(Character& target, uint32_t petId);
void DropFromEquipLocation(Character& target, uint32_t itemId, EquipLocations location, bool toss);
// The item leaves the target and is destroyed.
void RemoveInventoryItem(Character& target, uint32_t itemId);
// An item lying in the world goes to the player unless the player holds one of
// its record and it cannot be held twice; the item is free to pick up again after.
void PickUp(uint32_t playerId, uint32_t itemId);
void ActivateSkill(Character& target, uint32_t reference, uint32_t targetId, const WorldVec3& point);
void DisableTyphonSkillEffects(Typhon& target);
}  // namespace CharConfigCommands

}  // namespace GAME
