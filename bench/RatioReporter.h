#pragma once
// Runs the registered benchmarks and, after the usual console table, prints for every benchmark
// "X" beside a "X_baseline" how many times slower X is than its baseline in the same run.
// With repetitions the median of the repetitions is compared, so one disturbed run on a busy
// machine does not decide the ratio. Programs that describe their pairs (describePath) get a
// summary table "path | measured | baseline | ratio | target" instead of the plain ratio lines.

#include "KeptUntilExit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orvbench {

// One row of the summary: the pair "name"/"name_baseline", what it measures and its target
// (the largest acceptable ratio; 0 reports the ratio without judging it).
struct PathDescription {
    std::string name;
    std::string path;
    double target = 0;
    // A limit on the measured time itself (nanoseconds; 0: none), judged instead of the ratio,
    // which is still printed beside it.
    double timeLimit = 0;
    std::string note;    // shown in the path's row
    std::string details; // shown under the table
};

inline std::vector<PathDescription>& describedPaths()
{
    static std::vector<PathDescription> paths;
    return paths;
}

// The heading of the measured column ("store", "decimal", …).
inline std::string& measuredColumnName()
{
    static std::string name = "measured";
    return name;
}

inline void describePath(std::string name, std::string path, double target)
{
    describedPaths().push_back({std::move(name), std::move(path), target, 0, {}, {}});
}

// A path whose target is a time the measured run must stay within, whatever its baseline takes.
inline void describeTimedPath(std::string name, std::string path, double limitMilliseconds)
{
    describedPaths().push_back({std::move(name), std::move(path), 0, limitMilliseconds * 1e6, {}, {}});
}

// Adds what the run found out about a path (a count, a query plan) to its summary row, and
// longer text (the SQL behind it) under the table.
inline void notePath(const std::string& name, const std::string& note, const std::string& details = {})
{
    for (PathDescription& described : describedPaths())
        if (described.name == name) {
            described.note = note;
            described.details = details;
        }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime() * toNanoseconds(run.time_unit);
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_singles[name] = run.GetAdjustedRealTime() * toNanoseconds(run.time_unit);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (describedPaths().empty())
            printRatios();
        else
            printSummary();
    }

protected:
    static double toNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kNanosecond: return 1;
        }
        return 1;
    }

    // Nanoseconds of a benchmark: its median over repetitions, else its single run; 0 if unknown.
    double timeOf(const std::string& name) const
    {
        if (const auto median = m_medians.find(name); median != m_medians.end())
            return median->second;
        if (const auto single = m_singles.find(name); single != m_singles.end())
            return single->second;
        return 0;
    }

    static std::string formatTime(double nanoseconds)
    {
        char text[32];
        if (nanoseconds <= 0)
            std::snprintf(text, sizeof text, "-");
        else if (nanoseconds >= 1e9)
            std::snprintf(text, sizeof text, "%.2f s", nanoseconds / 1e9);
        else if (nanoseconds >= 1e6)
            std::snprintf(text, sizeof text, "%.1f ms", nanoseconds / 1e6);
        else if (nanoseconds >= 1e3)
            std::snprintf(text, sizeof text, "%.1f us", nanoseconds / 1e3);
        else
            std::snprintf(text, sizeof text, "%.0f ns", nanoseconds);
        return text;
    }

private:
    void printRatios() const
    {
        std::map<std::string, double> times = m_singles;
        for (const auto& [name, time] : m_medians)
            times[name] = time;
        const std::string suffix = "_baseline";
        for (const auto& [name, time] : times) {
            const auto baseline = times.find(name + suffix);
            if (baseline != times.end() && baseline->second > 0)
                std::printf("ratio %-40s %8.1fx its baseline\n", name.c_str(), time / baseline->second);
        }
    }

    void printSummary() const
    {
        int width = 4;
        for (const PathDescription& described : describedPaths())
            width = std::max(width, int(described.path.size()));
        std::printf("\n%-*s | %10s | %10s | %7s | %-7s | %s\n", width, "path", measuredColumnName().c_str(), "baseline", "ratio", "target", "");
        std::printf("%s\n", std::string(size_t(width) + 48, '-').c_str());
        for (const PathDescription& described : describedPaths()) {
            const double measured = timeOf(described.name);
            const double baseline = timeOf(described.name + "_baseline");
            if (measured <= 0 && baseline <= 0)
                continue; // filtered out of this run
            const double ratio = measured > 0 && baseline > 0 ? measured / baseline : 0;
            char ratioText[32] = "-";
            if (ratio > 0)
                std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
            char targetText[32] = "report";
            if (described.timeLimit > 0)
                std::snprintf(targetText, sizeof targetText, "<= %s", formatTime(described.timeLimit).c_str());
            else if (described.target > 0)
                std::snprintf(targetText, sizeof targetText, "<= %gx", described.target);
            std::string verdict;
            if (described.timeLimit > 0 && measured > 0)
                verdict = measured <= described.timeLimit ? "met" : "MISSED";
            else if (described.target > 0 && ratio > 0)
                verdict = ratio <= described.target ? "met" : "MISSED";
            if (!described.note.empty())
                verdict += (verdict.empty() ? "" : "  ") + described.note;
            std::printf("%-*s | %10s | %10s | %7s | %-7s | %s\n", width, described.path.c_str(), formatTime(measured).c_str(),
                        formatTime(baseline).c_str(), ratioText, targetText, verdict.c_str());
        }
        std::printf("(times are medians of the repetitions; ratio = %s / baseline)\n", measuredColumnName().c_str());
        for (const PathDescription& described : describedPaths())
            if (!described.details.empty())
                std::printf("%s: %s\n", described.name.c_str(), described.details.c_str());
    }

    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_singles;
};

inline int runWithRatios(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    releaseKeptObjects();
    return 0;
}

} // namespace orvbench
