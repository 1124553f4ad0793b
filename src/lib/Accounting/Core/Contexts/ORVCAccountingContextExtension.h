#pragma once
// The per-context companion of a data-store extension. Each accounting context holds one per
// extension, found by the extension's identifier. Companions take part in deletions: they may
// refuse one (should-delete), prepare for it (will-delete) and follow it up (did-delete), given
// the unique id of the object concerned. The base takes no part: it refuses nothing and does
// nothing before or after; subclasses override what they care about. Extensions of other
// subsystems add operations of the same shapes for their own objects and call them through the
// accounting context's contextExtensionsPreform… operations.
//
// Called on the accounting context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingDataStoreExtension;
namespace orv {
class ManagedObject;
class ManagedObjectContext;
} // namespace orv

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingContextExtension {
public:
    explicit ORVCAccountingContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension);
    virtual ~ORVCAccountingContextExtension();
    ORVCAccountingContextExtension(const ORVCAccountingContextExtension&) = delete;
    ORVCAccountingContextExtension& operator=(const ORVCAccountingContextExtension&) = delete;

    std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension() const { return m_dataStoreExtension; }
    QString extensionIdentifier() const;
    std::shared_ptr<ORVCAccountingContext> accountingContext() const { return m_accountingContext.lock(); }
    void setAccountingContext(const std::weak_ptr<ORVCAccountingContext>& context) { m_accountingContext = context; }
    std::shared_ptr<orv::ManagedObjectContext> managedObjectContext() const;

    // The extension's part of the document's integrity check: true when it found (or, with
    // fix, repaired) a problem.
    virtual bool verifyDatabaseIntegrityFix(bool fix);

    // Deletions of the core objects. A refusal answers false and may hand out its reason.
    virtual void willDeletePrimaryAccountWithId(const QString& uniqueId);
    virtual void didDeletePrimaryAccountWithId(const QString& uniqueId);
    virtual void willDeleteCategoryAccountWithId(const QString& uniqueId);
    virtual void didDeleteCategoryAccountWithId(const QString& uniqueId);
    [[nodiscard]] virtual bool shouldDeleteSecurityWithId(const QString& uniqueId, orv::Error* error);
    virtual void willDeleteSecurityWithId(const QString& uniqueId);
    virtual void didDeleteSecurityWithId(const QString& uniqueId);
    virtual void willDeleteTransactionWithId(const QString& uniqueId);
    virtual void didDeleteTransactionWithId(const QString& uniqueId);
    [[nodiscard]] virtual bool shouldDeleteCurrencyWithId(const QString& uniqueId, orv::Error* error);
    virtual void willDeleteCurrencyWithId(const QString& uniqueId);
    virtual void didDeleteCurrencyWithId(const QString& uniqueId);
    [[nodiscard]] virtual bool shouldDeleteTagWithId(const QString& uniqueId, orv::Error* error);
    virtual void willDeleteTagWithId(const QString& uniqueId);
    virtual void didDeleteTagWithId(const QString& uniqueId);
    [[nodiscard]] virtual bool shouldDeleteStatementWithId(const QString& uniqueId, orv::Error* error);
    virtual void willDeleteStatementWithId(const QString& uniqueId);
    virtual void didDeleteStatementWithId(const QString& uniqueId);

    // An account (or category) changed its account class.
    virtual void didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass);

private:
    const std::shared_ptr<ORVCAccountingDataStoreExtension> m_dataStoreExtension;
    std::weak_ptr<ORVCAccountingContext> m_accountingContext;
};

using ORVCAccountingContextExtensionRef = std::shared_ptr<ORVCAccountingContextExtension>;
