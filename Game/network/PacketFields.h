#pragma once
// The kinds of field packet classes are generated from, and the macros that
// generate a class from a table row. A row lists the fields in wire order as
// (Kind, member, labels...); each kind names the member's type and how the
// field is written, read and described.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/ObjectInteractionPacket.h"
#include "Engine/PacketRegistry.h"
#include "Engine/Region.h"

namespace GAME {

class NetPacketDescriber;
class NetPacketInBuffer;
class NetPacketOutBuffer;

namespace PacketField {

// A field's description labels, null when not described. A plain field has
// one label; a list has its heading and its element word (a word ending in
// ": " labels every element as it is; any other is followed by the element's
// index and ": "); a record has one label per part it describes.
struct Labels {
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
};

using Out = NetPacketOutBuffer;
using In = NetPacketInBuffer;
using Describer = NetPacketDescriber;

// A member default-constructed.
template <class T>
struct Plain {
    using Type = T;
    static Type Make(const void*) { return Type{}; }
};

// A smart id or id list, bound to its packet where it is constructed.
template <class T>
struct Bound {
    using Type = T;
    static Type Make(ObjectInteractionPacket* packet) { return Type(packet); }
};

#define GAME_PACKET_FIELD_KIND(Kind, Base)                                         \
    struct Kind : Base {                                                           \
        static void Write(Out& out, const Type& value);                           \
        static void Read(In& in, Type& value);                                    \
        static void Describe(Describer& describer, const Labels& labels, const Type& value); \
    };

// Plain 32-bit values, 4 bytes little-endian; described as unsigned, signed, float.
GAME_PACKET_FIELD_KIND(U32, Plain<uint32_t>)
GAME_PACKET_FIELD_KIND(I32, Plain<int32_t>)
GAME_PACKET_FIELD_KIND(F32, Plain<float>)
// A skill number or index held in 32 bits, sent in the 16-bit form.
GAME_PACKET_FIELD_KIND(U16, Plain<unsigned int>)
// A 16-bit seed, 2 raw bytes; described as a signed number.
GAME_PACKET_FIELD_KIND(Seed, Plain<unsigned short>)
GAME_PACKET_FIELD_KIND(Bool, Plain<bool>)
GAME_PACKET_FIELD_KIND(Vec3, Plain<WorldVec3>)
GAME_PACKET_FIELD_KIND(Coords, Plain<WorldCoords>)
// Smart ids: checked on receipt unless nullable.
GAME_PACKET_FIELD_KIND(Id, Bound<SmartObjectId>)
GAME_PACKET_FIELD_KIND(IdNullable, Bound<SmartObjectIdNullable>)
GAME_PACKET_FIELD_KIND(Ids, Bound<SmartObjectIdList>)
GAME_PACKET_FIELD_KIND(IdsNullable, Bound<SmartObjectIdListNullable>)
// Record paths, text and class tags, 16-bit text.
GAME_PACKET_FIELD_KIND(Path, Plain<std::string>)
GAME_PACKET_FIELD_KIND(Raw, Plain<std::string>)
GAME_PACKET_FIELD_KIND(WText, Plain<std::u16string>)
// Lists: a u32 count, then the elements (a reader appends them).
GAME_PACKET_FIELD_KIND(IdVec, Plain<std::vector<uint32_t>>)
GAME_PACKET_FIELD_KIND(CoordsVec, Plain<std::vector<WorldCoords>>)
// 16 bytes carried as they are.
using Bytes16 = std::array<uint8_t, 16>;
GAME_PACKET_FIELD_KIND(Block16, Plain<Bytes16>)

// An enum held in its own type, sent as its 32-bit value, described as a signed number.
template <class E>
struct Enum : Plain<E> {
    static void Write(Out& out, const E& value) { I32::Write(out, static_cast<int32_t>(value)); }
    static void Read(In& in, E& value) {
        int32_t raw = static_cast<int32_t>(value);
        I32::Read(in, raw);
        value = static_cast<E>(raw);
    }
    static void Describe(Describer& describer, const Labels& labels, const E& value) {
        I32::Describe(describer, labels, static_cast<int32_t>(value));
    }
};

// A member the packet keeps but never sends nor describes.
template <class T>
struct Unsent : Plain<T> {
    static void Write(Out&, const T&) {}
    static void Read(In&, T&) {}
    static void Describe(Describer&, const Labels&, const T&) {}
};

}  // namespace PacketField
}  // namespace GAME

// GAME_PACKET_FOR_EACH(M, (a...), (b...)) is M(a...) M(b...).
#define GAME_PACKET_PARENS ()
#define GAME_PACKET_EXPAND(...) GAME_PACKET_EXPAND4(GAME_PACKET_EXPAND4(GAME_PACKET_EXPAND4(__VA_ARGS__)))
#define GAME_PACKET_EXPAND4(...) GAME_PACKET_EXPAND3(GAME_PACKET_EXPAND3(GAME_PACKET_EXPAND3(__VA_ARGS__)))
#define GAME_PACKET_EXPAND3(...) GAME_PACKET_EXPAND2(GAME_PACKET_EXPAND2(GAME_PACKET_EXPAND2(__VA_ARGS__)))
#define GAME_PACKET_EXPAND2(...) GAME_PACKET_EXPAND1(GAME_PACKET_EXPAND1(GAME_PACKET_EXPAND1(__VA_ARGS__)))
#define GAME_PACKET_EXPAND1(...) __VA_ARGS__
#define GAME_PACKET_FOR_EACH(macro, ...) \
    __VA_OPT__(GAME_PACKET_EXPAND(GAME_PACKET_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define GAME_PACKET_FOR_EACH_STEP(macro, first, ...) \
    macro first __VA_OPT__(GAME_PACKET_FOR_EACH_AGAIN GAME_PACKET_PARENS(macro, __VA_ARGS__))
#define GAME_PACKET_FOR_EACH_AGAIN() GAME_PACKET_FOR_EACH_STEP

// One field of a row.
#define GAME_PACKET_MEMBER(Kind, member, ...) PacketField::Kind::Type member = PacketField::Kind::Make(this);
#define GAME_PACKET_WRITE(Kind, member, ...) PacketField::Kind::Write(out, member);
#define GAME_PACKET_READ(Kind, member, ...) PacketField::Kind::Read(in, member);
#define GAME_PACKET_DESCRIBE(Kind, member, ...) \
    PacketField::Kind::Describe(describer, PacketField::Labels{__VA_ARGS__}, member);

// Routing column: None; To(member), the player the packet is addressed to
// (0: nobody); EveryHost, a client's packet the server performs and hands on.
#define GAME_PACKET_ROUTE_None
#define GAME_PACKET_ROUTE_To(member) \
    uint32_t GetAddressee() const override { return member; }
#define GAME_PACKET_ROUTE_EveryHost \
    bool IsForEveryHost() const override { return true; }

// A packet on NetPacket: row (Class, code, direction, route, fields...).
#define GAME_DECLARE_NET_PACKET(Class, code, direction, route, ...)          \
    class Class : public NetPacket {                                        \
    public:                                                                 \
        static constexpr int32_t kType = code;                              \
        static constexpr PacketDirection kDirection = PacketDirection::direction; \
        Class() : NetPacket(kType) {}                                       \
        unsigned int PrepareOutBuffer() override;                           \
        void CopyInbound(const unsigned char* data, int length) override;   \
        std::string GetPacketDescription(bool verbose) override;            \
        GAME_PACKET_ROUTE_##route                                           \
        GAME_PACKET_FOR_EACH(GAME_PACKET_MEMBER, __VA_ARGS__)               \
    };

#define GAME_DEFINE_NET_PACKET(Class, code, direction, route, ...)           \
    unsigned int Class::PrepareOutBuffer() {                                \
        NetPacketOutBuffer out(this);                                       \
        GAME_PACKET_FOR_EACH(GAME_PACKET_WRITE, __VA_ARGS__)                \
        return out.Done();                                                  \
    }                                                                       \
    void Class::CopyInbound(const unsigned char* data, int length) {        \
        [[maybe_unused]] NetPacketInBuffer in(GetHeader(), data, length);   \
        GAME_PACKET_FOR_EACH(GAME_PACKET_READ, __VA_ARGS__)                 \
    }                                                                       \
    std::string Class::GetPacketDescription(bool verbose) {                 \
        [[maybe_unused]] NetPacketDescriber describer(this, verbose);       \
        GAME_PACKET_FOR_EACH(GAME_PACKET_DESCRIBE, __VA_ARGS__)             \
        return describer.GetDescription();                                  \
    }

// A command's packet: row (Class, code, fields...). The parent id (the
// object the command runs on) comes first, described as "Parent ID: ".
#define GAME_DECLARE_OBJECT_PACKET(Class, code, ...)                         \
    class Class : public ObjectInteractionPacket {                          \
    public:                                                                 \
        static constexpr int32_t kType = code;                              \
        static constexpr PacketDirection kDirection = PacketDirection::Both; \
        Class() : ObjectInteractionPacket(kType) {}                         \
        unsigned int PrepareOutBuffer() override;                           \
        void CopyInbound(const unsigned char* data, int length) override;   \
        std::string GetPacketDescription(bool verbose) override;            \
        GAME_PACKET_FOR_EACH(GAME_PACKET_MEMBER, __VA_ARGS__)               \
    };

#define GAME_DEFINE_OBJECT_PACKET(Class, code, ...)                          \
    unsigned int Class::PrepareOutBuffer() {                                \
        NetPacketOutBuffer out(this);                                       \
        out.Add(objectId);                                                  \
        GAME_PACKET_FOR_EACH(GAME_PACKET_WRITE, __VA_ARGS__)                \
        return out.Done();                                                  \
    }                                                                       \
    void Class::CopyInbound(const unsigned char* data, int length) {        \
        NetPacketInBuffer in(GetHeader(), data, length);                    \
        in.Remove(objectId);                                                \
        GAME_PACKET_FOR_EACH(GAME_PACKET_READ, __VA_ARGS__)                 \
    }                                                                       \
    std::string Class::GetPacketDescription(bool verbose) {                 \
        NetPacketDescriber describer(this, verbose);                        \
        describer.Describe("Parent ID: ", objectId);                        \
        GAME_PACKET_FOR_EACH(GAME_PACKET_DESCRIBE, __VA_ARGS__)             \
        return describer.GetDescription();                                  \
    }

// A character action's packet: row (Class, code, entity label, fields...).
// The engine's base writes and reads its pre-move part around these; the
// acting character's id comes first.
#define GAME_DECLARE_ACTION_PACKET(Class, code, entityLabel, ...)            \
    class Class : public CharacterActionPacket {                            \
    public:                                                                 \
        static constexpr int32_t kType = code;                              \
        static constexpr PacketDirection kDirection = PacketDirection::Both; \
        Class() : CharacterActionPacket(kType) {}                           \
        void Serialize(NetPacketOutBuffer& out) override;                   \
        void Deserialize(NetPacketInBuffer& in) override;                   \
        std::string GetPacketDescription(bool verbose) override;            \
        GAME_PACKET_FOR_EACH(GAME_PACKET_MEMBER, __VA_ARGS__)               \
    };

#define GAME_DEFINE_ACTION_PACKET(Class, code, entityLabel, ...)             \
    void Class::Serialize(NetPacketOutBuffer& out) {                        \
        out.Add(objectId);                                                  \
        GAME_PACKET_FOR_EACH(GAME_PACKET_WRITE, __VA_ARGS__)                \
    }                                                                       \
    void Class::Deserialize(NetPacketInBuffer& in) {                        \
        in.Remove(objectId);                                                \
        GAME_PACKET_FOR_EACH(GAME_PACKET_READ, __VA_ARGS__)                 \
    }                                                                       \
    std::string Class::GetPacketDescription(bool verbose) {                 \
        NetPacketDescriber describer(this, verbose);                        \
        describer.Describe(entityLabel, objectId);                          \
        GAME_PACKET_FOR_EACH(GAME_PACKET_DESCRIBE, __VA_ARGS__)             \
        return describer.GetDescription();                                  \
    }
