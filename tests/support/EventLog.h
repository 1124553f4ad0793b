#pragma once
// A thread-safe list of events, for tests that check the order in which work ran.

#include <QStringList>

#include <mutex>

namespace orvtest {

class EventLog {
public:
    void add(const QString& event)
    {
        std::lock_guard lock(m_mutex);
        m_events.append(event);
    }
    QStringList events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_events;
};

} // namespace orvtest
