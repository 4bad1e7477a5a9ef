/*
 * Moves the two records in and out in two forms: as named properties on a stream, and as bare
 * 32-bit words in a fixed order. The words carry no names, so a SaveState and its RestoreState
 * must change together.
 */
#include "Game/skills/SkillState.h"

#include "Engine/BinaryReader.h"
#include "Engine/IOStream.h"
#include "Game/core/BinaryWriter.h"

namespace GAME {

void SkillState::StreamProperties(IOStream* stream) {
    stream->StreamInt32("skillLevel", skillLevel);
    stream->StreamBool("skillEnabled", skillEnabled);
}

void SkillState::SaveState(BinaryWriter& writer) const {
    writer.WriteInt32(skillLevel);
    writer.WriteUInt32(skillEnabled ? 1 : 0);
}

void SkillState::RestoreState(BinaryReader& reader) {
    // Two words of 4 bytes make 8. The check stands before the first read because ReadInt32 is
    // given skillLevel itself.
    if (reader.Remaining() < 8) return;
    uint32_t flag = 0;
    reader.ReadInt32(skillLevel);
    reader.ReadUInt32(flag);
    skillEnabled = flag != 0;
}

void SkillActiveState::StreamProperties(IOStream* stream) {
    stream->StreamInt32("skillSubLevel", skillSubLevel);
    stream->StreamBool("skillActive", skillActive);
    stream->StreamBool("skillTransition", skillTransition);
}

void SkillActiveState::SaveState(BinaryWriter& writer) const {
    writer.WriteInt32(skillSubLevel);
    writer.WriteUInt32(skillActive ? 1 : 0);
    writer.WriteUInt32(skillTransition ? 1 : 0);
}

void SkillActiveState::RestoreState(BinaryReader& reader) {
    // Three words of 4 bytes make 12, so a record written with two words is refused whole.
    if (reader.Remaining() < 12) return;
    uint32_t active = 0, transition = 0;
    reader.ReadInt32(skillSubLevel);
    reader.ReadUInt32(active);
    reader.ReadUInt32(transition);
    skillActive = active != 0;
    skillTransition = transition != 0;
}

}  // namespace GAME
