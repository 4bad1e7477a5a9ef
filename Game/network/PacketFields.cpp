/*
 * Implements the field kinds from which the packet macros build their classes. A generated packet
 * calls Write, Read and Describe of each field's kind in row order, so the kinds keep no state and
 * work only on the buffer or describer and the member they are given. Write and Read of one kind
 * form a pair: changing one alone shifts the fields that follow it in the packet. Describe affects
 * only the text, through two shared helpers that leave out whatever has no label.
 */
#include "Game/network/PacketFields.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"

namespace GAME::PacketField {

namespace {

// A list's heading (when it has one), then its elements one level deeper.
template <class List, class DescribeElement>
void DescribeList(Describer& describer, const Labels& labels, const List& list, DescribeElement&& describe) {
    int indent = 0;
    // Without a heading the elements stay at the outer level, since there is nothing to nest them
    // under.
    if (labels.first) {
        describer.Heading(labels.first);
        indent = 1;
    }
    // With a heading but no element word, the heading is all that appears.
    if (!labels.second) return;
    const std::string word = labels.second;
    // "Target ID: " labels every element unchanged, while "Target " becomes "Target 0: ", "Target
    // 1: " and so on. The size test must come first: for a one-letter word, size() - 2 would wrap
    // round and compare would throw.
    const bool indexed = word.size() < 2 || word.compare(word.size() - 2, 2, ": ") != 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string label = indexed ? word + std::to_string(i) + ": " : word;
        describe(label.c_str(), list[i], indent);
    }
}

// A smart id list's ids, as a list of numbers.
struct IdListView {
    // A reference, not a copy: the view is valid only while the packet's list lives, which holds
    // for the single call it is made for.
    const SmartObjectIdList& list;
    size_t size() const { return list.Size(); }
    unsigned int operator[](size_t i) const { return list[static_cast<unsigned int>(i)]; }
};

// A null label drops the field from the description only; it is still written and read.
template <class T>
void DescribeOne(Describer& describer, const Labels& labels, const T& value) {
    if (labels.first) describer.Describe(labels.first, value);
}

}  // namespace

// The member's four bytes are copied as they stand, so Type must be exactly 32 bits wide. The same
// holds for I32 and F32.
void U32::Write(Out& out, const Type& value) { out.AddBytes<4>(&value); }
void U32::Read(In& in, Type& value) { in.RemoveBytes<4>(&value); }
void U32::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, static_cast<unsigned int>(value));
}

void I32::Write(Out& out, const Type& value) { out.AddBytes<4>(&value); }
void I32::Read(In& in, Type& value) { in.RemoveBytes<4>(&value); }
void I32::Describe(Describer& describer, const Labels& labels, const Type& value) {
    // The cast picks the signed form: four bytes of 0xFF show as -1 here and as 4294967295 under
    // U32.
    DescribeOne(describer, labels, static_cast<int>(value));
}

void F32::Write(Out& out, const Type& value) { out.AddBytes<4>(&value); }
void F32::Read(In& in, Type& value) { in.RemoveBytes<4>(&value); }
void F32::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

// Only the low 16 bits travel, so the value must not exceed 65535: 70000 would arrive as 4464.
void U16::Write(Out& out, const Type& value) { out.Add16Bit(static_cast<uint16_t>(value)); }
void U16::Read(In& in, Type& value) { in.Remove16Bit(value); }
void U16::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

// Goes through a different buffer call than U16, so the two 16-bit kinds can't be swapped in a row
// without regard to the peer.
void Seed::Write(Out& out, const Type& value) { out.Write<unsigned short>(value); }
void Seed::Read(In& in, Type& value) { in.Remove<unsigned short>(value); }
void Seed::Describe(Describer& describer, const Labels& labels, const Type& value) {
    // Widening an unsigned short to int never turns it negative: 65535 shows as 65535.
    DescribeOne(describer, labels, static_cast<int>(value));
}

void Bool::Write(Out& out, const Type& value) { out.Add(value); }
void Bool::Read(In& in, Type& value) { in.Remove(value); }
void Bool::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void Vec3::Write(Out& out, const Type& value) { out.Add(value); }
void Vec3::Read(In& in, Type& value) { in.Remove(value); }
void Vec3::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void Coords::Write(Out& out, const Type& value) { out.Add(value); }
void Coords::Read(In& in, Type& value) { in.Remove(value); }
void Coords::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void Id::Write(Out& out, const Type& value) { out.Add(value); }
void Id::Read(In& in, Type& value) { in.Remove(value); }
void Id::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void IdNullable::Write(Out& out, const Type& value) { out.Add(value); }
void IdNullable::Read(In& in, Type& value) { in.Remove(value); }
void IdNullable::Describe(Describer& describer, const Labels& labels, const Type& value) {
    // Viewed as a plain smart id, so nullable and checked ids are described alike; the difference
    // between them matters on receipt.
    DescribeOne(describer, labels, static_cast<const SmartObjectId&>(value));
}

void Ids::Write(Out& out, const Type& value) { out.Add(value); }
void Ids::Read(In& in, Type& value) { in.Remove(value); }
void Ids::Describe(Describer& describer, const Labels& labels, const Type& value) {
    // The smart list is wrapped in a view because DescribeList expects size() and numeric
    // elements, as a vector has them.
    DescribeList(describer, labels, IdListView{value},
                 [&](const char* label, unsigned int id, int indent) { describer.Describe(label, id, indent); });
}

void IdsNullable::Write(Out& out, const Type& value) { out.Add(value); }
void IdsNullable::Read(In& in, Type& value) { in.Remove(value); }
void IdsNullable::Describe(Describer& describer, const Labels& labels, const Type& value) {
    Ids::Describe(describer, labels, value);
}

// Written with the file-name call but read with the ordinary string call, whereas Raw below needs
// the raw call on both sides.
void Path::Write(Out& out, const Type& value) { out.AddFileName(value); }
void Path::Read(In& in, Type& value) { in.Remove(value); }
void Path::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void Raw::Write(Out& out, const Type& value) { out.AddRaw(value); }
void Raw::Read(In& in, Type& value) { in.RemoveRaw(value); }
void Raw::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void WText::Write(Out& out, const Type& value) { out.Add(value); }
void WText::Read(In& in, Type& value) { in.Remove(value); }
void WText::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeOne(describer, labels, value);
}

void IdVec::Write(Out& out, const Type& value) { out.Add<IdVector>(value); }
// Reading appends, so a packet object that is read into again keeps the ids it already had unless
// the vector is cleared first.
void IdVec::Read(In& in, Type& value) { in.Remove<IdVector>(value); }
void IdVec::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeList(describer, labels, value,
                 [&](const char* label, unsigned int id, int indent) { describer.Describe(label, id, indent); });
}

void CoordsVec::Write(Out& out, const Type& value) { out.Add<WorldCoordsList>(value); }
void CoordsVec::Read(In& in, Type& value) { in.Remove<WorldCoordsList>(value); }
void CoordsVec::Describe(Describer& describer, const Labels& labels, const Type& value) {
    DescribeList(describer, labels, value, [&](const char* label, const WorldCoords& coords, int indent) {
        describer.Describe(label, coords, indent);
    });
}

// The array's length is fixed by its type, so no count is sent and both sides move exactly 16
// bytes.
void Block16::Write(Out& out, const Type& value) { out.AddBytes<16>(value.data()); }
void Block16::Read(In& in, Type& value) { in.RemoveBytes<16>(value.data()); }
// Stays out of the description even when the row gives it a label.
void Block16::Describe(Describer&, const Labels&, const Type&) {}

}  // namespace GAME::PacketField
