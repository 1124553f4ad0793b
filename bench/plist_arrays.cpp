// Reading long arrays from binary property lists and keyed archives, for 1,000 to 100,000
// elements. Time per element must stay flat (the fitted complexity is printed as _BigO).
// Baseline: libplist parsing the same bytes into its own nodes and freeing them, without our
// checks and without building QVariants; the ratio is the cost of the bridge on top.

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

QVariantList entries(int count)
{
    QVariantList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("entry %1").arg(i));
    return list;
}

void parseWithLibplist(benchmark::State& state, const QByteArray& bytes)
{
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadArray(benchmark::State& state)
{
    const QByteArray bytes = orv::PropertyList::toData(entries(int(state.range(0))), orv::PropertyListFormat::Binary);
    for (auto _ : state) {
        const QVariant value = orv::PropertyList::fromData(bytes);
        if (value.toList().size() != state.range(0))
            state.SkipWithError("the array did not read back whole");
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ReadArray_baseline(benchmark::State& state)
{
    parseWithLibplist(state, orv::PropertyList::toData(entries(int(state.range(0))), orv::PropertyListFormat::Binary));
}

void DecodeArchivedArray(benchmark::State& state)
{
    const QByteArray bytes = orv::KeyedArchiver::archivedData(entries(int(state.range(0))));
    for (auto _ : state) {
        orv::KeyedUnarchiver unarchiver;
        const QVariant value = unarchiver.decodeRootObject(bytes);
        if (value.toList().size() != state.range(0))
            state.SkipWithError("the archive did not decode whole");
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DecodeArchivedArray_baseline(benchmark::State& state)
{
    parseWithLibplist(state, orv::KeyedArchiver::archivedData(entries(int(state.range(0)))));
}

void counts(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(ReadArray)->Apply(counts);
BENCHMARK(ReadArray_baseline)->Apply(counts);
BENCHMARK(DecodeArchivedArray)->Apply(counts);
BENCHMARK(DecodeArchivedArray_baseline)->Apply(counts);

// Prints, after the table, how many times slower "X/n" is than "X_baseline/n" (the shared
// ratio reporter pairs names without arguments).
class ArgumentRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                m_milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : m_milliseconds) {
            const auto slash = name.find('/');
            if (slash == std::string::npos)
                continue;
            const auto baseline = m_milliseconds.find(name.substr(0, slash) + "_baseline" + name.substr(slash));
            if (baseline != m_milliseconds.end() && baseline->second > 0)
                std::printf("ratio %-40s %8.1fx its baseline\n", name.c_str(), time / baseline->second);
        }
    }

private:
    std::map<std::string, double> m_milliseconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ArgumentRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
