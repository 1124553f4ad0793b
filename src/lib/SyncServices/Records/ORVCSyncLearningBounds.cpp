/*
 * Keeps process-wide counters that cap how many items of each kind may be learned and how long
 * their names may be. Callers ask tryLearn before keeping a new item; all functions share one
 * state and take its lock.
 */
#include "SyncServices/Records/ORVCSyncLearningBounds.h"

#include <mutex>

#include <array>

namespace {
struct LearningBoundsState {
    std::mutex lock;
    // Indexed by the numeric value of Kind, so a new kind needs another slot in both arrays and
    // its own starting maximum.
    std::array<int, 3> counts{};
    std::array<int, 3> maximums{ORVCSyncLearningBounds::DefaultMaximumCount, ORVCSyncLearningBounds::DefaultMaximumCount,
                                ORVCSyncLearningBounds::DefaultMaximumCount};
    int maximumNameLength = ORVCSyncLearningBounds::DefaultMaximumNameLength;
};

LearningBoundsState& learningBoundsState()
{
    static LearningBoundsState state;
    return state;
}

std::size_t learningBoundsIndex(ORVCSyncLearningBounds::Kind kind)
{
    return static_cast<std::size_t>(kind);
}
} // namespace

namespace ORVCSyncLearningBounds {

bool tryLearn(Kind kind, const QString& name)
{
    LearningBoundsState& state = learningBoundsState();
    std::lock_guard locker(state.lock);
    if (name.size() > state.maximumNameLength)
        return false;
    int& count = state.counts[learningBoundsIndex(kind)];
    // Test and increment share one lock, so at 999 of 1000 only one of two threads gets the last
    // place. Names are not remembered: the same name passed twice counts twice.
    if (count >= state.maximums[learningBoundsIndex(kind)])
        return false;
    ++count;
    return true;
}

int learnedCount(Kind kind)
{
    LearningBoundsState& state = learningBoundsState();
    std::lock_guard locker(state.lock);
    return state.counts[learningBoundsIndex(kind)];
}

int maximumCount(Kind kind)
{
    LearningBoundsState& state = learningBoundsState();
    std::lock_guard locker(state.lock);
    return state.maximums[learningBoundsIndex(kind)];
}

void setMaximumCount(Kind kind, int maximum)
{
    LearningBoundsState& state = learningBoundsState();
    std::lock_guard locker(state.lock);
    // Lowering the limit below the count keeps the count; tryLearn just refuses more.
    state.maximums[learningBoundsIndex(kind)] = maximum;
}

int maximumNameLength()
{
    LearningBoundsState& state = learningBoundsState();
    std::lock_guard locker(state.lock);
    return state.maximumNameLength;
}

void setMaximumNameLength(int maximum)
{
    LearningBoundsState& state = learningBoundsState();
    std::lock_guard locker(state.lock);
    state.maximumNameLength = maximum;
}

} // namespace ORVCSyncLearningBounds
