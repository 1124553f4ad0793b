// The forecast report's calculation over a small book with the clock pinned: which days are folded
// into the opening balance, the scheduled occurrences (overdue ones among them) and recorded line
// items of each day, a transfer seen from both of its accounts, a period of one day, a loan's
// principal entries and its schedules, exchange rates, and cancellation at each check.
#include "Reports/Presenters/ORVForecastReportOperation.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using reporttest::day;
using reporttest::dec;

namespace {

// Formats in UTC, like the fixture's calendar, so the machine's time zone cannot move a date to
// its neighbour. The year is dropped: 1 April 2026 and 1 April 2027 both read "04-01", which
// matters in the 400-day run.
QString forecastTestDay(const orv::Date& date)
{
    return date.toQDateTime().toUTC().toString(QStringLiteral("MM-dd"));
}

// A missing amount becomes "none" and so stays distinct from a real zero, which the tests without
// an exchange rate depend on.
QString forecastTestAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

// Records every call as text, in order; can cancel its operation after a number of day calls.
class ForecastRecorder : public ORVForecastReportOperationConsumer {
public:
    QStringList calls;
    // Cancels the operation at the first call whose text starts with this ("begin", "account",
    // "03-12", ...); none when empty.
    QString cancelAt;

    // The texts made here and in the other callbacks are compared literally by the tests, so a
    // change in wording or order breaks the expected lists.
    void forecastReportOperationBeginProcessing(ORVForecastReportOperation* operation, orv::Date startDate, orv::Date endDate) override
    {
        heard(operation, QStringLiteral("begin %1..%2").arg(forecastTestDay(startDate), forecastTestDay(endDate)));
    }
    void forecastReportOperationBeginProcessingAccount(ORVForecastReportOperation* operation, const QString& name, const QString&,
                                                       const std::optional<orv::Decimal>& openingBalance) override
    {
        heard(operation, QStringLiteral("account %1 %2").arg(name, forecastTestAmount(openingBalance)));
    }
    // One line per reported day: its start, the total change, then each entry in brackets. "03-12
    // 25 [Phone -30] [Euro move 55]" is a day with two scheduled entries and a change of 25;
    // recorded line items carry " posted" before the closing bracket.
    void forecastReportOperationProcessBalanceChange(ORVForecastReportOperation* operation, const std::optional<orv::Decimal>& change,
                                                     orv::Date startDate, orv::Date,
                                                     const QList<ORVForecastOperationTransactionSummary>& entries, const QString&) override
    {
        QString call = QStringLiteral("%1 %2").arg(forecastTestDay(startDate), forecastTestAmount(change));
        for (const auto& entry : entries)
            call += QStringLiteral(" [%1 %2%3]")
                        .arg(entry.title, forecastTestAmount(entry.amount), entry.isPosted() ? QStringLiteral(" posted") : QString());
        heard(operation, call);
    }
    // Goes straight into the list and not through heard(), as the finish call does, so neither of
    // these two can set off the cancellation.
    void forecastReportOperationMissingExchangeRates(ORVForecastReportOperation*, const QString&, const QStringList& pairs) override
    {
        calls << QStringLiteral("missing %1").arg(pairs.join(QStringLiteral(", ")));
    }
    void forecastReportOperationDidFinishProcessing(ORVForecastReportOperation*, bool finished) override
    {
        calls << QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO"));
    }

private:
    // The call is recorded before the operation is cancelled, so the call that triggers the
    // cancellation is still the last of its kind in the expected lists. cancelAt is cleared first,
    // which limits it to one cancellation per run.
    void heard(ORVForecastReportOperation* operation, const QString& call)
    {
        calls << call;
        if (!cancelAt.isEmpty() && call.startsWith(cancelAt)) {
            cancelAt.clear();
            operation->cancel();
        }
    }
};

// Checking at -200 before March, savings at 500; a monthly rent of 70 from checking from 1 March
// (never entered, so overdue), a monthly phone bill of 30 from checking from 12 March and a monthly
// transfer of 40 from checking to savings from 13 March; recorded: groceries of 50 on 3 March and
// pay of 100 on 11 March in checking. Now is 10 March 2026, 10:00 UTC.
struct ForecastBook {
    reporttest::Book book;
    // In UTC each day has 24 hours, so midnight boundaries and the dates in the tests line up
    // without daylight saving shifts.
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};

    ORVCAccountingAccountBaseRef loan;
    // Kept next to the object because other contexts look the loan up by its id, as the
    // cancelled-run test does.
    QString loanID;

    // With the loan: a car loan owing 1,070 at no interest, paying 100 a month and 50 extra
    // principal, its payment (100) and its interest and fees (5) scheduled on the loan from
    // checking on the 1st from April.
    explicit ForecastBook(bool withLoan = false, std::optional<orv::Date> loanPaymentsFrom = std::nullopt)
    {
        // Without the pinned clock, "today", and with it the start of each forecast and the
        // overdue rent, would depend on the day the tests are run.
        calendar.setNow(orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc())));
        auto& b = book;
        b.book(b.checking, b.groceries, "-200", day(2, 1), QStringLiteral("Overdraft"));
        b.book(b.savings, b.salary, "500", day(2, 2), QStringLiteral("Savings start"));
        b.book(b.checking, b.groceries, "-50", day(3, 3), QStringLiteral("Market"));
        // Dated one day after the pinned now, so a forecast that starts today has a recorded line
        // item among its coming days, marked as posted.
        b.book(b.checking, b.salary, "100", day(3, 11), QStringLiteral("Pay"));
        b.perform([&] {
            const auto templates = templateContextExtension(*b.context);
            // A failed ASSERT here leaves the lambda and not the constructor, which goes on to the
            // steps below. ASSERT macros cannot stand directly in a constructor, hence the EXPECT
            // around save().
            ASSERT_TRUE(templates);
            schedule(*templates, QStringLiteral("Rent"), b.withdrawal, b.groceries, "70", day(3, 1));
            schedule(*templates, QStringLiteral("Phone"), b.withdrawal, b.groceries, "30", day(3, 12));
            schedule(*templates, QStringLiteral("Move"), b.transfer, b.savings, "40", day(3, 13));
        });
        if (withLoan)
            addLoan(loanPaymentsFrom.value_or(day(4, 1)));
        // Forecasts do not run in the context edited here, since run() asks the engine for a new
        // one, so the book is saved before any of them starts.
        EXPECT_TRUE(b.save());
    }

    // Works in three stages: the account, its opening debt, then the schedules with the loan's
    // terms. The schedules must exist before the terms are filled in, because their ids are stored
    // there.
    void addLoan(const orv::Date& paymentsFrom)
    {
        auto& b = book;
        b.perform([&] {
            orv::Error error;
            loan = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassLoan, nullptr, QStringLiteral("Car Loan"), false,
                                                                      b.usd, QString(), b.moc(), &error);
            ASSERT_TRUE(loan) << error.debugDescription().toStdString();
            loanID = loan->uniqueId();
        });
        // A debt is a negative balance, so the loan opens at -1070 and each principal payment
        // brings it up towards zero. Groceries merely serves as the other side of the entry.
        b.book(loan, b.groceries, "-1070", day(1, 5), QStringLiteral("Borrowed"));
        b.perform([&] {
            const auto templates = templateContextExtension(*b.context);
            const auto loans = loanContextExtension(*b.context);
            ASSERT_TRUE(templates && loans);
            // The amount belongs to the line's account, here checking: -100 leaves checking and
            // would be +100 on the loan. Compare "Move", whose 40 is what savings receives.
            const auto payment = schedule(*templates, QStringLiteral("Loan payment"), b.transfer, b.checking, "-100", paymentsFrom, loan);
            const auto interest = schedule(*templates, QStringLiteral("Loan interest"), b.transfer, b.checking, "-5", paymentsFrom, loan);
            ASSERT_TRUE(payment && interest);
            orv::Error error;
            const auto info = loans->findLoanAccountInfo(loanID, QString(), true, &error);
            ASSERT_TRUE(info) << error.debugDescription().toStdString();
            // At no interest the whole payment goes to principal, so the run of payments can be
            // worked out by hand: 100 plus 50 extra is 150 a month.
            EXPECT_TRUE(info->setInterestRate(dec("0")));
            EXPECT_TRUE(info->setPrincipalAndInterestAmount(dec("100")));
            EXPECT_TRUE(info->setExtraPrincipalAmount(dec("50")));
            EXPECT_TRUE(info->setNumberOfCompoundingPeriodsPerYear(12));
            EXPECT_TRUE(info->setPaymentInterval(scheduleForMonthlyPayments(1)));
            // These two ids tie the schedules to the loan. Through them the forecast leaves the
            // schedules' own entries off the loan's days and ends them in checking once the debt
            // is paid; ordinary transfers would run on.
            EXPECT_TRUE(info->setPaymentRecurringTransactionID(payment->uniqueID()));
            EXPECT_TRUE(info->setInterestAndFeesRecurringTransactionID(interest->uniqueID()));
        });
        EXPECT_TRUE(b.save());
    }

    // Builds a template with a single line and then a recurring transaction from it, on checking
    // unless another account is given. Failures are reported through EXPECT and a null result,
    // since ASSERT needs a function that returns void; callers that use the result check it.
    ORVCAccountingRecurringTransactionRef schedule(ORVCAccountingTemplateContextExtension& templates, const QString& title,
                                                   const ORVCAccountingTransactionTypeRef& type, const ORVCAccountingAccountBaseRef& other,
                                                   const char* amount, const orv::Date& start, ORVCAccountingAccountBaseRef on = nullptr)
    {
        orv::Error error;
        // The account must be a primary account. The template takes its currency, so "50"
        // scheduled on the euro account means 50 euros.
        const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(on ? on : book.checking);
        const auto made = templates.insertNewTransactionTemplateWithTitle(title, type, account->currency(), QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        if (!made)
            return nullptr;
        made->beginEditing();
        // Lines the new template already has are removed, so the one added below makes up the
        // whole amount.
        for (const auto& line : made->orderedLineItems())
            EXPECT_TRUE(made->deleteLineItemTemplate(line, &error));
        const auto line = made->insertNewLineItemTemplate();
        EXPECT_TRUE(line);
        if (!line)
            return nullptr;
        EXPECT_TRUE(line->setTransactionAmount(dec(amount), &error));
        EXPECT_TRUE(line->setAccount(other, &error));
        // Ends the edit opened by beginEditing and brings the template's total in line with its
        // single line; this comes before the recurring transaction is made from the template.
        made->endEditingAndRecalculateTransactionAmount(true);
        const auto recurring =
            ORVCAccountingScheduleVersions(templates).insertNewRecurringTransaction(made, account, start, QString(), QString(), &error);
        EXPECT_TRUE(recurring) << error.debugDescription().toStdString();
        return recurring;
    }

    // Runs a forecast of the accounts over period `index` of a series of `days`-day periods anchored
    // on 10 March, cut into days.
    QStringList run(const QStringList& accountIDs, int days, qint64 index, const QString& cancelAt = QString())
    {
        // The ids go into a set, so the order in which a test lists its accounts does not reach
        // the operation.
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(QSet<QString>(accountIDs.begin(), accountIDs.end()));
        ORVCAccountingReportForecastConfiguration configuration;
        auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, days));
        // Period 0 starts on this date and the others are counted from it. With 5-day periods
        // index 0 is 10 to 15 March, index 1 is 15 to 20 March and index -2 is 28 February to 5
        // March.
        range->setReferenceDate(day(3, 10));
        configuration.setReportDateRange(range);
        auto index0 = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        index0->setPeriodIndex(index);
        configuration.setDatePeriodIndexConfiguration(index0);
        // The second range sets how finely the period is cut: one reported change per day,
        // whatever the length of the period.
        auto daily = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        daily->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));

        // The operation takes its consumer as a weak pointer, so this local variable keeps the
        // recorder alive during the run.
        auto recorder = std::make_shared<ForecastRecorder>();
        recorder->cancelAt = cancelAt;
        const auto operation = std::make_shared<ORVForecastReportOperation>(sources, configuration, daily, book.usdID, recorder);
        operation->setReportCalendar(calendar);
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        // The calls are read as soon as start() returns, so the run has to be over by then.
        operation->start();
        // Appended after the finish call so that both signs of the outcome are compared: "finish
        // YES" goes with result 1, "finish NO" with 0.
        recorder->calls << QStringLiteral("result %1").arg(operation->operationResult().toInt());
        return recorder->calls;
    }
};

QString forecastTestText(const QStringList& calls)
{
    return calls.join(QLatin1Char('\n'));
}

} // namespace

TEST(ForecastReportOperationTests, AForecastStartsTodayAndPastPeriodsFoldTheirFirstDayIntoTheOpeningBalance)
{
    ForecastBook fixture;
    const QString checking = fixture.book.checkingID;
    struct Case {
        const char* what;
        int days;
        qint64 index;
        QStringList expected;
    };
    // The end date is exclusive, so 10 to 15 March reports up to the 14th, and the first day goes
    // into the opening balance. For checking that is -200 - 50 = -250, without the unpaid rent of
    // 1 March, which shows up in the past period as -70. In that period the opening balance is
    // -200, as the market entry of 3 March is still to come. A one-day period has no day left
    // after the folding, so nothing is announced, yet the run succeeds.
    const QList<Case> cases = {
        {"a period starting today folds today in and reports from tomorrow",
         5,
         0,
         {"begin 03-10..03-15", "account Checking -250", "03-11 100 [Pay 100 posted]", "03-12 -30 [Phone -30]", "03-13 -40 [Move -40]",
          "03-14 0", "finish YES", "result 1"}},
        {"a future period starts today and runs to its end, hiding nothing in its opening balance",
         5,
         1,
         {"begin 03-10..03-20", "account Checking -250", "03-11 100 [Pay 100 posted]", "03-12 -30 [Phone -30]", "03-13 -40 [Move -40]",
          "03-14 0", "03-15 0", "03-16 0", "03-17 0", "03-18 0", "03-19 0", "finish YES", "result 1"}},
        {"a past period has its recorded line items and the overdue occurrences",
         5,
         -2,
         {"begin 02-28..03-05", "account Checking -200", "03-01 -70 [Rent -70]", "03-02 0", "03-03 -50 [Market -50 posted]", "03-04 0",
          "finish YES", "result 1"}},
        {"a period of one day announces no account", 1, 0, {"begin 03-10..03-11", "finish YES", "result 1"}},
    };
    // Joined into one text, a mismatch prints both complete call lists, which shows where they
    // part.
    for (const auto& test : cases)
        EXPECT_EQ(forecastTestText(fixture.run({checking}, test.days, test.index)), forecastTestText(test.expected)) << test.what;
}

TEST(ForecastReportOperationTests, AScheduledTransferCountsInBothAccounts)
{
    ForecastBook fixture;
    // The transfer is scheduled once, on checking. Savings sees the same occurrence with the
    // opposite sign, +40 against -40.
    const QStringList calls = fixture.run({fixture.book.checkingID, fixture.book.savingsID}, 5, 0);
    EXPECT_TRUE(calls.contains(QStringLiteral("account savings 500"))) << forecastTestText(calls).toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("03-13 40 [Move 40]"))) << forecastTestText(calls).toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("03-13 -40 [Move -40]"))) << forecastTestText(calls).toStdString();
    // All calls of one account come before the next account's.
    const qsizetype savingsAt = calls.indexOf(QStringLiteral("account savings 500"));
    const qsizetype checkingAt = calls.indexOf(QStringLiteral("account Checking -250"));
    ASSERT_GE(savingsAt, 0);
    ASSERT_GE(checkingAt, 0);
    // One account's block is its announcement and four days, 11 to 14 March, so the two
    // announcements are 5 apart. Interleaved calls would change that distance, and the absolute
    // value leaves open which account comes first.
    EXPECT_EQ(std::abs(savingsAt - checkingAt), 5) << forecastTestText(calls).toStdString();
}

TEST(ForecastReportOperationTests, CancellationAtEachCheckEndsTheRunWithNo)
{
    ForecastBook fixture;
    const QStringList both{fixture.book.checkingID, fixture.book.savingsID};
    struct Case {
        const char* what;
        QStringList accounts;
        const char* cancelAt;
        QStringList expected;
    };
    // cancelAt is matched against the start of a call, so "03-11" hits the day's line and not
    // "begin 03-10..03-15". The call it hits is still expected in the list, and after it comes
    // nothing but the end of the run.
    const QList<Case> cases = {
        {"at the start: the scheduled pass ends before its first account, and no account reaches a reported day",
         both,
         "begin",
         {"begin 03-10..03-15", "finish NO", "result 0"}},
        {"at an account's first reported day: its walk stops there",
         {fixture.book.checkingID},
         "03-11",
         {"begin 03-10..03-15", "account Checking -250", "03-11 100 [Pay 100 posted]", "finish NO", "result 0"}},
        {"at a later day",
         {fixture.book.checkingID},
         "03-12",
         {"begin 03-10..03-15", "account Checking -250", "03-11 100 [Pay 100 posted]", "03-12 -30 [Phone -30]", "finish NO", "result 0"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(forecastTestText(fixture.run(test.accounts, 5, 0, QString::fromUtf8(test.cancelAt))), forecastTestText(test.expected))
            << test.what;

    // Two accounts, cancelled at the first one's first day: the second stops at its first boundary
    // (a day folded into its opening balance), so it is never announced.
    const QStringList calls = fixture.run(both, 5, 0, QStringLiteral("03-11"));
    // The trailing space keeps the filter to announcement lines; which of the two accounts comes
    // first is left open.
    EXPECT_EQ(calls.filter(QStringLiteral("account ")).size(), 1) << forecastTestText(calls).toStdString();
    EXPECT_EQ(calls.mid(calls.size() - 2), QStringList({"finish NO", "result 0"}));
}

TEST(ForecastReportOperationTests, ALoanPaymentRetiresPrincipalAndItsScheduleStopsAtPayoff)
{
    ForecastBook fixture(true);
    // 400 days from 10 March 2026: the loan is processed first whatever the selection's order.
    const QStringList calls = fixture.run({fixture.book.checkingID, fixture.loanID}, 400, 0);
    const QString all = forecastTestText(calls);
    qsizetype loanStart = calls.indexOf(QStringLiteral("account Car Loan -1070"));
    ASSERT_GE(loanStart, 0) << all.toStdString();
    // 1,070 at 150 a month: seven payments of 150 and one of 20, from 1 April to 1 November.
    QStringList principal;
    QStringList checkingPayments;
    QStringList checkingInterest;
    // On 1 April checking also pays the rent, so its line holds several entries and is searched
    // for the entry's text instead of being compared whole. left(5) keeps the "MM-dd" part.
    for (const QString& call : calls) {
        if (call.contains(QStringLiteral("Loan payment applied to principal")))
            principal << call;
        if (call.contains(QStringLiteral("[Loan payment -100]")))
            checkingPayments << call.left(5);
        if (call.contains(QStringLiteral("[Loan interest -5]")))
            checkingInterest << call.left(5);
    }
    ASSERT_EQ(principal.size(), 8) << all.toStdString();
    // The complete line is compared: the day's change equals its single entry, so nothing else was
    // counted on the loan that day.
    EXPECT_EQ(principal.first(), QStringLiteral("04-01 150 [Loan payment applied to principal 150]"));
    // Seven payments of 150 make 1,050, which leaves 20 of the 1,070. The last payment is cut to
    // that rest, so the balance ends at zero and not above it.
    EXPECT_EQ(principal.last(), QStringLiteral("11-01 20 [Loan payment applied to principal 20]"));
    // The closing bracket matters: the principal entries also begin with "Loan payment", but their
    // titles go on after it.
    EXPECT_FALSE(all.contains(QStringLiteral("[Loan payment 100]"))) << "the loan's own payment schedule gives no entries on the loan";
    EXPECT_FALSE(all.contains(QStringLiteral("[Loan interest 5]"))) << "nor does its interest and fees schedule";
    // The loan's days: 1 April pays 150 of principal and nothing else.
    const qsizetype firstLoanDay = calls.indexOf(QStringLiteral("04-01 150 [Loan payment applied to principal 150]"));
    // Also fails when the line is missing, since indexOf then gives -1 and loanStart is known to
    // be at least 0.
    EXPECT_GT(firstLoanDay, loanStart) << all.toStdString();
    // The year is not shown, so a schedule that kept running would give a second "04-01" at the
    // end of this text, after the months from December to March.
    EXPECT_EQ(checkingPayments.join(QLatin1Char(' ')), QStringLiteral("04-01 05-01 06-01 07-01 08-01 09-01 10-01 11-01"))
        << "after the payoff the loan's schedules no longer count for checking";
    EXPECT_EQ(checkingInterest, checkingPayments) << "the interest schedule stops at the payoff too";
}

TEST(ForecastReportOperationTests, ACancelledRunStopsTheLoanPaymentsAfterTheOneInHand)
{
    // The days of a loan from 10 March 2026 over 400 days, by an operation that runs and by one
    // that is cancelled: the cancelled one collects the payment in hand (1 April) and no more.
    ForecastBook fixture(true);
    auto daily = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    daily->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1));
    const orv::Date from = orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc()));
    // In UTC 400 × 86,400 seconds are exactly 400 calendar days, so the last boundary is again a
    // midnight.
    const QList<orv::Date> dates = daily->reportDatesForStartDate(from, from.addingTimeInterval(400 * 86400.0), fixture.calendar, true);
    // Calls the operation's two calculation steps directly and never start(), so one day list can
    // be compared with the other without accounts being announced. The result is the text of the
    // days that have scheduled entries.
    const auto principalDays = [&](bool cancelled) {
        // These two steps are given the account, events, dates and context as arguments, so the
        // operation is made without an account selection and with an empty consumer.
        const auto operation =
            std::make_shared<ORVForecastReportOperation>(nullptr, ORVCAccountingReportForecastConfiguration(), daily, fixture.book.usdID,
                                                         std::weak_ptr<ORVForecastReportOperationConsumer>());
        operation->setReportCalendar(fixture.calendar);
        // Cancelled before any work begins, so the difference between the two results comes from
        // the loan calculation's own check.
        if (cancelled)
            operation->cancel();
        QStringList days;
        const auto context =
            fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        // Objects of a private-queue context may be used only inside its block. The call waits for
        // the block to end, so capturing days by reference is fine and the list is complete when
        // it is joined.
        context->performBlockAndWait([&] {
            const auto templates = templateContextExtension(*context);
            const auto loan = context->primaryAccountForId(fixture.loanID);
            ASSERT_TRUE(templates && loan);
            ORVCAccountingScheduledEvents events;
            for (const auto& recurring : templates->orderedRecurringTransactions())
                events += ORVCAccountingRecurringEvents(recurring)
                              .unprocessedScheduledEventsFromDate(dates.first(), dates.last())
                              .value_or(events);
            // The order is fixed: the events are filtered for this loan first, and the daily
            // summaries are then built from what is left.
            const auto filtered = operation->filterScheduledEventsForAccount(*loan, events, *context);
            for (const auto& summary :
                 operation->onDateSummariesForAccount(*loan, dates, filtered, context->currencyForId(fixture.book.usdID), *context))
                if (!summary.scheduledTransactionSummaries.isEmpty())
                    days << forecastTestDay(summary.startDate);
        });
        return days.join(QLatin1Char(' '));
    };
    EXPECT_EQ(principalDays(false), QStringLiteral("04-01 05-01 06-01 07-01 08-01 09-01 10-01 11-01"));
    EXPECT_EQ(principalDays(true), QStringLiteral("04-01"));
}

TEST(ForecastReportOperationTests, LoanPaymentsTwentyEightHoursFromEveryOccurrenceAreNotCounted)
{
    // The payments fall due at midnight on the 1st; the occurrences come at 04:00 on the 2nd.
    ForecastBook fixture(true, orv::Date::fromQDateTime(QDateTime(QDate(2026, 4, 2), QTime(4, 0), QTimeZone::utc())));
    // 100 days reach 18 June, so the payments of 1 April, 1 May and 1 June all fall inside the
    // period and each would show if it were matched to an occurrence.
    const QString all = forecastTestText(fixture.run({fixture.loanID}, 100, 0));
    // Shows that the loan was processed at all; without it the check below would also pass on an
    // empty run.
    EXPECT_TRUE(all.contains(QStringLiteral("account Car Loan -1070"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Loan payment applied to principal"))) << all.toStdString();
}

TEST(ForecastReportOperationTests, ATransferFromAnAccountInEurosCountsAtItsRateInBothAccounts)
{
    ForecastBook fixture;
    auto& b = fixture.book;
    b.book(b.euros, b.salary, "100", day(2, 3), QStringLiteral("Euro start"));
    b.perform([&] {
        const auto rates = orvcExchangeRateContextExtension(*b.context);
        // Stored in the direction from euros to dollars and dated 1 January, before the first
        // entry in the book, so it is in force on each day the test looks at.
        ASSERT_TRUE(rates && rates->setExchangeRate(dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true, day(1, 1)));
        const auto templates = templateContextExtension(*b.context);
        ASSERT_TRUE(templates);
        // 50 euros from the euro account to checking on 12 March.
        fixture.schedule(*templates, QStringLiteral("Euro move"), b.transfer, b.checking, "50", day(3, 12), b.euros);
    });
    // The constructor's save came before the rate, the euro entry and the new schedule, so the
    // book has to be saved again before the run.
    ASSERT_TRUE(b.save());
    const QStringList calls = fixture.run({b.eurosID, b.checkingID}, 5, 0);
    const QString all = forecastTestText(calls);
    // Opening balance 100 × 1.1 = 110 dollars; the move is 50 × 1.1 = 55, leaving the euro account
    // and arriving in checking. There the day's change is -30 + 55 = 25.
    EXPECT_TRUE(calls.contains(QStringLiteral("account Euro Account 110"))) << all.toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("03-12 -55 [Euro move -55]"))) << all.toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("03-12 25 [Phone -30] [Euro move 55]"))) << all.toStdString();
}

TEST(ForecastReportOperationTests, AmountsWithoutAStoredRateAreNeverCountedAtOne)
{
    // The same euro entry and transfer as in the test above, but with no rate stored. Counted at
    // one, they would show as 100 and 50 dollars, plausible figures that are wrong.
    ForecastBook fixture;
    auto& b = fixture.book;
    b.book(b.euros, b.salary, "100", day(2, 3), QStringLiteral("Euro start"));
    b.perform([&] {
        const auto templates = templateContextExtension(*b.context);
        ASSERT_TRUE(templates);
        fixture.schedule(*templates, QStringLiteral("Euro move"), b.transfer, b.checking, "50", day(3, 12), b.euros);
    });
    ASSERT_TRUE(b.save());
    const QStringList calls = fixture.run({b.eurosID, b.checkingID}, 5, 0);
    const QString all = forecastTestText(calls);
    // The euro account has no opening balance in dollars and its move no amount; checking keeps
    // its own figures, leaves the move's out and is told which rate is missing.
    const qsizetype euros = calls.indexOf(QStringLiteral("account Euro Account none"));
    ASSERT_GE(euros, 0) << all.toStdString();
    // The missing pair is reported right after the account's announcement, before its days.
    // value() gives an empty string past the end of the list, so a truncated run fails the
    // comparison here instead of crashing.
    EXPECT_EQ(calls.value(euros + 1), QStringLiteral("missing EUR → USD")) << all.toStdString();
    // The entry stays in the list with no amount and adds nothing to the change, which is 0 and
    // not "none".
    EXPECT_TRUE(calls.contains(QStringLiteral("03-12 0 [Euro move none]"))) << all.toStdString();
    const qsizetype checking = calls.indexOf(QStringLiteral("account Checking -250"));
    ASSERT_GE(checking, 0) << all.toStdString();
    EXPECT_EQ(calls.value(checking + 1), QStringLiteral("missing EUR → USD")) << all.toStdString();
    // The day's change is the phone bill's -30 alone: an entry that cannot be converted does not
    // spoil the figures that can.
    EXPECT_TRUE(calls.contains(QStringLiteral("03-12 -30 [Phone -30] [Euro move none]"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("missing GBP"))) << all.toStdString();
}
