/*
 * Keeps the payment of the details screen as a withdrawal transaction in the session's accounting
 * context and holds the rules for its dates, amount and payee. The session record carries the
 * account line of that withdrawal, and the functions reach transaction, account and payment
 * service through it, inside work that detailsPerform runs to its end before returning. loadRecord
 * has to come first, since it makes the line and the first due date; the setters for payee, memo,
 * amount and category do nothing without a live transaction. autoFill then reshapes the payment as
 * the payee changes, and routeAtContinue writes the payee's list id, address and account number
 * into the record before it picks the next step.
 */
#include "OnlineBanking/Presenters/ORVPaymentDetails.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentBusinessDays.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/KeyValueCoding.h"

#include <QCoreApplication>

namespace {

using ServiceRef = std::shared_ptr<ORVCAccountingOFXPaymentService>;

// The default due date, the minimum and the check for a past date all take their time from here,
// so they follow the same environment clock.
orv::Date detailsNow()
{
    return ORVOnlineBankingModule::environment().now();
}

QString detailsText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// Runs the work in the session's context; nothing without one.
template <typename Work>
void detailsPerform(ORVMAssistantSession& session, Work&& work)
{
    // The work has finished when this returns, which lets callers capture locals by reference and
    // read their results straight after. Without a context the work is skipped silently, so a
    // caller must give its result a usable value beforehand.
    const auto context = orvSessionAccountingContext(session);
    if (context)
        context->performBlockAndWait([&] { work(*context); });
}

// Null when the record has no line or its line was deleted. A non-null answer also proves that
// record.paymentLineItem is set, and callers rely on that to use the line without a check of their
// own.
std::shared_ptr<ORVCAccountingTransaction> detailsTransaction(const ORVPaymentSessionRecord& record)
{
    return record.paymentLineItem && !record.paymentLineItem->isDeleted() ? record.paymentLineItem->transaction() : nullptr;
}

// Goes from the payment's line to its account, from the account's id to its payment information
// and from there to the service. A gap at any step gives null, which callers read as an account
// without online payment. Call it inside the context's work.
ServiceRef detailsService(ORVCAccountingContext& context, const ORVPaymentSessionRecord& record)
{
    const auto extension = paymentContextExtension(context);
    const auto account = record.paymentLineItem ? record.paymentLineItem->account() : nullptr;
    const auto info = extension && account ? extension->paymentAccountInfoForPrimaryAccountId(account->uniqueId()) : nullptr;
    return info ? info->paymentService() : nullptr;
}

orv::Date detailsDueDateDefault(ORVCAccountingContext& context, const ORVPaymentSessionRecord& record)
{
    const ServiceRef service = detailsService(context, record);
    // Without a service there are no processing days to count, so the date is simply 3 x 24 x 60 x
    // 60 = 259200 seconds ahead. No calendar is asked here, so weekends count like other days.
    if (!service)
        return detailsNow().addingTimeInterval(259200.0);
    return orvPaymentEarliestReceivedDate(context.contextCalendar(), detailsNow(), service.get());
}

// The first match in the service's order wins when two payees share a name. Only case is ignored:
// "acme power" finds "Acme Power", but a difference in accents or spacing does not match. Payees
// without info are passed over.
std::shared_ptr<ORVCAccountingOFXPayee> detailsPayeeForName(const ServiceRef& service, const QString& name)
{
    if (!service || name.isEmpty())
        return nullptr;
    for (const auto& payee : service->payees())
        if (const auto info = payee->payeeInfo(); info && QString::compare(info->name(), name, Qt::CaseInsensitive) == 0)
            return payee;
    return nullptr;
}

// An empty list id means the payee is not listed with the bank, so the service is not asked at
// all.
std::shared_ptr<ORVCAccountingOFXPayee> detailsListedPayee(const ServiceRef& service, const QString& payeeListId)
{
    return service && !payeeListId.isEmpty() ? service->payeeForPayeeListId(payeeListId) : nullptr;
}

orv::Date detailsMinimumFor(ORVCAccountingContext& context, const ORVPaymentSessionRecord& record,
                            const std::shared_ptr<ORVCAccountingOFXPayee>& payee)
{
    // A known payee's own processing days take precedence over those of the account's service. The
    // result is cut to the start of its day because due dates are compared as instants: with an
    // earliest arrival on the 5th at 14:30, a due date of the 5th at 09:00 must still pass
    // dueDateIsOK.
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date earliest = payee ? orvPaymentEarliestReceivedDate(calendar, detailsNow(), payee->minimumProcessingDays())
                                     : detailsDueDateDefault(context, record);
    return calendar.startOfDay(earliest);
}

// Two different dates are kept in step here: the record holds the day the payee gets the money,
// the transaction the day it leaves the account. Changing only one of them would make the screen
// and the register disagree.
void detailsSetDueDate(ORVCAccountingContext& context, ORVPaymentSessionRecord& record, const std::optional<orv::Date>& dueDate)
{
    // Stored before the transaction is looked up, so the record has its due date even when no
    // withdrawal could be made.
    record.paymentDueDate = dueDate;
    const auto transaction = detailsTransaction(record);
    if (!transaction)
        return;
    // A transaction still needs a date when the due date is emptied. It gets the one for the
    // default due date, while the record's own date stays empty.
    const orv::Date due = dueDate ? *dueDate : detailsDueDateDefault(context, record);
    const ServiceRef service = detailsService(context, record);
    orv::Error error;
    // A refused date is only logged; the record keeps the new due date and the caller is not told.
    if (!transaction->setDate(orvPaymentFundsWithdrawalDate(context.contextCalendar(), due, service.get()), &error))
        ORVFLog("The payment's transaction did not take its date: %1", error.localizedDescription());
}

// A new withdrawal of the account dated now without amount; its account line.
std::shared_ptr<ORVCAccountingLineItem> detailsInsertPayment(ORVCAccountingContext& context, const QString& accountID)
{
    const auto account = accountID.isEmpty() ? nullptr : context.primaryAccountForId(accountID);
    // An empty or unknown account id ends here with null. loadRecord then leaves the record
    // without a line and tries again the next time it runs.
    if (!account)
        return nullptr;
    const auto objects = context.managedObjectContext();
    const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(), *objects);
    return ORVCAccountingTransaction::insertNewTransactionType(type, account, detailsNow(), std::nullopt, objects);
}

// editedFields is a bit set with one bit for each field the user typed into. An edited split is
// not among the fields asked for here; it has its own flag, editedSplit.
bool detailsEdited(const ORVPaymentSessionRecord& record, ORVPaymentEditedField field)
{
    return (record.editedFields & field) != 0;
}

// A payee name that is no memorized transaction: what an earlier autofill filled goes, unless
// the user typed it or edited the split.
void detailsClearAutofill(ORVPaymentSessionRecord& record, ORVCAccountingTransaction& transaction)
{
    const bool split = record.editedSplit;
    orv::Error error;
    // The changes up to endEditingWithFixupLineItem form one edit of the transaction. Do not
    // return early in between, or the edit would stay open.
    transaction.beginEditing();
    QList<std::shared_ptr<ORVCAccountingLineItem>> others = record.paymentLineItem->orderedSiblingLineItems();
    // Removes the extra split lines from the back and stops before index 0, because the first
    // other line carries the category and must remain. With three other lines, index 2 goes, then
    // index 1.
    if (!split)
        for (qsizetype index = others.size() - 1; index >= 1; --index)
            if (!transaction.deleteLineItem(others.at(index), &error))
                ORVFLog("A split line of the payment stayed: %1", error.localizedDescription());
    // Read again after the deletions, since the earlier list still names the lines that were
    // removed.
    others = record.paymentLineItem->orderedSiblingLineItems();
    // The category line itself stays and only loses its account and memo, so setCategory still
    // finds a line to write to.
    if (!split && !detailsEdited(record, ORVPaymentEditedCategory) && !others.isEmpty()) {
        others.first()->setAccount(nullptr);
        (void)others.first()->setMemo(QString());
    }
    // An edited split protects the amount as well as the lines, even if the amount itself was not
    // typed.
    if (!split && !detailsEdited(record, ORVPaymentEditedAmount))
        (void)record.paymentLineItem->setAccountAmount(std::nullopt);
    // The memo depends on its own flag alone, so it is cleared even when the split was edited.
    if (!detailsEdited(record, ORVPaymentEditedMemo))
        (void)transaction.setNote(QString());
    transaction.endEditingWithFixupLineItem(record.paymentLineItem);
}

} // namespace

namespace ORVPaymentDetails {

// amountIsOK and alertString both read the limit here, which keeps the check and the number in the
// warning the same. The limit itself is still allowed.
orv::Decimal maximumAmount()
{
    return orv::Decimal(10000);
}

ORVPaymentSessionRecordRef loadRecord(ORVMAssistantSession& session)
{
    ORVPaymentSessionData data(session);
    ORVPaymentSessionRecordRef record = data.selectedPaymentSessionRecord();
    if (!record) {
        record = std::make_shared<ORVPaymentSessionRecord>();
        record->editable = true;
    }
    // Both calls run for a record that was already selected as well as for a new one.
    data.addPaymentSessionRecord(record);
    data.setSelectedPaymentSessionRecord(record);
    detailsPerform(session, [&](ORVCAccountingContext& context) {
        // A record that already has a line keeps it, so coming back to the screen makes no second
        // withdrawal.
        if (!record->paymentLineItem) {
            record->paymentLineItem = detailsInsertPayment(context, data.selectedPaymentAccountID());
            // The new withdrawal is dated now, so it is moved at once to the day its money leaves.
            // This sets the record's due date to the default even if it had one before.
            if (record->paymentLineItem)
                detailsSetDueDate(context, *record, detailsDueDateDefault(context, *record));
        }
        // Catches the records the branch above did not date: those that came with a line but no
        // due date, and those for which no withdrawal could be made. For the latter only the
        // record takes the date.
        if (!record->paymentDueDate)
            detailsSetDueDate(context, *record, detailsDueDateDefault(context, *record));
    });
    return record;
}

orv::Date dueDateDefault(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    // The same three days as detailsDueDateDefault uses without a service, here for a session
    // without a context.
    orv::Date date = detailsNow().addingTimeInterval(259200.0);
    detailsPerform(session, [&](ORVCAccountingContext& context) { date = detailsDueDateDefault(context, record); });
    return date;
}

orv::Date minimumDueDate(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    orv::Date date = detailsNow();
    detailsPerform(session, [&](ORVCAccountingContext& context) {
        // The payee comes from the list id that routeAtContinue stored, not from the name now on
        // screen; autoFill works from the typed name instead. An empty id leads to the minimum of
        // the default due date.
        date = detailsMinimumFor(context, record, detailsListedPayee(detailsService(context, record), record.payeeListId));
    });
    return date;
}

void setDueDate(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const std::optional<orv::Date>& dueDate)
{
    // Even the record's own date is written inside the work, so without a context it keeps its old
    // value.
    detailsPerform(session, [&](ORVCAccountingContext& context) { detailsSetDueDate(context, record, dueDate); });
}

Fields fields(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    Fields shown;
    // These two live on the record itself and are shown even when there is no context or
    // transaction; the remaining fields then stay empty.
    shown.accountNumber = record.paymentAccountNumber;
    shown.dueDate = record.paymentDueDate;
    detailsPerform(session, [&](ORVCAccountingContext&) {
        const auto transaction = detailsTransaction(record);
        if (!transaction)
            return;
        const auto account = record.paymentLineItem->account();
        shown.accountName = account ? account->name() : QString();
        shown.payee = transaction->title();
        shown.memo = transaction->note();
        shown.split = transaction->isSplit();
        const auto others = record.paymentLineItem->orderedSiblingLineItems();
        const auto category = others.isEmpty() ? nullptr : others.first()->account();
        // Describes the first other line even for a split, so it can be true while the category
        // reads "SPLIT".
        shown.categoryHasAccount = category != nullptr;
        // Not translated.
        shown.category = shown.split ? QStringLiteral("SPLIT") : (category ? category->name() : QString());
        if (const auto amount = record.paymentAmount(); amount && !amount->isZero())
            shown.amount = amount;
    });
    return shown;
}

// The payee is kept as the transaction's title, which fields shows and routeAtContinue uses when
// the record has no template. Like the other setters this does not mark the field as edited; the
// mark must be set in editedFields separately, or the next autoFill may act on the field as
// untouched.
void setPayee(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QString& payee)
{
    detailsPerform(session, [&](ORVCAccountingContext&) {
        if (const auto transaction = detailsTransaction(record))
            (void)transaction->setTitle(payee);
    });
}

// Writes the note of the whole transaction, not the memo of a single line.
void setMemo(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QString& memo)
{
    detailsPerform(session, [&](ORVCAccountingContext&) {
        if (const auto transaction = detailsTransaction(record))
            (void)transaction->setNote(memo);
    });
}

void setAmount(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const std::optional<orv::Decimal>& amount)
{
    detailsPerform(session, [&](ORVCAccountingContext&) {
        const auto transaction = detailsTransaction(record);
        if (!transaction)
            return;
        orv::Error error;
        // Zero and none are both stored as a missing amount on the account line; other values go
        // through the record's own setter. The limits are not checked here, that is the part of
        // amountIsOK.
        const bool stored = amount && !amount->isZero() ? record.setPaymentAmount(*amount, &error)
                                                        : record.paymentLineItem->setAccountAmount(std::nullopt, &error);
        if (!stored)
            ORVFLog("The payment's amount was refused: %1", error.localizedDescription());
    });
}

// Only the first other line changes; on a split the remaining lines keep their accounts. A null
// category takes the account off the line.
void setCategory(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const AccountRef& category)
{
    detailsPerform(session, [&](ORVCAccountingContext&) {
        if (!detailsTransaction(record))
            return;
        const auto others = record.paymentLineItem->orderedSiblingLineItems();
        if (!others.isEmpty())
            others.first()->setAccount(category);
    });
}

// Empty when the context, the line or its account is missing.
QString payingAccountID(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    QString id;
    detailsPerform(session, [&](ORVCAccountingContext&) {
        const auto account = record.paymentLineItem ? record.paymentLineItem->account() : nullptr;
        id = account ? account->uniqueId() : QString();
    });
    return id;
}

std::shared_ptr<ORVFNumberFormatter> amountFormatter(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    std::shared_ptr<ORVFNumberFormatter> copy;
    detailsPerform(session, [&](ORVCAccountingContext&) {
        const auto currency = record.paymentLineItem ? record.paymentLineItem->accountCurrency() : nullptr;
        const auto info = currency ? currency->currencyInfo() : nullptr;
        const auto formatter = info ? info->formatter() : nullptr;
        if (!formatter)
            return;
        // The minimum is set on a copy, because the currency's own formatter must not take on a
        // limit meant for this one field.
        copy = std::make_shared<ORVFNumberFormatter>(*formatter);
        // The currency's smallest positive unit.
        orv::Decimal smallest(1);
        // Divides by ten once for each fraction digit: two digits give 1, 0.1, 0.01, and a
        // currency without fraction digits keeps 1.
        for (int digit = 0; digit < formatter->minimumFractionDigits(); ++digit)
            smallest = smallest / orv::Decimal(10);
        copy->setMinimum(smallest);
    });
    return copy;
}

// An empty date passes, so no warning shows while the field is blank; routeAtContinue is what
// stops a payment without a date. A date equal to the minimum passes too.
bool dueDateIsOK(const std::optional<orv::Date>& dueDate, orv::Date minimum)
{
    return !dueDate || !(*dueDate < minimum);
}

bool amountIsOK(const std::optional<orv::Decimal>& amount)
{
    // Blank and zero raise no warning for the same reason as an empty date. Otherwise 0.01 and
    // 10000 pass, while -5 and 10000.01 fail.
    if (!amount || amount->isZero())
        return true;
    return *amount > orv::Decimal() && !(*amount > maximumAmount());
}

QString alertString(bool dueDateOK, bool amountOK, const std::optional<orv::Decimal>& amount, orv::Date minimumDueDate,
                    const ORVFNumberFormatter* formatter)
{
    // There is room for one message, so a bad due date hides a bad amount until it is corrected.
    if (!dueDateOK)
        return detailsText("The proposed due date is too early. Choose a date on or after %1.")
            .arg(ORVFDateFormatter::localizedStringFromDate(minimumDueDate, orv::DateFormatter::Style::Short,
                                                            orv::DateFormatter::Style::None));
    if (amountOK)
        return {};
    // A positive amount that failed the check can only be above the limit, so 12000 gets this
    // message and -5 the last one. Without a formatter the limit is written as a plain number.
    if (amount && *amount > orv::Decimal())
        return detailsText("Tallora does not support making online payments of more than %1.")
            .arg(formatter ? formatter->stringFromNumber(maximumAmount()) : maximumAmount().toString());
    return detailsText("Tallora only supports payments of positive amounts.");
}

bool dueDateIsInThePast(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record)
{
    bool past = false;
    detailsPerform(session, [&](ORVCAccountingContext& context) {
        // Compared with the start of today, so a due date earlier today does not count as past.
        // Processing days play no part, and a missing due date answers false.
        past = record.paymentDueDate && *record.paymentDueDate < context.contextCalendar().startOfDay(detailsNow());
    });
    return past;
}

orv::Date autoFill(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QString& payeeName,
                   const TemplateRef& transactionTemplate)
{
    orv::Date minimumDate = detailsNow();
    detailsPerform(session, [&](ORVCAccountingContext& context) {
        const auto transaction = detailsTransaction(record);
        if (!transaction)
            return;
        // Looked up by the name just given, because the record's list id may still belong to an
        // earlier payee until Continue.
        const auto payee = detailsPayeeForName(detailsService(context, record), payeeName);
        const orv::Date minimum = detailsMinimumFor(context, record, payee);
        minimumDate = minimum;
        // A due date the user chose stays even if it is now too early; the returned minimum lets
        // the caller test it with dueDateIsOK.
        if (!detailsEdited(record, ORVPaymentEditedDueDate))
            detailsSetDueDate(context, record, minimum);
        if (!transactionTemplate) {
            detailsClearAutofill(record, *transaction);
            return;
        }
        // With nothing edited, the template gives amount and lines; with an edited category, only
        // the amount. An edited amount or split blocks both, so the template's lines are not
        // applied over numbers the user entered. The note is decided separately.
        ORVCAccountingTransactionFieldOptions options = 0;
        if (!detailsEdited(record, ORVPaymentEditedAmount) && !record.editedSplit)
            options = detailsEdited(record, ORVPaymentEditedCategory)
                ? ORVCAccountingTransactionFieldAmount
                : ORVCAccountingTransactionFieldAmount | ORVCAccountingTransactionFieldLineItems;
        if (!detailsEdited(record, ORVPaymentEditedMemo))
            options |= ORVCAccountingTransactionFieldNote;
        transactionTemplate->applyToLineItem(record.paymentLineItem, options);
    });
    return minimumDate;
}

std::shared_ptr<ORVCAccountingOFXPayee> listedPayeeForName(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record,
                                                           const QString& name)
{
    std::shared_ptr<ORVCAccountingOFXPayee> payee;
    detailsPerform(session, [&](ORVCAccountingContext& context) { payee = detailsPayeeForName(detailsService(context, record), name); });
    return payee;
}

std::shared_ptr<ORVCAccountingOFXPayee> payeeForName(const std::shared_ptr<ORVCAccountingOFXPaymentService>& service, const QString& name)
{
    return detailsPayeeForName(service, name);
}

TemplateRef templateFromVariant(const QVariant& object)
{
    return std::dynamic_pointer_cast<ORVCAccountingTransactionTemplate>(orv::objectFromVariant(object));
}

std::optional<QString> routeAtContinue(ORVMAssistantSession& session, ORVPaymentSessionRecord& record)
{
    ORVPaymentSessionData data(session);
    std::optional<QString> route;
    detailsPerform(session, [&](ORVCAccountingContext& context) {
        const auto transaction = detailsTransaction(record);
        // The title of a chosen template comes before the transaction's own title.
        const QString name = record.paymentTransactionTemplate ? record.paymentTransactionTemplate->title()
            : transaction                                      ? transaction->title()
                                                               : QString();
        const auto payee = detailsPayeeForName(detailsService(context, record), name);
        // Written on each Continue, so the id of an earlier payee is cleared when the new name is
        // not listed.
        record.payeeListId = payee ? payee->payeeListId() : QString();
        // For a given name the session's answer replaces the record's address, even when it is
        // null, so the address of another payee does not stay behind. With an empty name the
        // present address is kept.
        if (!name.isEmpty())
            record.payeeAddress = data.payeeAddressForRecipient(name);
        if (!record.payeeAddress) {
            const auto info = payee ? payee->payeeInfo() : nullptr;
            if (info) {
                record.payeeAddress = payeeAddress(*info);
            } else {
                record.payeeAddress = std::make_shared<ORVCOFXPayeeAddress>();
                record.payeeAddress->setRecipient(name);
            }
            // Handed to the session, where the lookup by recipient above is made.
            data.addPaymentSessionPayeeAddress(record.payeeAddress);
        }
        // The number the user typed stays unless the bank knows exactly one.
        if (const auto descriptors = payee ? payee->payeeAccountDescriptors() : decltype(payee->payeeAccountDescriptors())();
            descriptors.size() == 1)
            record.paymentAccountNumber = descriptors.first()->accountId();
        // Checked only now, so the payee's details are in the record even when no route is given.
        // The limit and the earliest date are not tested here.
        const auto amount = record.paymentAmount();
        if (name.isEmpty() || !record.paymentDueDate || !amount || !(*amount > orv::Decimal()))
            return;
        // The address is certain to exist by now, as the block above makes one when it is missing.
        // A listed payee continues even with an incomplete address.
        route = !record.payeeListId.isEmpty() || record.payeeAddress->isComplete() ? QStringLiteral("continue")
                                                                                   : QStringLiteral("request-payee");
    });
    return route;
}

} // namespace ORVPaymentDetails
