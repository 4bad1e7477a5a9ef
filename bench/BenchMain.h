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
#include <string>
#include <string_view>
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

// Passes a report on to another reporter. A held report keeps its runs and
// passes them in one call at the end: the CSV reporter writes its header from
// the counters of the first runs it is given and aborts at a counter missing
// from it, while a program's benchmarks report different counters.
class Relay : public benchmark::BenchmarkReporter {
public:
    Relay(benchmark::BenchmarkReporter& to, bool hold) : to_(to), hold_(hold) {}
    bool ReportContext(const Context& context) override {
        // The library points this reporter at the output file; the one that writes must follow.
        to_.SetOutputStream(&GetOutputStream());
        to_.SetErrorStream(&GetErrorStream());
        return to_.ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        if (hold_)
            held_.insert(held_.end(), runs.begin(), runs.end());
        else
            to_.ReportRuns(runs);
    }
    void Finalize() override {
        if (!held_.empty()) to_.ReportRuns(held_);
        held_.clear();
        to_.Finalize();
    }

protected:
    benchmark::BenchmarkReporter& Target() const { return to_; }

private:
    benchmark::BenchmarkReporter& to_;
    bool hold_;
    std::vector<Run> held_;
};

// The library marks its CSV reporter deprecated, yet still offers the format
// (--benchmark_format=csv): while it does, the held report serves it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// Shows the report --benchmark_format asks for (the library's own reporter)
// and counts the runs that gave up.
class FailureCounter : public Relay {
public:
    FailureCounter() : FailureCounter(*benchmark::CreateDefaultDisplayReporter()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) failures += GaveUp(run) ? 1 : 0;
        Relay::ReportRuns(runs);
    }
    // Whether the report is the console's text: lines of a program's own
    // then go beside it, never into the machine formats.
    bool IsConsole() const { return dynamic_cast<const benchmark::ConsoleReporter*>(&Target()) != nullptr; }
    int failures = 0;

private:
    // The library's reporter, kept by it.
    explicit FailureCounter(benchmark::BenchmarkReporter& shown)
        : Relay(shown, dynamic_cast<benchmark::CSVReporter*>(&shown) != nullptr) {}
};

// A flag of the library's report (--name=value or -name=value; the last one
// given wins), else its environment variable, else the library's default.
inline std::string ReportFlag(int argc, char** argv, const std::string& name, const char* variable,
                              const char* fallback) {
    std::string value = std::getenv(variable) ? std::getenv(variable) : fallback;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        for (std::string_view prefix : {"--", "-"}) {
            if (arg.starts_with(prefix) && arg.substr(prefix.size()).starts_with(name + "=")) {
                value = std::string(arg.substr(prefix.size() + name.size() + 1));
                break;
            }
        }
    }
    return value;
}

// Whether the command line (or the environment) asks for a CSV file. Read it
// before benchmark::Initialize, which takes the library's flags out.
inline bool CsvFileAsked(int argc, char** argv) {
    return !ReportFlag(argc, argv, "benchmark_out", "BENCHMARK_OUT", "").empty() &&
           ReportFlag(argc, argv, "benchmark_out_format", "BENCHMARK_OUT_FORMAT", "json") == "csv";
}

// Runs what the command line asks, shown by `shown`, and writes the
// --benchmark_out file: a CSV one through a held report, the other formats
// by the library's own reporter.
inline size_t RunSpecified(bool csvFile, FailureCounter& shown) {
    benchmark::CSVReporter csv;
    Relay held(csv, true);
    return benchmark::RunSpecifiedBenchmarks(&shown, csvFile ? &held : nullptr);
}

#pragma GCC diagnostic pop

inline int Run(int argc, char** argv) {
    const bool csvFile = CsvFileAsked(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    FailureCounter reporter;
    const size_t ran = RunSpecified(csvFile, reporter);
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
