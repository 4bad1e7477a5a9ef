// Each action's packet: the acting character, the action's own arguments and,
// but for the three status actions, the move to make first.
#include "Engine/ObjectManager.h"
#include "Game/characters/Character.h"
#include "Game/characters/CharacterActions.h"
#include "Game/network/CharacterActionPackets.h"

namespace GAME {

namespace {

// A new packet of the class for the action's character.
template <class P>
P* MakeActionPacket(const CharacterActionBase& action) {
    auto* packet = new P();
    // Only the id names the character, so the packet can be made even when the character is gone.
    packet->objectId = action.GetParentId();
    return packet;
}

// The character's position, or the packet's default when it is gone.
WorldVec3 PositionOf(const CharacterActionBase& action, const WorldVec3& otherwise) {
    // Looked up when the packet is made, so this is where the character stands now, not where it
    // stood when the action was created. Callers pass the packet's own field as the fallback,
    // which leaves that field unchanged when there is no character.
    Character* character = Singleton<ObjectManager>::Get()->GetObject<Character>(action.GetParentId());
    return character ? character->GetPosition() : otherwise;
}

// Fills the pre-move part and hands the packet over.
template <class P>
NetPacket* WithPreMove(CharacterActionBase& action, P* packet) {
    // P has to derive from both CharacterActionPacket, for this call, and NetPacket, for the
    // return.
    action.LoadPreMoveData(packet);
    return packet;
}

}  // namespace

void CharacterActionBase::LoadPreMoveData(CharacterActionPacket* packet) {
    // Without a pre-move nothing is written, and the packet keeps the values it was constructed
    // with.
    if (!packet || !hasPreMove_) return;
    packet->preMove = hasPreMove_;
    packet->preMoveDestination = preMoveDestination_;
    packet->preMoveTargetId = preMoveTargetId_;
    packet->preMoveSkillReference = preMoveSkillReference_;
    packet->preMoveValue = preMoveValue_;
}

NetPacket* IdleAction::GetNetPacket() {
    auto* packet = MakeActionPacket<IdleActionPacket>(*this);
    packet->position = PositionOf(*this, packet->position);
    return WithPreMove(*this, packet);
}

NetPacket* LongIdleAction::GetNetPacket() {
    auto* packet = MakeActionPacket<LongIdleActionPacket>(*this);
    packet->position = PositionOf(*this, packet->position);
    return WithPreMove(*this, packet);
}

NetPacket* MoveToAction::GetNetPacket() {
    auto* packet = MakeActionPacket<MoveToPacket>(*this);
    // The start is the one stored in the action, not the present position, because Execute lays
    // the path from that same point. The skill reference travels as skillNumber and value_ as
    // speed.
    packet->targetId = targetId_;
    packet->start = start_;
    packet->destination = destination_;
    packet->skillNumber = skillReference_;
    packet->speed = value_;
    return WithPreMove(*this, packet);
}

NetPacket* WalkAction::GetNetPacket() {
    auto* packet = MakeActionPacket<WalkPacket>(*this);
    // A walk has neither skill nor speed to send; Execute passes skill 0 itself.
    packet->targetId = targetId_;
    packet->start = start_;
    packet->destination = destination_;
    return WithPreMove(*this, packet);
}

NetPacket* PickUpAction::GetNetPacket() {
    auto* packet = MakeActionPacket<PickUpItemPacket>(*this);
    // The id may also be that of a dead character, since Execute accepts either kind of target.
    packet->itemId = targetId_;
    packet->position = PositionOf(*this, packet->position);
    return WithPreMove(*this, packet);
}

NetPacket* UseAction::GetNetPacket() {
    auto* packet = MakeActionPacket<UseItemPacket>(*this);
    // Names a fixed item or a strategic-movement object; the id alone does not tell which, and
    // Execute tries both.
    packet->itemId = targetId_;
    packet->position = PositionOf(*this, packet->position);
    return WithPreMove(*this, packet);
}

NetPacket* AttackAction::GetNetPacket() {
    auto* packet = MakeActionPacket<AttackPacket>(*this);
    packet->defenderId = targetId_;
    packet->location = targetPosition_;
    // The same seed that Execute gives to StartSkill.
    packet->seed = seed_;
    packet->skillNumber = skillReference_;
    // The attacker's present position goes beside the target's stored one, so the two may date
    // from different moments.
    packet->attackerPosition = PositionOf(*this, packet->attackerPosition);
    return WithPreMove(*this, packet);
}

// The character's id is all that is filled in here. LoadPreMoveData is not called, so a pre-move
// set on this action stays out of the packet.
NetPacket* TakeStunAction::GetNetPacket() { return MakeActionPacket<TakeStunPacket>(*this); }

NetPacket* ImmobilizeAction::GetNetPacket() { return MakeActionPacket<ImmobilizePacket>(*this); }

NetPacket* TakeTrapAction::GetNetPacket() { return MakeActionPacket<TakeTrapPacket>(*this); }

NetPacket* DieAction::GetNetPacket() {
    auto* packet = MakeActionPacket<DiePacket>(*this);
    // Copied and not moved: Execute still needs ids_ for the character's own handlers, whichever
    // of the two is called first.
    packet->deathHandlerIds = ids_;
    return WithPreMove(*this, packet);
}

NetPacket* ChatAction::GetNetPacket() {
    auto* packet = MakeActionPacket<ChatActionPacket>(*this);
    packet->targetId = targetId_;
    return WithPreMove(*this, packet);
}

NetPacket* PlayAnimationAction::GetNetPacket() {
    // The name's bytes mean nothing in another process: the block stays zero.
    auto* packet = MakeActionPacket<PlayAnimationActionPacket>(*this);
    packet->animationType = animationType_;
    packet->speedModifier = speed_;
    packet->loop = loop_;
    // The number that Execute passes to the animation set as its last argument.
    packet->iteration = value_;
    return WithPreMove(*this, packet);
}

NetPacket* EngageNpcAction::GetNetPacket() {
    auto* packet = MakeActionPacket<EngageNpcPacket>(*this);
    packet->targetId = targetId_;
    return WithPreMove(*this, packet);
}

NetPacket* SpawnAction::GetNetPacket() { return WithPreMove(*this, MakeActionPacket<SpawnActionPacket>(*this)); }

NetPacket* RespawnAction::GetNetPacket() {
    auto* packet = MakeActionPacket<RespawnPacket>(*this);
    // The same coordinates that Execute gives to StartRespawn.
    packet->respawnCoords = where_;
    return WithPreMove(*this, packet);
}

}  // namespace GAME
