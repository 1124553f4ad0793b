/*
 * Walks the report's liability accounts and streams what it finds to a consumer that is held
 * weakly and locked again for each call. For each account it fixes one rate into the report
 * currency, reports the balance and next payment, looks back through the register for the last
 * payment, and then runs a payment schedule. The schedule is worked in its own currency and
 * converted only on the way out, so its rate is looked up separately from the account's.
 * Cancelling ends the loops early, but the closing call still goes out, with false.
 */
#include "Reports/Presenters/ORVDebtLiabilityReportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

namespace {

using DebtAmount = std::optional<orv::Decimal>;

// The amount times the rate, rounded as the currency rounds (unrounded without one); none without
// a rate.
DebtAmount debtConverted(const DebtAmount& amount, const DebtAmount& rate, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    // A missing factor makes the product none rather than zero, so the consumer can tell an
    // unknown amount from an empty one.
    if (!amount || !rate)
        return std::nullopt;
    const auto behavior = currency ? currency->behavior() : nullptr;
    return amount->multiplying(*rate, behavior.get());
}

// The rate from a currency (by unique id) into the report currency: 1 for the same currency (or
// nothing to convert), else the stored rate; none when no rate is stored, so that no amount is
// ever counted at a rate of 1 for want of one.
DebtAmount debtRate(ORVCAccountingContext& context, const QString& fromID, const std::shared_ptr<ORVCAccountingCurrency>& to)
{
    // An account without a currency arrives here with an empty id and so counts as already being
    // in the report currency, as does everything when no report currency was found.
    if (!to || fromID.isEmpty() || fromID == to->uniqueID())
        return orv::Decimal(1);
    const auto rates = orvcExchangeRateContextExtension(context);
    const auto stored = rates ? rates->exchangeRateForSourceCurrency(fromID, to->uniqueID()) : nullptr;
    // None has two sources here: no stored rate object, or a stored one that carries no rate
    // itself.
    return stored ? stored->exchangeRate() : std::nullopt;
}

} // namespace

ORVDebtLiabilityReportOperationConsumer::~ORVDebtLiabilityReportOperationConsumer() = default;

// Both configurations are copied, and either may be null: without accounts the run visits none,
// without a date range it has no period and hence no balances. The consumer is not kept alive by
// the operation.
ORVDebtLiabilityReportOperation::ORVDebtLiabilityReportOperation(
    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& sourceAccounts,
    const ORVCAccountingReportDateRangeConfigurationRef& dateRange, AdditionalPayments additionalPayments, qint64 periodIndex,
    QString currencyID, std::weak_ptr<ORVDebtLiabilityReportOperationConsumer> consumer)
    : m_sourceAccounts(sourceAccounts ? sourceAccounts->copy() : nullptr), m_dateRange(dateRange ? dateRange->copy() : nullptr),
      m_additionalPayments(std::move(additionalPayments)), m_periodIndex(periodIndex), m_currencyID(std::move(currencyID)),
      m_consumer(std::move(consumer))
{
    setName(QStringLiteral("ORVDebtLiabilityReportOperation"));
}

orv::Calendar ORVDebtLiabilityReportOperation::calendarFor(ORVCAccountingContext& context) const
{
    return m_reportCalendar ? *m_reportCalendar : context.contextCalendar();
}

QVariant ORVDebtLiabilityReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                orv::Error*)
{
    // Shared by both exits, so that the closing call and the returned value agree. Cancellation is
    // read once, at the end. Without a context this is the only call the consumer gets.
    const auto finish = [this]() {
        const bool finished = !isCancelled();
        if (const auto heard = consumer())
            heard->debtLiabilityReportOperationDidFinishProcessing(this, finished);
        return QVariant(finished);
    };
    if (!context)
        return finish();
    const orv::Calendar calendar = calendarFor(*context);
    const auto currency = m_currencyID.isEmpty() ? nullptr : context->currencyForId(m_currencyID);
    const ORVCAccountingReportAccountList accounts =
        m_sourceAccounts ? m_sourceAccounts->workingSourceAccountsForAccountingContext(*context, 1) : ORVCAccountingReportAccountList();
    const QList<orv::Date> period = m_dateRange ? m_dateRange->reportDatesForStartIndex(m_periodIndex, 1, calendar) : QList<orv::Date>();
    // An empty list of dates leaves both ends none, and the run goes on without them. A list of
    // one date gives the same start and end.
    const std::optional<orv::Date> start = period.isEmpty() ? std::nullopt : std::optional<orv::Date>(period.first());
    const std::optional<orv::Date> end = period.isEmpty() ? std::nullopt : std::optional<orv::Date>(period.last());
    if (const auto heard = consumer())
        heard->debtLiabilityReportOperationWillProcess(this, start, end, currency ? currency->currencyInfo() : nullptr);

    const auto imports = importContextExtension(*context);
    for (const auto& account : accounts) {
        // Leaves the loop rather than the method, so that the closing call below is still made.
        if (isCancelled())
            break;
        if (!account || account->accountType() != ORVCAccountTypeLiability)
            continue;
        const auto accountCurrency = account->currency();
        const DebtAmount rate = debtRate(*context, accountCurrency ? accountCurrency->uniqueID() : QString(), currency);
        // The balance is taken at the end of the period, not at the run's present day; with no end
        // date it is none, and the account is still reported.
        const DebtAmount balance = end ? debtConverted(balanceByDate(*account, *end), rate, currency) : std::nullopt;
        const auto online = imports ? imports->importBankServiceInfoForPrimaryAccountID(account->uniqueID()) : nullptr;
        const DebtAmount minimum = online ? debtConverted(online->nextPaymentMinimum(), rate, currency) : std::nullopt;

        std::optional<ORVCAccountingLoanSchedule> schedule;
        if (account->accountSubType() == ORVCAccountSubTypeLoan) {
            // A loan brings its own terms and currency, so its schedule may need converting later
            // although balance and minimum are already converted here.
            schedule.emplace(orvcLoanScheduleForAccount(*account, calendar.now()));
        } else {
            // Made up in the report currency; it starts now, by the run's clock.
            schedule.emplace(currency ? currency->currencyInfo() : nullptr, calendar);
            schedule->setReferenceDate(calendar.now());
            // The interest rate is read from the primary account type; for an account of another
            // type it stays none.
            const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
            schedule->setInterestRate(primary ? primary->interestRate() : std::nullopt);
            // Already in the report currency, like the balance set below. The schedule is
            // therefore given the report currency's info, and the rate found from it in
            // processLoanAccount does not convert these amounts a second time.
            schedule->setPrincipalAndInterestAmount(minimum);
            schedule->setNumberOfCompoundingPeriodsPerYear(12);
            schedule->setPaymentInterval(scheduleForMonthlyPayments(1));
            schedule->setRemainingBalance(balance);
        }
        const QString accountID = account->uniqueID();
        // The account goes out before its payments and terms, since the consumer is promised this
        // call first for each account.
        if (const auto heard = consumer()) {
            heard->debtLiabilityReportOperationProcessAccount(this, accountID, account->fullName(), balance, schedule->interestRate(),
                                                              qint64(account->accountClass()));
            heard->debtLiabilityReportOperationProcessNextPayment(this, accountID, online ? online->nextPaymentDate() : std::nullopt,
                                                                  minimum);
        }
        processLastPayment(*account, rate, currency);
        // Asking contains first keeps a typed zero apart from nothing typed. A typed 0 still
        // replaces the loan's own extra principal in the second run, while a missing entry lets
        // that extra apply.
        const DebtAmount typed =
            m_additionalPayments.contains(accountID) ? DebtAmount(m_additionalPayments.value(accountID)) : std::nullopt;
        processLoanAccount(*account, *schedule, currency, *context, typed);
    }
    return finish();
}

void ORVDebtLiabilityReportOperation::processLastPayment(const ORVCAccountingAccountBase& account, const std::optional<orv::Decimal>& rate,
                                                         const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    // Read from the back, so the first match is the last payment in the register's order and the
    // search can end there.
    const ORVCAccountingLineItemRefs lineItems = orderedLineItems(account);
    for (auto it = lineItems.crbegin(); it != lineItems.crend(); ++it) {
        const auto& lineItem = *it;
        bool payment = false;
        // Liabilities are stored negative, so a positive amount lowers the debt: 200 on a balance
        // of -1000 leaves -800.
        if (lineItem && lineItem->accountAmount().sign() > 0) {
            for (const auto& sibling : lineItem->orderedSiblingLineItems()) {
                const auto other = sibling ? sibling->account() : nullptr;
                // One sibling without an account, or on a balance sheet account such as the one
                // the money came from, is enough. A credit whose siblings all lie on accounts of
                // other kinds is not taken for a payment.
                if (!other || other->accountKind() == ORVCAccountKindBalanceSheet) {
                    payment = true;
                    break;
                }
            }
        }
        if (payment) {
            const auto transaction = lineItem->transaction();
            if (const auto heard = consumer())
                heard->debtLiabilityReportOperationProcessLastPayment(
                    this, account.uniqueID(), transaction ? transaction->date() : std::nullopt,
                    debtConverted(lineItem->transactionAmount(), rate, currency), lineItem->uniqueID());
            return;
        }
        // Checked after each line item that was no payment, since a long register may hold none at
        // all.
        if (isCancelled())
            return;
    }
}

void ORVDebtLiabilityReportOperation::processLoanAccount(const ORVCAccountingAccountBase& account, ORVCAccountingLoanSchedule loan,
                                                         const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                         ORVCAccountingContext& context, const std::optional<orv::Decimal>& userEntered)
{
    const auto info = loan.currencyInfo();
    // The rate of the schedule's currency, not of the account's; the two can differ for a schedule
    // made up in the report currency.
    const DebtAmount rate = debtRate(context, info ? info->currencyId() : QString(), currency);
    const DebtAmount required = loan.principalAndInterestAmount();
    // Must be read before the extra principal is cleared below, as the second run and the reported
    // terms both need it.
    const DebtAmount ownExtra = loan.extraPrincipalAmount();
    DebtAmount fees;
    if (!loan.fees().isEmpty()) {
        orv::Decimal sum;
        for (const auto& fee : loan.fees())
            sum = sum + debtConverted(fee.amount, rate, currency).value_or(orv::Decimal());
        // Stays none when the schedule has no fees, which differs from fees that sum to zero.
        fees = sum;
    }
    // A typed amount is in the report currency (typed signs do not matter); the schedule works in
    // its own.
    const DebtAmount typed = userEntered ? DebtAmount(userEntered->absolute()) : std::nullopt;
    const auto scheduleBehavior = info ? info->behavior() : nullptr;
    // The rate leads from the schedule's currency to the report's, so the way back divides: 100
    // typed at a rate of 1.25 applies 80.
    const DebtAmount typedInSchedule =
        typed && rate ? DebtAmount(rate->isZero() ? *typed : typed->dividing(*rate, scheduleBehavior.get())) : std::nullopt;
    const DebtAmount secondRun = typed ? typedInSchedule : ownExtra;
    // A typed amount is reported as typed, without a trip through the schedule's currency that
    // could change it by rounding. It is reported even when no rate lets it be applied.
    const DebtAmount secondRunReported = typed ? typed : debtConverted(ownExtra, rate, currency);
    // Without this the first run would already contain the loan's own extra principal. The
    // schedule was passed by value, so the caller's keeps it.
    loan.setExtraPrincipalAmount(std::nullopt);

    const QString accountID = account.uniqueID();
    if (const auto heard = consumer())
        heard->debtLiabilityReportOperationProcessLoan(this, accountID, debtConverted(required, rate, currency), fees,
                                                       debtConverted(ownExtra, rate, currency), secondRunReported, loan.paymentInterval());
    const auto run = [&](bool withAdditional) {
        // Asked again for each run, because the second one has other amounts; a schedule that
        // cannot be amortized reports no payments.
        if (!loan.isLoanScheduleAmortizable())
            return;
        loan.enumerateLoanSchedule([&](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool& stop) {
            // Stops the enumeration after this payment, which is still reported.
            stop = isCancelled();
            DebtAmount principal = payment.principalAmount;
            // The schedule keeps the extra apart from the regular principal; the consumer gets one
            // figure, so 300 and an extra 50 are reported as 350.
            if (withAdditional && payment.extraPrincipalAmount && principal)
                principal = *principal + *payment.extraPrincipalAmount;
            if (const auto heard = consumer())
                heard->debtLiabilityReportOperationProcessLoanPayment(
                    this, accountID, payment.paymentNumber, debtConverted(principal, rate, currency),
                    debtConverted(payment.interestAmount, rate, currency), debtConverted(payment.remainingBalance, rate, currency),
                    withAdditional);
        });
    };
    run(false);
    // Nothing to compare with: neither a typed amount that could be converted nor, when nothing
    // was typed, an extra of the loan's own.
    if (!secondRun)
        return;
    // For revolving debt the typed amount is the whole payment, not an addition: with a minimum of
    // 40 and 150 typed, the second run pays 150, not 190. In the other cases the required payment
    // stays and the extra is added to it.
    if (account.accountSubType() == ORVCAccountSubTypeRevolvingDebt && typed) {
        loan.setPrincipalAndInterestAmount(typedInSchedule);
        loan.setExtraPrincipalAmount(std::nullopt);
    } else {
        loan.setExtraPrincipalAmount(secondRun);
    }
    run(true);
}
