// The deletion protocol of the accounting context, the bulk deletion of all transactions and
// the document's integrity check.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Decimal.h"

namespace {

const QString TransactionEntityName = QStringLiteral("Transaction");
const QString SecurityLineItemEntityName = QStringLiteral("SecurityLineItem");
constexpr int BulkDeletionCommitInterval = 1000;
constexpr int ShareCountScale = 6;

// The deletion protocol's notices of one kind, by the object's unique id.
template <typename Notice>
void deletionTell(ORVCAccountingContext& context, const QString& uniqueId, Notice notice)
{
    context.contextExtensionsPreformSelector([&](ORVCAccountingContextExtension& extension, const QString& id) { (extension.*notice)(id); },
                                             uniqueId);
}

template <typename Refusal>
bool deletionAsk(ORVCAccountingContext& context, const QString& uniqueId, Refusal refusal, orv::Error* error)
{
    return context.contextExtensionsPreformShouldDeleteSelector(
        [&](ORVCAccountingContextExtension& extension, const QString& id, orv::Error* reason) { return (extension.*refusal)(id, reason); },
        uniqueId, error);
}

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

    if (fix) {
        QStringList wrongAccountIds;
        orv::Error readError;
        if (!verifyRunningBalances(*this, true, &wrongAccountIds, &readError) && wrongAccountIds.isEmpty())
            ORVFLog("Could not check running balances: %1", readError.localizedDescription());
        for (const QString& accountId : std::as_const(wrongAccountIds))
            ORVFLog("Recalculated running balances for account: %1.", accountId);
        problemFound = problemFound || !wrongAccountIds.isEmpty();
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

bool orvcDeletePrimaryAccount(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error*)
{
    if (!account)
        return true;
    const QString uniqueId = account->uniqueId();
    const auto organization = account->organization();
    const QList<orv::ManagedObjectRef> lineItems = account->lineItems();
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::willDeletePrimaryAccountWithId);
    account->beginEditingLineItems();
    for (const orv::ManagedObjectRef& object : lineItems) {
        const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
        if (const auto transaction = lineItem ? lineItem->transaction() : nullptr; transaction && !transaction->deleteLineItem(lineItem))
            ORVFLog("Could not delete a line item of the account %1", uniqueId);
    }
    account->endEditingLineItems();
    if (organization) {
        orv::Error failure;
        if (!account->setOrganization(nullptr, &failure))
            ORVFLog("Could not clear the organization of the account %1: %2", uniqueId, failure.debugDescription());
        if (organization->accounts().isEmpty())
            orvcDeleteOrganization(context, organization);
    }
    context.managedObjectContext()->deleteObject(account);
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::didDeletePrimaryAccountWithId);
    return true;
}

bool orvcDeleteCategory(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingCategory>& category, bool deleteChildren,
                        orv::Error* error)
{
    if (!category)
        return true;
    const QString uniqueId = category->uniqueId();
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::willDeleteCategoryAccountWithId);
    QList<std::shared_ptr<ORVCAccountingAccountBase>> children = category->childAccounts();
    std::sort(children.begin(), children.end(), [](const auto& a, const auto& b) { return a->name() < b->name(); });
    const auto parent = category->parentAccount();
    for (const auto& child : children) {
        if (deleteChildren) {
            orvcDeleteCategory(context, std::dynamic_pointer_cast<ORVCAccountingCategory>(child), true, error);
            continue;
        }
        orv::Error failure;
        if (!child->setParentAccount(parent, &failure)) {
            ORVFLog("Could not move the category %1 up: %2", child->uniqueId(), failure.debugDescription());
            continue;
        }
        const QString name = child->validNameForBaseName(child->name());
        if (name != child->name() && !child->setName(name, &failure))
            ORVFLog("Could not rename the category %1: %2", child->uniqueId(), failure.debugDescription());
    }
    for (const orv::ManagedObjectRef& object : category->lineItems())
        if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object))
            lineItem->setAccount(nullptr);
    context.managedObjectContext()->deleteObject(category);
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::didDeleteCategoryAccountWithId);
    return true;
}

bool orvcCanDeleteCurrency(ORVCAccountingContext& context, const ORVCAccountingCurrency& currency, orv::Error* error)
{
    return currency.canDeleteCurrency(error)
        && deletionAsk(context, currency.uniqueId(), &ORVCAccountingContextExtension::shouldDeleteCurrencyWithId, error);
}

bool orvcDeleteCurrency(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingCurrency>& currency, orv::Error* error)
{
    if (!currency || !orvcCanDeleteCurrency(context, *currency, error))
        return false;
    const QString uniqueId = currency->uniqueId();
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::willDeleteCurrencyWithId);
    context.managedObjectContext()->deleteObject(currency);
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::didDeleteCurrencyWithId);
    return true;
}

bool orvcDeleteTag(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingTag>& tag, orv::Error* error)
{
    if (!tag)
        return false;
    const QString uniqueId = tag->uniqueID();
    if (!deletionAsk(context, uniqueId, &ORVCAccountingContextExtension::shouldDeleteTagWithId, error))
        return false;
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::willDeleteTagWithId);
    context.managedObjectContext()->deleteObject(tag);
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::didDeleteTagWithId);
    return true;
}

bool orvcDeleteOrganization(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingOrganization>& organization, orv::Error*)
{
    if (organization)
        context.managedObjectContext()->deleteObject(organization);
    return true;
}

bool orvcDeleteStatement(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingStatement>& statement, orv::Error* error)
{
    if (!statement)
        return false;
    const QString uniqueId = statement->uniqueID();
    if (!deletionAsk(context, uniqueId, &ORVCAccountingContextExtension::shouldDeleteStatementWithId, error))
        return false;
    const auto lineItems = statement->lineItems();
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::willDeleteStatementWithId);
    for (const auto& lineItem : lineItems) {
        orv::Error failure;
        if (!lineItem->setStatement(nullptr, &failure))
            ORVFLog("Could not take a line item off the statement %1: %2", uniqueId, failure.debugDescription());
    }
    context.managedObjectContext()->deleteObject(statement);
    deletionTell(context, uniqueId, &ORVCAccountingContextExtension::didDeleteStatementWithId);
    return true;
}
