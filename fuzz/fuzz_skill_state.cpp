// A skill's saved states and the skills section of a character file, read
// from the same payload. A state read that falls short changes nothing; one
// that succeeds writes back into bytes that read the same again. The section
// reader stops at the first missing record whatever count it is given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/BinaryReader.h"
#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "Game/skills/SkillManager.h"
#include "Game/skills/SkillState.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

using fuzz::Saved;

template <class State>
void Restored(const std::vector<uint8_t>& bytes, size_t size) {
    State state;
    const std::vector<uint8_t> before = Saved(state);
    BinaryReader reader(bytes);
    state.RestoreState(reader);
    if (bytes.size() < size) {
        FUZZ_CHECK(Saved(state) == before && reader.GetPosition() == 0);
        return;
    }
    FUZZ_CHECK(reader.GetPosition() == size);
    const std::vector<uint8_t> written = Saved(state);
    State again;
    BinaryReader back(written);
    again.RestoreState(back);
    FUZZ_CHECK(back.AtEnd() && Saved(again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    const std::vector<uint8_t> bytes(data, data + size);
    Restored<SkillState>(bytes, 8);
    Restored<SkillActiveState>(bytes, 12);
    SkillManager skills;
    IOStreamRead stream(bytes, IOStream::kState);
    skills.StreamProperties(&stream);
    return 0;
}
