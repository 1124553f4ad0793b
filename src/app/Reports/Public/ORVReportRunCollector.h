#pragma once
// The run collector of report pages: what one run of a report's calculation collects, kept apart
// from every other run. Each refresh of a page starts a new run; the page holds only its current
// run, and the calculation reaches the run through a weak reference, so a cancelled run that still
// delivers (a consumer is called on the calculation thread, where no QObject may be touched)
// collects into its own collections and nothing of it reaches the page. What a run publishes is
// handed to the main thread and taken there only while the run is still the page's current one.
//
//   auto run = std::make_shared<ORVReportRunCollector<Sections>>();   // main thread, per refresh
//   run->collect([&](Sections& s) { ... });                            // calculation thread
//   run->publish([page, run] { page->show(run->take()); });            // any thread
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

// The part of a run that does not depend on what it collects.
class ORVReportRun : public std::enable_shared_from_this<ORVReportRun> {
public:
    virtual ~ORVReportRun();
    // Main thread: the run ends; what it publishes from now on is dropped.
    void retire() { m_current = false; }
    bool isCurrent() const { return m_current; }
    // Any thread: runs the block on the main thread, unless the run is retired (or gone) by then;
    // the run is alive while the block runs, so the block may use it.
    void publish(std::function<void()> block);

private:
    std::atomic<bool> m_current{true};
};

// A run with the collections of type Collected, changed under the run's own lock.
template <typename Collected>
class ORVReportRunCollector : public ORVReportRun {
public:
    // Calculation thread (or any): changes the in-progress collections.
    void collect(const std::function<void(Collected&)>& change)
    {
        const std::lock_guard lock(m_mutex);
        change(m_collected);
    }
    // A copy of what is collected so far.
    Collected collected() const
    {
        const std::lock_guard lock(m_mutex);
        return m_collected;
    }
    // What is collected, leaving the collections empty.
    Collected take()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_collected, Collected());
    }

private:
    mutable std::mutex m_mutex;
    Collected m_collected;
};

// The current run of a page (main thread): starting a new one retires the previous one.
template <typename Run>
class ORVReportCurrentRun {
public:
    std::shared_ptr<Run> start()
    {
        retire();
        m_run = std::make_shared<Run>();
        return m_run;
    }
    void retire()
    {
        if (m_run)
            m_run->retire();
        m_run.reset();
    }
    const std::shared_ptr<Run>& run() const { return m_run; }

private:
    std::shared_ptr<Run> m_run;
};
