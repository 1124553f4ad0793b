// The loan payoff calculation and the models of the loan summary: where the schedule starts, a
// loan that cannot be amortized, the names of payment frequencies, the rows and the year groups
// with their halves and titles.
#include "AccountViews/Presenters/ORVPrimaryAccountLoanPayoffOperation.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <mutex>

namespace {

// Takes the date in the machine's local time zone. The default of noon serves as "some time that
// day"; tests pass hour 0 where they need the start of a day as a lower bound.
orv::Date loanPayoffLocal(int year, int month, int day, int hour = 12)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// Stands in for the page that would show the schedule. Payments are kept whole in one list, and
// every callback also adds an entry to a flat log, so a test can check both the content and the
// order of what the operation delivered. The callbacks share one mutex, so they may arrive on
// another thread; the tests read the lists without it, after run has returned.
class LoanPayoffRecorder : public ORVPrimaryAccountLoanPayoffOperationConsumer {
public:
    void processLoanPayment(ORVPrimaryAccountLoanPayoffOperation* operation, const ORVCAccountingLoanPayment& payment) override
    {
        std::lock_guard guard(mutex);
        payments.append(payment);
        calls.append(QStringLiteral("payment"));
        // The payment is appended before the count is compared, so a value of 3 cancels from
        // inside the third callback. The mutex is still held at this point and is not recursive,
        // so this relies on cancel() not calling back into the recorder on the same thread.
        if (cancelAtPayment && payments.size() == cancelAtPayment)
            operation->cancel();
    }
    void processTotals(ORVPrimaryAccountLoanPayoffOperation*, const orv::Decimal& interest, const orv::Decimal& fees,
                       const std::optional<orv::Decimal>& principal, const std::optional<QString>& description) override
    {
        std::lock_guard guard(mutex);
        // One entry holds interest, fees, principal and description in that order, with "nil" for
        // an absent value, as in "totals 0 0 1200 Monthly payment". Passing the four strings to a
        // single arg() call keeps a percent sign inside one of them from being taken for a
        // placeholder.
        calls.append(QStringLiteral("totals %1 %2 %3 %4")
                         .arg(interest.toString(), fees.toString(), principal ? principal->toString() : QStringLiteral("nil"),
                              description.value_or(QStringLiteral("nil"))));
    }
    void didFinish(ORVPrimaryAccountLoanPayoffOperation*, bool finished) override
    {
        std::lock_guard guard(mutex);
        // The flag is kept in the log because a cancelled run and a complete one return the same
        // operation result; this entry is what tells them apart.
        calls.append(finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }
    std::mutex mutex;
    QList<ORVCAccountingLoanPayment> payments;
    QStringList calls;
    // Counts from one. Zero turns cancelling off, which is what the tests of complete runs rely
    // on.
    qsizetype cancelAtPayment = 0;
};

// A loan of 1,200 owed since 1 March 2026, paid 100 a month at no interest (none: no payment).
struct LoanPayoffBook {
    reporttest::Book book;
    ORVCAccountingAccountBaseRef loan;
    QString loanID;

    // A null payment stores no principal and interest amount at all, which is different from an
    // amount of zero. That is how a test gets a loan without a schedule.
    explicit LoanPayoffBook(const char* payment = "100")
    {
        auto& b = book;
        // The ASSERT macros leave by a plain return, which a constructor does not accept but this
        // void lambda does. A failure therefore ends the lambda, not the constructor.
        b.perform([&] {
            orv::Error error;
            loan = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassLoan, nullptr, QStringLiteral("Car Loan"), false,
                                                                      b.usd, QString(), b.moc(), &error);
            ASSERT_TRUE(loan) << error.debugDescription().toStdString();
            // The ID is kept beside the account because the operation is given the loan by its ID,
            // not as an object.
            loanID = loan->uniqueID();
            const auto info = ORVCAccountingLoanAccountInfo::insertNewLoanAccountInfo(loanID, QString(), b.moc(), &error);
            ASSERT_TRUE(info) << error.debugDescription().toStdString();
            ASSERT_TRUE(info->setInterestRate(reporttest::dec("0")));
            ASSERT_TRUE(
                info->setPrincipalAndInterestAmount(payment ? std::optional<orv::Decimal>(reporttest::dec(payment)) : std::nullopt));
            ASSERT_TRUE(info->setPaymentInterval(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)));
        });
        // The debt comes from an ordinary transaction against checking, not from the loan info.
        // Its date is also the last transaction date of the loan unless a test books a later one.
        b.book(loan, {b.checking}, {"-1200"}, loanPayoffLocal(2026, 3, 1), QStringLiteral("Borrowed"), b.transfer);
        EXPECT_TRUE(b.save());
    }

    // Runs the operation with a fixed "now", so the schedule does not depend on the day the tests
    // are run. The clock and the parent context have to be set before start(). The result is read
    // directly after start() returns, and callers inspect the recorder on the same assumption.
    QVariant run(const std::shared_ptr<ORVPrimaryAccountLoanPayoffOperation>& operation, const orv::Date& now)
    {
        operation->setClock([now] { return now; });
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
};

TEST(LoanPayoffOperationTests, PaysTheLoanOffFromNowWithTotalsAndDescription)
{
    LoanPayoffBook fixture;
    const auto recorder = std::make_shared<LoanPayoffRecorder>();
    EXPECT_EQ(fixture.run(std::make_shared<ORVPrimaryAccountLoanPayoffOperation>(fixture.loanID, recorder), loanPayoffLocal(2026, 6, 10)),
              QVariant(true));
    // At no interest the whole payment goes to principal, so 1,200 at 100 a month takes exactly 12
    // payments.
    ASSERT_EQ(recorder->payments.size(), 12);
    // The bound is midnight, not the noon of the clock, so a first payment on 10 June itself would
    // also pass.
    EXPECT_GE(recorder->payments.first().paymentDate, loanPayoffLocal(2026, 6, 10, 0)) << "never in the past";
    EXPECT_EQ(recorder->payments.first().paymentNumber, 1u);
    // Skips the 12 payment entries and compares all that is left, so an extra callback or a finish
    // before the totals fails here.
    EXPECT_EQ(recorder->calls.mid(12), (QStringList{"totals 0 0 1200 Monthly payment", "finish YES"}));

    const ORVLoanPaymentData last = ORVLoanPaymentData::fromPayment(recorder->payments.last(), nullptr);
    EXPECT_EQ(last.remainingBalance, std::optional<orv::Decimal>(reporttest::dec("0")))
        << "the last row shows the balance after the payoff";
    EXPECT_EQ(last.paymentNumber, 12u) << "rows carry the payment's own number";
}

TEST(LoanPayoffOperationTests, ALastTransactionInTheFutureStartsTheScheduleTheDayAfter)
{
    LoanPayoffBook fixture;
    auto& b = fixture.book;
    // A booking of zero moves the date of the last transaction to 20 September without changing
    // the debt. Since "now" stays at 10 June, a schedule counted from the clock would begin too
    // early and fail the check below.
    b.book(fixture.loan, {b.checking}, {"0"}, loanPayoffLocal(2026, 9, 20), QStringLiteral("Fee waived"), b.transfer);
    EXPECT_TRUE(b.save());
    const auto recorder = std::make_shared<LoanPayoffRecorder>();
    fixture.run(std::make_shared<ORVPrimaryAccountLoanPayoffOperation>(fixture.loanID, recorder), loanPayoffLocal(2026, 6, 10));
    ASSERT_FALSE(recorder->payments.isEmpty());
    EXPECT_GE(recorder->payments.first().paymentDate, loanPayoffLocal(2026, 9, 21, 0));
}

TEST(LoanPayoffOperationTests, ALoanThatCannotBeAmortizedOnlyFinishes)
{
    LoanPayoffBook fixture(nullptr);
    const auto recorder = std::make_shared<LoanPayoffRecorder>();
    EXPECT_EQ(fixture.run(std::make_shared<ORVPrimaryAccountLoanPayoffOperation>(fixture.loanID, recorder), loanPayoffLocal(2026, 6, 10)),
              QVariant(true));
    // Comparing the whole log shows that neither a payment nor the totals were delivered. The run
    // still counts as finished, and its result is true as for a normal loan.
    EXPECT_EQ(recorder->calls, (QStringList{"finish YES"}));
}

TEST(LoanPayoffOperationTests, ACancelledRunDeliversThePaymentItWasOnAndTheTotalsSoFar)
{
    LoanPayoffBook fixture;
    const auto recorder = std::make_shared<LoanPayoffRecorder>();
    recorder->cancelAtPayment = 3;
    EXPECT_EQ(fixture.run(std::make_shared<ORVPrimaryAccountLoanPayoffOperation>(fixture.loanID, recorder), loanPayoffLocal(2026, 6, 10)),
              QVariant(true));
    // Cancelling happens during the third payment, and the bound leaves room for one more, so the
    // test does not fix the exact moment at which the operation notices it. Without the cancel
    // there would be 12.
    EXPECT_LE(recorder->payments.size(), 4);
    // Stops the test before the index size() - 2 below could fall outside the list.
    ASSERT_GE(recorder->calls.size(), 2) << "every call, the totals before the finish";
    EXPECT_TRUE(recorder->calls.at(recorder->calls.size() - 2).startsWith(QStringLiteral("totals")));
    EXPECT_EQ(recorder->calls.last(), QStringLiteral("finish NO"));
}

TEST(LoanPayoffOperationTests, PaymentFrequenciesAreNamedByUnitAndInterval)
{
    struct Case {
        qint64 unit;
        qint64 interval;
        const char* description;
    };
    // The interval decides the name for weeks and months but not for quarters and years: every 2
    // weeks has a name of its own, every 3 weeks or 2 months has none, while every 3 quarters
    // still reads as quarterly.
    const Case cases[] = {
        {orv::CalendarUnitMonth, 1, "Monthly payment"},
        {orv::CalendarUnitWeekOfYear, 1, "Weekly payment"},
        {orv::CalendarUnitWeekOfYear, 2, "Bi-Weekly payment"},
        {orv::CalendarUnitMonth, 2, nullptr},
        {orv::CalendarUnitQuarter, 1, "Quarterly payment"},
        {orv::CalendarUnitQuarter, 3, "Quarterly payment"},
        {orv::CalendarUnitYear, 1, "Annual payment"},
        {orv::CalendarUnitYear, 5, "Annual payment"},
        {orv::CalendarUnitWeekOfYear, 3, nullptr},
        {orv::CalendarUnitDay, 1, nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(QStringLiteral("%1 every %2").arg(item.unit).arg(item.interval).toStdString());
        const auto description =
            ORVPrimaryAccountLoanPayoffOperation::paymentDescriptionForInterval(ORVFDateRecurrenceRule(item.unit, item.interval));
        // A null description has to become nullopt here. Passing it to fromLatin1 would give a
        // null string inside a set optional, which is not equal to "no name".
        EXPECT_EQ(description, item.description ? std::optional<QString>(QString::fromLatin1(item.description)) : std::nullopt);
    }
    EXPECT_EQ(ORVPrimaryAccountLoanPayoffOperation::paymentDescriptionForInterval(std::nullopt), std::nullopt);
}

// Monthly rows from the first of the month in UTC, each of 100 principal and 5 interest.
QList<ORVLoanPaymentData> loanPayoffRows(int year, int month, int count)
{
    QList<ORVLoanPaymentData> rows;
    for (int index = 0; index < count; ++index) {
        ORVLoanPaymentData row;
        row.paymentNumber = quint64(index + 1);
        // Each date is counted from the first month, not from the row before, and crosses into the
        // next year by itself: 14 rows from November 2026 end in December 2027.
        row.paymentDate = orv::Date::fromQDateTime(QDateTime(QDate(year, month, 1).addMonths(index), QTime(0, 0), QTimeZone::utc()));
        row.principalAmount = reporttest::dec("100");
        row.interestAmount = reporttest::dec("5");
        // The other rows leave the extra principal unset, and no row sets fees, so the tests also
        // cover how absent amounts are added up and shown.
        if (index == 0)
            row.extraPrincipalAmount = reporttest::dec("50");
        rows.append(row);
    }
    return rows;
}

TEST(LoanPayoffOperationTests, RowsGroupByCalendarYearInHalvesOfAtMostSix)
{
    const orv::Calendar utc(QStringLiteral("UTC"), QStringLiteral("en_US"));
    // The 14 rows split at the new year into 2 for 2026 and 12 for 2027.
    const auto groups = ORVLoanAmortizationCollectionInfo::groupsForPayments(loanPayoffRows(2026, 11, 14), utc, nullptr);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0).amortizationPayments.size(), 2) << "November and December";
    EXPECT_EQ(groups.at(1).amortizationPayments.size(), 12);
    EXPECT_EQ(groups.at(0).title, QStringLiteral("2026"));
    EXPECT_EQ(groups.at(1).title, QStringLiteral("2027"));
    // Two rows of 100 and the extra 50 of the first row make 250; the interest below is 2 times 5.
    EXPECT_EQ(groups.at(0).principal, reporttest::dec("250")) << "principal and extra principal";
    EXPECT_EQ(groups.at(0).interest, reporttest::dec("10"));
    EXPECT_EQ(groups.at(0).fees, reporttest::dec("0"));

    EXPECT_EQ(groups.at(0).firstHalfOfPayments().size(), 2);
    // Two rows fit into the first half, so there is no second half at all, rather than an empty
    // one.
    EXPECT_FALSE(groups.at(0).secondHalfOfPayments());
    EXPECT_EQ(groups.at(1).paymentsDivisor(), 6u);
    EXPECT_EQ(groups.at(1).firstHalfOfPayments().size(), 6);
    ASSERT_TRUE(groups.at(1).secondHalfOfPayments());
    EXPECT_EQ(groups.at(1).secondHalfOfPayments()->size(), 6);
    // The 2027 group holds payments 3 to 14. Its first half takes 3 to 8, so the second begins
    // with 9: numbers run on through the whole loan and do not restart with the year.
    EXPECT_EQ(groups.at(1).secondHalfOfPayments()->first().paymentNumber, 9u);

    ASSERT_GE(groups.at(0).amortizationPayments.size(), 2) << "the first group's first payments";
    EXPECT_EQ(groups.at(0).amortizationPayments.at(0).totalPrincipal(), reporttest::dec("150"));
    EXPECT_EQ(groups.at(0).amortizationPayments.at(1).totalPrincipal(), reporttest::dec("100")) << "no extra principal counts as zero";
    EXPECT_TRUE(groups.at(1).isEquivalentForLayout(groups.at(1)));
    EXPECT_FALSE(groups.at(0).isEquivalentForLayout(groups.at(1)));
}

TEST(LoanPayoffOperationTests, YearTitlesAreCalendarYearsAtTheEdgesOfTheYear)
{
    const auto at = [](int year, int month, int day) {
        return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()));
    };
    // 28 December 2026 lies in the first week of 2027 by week-based years in the US.
    EXPECT_EQ(ORVLoanAmortizationCollectionInfo::yearTitle(at(2026, 12, 28), orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"))),
              QStringLiteral("2026"));
    // 31 December 2026 is a Thursday in the US week from 27 December to 2 January, which contains
    // 1 January and so counts as week one of 2027.
    EXPECT_EQ(ORVLoanAmortizationCollectionInfo::yearTitle(at(2026, 12, 31), orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"))),
              QStringLiteral("2026"));
    // 1 January 2027, a Friday, belongs to the last week of 2026 by ISO week-based years.
    EXPECT_EQ(ORVLoanAmortizationCollectionInfo::yearTitle(at(2027, 1, 1), orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_GB"))),
              QStringLiteral("2027"));
}

// Answers of the payment chart over `count` monthly rows from January 2027.
ORVLoanPaymentChartAnswers loanPayoffChart(qsizetype count)
{
    ORVLoanPaymentChartAnswers answers;
    answers.rows = loanPayoffRows(2027, 1, int(count));
    // The calendar uses the same zone as the row dates. In a zone west of UTC, midnight on the
    // first would fall in the month before and shift the labels.
    answers.calendar = orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US"));
    return answers;
}

TEST(LoanPayoffOperationTests, AtMostSixMarksSpreadOverTheRows)
{
    struct Case {
        qsizetype payments;
        QList<qsizetype> rows;
    };
    // The expected rows fit a whole-number step of count / 5, held at the last row. For 8 rows the
    // step is 1, so the marks stop at row 5; for 360 it is 72, and the sixth mark would land on
    // 360, past the end, so it takes 359.
    const Case cases[] = {
        {3, {0, 1, 2}},
        {8, {0, 1, 2, 3, 4, 5}},
        {360, {0, 72, 144, 216, 288, 359}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.payments);
        const ORVLoanPaymentChartAnswers answers = loanPayoffChart(item.payments);
        ASSERT_EQ(answers.numberOfXAxisMarks(), item.rows.size());
        QList<qsizetype> rows;
        for (qint64 mark = 0; mark < answers.numberOfXAxisMarks(); ++mark)
            rows.append(answers.rowForXAxisMark(mark));
        EXPECT_EQ(rows, item.rows);
        EXPECT_EQ(answers.locationForXAxis(0), 0.0);
    }

    // 360 payments span 29 years: marks after the first move to 1 January and read as years.
    const ORVLoanPaymentChartAnswers thirty = loanPayoffChart(360);
    EXPECT_EQ(thirty.labelForXAxis(1), QStringLiteral("2033")) << "row 72 is January 2033";
    // The sixth mark stands on row 359, December 2056, and moves back to 1 January of that year.
    EXPECT_EQ(thirty.dateForXAxis(5), orv::Date::fromQDateTime(QDateTime(QDate(2056, 1, 1), QTime(0, 0), QTimeZone::utc())));
    ASSERT_GE(thirty.rows.size(), 2) << "the first and last payment rows";
    // A location is the share of the time from the first to the last payment. The last payment is
    // on 1 December 2056, 335 days after 1 January in a leap year, so the mark lies that far short
    // of 1.0.
    EXPECT_DOUBLE_EQ(thirty.locationForXAxis(5),
                     1.0 - 335.0 * 86400 / thirty.rows.last().paymentDate->timeIntervalSince(*thirty.rows.first().paymentDate));
    // Eight months: month labels with a two-digit calendar year; paid on the 15th, every mark after
    // the first moves to the first of its month.
    EXPECT_EQ(loanPayoffChart(8).labelForXAxis(0), QStringLiteral("JAN 27"));
    ORVLoanPaymentChartAnswers mid = loanPayoffChart(8);
    // Adding 14 days turns the first of each month into the 15th. UTC has no clock changes, so the
    // time stays at midnight.
    for (auto& row : mid.rows)
        row.paymentDate = row.paymentDate->addingTimeInterval(14 * 86400.0);
    const auto utcDay = [](int month, int dayOfMonth) {
        return orv::Date::fromQDateTime(QDateTime(QDate(2027, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
    };
    EXPECT_EQ(mid.dateForXAxis(0), utcDay(1, 15)) << "the first mark keeps its payment date";
    EXPECT_EQ(mid.dateForXAxis(1), utcDay(2, 1));
    EXPECT_EQ(mid.dateForXAxis(5), utcDay(6, 1));
    EXPECT_EQ(mid.labelForXAxis(5), QStringLiteral("JUN 27"));

    // With one row the first and last dates are the same, so the share would be zero divided by
    // zero; the answer has to be a plain 0.0.
    ORVLoanPaymentChartAnswers one = loanPayoffChart(1);
    EXPECT_EQ(one.locationForXAxis(0), 0.0) << "a span of nothing";
}

TEST(LoanPayoffOperationTests, TheChartReadsSeriesAndTheNextPaymentFromTheRows)
{
    ORVLoanPaymentChartAnswers answers = loanPayoffChart(3);
    // The second argument is an upper limit: 2 of the 3 rows are returned here, while a limit of 5
    // below gives 3 values without padding.
    EXPECT_EQ(answers.data(ORVLoanPaymentChartAnswers::Series::Principal, 2), (QList<double>{100, 100}));
    EXPECT_EQ(answers.data(ORVLoanPaymentChartAnswers::Series::ExtraPrincipal, 5), (QList<double>{50, 0, 0}));
    EXPECT_EQ(answers.data(ORVLoanPaymentChartAnswers::Series::Fees, 5), (QList<double>{0, 0, 0})) << "fees nil without fees";
    // The current amounts are those of the first row, the one row that has an extra principal of
    // 50.
    EXPECT_EQ(answers.currentPrincipal(), std::optional<QString>(QStringLiteral("100")));
    EXPECT_EQ(answers.currentAdditionalPrincipal(), std::optional<QString>(QStringLiteral("50")));
    EXPECT_EQ(answers.currentFees(), std::nullopt);
    EXPECT_EQ(answers.totalRemainingFees(), std::nullopt);
    // The fee total is a field of its own, not a sum over the rows, so it can be set here while
    // the rows still have no fees.
    answers.totalFees = reporttest::dec("0");
    EXPECT_EQ(answers.totalRemainingFees(), std::nullopt) << "zero fees are not shown";
    answers.paymentDescription = QStringLiteral("Monthly payment");
    EXPECT_EQ(answers.legendHeader(), QStringLiteral("MONTHLY PAYMENT"));
}

} // namespace
