// Packet payloads read with NetPacketInBuffer. The script says what to remove;
// the payload is what a peer sent. A remove that fails leaves its value
// unchanged and the cursor at the end, where every later remove fails; what
// was removed, added again by an out-buffer, reads back the same.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/NetPacketBuffer.h"
#include "Engine/Region.h"
#include "Engine/World.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;
using fuzz::ScriptedInput;

namespace {

// One field for each kind of remove, preset to a sentinel. A step fills one field at most, so
// comparing whole structs also shows a write to a field the step did not ask for.
struct Values {
    uint8_t u8 = 0xA5;
    uint16_t u16 = 0xA5A5;
    uint32_t u32 = 0xA5A5A5A5u;
    float f = 1.25f;
    bool b = true;
    std::string s = "sentinel";
    std::u16string w = u"sentinel";
    WorldVec3 position{nullptr, Vec3(1, 2, 3)};
    std::vector<uint8_t> bytes;

    // Compares bit patterns, because payload bytes can form a NaN, which is unequal to itself
    // under ==; it also tells 0.0 from -0.0.
    static bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    bool operator==(const Values& o) const {
        const Vec3& p = position.GetRegionPosition();
        const Vec3& q = o.position.GetRegionPosition();
        return u8 == o.u8 && u16 == o.u16 && u32 == o.u32 && Same(f, o.f) && b == o.b && s == o.s && w == o.w &&
               position.GetRegion() == o.position.GetRegion() && Same(p.x, q.x) && Same(p.y, q.y) &&
               Same(p.z, q.z) && bytes == o.bytes;
    }
};

// Only op 8, the default case, uses count; the other ops take their length from the value's kind
// or from the stream.
bool Remove(NetPacketInBuffer& in, int op, size_t count, Values& v) {
    switch (op) {
        case 0: return in.Remove8Bit(v.u8);
        case 1: return in.Remove16Bit(v.u16);
        case 2: return in.Remove32Bit(v.u32);
        case 3: return in.RemoveFloat(v.f);
        case 4: return in.Remove(v.b);
        case 5: return in.Remove(v.s);
        case 6: return in.Remove(v.w);
        case 7: return in.Remove(v.position);
        default: {
            // Reads into a scratch buffer and assigns v.bytes only on success, so a failed remove
            // leaves it empty as before.
            std::vector<uint8_t> bytes(count, 0x5A);
            if (!in.RemoveBytes(bytes.data(), count)) return false;
            v.bytes = bytes;
            return true;
        }
    }
}

// The op numbers must match those in Remove, since a recorded step is replayed through both.
void Add(NetPacketOutBuffer& out, int op, const Values& v) {
    switch (op) {
        case 0: out.Add8Bit(v.u8); break;
        case 1: out.Add16Bit(v.u16); break;
        case 2: out.Add32Bit(v.u32); break;
        case 3: out.AddFloat(v.f); break;
        case 4: out.Add(v.b); break;
        case 5: out.AddString(v.s); break;
        case 6: out.AddWString(v.w); break;
        case 7: out.Add(v.position); break;
        default: out.AddBytes(v.bytes.data(), v.bytes.size()); break;
    }
}

// The count is kept because the second read must ask for the same number of raw bytes.
struct Step {
    int op;
    size_t count;
    Values values;
};

}  // namespace

// The world knows region 1, so a position may name a known region or an unknown one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gEngine->GetWorld()->AddRegion(1, IntVec3());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gEngine->ClearLog();
    ScriptedInput input(data, size);
    const std::vector<uint8_t>& payload = input.Payload();
    NetPacketInBuffer in(payload);
    std::vector<Step> removed;
    bool failed = false;
    for (uint8_t choice : input.Script()) {
        // One script byte holds both the op and the count: 26 gives op 8 with count 2, and 251
        // gives op 8 with count 27, the largest.
        const int op = choice % 9;
        const size_t count = choice / 9;
        const size_t before = in.GetPosition();
        Values values;
        const Values untouched = values;
        const bool ok = Remove(in, op, count, values);
        FUZZ_CHECK(in.GetPosition() <= payload.size() && in.Remaining() == payload.size() - in.GetPosition());
        if (ok) {
            // With the cursor at the end, only a remove of zero bytes can still succeed. It does
            // not move the cursor, hence >= in the next check.
            FUZZ_CHECK(!failed || (op == 8 && count == 0));
            FUZZ_CHECK(in.GetPosition() >= before);
            removed.push_back({op, count, values});
        } else {
            FUZZ_CHECK(values == untouched);
            FUZZ_CHECK(in.Remaining() == 0);
            failed = true;
        }
    }

    NetPacketOutBuffer out;
    // Failed steps were not recorded, so the out-buffer holds just the removed values, in their
    // order.
    for (const Step& step : removed) Add(out, step.op, step.values);
    NetPacketInBuffer again(out.GetBytes());
    for (const Step& step : removed) {
        Values values;
        FUZZ_CHECK(Remove(again, step.op, step.count, values));
        FUZZ_CHECK(values == step.values);
    }
    // Leftover bytes would mean that Add wrote more for some value than Remove takes back.
    FUZZ_CHECK(again.Remaining() == 0);
    return 0;
}
