// Designer formula evaluation against muParser on the same formulas and values,
// formula by formula and all six together. Prints the ratio of the two for
// each at the end; the target is at most 1.0 on every one.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <muParser.h>
#include <string>
#include <vector>

#include "Game/core/DesignerEquation.h"

namespace {

using namespace GAME;

// Formulas of the shapes combat and experience records use.
const char* const kFormulas[] = {
    "physicalDamageDV*((strengthDV/200)+1)",
    "(physicalDamageDV-sumProtectionDV)*((100-sumAbsorptionDV)/100)",
    "(offensiveAbilityDV+bonusDV)*((offensiveAbilityModifierDV/100)+1)",
    "((offensiveAbilityDV/defensiveAbilityDV)^0.5)*((characterLevelDV/100)+0.7)",
    "(blockChanceDV*((blockChanceModifierDV/100)+1))*(probabilityToHitDV/100)",
    "(((characterLevelDV+2)^1.6)*8)+(intelligenceDV*dexterityDV)",
};

// The variables of a combat record's owner, with their working values.
const std::pair<const char*, float> kVariables[] = {
    {"physicalDamageDV", 120},        {"pierceDamageDV", 15},       {"elementalDamageDV", 30},
    {"sumProtectionDV", 40},          {"sumAbsorptionDV", 25},      {"bonusDV", 10},
    {"offensiveAbilityDV", 300},      {"offensiveAbilityModifierDV", 12},
    {"defensiveAbilityDV", 250},      {"defensiveAbilityModifierDV", 8},
    {"strengthDV", 90},               {"dexterityDV", 70},          {"intelligenceDV", 55},
    {"characterLevelDV", 24},         {"probabilityToHitDV", 80},   {"blockChanceDV", 30},
    {"blockChanceModifierDV", 5},     {"damageDV", 60},             {"shieldDefenseDV", 45},
    {"shieldAbsorptionDV", 20},
};
constexpr size_t kVariableCount = std::size(kVariables);

// Answers the way the combat rules' owner does: by name when asked by name,
// and by binding each name to the place that holds its working value.
class CombatOwner : public EquationInterface<float> {
public:
    CombatOwner() {
        for (size_t i = 0; i < kVariableCount; ++i) {
            index_.Add(kVariables[i].first);
            values_[i] = kVariables[i].second;
        }
    }
    bool GetDesignerVariable(const char* name, float& value) override {
        int slot = index_.Find(name);
        if (slot < 0) return false;
        value = values_[slot];
        return true;
    }
    DesignerVariableBinding<float> BindDesignerVariable(const char* name) override {
        int slot = index_.Find(name);
        if (slot < 0) return {};
        return {&values_[slot], -1};
    }

private:
    DesignerVariableIndex index_;
    float values_[kVariableCount];
};

// The formulas to time: one (by index) or, with -1, all six.
std::vector<const char*> Formulas(int64_t which) {
    if (which < 0) return {std::begin(kFormulas), std::end(kFormulas)};
    return {kFormulas[which]};
}

// Both sides must agree on every formula (within float rounding), or the
// comparison times different work.
double MuParserValue(const char* text) {
    double values[kVariableCount];
    mu::Parser parser;
    for (size_t i = 0; i < kVariableCount; ++i) {
        values[i] = kVariables[i].second;
        parser.DefineVar(kVariables[i].first, &values[i]);
    }
    parser.SetExpr(text);
    return parser.Eval();
}

void BM_DesignerEquation(benchmark::State& state) {
    CombatOwner owner;
    std::vector<std::unique_ptr<DesignerEquation<float>>> formulas;
    for (const char* text : Formulas(state.range(0))) {
        formulas.push_back(std::make_unique<DesignerEquation_Algebra>());
        if (!formulas.back()->ParseEquation(text, &owner)) {
            state.SkipWithError(text);
            return;
        }
        double ours = (*formulas.back())();
        double theirs = MuParserValue(text);
        if (std::fabs(ours - theirs) > 1e-5 * std::fabs(theirs)) {
            state.SkipWithError(("the two disagree on " + std::string(text)).c_str());
            return;
        }
    }
    for (auto _ : state) {
        float sum = 0;
        for (const auto& formula : formulas) sum += (*formula)();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_DesignerEquation)->DenseRange(-1, int(std::size(kFormulas)) - 1);

void BM_MuParser(benchmark::State& state) {
    double values[kVariableCount];
    std::vector<const char*> texts = Formulas(state.range(0));
    std::vector<mu::Parser> parsers(texts.size());
    try {
        for (size_t f = 0; f < parsers.size(); ++f) {
            for (size_t i = 0; i < kVariableCount; ++i) {
                values[i] = kVariables[i].second;
                parsers[f].DefineVar(kVariables[i].first, &values[i]);
            }
            parsers[f].SetExpr(texts[f]);
            parsers[f].Eval();  // the first evaluation compiles to bytecode
        }
    } catch (mu::Parser::exception_type& e) {
        state.SkipWithError(e.GetMsg().c_str());
        return;
    }
    for (auto _ : state) {
        double sum = 0;
        for (mu::Parser& parser : parsers) sum += parser.Eval();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MuParser)->DenseRange(-1, int(std::size(kFormulas)) - 1);

// Shows each run as usual and keeps the median times for the ratio.
class RatioReporter : public bench::FailureCounter {
public:
    std::map<std::string, double> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
        FailureCounter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaved repetitions, so that a change of machine load between the
    // two benchmarks does not skew their ratio; options given on the command
    // line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=9";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions, interleave, aggregates});
    int count = int(args.size());
    const bool csvFile = bench::CsvFileAsked(count, args.data());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    const size_t ran = bench::RunSpecified(csvFile, reporter);
    benchmark::Shutdown();
    if (ran == 0 || reporter.failures > 0) {
        std::fprintf(stderr, "%d benchmark runs failed\n", reporter.failures);
        return 1;
    }
    // The ratio per formula (-1: all six), medians of the interleaved runs;
    // on standard error when standard output carries a machine format.
    std::FILE* out = reporter.IsConsole() ? stdout : stderr;
    for (int f = -1; f < int(std::size(kFormulas)); ++f) {
        auto ours = reporter.medians.find("BM_DesignerEquation/" + std::to_string(f));
        auto theirs = reporter.medians.find("BM_MuParser/" + std::to_string(f));
        if (ours == reporter.medians.end() || theirs == reporter.medians.end() || !(theirs->second > 0)) continue;
        std::fprintf(out, "designer formulas / muParser = %.2f (target: at most 1.0)  %s\n",
                     ours->second / theirs->second, f < 0 ? "all six" : kFormulas[f]);
    }
    return 0;
}
