// Saved entity state read back with BinaryReader. The script says what to
// read; the payload is the saved block. A read that fails changes neither its
// value nor the cursor; one that succeeds takes exactly its bytes, little-endian.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/BinaryReader.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;
using fuzz::ScriptedInput;

namespace {

// One reader walks the payload while each script byte picks one of seven reads, and every result
// is compared with a value worked out directly from the bytes. Each case predicts success, value
// and size; the check after the switch then compares the cursor. Word is the model for 32-bit
// values: bytes 01 02 00 00 give 513. It needs four readable bytes, and casts the top one to
// unsigned so that the shift cannot reach an int's sign bit.
uint32_t Word(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScriptedInput input(data, size);
    const std::vector<uint8_t>& bytes = input.Payload();
    BinaryReader reader(bytes);
    FUZZ_CHECK(reader.GetSize() == bytes.size());

    for (uint8_t choice : input.Script()) {
        // A failed read does not end the script: with 3 bytes left a 32-bit read fails, yet a
        // 16-bit one after it must succeed.
        const size_t before = reader.GetPosition();
        const uint8_t* at = bytes.data() + before;
        const size_t left = reader.Remaining();
        FUZZ_CHECK(left == bytes.size() - before && reader.AtEnd() == (left == 0));
        size_t taken = 0;
        bool ok = false;
        switch (choice % 7) {
            case 0: {
                uint32_t v = 0xDEADBEEF;
                ok = reader.ReadUInt32(v);
                // A wrong ok stops the check at the &&, so Word never reads past the payload.
                FUZZ_CHECK(ok == (left >= 4) && v == (ok ? Word(at) : 0xDEADBEEF));
                taken = 4;
                break;
            }
            case 1: {
                int32_t v = -5;
                ok = reader.ReadInt32(v);
                FUZZ_CHECK(ok == (left >= 4) && v == (ok ? static_cast<int32_t>(Word(at)) : -5));
                taken = 4;
                break;
            }
            case 2: {
                uint16_t v = 0xBEEF;
                ok = reader.ReadUInt16(v);
                FUZZ_CHECK(ok == (left >= 2) && v == (ok ? uint16_t(at[0] | at[1] << 8) : 0xBEEF));
                taken = 2;
                break;
            }
            case 3: {
                float v = 2.5f;
                ok = reader.ReadFloat(v);
                uint32_t bits;
                std::memcpy(&bits, &v, 4);
                // Bits are compared because a NaN is unequal to itself; 0x40200000 is the pattern
                // of 2.5f.
                FUZZ_CHECK(ok == (left >= 4) && bits == (ok ? Word(at) : 0x40200000u));
                taken = 4;
                break;
            }
            case 4: {
                // The top bit varies the starting value, so a failed read is tried over both:
                // choice 4 starts false, 130 true.
                bool v = choice & 0x80;
                const bool untouched = v;
                ok = reader.ReadBool(v);
                FUZZ_CHECK(ok == (left >= 4) && v == (ok ? Word(at) != 0 : untouched));
                taken = 4;
                break;
            }
            case 5: {
                std::string v = "sentinel";
                ok = reader.ReadString(v);
                const uint32_t length = left >= 4 ? Word(at) : 0;
                // Testing left >= 4 first keeps left - 4 from wrapping. With 6 bytes left, length
                // 2 fits and 3 does not.
                const bool fits = left >= 4 && length <= BinaryReader::kMaxStringLength && length <= left - 4;
                FUZZ_CHECK(ok == fits);
                if (ok) FUZZ_CHECK(v == std::string(reinterpret_cast<const char*>(at + 4), length));
                else FUZZ_CHECK(v == "sentinel");
                taken = 4 + length;
                break;
            }
            default: {
                // Choices 6 to 251 give counts 0 to 35.
                const size_t count = choice / 7;
                std::vector<uint8_t> v(count, 0x5A);
                ok = reader.ReadBytes(v.data(), count);
                FUZZ_CHECK(ok == (left >= count));
                // A zero count succeeds but goes to the else branch, where two empty vectors
                // compare equal.
                if (ok && count) FUZZ_CHECK(std::memcmp(v.data(), at, count) == 0);
                else FUZZ_CHECK(v == std::vector<uint8_t>(count, 0x5A));
                taken = count;
                break;
            }
        }
        // On failure taken is ignored, whatever the case put in it.
        FUZZ_CHECK(reader.GetPosition() == (ok ? before + taken : before));
    }
    return 0;
}
