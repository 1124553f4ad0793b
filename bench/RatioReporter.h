#pragma once
// Runs the registered benchmarks and, after the usual console table, prints for every benchmark
// "X" beside a "X_baseline" how many times slower X is than its baseline in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace orvbench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string suffix = "_baseline";
        for (const auto& [name, time] : m_nanoseconds) {
            const auto baseline = m_nanoseconds.find(name + suffix);
            if (baseline != m_nanoseconds.end() && baseline->second > 0)
                std::printf("ratio %-40s %8.1fx its baseline\n", name.c_str(), time / baseline->second);
        }
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

inline int runWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace orvbench
