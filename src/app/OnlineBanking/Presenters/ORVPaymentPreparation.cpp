/*
 * Reads and changes the session's payment records, and the accounting objects behind them, for the
 * screens that choose a paying account, prepare payments and sum them up. The model work runs
 * inside the accounting context's blocking call, and results come back through captured locals.
 * Preparing walks the selected line items in order, fills in what each record lacks and stops at
 * the first one that isn't ready, which stays selected. Once the account is activated or the payee
 * supplied, another call walks the same items again and keeps what their records already hold.
 */
#include "OnlineBanking/Presenters/ORVPaymentPreparation.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentBusinessDays.h"
#include "OnlineBanking/Presenters/ORVPaymentDetails.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <algorithm>

namespace {

using InfoRef = std::shared_ptr<ORVCAccountingOFXPaymentAccountInfo>;

// Without a context the work is skipped, so a captured result keeps the value it had before the
// call: no rows in accountRows, not active in chooseAccount. Capturing by reference is fine
// because the call waits until the work is done.
template <typename Work>
void preparationPerform(ORVMAssistantSession& session, Work&& work)
{
    const auto context = orvSessionAccountingContext(session);
    if (context)
        context->performBlockAndWait([&] { work(*context); });
}

// Null for an empty account id or a context without the payment extension. The callers that pick a
// next step treat null like an account whose bill payment isn't active.
InfoRef preparationInfo(ORVCAccountingContext& context, const QString& accountID)
{
    const auto extension = paymentContextExtension(context);
    return extension && !accountID.isEmpty() ? extension->paymentAccountInfoForPrimaryAccountId(accountID) : nullptr;
}

// Empty for a missing line item or one without an account; preparationInfo then gives null without
// a lookup.
QString preparationAccountID(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const auto account = lineItem ? lineItem->account() : nullptr;
    return account ? account->uniqueId() : QString();
}

std::shared_ptr<ORVCAccountingOFXPayee> preparationListedPayee(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service,
                                                               const QString& payeeListId)
{
    // A null service is replaced by an empty list, so the search simply finds nothing.
    for (const auto& payee : service ? service->payees() : QList<std::shared_ptr<ORVCAccountingOFXPayee>>())
        if (payee->payeeListId() == payeeListId)
            return payee;
    return nullptr;
}

// Activation is tested before the payee, so a record lacking both reports NeedsActivation, and the
// payee is asked for on a later pass.
enum class Readiness {
    Ready,
    NeedsActivation,
    NeedsPayee
};

// Completes the record of one line item: its due date and withdrawal date, its payee, address
// and account number at the payee.
Readiness preparationCompleteRecord(ORVMAssistantSession& session, ORVCAccountingContext& context, ORVPaymentSessionRecord& record)
{
    ORVPaymentSessionData data(session);
    const auto info = preparationInfo(context, preparationAccountID(record.paymentLineItem));
    const auto service = info ? info->paymentService() : nullptr;
    const auto transaction = record.paymentLineItem->transaction();
    const orv::Date now = ORVOnlineBankingModule::environment().now();
    // Runs only while the record has no due date, so a repeated pass doesn't shift the dates. The
    // order matters: the transaction's date is first read as the wished due date and then
    // overwritten with the withdrawal date worked out from it.
    if (!record.paymentDueDate && transaction) {
        const auto date = transaction->date();
        // A later date is kept; a past or missing one becomes now. With now on 10 March, 15 March
        // stays and 1 March turns into 10 March.
        record.paymentDueDate = date && now < *date ? *date : now;
        orv::Error error;
        // A refused date is only logged: the record keeps its due date and preparation goes on.
        if (!transaction->setDate(orvPaymentFundsWithdrawalDate(context.contextCalendar(), *record.paymentDueDate, service.get()), &error))
            ORVFLog("A payment's line item did not take its withdrawal date: %1", error.localizedDescription());
    }
    const QString title = transaction ? transaction->title() : QString();
    std::shared_ptr<ORVCAccountingOFXPayee> payee;
    // An id already on the record wins over the transaction's title. The title is matched only
    // without one, and no match leaves the id empty.
    if (!record.payeeListId.isEmpty()) {
        payee = preparationListedPayee(service, record.payeeListId);
    } else {
        payee = ORVPaymentDetails::payeeForName(service, title);
        record.payeeListId = payee ? payee->payeeListId() : QString();
    }
    // The address comes from the first source that has one: the record itself, the session's
    // addresses for this title, the payee's own information, and last a blank address that carries
    // just the title. Only the last two are new to the session and get added to it.
    if (!record.payeeAddress && !title.isEmpty())
        record.payeeAddress = data.payeeAddressForRecipient(title);
    if (!record.payeeAddress) {
        const auto payeeInfo = payee ? payee->payeeInfo() : nullptr;
        if (payeeInfo) {
            record.payeeAddress = payeeAddress(*payeeInfo);
        } else {
            record.payeeAddress = std::make_shared<ORVCOFXPayeeAddress>();
            record.payeeAddress->setRecipient(title);
        }
        data.addPaymentSessionPayeeAddress(record.payeeAddress);
    }
    // Filled in only when there is nothing to choose: a single descriptor gives its account id,
    // while none or several leave the number empty.
    if (record.paymentAccountNumber.isEmpty() && payee && payee->payeeAccountDescriptors().size() == 1)
        record.paymentAccountNumber = payee->payeeAccountDescriptors().first()->accountId();
    // Checked after the filling above, so a record stopped here already has its due date, address
    // and any payee found.
    if (!info || info->paymentAccountStatus() != ORVCAccountingOFXPaymentAccountInfo::Active)
        return Readiness::NeedsActivation;
    // A payee list id is enough by itself; without one the address must be complete.
    return !record.payeeListId.isEmpty() || record.payeeAddress->isComplete() ? Readiness::Ready : Readiness::NeedsPayee;
}

} // namespace

namespace ORVPaymentPreparation {

QString paymentStatusString(bool hasPaymentAccountInfo, qint64 status)
{
    // The flag comes first, so the status is ignored when there is no account information.
    if (!hasPaymentAccountInfo || status == 0 || status == 2)
        return QStringLiteral("setup required");
    if (status == 3)
        return QStringLiteral("pending");
    return {};
}

QList<AccountRow> accountRows(ORVMAssistantSession& session)
{
    QList<AccountRow> rows;
    preparationPerform(session, [&](ORVCAccountingContext& context) {
        const auto extension = paymentContextExtension(context);
        for (const auto& service : extension ? extension->OFXPaymentServices() : QList<ORVCAccountingOFXPaymentServiceRef>()) {
            // Gathered apart from the result, because the service's title row may be added only
            // once an account is known to follow it.
            QList<AccountRow> accounts;
            for (const auto& info : service->paymentAccounts())
                if (const auto account = context.primaryAccountForId(info->primaryAccountId()))
                    accounts.append({false, account->name(), account->uniqueId(), paymentStatusString(true, info->paymentAccountStatus())});
            if (accounts.isEmpty())
                continue;
            // Sorting one service's accounts at a time keeps the groups whole, and names that
            // compare equal stay in the service's order.
            std::stable_sort(accounts.begin(), accounts.end(),
                             [](const AccountRow& a, const AccountRow& b) { return a.title.localeAwareCompare(b.title) < 0; });
            rows.append({true, service->name(), QString(), QString()});
            rows.append(accounts);
        }
    });
    return rows;
}

QString preselectedAccountID(ORVMAssistantSession& session, const QList<AccountRow>& rows)
{
    ORVPaymentSessionData data(session);
    // The line item's account replaces the session's choice even when it is empty. With rows for
    // accounts A and B, candidate B gives B, while an unlisted C or an empty id gives A.
    QString candidate = data.selectedPaymentAccountID();
    if (const auto record = data.selectedPaymentSessionRecord(); record && record->paymentLineItem)
        preparationPerform(session, [&](ORVCAccountingContext&) { candidate = preparationAccountID(record->paymentLineItem); });
    QString first;
    for (const AccountRow& row : rows) {
        if (row.group)
            continue;
        if (row.accountID == candidate)
            return candidate;
        if (first.isEmpty())
            first = row.accountID;
    }
    return first;
}

QString chooseAccount(ORVMAssistantSession& session, const QString& accountID)
{
    ORVPaymentSessionData data(session);
    bool active = false;
    // Stored even when the account isn't active yet, because activateChosenAccount reads the id
    // back from the session.
    data.setSelectedPaymentAccountID(accountID);
    preparationPerform(session, [&](ORVCAccountingContext& context) {
        const auto info = preparationInfo(context, accountID);
        active = info && info->paymentAccountStatus() == ORVCAccountingOFXPaymentAccountInfo::Active;
        const auto record = data.selectedPaymentSessionRecord();
        const auto account = context.primaryAccountForId(accountID);
        // Moves the line item itself, so a later preselectedAccountID or preparation pass works
        // with the new account.
        if (record && record->paymentLineItem && account)
            record->paymentLineItem->setAccount(account);
    });
    return active ? QStringLiteral("continue") : QStringLiteral("activate-account");
}

void activateChosenAccount(ORVMAssistantSession& session)
{
    const QString accountID = ORVPaymentSessionData(session).selectedPaymentAccountID();
    preparationPerform(session, [&](ORVCAccountingContext& context) {
        // The next preparation pass then gets past the activation check for line items on this
        // account.
        if (const auto info = preparationInfo(context, accountID))
            info->setPaymentAccountStatus(ORVCAccountingOFXPaymentAccountInfo::Active);
    });
}

QString preparePaymentsForSelectedLineItems(ORVMAssistantSession& session)
{
    ORVPaymentSessionData data(session);
    std::optional<Readiness> stopped;
    preparationPerform(session, [&](ORVCAccountingContext& context) {
        const QList<ORVPaymentSessionData::LineItemRef> lineItems = data.selectedPaymentLineItems();
        for (qsizetype index = 0; index < lineItems.size(); ++index) {
            // Records and line items are paired by position, and the list is read again each round
            // because the round before may have added one. With three items and one record, the
            // first item reuses it and the other two get new records.
            const QList<ORVPaymentSessionRecordRef> records = data.paymentSessionRecords();
            ORVPaymentSessionRecordRef record = index < records.size() ? records.at(index) : nullptr;
            if (!record) {
                record = std::make_shared<ORVPaymentSessionRecord>();
                data.addPaymentSessionRecord(record);
            }
            // Selected before it is completed, so an early stop leaves the unfinished record
            // selected for the screen that follows.
            data.setSelectedPaymentSessionRecord(record);
            record->paymentLineItem = lineItems.at(index);
            // Must be skipped, since preparationCompleteRecord uses the line item unchecked; it
            // doesn't hold up the remaining items.
            if (!record->paymentLineItem)
                continue;
            const Readiness readiness = preparationCompleteRecord(session, context, *record);
            if (readiness != Readiness::Ready) {
                // The return leaves only the block, so the reason is carried out in the captured
                // variable. Later items stay untouched until the next call.
                stopped = readiness;
                return;
            }
        }
    });
    // With nothing left to ask, the selection is cleared, so the last record handled doesn't
    // remain the current one.
    if (!stopped) {
        data.setSelectedPaymentSessionRecord(nullptr);
        return QStringLiteral("continue");
    }
    return *stopped == Readiness::NeedsActivation ? QStringLiteral("request-activation") : QStringLiteral("request-payee");
}

QList<SummaryRow> summaryRows(ORVMAssistantSession& session)
{
    QList<SummaryRow> rows;
    const QList<ORVPaymentSessionRecordRef> records = ORVPaymentSessionData(session).paymentSessionRecords();
    preparationPerform(session, [&](ORVCAccountingContext&) {
        // Each record gives one row; a missing line item, account or transaction only leaves its
        // texts empty.
        for (const auto& record : records) {
            SummaryRow row;
            row.payee = record->payeeName();
            row.address1 = record->payeeAddress1String();
            row.address2 = record->payeeAddress2String();
            const auto lineItem = record->paymentLineItem;
            const auto account = lineItem ? lineItem->account() : nullptr;
            row.account = account ? account->name() : QString();
            row.amount = record->paymentAmountString();
            row.dueDate = record->paymentDateString();
            row.withdrawalDate = record->transactionDateString();
            const auto transaction = lineItem ? lineItem->transaction() : nullptr;
            row.memo = transaction ? transaction->note() : QString();
            rows.append(row);
        }
    });
    return rows;
}

} // namespace ORVPaymentPreparation
