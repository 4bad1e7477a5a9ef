#pragma once
// Shared by the fuzz targets: a contract check that stops the run (so the
// fuzzer keeps the input), and a reader that splits an input into a script of
// small choices and the bytes under test.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Engine/BinaryWriter.h"

// Variadic so that a condition may hold commas (template arguments).
#define FUZZ_CHECK(...)                                                                                \
    do {                                                                                               \
        if (!(__VA_ARGS__)) {                                                                          \
            std::fprintf(stderr, "contract broken: %s (%s:%d)\n", #__VA_ARGS__, __FILE__, __LINE__); \
            std::abort();                                                                              \
        }                                                                                              \
    } while (0)

// Default flags for a target whose every input runs much of the module (a
// whole item, a creature): libFuzzer's entropic schedule keeps every feature
// seen fewer than 255 times in a list it searches once per feature of each
// run, so an input that covers 25 000 features costs about 25 000 squared
// steps until all were seen 255 times (two runs a second instead of a
// hundred). The flags go before the command line's, which still win.
#define FUZZ_DEFAULT_FLAGS(...)                                                  \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {               \
        static std::vector<char*> args;                                         \
        static const char* flags[] = {__VA_ARGS__};                             \
        args.assign(*argv, *argv + 1);                                          \
        for (const char* flag : flags) args.push_back(const_cast<char*>(flag)); \
        args.insert(args.end(), *argv + 1, *argv + *argc);                      \
        args.push_back(nullptr);                                                \
        *argc = static_cast<int>(args.size()) - 1;                              \
        *argv = args.data();                                                    \
        return 0;                                                               \
    }

namespace GAME::fuzz {

// An actor's saved state opens with the engine's part: region id, three axes
// and origin (52 bytes), then the visibility (4).
constexpr size_t kEngineStateSize = 56;

// The bytes the object's saved state is written as.
template <class T>
std::vector<uint8_t> Saved(T& object) {
    BinaryWriter writer;
    object.SaveState(writer);
    return writer.GetBytes();
}

// A scratch folder of a target that reads files, removed when the run ends.
struct RemovedAtExit {
    std::filesystem::path folder;
    ~RemovedAtExit() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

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
