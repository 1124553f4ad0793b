// The deletion protocol of the accounting context, the bulk deletion of all transactions and
// the document's integrity check.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Decimal.h"

namespace {

const QString TransactionEntityName = QStringLiteral("Transaction");
const QString SecurityLineItemEntityName = QStringLiteral("SecurityLineItem");
constexpr int BulkDeletionCommitInterval = 1000;
constexpr int ShareCountScale = 6;

} // namespace

bool ORVCAccountingContext::contextExtensionsPreformShouldDeleteSelector(const ShouldDeleteSelector& selector, const QString& uniqueId,
                                                                         orv::Error* error)
{
    bool result = true;
    QList<orv::Error> refusals;
    for (const auto& extension : contextExtensions()) {
        orv::Error refusal;
        if (!selector(*extension, uniqueId, &refusal)) {
            result = false;
            if (!refusal.isNull())
                refusals.append(refusal);
        }
    }
    if (error)
        *error = refusals.isEmpty() ? orv::Error() : orv::combinedErrors(refusals);
    return result;
}

void ORVCAccountingContext::contextExtensionsPreformSelector(const NoticeSelector& selector, const QString& uniqueId)
{
    for (const auto& extension : contextExtensions())
        selector(*extension, uniqueId);
}

void ORVCAccountingContext::didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass)
{
    for (const auto& extension : contextExtensions())
        extension->didChangeAccount(account, fromClass, toClass);
}

bool ORVCAccountingContext::deleteObjectAskingExtensions(const orv::ManagedObjectRef& object, const ShouldDeleteSelector& shouldDelete,
                                                         const NoticeSelector& willDelete, const NoticeSelector& didDelete,
                                                         orv::Error* error, const std::function<void()>& deleteWork)
{
    if (!object)
        return true;
    const QString uniqueId = object->valueForKey(QStringLiteral("pUniqueID")).toString();
    if (shouldDelete && !contextExtensionsPreformShouldDeleteSelector(shouldDelete, uniqueId, error))
        return false;
    if (willDelete)
        contextExtensionsPreformSelector(willDelete, uniqueId);
    if (deleteWork)
        deleteWork();
    else
        m_managedObjectContext->deleteObject(object);
    if (didDelete)
        contextExtensionsPreformSelector(didDelete, uniqueId);
    return true;
}

bool ORVCAccountingContext::deleteAllTransactionsForSync(orv::Error* error)
{
    bool result = true;
    const auto keepFirstFailure = [&](const orv::Error& failure) {
        if (result)
            orv::setError(error, failure);
        result = false;
    };
    performBlockAndWait([&] {
        orv::Error failure;
        const auto transactions = orvcExecuteFetchRequest(*m_managedObjectContext, orv::FetchRequest(TransactionEntityName), &failure);
        if (!transactions) {
            keepFirstFailure(failure);
            return;
        }
        for (qsizetype index = 0; index < transactions->size(); ++index) {
            m_managedObjectContext->deleteObject(transactions->at(index));
            if (index % BulkDeletionCommitInterval == 0 && !commitChanges(&failure)) {
                ORVFLog("Error committing changes: %1", failure.debugDescription());
                keepFirstFailure(failure);
            }
        }
        if (!commitChanges(&failure))
            keepFirstFailure(failure);
    });
    return result;
}

bool ORVCAccountingContext::verifyDatabaseIntegrityFix(bool fix)
{
    ORVFLog("Running core database integrity check.");
    bool problemFound = false;
    auto& context = *m_managedObjectContext;

    if (context.entityNamed(TransactionEntityName)) {
        orv::FetchRequest undated(TransactionEntityName);
        undated.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pDate == nil")));
        const auto transactions = orvcExecuteFetchRequest(context, undated).value_or(QList<orv::ManagedObjectRef>{});
        problemFound = problemFound || !transactions.isEmpty();
        if (fix) {
            for (const orv::ManagedObjectRef& transaction : transactions) {
                ORVFLog("Setting date to today for payee: %1.", transaction->valueForKey(QStringLiteral("title")).toString());
                transaction->setValueForKey(QVariant::fromValue(orv::Date::now()), QStringLiteral("pDate"));
            }
        }
    }

    if (fix && context.entityNamed(SecurityLineItemEntityName)) {
        orv::FetchRequest withShares(SecurityLineItemEntityName);
        withShares.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pShares != nil")));
        for (const orv::ManagedObjectRef& item : orvcExecuteFetchRequest(context, withShares).value_or(QList<orv::ManagedObjectRef>{})) {
            const orv::Decimal shares = item->valueForKey(QStringLiteral("pShares")).value<orv::Decimal>();
            const orv::Decimal rounded = shares.rounded(ShareCountScale, orv::RoundingMode::Plain);
            if (rounded != shares) {
                item->setValueForKey(QVariant::fromValue(rounded), QStringLiteral("pShares"));
                problemFound = true;
            }
        }
    }

    for (const auto& extension : contextExtensions())
        problemFound = extension->verifyDatabaseIntegrityFix(fix) || problemFound;

    ORVFLog("Finished core database integrity check.");
    return problemFound;
}
