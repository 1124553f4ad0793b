#pragma once
// What a context fetches: objects of an entity (with or without its sub-entities) that match a
// predicate (and an optional filter in code), in an order, up to a limit, as objects or ids.

#include "platform/predicate/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace orv {

class ManagedObject;

class FetchRequest {
public:
    enum class ResultType {
        ManagedObjects,
        ManagedObjectIDs
    };
    using Filter = std::function<bool(const ManagedObject&)>;

    explicit FetchRequest(QString entityName = {}) : m_entityName(std::move(entityName)) {}

    const QString& entityName() const { return m_entityName; }
    void setEntityName(const QString& name) { m_entityName = name; }

    bool includesSubentities() const { return m_includesSubentities; }
    void setIncludesSubentities(bool include) { m_includesSubentities = include; }

    // The condition on the objects: compiled to SQL where it can be and evaluated in memory on
    // unsaved objects and wherever SQL cannot decide it. None: every object of the entity.
    const std::optional<Predicate>& predicate() const { return m_predicate; }
    void setPredicate(std::optional<Predicate> predicate) { m_predicate = std::move(predicate); }

    // A further condition in code, evaluated in memory after the predicate.
    const Filter& filter() const { return m_filter; }
    void setFilter(Filter filter) { m_filter = std::move(filter); }

    const QList<SortDescriptor>& sortDescriptors() const { return m_sortDescriptors; }
    void setSortDescriptors(const QList<SortDescriptor>& descriptors) { m_sortDescriptors = descriptors; }

    // 0: no limit.
    int fetchLimit() const { return m_fetchLimit; }
    void setFetchLimit(int limit) { m_fetchLimit = std::max(0, limit); }
    int fetchOffset() const { return m_fetchOffset; }
    void setFetchOffset(int offset) { m_fetchOffset = std::max(0, offset); }

    // 0: the results load whole. Otherwise the first batch of objects loads with the fetch and
    // the others stay faults until one of them is used, when its batch loads in one read. The
    // results are the same either way; paging applies when the store decides the matches and
    // their order alone (no filter in code, no unsaved changes of the entity, plain sorts).
    int fetchBatchSize() const { return m_fetchBatchSize; }
    void setFetchBatchSize(int size) { m_fetchBatchSize = std::max(0, size); }

    ResultType resultType() const { return m_resultType; }
    void setResultType(ResultType type) { m_resultType = type; }
    bool returnsDistinctResults() const { return m_distinct; }
    void setReturnsDistinctResults(bool distinct) { m_distinct = distinct; }

    // To-one relationships whose destinations are loaded with the results, in one read each.
    const QStringList& relationshipKeyPathsForPrefetching() const { return m_prefetch; }
    void setRelationshipKeyPathsForPrefetching(const QStringList& keyPaths) { m_prefetch = keyPaths; }

private:
    QString m_entityName;
    bool m_includesSubentities = true;
    std::optional<Predicate> m_predicate;
    Filter m_filter;
    QList<SortDescriptor> m_sortDescriptors;
    int m_fetchLimit = 0;
    int m_fetchOffset = 0;
    int m_fetchBatchSize = 0;
    ResultType m_resultType = ResultType::ManagedObjects;
    bool m_distinct = false;
    QStringList m_prefetch;
};

} // namespace orv
