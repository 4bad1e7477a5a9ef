#pragma once
// Packets that name objects by id: the smart ids, which the receive path
// checks against this machine's objects before the packet is handled, and the
// packet bases that carry them (object interaction, object container,
// character action).
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/NetPacket.h"
#include "Engine/Region.h"

namespace GAME {

class NetPacketInBuffer;
class NetPacketOutBuffer;
class Object;
class ObjectInteractionPacket;

// An object id a packet carries (0: none). Constructed with its packet, it is
// checked on receipt: it must name a live object, or the packet is dropped.
// Copies take the id, never the binding (a copied packet binds its own).
class SmartObjectId {
public:
    // Unbound: a value only (a list's element).
    SmartObjectId() = default;
    explicit SmartObjectId(ObjectInteractionPacket* packet);
    SmartObjectId(const SmartObjectId& other) : id_(other.id_), replicate_(other.replicate_) {}
    SmartObjectId& operator=(const SmartObjectId& other) {
        id_ = other.id_;
        replicate_ = other.replicate_;
        object_ = nullptr;
        return *this;
    }
    SmartObjectId& operator=(uint32_t id) {
        id_ = id;
        object_ = nullptr;
        return *this;
    }

    uint32_t GetId() const { return id_; }
    // The object found on receipt (after FinishObjectProcessing), else null.
    Object* GetObject() const { return object_; }
    void SetObject(Object* object) { object_ = object; }
    // Asks the receiver to make a replica of the object.
    void MarkForReplication(bool on) { replicate_ = on; }
    bool IsMarkedForReplication() const { return replicate_; }

protected:
    SmartObjectId(ObjectInteractionPacket* packet, bool nullable);

private:
    uint32_t id_ = 0;
    bool replicate_ = false;
    Object* object_ = nullptr;
};

// A smart id that may name no object: not checked on receipt.
class SmartObjectIdNullable : public SmartObjectId {
public:
    SmartObjectIdNullable() = default;
    explicit SmartObjectIdNullable(ObjectInteractionPacket* packet) : SmartObjectId(packet, true) {}
    using SmartObjectId::operator=;
};

// A list of object ids; every one must name a live object on receipt.
class SmartObjectIdList {
public:
    SmartObjectIdList() = default;
    explicit SmartObjectIdList(ObjectInteractionPacket* packet);
    SmartObjectIdList(const SmartObjectIdList& other) : ids_(other.ids_) {}
    SmartObjectIdList& operator=(const SmartObjectIdList& other) {
        ids_ = other.ids_;
        return *this;
    }
    virtual ~SmartObjectIdList() = default;

    void AddId(const SmartObjectId& id) { ids_.push_back(id.GetId()); }
    void AddId(uint32_t id) { ids_.push_back(id); }
    unsigned int Size() const { return static_cast<unsigned int>(ids_.size()); }
    uint32_t operator[](unsigned int index) const { return ids_[index]; }
    const std::vector<uint32_t>& GetIdList() const { return ids_; }
    void SetIdList(std::vector<uint32_t> ids) { ids_ = std::move(ids); }
    void Clear() { ids_.clear(); }
    // A new id for the list (a reader takes one id into it, then adds it).
    virtual SmartObjectId NewId() const { return SmartObjectId(); }

protected:
    SmartObjectIdList(ObjectInteractionPacket* packet, bool nullable);

private:
    std::vector<uint32_t> ids_;
};

// A list whose ids may name no object: not checked on receipt.
class SmartObjectIdListNullable : public SmartObjectIdList {
public:
    SmartObjectIdListNullable() = default;
    explicit SmartObjectIdListNullable(ObjectInteractionPacket* packet) : SmartObjectIdList(packet, true) {}
};

// A packet whose fields name objects. Its object id is the object the packet
// is about (the command's parent, the acting character, the spawned player);
// it is every such packet's first field on the wire, written by the class.
class ObjectInteractionPacket : public NetPacket {
    friend class SmartObjectId;
    friend class SmartObjectIdList;
    enum class Field : uint8_t { Id, NullableId, List, NullableList };
    struct Binding {
        uint32_t offset;  // of the member from this base: the same in every copy
        Field field;
    };
    // Declared before the first smart id, which binds itself here.
    std::vector<Binding> bindings_;

public:
    explicit ObjectInteractionPacket(int32_t type) : NetPacket(type) {}
    ObjectInteractionPacket(const ObjectInteractionPacket&) = default;
    // The bindings stay this packet's own.
    ObjectInteractionPacket& operator=(const ObjectInteractionPacket& other);

    // True only when every smart id that is not nullable names a live object.
    bool CheckObjects(int sourceHost) override;
    // Gives each smart id the object it names.
    void FinishObjectProcessing() override;

    uint32_t GetObjectId() const { return objectId.GetId(); }

    SmartObjectId objectId{this};

private:
    void Bind(const void* member, Field field);
    template <class T>
    T& Member(const Binding& binding) {
        return *reinterpret_cast<T*>(reinterpret_cast<char*>(this) + binding.offset);
    }
};

// The base of the packet that spawns a player on the other machines. It
// carries the replica the receiver makes of its object: the object's class,
// record (empty for one made by class name) and replication data, taken when
// the packet is written while its id is marked for replication and names an
// entity of the writing machine.
class ObjectContainerPacket : public ObjectInteractionPacket {
public:
    explicit ObjectContainerPacket(int32_t type) : ObjectInteractionPacket(type) {}
    // How the container replicates its objects; the spawn packet sets 2.
    int32_t GetContainerMode() const { return containerMode_; }
    void SetContainerMode(int32_t mode) { containerMode_ = mode; }

    // After the class's own fields: class and record (strings), then the data
    // (u32 byte count, the bytes); nothing while the packet holds no replica.
    void AddReplica(NetPacketOutBuffer& out);
    // Reads a replica when bytes are left; false (no replica kept) when they
    // do not hold one whole.
    bool RemoveReplica(NetPacketInBuffer& in);
    const std::string& GetReplicaClass() const { return replicaClass_; }
    const std::string& GetReplicaRecord() const { return replicaRecord_; }
    const std::vector<uint8_t>& GetReplicaData() const { return replicaData_; }

private:
    int32_t containerMode_ = 0;
    std::string replicaClass_;
    std::string replicaRecord_;
    std::vector<uint8_t> replicaData_;
};

// The base of the character action packets: the engine writes and reads the
// pre-move part (whether the character moves first, where to, and the move's
// target, skill and value), then the class's own fields through Serialize and
// Deserialize.
class CharacterActionPacket : public ObjectInteractionPacket {
public:
    explicit CharacterActionPacket(int32_t type) : ObjectInteractionPacket(type) {}

    unsigned int PrepareOutBuffer() override;
    void CopyInbound(const unsigned char* data, int length) override;
    virtual void Serialize(NetPacketOutBuffer& buffer) = 0;
    virtual void Deserialize(NetPacketInBuffer& buffer) = 0;

    bool preMove = false;
    WorldVec3 preMoveDestination;
    uint32_t preMoveTargetId = 0;
    uint32_t preMoveSkillReference = 0;
    float preMoveValue = 0;
};

}  // namespace GAME
