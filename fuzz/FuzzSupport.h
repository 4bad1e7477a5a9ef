#pragma once
// Shared by the fuzz targets: a contract check that stops the run (so the
// fuzzer keeps the input), and a reader that splits an input into a script of
// small choices and the bytes under test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Variadic so that a condition may hold commas (template arguments).
#define FUZZ_CHECK(...)                                                                                \
    do {                                                                                               \
        if (!(__VA_ARGS__)) {                                                                          \
            std::fprintf(stderr, "contract broken: %s (%s:%d)\n", #__VA_ARGS__, __FILE__, __LINE__); \
            std::abort();                                                                              \
        }                                                                                              \
    } while (0)

namespace GAME::fuzz {

// The first byte gives the script's length (at most 255 bytes); the script
// follows, then the bytes under test. A short input gives a short script.
class ScriptedInput {
public:
    ScriptedInput(const uint8_t* data, size_t size) {
        if (size == 0) return;
        const size_t length = data[0] < size - 1 ? data[0] : size - 1;
        script_.assign(data + 1, data + 1 + length);
        payload_.assign(data + 1 + length, data + size);
    }

    const std::vector<uint8_t>& Script() const { return script_; }
    const std::vector<uint8_t>& Payload() const { return payload_; }

private:
    std::vector<uint8_t> script_;
    std::vector<uint8_t> payload_;
};

}  // namespace GAME::fuzz
