// Property streams as saved games hold them (character and quest files). The
// script says which entries to ask for, under which keys; the payload is the
// stream. A read that fails leaves its value unchanged, and its place in the
// stream too while the stream stays usable; a damaged stream stays unusable;
// what was read writes back into a stream that reads the same again.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/IOStream.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;
using fuzz::ScriptedInput;

namespace {

// Keys from the saved forms, and an empty one.
const char* const kKeys[] = {"playTimeInSeconds", "greatestDamageInflicted", "(*greatestMonsterKilledName)[i]",
                             "baseName", "seed", "itemAttached", "id", ""};
constexpr int kNumKeys = sizeof(kKeys) / sizeof(kKeys[0]);

// One value of every kind, set to a sentinel before each read.
struct Values {
    uint32_t u = 0xA5A5A5A5u;
    int32_t i = -12345;
    float f = 1.25f;
    bool b = true;
    std::string s = "sentinel";
    std::u16string w = u"sentinel";
    UniqueId id = UniqueId(1, 2, 3, 4);

    bool operator==(const Values& o) const {
        return u == o.u && i == o.i && std::bit_cast<uint32_t>(f) == std::bit_cast<uint32_t>(o.f) && b == o.b &&
               s == o.s && w == o.w && id == o.id;
    }
};

// The call of one script step on either kind of stream.
bool Call(IOStream& stream, int op, const char* key, Values& v) {
    switch (op) {
        case 0: return stream.BeginBlock();
        case 1: return stream.EndBlock();
        case 2: return stream.StreamUInt32(key, v.u);
        case 3: return stream.StreamInt32(key, v.i);
        case 4: return stream.StreamFloat(key, v.f);
        case 5: return stream.StreamBool(key, v.b);
        case 6: return stream.StreamString(key, v.s);
        case 7: return stream.StreamWString(key, v.w);
        default: return stream.StreamUniqueId(key, v.id);
    }
}

struct Step {
    int op;
    const char* key;
    Values values;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    ScriptedInput input(data, size);
    const std::vector<uint8_t>& script = input.Script();
    const auto type = !script.empty() && script[0] == 0xFF ? IOStream::kDefinition : IOStream::kState;

    IOStreamRead reader(input.Payload(), type);
    std::vector<Step> read;
    for (uint8_t choice : script) {
        const int op = choice % 9;
        const char* key = kKeys[(choice / 9) % kNumKeys];
        const bool wasUsable = reader.IsUsable();
        const size_t before = reader.GetPosition();
        Values values;
        const Values untouched = values;
        const bool ok = Call(reader, op, key, values);
        FUZZ_CHECK(reader.GetPosition() <= input.Payload().size());
        if (!wasUsable) FUZZ_CHECK(!ok && !reader.IsUsable() && reader.GetPosition() == before);
        if (ok) {
            FUZZ_CHECK(reader.IsUsable() && reader.GetPosition() > before);
            read.push_back({op, key, values});
        } else {
            FUZZ_CHECK(values == untouched);
            if (reader.IsUsable()) FUZZ_CHECK(reader.GetPosition() == before);
        }
    }

    // What was read, written again, reads back the same.
    IOStreamWrite writer(type);
    for (Step& step : read) FUZZ_CHECK(Call(writer, step.op, step.key, step.values));
    IOStreamRead again(writer.GetBytes(), type);
    for (const Step& step : read) {
        Values values;
        FUZZ_CHECK(Call(again, step.op, step.key, values));
        if (step.op >= 2) FUZZ_CHECK(values == step.values);
    }
    FUZZ_CHECK(again.IsUsable() && again.GetPosition() == writer.GetBytes().size());
    return 0;
}
