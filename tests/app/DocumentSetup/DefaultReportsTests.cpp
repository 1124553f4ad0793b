// The standard reports of a new document: which the accounts call for, what each stores, a name
// that clashes numbered, a second run, and a write the store refuses, on a small document of its own.
#include "DocumentSetup/Presenters/ORVDocumentDefaultReports.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using Kind = ORVDocumentDefaultReports::Kind;

// A new document with a context of its own and its dollar currency.
struct ReportsDocument {
    // A constructor can't use the fatal assertions of Google Test, so a failed step leaves the
    // context null, and whoever creates the object must check that before any other call.
    ReportsDocument()
    {
        if (!document.initWithType(ORVDocumentTypeName))
            return;
        context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        usd = context ? context->currencyForCurrencyCode(QStringLiteral("USD"), true) : nullptr;
        // The currency is tested first: without a context it is null too, so the commit is never
        // called on a null context. The commit stores the currency before any account uses it.
        if (!usd || !context->commitChanges())
            context.reset();
    }

    // Expects a context and currency that were set up. The account is hidden before the commit, so
    // it is never stored as visible in between.
    bool account(quint64 accountClass, const QString& name, bool hidden = false)
    {
        const auto made = context->insertNewPrimaryAccountOfClass(ORVCAccountClass(accountClass), name, usd, true, {});
        return made && (!hidden || made->setHidden(true)) && context->commitChanges();
    }

    // The reports the store holds, read in a fresh context, by name.
    QList<ORVCAccountingReportDefinitionRef> storedReports()
    {
        // Reading through a new context without write access shows what createReports committed.
        // Reports that were merely pending in the first context would be missing here.
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        QList<ORVCAccountingReportDefinitionRef> found;
        reader->performBlockAndWait([&] {
            if (const auto reports = reportContextExtension(*reader))
                for (const auto& report : reports->orderedReports())
                    found.append(report->copyReportDefinition());
        });
        // Sorted by name, so the tests don't depend on the order in which the reports were made or
        // are kept.
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->reportName() < b->reportName(); });
        return found;
    }

    QStringList storedNames()
    {
        QStringList names;
        for (const auto& report : storedReports())
            names.append(report ? report->reportName() : QStringLiteral("<undecodable>"));
        return names;
    }

    // Declared first and so destroyed last, after the currency and the context that came from its
    // engine.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> usd;
};

// The document is a separate base, so the table test can create one for each row without a
// fixture, while these tests get one each.
class DefaultReportsTests : public testing::Test, public ReportsDocument {
protected:
    // Turns the constructor's silent null context into a failure that keeps the test body from
    // running.
    void SetUp() override { ASSERT_TRUE(context) << "the document and its dollar currency"; }
};

// The two class lists are inserted as visible and hidden accounts. The expected names may stand in
// any order, as the test sorts them before it compares.
struct AccountsCase {
    const char* label;
    QList<quint64> activeClasses;
    QList<quint64> hiddenClasses;
    QStringList reports;
};

// The income and net worth reports come in each row. A class 2000 account adds the investment
// report, and 4001 or 5001 adds the debt report. Two brokerage accounts and three cards still give
// four reports, not seven, while class 3000 and hidden accounts add none.
TEST(DefaultReportsTable, TheAccountsDecideWhichReportsAreMadeEachOnce)
{
    const QString spending = QStringLiteral("Monthly Income & Expense");
    const QString netWorth = QStringLiteral("Net Worth");
    const QString investments = QStringLiteral("Investment Summary");
    const QString debt = QStringLiteral("Debt/Loans Report");
    const QList<AccountsCase> cases = {
        {"a checking account only", {1001}, {}, {spending, netWorth}},
        {"a brokerage account and a mortgage", {2000, 4001}, {}, {debt, investments, spending, netWorth}},
        {"two brokerage accounts and three credit cards", {2000, 2000, 5001, 5001, 5001}, {}, {debt, investments, spending, netWorth}},
        {"a credit card alone", {5001}, {}, {debt, spending, netWorth}},
        {"a liability of subtype 4 alone", {3000}, {}, {spending, netWorth}},
        {"hidden brokerage and loan accounts", {1001}, {2000, 4000}, {spending, netWorth}},
    };
    for (const AccountsCase& row : cases) {
        SCOPED_TRACE(row.label);
        ReportsDocument fresh;
        ASSERT_TRUE(fresh.context);
        // The number runs on through both loops, so no two accounts of a row share a name: the
        // last row makes "Account 1", "Hidden 2" and "Hidden 3".
        int number = 0;
        for (const quint64 accountClass : row.activeClasses)
            ASSERT_TRUE(fresh.account(accountClass, QStringLiteral("Account %1").arg(++number)));
        for (const quint64 accountClass : row.hiddenClasses)
            ASSERT_TRUE(fresh.account(accountClass, QStringLiteral("Hidden %1").arg(++number), true));
        orv::Error error;
        ASSERT_TRUE(ORVDocumentDefaultReports::createReports(*fresh.context, QString(), {}, nullptr, &error))
            << error.localizedDescription().toStdString();
        QStringList wanted = row.reports;
        wanted.sort();
        EXPECT_EQ(fresh.storedNames(), wanted);
    }
}

// The period of a stored report as (period index, comparison on, comparison index).
std::tuple<qint64, bool, qint64> defaultReportsPeriod(const std::shared_ptr<ORVCAccountingReportTypeConfiguration>& configuration)
{
    // Without a period configuration the helper returns 99 twice, which no expectation uses, so
    // the comparison fails with readable values instead of a crash.
    const auto period = configuration ? configuration->datePeriodIndexConfiguration() : nullptr;
    if (!period)
        return {99, false, 99};
    // The comparison index is read just when the comparison is on. Otherwise it is given as 0,
    // which is why the investment report is expected as 0, false, 0.
    return {period->periodIndex(), period->hasComparisonPeriod(), period->hasComparisonPeriod() ? period->comparisonPeriodIndex() : 0};
}

// A missing range and a range without a rule both give no value, which is unequal to any rule, so
// the check fails without touching a null pointer.
std::optional<ORVFDateRecurrenceRule> defaultReportsRule(const ORVCAccountingReportDateRangeConfigurationRef& range)
{
    return range ? range->recurrenceRule() : std::nullopt;
}

TEST_F(DefaultReportsTests, EachReportStoresItsRulesPeriodsAndTheDisplayCurrency)
{
    // A brokerage account and a mortgage are the smallest set here that calls for all four
    // reports.
    ASSERT_TRUE(account(2000, QStringLiteral("Brokerage")));
    ASSERT_TRUE(account(4001, QStringLiteral("Mortgage")));
    const QString currencyID = usd->uniqueId();
    ASSERT_TRUE(ORVDocumentDefaultReports::createReports(*context, currencyID));
    const auto reports = storedReports();
    ASSERT_EQ(reports.size(), 4);
    // The first number is the unit of the rule: 8 repeats by month and 4 by year. The yearly rule
    // also needs month 1 beside day 1, or it would not name January.
    const ORVFDateRecurrenceRule monthlyOnTheFirst(8, 1, 1, false, {}, {1}, {}, {}, {}, {});
    const ORVFDateRecurrenceRule yearlyOnJanuaryFirst(4, 1, 1, false, {}, {1}, {1}, {}, {}, {});
    for (const auto& report : reports) {
        SCOPED_TRACE(report->reportName().toStdString());
        // The cast to the common base serves the checks shared by all reports. Each branch then
        // casts to its own type, which also proves that the report has the right kind.
        const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(report->configuration());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->currencyID(), currencyID);
        if (report->reportName() == QStringLiteral("Monthly Income & Expense")) {
            const auto spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(configuration);
            ASSERT_TRUE(spending);
            EXPECT_EQ(defaultReportsRule(spending->reportDateRange()), monthlyOnTheFirst);
            EXPECT_EQ(defaultReportsRule(spending->barDateRange()), ORVFDateRecurrenceRule(16, 1));
            // Period index 0 is compared with index -1, the one before it.
            EXPECT_EQ(defaultReportsPeriod(spending), std::make_tuple(qint64(0), true, qint64(-1)));
        } else if (report->reportName() == QStringLiteral("Investment Summary")) {
            const auto portfolio = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(configuration);
            ASSERT_TRUE(portfolio);
            EXPECT_EQ(defaultReportsRule(portfolio->reportDateRange()), yearlyOnJanuaryFirst);
            EXPECT_EQ(defaultReportsRule(portfolio->barDateRange()), ORVFDateRecurrenceRule(8, 1));
            EXPECT_EQ(defaultReportsPeriod(portfolio), std::make_tuple(qint64(0), false, qint64(0)));
            EXPECT_FALSE(portfolio->reportAcrossEntireDateRange());
        } else {
            // Two names end up here, net worth and debt, and they must agree in both rules and in
            // the period.
            const auto value = std::dynamic_pointer_cast<ORVCAccountingReportAccountValueConfiguration>(configuration);
            ASSERT_TRUE(value) << "net worth and debt are account value reports";
            EXPECT_EQ(defaultReportsRule(value->reportDateRange()), yearlyOnJanuaryFirst);
            EXPECT_EQ(defaultReportsRule(value->barDateRange()), ORVFDateRecurrenceRule(8, 1));
            EXPECT_EQ(defaultReportsPeriod(value), std::make_tuple(qint64(0), true, qint64(-1)));
        }
    }
}

TEST_F(DefaultReportsTests, ANameInUseIsNumbered)
{
    ASSERT_TRUE(account(1001, QStringLiteral("Everyday")));
    const auto reports = reportContextExtension(*context);
    ASSERT_TRUE(reports);
    // A report made by hand takes the name first. Its settings are plain defaults, since just the
    // name has to clash.
    auto mine = ORVCAccountingReportAccountValueConfiguration::accountValueReportForConfiguration(
        std::make_shared<ORVCAccountingReportAccountValueConfiguration>());
    mine->setReportName(QStringLiteral("Net Worth"));
    ASSERT_TRUE(reports->insertOrUpdateReportWithDefinition(mine, false));
    ASSERT_TRUE(context->commitChanges());

    ASSERT_TRUE(ORVDocumentDefaultReports::createReports(*context, QString()));
    // The existing report keeps its name and the new one gets the number 1. The income report has
    // no clash and stays without a number.
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("Monthly Income & Expense"), QStringLiteral("Net Worth"), QStringLiteral("Net Worth 1")}));
}

TEST_F(DefaultReportsTests, ASecondRunMakesOnlyTheReportsNewAccountsCallFor)
{
    ASSERT_TRUE(account(1001, QStringLiteral("Everyday")));
    QList<Kind> made;
    // The third argument takes the kinds made by earlier runs, and the fourth receives those made
    // by this one.
    ASSERT_TRUE(ORVDocumentDefaultReports::createReports(*context, QString(), {}, &made));
    EXPECT_EQ(made, (QList<Kind>{Kind::monthlyIncomeAndExpense, Kind::netWorth}));
    QList<Kind> again;
    // With both kinds passed back in, nothing is left to make for the same accounts, so the result
    // list is empty and the store still holds two reports.
    ASSERT_TRUE(ORVDocumentDefaultReports::createReports(*context, QString(), made, &again));
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(storedNames().size(), 2) << "no copies";
    // The user adds a brokerage account through the last screen's account setup.
    ASSERT_TRUE(account(2000, QStringLiteral("Brokerage")));
    // The list still holds the first two kinds, so the new brokerage account leaves just the
    // investment report to make.
    ASSERT_TRUE(ORVDocumentDefaultReports::createReports(*context, QString(), made, &again));
    EXPECT_EQ(again, QList<Kind>{Kind::investmentSummary});
    EXPECT_EQ(storedNames(),
              (QStringList{QStringLiteral("Investment Summary"), QStringLiteral("Monthly Income & Expense"), QStringLiteral("Net Worth")}));
    // The kinds can be kept as a variant between runs, and reading them back must give the same
    // kinds in the same order.
    EXPECT_EQ(ORVDocumentDefaultReports::kindsFromVariant(ORVDocumentDefaultReports::kindsVariant(made)), made);
}

TEST_F(DefaultReportsTests, AWriteTheStoreRefusesStoresNoReportAndSaysWhy)
{
    ASSERT_TRUE(account(1001, QStringLiteral("Everyday")));
    // Set after the account is stored, because account() has to commit through this same context.
    context->setReadonly(true);
    orv::Error error;
    EXPECT_FALSE(ORVDocumentDefaultReports::createReports(*context, QString(), {}, nullptr, &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // The fresh reader shows that the failed run left none of its reports in the store, not even
    // the first.
    EXPECT_TRUE(storedNames().isEmpty());
}

} // namespace
