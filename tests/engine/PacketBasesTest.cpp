// The engine's packet bases: the pre-move part of a character action, and the chat line.
#include <gtest/gtest.h>

#include "Engine/ChatPacket.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/ObjectInteractionPacket.h"
#include "tests/support/EngineFixture.h"

namespace GAME::test {
namespace {

using PacketBases = EngineTest;

// The smallest concrete character action, with one field of its own. Serialize and Deserialize
// have to name the same fields in the same order, because nothing in the bytes tells them apart.
class Stride : public CharacterActionPacket {
public:
    Stride() : CharacterActionPacket(65) {}
    void Serialize(NetPacketOutBuffer& out) override {
        out.Add(objectId);
        out.AddBytes<4>(&speed);
    }
    void Deserialize(NetPacketInBuffer& in) override {
        in.Remove(objectId);
        in.RemoveBytes<4>(&speed);
    }
    std::string GetPacketDescription(bool) override { return {}; }
    float speed = 0;
};

TEST_F(PacketBases, ACharacterActionCarriesThePreMovePartBeforeItsFields) {
    Stride sent;
    sent.preMove = true;
    sent.preMoveTargetId = 9;
    sent.preMoveSkillReference = 3;
    sent.preMoveValue = 1.0f;
    sent.objectId = 0x10000004;
    sent.speed = 2.0f;
    // The flag takes 1 byte, the destination 16, target, skill and value 12, then the object id
    // and speed 4 each: 37 in all. This call also fills the out bytes that the lines below read.
    EXPECT_EQ(sent.PrepareOutBuffer(), 1 + 16 + 12 + 4 + 4u);
    const std::vector<uint8_t> head = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // flag, destination
                                       9, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0x80, 0x3F};          // target, skill, value
    EXPECT_TRUE(std::equal(head.begin(), head.end(), sent.GetOutBytes().begin()));

    Stride received;
    // The receiver is told the size first and given the bytes second; InboundFailed is asked only
    // after both.
    received.BeginInbound(static_cast<int>(sent.GetOutBufferSize()));
    received.CopyInbound(sent.GetOutBytes().data(), static_cast<int>(sent.GetOutBufferSize()));
    EXPECT_FALSE(received.InboundFailed());
    EXPECT_TRUE(received.preMove);
    EXPECT_EQ(received.preMoveValue, 1.0f);
    EXPECT_EQ(received.GetObjectId(), 0x10000004u);
    EXPECT_EQ(received.speed, 2.0f);
}

TEST_F(PacketBases, AChatLineReadsBackWhole) {
    ChatPacket sent;
    sent.sender = u"Ann";
    sent.message = u"hello";
    sent.channel = 2;
    sent.recipients = {0x10000001, 0x20000001};
    sent.PrepareOutBuffer();
    ChatPacket received;
    received.BeginInbound(static_cast<int>(sent.GetOutBufferSize()));
    received.CopyInbound(sent.GetOutBytes().data(), static_cast<int>(sent.GetOutBufferSize()));
    EXPECT_FALSE(received.InboundFailed());
    // The description doubles as a comparison of all four fields at once. Ids are printed in
    // decimal, so 0x10000001 reads 268435457 and 0x20000001 reads 536870913.
    EXPECT_EQ(received.GetPacketDescription(false),
              "Sender: Ann\nMessage: hello\nChannel: 2\nRecipients:\n  Recipient 0: 268435457\n"
              "  Recipient 1: 536870913\n");
}

}  // namespace
}  // namespace GAME::test
