/*
 * Walks the remaining payment schedule of a loan account, hands each payment to a weakly held
 * consumer while summing interest and fees, then reports the totals and the end. The rest shapes
 * those payments for display: payments become rows, rows are gathered into year groups with
 * subtotals, and the chart answers read series, axis marks and labels from one row list. Rows are
 * expected in date order, because the grouping, the current figures and the time axis take the
 * first row as the earliest and the last as the latest. Amounts stay optional, so a missing one is
 * skipped in sums and plotted as zero.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountLoanPayoffOperation.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountSchedule.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/DateComponents.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

namespace {

// An absent amount leaves the sum as it was instead of making the result absent, so a column with
// gaps still adds up. The rounding behavior goes into each single addition, so a running total is
// rounded step by step and not once at the end.
orv::Decimal loanPayoffAdd(const orv::Decimal& sum, const std::optional<orv::Decimal>& amount,
                           const orv::DecimalBehavior* rounding = nullptr)
{
    return amount ? sum.adding(*amount, rounding) : sum;
}

} // namespace

ORVPrimaryAccountLoanPayoffOperationConsumer::~ORVPrimaryAccountLoanPayoffOperationConsumer() = default;

ORVPrimaryAccountLoanPayoffOperation::ORVPrimaryAccountLoanPayoffOperation(
    QString accountID, std::weak_ptr<ORVPrimaryAccountLoanPayoffOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVPrimaryAccountLoanPayoffOperation")), m_accountID(std::move(accountID)),
      m_consumer(std::move(consumer))
{
}

std::optional<QString>
ORVPrimaryAccountLoanPayoffOperation::paymentDescriptionForInterval(const std::optional<ORVFDateRecurrenceRule>& interval)
{
    if (!interval)
        return std::nullopt;
    const qint64 frequency = interval->frequency();
    const qint64 every = interval->interval();
    // Either week unit counts as weekly, so a rule gets the same text whichever of the two it
    // carries.
    const bool weekly = frequency == orv::CalendarUnitWeekOfYear || frequency == orv::CalendarUnitWeek;
    if (frequency == orv::CalendarUnitMonth && every == 1)
        return QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "Monthly payment");
    if (weekly && every == 1)
        return QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "Weekly payment");
    if (weekly && every == 2)
        return QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "Bi-Weekly payment");
    // The interval is not tested from here on: a quarterly rule with interval 2 still reads
    // "Quarterly payment", while a monthly rule with interval 2 matches nothing and ends at the
    // empty result.
    if (frequency == orv::CalendarUnitQuarter)
        return QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "Quarterly payment");
    if (frequency == orv::CalendarUnitYear)
        return QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "Annual payment");
    return std::nullopt;
}

// All paths lead to didFinish, including a null context, an unknown account and a loan that cannot
// be amortized, so a consumer that is still alive can wait for that call alone. The error argument
// is not written.
QVariant ORVPrimaryAccountLoanPayoffOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     orv::Error*)
{
    const auto account = context ? context->primaryAccountForId(m_accountID) : nullptr;
    if (account) {
        const orv::Calendar calendar = context->contextCalendar();
        // The schedule starts after the last recorded transaction, never in the past.
        orv::Date reference = now();
        const auto lineItems = orderedLineItems(*account);
        // An empty register, or a last entry that is null, gives no transaction and leaves the
        // reference date at now.
        const auto transaction = lineItems.isEmpty() || !lineItems.last() ? nullptr : lineItems.last()->transaction();
        // With a last transaction on 10 March and now on 4 March the schedule starts on 11 March;
        // with now on 20 March it starts on 20 March. Should the calendar fail to add the day, the
        // transaction's own date is compared instead.
        if (const auto last = transaction ? transaction->date() : std::nullopt)
            reference = reference.laterDate(calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, *last).value_or(*last));
        const ORVCAccountingLoanSchedule schedule = orvcLoanScheduleForAccount(*account, reference);
        if (schedule.isLoanScheduleAmortizable()) {
            const auto currency = account->currency();
            const orv::DecimalBehavior* rounding = currency ? currency->behavior().get() : nullptr;
            orv::Decimal interest;
            orv::Decimal fees;
            schedule.enumerateLoanSchedule([&](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool& stop) {
                // Cancellation is noticed here, but the payment in hand is still summed and
                // delivered below, so the totals cover exactly the payments that were enumerated.
                stop = isCancelled();
                interest = loanPayoffAdd(interest, payment.interestAmount, rounding);
                fees = loanPayoffAdd(fees, payment.feesAmount, rounding);
                // The consumer is locked anew for each payment, so it may go away during the run;
                // the summing then carries on without it.
                if (const auto consumer = m_consumer.lock())
                    consumer->processLoanPayment(this, payment);
            });
            // Interest and fees are the sums gathered by the loop, whereas the balance is asked of
            // the schedule itself and does not depend on how far the loop got.
            if (const auto consumer = m_consumer.lock())
                consumer->processTotals(this, interest, fees, schedule.remainingBalance(),
                                        paymentDescriptionForInterval(schedule.paymentInterval()));
        }
    }
    // The flag is read again here, so a cancellation that arrives after the last payment still
    // reports an unfinished run, although the totals before it are complete.
    if (const auto consumer = m_consumer.lock())
        consumer->didFinish(this, !isCancelled());
    return QVariant(true);
}

// ---- Rows ----

ORVLoanPaymentData ORVLoanPaymentData::fromPayment(const ORVCAccountingLoanPayment& payment,
                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    ORVLoanPaymentData row;
    row.paymentNumber = payment.paymentNumber;
    row.paymentDate = payment.paymentDate;
    row.principalAmount = payment.principalAmount;
    row.interestAmount = payment.interestAmount;
    row.extraPrincipalAmount = payment.extraPrincipalAmount;
    row.feesAmount = payment.feesAmount;
    row.totalPaymentAmount = payment.totalPaymentAmount();
    row.currency = currency;
    // The payment's balance is treated as the one before the payment, and the row keeps the one
    // after it: 10,000 with 300 principal and 50 extra gives 9,650. Both principal amounts must
    // already be copied, because totalPrincipal reads them from the row. An absent balance stays
    // absent.
    if (payment.remainingBalance)
        row.remainingBalance = payment.remainingBalance->subtracting(row.totalPrincipal());
    return row;
}

orv::Decimal ORVLoanPaymentData::totalPrincipal() const
{
    return loanPayoffAdd(loanPayoffAdd(orv::Decimal(), principalAmount), extraPrincipalAmount);
}

// ---- Year groups ----

QList<ORVLoanPaymentData> ORVLoanAmortizationCollectionInfo::firstHalfOfPayments() const
{
    // QList::mid clips to the list, so a group with no more payments than the divisor comes back
    // whole here and has no second half. If the divisor is 6, nine payments split into six and
    // three.
    return amortizationPayments.mid(0, qsizetype(paymentsDivisor()));
}

std::optional<QList<ORVLoanPaymentData>> ORVLoanAmortizationCollectionInfo::secondHalfOfPayments() const
{
    if (amortizationPayments.size() <= qsizetype(paymentsDivisor()))
        return std::nullopt;
    return amortizationPayments.mid(qsizetype(paymentsDivisor()));
}

QString ORVLoanAmortizationCollectionInfo::yearTitle(const orv::Date& date, const orv::Calendar& calendar)
{
    // One formatter serves all calls and is set up again in each, since the calendar may differ
    // between them. Calls must not overlap on different threads, as they would change the same
    // object.
    static orv::DateFormatter formatter = [] {
        orv::DateFormatter made;
        made.setDateFormat(QStringLiteral("yyyy"));
        return made;
    }();
    formatter.setCalendar(calendar);
    formatter.setLocaleId(calendar.localeId());
    formatter.setTimeZoneId(calendar.timeZoneId());
    return formatter.stringFromDate(date);
}

QList<ORVLoanAmortizationCollectionInfo>
ORVLoanAmortizationCollectionInfo::groupsForPayments(const QList<ORVLoanPaymentData>& rows, const orv::Calendar& calendar,
                                                     const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    QList<ORVLoanAmortizationCollectionInfo> groups;
    std::optional<qint64> openYear;
    for (const ORVLoanPaymentData& row : rows) {
        const std::optional<qint64> year =
            row.paymentDate ? std::optional<qint64>(calendar.component(orv::CalendarUnitYear, *row.paymentDate)) : std::nullopt;
        // A group opens only when the year rises, so November 2024, December 2024 and January 2025
        // give a group of two and a group of one. A row without a date, or with an earlier year,
        // joins the open group. If the very first row has no date, openYear stays empty and all
        // later rows join that one untitled group.
        if (groups.isEmpty() || (year && openYear && *year > *openYear)) {
            ORVLoanAmortizationCollectionInfo group;
            group.date = row.paymentDate;
            group.title = row.paymentDate ? yearTitle(*row.paymentDate, calendar) : QString();
            group.currency = currency;
            groups.append(group);
            openYear = year;
        }
        // The reference is taken after the possible append, which may move the list's elements and
        // would leave an earlier reference dangling.
        ORVLoanAmortizationCollectionInfo& open = groups.last();
        open.amortizationPayments.append(row);
        open.interest = loanPayoffAdd(open.interest, row.interestAmount);
        // Extra principal counts towards the group's principal, in line with totalPrincipal on a
        // row.
        open.principal = loanPayoffAdd(loanPayoffAdd(open.principal, row.principalAmount), row.extraPrincipalAmount);
        open.fees = loanPayoffAdd(open.fees, row.feesAmount);
    }
    return groups;
}

// ---- Payment chart ----

namespace {

// A year here is 365 days of 86,400 seconds, and the half year is 182.5 such days. Leap days are
// ignored, so these serve to choose a scale and not to do calendar arithmetic.
constexpr double loanPayoffSecondsPerYear = 31536000.0;
constexpr double loanPayoffSecondsPerHalfYear = 15768000.0;

// Treats zero like an absent amount, which lets the fee and extra principal answers below be empty
// when there is nothing to show.
std::optional<orv::Decimal> loanPayoffNonZero(const std::optional<orv::Decimal>& amount)
{
    return amount && !amount->isZero() ? amount : std::nullopt;
}

} // namespace

QList<double> ORVLoanPaymentChartAnswers::data(Series series, qsizetype count) const
{
    QList<double> values;
    // The count is only an upper limit: fewer rows give fewer values, and zero or a negative count
    // gives an empty list.
    for (qsizetype index = 0; index < std::min(count, rows.size()); ++index) {
        const ORVLoanPaymentData& row = rows.at(index);
        // The pointer is dereferenced after the switch without a check, so a new Series value
        // needs its own case here.
        const std::optional<orv::Decimal>* amount = nullptr;
        switch (series) {
        case Series::Principal:
            amount = &row.principalAmount;
            break;
        case Series::Interest:
            amount = &row.interestAmount;
            break;
        case Series::Balance:
            amount = &row.remainingBalance;
            break;
        case Series::ExtraPrincipal:
            amount = &row.extraPrincipalAmount;
            break;
        case Series::Fees:
            amount = &row.feesAmount;
            break;
        }
        // A missing amount becomes 0 so that each value keeps the index of its row. The trip
        // through float cuts the value to single precision, so these numbers are for plotting, not
        // for sums.
        values.append(double(float(*amount ? (*amount)->toDouble() : 0.0)));
    }
    return values;
}

QString ORVLoanPaymentChartAnswers::formatted(const std::optional<orv::Decimal>& amount) const
{
    return orvAccountAmountText(currency ? currency->formatter() : nullptr, amount);
}

std::optional<QString> ORVLoanPaymentChartAnswers::currentPrincipal() const
{
    // The first row is the next payment due. Only an empty list gives no answer; a zero or missing
    // amount is still passed to the formatter, unlike the fees and extra principal below.
    return rows.isEmpty() ? std::nullopt : std::optional<QString>(formatted(rows.first().principalAmount));
}

std::optional<QString> ORVLoanPaymentChartAnswers::currentInterest() const
{
    return rows.isEmpty() ? std::nullopt : std::optional<QString>(formatted(rows.first().interestAmount));
}

std::optional<QString> ORVLoanPaymentChartAnswers::currentFees() const
{
    const auto fees = rows.isEmpty() ? std::nullopt : loanPayoffNonZero(rows.first().feesAmount);
    return fees ? std::optional<QString>(formatted(fees)) : std::nullopt;
}

std::optional<QString> ORVLoanPaymentChartAnswers::currentAdditionalPrincipal() const
{
    const auto extra = rows.isEmpty() ? std::nullopt : loanPayoffNonZero(rows.first().extraPrincipalAmount);
    return extra ? std::optional<QString>(formatted(extra)) : std::nullopt;
}

std::optional<QString> ORVLoanPaymentChartAnswers::currentPaymentTotal() const
{
    return rows.isEmpty() ? std::nullopt : std::optional<QString>(formatted(rows.first().totalPaymentAmount));
}

std::optional<QString> ORVLoanPaymentChartAnswers::totalRemainingInterest() const
{
    return totalInterest ? std::optional<QString>(formatted(totalInterest)) : std::nullopt;
}

std::optional<QString> ORVLoanPaymentChartAnswers::totalRemainingPrincipal() const
{
    return totalPrincipal ? std::optional<QString>(formatted(totalPrincipal)) : std::nullopt;
}

std::optional<QString> ORVLoanPaymentChartAnswers::totalRemainingFees() const
{
    const auto fees = loanPayoffNonZero(totalFees);
    return fees ? std::optional<QString>(formatted(fees)) : std::nullopt;
}

qint64 ORVLoanPaymentChartAnswers::numberOfXAxisMarks() const
{
    // Up to five rows get one mark each; longer lists get six marks, the ends of five equal steps.
    return rows.size() > 5 ? 6 : rows.size();
}

qsizetype ORVLoanPaymentChartAnswers::rowForXAxisMark(qint64 mark) const
{
    const qsizetype count = rows.size();
    if (count <= 5)
        return qsizetype(mark);
    // The step is a whole number of rows. Twelve rows give a step of 2 and the marks 0 to 5 fall
    // on rows 0, 2, 4, 6, 8 and 10. With ten rows mark 5 would reach row 10, so it is held at the
    // last row, 9.
    return std::min(qsizetype(mark) * (count / 5), count - 1);
}

double ORVLoanPaymentChartAnswers::spanSeconds() const
{
    // Zero stands for "no usable axis": no rows, an undated end, or a first and last payment at
    // the same moment. locationForXAxis relies on this before it divides.
    if (rows.isEmpty() || !rows.first().paymentDate || !rows.last().paymentDate)
        return 0;
    return rows.last().paymentDate->timeIntervalSinceReferenceDate() - rows.first().paymentDate->timeIntervalSinceReferenceDate();
}

std::optional<orv::Date> ORVLoanPaymentChartAnswers::dateForXAxis(qint64 mark) const
{
    const qsizetype row = rowForXAxisMark(mark);
    // Short lists pass the mark through unchanged, so an out-of-range mark is caught here.
    if (row < 0 || row >= rows.size() || !rows.at(row).paymentDate)
        return std::nullopt;
    const orv::Date date = *rows.at(row).paymentDate;
    // The first mark keeps its exact date. Moving it to the start of its month or year would place
    // it before the axis begins.
    if (row == 0)
        return date;
    const double span = spanSeconds();
    const qint64 years = qint64(span / loanPayoffSecondsPerYear);
    orv::DateComponents components;
    components.year = calendar.component(orv::CalendarUnitYear, date);
    // From five years on, marks move to 1 January of their payment's year, so a payment of 15
    // August 2031 is marked at 1 January 2031. If the calendar cannot build the date, the
    // payment's own date is used.
    if (years >= 5) {
        components.month = 1;
        components.day = 1;
        return calendar.dateFromComponents(components).value_or(date);
    }
    // Spans from half a year up to one year move to the first of the month. Shorter spans, and
    // those from one to under five years, keep the payment date.
    if (years == 0 && span >= loanPayoffSecondsPerHalfYear) {
        components.month = calendar.component(orv::CalendarUnitMonth, date);
        components.day = 1;
        return calendar.dateFromComponents(components).value_or(date);
    }
    return date;
}

double ORVLoanPaymentChartAnswers::locationForXAxis(qint64 mark) const
{
    const double span = spanSeconds();
    const auto date = dateForXAxis(mark);
    // A nonzero span proves that there are rows and that the first one is dated, which the
    // dereference below depends on. The result is a fraction of the span: 25 days into a 100-day
    // schedule gives 0.25.
    if (span == 0 || !date)
        return 0;
    return (date->timeIntervalSinceReferenceDate() - rows.first().paymentDate->timeIntervalSinceReferenceDate()) / span;
}

QString ORVLoanPaymentChartAnswers::labelForXAxis(qint64 mark) const
{
    // The label is made from the same adjusted date that locationForXAxis places, so text and
    // position agree.
    const auto date = dateForXAxis(mark);
    if (!date)
        return {};
    static orv::DateFormatter formatter;
    formatter.setCalendar(calendar);
    formatter.setLocaleId(calendar.localeId());
    formatter.setTimeZoneId(calendar.timeZoneId());
    // Calendar years ("yy", "yyyy"): the week-based year would label early-January marks a year off.
    formatter.setDateFormat(qint64(spanSeconds() / loanPayoffSecondsPerYear) < 5 ? QStringLiteral("MMM yy") : QStringLiteral("yyyy"));
    return formatter.stringFromDate(*date).toUpper();
}
