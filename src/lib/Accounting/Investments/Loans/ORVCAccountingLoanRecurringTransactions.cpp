// The loan's recurring transactions: building them from the loan's schedule, posting the loan's
// next payment when they fire, and keeping the template editors off them.

#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionFieldOptions.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/DateComponents.h"

#include <QCoreApplication>

namespace {

using loanRecurringScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;

// The first day of the date's month in the calendar.
orv::Date loanRecurringStartOfMonth(orv::Date date, const orv::Calendar& calendar)
{
    orv::DateComponents month = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth, date);
    month.day = 1;
    return calendar.dateFromComponents(month).value_or(date);
}

// The account a line of the loan's templates is booked to: the category, or else the account.
std::shared_ptr<ORVCAccountingAccountBase> loanRecurringBookedAccount(ORVCAccountingContext& context, const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    if (auto category = context.categoryForId(id))
        return category;
    return context.primaryAccountForId(id);
}

ORVFAmount loanRecurringAddPresent(const ORVFAmount& sum, const ORVFAmount& part)
{
    return part ? orvfDecimalNumberByAdding(sum, part) : sum;
}

} // namespace

bool ORVCAccountingLoanContextExtension::updateScheduleFromLoanInfo(ORVCAccountingScheduledTemplateSelector& schedule,
                                                                    const ORVCAccountingLoanAccountInfo& info, orv::Error* error)
{
    const std::optional<ORVFDateRecurrenceRule> interval = info.paymentInterval();
    if (!interval)
        return true;
    qint64 unit = 0;
    qint64 multiplier = 1;
    switch (numberOfPaymentPeriodsPerYear(*interval)) {
    case 1:
        unit = orv::CalendarUnitYear;
        break;
    case 2:
        unit = orv::CalendarUnitMonth;
        multiplier = 6;
        break;
    case 4:
        unit = orv::CalendarUnitQuarter;
        break;
    case 12:
    case 24:
        unit = orv::CalendarUnitMonth;
        break;
    case 26:
        unit = orv::CalendarUnitWeekOfYear;
        multiplier = 2;
        break;
    case 52:
        unit = orv::CalendarUnitWeekOfYear;
        break;
    default:
        return true;
    }
    return schedule.setRepeatInterval(unit, error) && schedule.setRepeatMultiplier(multiplier, error);
}

namespace {

// Steps 4 and 6 of building a recurring transaction: the set of the recurring transaction with the
// id (checked out on the date), or of a new one whose id is stored through `storeID`; then one
// schedule per first payment date, surplus schedules removed.
struct LoanRecurringSetBuilder {
    ORVCAccountingTemplateContextExtension& templates;
    const ORVCAccountingLoanAccountInfo& info;
    QString currencyID;
    orv::Date effectiveDate;

    ORVCAccountingScheduleSetRef checkOut(const QString& recurringID, const std::function<bool(const QString&)>& storeID,
                                          orv::Error* error) const
    {
        ORVCAccountingScheduleVersions versions(templates);
        ORVCAccountingScheduleSetRef set;
        if (const auto recurring = recurringID.isEmpty() ? nullptr : templates.recurringTransactionForId(recurringID))
            set = versions.checkoutSchedules(recurring, effectiveDate);
        if (set)
            return set;
        set = versions.insertNewRecurringTransaction(currencyID, effectiveDate, error);
        if (set && !storeID(set->recurringTransaction()->uniqueID()))
            return nullptr;
        return set;
    }

    // False (with the error) when a schedule cannot be set or a surplus one removed.
    bool placeSchedules(ORVCAccountingScheduleSet& set, const QList<orv::Date>& paymentDates, orv::Error* error) const
    {
        const QList<loanRecurringScheduleRef> existing = set.orderedSchedules();
        for (qsizetype index = 0; index < paymentDates.size(); ++index) {
            loanRecurringScheduleRef schedule = index < existing.size() ? existing.at(index) : set.addSchedule(error);
            if (!schedule || !schedule->setStartDate(paymentDates.at(index), error)
                || !ORVCAccountingLoanContextExtension::updateScheduleFromLoanInfo(*schedule, info, error))
                return false;
        }
        const QList<loanRecurringScheduleRef> now = set.orderedSchedules();
        for (qsizetype index = now.size() - 1; index >= paymentDates.size(); --index)
            if (!set.removeSchedule(now.at(index), error))
                return false;
        return true;
    }
};

} // namespace

bool ORVCAccountingLoanContextExtension::updateRecurringTransactionsForLoan(const std::shared_ptr<ORVCAccountingPrimaryAccount>& loan,
                                                                            bool schedulePayments, bool scheduleInterestSeparately,
                                                                            orv::Error* error)
{
    const auto context = accountingContext();
    const auto templates = context ? templateContextExtension(*context) : nullptr;
    if (!loan || !templates)
        return false;
    const auto info = findLoanAccountInfo(loan->uniqueId(), QString(), false);
    if (!info)
        return true;
    const ORVCAccountingLoanSchedule schedule = orvcLoanScheduleForAccount(*loan, orv::Date::now());
    if (!schedulePayments || !schedule.isLoanScheduleAmortizable())
        return deleteLoanRecurringTransactions(info, error);

    // The first payments: two for a loan paying twice a month (one schedule each), else one.
    QList<ORVCAccountingLoanPayment> first;
    if (schedule.paymentInterval() && numberOfPaymentPeriodsPerYear(*schedule.paymentInterval()) == 24) {
        schedule.enumerateLoanScheduleAtIndexes(
            {1, 2},
            [&first](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool&) { first.append(payment); });
    } else {
        first.append(schedule.firstScheduledPayment());
    }
    if (first.isEmpty())
        return deleteLoanRecurringTransactions(info, error);
    const ORVCAccountingLoanPayment& next = first.first();
    QList<orv::Date> paymentDates;
    for (const ORVCAccountingLoanPayment& payment : first)
        paymentDates.append(payment.paymentDate);

    const auto currency = loan->currency();
    const LoanRecurringSetBuilder builder{*templates, *info, currency ? currency->uniqueId() : QString(),
                                          loanRecurringStartOfMonth(next.paymentDate, context->contextCalendar())};
    ORVCAccountingScheduleVersions versions(*templates);
    const auto payments = builder.checkOut(
        info->paymentRecurringTransactionID(), [&](const QString& id) { return info->setPaymentRecurringTransactionID(id, error); }, error);
    if (!payments)
        return false;
    ORVCAccountingScheduleSetRef interest;
    orv::Error failure;
    // Whatever fails from here on discards what was checked out.
    const auto abandon = [&]() {
        if (interest && !versions.discardSchedules(interest))
            ORVFLog("Could not discard the interest schedules of the loan %1", info->uniqueID());
        if (!versions.discardSchedules(payments))
            ORVFLog("Could not discard the payment schedules of the loan %1", info->uniqueID());
        if (error)
            *error = failure;
        return false;
    };

    const auto payingAccount = info->paymentAccountID().isEmpty() ? nullptr : context->primaryAccountForId(info->paymentAccountID());
    if (!builder.placeSchedules(*payments, paymentDates, &failure))
        return abandon();
    const qint64 priority = payments->recurringTransaction()->priority();
    if (!payments->setFirstUnprocessedEventDate(next.paymentDate, &failure) || !payments->setAccount(loan, &failure))
        return abandon();
    payments->setEffectiveDateEnd(std::nullopt);

    const auto behavior = currency ? currency->currencyInfo()->behavior() : nullptr;
    ORVFAmount total = orv::Decimal::zero();
    for (const ORVFAmount& part : {next.principalAmount, next.interestAmount, next.extraPrincipalAmount, next.feesAmount})
        if (part)
            total = orvfDecimalNumberByAdding(total, part, behavior.get());

    const auto paymentTemplate = payments->transactionTemplate();
    paymentTemplate->beginEditing();
    const auto type = transactionTypeForBaseType(*context, payingAccount ? ORVCAccountingBaseTypeTransfer : ORVCAccountingBaseTypeDeposit);
    bool made = paymentTemplate->setTransactionType(type, &failure) && paymentTemplate->setAmount(total, &failure)
        && paymentTemplate->setTitle(QCoreApplication::translate("loans", "%1 payment").arg(loan->name()), &failure);
    while (made && paymentTemplate->orderedLineItems().size() >= 2)
        made = paymentTemplate->deleteLineItemTemplate(paymentTemplate->orderedLineItems().last(), &failure);
    QList<std::shared_ptr<ORVCAccountingLineItemTemplate>> lines = paymentTemplate->orderedLineItems();
    const auto payingLine = lines.isEmpty() ? paymentTemplate->insertNewLineItemTemplate() : lines.first();
    made = made && payingLine && payingLine->setFixedAmount(false, &failure) && payingLine->setTransactionAmount(total, &failure)
        && payingLine->setAccount(payingAccount, &failure);
    paymentTemplate->endEditingAndRecalculateTransactionAmount(false);
    if (!made)
        return abandon();

    std::shared_ptr<ORVCAccountingTransactionTemplate> interestTemplate;
    qsizetype interestIndex = 0;
    if (scheduleInterestSeparately) {
        interest = builder.checkOut(
            info->interestAndFeesRecurringTransactionID(),
            [&](const QString& id) { return info->setInterestAndFeesRecurringTransactionID(id, &failure); }, &failure);
        if (!interest || !interest->setAccount(loan, &failure)
            || !interest->recurringTransaction()->setValueForKey(priority + 1, QStringLiteral("pPriority"), &failure)
            || !interest->setFirstUnprocessedEventDate(next.paymentDate, &failure)
            || !builder.placeSchedules(*interest, paymentDates, &failure))
            return abandon();
        interest->setEffectiveDateEnd(std::nullopt);
        interestTemplate = interest->transactionTemplate();
        if (!interestTemplate->setTitle(QCoreApplication::translate("loans", "%1 interest").arg(loan->name()), &failure))
            return abandon();
    } else {
        const QString oldID = info->interestAndFeesRecurringTransactionID();
        if (const auto old = oldID.isEmpty() ? nullptr : templates->recurringTransactionForId(oldID))
            if (!templates->deleteRecurringTransaction(old, true, &failure))
                return abandon();
        if (!payingLine->setFixedAmount(true, &failure) || !info->setInterestAndFeesRecurringTransactionID(QString(), &failure))
            return abandon();
        interestTemplate = paymentTemplate;
        interestIndex = paymentTemplate->orderedLineItems().size();
    }

    // Interest and fee lines: lines to other categories go; balance-sheet lines and the interest
    // category's stay where they are.
    interestTemplate->beginEditing();
    for (const auto& line : interestTemplate->orderedLineItems()) {
        const auto account = line->account();
        if (account && account->uniqueId() != info->interestCategoryID() && account->accountKind() != ORVCAccountKindBalanceSheet) {
            orv::Error ignored;
            (void)interestTemplate->deleteLineItemTemplate(line, &ignored);
        }
    }
    lines = interestTemplate->orderedLineItems();
    const auto lineAt = [&](qsizetype index) {
        return index < lines.size() ? lines.at(index) : interestTemplate->insertNewLineItemTemplate();
    };
    const auto interestLine = lineAt(interestIndex);
    made = interestLine && interestLine->setTransactionAmount(next.interestAmount, &failure)
        && interestLine->setFixedAmount(false, &failure)
        && interestLine->setAccount(loanRecurringBookedAccount(*context, info->interestCategoryID()), &failure);
    const ORVCAccountingLoanFeeList fees = schedule.fees();
    for (qsizetype j = 0; made && j < fees.size(); ++j) {
        const auto feeLine = lineAt(interestIndex + 1 + j);
        made = feeLine && feeLine->setTransactionAmount(fees.at(j).amount, &failure) && feeLine->setFixedAmount(true, &failure)
            && feeLine->setAccount(loanRecurringBookedAccount(*context, fees.at(j).categoryID), &failure);
    }
    interestTemplate->endEditingAndRecalculateTransactionAmount(true);
    if (!made)
        return abandon();

    if (interest && !versions.commitSchedules(interest, &failure))
        return abandon();
    interest.reset();
    if (!versions.commitSchedules(payments, &failure)) {
        if (!versions.discardSchedules(payments))
            ORVFLog("Could not discard the payment schedules of the loan %1", info->uniqueID());
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

bool ORVCAccountingLoanContextExtension::attemptInsertNewTransactionFromTemplate(
    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate,
    const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Date date, const std::optional<orv::Decimal>&,
    std::shared_ptr<ORVCAccountingLineItem>* lineItem)
{
    if (lineItem)
        lineItem->reset();
    const auto recurring = transactionTemplate ? transactionTemplate->recurringTransaction() : nullptr;
    if (!account || !recurring || account->accountSubType() != ORVCAccountSubTypeLoan)
        return false;
    const auto info = findLoanAccountInfo(account->uniqueId(), QString(), false);
    if (!info)
        return false;
    const QString recurringID = recurring->uniqueID();
    const bool interestTransaction = recurringID == info->interestAndFeesRecurringTransactionID();
    const bool paymentTransaction = recurringID == info->paymentRecurringTransactionID();
    if (recurringID.isEmpty() || (!interestTransaction && !paymentTransaction))
        return false;

    const ORVCAccountingLoanPayment payment = orvcLoanScheduleForAccount(*account, date).firstScheduledPayment();
    ORVFAmount posted = orv::Decimal::zero();
    if (interestTransaction) {
        posted = loanRecurringAddPresent(loanRecurringAddPresent(posted, payment.interestAmount), payment.feesAmount);
        posted = orvfDecimalNumberByNegatingNumber(posted);
    } else {
        if (payment.principalAmount) {
            posted = payment.principalAmount;
            if (!info->interestAndFeesRecurringTransactionID().isEmpty())
                posted = loanRecurringAddPresent(loanRecurringAddPresent(posted, payment.interestAmount), payment.feesAmount);
        }
        posted = loanRecurringAddPresent(posted, payment.extraPrincipalAmount);
    }
    if (!posted || orvfIsZero(posted))
        return true;
    orv::Error error;
    const auto made = account->insertNewTransactionOfType(transactionTemplate->transactionType(), date, std::nullopt, &error);
    if (!made) {
        ORVFLog("Could not post the payment of the loan %1: %2", info->uniqueID(), error.debugDescription());
        return true;
    }
    if (!made->setTransactionAmount(posted, &error))
        ORVFLog("Could not set the payment of the loan %1: %2", info->uniqueID(), error.debugDescription());
    transactionTemplate->applyToLineItem(made, ~ORVCAccountingTransactionFieldOptions(ORVCAccountingTransactionFieldAmount));
    if (lineItem)
        *lineItem = made;
    return true;
}

bool ORVCAccountingLoanContextExtension::canEditTransactionTemplate(
    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate, orv::Error* error)
{
    const auto recurring = transactionTemplate ? transactionTemplate->recurringTransaction() : nullptr;
    if (!recurring || recurring->uniqueID().isEmpty())
        return true;
    const QString recurringID = recurring->uniqueID();
    for (const auto& info : orderedLoanAccountInfo()) {
        if (info->paymentRecurringTransactionID() != recurringID && info->interestAndFeesRecurringTransactionID() != recurringID)
            continue;
        if (error) {
            const auto context = accountingContext();
            const auto loan = context ? context->accountBaseForId(info->accountingAccountID()) : nullptr;
            *error = orv::Error(kORVAccountModelErrorsDomain, ORVCAccountingLoanTemplateNotEditableError);
            error->setUserInfoValue(orv::NSLocalizedDescriptionKey,
                                    QCoreApplication::translate("loans", "Transaction Template Not Editable"));
            error->setUserInfoValue(orv::NSLocalizedFailureReasonErrorKey,
                                    QCoreApplication::translate("loans", "This transaction template is associated with a loan."));
            error->setUserInfoValue(orv::NSLocalizedRecoverySuggestionErrorKey,
                                    QCoreApplication::translate("loans",
                                                                "You can edit this template and schedule by editing the loan "
                                                                "info for the account named, \"%1.\"")
                                        .arg(loan ? loan->name() : QString()));
            error->setUserInfoValue(kORVAccountModelErrorsAccountKey, info->accountingAccountID());
        }
        return false;
    }
    return true;
}
