// The loan and debt page's rows finished by hand: payoff times counted in the payment rule's own
// period, the rows sorted by name, the totals by account class (a student loan among the loans),
// the what-if flags and sums, the typed amounts carried into the next run, and the export of the
// account rows with the rate as a percentage.
#include "Reports/Presenters/ORVDebtLiabilityReportValues.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

orv::Decimal debtValuesDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

orv::Date debtValuesFirstOfJanuary2027()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2027, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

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

TEST(DebtLiabilityReportValuesTests, PayoffTimesCountPaymentsInTheRulesOwnPeriod)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    const orv::Date start = debtValuesFirstOfJanuary2027();
    ORVFDateRecurrenceRule everyTwoMonths(orv::CalendarUnitMonth, 2);
    struct Case {
        const char* what;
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
    for (const auto& c : cases)
        EXPECT_EQ(ORVDebtLiabilityReportValues::payoffLength(c.rule, c.payments, calendar, start), c.expected) << c.what;
}

TEST(DebtLiabilityReportValuesTests, RowsSortByNameAndTotalsGoByAccountClass)
{
    const orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    QList<ORVDebtLiabilityReportAccountSummary> rows{
        debtValuesRow("visa", ORVCAccountClassCreditCard, "300"),        debtValuesRow("Car Loan", ORVCAccountClassAutoLoan, "1000"),
        debtValuesRow("Tuition", ORVCAccountClassStudentLoan, "2000"),   debtValuesRow("IOU", ORVCAccountClassLiability, "50"),
        debtValuesRow("House", ORVCAccountClassMortgage, "100000"),     debtValuesRow("Credit Line", ORVCAccountClassLineOfCredit, "20"),
    };
    ORVDebtLiabilityReportTotals totals;
    const auto finished = ORVDebtLiabilityReportValues::finishRows(rows, calendar, debtValuesFirstOfJanuary2027(), &totals);
    QStringList names;
    for (const auto& row : finished)
        names << row.name;
    EXPECT_EQ(names.join(QStringLiteral(", ")), QStringLiteral("Car Loan, Credit Line, House, IOU, Tuition, visa")) << "case is ignored";
    EXPECT_EQ(totals.totalLoans, debtValuesDec("103000")) << "the student loan joins the loans";
    EXPECT_EQ(totals.totalCreditCards, debtValuesDec("320"));
    EXPECT_EQ(totals.totalLiabilities, debtValuesDec("50"));
    EXPECT_EQ(totals.totalDebt(), debtValuesDec("103370"));
    EXPECT_TRUE(finished.at(1).usesRevolvingCredit());
    EXPECT_FALSE(finished.at(0).usesRevolvingCredit());

    ORVDebtLiabilityReportTotals empty;
    EXPECT_TRUE(ORVDebtLiabilityReportValues::finishRows({}, calendar, debtValuesFirstOfJanuary2027(), &empty).isEmpty());
    EXPECT_EQ(empty.totalDebt(), orv::Decimal()) << "no liabilities: zero";
}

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
    loan.variableAdditionalPrincipal = debtValuesDec("50");
    EXPECT_EQ(loan.totalAdjustedPaymentAmount(), debtValuesDec("150"));
    loan.additionalFees = debtValuesDec("2");
    EXPECT_EQ(loan.totalAdjustedPaymentAmount(), debtValuesDec("152"));
    loan.extraPrincipalAmount = debtValuesDec("40");
    EXPECT_TRUE(loan.extraPrincipalEnteredAmountDifferentFromExistingAmount());

    auto unscheduled = debtValuesRow("IOU", ORVCAccountClassLiability, "50");
    unscheduled.variableAdditionalPrincipal = debtValuesDec("10");
    auto zero = debtValuesRow("Zero", ORVCAccountClassLiability, "5");
    zero.variableAdditionalPrincipal = orv::Decimal();

    const auto finished = ORVDebtLiabilityReportValues::finishRows({loan, unscheduled, zero}, calendar, debtValuesFirstOfJanuary2027(), nullptr);
    EXPECT_EQ(finished.at(0).maxPayoffTime, QStringLiteral("1 year"));
    EXPECT_EQ(finished.at(0).variablePayoffTime, QStringLiteral("8 months"));
    EXPECT_EQ(finished.at(0).interestSaved, debtValuesDec("25"));
    EXPECT_FALSE(finished.at(0).missingVariableData);
    EXPECT_TRUE(finished.at(1).missingVariableData) << "a typed amount without a schedule";
    EXPECT_FALSE(finished.at(1).interestSaved);
    EXPECT_FALSE(finished.at(2).missingVariableData) << "zero typed";

    // The typed amounts go to the next run, negative ones as their absolute value.
    auto negative = loan;
    negative.variableAdditionalPrincipal = debtValuesDec("-75");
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
    const auto rows = ORVDebtLiabilityReportValues::finishRows({debtValuesRow("Alpha Card", ORVCAccountClassCreditCard, "12"), loan}, calendar,
                                                               debtValuesFirstOfJanuary2027(), nullptr);
    ORVFTabularDataWriter writer(ORVFTabularDelimiterTab);
    writer.writeColumnValue(QStringLiteral("before"));
    ORVDebtLiabilityReportValues::writeAccountSummaries(rows, nullptr, writer);
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines.at(1), QString()) << "one empty line after what was written";
    EXPECT_EQ(lines.at(2), QStringLiteral("Account\tRate\tBalance\tPayoff time\tTotal interest"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Alpha Card\t\t12\t\t"));
    const QStringList cells = lines.at(4).split(QLatin1Char('\t'));
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells.at(0), QStringLiteral("Car Loan"));
    EXPECT_TRUE(cells.at(1).contains(QStringLiteral("4.25")) && cells.at(1).contains(QLatin1Char('%'))) << cells.at(1).toStdString();
    EXPECT_EQ(cells.mid(2), (QStringList{"1000", "2 years 6 months", "61.5"}));
}
