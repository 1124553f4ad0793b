#pragma once
// An in-memory index of line-item sources by kind, identifier and account, for one batch of work
// in one context (the cloud-sync adaptor fills one per batch of received transactions). It holds
// its sources strongly; an entry whose source was deleted since is dropped when it is looked up.
// Used only on the queue of its context; no lock of its own.

#include "Accounting/ORVAccountingExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingLineItemSource;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLineItemSourceCache {
public:
    using SourceRef = std::shared_ptr<ORVCAccountingLineItemSource>;
    using Cache = QHash<QString, SourceRef>;

    explicit ORVCAccountingLineItemSourceCache(std::shared_ptr<ORVCAccountingContext> accountingContext);

    // The sources of any kind and account whose identifier is one of these, in one fetch; an empty
    // list without a fetch; nothing (logged) when the fetch fails.
    std::optional<QList<SourceRef>> lineItemSourcesWithSourceIdentifiers(const QStringList& identifiers) const;
    // "<kind>-<identifier>-<account unique id>"; null when any of the three is missing or empty.
    static QString keyForSourceType(const QString& type, const QString& identifier, const ORVCAccountingAccountBase* account);
    // Fetches the sources of the identifiers in one fetch and adds each.
    void addSroucesWithSourceIdentifiers(const QStringList& identifiers);
    void removeLineItemSource(const SourceRef& source);
    // Stored under its key, replacing an entry of that key; a source without a key is not stored.
    void addLineItemSource(const SourceRef& source);
    // The cached source, or null; a cached source that lost its context or was deleted is dropped.
    SourceRef lineItemSourceOfType(const QString& type, const QString& identifier,
                                   const std::shared_ptr<ORVCAccountingAccountBase>& account);

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_accountingContext = context; }
    const Cache& cache() const { return m_cache; }
    void setCache(const Cache& cache) { m_cache = cache; }

private:
    static QString keyForSource(const ORVCAccountingLineItemSource& source);

    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    Cache m_cache;
};
