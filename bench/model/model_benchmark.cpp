#include "model/clock.h"
#include "model/decimal_mark.h"
#include "model/text.h"

#include <benchmark/benchmark.h>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Reference clocks, multipliers and settings mixed so that consecutive calls differ.
std::vector<ClockInputs> PreparedInputs()
{
    std::vector<ClockInputs> inputs;
    std::int32_t reference = 95;
    for (int i = 0; i <= 42; ++i) {
        for (int j = 0; j < 8; ++j) {
            reference = reference % 400 + 7;
            inputs.push_back({ reference, i, j, (i + j) % 8 });
        }
    }
    return inputs;
}

// One whole update of the window: the clocks and the four texts.
void WholeCalculation(benchmark::State &state)
{
    const std::vector<ClockInputs> inputs = PreparedInputs();
    std::size_t next = 0;
    for (auto _ : state) {
        const ClockResults results = CalculateClocks(inputs[next]);
        std::string cpu = FormatClockText(results.cpuClock);
        std::string divider = FormatDividerText(results.memoryDivider);
        std::string memory = FormatClockText(results.memoryClock);
        std::string hyperTransport = FormatClockText(results.hyperTransportClock);
        benchmark::DoNotOptimize(cpu);
        benchmark::DoNotOptimize(divider);
        benchmark::DoNotOptimize(memory);
        benchmark::DoNotOptimize(hyperTransport);
        next = next + 1 == inputs.size() ? 0 : next + 1;
    }
}
BENCHMARK(WholeCalculation);

// The calculation alone, without the texts.
void ClocksAlone(benchmark::State &state)
{
    const std::vector<ClockInputs> inputs = PreparedInputs();
    std::size_t next = 0;
    for (auto _ : state) {
        ClockResults results = CalculateClocks(inputs[next]);
        benchmark::DoNotOptimize(results);
        next = next + 1 == inputs.size() ? 0 : next + 1;
    }
}
BENCHMARK(ClocksAlone);

// The same for a caller under round-to-nearest, for which each calculation switches the
// direction to upward and back.
void ClocksAloneFromNearest(benchmark::State &state)
{
    const std::vector<ClockInputs> inputs = PreparedInputs();
    std::size_t next = 0;
    std::fesetround(FE_TONEAREST);
    for (auto _ : state) {
        ClockResults results = CalculateClocks(inputs[next]);
        benchmark::DoNotOptimize(results);
        next = next + 1 == inputs.size() ? 0 : next + 1;
    }
    std::fesetround(FE_UPWARD);
}
BENCHMARK(ClocksAloneFromNearest);

// The baseline: only formatting the same results, the three clocks with "%.2f" and the divider
// with "%d", into stack buffers (no calculation, no strings).
void SnprintfOfTheResults(benchmark::State &state)
{
    std::vector<ClockResults> results;
    for (const ClockInputs &inputs : PreparedInputs())
        results.push_back(CalculateClocks(inputs));
    std::size_t next = 0;
    for (auto _ : state) {
        const ClockResults &r = results[next];
        char cpu[32], divider[16], memory[32], hyperTransport[32];
        std::snprintf(cpu, sizeof cpu, "%.2f", r.cpuClock);
        std::snprintf(divider, sizeof divider, "%d", r.memoryDivider);
        std::snprintf(memory, sizeof memory, "%.2f", r.memoryClock);
        std::snprintf(hyperTransport, sizeof hyperTransport, "%.2f", r.hyperTransportClock);
        benchmark::DoNotOptimize(cpu);
        benchmark::DoNotOptimize(divider);
        benchmark::DoNotOptimize(memory);
        benchmark::DoNotOptimize(hyperTransport);
        next = next + 1 == results.size() ? 0 : next + 1;
    }
}
BENCHMARK(SnprintfOfTheResults);

// The two formatters alone, one clock per iteration.
void FormatOneClock(benchmark::State &state)
{
    std::vector<double> clocks;
    for (const ClockInputs &inputs : PreparedInputs())
        clocks.push_back(CalculateClocks(inputs).memoryClock);
    std::size_t next = 0;
    for (auto _ : state) {
        std::string text = FormatClockText(clocks[next]);
        benchmark::DoNotOptimize(text);
        next = next + 1 == clocks.size() ? 0 : next + 1;
    }
}
BENCHMARK(FormatOneClock);

void SnprintfOneClock(benchmark::State &state)
{
    std::vector<double> clocks;
    for (const ClockInputs &inputs : PreparedInputs())
        clocks.push_back(CalculateClocks(inputs).memoryClock);
    std::size_t next = 0;
    for (auto _ : state) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", clocks[next]);
        benchmark::DoNotOptimize(text);
        next = next + 1 == clocks.size() ? 0 : next + 1;
    }
}
BENCHMARK(SnprintfOneClock);

// Start-up reads the user's numeric locale once; this is its cost.
void LoadTheDecimalMark(benchmark::State &state)
{
    for (auto _ : state) {
        LoadDecimalMark();
        benchmark::DoNotOptimize(DecimalMark);
    }
}
BENCHMARK(LoadTheDecimalMark);

} // namespace

int main(int argc, char **argv)
{
    // As in the program: the upward direction for the whole run.
    std::fesetround(FE_UPWARD);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
