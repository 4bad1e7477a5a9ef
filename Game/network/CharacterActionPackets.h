/*
 * Keeps one table of the character action packets, from which the classes are declared here and,
 * in the source file, defined and registered by expanding the same rows with other macros. A row's
 * code becomes the class's kType, which the performer switches on to rebuild the action. The order
 * of a row's fields is their order on the wire, so moving, adding or retyping one changes the
 * format, and all machines of a game must share the same table.
 */
#pragma once
// The packets in which character actions travel, one per action kind. The
// engine's base carries the pre-move part; these carry the acting character
// and the action's own arguments.
#include <cstdint>
#include <string>

#include "Game/network/PacketFields.h"

namespace GAME {

// Giving the underlying type makes the enum complete here, so a packet can hold one as a field
// without the header that lists its values. The full definition must name the same int32_t, or the
// two declarations conflict.
enum AnimationSet_Type : int32_t;

// (Class, code, the acting character's label, fields after it in wire order).
#define GAME_CHARACTER_ACTION_PACKETS(X)                                                                      \
    X(IdleActionPacket, 63, "Entity ID: ", (Vec3, position))                                                  \
    X(LongIdleActionPacket, 64, "Entity ID: ", (Vec3, position))                                              \
    X(MoveToPacket, 65, "Entity ID: ", (U32, targetId, "Target ID: "), (Vec3, start, "Start Location: "),     \
      (Vec3, destination, "World Location: "), (U16, skillNumber, "Skill Number: "), (F32, speed, "Speed: ")) \
    X(WalkPacket, 66, "Entity ID: ", (U32, targetId, "Target ID: "), (Vec3, start, "Start Location: "),       \
      (Vec3, destination, "World Location: "))                                                                \
    X(PickUpItemPacket, 67, "Entity ID: ", (U32, itemId, "Item ID: "), (Vec3, position))                      \
    X(UseItemPacket, 68, "Entity ID: ", (U32, itemId, "Item ID: "), (Vec3, position))                         \
    X(AttackPacket, 69, "Attacker ID: ", (U32, defenderId, "Defender ID: "), (Vec3, location, "Location: "),  \
      (U16, skillNumber, "Skill Number: "), (Seed, seed, "Seed: "), (Vec3, attackerPosition))                 \
    X(TakeStunPacket, 70, "Parent ID: ")                                                                      \
    X(ImmobilizePacket, 71, "Parent ID: ")                                                                    \
    X(TakeTrapPacket, 72, "Parent ID: ")                                                                      \
    X(DiePacket, 73, "Entity ID: ", (IdVec, deathHandlerIds, nullptr, "Death Handler Id: "))                  \
    X(ChatActionPacket, 74, "Entity ID: ", (U32, targetId, "Target ID: "))                                    \
    X(PlayAnimationActionPacket, 75, "Entity ID: ", (Enum<AnimationSet_Type>, animationType, "Animation Type: "), \
      (Block16, animationBlock), (F32, speedModifier, "Speed Modifier: "), (Bool, loop, "Loop: "),            \
      (U32, iteration, "Iteration: "))                                                                        \
    X(EngageNpcPacket, 76, "Entity ID: ", (U32, targetId, "Target ID: "))                                     \
    X(SpawnActionPacket, 77, "Entity ID: ")                                                                   \
    X(RespawnPacket, 78, "Entity ID: ", (Coords, respawnCoords, "RespawnCoords: "))

// A new row also needs its case in the performer's Rebuild. Without one the packet is still
// registered and handed on by the server, but Rebuild returns null and no machine runs the action.
GAME_CHARACTER_ACTION_PACKETS(GAME_DECLARE_ACTION_PACKET)

}  // namespace GAME
