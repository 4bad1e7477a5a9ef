/*
 * Ties smart ids to the packet that holds them, checks and resolves them on receipt, and writes
 * and reads the parts the packet bases add. A smart id or list constructed with a packet records
 * its byte offset and kind there. CheckObjects walks those records to refuse a packet, and
 * FinishObjectProcessing walks them to fill in object pointers.
 */
#include "Engine/ObjectInteractionPacket.h"

#include "Engine/Entity.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectManager.h"

namespace GAME {

SmartObjectId::SmartObjectId(ObjectInteractionPacket* packet) : SmartObjectId(packet, false) {}

// The nullable choice only sets the recorded kind; a null packet leaves the id unbound, so neither
// walk visits it.
SmartObjectId::SmartObjectId(ObjectInteractionPacket* packet, bool nullable) {
    if (packet)
        packet->Bind(this, nullable ? ObjectInteractionPacket::Field::NullableId : ObjectInteractionPacket::Field::Id);
}

SmartObjectIdList::SmartObjectIdList(ObjectInteractionPacket* packet) : SmartObjectIdList(packet, false) {}

SmartObjectIdList::SmartObjectIdList(ObjectInteractionPacket* packet, bool nullable) {
    if (packet)
        packet->Bind(this,
                     nullable ? ObjectInteractionPacket::Field::NullableList : ObjectInteractionPacket::Field::List);
}

// The member must lie inside this packet, because Member adds the offset back to the packet's own
// address.
void ObjectInteractionPacket::Bind(const void* member, Field field) {
    auto offset = static_cast<const char*>(member) - reinterpret_cast<const char*>(this);
    bindings_.push_back({static_cast<uint32_t>(offset), field});
}

// Offsets fit one class layout; taking those of another packet class through a base reference
// would point at the wrong fields.
ObjectInteractionPacket& ObjectInteractionPacket::operator=(const ObjectInteractionPacket& other) {
    NetPacket::operator=(other);
    objectId = other.objectId;
    return *this;
}

// Stops at the first id not found. An empty list passes, and nullable kinds are skipped.
bool ObjectInteractionPacket::CheckObjects(int) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const Binding& binding : bindings_) {
        if (binding.field == Field::Id) {
            if (!objects.GetObject(Member<SmartObjectId>(binding).GetId())) return false;
        } else if (binding.field == Field::List) {
            for (uint32_t id : Member<SmartObjectIdList>(binding).GetIdList())
                if (!objects.GetObject(id)) return false;
        }
    }
    return true;
}

void ObjectInteractionPacket::FinishObjectProcessing() {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    for (const Binding& binding : bindings_) {
        // Lists hold bare numbers and have no pointer to fill; a nullable id that names nothing
        // gets null.
        if (binding.field == Field::Id || binding.field == Field::NullableId) {
            SmartObjectId& id = Member<SmartObjectId>(binding);
            id.SetObject(objects.GetObject(id.GetId()));
        }
    }
}

// The pre-move fields are written even when preMove is false, so the layout is fixed and must
// match CopyInbound field for field. The object id is left to Serialize.
unsigned int CharacterActionPacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer(this);
    buffer.Add(preMove);
    buffer.Add(preMoveDestination);
    buffer.Add32Bit(preMoveTargetId);
    buffer.Add32Bit(preMoveSkillReference);
    buffer.AddFloat(preMoveValue);
    Serialize(buffer);
    return buffer.Done();
}

void CharacterActionPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.Remove(preMove);
    buffer.Remove(preMoveDestination);
    buffer.Remove32Bit(preMoveTargetId);
    buffer.Remove32Bit(preMoveSkillReference);
    buffer.RemoveFloat(preMoveValue);
    Deserialize(buffer);
}

// The replica is captured afresh only when the id is marked and its entity is found. Otherwise one
// already held, such as one read by RemoveReplica, is written again unchanged.
void ObjectContainerPacket::AddReplica(NetPacketOutBuffer& out) {
    if (objectId.IsMarkedForReplication()) {
        if (Entity* entity = Singleton<ObjectManager>::Get()->GetObject<Entity>(objectId.GetId())) {
            NetPacketOutBuffer data;
            entity->WriteReplicationData(data);
            replicaClass_ = entity->GetClassInfo().GetName();
            replicaRecord_ = entity->GetObjectName();
            replicaData_ = data.GetBytes();
        }
    }
    // Writing nothing is how absence is told: the reader takes an exhausted buffer to mean no
    // replica, so no other field may follow.
    if (replicaClass_.empty()) return;
    out.AddString(replicaClass_);
    out.AddFileName(replicaRecord_);
    out.Add32Bit(static_cast<uint32_t>(replicaData_.size()));
    out.AddBytes(replicaData_.data(), replicaData_.size());
}

// The old replica is cleared first and the new one is built in locals, so a failed read leaves
// none behind.
bool ObjectContainerPacket::RemoveReplica(NetPacketInBuffer& in) {
    replicaClass_.clear();
    replicaRecord_.clear();
    replicaData_.clear();
    if (in.Remaining() == 0) return true;
    std::string className, record;
    uint32_t count = 0;
    if (!in.Remove(className) || !in.Remove(record) || !in.Remove32Bit(count)) return false;
    // A count past the end fails the read (cursor to the end) before any memory is taken.
    if (count > in.Remaining()) return in.RemoveBytes(nullptr, count);
    // The count is now bounded by the bytes left: with 20 remaining, a count of 20 gets here and
    // 21 has already returned.
    std::vector<uint8_t> data(count);
    in.RemoveBytes(data.data(), count);
    replicaClass_ = std::move(className);
    replicaRecord_ = std::move(record);
    replicaData_ = std::move(data);
    return true;
}

}  // namespace GAME
