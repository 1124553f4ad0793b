// orv::Decimal beside libmpdec (precision 38, half up) on the same operands: add, multiply,
// divide, compare, parse and format, on amounts (2-4 fraction digits) and on wide numbers
// (20-38 significant digits). libmpdec works into result objects allocated once, as a careful
// hand-written caller would use it. Without libmpdec (see CMakeLists.txt) only orv::Decimal runs.
// On a busy machine, steadier ratios come from medians:
//   DecimalArithmetic --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include "platform/Decimal.h"

#include <QString>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#if __has_include(<mpdecimal.h>)
#include <mpdecimal.h>
#define ORV_BENCH_HAS_MPDECIMAL 1
#else
#define ORV_BENCH_HAS_MPDECIMAL 0
#endif

namespace {

constexpr int Count = 256; // a power of two: the index wraps with a mask

enum class Set { Amounts, Wide };

struct OperandSet {
    std::vector<std::string> texts;
    std::vector<QString> qtexts;
    std::vector<orv::Decimal> decimals;
};

quint64 nextRandom(quint64& state)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// A numeral with `digits` significant digits (first nonzero), `fraction` of them after the point.
std::string randomNumeral(quint64& state, int digits, int fraction)
{
    std::string text = nextRandom(state) % 4 == 0 ? "-" : "";
    std::string significant;
    significant += char('1' + nextRandom(state) % 9);
    for (int i = 1; i < digits; ++i)
        significant += char('0' + nextRandom(state) % 10);
    if (fraction >= digits) {
        text.append("0.").append(size_t(fraction - digits), '0').append(significant);
    } else {
        text += significant.substr(0, size_t(digits - fraction));
        if (fraction > 0)
            text.append(".").append(significant, size_t(digits - fraction));
    }
    return text;
}

const OperandSet& operands(Set set)
{
    static const std::array<OperandSet, 2> sets = [] {
        std::array<OperandSet, 2> made;
        quint64 state = 0x2545F4914F6CDD1DULL;
        for (int i = 0; i < Count; ++i) {
            // Amounts: up to a million, cents to ten-thousandths.
            const int fraction = 2 + int(nextRandom(state) % 3);
            made[0].texts.push_back(randomNumeral(state, fraction + 1 + int(nextRandom(state) % 6), fraction));
            // Wide: 20 to 38 significant digits, the point anywhere among them.
            const int digits = 20 + int(nextRandom(state) % 19);
            made[1].texts.push_back(randomNumeral(state, digits, int(nextRandom(state) % (digits + 1))));
        }
        for (OperandSet& o : made) {
            for (const std::string& text : o.texts) {
                o.qtexts.push_back(QString::fromStdString(text));
                o.decimals.push_back(orv::Decimal::fromString(o.qtexts.back()));
            }
        }
        return made;
    }();
    return sets[set == Set::Amounts ? 0 : 1];
}

template <typename Operation>
void runOrv(benchmark::State& state, Set set, Operation operation)
{
    const OperandSet& o = operands(set);
    unsigned i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(o, i % Count, (i + 1) % Count));
        ++i;
    }
}

#if ORV_BENCH_HAS_MPDECIMAL
struct MpdOperands {
    mpd_context_t context;
    std::vector<mpd_t*> values;
    mpd_t* result = nullptr;
};

MpdOperands& mpdOperands(Set set)
{
    static std::array<MpdOperands, 2> sets = [] {
        std::array<MpdOperands, 2> made;
        for (int s = 0; s < 2; ++s) {
            MpdOperands& m = made[s];
            mpd_defaultcontext(&m.context);
            m.context.prec = 38;
            m.context.round = MPD_ROUND_HALF_UP;
            m.context.traps = 0;
            m.result = mpd_qnew();
            uint32_t status = 0;
            for (const std::string& text : operands(s == 0 ? Set::Amounts : Set::Wide).texts) {
                m.values.push_back(mpd_qnew());
                mpd_qset_string(m.values.back(), text.c_str(), &m.context, &status);
            }
        }
        return made;
    }();
    return sets[set == Set::Amounts ? 0 : 1];
}

template <typename Operation>
void runMpd(benchmark::State& state, Set set, Operation operation)
{
    MpdOperands& m = mpdOperands(set);
    const OperandSet& o = operands(set);
    unsigned i = 0;
    for (auto _ : state) {
        uint32_t status = 0;
        operation(m, o, i % Count, (i + 1) % Count, status);
        benchmark::DoNotOptimize(m.result);
        benchmark::DoNotOptimize(status);
        ++i;
    }
}
#endif

struct Op {
    const char* name;
    orv::Decimal (*orv)(const OperandSet&, unsigned, unsigned);
    int (*orvInt)(const OperandSet&, unsigned, unsigned);
    QString (*orvText)(const OperandSet&, unsigned, unsigned);
#if ORV_BENCH_HAS_MPDECIMAL
    void (*mpd)(MpdOperands&, const OperandSet&, unsigned, unsigned, uint32_t&);
#endif
};

const std::vector<Op>& ops()
{
    static const std::vector<Op> all = {
        {"add", [](const OperandSet& o, unsigned a, unsigned b) { return o.decimals[a] + o.decimals[b]; }, nullptr,
         nullptr,
#if ORV_BENCH_HAS_MPDECIMAL
         [](MpdOperands& m, const OperandSet&, unsigned a, unsigned b, uint32_t& s) {
             mpd_qadd(m.result, m.values[a], m.values[b], &m.context, &s);
         }
#endif
        },
        {"multiply", [](const OperandSet& o, unsigned a, unsigned b) { return o.decimals[a] * o.decimals[b]; },
         nullptr, nullptr,
#if ORV_BENCH_HAS_MPDECIMAL
         [](MpdOperands& m, const OperandSet&, unsigned a, unsigned b, uint32_t& s) {
             mpd_qmul(m.result, m.values[a], m.values[b], &m.context, &s);
         }
#endif
        },
        {"divide", [](const OperandSet& o, unsigned a, unsigned b) { return o.decimals[a] / o.decimals[b]; },
         nullptr, nullptr,
#if ORV_BENCH_HAS_MPDECIMAL
         [](MpdOperands& m, const OperandSet&, unsigned a, unsigned b, uint32_t& s) {
             mpd_qdiv(m.result, m.values[a], m.values[b], &m.context, &s);
         }
#endif
        },
        {"compare", nullptr,
         [](const OperandSet& o, unsigned a, unsigned b) { return o.decimals[a].compare(o.decimals[b]); }, nullptr,
#if ORV_BENCH_HAS_MPDECIMAL
         [](MpdOperands& m, const OperandSet&, unsigned a, unsigned b, uint32_t& s) {
             benchmark::DoNotOptimize(mpd_qcmp(m.values[a], m.values[b], &s));
         }
#endif
        },
        {"parse", [](const OperandSet& o, unsigned a, unsigned) { return orv::Decimal::fromString(o.qtexts[a]); },
         nullptr, nullptr,
#if ORV_BENCH_HAS_MPDECIMAL
         [](MpdOperands& m, const OperandSet& o, unsigned a, unsigned, uint32_t& s) {
             mpd_qset_string(m.result, o.texts[a].c_str(), &m.context, &s);
         }
#endif
        },
        {"format", nullptr, nullptr,
         [](const OperandSet& o, unsigned a, unsigned) { return o.decimals[a].toString(); },
#if ORV_BENCH_HAS_MPDECIMAL
         [](MpdOperands& m, const OperandSet&, unsigned a, unsigned, uint32_t&) {
             char* text = mpd_to_sci(m.values[a], 0);
             benchmark::DoNotOptimize(text);
             mpd_free(text);
         }
#endif
        },
    };
    return all;
}

const char* setName(Set set)
{
    return set == Set::Amounts ? "amounts" : "wide";
}

void registerBenchmarks()
{
    for (const Op& op : ops()) {
        for (Set set : {Set::Amounts, Set::Wide}) {
            const std::string name = std::string(op.name) + "/" + setName(set);
            benchmark::RegisterBenchmark(name.c_str(), [op, set](benchmark::State& state) {
                if (op.orv)
                    runOrv(state, set, op.orv);
                else if (op.orvInt)
                    runOrv(state, set, op.orvInt);
                else
                    runOrv(state, set, op.orvText);
            });
#if ORV_BENCH_HAS_MPDECIMAL
            benchmark::RegisterBenchmark((name + "_baseline").c_str(),
                                         [op, set](benchmark::State& state) { runMpd(state, set, op.mpd); });
#endif
        }
    }
}

// The usual console table, then one summary: orv::Decimal time over libmpdec time per operation
// and operand set.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With --benchmark_repetitions the median stands for the benchmark.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !m_medians.contains(run.run_name.str()))
                m_nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians.insert(run.run_name.str());
                m_nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime();
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (!ORV_BENCH_HAS_MPDECIMAL) {
            std::printf("\nlibmpdec was not built (no source archive or its build failed): no comparison.\n");
            return;
        }
        std::printf("\norv::Decimal time / libmpdec time (precision 38, half up)\n");
        std::printf("%-10s %10s %10s\n", "op", "amounts", "wide");
        for (const Op& op : ops()) {
            std::printf("%-10s", op.name);
            for (Set set : {Set::Amounts, Set::Wide})
                std::printf(" %10s", ratio(std::string(op.name) + "/" + setName(set)).c_str());
            std::printf("\n");
        }
    }

private:
    std::string ratio(const std::string& name) const
    {
        const auto own = m_nanoseconds.find(name);
        const auto baseline = m_nanoseconds.find(name + "_baseline");
        if (own == m_nanoseconds.end() || baseline == m_nanoseconds.end() || baseline->second <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", own->second / baseline->second);
        return text;
    }

    std::map<std::string, double> m_nanoseconds;
    std::set<std::string> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
