/*
 * Writes, reads and describes the party, gold and bonus packets, and registers each with a handler
 * and a rule on who may send it. The party and gold packets come from one field table, while the
 * two bonus packets are written by hand around shared helpers for their common fields. What
 * PrepareOutBuffer writes, CopyInbound reads back on the receiving machine, so the two must name
 * the same fields in the same order.
 */
#include "Game/network/PartyAndBonusPackets.h"

#include "Engine/NetPacketBuffer.h"
#include "Engine/NetPacketDescriber.h"
#include "Game/network/ClientRights.h"
#include "Game/network/InterfacePacketHandlers.h"
#include "Game/network/PacketHandlers.h"
#include "Game/network/TradePacketHandlers.h"

namespace GAME {

// Expands the header's table a second time, now for the definitions; a new row there still needs
// its own registration below.
GAME_PARTY_AND_GOLD_PACKETS(GAME_DEFINE_NET_PACKET)

namespace {

// The fields both bonus packets carry, the source object id last.
void WriteBonus(NetPacketOutBuffer& out, const Bonus& bonus) {
    // Four bytes are taken from each member's address, so the nine values fill 36 bytes and each
    // member must stay four bytes wide. A change of order here needs the same change in ReadBonus.
    out.AddBytes<4>(&bonus.lifePoints);
    out.AddBytes<4>(&bonus.lifePercent);
    out.AddBytes<4>(&bonus.manaPoints);
    out.AddBytes<4>(&bonus.manaPercent);
    out.AddBytes<4>(&bonus.goldPoints);
    out.AddBytes<4>(&bonus.skillPoints);
    out.AddBytes<4>(&bonus.attributePoints);
    out.AddBytes<4>(&bonus.experiencePoints);
    out.AddBytes<4>(&bonus.trailingWord);
}

void ReadBonus(NetPacketInBuffer& in, Bonus& bonus) {
    in.RemoveBytes<4>(&bonus.lifePoints);
    in.RemoveBytes<4>(&bonus.lifePercent);
    in.RemoveBytes<4>(&bonus.manaPoints);
    in.RemoveBytes<4>(&bonus.manaPercent);
    in.RemoveBytes<4>(&bonus.goldPoints);
    in.RemoveBytes<4>(&bonus.skillPoints);
    in.RemoveBytes<4>(&bonus.attributePoints);
    in.RemoveBytes<4>(&bonus.experiencePoints);
    in.RemoveBytes<4>(&bonus.trailingWord);
}

// Leaves out trailingWord, so a described bonus does not show its source object.
void DescribeBonus(NetPacketDescriber& describer, const Bonus& bonus) {
    describer.Describe("Life Points: ", bonus.lifePoints);
    describer.Describe("Life Percent: ", bonus.lifePercent);
    describer.Describe("Mana Points: ", bonus.manaPoints);
    describer.Describe("Mana Percent: ", bonus.manaPercent);
    describer.Describe("Gold Points: ", bonus.goldPoints);
    describer.Describe("Skill Points: ", bonus.skillPoints);
    describer.Describe("Attribute Points: ", bonus.attributePoints);
    describer.Describe("Exp Points: ", bonus.experiencePoints);
}

}  // namespace

unsigned int BonusToClientPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    WriteBonus(out, bonus);
    // Follows the 36 shared bytes. GetAddressee returns this same word, so it must be set before
    // the packet is sent.
    out.AddBytes<4>(&bonus.leadingWord);
    return out.Done();
}

void BonusToClientPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    ReadBonus(in, bonus);
    in.RemoveBytes<4>(&bonus.leadingWord);
}

std::string BonusToClientPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    DescribeBonus(describer, bonus);
    return describer.GetDescription();
}

unsigned int BonusToServerPacket::PrepareOutBuffer() {
    NetPacketOutBuffer out(this);
    WriteBonus(out, bonus);
    // leadingWord is not sent in this direction: on the server it keeps whatever a new Bonus
    // holds, and the finder travels in activePlayerId instead.
    out.Add(position);
    out.AddBytes<4>(&activePlayerId);
    return out.Done();
}

void BonusToServerPacket::CopyInbound(const unsigned char* data, int length) {
    NetPacketInBuffer in(GetHeader(), data, length);
    ReadBonus(in, bonus);
    in.Remove(position);
    in.RemoveBytes<4>(&activePlayerId);
}

std::string BonusToServerPacket::GetPacketDescription(bool verbose) {
    NetPacketDescriber describer(this, verbose);
    DescribeBonus(describer, bonus);
    // The position is read from the wire but not described.
    describer.Describe("Active Player: ", activePlayerId);
    return describer.GetDescription();
}

namespace {
// Each goes to the receiving machine's inbound interface; what names another
// player passes the server's gate first.
const PacketRegistration kPartyAndBonusRegistrations[] = {
    Registration<JoinPartyConfigCmdPacket>(&HandleJoinPartyPacket, &GateJoinParty),
    Registration<InvitePartyConfigCmdPacket>(&HandleInvitePartyPacket, &GateInviteParty),
    Registration<GiveGoldPacket>(&HandleGiveGoldPacket, &GateOwnPlayer),
    Registration<BonusToClientPacket>(&HandleBonusToClientPacket, kServerOnly),
    Registration<BonusToServerPacket>(&HandleBonusToServerPacket, &GateBonusToServer),
};
}  // namespace

}  // namespace GAME
