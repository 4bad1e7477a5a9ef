/*
 * Writes a chat line to the network buffer, reads it back and describes it for people.
 * PrepareOutBuffer and CopyInbound handle the sender, message, channel and recipients in the same
 * order and widths, so a change to one needs the same change in the other.
 */
#include "Engine/ChatPacket.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"

namespace GAME {

unsigned int ChatPacket::PrepareOutBuffer() {
    NetPacketOutBuffer buffer(this);
    buffer.Add(sender);
    buffer.Add(message);
    buffer.Add8Bit(channel);
    buffer.Add<IdVector>(recipients);
    return buffer.Done();
}

void ChatPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer buffer(GetHeader(), data, length);
    buffer.Remove(sender);
    buffer.Remove(message);
    buffer.Remove8Bit(channel);
    buffer.Remove<IdVector>(recipients);
}

std::string ChatPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    describer.Describe("Sender: ", sender);
    describer.Describe("Message: ", message);
    describer.Describe("Channel: ", static_cast<unsigned int>(channel));
    describer.Heading("Recipients:");
    // With two recipients the lines are labelled "Recipient 0: " and "Recipient 1: "; an empty
    // list leaves only the heading.
    for (size_t i = 0; i < recipients.size(); ++i)
        describer.Describe(("Recipient " + std::to_string(i) + ": ").c_str(), recipients[i], 1);
    return describer.GetDescription();
}

}  // namespace GAME
