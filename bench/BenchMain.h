#pragma once
// The benchmarks' own main: runs what the command line asks, reports in the
// format it asks (the library's flags), and exits 1 when a run could not set
// up or found that it does not measure what its name says (SkipWithError), so
// that a broken benchmark fails loudly instead of printing an error line and
// exiting 0. With GAME_BENCH_SMOKE set (as the suite's smoke tests run them)
// every benchmark sets up and runs once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

inline bool Smoke() {
    static const bool smoke = std::getenv("GAME_BENCH_SMOKE") != nullptr;
    return smoke;
}
// What a benchmark registers: its figure's iterations and repetitions, or one of each in a smoke run.
inline benchmark::IterationCount Iterations(benchmark::IterationCount count) { return Smoke() ? 1 : count; }
inline int Repetitions(int count) { return Smoke() ? 1 : count; }

// A run that gave up (SkipWithError), under either name the library's versions give it.
template <class Run>
bool GaveUp(const Run& run) {
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return static_cast<bool>(run.skipped);
}

// Reports as the command line asks (the library's own reporter for
// --benchmark_format; --benchmark_out and --benchmark_out_format are the
// library's too) and counts the runs that gave up.
class FailureCounter : public benchmark::BenchmarkReporter {
public:
    FailureCounter() : shown_(*benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) failures += GaveUp(run) ? 1 : 0;
        shown_.ReportRuns(runs);
    }
    void Finalize() override { shown_.Finalize(); }
    // Whether the report is the console's text: lines of a program's own
    // then go beside it, never into the machine formats.
    bool IsConsole() const { return dynamic_cast<const benchmark::ConsoleReporter*>(&shown_) != nullptr; }
    int failures = 0;

private:
    benchmark::BenchmarkReporter& shown_;  // the library's, kept by it
};

inline int Run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FailureCounter reporter;
    const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    if (reporter.failures > 0) {
        std::fprintf(stderr, "%d benchmark runs failed: they could not set up, or do not measure what they name\n",
                     reporter.failures);
        return 1;
    }
    return 0;
}

}  // namespace bench

#define GAME_BENCH_MAIN() \
    int main(int argc, char** argv) { return bench::Run(argc, argv); }
