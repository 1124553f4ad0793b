/*
 * Turns the session's stored payment results into rows for display and tells whether all were
 * scheduled and whether one can be sent again. A payment id marks a result as scheduled; a result
 * with an id but no record stands for a confirmed cancellation. One test decides whether a failure
 * leaves doubt about the bank having the payment, and both the warning in the status text and the
 * retry answer rest on it. Model reads for the rows and texts go through the accounting context
 * when there is one and run directly otherwise.
 */
#include "OnlineBanking/Presenters/ORVPaymentResultValues.h"

#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>

namespace {

// The bank did not confirm an add.
constexpr qint64 paymentResultUnconfirmed = 2;
// The network failures that can come after the request reached the bank.
constexpr qint64 paymentResultTimedOut = -1001;
constexpr qint64 paymentResultConnectionLost = -1005;

const QString paymentResultMayHaveReachedBank =
    QStringLiteral("The bank may have received this payment. Check the Payments page before sending it again.");

QString paymentResultShortDate(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None)
                : QString();
}

std::shared_ptr<ORVCAccountingPaymentContextExtension> paymentResultExtension(ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    return context ? paymentContextExtension(*context) : nullptr;
}

// Walks from the record to the paying account's service; a gap at any step ends in "your bank"
// instead of the service's name.
QString paymentResultFallback(ORVMAssistantSession& session, const ORVPaymentResult& result)
{
    const auto extension = paymentResultExtension(session);
    const auto lineItem = result.paymentRecord ? result.paymentRecord->paymentLineItem : nullptr;
    const auto account = lineItem ? lineItem->account() : nullptr;
    const auto info = extension && account ? extension->paymentAccountInfoForPrimaryAccountId(account->uniqueId()) : nullptr;
    const auto service = info ? info->paymentService() : nullptr;
    // Used as they stand, without the translation lookup.
    const QString start =
        QStringLiteral("An unexpected error prevented this payment from being processed. Typically, this occurs when the "
                       "account you are trying to pay from is not eligible for Bill Pay. Please contact %1 for more details.");
    return start.arg(service ? service->name() : QStringLiteral("your bank"));
}

} // namespace

// True only when the failure is taken to mean that the bank has no payment, so that sending again
// would not pay twice.
bool ORVPaymentResultValues::failureLeavesNoPayment(const orv::Error& error)
{
    // No error is no failure, so the answer is false; canTryAgain therefore checks hasError before
    // asking.
    if (error.isNull())
        return false;
    if (error.is(ORVSOFXPaymentErrorDomain, paymentResultUnconfirmed))
        return false;
    // The domain is compared too, because the same number in another domain means something else.
    // Other URL errors, such as -1003 for a host not found, count as leaving no payment.
    if (error.domain() == orv::NSURLErrorDomain && (error.code() == paymentResultTimedOut || error.code() == paymentResultConnectionLost))
        return false;
    return true;
}

QString ORVPaymentResultValues::statusString(ORVMAssistantSession& session, const ORVPaymentResult& result)
{
    QString text;
    const auto context = orvSessionAccountingContext(session);
    const auto read = [&] {
        // An error with a text wins, even beside a payment id. One without a text falls through to
        // the steps below, and with no id it ends in the fallback.
        if (result.hasError() && !result.paymentError.localizedDescription().isEmpty()) {
            text = result.paymentError.localizedDescription();
            if (!failureLeavesNoPayment(result.paymentError))
                text += QLatin1Char(' ') + paymentResultMayHaveReachedBank;
            return;
        }
        // A cancellation the bank confirmed: the session's copy of the payment may not show it yet.
        if (!result.paymentId.isEmpty() && !result.paymentRecord) {
            text = QCoreApplication::translate("", "Canceled");
            return;
        }
        // An unknown payment or an empty status text also ends in the fallback.
        if (!result.paymentId.isEmpty())
            if (const auto extension = paymentResultExtension(session))
                if (const auto payment = extension->paymentForPaymentId(result.paymentId)) {
                    text = statusStringValue(*payment);
                    if (!text.isEmpty())
                        return;
                }
        text = paymentResultFallback(session, result);
    };
    // Without a context the same steps still run, so a failure keeps its text; the extension is
    // then null, and the fallback names "your bank".
    if (context)
        context->performBlockAndWait(read);
    else
        read();
    return text;
}

QList<ORVPaymentResultRow> ORVPaymentResultValues::rows(ORVMAssistantSession& session)
{
    QList<ORVPaymentResultRow> rows;
    const auto context = orvSessionAccountingContext(session);
    for (const auto& result : ORVPaymentSessionData(session).paymentSessionResults()) {
        ORVPaymentResultRow row;
        // Called outside the block below, as it enters the context by itself.
        row.statusText = statusString(session, *result);
        row.scheduled = !result->paymentId.isEmpty();
        const auto read = [&] {
            const auto extension = paymentResultExtension(session);
            // Looked up only with a payment id, and may still be null when the extension doesn't
            // know the payment.
            const auto payment = extension && row.scheduled ? extension->paymentForPaymentId(result->paymentId) : nullptr;
            // The record is preferred for name and amount; the payment fills them in only when
            // there is none, as after a cancellation.
            if (const auto& record = result->paymentRecord) {
                row.payeeName = record->payeeName();
                row.amountText = record->paymentAmountString();
                const auto transaction = record->paymentLineItem ? record->paymentLineItem->transaction() : nullptr;
                // An unscheduled payment shows no transaction date, even though its transaction
                // may have one.
                if (row.scheduled && transaction)
                    row.transactionDateText = paymentResultShortDate(transaction->date());
            } else if (payment) {
                row.amountText = transactionAmountStringValue(*payment);
                if (const auto payee = payment->payee())
                    if (const auto info = payee->payeeInfo())
                        row.payeeName = info->name();
            }
            // Applies to both branches above: the processing date comes from the payment, not from
            // the record.
            if (payment)
                row.processingDateText = paymentResultShortDate(payment->dueDate());
        };
        if (context)
            context->performBlockAndWait(read);
        else
            read();
        rows.append(row);
    }
    return rows;
}

bool ORVPaymentResultValues::allScheduled(ORVMAssistantSession& session)
{
    // Only the ids count, not the errors, and an empty list gives true.
    for (const auto& result : ORVPaymentSessionData(session).paymentSessionResults())
        if (result->paymentId.isEmpty())
            return false;
    return true;
}

bool ORVPaymentResultValues::canTryAgain(ORVMAssistantSession& session)
{
    // One fitting result is enough. A record without an id fits when it has no error or, say, a
    // host-not-found error, but not after a timeout (-1001), where the bank may already have the
    // payment. Results without a record are passed over, as they hold nothing to send.
    for (const auto& result : ORVPaymentSessionData(session).paymentSessionResults())
        if (result->paymentId.isEmpty() && result->paymentRecord && (!result->hasError() || failureLeavesNoPayment(result->paymentError)))
            return true;
    return false;
}
