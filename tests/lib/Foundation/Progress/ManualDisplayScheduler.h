#pragma once
// A display scheduler whose clock only moves when a test says so. Blocks run on the thread that
// advances the clock, in the order of their due times (then of scheduling).

#include "Foundation/Progress/ORVFProgressDisplayScheduler.h"

#include <map>
#include <mutex>
#include <utility>

class ManualDisplayScheduler : public ORVFProgressDisplayScheduler {
public:
    Token schedule(double seconds, std::function<void()> block) override
    {
        std::lock_guard lock(m_mutex);
        const Token token = ++m_lastToken;
        m_pending.emplace(std::make_pair(m_now + std::max(seconds, 0.0), token), std::move(block));
        return token;
    }

    void cancel(Token token) override
    {
        std::lock_guard lock(m_mutex);
        for (auto entry = m_pending.begin(); entry != m_pending.end(); ++entry) {
            if (entry->first.second == token) {
                m_pending.erase(entry);
                return;
            }
        }
    }

    // Moves the clock forward, running every block that falls due on the way (also blocks
    // that those blocks schedule).
    void advance(double seconds)
    {
        const double end = now() + seconds;
        while (true) {
            std::function<void()> block;
            {
                std::lock_guard lock(m_mutex);
                if (m_pending.empty() || m_pending.begin()->first.first > end + 1e-9)
                    break;
                m_now = std::max(m_now, m_pending.begin()->first.first);
                block = std::move(m_pending.begin()->second);
                m_pending.erase(m_pending.begin());
            }
            block();
        }
        std::lock_guard lock(m_mutex);
        m_now = end;
    }

    double now() const
    {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    size_t pendingCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_pending.size();
    }

private:
    mutable std::mutex m_mutex;
    double m_now = 0;
    Token m_lastToken = 0;
    std::map<std::pair<double, Token>, std::function<void()>> m_pending;
};
