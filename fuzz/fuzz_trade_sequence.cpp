// A list of trade and market steps between two clients and the server, two
// bytes a step (the step, then its choices): after every step nothing was
// created or lost.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tests/support/TradeSequence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input builds three machines; long lists add little but time.
    constexpr size_t kMaxSteps = 96;
    GAME::test::TradeSequence sequence;
    for (size_t i = 0; i + 1 < size && i / 2 < kMaxSteps; i += 2) {
        const std::string broke = sequence.Step(data[i], data[i + 1]);
        if (!broke.empty())
            std::fprintf(stderr, "step %zu (%s, %d): %s\n", i / 2, GAME::test::TradeSequence::StepName(data[i]),
                         data[i + 1], broke.c_str());
        FUZZ_CHECK(broke.empty());
    }
    return 0;
}
