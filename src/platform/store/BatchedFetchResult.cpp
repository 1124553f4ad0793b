/*
 * Maps positions in the id list to batches and has the context make a batch when it is first
 * needed. With a batch size of 50, index 120 is object 20 of batch 2. Batches already made stay
 * available after the context is gone; others then come back empty.
 */
#include "platform/store/BatchedFetchResult.h"

#include "platform/store/ManagedObjectContext.h"

namespace orv {

ManagedObjectRef BatchedFetchResult::objectAt(qsizetype index)
{
    if (index < 0 || index >= m_ids.size())
        return nullptr;
    const QList<ManagedObjectRef>& objects = batch(index / m_batchSize);
    return objects.value(index % m_batchSize);
}

QList<ManagedObjectRef> BatchedFetchResult::objects()
{
    QList<ManagedObjectRef> all;
    all.reserve(m_ids.size());
    for (qsizetype number = 0; number * m_batchSize < m_ids.size(); ++number)
        all += batch(number);
    return all;
}

bool BatchedFetchResult::isBatchMade(qsizetype index) const
{
    const size_t number = size_t(index / m_batchSize);
    return index >= 0 && index < m_ids.size() && number < m_made.size() && m_made[number];
}

// The reference is good only until a later call grows m_batches, so callers copy from it at once.
const QList<ManagedObjectRef>& BatchedFetchResult::batch(qsizetype number)
{
    const size_t slot = size_t(number);
    if (m_batches.size() <= slot) {
        m_batches.resize(slot + 1);
        m_made.resize(slot + 1, false);
    }
    if (!m_made[slot]) {
        if (const std::shared_ptr<ManagedObjectContext> context = m_context.lock()) {
            m_batches[slot] = context->makeResultBatch(*this, number * m_batchSize, /*loadNow*/ false);
            // Set only after the context made the batch, so a slot without a context stays unmade.
            m_made[slot] = true;
        }
    }
    return m_batches[slot];
}

} // namespace orv
