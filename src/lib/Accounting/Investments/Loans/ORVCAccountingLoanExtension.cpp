/*
 * Adds loan information and loan collateral to the accounting model and keeps both in step when
 * accounts or categories are deleted or an account changes class. The model extension registers
 * the entity classes and tidies older stores; the context extension finds, creates and deletes the
 * records of one context. Deleting a record is framed by a notice before and one after, sent to
 * the context extensions that implement the deletion observer. The account hooks go through the
 * same finders and deleters, and log failures because they have no way to return them.
 */
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include "Accounting/Core/Model/ORVCAccountingEntityClasses.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <mutex>

namespace {

// Account classes whose change of class drops collateral.
constexpr qint64 loanExtensionRealEstateClass = 2;
// This class and the next mark the liability side of a collateral, the real estate class the asset
// side; didChangeAccount picks its lookup accordingly.
constexpr qint64 loanExtensionMortgageClass = 4001;
constexpr qint64 loanExtensionHomeEquityClass = 5003;

} // namespace

namespace {

// Handed to the base class as a plain function. The once flag is static, so the classes are
// registered once per process however many extension objects exist, and a concurrent caller waits
// until that is done.
void loanExtensionRegisterEntityClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        orvcRegisterEntityClass<ORVCAccountingLoanAccountInfo>(QStringLiteral("ORVCAccountingLoanAccountInfo"));
        orvcRegisterEntityClass<ORVCAccountingLoanCollateral>(QStringLiteral("ORVCAccountingLoanCollateral"));
    });
}

} // namespace

// The identifier given here is the one loanContextExtension looks up, so the two must stay the
// same.
ORVCAccountingLoanExtension::ORVCAccountingLoanExtension()
    : ORVCAccountingModelExtension(ORVCAccountingLoanExtensionID, &loanExtensionRegisterEntityClasses,
                                   &contextExtensionOf<ORVCAccountingLoanContextExtension>)
{
}

bool ORVCAccountingLoanExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                       const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                                       orv::Error* error)
{
    // The base class update runs first, and its failure ends the update before any row is deleted.
    if (!ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error))
        return false;
    // The clean-up is only for stores last written by a version below 2: previous version 1 goes
    // on, while 2 or no previous version stops here with success.
    if (!context || !previousVersion || *previousVersion >= 2)
        return true;
    orv::FetchRequest request(ORVCAccountingLoanAccountInfo::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == NULL"), {}));
    // This bypasses deleteLoanAccountInfo, so observers get no notices for these rows. A missing
    // result counts as failure.
    return context->executeBatchDelete(request, error).has_value();
}

ORVCAccountingLoanContextExtensionRef loanContextExtension(const ORVCAccountingContext& context)
{
    // Null when the context has no extension under this identifier or it is of another type, so
    // callers check before use.
    return std::dynamic_pointer_cast<ORVCAccountingLoanContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingLoanExtensionID));
}

ORVCAccountingLoanContextExtension::ORVCAccountingLoanContextExtension(std::shared_ptr<ORVCAccountingDataStoreExtension> dataStoreExtension)
    : ORVCAccountingContextExtension(std::move(dataStoreExtension))
{
}

// The member pointer chooses which notice goes out, so one loop serves all four. Without an
// accounting context nothing is sent, yet the deleting methods still go ahead, since they depend
// only on the managed object context.
void ORVCAccountingLoanContextExtension::sendNotice(void (ORVCAccountingLoanDeletionObserver::*notice)(const QString&),
                                                    const QString& uniqueID) const
{
    const auto context = accountingContext();
    if (!context)
        return;
    context->contextExtensionsPreformSelector(
        [notice](ORVCAccountingContextExtension& extension, const QString& id) {
            // Extensions that do not implement the observer interface are passed over.
            if (auto* observer = dynamic_cast<ORVCAccountingLoanDeletionObserver*>(&extension))
                (observer->*notice)(id);
        },
        uniqueID);
}

// Returns at most one collateral, whereas an asset account can back several loans and gets a list
// below.
ORVCAccountingLoanCollateralRef
ORVCAccountingLoanContextExtension::findLoanCollateralForLiabilityAccountID(const QString& liabilityAccountID) const
{
    const auto context = managedObjectContext();
    return context ? ORVCAccountingLoanCollateral::collateralForLiabilityAccountID(liabilityAccountID, *context) : nullptr;
}

QList<ORVCAccountingLoanCollateralRef>
ORVCAccountingLoanContextExtension::findLoanCollateralsForAssetAccountID(const QString& assetAccountID) const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    // An absent result becomes an empty list, so callers cannot tell it from an asset without
    // collateral.
    return ORVCAccountingLoanCollateral::collateralsForAssetAccountID(assetAccountID, *context)
        .value_or(QList<ORVCAccountingLoanCollateralRef>());
}

// Groups the collaterals of all asset accounts in one call, which spares a lookup per account when
// many are needed.
QHash<QString, QList<ORVCAccountingLoanCollateralRef>> ORVCAccountingLoanContextExtension::findLoanCollateralsByAssetAccountID() const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    return ORVCAccountingLoanCollateral::collateralsByAssetAccountID(*context).value_or(
        QHash<QString, QList<ORVCAccountingLoanCollateralRef>>());
}

ORVCAccountingLoanCollateralRef ORVCAccountingLoanContextExtension::findOrInsertLoanCollateral(const QString& liabilityAccountID,
                                                                                               const QString& assetAccountID,
                                                                                               bool overwriteAccountIDIfNeeded,
                                                                                               orv::Error* error)
{
    // The asset account comes first here but second in this method's own parameters. Both are
    // strings, so the compiler would not notice a swap.
    return ORVCAccountingLoanCollateral::insertNewLoanCollateral(assetAccountID, liabilityAccountID, overwriteAccountIDIfNeeded,
                                                                 managedObjectContext(), error);
}

bool ORVCAccountingLoanContextExtension::deleteLoanCollateral(const ORVCAccountingLoanCollateralRef& collateral, orv::Error*)
{
    const auto context = managedObjectContext();
    // Having nothing to delete counts as success, and no notice is sent.
    if (!collateral || !context)
        return true;
    // Copied before the deletion because the second notice still needs the ID when the object is
    // already deleted.
    const QString uniqueID = collateral->uniqueID();
    sendNotice(&ORVCAccountingLoanDeletionObserver::willDeleteLoanCollateralWithId, uniqueID);
    context->deleteObject(collateral);
    sendNotice(&ORVCAccountingLoanDeletionObserver::didDeleteLoanCollateralWithId, uniqueID);
    return true;
}

// The request is given no sort here; the sweeps in this class visit every record and do not depend
// on the order.
QList<ORVCAccountingLoanAccountInfoRef> ORVCAccountingLoanContextExtension::orderedLoanAccountInfo() const
{
    const auto context = managedObjectContext();
    if (!context)
        return {};
    orv::Error error;
    const auto objects = orvcExecuteFetchRequest(*context, orv::FetchRequest(ORVCAccountingLoanAccountInfo::EntityName), &error);
    if (!objects) {
        // A failed fetch is logged and looks like a context without loans, so the sweeps that use
        // this list then change nothing.
        ORVFLog("Could not fetch the loan information: %1", error.debugDescription());
        return {};
    }
    QList<ORVCAccountingLoanAccountInfoRef> infos;
    for (const auto& object : *objects)
        if (auto info = std::dynamic_pointer_cast<ORVCAccountingLoanAccountInfo>(object))
            infos.append(std::move(info));
    return infos;
}

// Looks up by the record's own ID; findLoanAccountInfo looks up by the ID of the loan's account.
ORVCAccountingLoanAccountInfoRef ORVCAccountingLoanContextExtension::loanAccountInfoForUniqueID(const QString& uniqueID) const
{
    const auto context = managedObjectContext();
    if (!context || uniqueID.isEmpty())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCAccountingLoanAccountInfo>(
        orvManagedObjectWithID(*context, uniqueID, ORVCAccountingLoanAccountInfo::EntityName));
}

ORVCAccountingLoanAccountInfoRef ORVCAccountingLoanContextExtension::findLoanAccountInfo(const QString& primaryAccountID,
                                                                                         const QString& uniqueID, bool createIfNeeded,
                                                                                         orv::Error* error)
{
    const auto context = managedObjectContext();
    if (!context)
        return nullptr;
    // An existing record wins, and the uniqueID passed in is then ignored, so the returned record
    // may carry a different ID.
    if (auto info = ORVCAccountingLoanAccountInfo::loanAccountInfoForID(primaryAccountID, *context))
        return info;
    // Null without an error, as with a missing context: callers must not take null alone for a
    // failure.
    if (!createIfNeeded)
        return nullptr;
    return ORVCAccountingLoanAccountInfo::insertNewLoanAccountInfo(primaryAccountID, uniqueID, context, error);
}

// Removes only the record. The recurring transactions it names are not deleted by this method, and
// their IDs go with the record, so a caller that wants them gone deletes them first.
bool ORVCAccountingLoanContextExtension::deleteLoanAccountInfo(const ORVCAccountingLoanAccountInfoRef& info, orv::Error*)
{
    const auto context = managedObjectContext();
    if (!info || !context)
        return true;
    const QString uniqueID = info->uniqueID();
    sendNotice(&ORVCAccountingLoanDeletionObserver::willDeleteLoanAccountInfoWithId, uniqueID);
    context->deleteObject(info);
    sendNotice(&ORVCAccountingLoanDeletionObserver::didDeleteLoanAccountInfoWithId, uniqueID);
    return true;
}

// Deletes the recurring transaction named in one slot and then empties the slot. The info must not
// be null. An empty slot is a success, so calling again after a partial failure skips what is
// already done.
bool ORVCAccountingLoanContextExtension::deleteRecurringTransaction(const ORVCAccountingLoanAccountInfoRef& info, int idSlot,
                                                                    orv::Error* error)
{
    // Any slot other than the payment slot is treated as the interest and fees slot.
    const bool payment = idSlot == ORVCAccountingLoanAccountInfo::PaymentRecurringTransactionIDSlot;
    const QString id = payment ? info->paymentRecurringTransactionID() : info->interestAndFeesRecurringTransactionID();
    if (id.isEmpty())
        return true;
    const auto context = accountingContext();
    const auto templates = context ? templateContextExtension(*context) : nullptr;
    if (templates) {
        if (const auto recurring = templates->recurringTransactionForId(id)) {
            // Leaving here keeps the ID in the record, so the transaction can still be found for
            // another try.
            if (!templates->deleteRecurringTransaction(recurring, true, error))
                return false;
        }
    }
    // Also reached when the transaction no longer exists or there is no template extension, so the
    // loan does not keep an ID that leads nowhere.
    return payment ? info->setPaymentRecurringTransactionID(QString(), error)
                   : info->setInterestAndFeesRecurringTransactionID(QString(), error);
}

bool ORVCAccountingLoanContextExtension::deleteRecurringTransactionsForLoanInfo(const ORVCAccountingLoanAccountInfoRef& info,
                                                                                orv::Error* error)
{
    if (!info)
        return true;
    // The payment account is cleared only after both slots succeeded. On a failure it stays, and
    // the loan still shows which account it was paid from.
    return deleteLoanRecurringTransactions(info, error) && info->setPaymentAccountID(QString(), error);
}

bool ORVCAccountingLoanContextExtension::deleteLoanRecurringTransactions(const ORVCAccountingLoanAccountInfoRef& info, orv::Error* error)
{
    // The payment slot goes first, and its failure leaves the other untouched. If only the second
    // fails, the first deletion is not undone.
    return deleteRecurringTransaction(info, ORVCAccountingLoanAccountInfo::PaymentRecurringTransactionIDSlot, error)
        && deleteRecurringTransaction(info, ORVCAccountingLoanAccountInfo::InterestAndFeesRecurringTransactionIDSlot, error);
}

// Takes null so that the hooks can pass a lookup's result straight in.
void ORVCAccountingLoanContextExtension::deleteCollateralLogging(const ORVCAccountingLoanCollateralRef& collateral)
{
    if (!collateral)
        return;
    orv::Error error;
    if (!deleteLoanCollateral(collateral, &error))
        ORVFLog("Failed to delete ORVCAccountingLoanCollateral (%1) error: %2", collateral->uniqueID(), error.debugDescription());
}

// Clears the category wherever the loan uses it, as interest category and in its fees. The two
// parts are independent: if the first fails, it is logged and the fees are still handled.
void ORVCAccountingLoanContextExtension::forgetCategory(const ORVCAccountingLoanAccountInfoRef& info, const QString& categoryID)
{
    orv::Error error;
    if (info->interestCategoryID() == categoryID && !info->setInterestCategoryID(QString(), &error))
        ORVFLog("Could not clear the interest category of the loan %1: %2", info->uniqueID(), error.debugDescription());
    // This is a local list; changes reach the record only through setFeeDetails below.
    ORVCAccountingLoanFeeList fees = info->feeDetails();
    bool changed = false;
    for (ORVCAccountingLoanFee& fee : fees) {
        if (fee.categoryID == categoryID) {
            // The fee keeps its place and amount. With fees in categories A, B and A, forgetting A
            // leaves three fees, of which only the second has a category.
            fee.categoryID.clear();
            changed = true;
        }
    }
    // Loans that do not use the category are not written to.
    if (changed && !info->setFeeDetails(fees, &error))
        ORVFLog("Could not clear the fee categories of the loan %1: %2", info->uniqueID(), error.debugDescription());
}

// The deleted account may have been the loan itself, the account another loan is paid from, a
// category of a loan, or either side of a collateral. Each role is cleaned up in turn, and a
// failure in one is logged without stopping the rest.
void ORVCAccountingLoanContextExtension::didDeletePrimaryAccountWithId(const QString& uniqueId)
{
    const auto context = managedObjectContext();
    // The empty check matters: a loan without a payment account has an empty ID there, so an empty
    // uniqueId would match it and delete its recurring transactions.
    if (!context || uniqueId.isEmpty())
        return;
    if (const auto own = ORVCAccountingLoanAccountInfo::loanAccountInfoForID(uniqueId, *context)) {
        orv::Error error;
        if (!deleteLoanAccountInfo(own, &error))
            ORVFLog("Failed to delete ORVCAccountingLoanAccountInfo (%1) error: %2", own->uniqueID(), error.debugDescription());
    }
    for (const auto& info : orderedLoanAccountInfo()) {
        orv::Error error;
        // Only a loan paid from the deleted account loses its recurring transactions; the right
        // side does not run for the others.
        if (info->paymentAccountID() == uniqueId && !deleteRecurringTransactionsForLoanInfo(info, &error))
            ORVFLog("Failed to delete recurring transactions for ORVCAccountingLoanAccountInfo (%1) error: %2", info->uniqueID(),
                    error.debugDescription());
        // Runs for each loan, because interest and fees can name this account even when payments
        // come from another.
        forgetCategory(info, uniqueId);
    }
    deleteCollateralLogging(findLoanCollateralForLiabilityAccountID(uniqueId));
    // The loop walks its own list of shared references, so deleting a collateral does not disturb
    // it.
    for (const auto& collateral : findLoanCollateralsForAssetAccountID(uniqueId))
        deleteCollateralLogging(collateral);
}

void ORVCAccountingLoanContextExtension::didDeleteCategoryAccountWithId(const QString& uniqueId)
{
    // An empty ID would equal the cleared category of loans and fees that have none, and rewrite
    // them for nothing.
    if (uniqueId.isEmpty())
        return;
    for (const auto& info : orderedLoanAccountInfo())
        forgetCategory(info, uniqueId);
}

// Only the class being left decides what is dropped; the new class matters just for the equality
// test. A change from 4001 to 5003 therefore drops the collateral too. The loan information is
// left alone.
void ORVCAccountingLoanContextExtension::didChangeAccount(const orv::ManagedObject& account, qint64 fromClass, qint64 toClass)
{
    const auto* accountBase = dynamic_cast<const ORVCAccountingAccountBase*>(&account);
    if (!accountBase || fromClass == toClass)
        return;
    const QString accountID = accountBase->uniqueId();
    // As an asset the account can secure several loans, so each of its collaterals goes.
    if (fromClass == loanExtensionRealEstateClass) {
        for (const auto& collateral : findLoanCollateralsForAssetAccountID(accountID))
            deleteCollateralLogging(collateral);
    } else if (fromClass == loanExtensionMortgageClass || fromClass == loanExtensionHomeEquityClass) {
        // An account without collateral gives null here, which the helper ignores.
        deleteCollateralLogging(findLoanCollateralForLiabilityAccountID(accountID));
    }
}
