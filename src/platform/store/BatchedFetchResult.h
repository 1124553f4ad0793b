#pragma once
// orv::BatchedFetchResult: what ManagedObjectContext::executeBatchedFetchRequest returns for a
// fetch with a batch size. It holds the id of every matching object in the fetch's order and
// makes objects only for the batches asked for: a register showing its first screen of a
// 100,000-row result makes a hundred objects, not 100,000 placeholders. The first batch is
// made and loaded with the fetch; any other batch is made when one of its objects is first
// asked for, its unloaded objects tied together so that the first one used loads the whole
// batch in one read. The result holds the objects it made.
//
// The ids may be read on any thread; objects are made and used on the context's queue only.

#include "platform/ORVPlatformExport.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

namespace orv {

class ManagedObjectContext;

class ORV_PLATFORM_TESTS_EXPORT BatchedFetchResult {
public:
    BatchedFetchResult() = default;

    qsizetype size() const { return m_ids.size(); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    int batchSize() const { return m_batchSize; }
    const QList<ManagedObjectID>& objectIDs() const { return m_ids; }
    ManagedObjectID objectIDAt(qsizetype index) const { return m_ids.value(index); }

    // The object at `index` (null outside the result or once its context is gone). Makes the
    // objects of its batch if none of them was asked for yet.
    ManagedObjectRef objectAt(qsizetype index);
    // Every object in order: makes every batch still to be made.
    QList<ManagedObjectRef> objects();
    // Whether the batch holding `index` has been made (for callers that show what is ready).
    bool isBatchMade(qsizetype index) const;

private:
    friend class ManagedObjectContext;
    const QList<ManagedObjectRef>& batch(qsizetype number);

    std::weak_ptr<ManagedObjectContext> m_context;
    QList<ManagedObjectID> m_ids;
    QStringList m_prefetch; // relationships loaded with each batch as it is made
    std::vector<QList<ManagedObjectRef>> m_batches;
    std::vector<bool> m_made;
    int m_batchSize = 1;
};

} // namespace orv
