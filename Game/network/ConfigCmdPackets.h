/*
 * Declares most of its packet classes from one table, whose rows give a class, its code and its
 * fields; the source file expands the same rows for definitions and registration. The record kinds
 * come first because rows name them as field types. The one packet whose layout varies is a
 * handwritten class at the end. Sender and receiver need the same rows: changing a code, a kind or
 * the order of fields changes what the bytes mean to the other side.
 */
#pragma once
// The packets in which command objects travel: each names the object the
// command runs on (its parent id) and carries the command's arguments.
#include <cstdint>
#include <string>

#include "Game/characters/Team.h"
#include "Game/network/PacketFields.h"
#include "Game/skills/SkillState.h"

namespace GAME {

// Naming the underlying type lets the enum be used as a field type here without its list of
// values. The full definition has to state int32_t as well, or the two declarations conflict.
enum class EquipLocations : int32_t;

namespace PacketField {
// A Team as its 12 bytes lie: major, minor, the initialised byte, 3 zero bytes.
GAME_PACKET_FIELD_KIND(TeamRecord, Plain<Team>)
// A SkillState in 8 bytes: level, the enabled byte, 3 zero bytes.
GAME_PACKET_FIELD_KIND(SkillStateRecord, Plain<SkillState>)
// A SkillActiveState in 8 bytes: sub level, the active and transition bytes, 2 zero bytes.
GAME_PACKET_FIELD_KIND(SkillActiveStateRecord, Plain<SkillActiveState>)
}  // namespace PacketField

// (Class, code, fields after the parent id in wire order: (kind, member, labels)).
#define GAME_CONFIG_CMD_PACKETS(X)                                                                           \
    X(AttachItemConfigCmdPacket, 79, (U32, itemId, "Item ID: "),                                             \
      (Enum<EquipLocations>, equipLocation, "Equip Location: "))                                             \
    X(DetachItemConfigCmdPacket, 80, (U32, itemId, "Item ID: "))                                             \
    X(ReleasePetConfigCmdPacket, 81, (U32, petId, "Pet ID: "))                                               \
    X(DropItemConfigCmdPacket, 82, (U32, itemId, "Item ID: "), (F32, x, "X: "), (F32, z, "Z: "))             \
    X(DropItemFromEquipLocConfigCmdPacket, 83, (U32, itemId, "Item ID: "),                                   \
      (Enum<EquipLocations>, equipLocation, "Equip Location: "), (Bool, toss, "Toss: "))                     \
    X(UseItemConfigCmdPacket, 84, (U32, itemId, "Item ID: "), (Bool, destroy, "Destory: "))                  \
    X(UseRelicConfigCmdPacket, 85, (U32, relicId, "Relic ID: "), (U32, itemId, "Item ID: "))                 \
    X(PickupItemConfigCmdPacket, 86, (Id, itemId, "Item ID: "))                                              \
    X(CreateRemoveSkillBuffConfigCmdPacket, 87, (U32, skillId, "Skill ID: "), (U32, level, "Level: "),       \
      (U32, modifierLevel1, "Mod Level 1: "), (U32, modifierLevel2, "Mod Level 2: "),                        \
      (Path, skillName, "Skill Name: "), (Path, modifierName1, "Mod Name 1: "),                              \
      (Path, modifierName2, "Mod Name 2: "), (I32, timeToLive, "Time To Live: "),                            \
      (U32, casterId, "Caster ID: "))                                                                        \
    X(IncBaseStrengthConfigCmdPacket, 89)                                                                    \
    X(IncBaseDexterityConfigCmdPacket, 90)                                                                   \
    X(IncBaseIntelligenceConfigCmdPacket, 91)                                                                \
    X(IncBaseLifeConfigCmdPacket, 92, (I32, increment, "Increment Amount: "))                                \
    X(IncBaseManaConfigCmdPacket, 93, (I32, increment, "Increment Amount: "))                                \
    X(ReleaseTrapConfigCmdPacket, 94)                                                                        \
    X(ReleaseStunConfigCmdPacket, 95)                                                                        \
    X(ReleaseImmobilizeConfigCmdPacket, 96)                                                                  \
    X(CreateProjectileConfigCmdPacket, 97, (U16, skillNumber, "Skill Number: "),                             \
      (U32, projectileId, "Projectile ID: "), (U32, weaponId, "Weapon ID: "), (Coords, origin, "Origin: "),  \
      (IdNullable, targetId, "Target ID: "), (Vec3, targetPoint, "Point: "), (Seed, seed, "Seed: "),         \
      (I32, hitIteration, "Hit Iteration:"))                                                                 \
    X(SpawnObjectConfigCmdPacket, 98, (U16, skillNumber, "Skill Number: "), (Coords, origin, "Origin: "),    \
      (U32, targetId, "Target Id: "), (CoordsVec, spawnCoords, "Spawn Coords:", "Coords "),                  \
      (IdVec, spawnIds, "Spawn IDs:", "Id "), (Seed, value))                                                 \
    X(SkillStateUpdateConfigCmdPacket, 99, (U16, skillNumber, "Skill Number: "),                             \
      (SkillStateRecord, state, "Level: ", "Enabled: "))                                                     \
    X(SkillActiveStateUpdateConfigCmdPacket, 100, (U16, skillNumber, "Skill Number: "),                      \
      (SkillActiveStateRecord, activeState, "Sub Level: ", "Active: ", "Transition: "))                      \
    X(RemoveInventoryItemConfigCmdPacket, 101, (U32, itemId, "Item ID: "))                                   \
    X(FixedItemStateChangeConfigCmdPacket, 102, (U32, state, "State:     "),                                 \
      (IdNullable, targetId, "Target ID: "), (Bool, doSound, "Do Sound:  "))                                 \
    X(FixedItemTargetConfigCmdPacket, 103, (Id, primaryTargetId, "Primary Target ID: "),                     \
      (Ids, targets, "Secondary Target IDs:", "Target "))                                                    \
    X(FixedItemSkillTargetConfigCmdPacket, 104, (Id, primaryTargetId, "Primary Target ID: "),                \
      (Ids, targets, "Skill Target IDs:", "Target "))                                                        \
    X(StrategicMovementTargetConfigCmdPacket, 105, (Ids, targets, "Target IDs:", "Target "))                 \
    X(PlaySoundConfigCmdPacket, 115, (U32, soundIndex, "Sound Index: "))                                     \
    X(RequestAllyAttackConfigCmdPacket, 116, (Id, requesterId, "Requester ID: "),                            \
      (U32, targetId, "Target ID: "))                                                                        \
    X(RequestAllyMoveConfigCmdPacket, 117, (Id, requesterId, "Requester ID: "),                              \
      (Vec3, targetPoint, "Target point: "))                                                                 \
    X(ShowCharacterConfigCmdPacket, 118, (Bool, visible, "Visible: "))                                       \
    X(StartStopDamageEffectConfigCmdPacket, 119, (Bool, start, "Start: "), (I32, effectType, "Type: "))      \
    X(ActivateSkillConfigCmdPacket, 120, (U16, skillIndex, "Skill Index: "), (Id, targetId, "Target ID: "),  \
      (Vec3, targetPoint, "Target Point: "))                                                                 \
    X(QuestMoveCompletedConfigCmdPacket, 121)                                                                \
    X(QuestAnimationCompletedConfigCmdPacket, 122)                                                           \
    X(DisableTyphonSkillEffectsConfigCmdPacket, 123)                                                         \
    X(SetCausesAngerConfigCmdPacket, 124, (Bool, causesAnger, "CausesAnger: "))                              \
    X(SetInvincibleConfigCmdPacket, 125, (Bool, invincible, "Invincible: "))                                 \
    X(SetTeamConfigCmdPacket, 126, (TeamRecord, team))

// Turns the rows into classes. A row without fields, such as code 94, carries the parent id alone:
// the code itself is the whole order. Row 84 adds an item id and a bool behind the parent id, in
// that order. Codes need not be consecutive, but each has to stay unique; 88 is skipped in the
// rows because the class below holds it. A new row also gets a registration from the source file,
// yet its packets are dropped on receipt until a command maker is named for the class there.
GAME_CONFIG_CMD_PACKETS(GAME_DECLARE_OBJECT_PACKET)

// The outcome of a skill's targeting (code 88). A leading flag byte says
// which parts follow: the hit iteration (one byte) when it is not 0, and the
// targets as one id when there is one, as a list when there are more.
class SkillTargetResultConfigCmdPacket : public ObjectInteractionPacket {
public:
    // Handed to the base class by the constructor and used again as the key of the registration,
    // so both follow from this one number. It must not reappear in a table row.
    static constexpr int32_t kType = 88;
    // The packet may travel either way, so a client can send it too; its registration therefore
    // names the gate for client commands.
    static constexpr PacketDirection kDirection = PacketDirection::Both;
    // Each flag is a bit of its own, so they combine by adding: a weapon hit on one target without
    // a hit iteration is 1 + 4 = 5. The values are part of the wire format, and renumbering them
    // breaks reading between differing builds.
    static constexpr unsigned char Flag_UseWeapon = 1;
    static constexpr unsigned char Flag_HitIteration = 2;
    // Set for exactly one target, which then follows as a bare id of 32 bits. With no targets
    // neither this flag nor the next is set, and nothing follows the other parts.
    static constexpr unsigned char Flag_SingleTarget = 4;
    // Set from two targets up. The reader tests this flag before the single one, so the list form
    // wins if both are present.
    static constexpr unsigned char Flag_MultipleTargets = 8;

    SkillTargetResultConfigCmdPacket() : ObjectInteractionPacket(kType) {}
    unsigned int PrepareOutBuffer() override;
    // Has to mirror PrepareOutBuffer part by part. The flag byte is read first because it alone
    // tells whether a hit iteration and targets are there to be read.
    void CopyInbound(const unsigned char* data, int length) override;
    std::string GetPacketDescription(bool verbose) override;

    // Wider than what travels: only the low 16 bits are sent, so numbers up to 65535 arrive
    // unchanged and 65536 would arrive as 0.
    unsigned int skillNumber = 0;
    unsigned short seed = 0;
    // Sent whatever useWeapon says, so the flag, and not a missing id, tells the receiver whether
    // the weapon counts.
    uint32_t weaponId = 0;
    WorldCoords origin;
    // Travels as its low byte and is read back as a signed byte.
    int32_t hitIteration = 0;
    // The list is built with a pointer to the packet that holds it, and CopyInbound asks it for
    // new ids instead of making them on its own. Its size when the packet is written picks the
    // wire form: 0 sends nothing, 1 a single id, 2 or more the list.
    SmartObjectIdListNullable targets{this};
    // Has no byte of its own: it travels only as the lowest bit of the flag byte.
    bool useWeapon = false;
};

}  // namespace GAME
