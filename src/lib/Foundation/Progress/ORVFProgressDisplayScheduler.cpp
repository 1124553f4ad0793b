/*
 * Hands blocks to the main dispatch queue and keeps each pending work item under its token, so
 * that cancel can find it until the block starts. One mutex guards the token counter and the
 * table.
 */
#include "Foundation/Progress/ORVFProgressDisplayScheduler.h"

#include "platform/DispatchQueue.h"
#include "platform/DispatchWorkItem.h"

#include <QHash>

#include <mutex>

namespace {

class MainQueueScheduler : public ORVFProgressDisplayScheduler {
public:
    Token schedule(double seconds, std::function<void()> block) override
    {
        // Held until the item is both recorded and queued: a block that starts at once waits in
        // forget() until its entry exists, so no stale entry is left behind.
        std::lock_guard lock(m_mutex);
        const Token token = ++m_lastToken;
        orv::DispatchWorkItem item([this, token, block = std::move(block)] {
            // Removes the entry and releases the mutex before the block runs, so the block may
            // itself call schedule or cancel without locking the non-recursive mutex twice.
            forget(token);
            block();
        });
        m_pending.insert(token, item);
        if (seconds > 0)
            orv::DispatchQueue::main().asyncAfter(seconds, item);
        else
            orv::DispatchQueue::main().async(item);
        return token;
    }

    void cancel(Token token) override
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_pending.find(token);
        if (found == m_pending.end())
            return;
        found->cancel();
        m_pending.erase(found);
    }

private:
    void forget(Token token)
    {
        std::lock_guard lock(m_mutex);
        m_pending.remove(token);
    }

    std::mutex m_mutex;
    Token m_lastToken = 0;
    QHash<Token, orv::DispatchWorkItem> m_pending;
};

} // namespace

std::shared_ptr<ORVFProgressDisplayScheduler> ORVFProgressDisplayScheduler::mainQueueScheduler()
{
    // Lives as long as the process: pending blocks refer to it.
    static const std::shared_ptr<ORVFProgressDisplayScheduler> shared = std::make_shared<MainQueueScheduler>();
    return shared;
}
