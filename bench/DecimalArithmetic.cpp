// Decimal add, multiply, divide and round-to-scale beside 64-bit integer arithmetic on the same
// amounts in their smallest unit.

#include "RatioReporter.h"

#include "platform/Decimal.h"
#include "platform/DecimalBehavior.h"

#include <array>

namespace {

constexpr int Count = 64;

// Amounts with two to four fraction digits, as mantissa and exponent, for both sides.
struct Operands {
    std::array<orv::Decimal, Count> decimals;
    std::array<qint64, Count> scaled; // the same amounts times 10^4
};

const Operands& operands()
{
    static const Operands values = [] {
        Operands o;
        quint64 state = 0x2545F4914F6CDD1DULL;
        for (int i = 0; i < Count; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const qint64 tenThousandths = qint64(state % 100000000) - 50000000 + (i == 0 ? 1 : 0);
            const qint64 nonZero = tenThousandths == 0 ? 1 : tenThousandths;
            o.scaled[i] = nonZero;
            o.decimals[i] = orv::Decimal(nonZero).multiplyingByPowerOf10(-4);
        }
        return o;
    }();
    return values;
}

class CentsBehavior final : public orv::DecimalBehavior {
public:
    orv::RoundingMode roundingMode() const override { return orv::RoundingMode::Bankers; }
    qint16 scale() const override { return 2; }
    orv::DecimalErrorAnswer answerForError(orv::CalculationError, const orv::Decimal&, const orv::Decimal&) const override
    {
        return orv::DecimalErrorAnswer::keepResult();
    }
};

template <typename Operation>
void runDecimal(benchmark::State& state, Operation operation)
{
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(o.decimals[i], o.decimals[(i + 1) % Count]));
        i = (i + 1) % Count;
    }
}

template <typename Operation>
void runInteger(benchmark::State& state, Operation operation)
{
    const Operands& o = operands();
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operation(o.scaled[i], o.scaled[(i + 1) % Count]));
        i = (i + 1) % Count;
    }
}

void Add(benchmark::State& state)
{
    runDecimal(state, [](const orv::Decimal& a, const orv::Decimal& b) { return a + b; });
}
void Add_baseline(benchmark::State& state)
{
    runInteger(state, [](qint64 a, qint64 b) { return a + b; });
}

void Multiply(benchmark::State& state)
{
    runDecimal(state, [](const orv::Decimal& a, const orv::Decimal& b) { return a * b; });
}
void Multiply_baseline(benchmark::State& state)
{
    runInteger(state, [](qint64 a, qint64 b) { return (__int128(a) * b) / 10000; });
}

void Divide(benchmark::State& state)
{
    runDecimal(state, [](const orv::Decimal& a, const orv::Decimal& b) { return a / b; });
}
void Divide_baseline(benchmark::State& state)
{
    runInteger(state, [](qint64 a, qint64 b) { return (__int128(a) * 10000) / b; });
}

void RoundToCents(benchmark::State& state)
{
    static const CentsBehavior cents;
    runDecimal(state, [](const orv::Decimal& a, const orv::Decimal&) { return a.rounded(&cents); });
}
void RoundToCents_baseline(benchmark::State& state)
{
    // Half to even on ten-thousandths down to hundredths.
    runInteger(state, [](qint64 a, qint64) {
        const qint64 quotient = a / 100;
        const qint64 remainder = a % 100;
        const qint64 magnitude = remainder < 0 ? -remainder : remainder;
        const qint64 away = a < 0 ? -1 : 1;
        if (magnitude > 50 || (magnitude == 50 && (quotient & 1)))
            return quotient + away;
        return quotient;
    });
}

} // namespace

BENCHMARK(Add);
BENCHMARK(Add_baseline);
BENCHMARK(Multiply);
BENCHMARK(Multiply_baseline);
BENCHMARK(Divide);
BENCHMARK(Divide_baseline);
BENCHMARK(RoundToCents);
BENCHMARK(RoundToCents_baseline);

int main(int argc, char** argv)
{
    return orvbench::runWithRatios(argc, argv);
}
