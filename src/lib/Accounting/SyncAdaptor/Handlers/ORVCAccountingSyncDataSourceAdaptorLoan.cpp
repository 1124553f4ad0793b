// The "LoanInfo" handler, a mapped type: the loan information of a loan account with its fees and
// payment rule. The model keeps one loan information per account, so an incoming record for an
// account that has one here adopts it and the pair (remote id, local id) is recorded.
//
// The "AccountConnectionInfo" handler, unmapped: the online connection of a primary account,
// direct access (type 1) or OFX (type 2). The numbers travel as the model reads them (plain, the
// record itself being enciphered); the model's setters encipher them again.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"

namespace {

const QString& loanType()
{
    return ORVCSyncAccountingLoanInfo::EntityTypeName;
}

const QString& loanConnectionType()
{
    return ORVCSyncAccountingAccountConnectionInfo::EntityTypeName;
}

template <typename Object>
QStringList loanUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto found = std::dynamic_pointer_cast<Object>(object))
            ids.append(found->uniqueID());
    return ids;
}

void loanLogRefusal(const QString& type, const QString& id, const char* what, const orv::Error& failure)
{
    ORVFLog("%1 record %2: the record's %3 was not taken: %4 %5", type, id, QString::fromUtf8(what), failure.domain(),
            QString::number(failure.code()));
}

} // namespace

// ---- "LoanInfo" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncLoanInfoEntityIDsAddedAfterDate(const Document& document,
                                                                                                         const OptionalDate& date,
                                                                                                         ORVCAccountingContext&,
                                                                                                         orv::Error*)
{
    return document ? loanUniqueIDs<ORVCAccountingLoanAccountInfo>(document->createdAfter(ORVCAccountingLoanAccountInfo::EntityName, date))
                    : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncLoanInfoEntityIDsModifiedAfterDate(const Document& document,
                                                                                                            const OptionalDate& date,
                                                                                                            ORVCAccountingContext&,
                                                                                                            orv::Error*)
{
    return document ? loanUniqueIDs<ORVCAccountingLoanAccountInfo>(document->modifiedAfter(ORVCAccountingLoanAccountInfo::EntityName, date))
                    : QStringList();
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncLoanInfoEntitiesWithMappedIDs(const IDMap& map, const Document& document,
                                                                            ORVCAccountingContext& context, orv::Error*)
{
    const auto loans = loanContextExtension(context);
    EntityMap records;
    if (!loans)
        return records;
    const orv::Calendar calendar = context.contextCalendar();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto info = loans->loanAccountInfoForUniqueID(it.value());
        const auto account = info ? context.primaryAccountForId(info->accountingAccountID()) : nullptr;
        if (!info || !account)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingLoanInfo>(it.key());
        record->setBalloonLoanFlag(info->balloonLoan());
        record->setInterestOnlyLoanFlag(info->interestOnlyLoan());
        record->setVariableRateLoanFlag(info->variableRateLoan());
        record->setMinimumPrincipalAndInterest(info->principalAndInterestAmount());
        record->setInterestRate(info->interestRate());
        record->setExtraPrincipalAmount(info->extraPrincipalAmount());
        record->setCompoundingPerYear(info->numberOfCompoundingPeriodsPerYear());
        record->setPayOffPaymentDue(info->numberOfPaymentsForPayoff());
        record->setReferenceDate(info->referenceDate());
        record->setPaymentInterval(info->paymentInterval(), orv::Date::now(), calendar);
        QVariantList fees;
        for (const auto& fee : info->feeDetails()) {
            auto detail = std::make_shared<ORVCSyncAccountingLoanInfoFeeDetail>();
            detail->setAmount(fee.amount);
            detail->setAccount(fee.categoryID.isEmpty() ? std::nullopt : accountEntityReferenceForAccountBaseID(fee.categoryID, document));
            fees.append(ORVCSyncValue::fromObject(detail));
        }
        record->setFeeDetails(fees);
        // A reference without an id names nothing and does not survive the wire: none is sent.
        const auto recurringReference = [&](const QString& id) -> std::optional<ORVCSyncEntityReference> {
            if (id.isEmpty())
                return std::nullopt;
            return recurringTransactionEntityReferenceForRecurringTransactionID(id, document);
        };
        record->setInterestAndFeesRecuringTransaction(recurringReference(info->interestAndFeesRecurringTransactionID()));
        record->setPaymentAccount(
            info->paymentAccountID().isEmpty() ? std::nullopt : accountEntityReferenceForAccountBaseID(info->paymentAccountID(), document));
        record->setPaymentRecurringTransaction(recurringReference(info->paymentRecurringTransactionID()));
        record->setLoanAccount(accountEntityReferenceForAccountBaseID(account->uniqueID(), document));
        record->setInterestCategory(info->interestCategoryID().isEmpty()
                                        ? std::nullopt
                                        : accountEntityReferenceForAccountBaseID(info->interestCategoryID(), document));
        records.insert(it.key(), record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncLoanInfoEntities(const Entities& entities, const IDMap& map,
                                                                              const Document& document, bool,
                                                                              const orv::Date& effectiveSyncDate,
                                                                              ORVCAccountingContext& context, Entities*, QStringList*,
                                                                              orv::Error*)
{
    const auto loans = loanContextExtension(context);
    if (!loans)
        return true;
    const orv::Calendar calendar = context.contextCalendar();
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfo>(entity);
        if (!record)
            continue;
        const QString remoteID = record->uniqueID();
        const auto loanAccount = record->loanAccount();
        const QString accountID = loanAccount ? loanAccount->uniqueID() : QString();
        const QString local = map.value(remoteID);
        ORVCAccountingLoanAccountInfoRef info = local.isEmpty() ? nullptr : loans->loanAccountInfoForUniqueID(local);
        bool addPair = false;
        std::optional<orv::Date> floor;
        orv::Error failure;
        if (!info && !accountID.isEmpty()) {
            // The account's own loan information: adopted, keeping a pair it already has.
            info = loans->findLoanAccountInfo(accountID, QString(), false);
            if (info && !(document && document->syncedHostedEntityOfTypeWithLocalID(loanType(), info->uniqueID())))
                addPair = true;
        }
        if (info) {
            if (!accountID.isEmpty() && accountID != info->accountingAccountID()) {
                ORVFLog("Changing LoanAccountInfo accountingAccountID from %1 to %2", info->accountingAccountID(), accountID);
                if (!info->setAccountingAccountID(accountID, &failure))
                    loanLogRefusal(loanType(), remoteID, "loan account", failure);
            }
            floor = info->modificationDate();
        } else {
            if (!context.primaryAccountForId(accountID)) {
                ORVFLog("Skipped %1 record %2: its loan account is not in the document", loanType(), remoteID);
                continue;
            }
            QString wanted = local;
            if (wanted.isEmpty())
                wanted = loans->loanAccountInfoForUniqueID(remoteID) ? QString() : remoteID;
            info = loans->findLoanAccountInfo(accountID, wanted, true, &failure);
            if (!info) {
                ORVFLog("Skipped %1 record %2: the loan information was not made: %3 %4", loanType(), remoteID, failure.domain(),
                        QString::number(failure.code()));
                continue;
            }
            floor = effectiveSyncDate;
            addPair = true;
        }
        if (addPair)
            addEntityTypeMapping(loanType(), remoteID, info->uniqueID());

        const auto take = [&](bool stored, const char* what) {
            if (!stored)
                loanLogRefusal(loanType(), remoteID, what, failure);
        };
        take(info->setBalloonLoan(record->balloonLoanFlag(), &failure), "balloon flag");
        take(info->setInterestOnlyLoan(record->interestOnlyLoanFlag(), &failure), "interest-only flag");
        take(info->setVariableRateLoan(record->variableRateLoanFlag(), &failure), "variable-rate flag");
        take(info->setPrincipalAndInterestAmount(record->minimumPrincipalAndInterest(), &failure), "principal and interest");
        take(info->setInterestRate(record->interestRate(), &failure), "interest rate");
        take(info->setExtraPrincipalAmount(record->extraPrincipalAmount(), &failure), "extra principal");
        take(info->setNumberOfCompoundingPeriodsPerYear(record->compoundingPerYear(), &failure), "compounding");
        take(info->setNumberOfPaymentsForPayoff(record->payOffPaymentDue(), &failure), "payments for payoff");
        const auto interestAndFees = record->interestAndFeesRecuringTransaction();
        take(info->setInterestAndFeesRecurringTransactionID(interestAndFees ? interestAndFees->uniqueID() : QString(), &failure),
             "interest and fees schedule");
        take(info->setInterestCategoryID(accountBaseIDForAccountEntityReference(record->interestCategory(), document), &failure),
             "interest category");
        const auto payment = record->paymentRecurringTransaction();
        take(info->setPaymentRecurringTransactionID(payment ? payment->uniqueID() : QString(), &failure), "payment schedule");
        take(info->setPaymentAccountID(accountBaseIDForAccountEntityReference(record->paymentAccount(), document), &failure),
             "payment account");
        take(info->setPaymentInterval(record->paymentIntervalInCalendar(calendar), &failure), "payment interval");
        if (!info->referenceDate())
            take(info->setReferenceDate(record->referenceDate(), &failure), "reference date");
        ORVCAccountingLoanFeeList fees;
        for (const QVariant& value : record->feeDetails()) {
            const auto detail = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfoFeeDetail>(ORVCSyncValue::object(value));
            if (!detail)
                continue;
            const auto feeAccount = detail->account();
            fees.append(ORVCAccountingLoanFee{feeAccount ? feeAccount->uniqueID() : QString(), detail->amount()});
        }
        take(info->setFeeDetails(fees, &failure), "fees");
        info->floorModifiedDateTo(floor);
    }
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncLoanInfoEntityIDs(const QStringList& localIDs, const Document&,
                                                                              const orv::Date&, ORVCAccountingContext& context,
                                                                              QStringList* rejectedIDs, orv::Error*)
{
    const auto loans = loanContextExtension(context);
    if (!loans)
        return true;
    for (const QString& id : localIDs) {
        const auto info = loans->loanAccountInfoForUniqueID(id);
        if (info && !loans->deleteLoanAccountInfo(info) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}

// ---- "AccountConnectionInfo" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncAccountConnectionInfoEntityIDsAddedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error* error)
{
    if (!document)
        return QStringList();
    QStringList ids;
    bool missing = false;
    for (const auto& object :
         document->createdAfter(ORVCAccountingImportBankServiceAccountInfo::EntityName, date).value_or(QList<orv::ManagedObjectRef>())) {
        const auto info = std::dynamic_pointer_cast<ORVCAccountingImportBankServiceAccountInfo>(object);
        if (!info)
            continue;
        if (info->uniqueID().isEmpty()) {
            // Logged by its account only: the object's numbers stay out of the log.
            ORVFLog("ORVCAccountingImportBankServiceAccountInfo has nil uniqueID, data: account %1", info->accountingAccountId());
            missing = true;
            continue;
        }
        ids.append(info->uniqueID());
    }
    if (missing) {
        orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, 1027));
        return std::nullopt;
    }
    return ids;
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncAccountConnectionInfoEntityIDsModifiedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return document ? loanUniqueIDs<ORVCAccountingImportBankServiceAccountInfo>(
               document->modifiedAfter(ORVCAccountingImportBankServiceAccountInfo::EntityName, date))
                    : QStringList();
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncAccountConnectionInfoEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                                   ORVCAccountingContext& context, orv::Error*)
{
    const auto imports = importContextExtension(context);
    EntityMap records;
    if (!imports)
        return records;
    for (const QString& id : ids) {
        const auto info = imports->importBankServiceInfoForID(id);
        if (!info || (info->connectionType() != 1 && info->connectionType() != 2))
            continue;
        auto record = std::make_shared<ORVCSyncAccountingAccountConnectionInfo>(id);
        record->setAccount(info->accountingAccountId().isEmpty()
                               ? std::nullopt
                               : accountEntityReferenceForAccountBaseID(info->accountingAccountId(), document));
        record->setConnectionType(info->connectionType());
        record->setBankServiceId(info->bankServiceId());
        record->setBankServiceItemId(info->bankServiceItemId());
        record->setBankServiceAccountId(info->bankServiceAccountId());
        record->setOFXAccountKind(info->OFXAccountKind());
        record->setOFXBankAccountType(info->OFXBankAccountType());
        record->setOFXAccountNumber(info->OFXAccountNumber());
        record->setOFXRoutingNumber(info->OFXRoutingNumber());
        record->setOFXSourceId(info->OFXSourceId());
        record->setOFXBrokerId(info->OFXBrokerId());
        record->setOFXBranchId(info->OFXBranchId());
        record->setOFXAccountKey(info->OFXAccountKey());
        record->setCurrentBalance(info->currentBalance());
        record->setAvailableBalance(info->availableBalance());
        record->setNextPaymentDate(info->nextPaymentDate());
        record->setNextPaymentMinimum(info->nextPaymentMinimum());
        record->setLastPaymentDate(info->lastPaymentDate());
        record->setLastPaymentAmount(info->lastPaymentAmount());
        record->setLastImportedTransactionDate(info->lastImportedTransactionDate());
        record->setLastSuccessfulImportDate(info->lastSuccessfulImportDate());
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncAccountConnectionInfoEntities(const Entities& entities,
                                                                                           const Document& document, bool,
                                                                                           const orv::Date& effectiveSyncDate,
                                                                                           ORVCAccountingContext& context,
                                                                                           Entities* updated, QStringList*, orv::Error*)
{
    const auto imports = importContextExtension(context);
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingAccountConnectionInfo>(entity);
        if (!record || !imports)
            continue;
        const QString id = record->uniqueID();
        auto info = imports->importBankServiceInfoForID(id);
        std::optional<orv::Date> floor;
        orv::Error failure;
        bool taken = true;
        if (info) {
            floor = info->modificationDate();
            if (record->connectionType() == 1)
                taken = info->setYodleeBankServiceAccountId(record->bankServiceAccountId(), record->bankServiceItemId(),
                                                            record->bankServiceId());
            else if (record->connectionType() == 2)
                taken = info->setOFXAccountKind(record->OFXAccountKind(), record->OFXAccountNumber(), record->OFXRoutingNumber(),
                                                record->OFXBankAccountType(), record->OFXBranchId(), record->OFXAccountKey(),
                                                record->OFXBrokerId(), record->OFXSourceId());
        } else {
            const QString accountID = accountBaseIDForAccountEntityReference(record->account(), document);
            if (record->connectionType() == 1)
                info = imports->insertNewImportBankServiceInfoWithPrimaryAccountID(
                    accountID, record->bankServiceAccountId(), record->bankServiceItemId(), record->bankServiceId(), id, &failure);
            else if (record->connectionType() == 2)
                info = imports->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                    accountID, record->OFXAccountKind(), record->OFXAccountNumber(), record->OFXRoutingNumber(),
                    record->OFXBankAccountType(), record->OFXBranchId(), record->OFXAccountKey(), record->OFXBrokerId(),
                    record->OFXSourceId(), id, &failure);
            else
                continue;
            taken = info != nullptr;
            floor = effectiveSyncDate;
        }
        if (!taken) {
            // By type and id only: the record's numbers stay out of the log.
            ORVFLog("Skipped %1 record %2: the model refused its connection (type %3)%4", loanConnectionType(), id,
                    QString::number(record->connectionType()),
                    failure.code() ? QStringLiteral(": %1 %2").arg(failure.domain(), QString::number(failure.code())) : QString());
            continue;
        }
        const auto take = [&](bool stored, const char* what) {
            if (!stored)
                loanLogRefusal(loanConnectionType(), id, what, failure);
        };
        take(info->setCurrentBalance(record->currentBalance(), &failure), "current balance");
        take(info->setAvailableBalance(record->availableBalance(), &failure), "available balance");
        take(info->setNextPaymentDate(record->nextPaymentDate(), &failure), "next payment date");
        take(info->setNextPaymentMinimum(record->nextPaymentMinimum(), &failure), "next payment minimum");
        take(info->setLastPaymentDate(record->lastPaymentDate(), &failure), "last payment date");
        take(info->setLastPaymentAmount(record->lastPaymentAmount(), &failure), "last payment amount");
        take(info->setLastImportedTransactionDate(record->lastImportedTransactionDate(), &failure), "last imported date");
        take(info->setLastSuccessfulImportDate(record->lastSuccessfulImportDate(), &failure), "last import date");
        info->floorModifiedDateTo(floor);
    }
    if (updated)
        updated->clear();
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncAccountConnectionInfoEntityIDs(const QStringList& ids, const Document&,
                                                                                           const orv::Date&, ORVCAccountingContext& context,
                                                                                           QStringList* rejectedIDs, orv::Error*)
{
    const auto imports = importContextExtension(context);
    if (!imports)
        return true;
    for (const QString& id : ids) {
        const auto info = imports->importBankServiceInfoForID(id);
        if (info
            && !ORVCAccountingImportBankServiceAccountInfo::deleteImportBankServiceAccountInfo(info, false, *context.managedObjectContext())
            && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}
