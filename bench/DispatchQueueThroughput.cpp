// Cost of moving small blocks through the queues, against calling them in a plain loop.
#include "platform/DispatchGroup.h"
#include "platform/DispatchQueue.h"
#include "platform/OperationQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>

namespace {

constexpr int BlocksPerIteration = 1000;

void PlainLoopBaseline(benchmark::State& state)
{
    std::atomic<int> counter{0};
    std::function<void()> block = [&] { counter.fetch_add(1, std::memory_order_relaxed); };
    for (auto _ : state) {
        for (int i = 0; i < BlocksPerIteration; ++i)
            block();
    }
    benchmark::DoNotOptimize(counter.load());
    state.SetItemsProcessed(state.iterations() * BlocksPerIteration);
}

void SerialQueueAsync(benchmark::State& state)
{
    orv::DispatchQueue queue = orv::DispatchQueue::serial(QStringLiteral("bench.serial"));
    std::atomic<int> counter{0};
    for (auto _ : state) {
        for (int i = 0; i < BlocksPerIteration; ++i)
            queue.async([&] { counter.fetch_add(1, std::memory_order_relaxed); });
        queue.sync([] {});
    }
    state.SetItemsProcessed(state.iterations() * BlocksPerIteration);
}

void ConcurrentQueueWithTargetAndBarrier(benchmark::State& state)
{
    orv::DispatchQueue internal = orv::DispatchQueue::concurrent(QStringLiteral("bench.internal"));
    orv::DispatchQueue calculation = orv::DispatchQueue::concurrent(QStringLiteral("bench.calculation"), internal);
    std::atomic<int> counter{0};
    for (auto _ : state) {
        orv::DispatchGroup group;
        for (int i = 0; i < BlocksPerIteration; ++i)
            calculation.async(group, [&] { counter.fetch_add(1, std::memory_order_relaxed); });
        internal.syncBarrier([] {});
        group.wait();
    }
    state.SetItemsProcessed(state.iterations() * BlocksPerIteration);
}

void OperationQueueBlocks(benchmark::State& state)
{
    orv::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(static_cast<int>(state.range(0)));
    std::atomic<int> counter{0};
    for (auto _ : state) {
        for (int i = 0; i < BlocksPerIteration / 10; ++i)
            queue.addOperationWithBlock([&] { counter.fetch_add(1, std::memory_order_relaxed); });
        queue.waitUntilAllOperationsAreFinished();
    }
    state.SetItemsProcessed(state.iterations() * BlocksPerIteration / 10);
}

} // namespace

BENCHMARK(PlainLoopBaseline);
BENCHMARK(SerialQueueAsync)->UseRealTime();
BENCHMARK(ConcurrentQueueWithTargetAndBarrier)->UseRealTime();
BENCHMARK(OperationQueueBlocks)->Arg(1)->Arg(-1)->UseRealTime();
