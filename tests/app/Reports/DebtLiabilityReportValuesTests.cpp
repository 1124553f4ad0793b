// The loan and debt page's rows finished by hand: payoff times counted in the payment rule's own
// period, the rows sorted by name, the totals by account class (a student loan among the loans),
// the what-if flags and sums, the typed amounts carried into the next run, the report a bar opens,
// and the export of the bars and of the account rows with the rate as a percentage.
#include "Reports/Presenters/ORVDebtLiabilityReportValues.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Amounts are passed as decimal text, so a literal such as 0.0425 never goes through a binary
// double in this helper, and the equality checks below can compare exact values.
orv::Decimal debtValuesDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// Midnight is taken in UTC because the calendars in these tests are UTC too. With another zone the
// start could fall on a different day and shift the payoff lengths counted from it.
orv::Date debtValuesFirstOfJanuary2027()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

// Builds a row with just its name, ID, class and balance; the optional rate, schedule and payment
// fields stay empty until a test sets them. The ID is the upper-cased name, so "Car Loan" gets
// "CAR LOAN", and rows in one test need names that differ in more than case.
ORVDebtLiabilityReportAccountSummary debtValuesRow(const char* name, qint64 accountClass, const char* balance)
{
    ORVDebtLiabilityReportAccountSummary row;
    row.name = QString::fromUtf8(name);
    row.accountID = row.name.toUpper();
    row.accountClass = accountClass;
    row.remainingBalance = debtValuesDec(balance);
    return row;
}

} // namespace

// A payoff length is the number of payments times the rule's frequency and interval, counted from
// the start date and written in whole years and months. Zero payments, a missing rule and a length
// under one month all give an empty text.
TEST(DebtLiabilityReportValuesTests, PayoffTimesCountPaymentsInTheRulesOwnPeriod)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    const orv::Date start = debtValuesFirstOfJanuary2027();
    // An interval above one checks that the interval is multiplied in: 6 payments, two months
    // apart, make 12 months, hence "1 year".
    ORVFDateRecurrenceRule everyTwoMonths(orv::CalendarUnitMonth, 2);
    struct Case {
        const char* what;
        // The rule is optional because an account may have no payment schedule; the last case
        // expects an empty text for it even with 12 payments.
        std::optional<ORVFDateRecurrenceRule> rule;
        quint64 payments;
        QString expected;
    } cases[] = {
        {"monthly 30", scheduleForMonthlyPayments(1), 30, "2 years 6 months"},
        {"monthly 12", scheduleForMonthlyPayments(1), 12, "1 year"},
        {"monthly 1", scheduleForMonthlyPayments(1), 1, "1 month"},
        {"monthly 0", scheduleForMonthlyPayments(1), 0, ""},
        {"every two months 6", everyTwoMonths, 6, "1 year"},
        {"weekly 104", scheduleForWeeklyPayments(6), 104, "1 year 11 months"},
        {"twice a month 24", scheduleForSemiMonthlyPayments(1, 15), 24, "1 year"},
        {"quarterly 5", scheduleForQuarterlyPayments(), 5, "1 year 3 months"},
        {"yearly 3", scheduleForAnnualPayments(1, 1), 3, "3 years"},
        {"daily 20, under a month", ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1), 20, ""},
        {"no rule", std::nullopt, 12, ""},
    };
    // The weekly case shows that the remainder is dropped and not rounded up: 104 weeks are 728
    // days, which lead from 1 January 2027 to 29 December 2028, just short of two years, so "1
    // year 11 months". For 24 semi-monthly payments the count is halved to 12 months, and 5
    // quarters make 15 months.
    for (const auto& c : cases)
        EXPECT_EQ(ORVDebtLiabilityReportValues::payoffLength(c.rule, c.payments, calendar, start), c.expected) << c.what;
}

TEST(DebtLiabilityReportValuesTests, RowsSortByNameAndTotalsGoByAccountClass)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    // The rows are given out of name order and cover each of the three totals, with one lower-case
    // name among them.
    QList<ORVDebtLiabilityReportAccountSummary> rows{
        debtValuesRow("visa", ORVCAccountClassCreditCard, "300"),      debtValuesRow("Car Loan", ORVCAccountClassAutoLoan, "1000"),
        debtValuesRow("Tuition", ORVCAccountClassStudentLoan, "2000"), debtValuesRow("IOU", ORVCAccountClassLiability, "50"),
        debtValuesRow("House", ORVCAccountClassMortgage, "100000"),    debtValuesRow("Credit Line", ORVCAccountClassLineOfCredit, "20"),
    };
    ORVDebtLiabilityReportTotals totals;
    // The totals are returned through the pointer; the tests that don't need them pass null
    // instead.
    const auto finished = ORVDebtLiabilityReportValues::finishRows(rows, calendar, debtValuesFirstOfJanuary2027(), &totals);
    QStringList names;
    // The size has to match before the rows are read by index further down.
    ASSERT_EQ(finished.size(), rows.size());
    for (const auto& row : finished)
        names << row.name;
    EXPECT_EQ(names.join(QStringLiteral(", ")), QStringLiteral("Car Loan, Credit Line, House, IOU, Tuition, visa")) << "case is ignored";
    // Auto loan, student loan and mortgage add up here: 1000 + 2000 + 100000.
    EXPECT_EQ(totals.totalLoans, debtValuesDec("103000")) << "the student loan joins the loans";
    // A line of credit is counted with the credit cards: 300 + 20.
    EXPECT_EQ(totals.totalCreditCards, debtValuesDec("320"));
    EXPECT_EQ(totals.totalLiabilities, debtValuesDec("50"));
    // The total debt is the sum of the three groups: 103000 + 320 + 50.
    EXPECT_EQ(totals.totalDebt(), debtValuesDec("103370"));
    // Indexes refer to the sorted rows: 1 is "Credit Line", 0 is "Car Loan".
    EXPECT_TRUE(finished.at(1).usesRevolvingCredit());
    EXPECT_FALSE(finished.at(0).usesRevolvingCredit());

    ORVDebtLiabilityReportTotals empty;
    EXPECT_TRUE(ORVDebtLiabilityReportValues::finishRows({}, calendar, debtValuesFirstOfJanuary2027(), &empty).isEmpty());
    EXPECT_EQ(empty.totalDebt(), orv::Decimal()) << "no liabilities: zero";
}

// Follows one loan with a complete what-if result next to two rows without a schedule, then
// collects the typed amounts for the next run. The "max" fields hold the run without the typed
// amount, the "variable" fields the run with it.
TEST(DebtLiabilityReportValuesTests, TheWhatIfRunGivesInterestSavedAndFlagsMissingData)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    auto loan = debtValuesRow("Car Loan", ORVCAccountClassLoan, "1000");
    loan.paymentInterval = scheduleForMonthlyPayments(1);
    loan.principalPlusInterestPaymentAmount = debtValuesDec("100");
    loan.maxRequiredNumberOfPayments = 12;
    loan.maxOutOfPocketInterest = debtValuesDec("60");
    loan.variableRequiredNumberOfPayments = 8;
    loan.variableMaxOutOfPocketInterest = debtValuesDec("35");
    EXPECT_FALSE(loan.totalAdjustedPaymentAmount()) << "none while the field is empty";
    // The typed amount is added to the regular payment: 100 + 50 = 150. Before this assignment the
    // sum has no value at all, which is different from zero.
    loan.variableAdditionalPrincipal = debtValuesDec("50");
    EXPECT_EQ(loan.totalAdjustedPaymentAmount(), debtValuesDec("150"));
    // Fees join the same sum: 100 + 50 + 2 = 152.
    loan.additionalFees = debtValuesDec("2");
    EXPECT_EQ(loan.totalAdjustedPaymentAmount(), debtValuesDec("152"));
    // The loan's own extra principal of 40 is compared with the typed 50, so the entered amount
    // counts as different.
    loan.extraPrincipalAmount = debtValuesDec("40");
    EXPECT_TRUE(loan.extraPrincipalEnteredAmountDifferentFromExistingAmount());

    // Has a typed amount but no payment interval and no calculated payments, the combination that
    // must raise the missing-data flag.
    auto unscheduled = debtValuesRow("IOU", ORVCAccountClassLiability, "50");
    unscheduled.variableAdditionalPrincipal = debtValuesDec("10");
    auto zero = debtValuesRow("Zero", ORVCAccountClassLiability, "5");
    // An explicit zero is set here, not an empty field, to check that zero asks for no what-if run
    // and so can't lack data for one.
    zero.variableAdditionalPrincipal = orv::Decimal();

    // The names are already in sorted order, so the indexes below match the order of this list.
    const auto finished =
        ORVDebtLiabilityReportValues::finishRows({loan, unscheduled, zero}, calendar, debtValuesFirstOfJanuary2027(), nullptr);
    ASSERT_EQ(finished.size(), 3);
    EXPECT_EQ(finished.at(0).maxPayoffTime, QStringLiteral("1 year"));
    EXPECT_EQ(finished.at(0).variablePayoffTime, QStringLiteral("8 months"));
    // Interest saved is the difference between the two runs: 60 - 35 = 25.
    EXPECT_EQ(finished.at(0).interestSaved, debtValuesDec("25"));
    EXPECT_FALSE(finished.at(0).missingVariableData);
    EXPECT_TRUE(finished.at(1).missingVariableData) << "a typed amount without a schedule";
    // Without interest figures from both runs the saving stays empty and is not reported as zero.
    EXPECT_FALSE(finished.at(1).interestSaved);
    EXPECT_FALSE(finished.at(2).missingVariableData) << "zero typed";

    // The typed amounts go to the next run, negative ones as their absolute value.
    auto negative = loan;
    negative.variableAdditionalPrincipal = debtValuesDec("-75");
    // The result is keyed by account ID. "Plain" has no typed amount and is left out, so one entry
    // remains, with -75 turned into 75.
    const auto payments = ORVDebtLiabilityReportValues::additionalPayments({negative, debtValuesRow("Plain", ORVCAccountClassLoan, "1")});
    EXPECT_EQ(payments.size(), 1);
    EXPECT_EQ(payments.value(QStringLiteral("CAR LOAN")), debtValuesDec("75"));
}

TEST(DebtLiabilityReportValuesTests, TheAccountRowsExportWithTheRateAsAPercentage)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    auto loan = debtValuesRow("Car Loan", ORVCAccountClassLoan, "1000");
    loan.interestRate = debtValuesDec("0.0425");
    loan.paymentInterval = scheduleForMonthlyPayments(1);
    loan.maxRequiredNumberOfPayments = 30;
    loan.maxOutOfPocketInterest = debtValuesDec("61.5");
    // "Alpha Card" has no rate, schedule or interest, which gives the export a row with empty
    // cells ahead of the complete one.
    const auto rows = ORVDebtLiabilityReportValues::finishRows({debtValuesRow("Alpha Card", ORVCAccountClassCreditCard, "12"), loan},
                                                               calendar, debtValuesFirstOfJanuary2027(), nullptr);
    ORVFTabularDataWriter writer(ORVFTabularDelimiterTab);
    // Leaves an unfinished row in the writer, so the export has to end that row and add an empty
    // line before its own header.
    writer.writeColumnValue(QStringLiteral("before"));
    ORVDebtLiabilityReportValues::writeAccountSummaries(rows, nullptr, writer);
    // If the writer gives no text, splitting the empty string yields a single line and the size
    // check below stops the test.
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // The five lines are "before", the empty line, the header and two accounts; there is no line
    // break after the last row.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(1), QString()) << "one empty line after what was written";
    EXPECT_EQ(lines.at(2), QStringLiteral("Account\tRate\tBalance\tPayoff time\tTotal interest"));
    // Missing values still write their separators, so each row keeps five columns.
    EXPECT_EQ(lines.at(3), QStringLiteral("Alpha Card\t\t12\t\t"));
    const QStringList cells = lines.at(4).split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells.at(0), QStringLiteral("Car Loan"));
    // The stored fraction 0.0425 must appear as 4.25 with a percent sign; the exact spacing and
    // trailing digits are left open.
    EXPECT_TRUE(cells.at(1).contains(QStringLiteral("4.25")) && cells.at(1).contains(QLatin1Char('%'))) << cells.at(1).toStdString();
    EXPECT_EQ(cells.mid(2), (QStringList{"1000", "2 years 6 months", "61.5"}));
}

namespace {

// The day defaults to the first because most periods here start and end on month boundaries.
orv::Date debtValuesMidnight(int year, int month, int dayOfMonth = 1)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), QTimeZone::utc()));
}

// A report of the year 2026 with bars of the given rule.
ORVCAccountingReportAccountValueConfiguration debtValuesBarsReport(const ORVFDateRecurrenceRule& bars)
{
    ORVCAccountingReportAccountValueConfiguration configuration;
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // A yearly rule with a reference date of 1 January 2026 makes the report's period that
    // calendar year.
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    range->setReferenceDate(debtValuesMidnight(2026, 1));
    configuration.setReportDateRange(range);
    configuration.setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    // The bars get a range object of their own. These ranges are held by shared pointer, so using
    // the report's object for both would replace its yearly rule with the bar rule.
    auto barRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    barRange->setRecurrenceRule(bars);
    barRange->setReferenceDate(debtValuesMidnight(2026, 1));
    configuration.setBarDateRange(barRange);
    return configuration;
}

// The first and the end date of a configuration's period.
QList<orv::Date> debtValuesPeriod(const ORVCAccountingReportAccountValueConfiguration& configuration, const orv::Calendar& calendar)
{
    // A configuration without an index is read at period 0, so the helper also works on narrowed
    // configurations that carry none.
    const auto index = configuration.datePeriodIndexConfiguration();
    // One period gives two dates, its start and its end, where the end is the start of the
    // following period.
    return configuration.reportDateRange()->reportDatesForStartIndex(index ? index->periodIndex() : 0, 1, calendar);
}

} // namespace

// Opening a bar takes the bar's start and end as the new report period and picks a bar unit from
// its length: a month is split into days, two months up to a year into months, and three years
// into years.
TEST(DebtLiabilityReportValuesTests, ABarOpensTheReportOverItsPeriodWithBarsOfTheUnitItsLengthSuits)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    struct Case {
        const char* what;
        ORVFDateRecurrenceRule bars;
        orv::Date start;
        orv::Date end;
        qint64 unit;
    };
    // Some bars lie outside the shown year 2026, such as 2020 to 2023, since the new period comes
    // from the dates passed in and not from the shown report's range.
    const QList<Case> cases = {
        {"a month of days", ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1), debtValuesMidnight(2026, 2), debtValuesMidnight(2026, 3),
         orv::CalendarUnitDay},
        {"a quarter of months", ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1), debtValuesMidnight(2026, 4),
         debtValuesMidnight(2026, 7), orv::CalendarUnitMonth},
        {"two months of months", ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 2), debtValuesMidnight(2026, 3),
         debtValuesMidnight(2026, 5), orv::CalendarUnitMonth},
        {"a year of months", ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1), debtValuesMidnight(2025, 1), debtValuesMidnight(2026, 1),
         orv::CalendarUnitMonth},
        {"three years of years", ORVFDateRecurrenceRule(orv::CalendarUnitYear, 3), debtValuesMidnight(2020, 1), debtValuesMidnight(2023, 1),
         orv::CalendarUnitYear},
    };
    for (const auto& test : cases) {
        const auto shown = debtValuesBarsReport(test.bars);
        const auto narrowed = ORVDebtLiabilityReportValues::configurationForBar(shown, test.start, test.end, calendar);
        // The result is optional and is dereferenced below, so the test must stop here when it is
        // empty.
        ASSERT_TRUE(narrowed) << test.what;
        EXPECT_EQ(debtValuesPeriod(*narrowed, calendar), (QList<orv::Date>{test.start, test.end})) << test.what;
        // The period is stored as fixed start and end dates, so it doesn't depend on a recurrence
        // rule to find its bounds.
        EXPECT_TRUE(narrowed->reportDateRange()->useFixedStartEndDates()) << test.what;
        ASSERT_TRUE(narrowed->barDateRange() && narrowed->barDateRange()->recurrenceRule()) << test.what;
        EXPECT_EQ(narrowed->barDateRange()->recurrenceRule()->frequency(), test.unit) << test.what;
        EXPECT_EQ(narrowed->barDateRange()->recurrenceRule()->interval(), 1) << test.what;
        // Copies of a configuration can share their range objects, so a narrowing that changed a
        // range in place would also move the report on screen. Its period must still start on 1
        // January 2026.
        ASSERT_EQ(debtValuesPeriod(shown, calendar).size(), 2);
        EXPECT_EQ(debtValuesPeriod(shown, calendar).first(), debtValuesMidnight(2026, 1)) << "the shown report is left as it was";
    }

    // Narrowing a day of a month of days gives a day of days; that day's bar gives that report
    // again, so nothing opens.
    const auto month =
        ORVDebtLiabilityReportValues::configurationForBar(debtValuesBarsReport(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1)),
                                                          debtValuesMidnight(2026, 2), debtValuesMidnight(2026, 3), calendar);
    ASSERT_TRUE(month);
    // The narrowed February report is the input here, so this checks that opening bars can be
    // repeated: from the year to a month, then to 10 February alone.
    const auto day = ORVDebtLiabilityReportValues::configurationForBar(*month, debtValuesMidnight(2026, 2, 10),
                                                                       debtValuesMidnight(2026, 2, 11), calendar);
    ASSERT_TRUE(day);
    EXPECT_EQ(debtValuesPeriod(*day, calendar), (QList<orv::Date>{debtValuesMidnight(2026, 2, 10), debtValuesMidnight(2026, 2, 11)}));
    // An empty result means there is nothing further to open; without it the same one-day report
    // could be opened again and again.
    EXPECT_FALSE(ORVDebtLiabilityReportValues::configurationForBar(*day, debtValuesMidnight(2026, 2, 10), debtValuesMidnight(2026, 2, 11),
                                                                   calendar));
}

TEST(DebtLiabilityReportValuesTests, TheBarsExportTheirDebtAndAnEmptyAssetColumn)
{
    // The last field of each bar is the asset value, left empty because this report has debt
    // alone.
    const QList<ORVDebtLiabilityReportBar> bars{
        {debtValuesMidnight(2026, 1), debtValuesMidnight(2026, 2), debtValuesDec("4170"), std::nullopt},
        {debtValuesMidnight(2026, 2), debtValuesMidnight(2026, 3), debtValuesDec("4670"), std::nullopt},
    };
    ORVFTabularDataWriter writer(ORVFTabularDelimiterComma);
    ORVDebtLiabilityReportValues::writeBarChart(bars, nullptr, writer);
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // A header and two bars make three lines, again with no line break at the end.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("Start Date,End Date,Debt,Asset"));
    // The expected dates come from the same formatter, short style and without a time, so the test
    // doesn't fix one locale's date format.
    const auto date = [](const orv::Date& day) {
        return ORVFDateFormatter::localizedStringFromDate(day, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
    };
    // The comma after 4670 is followed by nothing: the asset column is kept but empty.
    EXPECT_EQ(lines.at(2), QStringLiteral("%1,%2,4670,").arg(date(debtValuesMidnight(2026, 2)), date(debtValuesMidnight(2026, 3))));
}

// Storing is offered when the account is a loan of some kind and the typed amount, taken without
// its sign, is neither zero nor equal to the loan's own extra principal.
TEST(DebtLiabilityReportValuesTests, ATypedAmountCanBeStoredOnALoanWhenItDiffersFromTheLoansOwn)
{
    struct Case {
        const char* what;
        qint64 accountClass;
        const char* typed;
        // For both texts null means the field is not set, while "0" is a real entry.
        const char* own;
        bool expected;
    };
    // The sign is dropped before comparing: -50 against an own amount of 50 is no change, so there
    // is nothing to store. Cards and plain liabilities are refused whatever was typed.
    const QList<Case> cases = {
        {"a loan without extra principal of its own", ORVCAccountClassLoan, "110", nullptr, true},
        {"a student loan with another one", ORVCAccountClassStudentLoan, "100", "50", true},
        {"its own amount again", ORVCAccountClassLoan, "50", "50", false},
        {"its own amount typed negative", ORVCAccountClassAutoLoan, "-50", "50", false},
        {"nothing typed", ORVCAccountClassLoan, nullptr, "50", false},
        {"zero on a loan without its own", ORVCAccountClassLoan, "0", nullptr, false},
        {"a card", ORVCAccountClassCreditCard, "20", nullptr, false},
        {"a plain liability", ORVCAccountClassLiability, "20", nullptr, false},
    };
    for (const auto& test : cases) {
        auto row = debtValuesRow("Row", test.accountClass, "100");
        // The field is assigned just when there is a text, because assigning any value would turn
        // "nothing typed" into an entered amount.
        if (test.typed)
            row.variableAdditionalPrincipal = debtValuesDec(test.typed);
        if (test.own)
            row.extraPrincipalAmount = debtValuesDec(test.own);
        EXPECT_EQ(row.canStoreAdditionalPrincipal(), test.expected) << test.what;
    }
}
