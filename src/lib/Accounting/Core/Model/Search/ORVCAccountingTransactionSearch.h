#pragma once
// A search specification with the predicate it had when it was set, run in an accounting context.

#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearchTerms.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/store/ManagedObject.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionSearch {
public:
    explicit ORVCAccountingTransactionSearch(std::shared_ptr<ORVCAccountingTransactionSearchSpecification> specification);

    const std::shared_ptr<ORVCAccountingTransactionSearchSpecification>& specification() const { return m_specification; }
    // Takes the predicate of a different specification as it is now; later changes to the
    // specification are seen only when a specification is set again.
    void setSpecification(std::shared_ptr<ORVCAccountingTransactionSearchSpecification> specification);
    const std::optional<orv::Predicate>& predicate() const { return m_predicate; }
    void setPredicate(const std::optional<orv::Predicate>& predicate) { m_predicate = predicate; }

    // The matching transactions in the searched accounts (every active account when none), from
    // `from` up to but excluding `to` when both are given, newest first. None without a predicate
    // or when the fetch fails. On the context's queue.
    std::optional<QList<orv::ManagedObjectRef>> resultsInContext(ORVCAccountingContext& context, const std::optional<orv::Date>& from,
                                                                 const std::optional<orv::Date>& to, orv::Error* error = nullptr) const;

private:
    std::shared_ptr<ORVCAccountingTransactionSearchSpecification> m_specification;
    std::optional<orv::Predicate> m_predicate;
};
