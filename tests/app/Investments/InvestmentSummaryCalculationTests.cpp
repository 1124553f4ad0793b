// The investment summary's calculations on the investment report book: the accounts' cash flows
// (per account, the rate, the period without a range, cancelling between accounts), and one run of
// all three calculations turned into the report's groups, rows, totals, chart lists and bars, with
// its edge cases (no investment account, one account, every date, a holding without activity, a
// group worth nothing at the end).
#include "Investments/Presenters/ORVAccountReportCashFlowOperation.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportPageReads.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportRun.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using investmenttest::InvestmentReportBook;
using investmenttest::noon;

namespace {

using Amount = ORVInvestmentSummaryAmount;
using Group = ORVInvestmentSummaryReportROIContainer;
using Summary = ORVInvestmentSummaryReportSecuritySummary;

// A missing amount reads "-" and a real zero reads "0", so the expected strings below tell "no
// figure" from "nothing moved".
QString figure(const Amount& amount)
{
    return amount ? amount->toString() : QStringLiteral("-");
}

// The moment is turned into UTC before its day is taken, so the text is the same whatever time
// zone the machine running the tests is in.
QString isoDay(const orv::Date& date)
{
    return date.toQDateTime().toUTC().date().toString(Qt::ISODate);
}

// Each account as "<name> open in out close", and the finish.
class CashFlowRecorder : public ORVAccountReportCashFlowOperationConsumer {
public:
    QStringList accounts;
    // Stays empty until the finish is reported, so a test can tell an operation that ended as not
    // done (false) from one that did not report an end.
    std::optional<bool> finished;
    // Called inside the account callback once the account's line is stored, while the operation is
    // still running; a test can therefore act on the operation between two accounts.
    std::function<void(ORVAccountReportCashFlowOperation*)> afterAccount;

    void cashFlowOperationProcessAccount(ORVAccountReportCashFlowOperation* operation, const QString& name, const QString&,
                                         const Amount& openValue, const Amount& inTotal, const Amount& outTotal,
                                         const Amount& closeValue) override
    {
        // The five texts are filled in by one arg call, so a percent sign in an account name is
        // not taken for a later marker. The parts are separated by spaces, and a name may hold
        // spaces too, so splitting a line back into five parts works for a one-word name.
        accounts << QStringLiteral("%1 %2 %3 %4 %5").arg(name, figure(openValue), figure(inTotal), figure(outTotal), figure(closeValue));
        if (afterAccount)
            afterAccount(operation);
    }
    void cashFlowOperationMissingExchangeRates(ORVAccountReportCashFlowOperation*, const QString&, const QStringList& pairs) override
    {
        missingPairs += pairs;
    }
    void cashFlowOperationDidFinishProcessing(ORVAccountReportCashFlowOperation*, bool done) override { finished = done; }
    QStringList missingPairs;
};

// A fresh context from the document's engine reads what has been saved, not the changes still
// pending in the book's own context. Tests that add bookings therefore save the book before a
// calculation runs in one of these.
std::shared_ptr<ORVCAccountingContext> summaryPrivateContext(InvestmentReportBook& investments)
{
    return investments.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
}

// Keeps the recorder and the operation together after the run, so a test can read what was
// reported next to what the operation returned.
struct CashFlowRun {
    std::shared_ptr<CashFlowRecorder> recorder = std::make_shared<CashFlowRecorder>();
    std::shared_ptr<ORVAccountReportCashFlowOperation> operation;
    QVariant result;
};

// Builds the operation over the given accounts with dollars as the target currency, starts it on
// the calling thread and reads its result straight afterwards. No event loop is turned here, so
// this relies on the accounts and the finish being reported before start() returns.
CashFlowRun runCashFlows(InvestmentReportBook& investments, const QStringList& accountIDs, bool withRange = true,
                         const std::function<void(CashFlowRun&)>& prepare = {})
{
    CashFlowRun run;
    const auto configuration = investments.configuration(accountIDs);
    run.operation = std::make_shared<ORVAccountReportCashFlowOperation>(
        configuration->sourceAccounts(), withRange ? configuration->reportDateRange() : nullptr, 0, investments.book.usdID, run.recorder);
    // The private context is set before prepare runs, so prepare can replace it. The unsaved case
    // does this to read the book's own context; setting it afterwards would undo that choice.
    run.operation->setParentContext(summaryPrivateContext(investments));
    if (prepare)
        prepare(run);
    run.operation->start();
    run.result = run.operation->operationResult();
    return run;
}

// One refresh's three calculations in the order the page runs them, into one run.
struct SummaryRunOutcome {
    // The optionals stay empty until the matching callback fires, so a test can assert that a part
    // arrived before reading it. The list of bars has no such state: an empty list may mean none
    // published or none received, which is why runSummary tracks the bars with a flag of its own.
    std::optional<ORVInvestmentSummaryFigures> figures;
    std::optional<ORVInvestmentSummaryCashTotals> cash;
    QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref> bars;
    std::optional<orv::Date> start, end;
    std::optional<bool> reportOnSpecificDateRange;
    QString subtitle;
};

// The book's report over the accounts with monthly bars, as the summary shows it.
std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>
monthlyBars(std::shared_ptr<ORVCAccountingReportPortfolioConfiguration> configuration)
{
    // The rule of one month splits the report period into bars; for 2026 that gives twelve. The
    // configuration passed in is changed and handed back, not copied, so use a new one for a run
    // that needs other bars.
    auto months = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    months->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration->setBarDateRange(months);
    return configuration;
}

// The account values and the securities value the same portfolios, so whichever runs first has to
// load them. The second order lets a test show that the figures do not depend on which one that
// is.
enum class SummaryOrder {
    AsThePageRuns,
    SecuritiesFirst
};

// Connects a run's callbacks to an outcome, has the page's own code build the three operations for
// it, starts them one after another and turns the event loop until the results are in. A caller
// still has to assert the parts it reads, because a failure in here is recorded without stopping
// the test.
SummaryRunOutcome runSummary(InvestmentReportBook& investments,
                             const std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>& configuration,
                             SummaryOrder order = SummaryOrder::AsThePageRuns)
{
    SummaryRunOutcome outcome;
    const auto run = std::make_shared<ORVInvestmentSummaryReportRun>();
    bool barsDone = false;
    // The callbacks write into this function's local variables by reference. They must be set
    // before the operations start, and the function waits for figures, cash and bars before it
    // returns those locals' values.
    run->didBeginPeriod = [&](const auto& start, const auto& end, const auto&) {
        outcome.start = start;
        outcome.end = end;
    };
    run->didBeginSecurities = [&](bool specific, const auto&) { outcome.reportOnSpecificDateRange = specific; };
    run->didPublishBars = [&](const auto& bars) {
        outcome.bars = bars;
        barsDone = true;
    };
    run->didPublishCash = [&](const ORVInvestmentSummaryCashTotals& cash) { outcome.cash = cash; };
    run->didFinish = [&](const ORVInvestmentSummaryFigures& figures) { outcome.figures = figures; };
    const auto definition = std::make_shared<ORVCAccountingReportDefinition>(
        QStringLiteral("Investment Summary"), ORVCAccountingSecuritySummaryReportType, monthlyBars(configuration));
    const auto refresh = ORVInvestmentSummaryReportPageReads::makeRefresh(definition, investments.book.context, run);
    // The subtitle is ready as soon as the refresh is built; it does not wait for a calculation.
    outcome.subtitle = refresh.subtitle;
    // The cash flows stay in the middle in both orders; just the account values and the securities
    // change places.
    const auto operations = order == SummaryOrder::AsThePageRuns
        ? QList<std::shared_ptr<orv::Operation>>{refresh.accountValues, refresh.cashFlows, refresh.securities}
        : QList<std::shared_ptr<orv::Operation>>{refresh.securities, refresh.cashFlows, refresh.accountValues};
    for (const auto& operation : operations) {
        const auto accounting = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation);
        // The ASSERT macros return without a value and cannot be used in a function that returns
        // one. The failure is therefore recorded here, and the outcome goes back with its figures
        // empty, which the callers' own assertions catch.
        EXPECT_TRUE(accounting);
        if (!accounting)
            return outcome;
        // Each operation gets a private context of its own, so objects one of them has read are
        // not handed to the next through a common context.
        accounting->setParentContext(summaryPrivateContext(investments));
        accounting->start();
    }
    // The results are delivered through the event loop, not by start() itself, so it has to be
    // turned until the three parts have arrived. Reading the outcome straight after the loop above
    // could find it empty.
    EXPECT_TRUE(processEventsUntil([&] { return outcome.figures && outcome.cash && barsDone; }));
    return outcome;
}

// Returns the first group with the name, or null when there is none. Callers assert the result
// before they use it, and the edge cases also use the null to show that a group is left out.
Group::Ref groupNamed(const QList<Group::Ref>& groups, const QString& name)
{
    for (const auto& group : groups)
        if (group->name() == name)
            return group;
    return nullptr;
}

// "open shares/open in shares/in out shares/out income close shares/close change".
QString rowFigures(const Summary& row)
{
    // The first call fills %1 to %9 and the second fills %10, the one marker then left. The change
    // leaves the income out: with "10/150 10/200 -15/400 12 5/200" it is 200 + 400 - 200 - 150 =
    // 250, and the 12 does not enter. Shares out are negative while their amount is positive.
    return QStringLiteral("%1/%2 %3/%4 %5/%6 %7 %8/%9 change %10")
        .arg(figure(row.openShares()), figure(row.openValue()), figure(row.inShares()), figure(row.inAmount()), figure(row.outShares()),
             figure(row.outAmount()), figure(row.income()), figure(row.closeShares()), figure(row.closeValue()))
        .arg(row.changeValue().toString());
}

// A group has no share counts, since it may hold different securities. Its change is optional,
// unlike a row's, so it goes through figure as well.
QString groupFigures(const Group& group)
{
    return QStringLiteral("%1 %2 %3 %4 change %5")
        .arg(figure(group.openValue()), figure(group.inAmount()), figure(group.outAmount()), figure(group.closeValue()),
             figure(group.changeValue()));
}

// A missing amount becomes NaN, which no EXPECT_NEAR accepts, so an absent return fails the test
// instead of passing for a value near zero.
double number(const Amount& amount)
{
    return amount ? amount->toDouble() : std::nan("");
}

// Keeps the order of the list it is given, so a comparison also checks the order of the chart's
// entries, with cash last.
QStringList chartList(const QList<Group::Ref>& groups)
{
    QStringList list;
    for (const auto& group : groups)
        list << QStringLiteral("%1 %2").arg(group->name(), figure(group->closeValue()));
    return list;
}

} // namespace

// ---- Cash flows ----

TEST(AccountReportCashFlowOperation, EachAccountsValuesAndMoneyMovedOver2026)
{
    InvestmentReportBook investments;
    const auto run = runCashFlows(investments, {investments.brokerageID, investments.retirementID, investments.euroBrokerageID});
    EXPECT_EQ(run.result, QVariant(true));
    EXPECT_EQ(run.recorder->finished, std::optional(true));
    // Sorted so that the test does not depend on the order in which the accounts are visited.
    // Brokerage opens at 1000 - 100 = 900, takes in 250 + 150 from sales and 12 of dividend, and
    // pays 200 for shares: 900 + 412 - 200 = 1112. The euro account's 1,000 in and 1,000 out
    // become 1100 each at 1.1.
    QStringList accounts = run.recorder->accounts;
    accounts.sort();
    EXPECT_EQ(accounts, (QStringList{"Brokerage 900 412 -200 1112", "Euro Brokerage 0 1100 -1100 0", "Retirement 0 100 -60 40"}))
        << "euros at the stored 1.1";
}

TEST(AccountReportCashFlowOperation, ACurrencyWithoutAStoredRateIsNeverCountedAtOne)
{
    InvestmentReportBook investments;
    auto& book = investments.book;
    // Both lines fall inside 2026, so the opening balance is a true zero while money in, money out
    // and the closing balance are not. These three need a rate and show "-", yet the currency pair
    // is named once, not once per figure.
    book.book(book.pounds, {nullptr}, {"50"}, noon(2026, 3, 3), QStringLiteral("Deposit"), book.deposit);
    book.book(book.pounds, {nullptr}, {"-20"}, noon(2026, 4, 3), QStringLiteral("Withdrawal"), book.withdrawal);
    ASSERT_TRUE(book.save());
    const auto run = runCashFlows(investments, {book.poundsID});
    // Nothing at the start needs no rate; the rest has none and is no figure, its pair named.
    EXPECT_EQ(run.recorder->accounts, QStringList{"Pound Account 0 - - -"});
    EXPECT_EQ(run.recorder->missingPairs, QStringList{QStringLiteral("GBP → USD")});
}

TEST(AccountReportCashFlowOperation, WithoutARangeThePeriodRunsInWholeYears)
{
    struct Case {
        const char* name;
        bool bookedDocument;
        const char* start;
        const char* end;
    };
    // The clock is fixed because the period depends on the current year; with the real time the
    // expected days would go wrong when the year changes. In both cases the period ends on the
    // first day of the year after this one.
    const orv::Date now = noon(2026, 6, 15);
    for (const Case& c : {Case{"the book: from the year of its first transaction", true, "2024-01-01", "2027-01-01"},
                          Case{"no line items: this year", false, "2026-01-01", "2027-01-01"}}) {
        SCOPED_TRACE(c.name);
        // Both books are declared outside the branches so that the one created lives until the
        // period has been read from its context.
        std::unique_ptr<InvestmentReportBook> investments;
        std::unique_ptr<reporttest::Book> empty;
        std::shared_ptr<ORVCAccountingContext> context;
        QStringList accountIDs;
        if (c.bookedDocument) {
            investments = std::make_unique<InvestmentReportBook>();
            context = investments->book.context;
            // Checking starts in January 2026, but the earliest line among the four accounts is
            // Brokerage's deposit of 1 May 2024, so the period starts with 2024.
            accountIDs = {investments->brokerageID, investments->retirementID, investments->euroBrokerageID, investments->book.checkingID};
        } else {
            empty = std::make_unique<reporttest::Book>();
            context = empty->context;
            accountIDs = {empty->checkingID, empty->savingsID};
        }
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(QSet<QString>(accountIDs.cbegin(), accountIDs.cend()));
        // No range, no currency and no consumer: this operation is not started, just asked for its
        // period, so the clock is the one thing it still needs.
        ORVAccountReportCashFlowOperation operation(sources, nullptr, 0, QString(), {});
        operation.setClock([now] { return now; });
        ORVAccountReportCashFlowOperation::Period period;
        // The read runs on the context's own queue, and the call waits for it, so period is filled
        // when the next line uses it.
        context->performBlockAndWait(
            [&] { period = operation.reportPeriod(*context, sources->workingSourceAccountsForAccountingContext(*context, 1)); });
        EXPECT_EQ(isoDay(period.start), QString::fromLatin1(c.start));
        EXPECT_EQ(isoDay(period.end), QString::fromLatin1(c.end));
    }
}

TEST(AccountReportCashFlowOperation, CountsTheLinesDatedInThePeriodLeavingAdjustmentsOutSavedOrNot)
{
    // The same lines counted whether they are read from the store (saved) or from the objects (an
    // unsaved change in the context the calculation reads).
    struct Case {
        const char* name;
        bool saved;
    };
    QStringList figures;
    for (const Case& c : {Case{"saved", true}, Case{"unsaved", false}}) {
        SCOPED_TRACE(c.name);
        InvestmentReportBook investments;
        auto& book = investments.book;
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(QSet<QString>{book.checkingID});
        // An operation that is asked for its period but not started. Its exact start and end are
        // used as booking dates below, so the test hits the true limits of the period and does not
        // assume which instant they fall on.
        ORVAccountReportCashFlowOperation periodOnly(sources, InvestmentReportBook::yearly2026(), 0, QString(), {});
        ORVAccountReportCashFlowOperation::Period period;
        book.perform(
            [&] { period = periodOnly.reportPeriod(*book.context, sources->workingSourceAccountsForAccountingContext(*book.context, 1)); });
        ASSERT_EQ(isoDay(period.start), QStringLiteral("2026-01-01"));
        // The start belongs to the period and the end does not: the 40 at the first instant counts
        // and the 7 at the end does not. The 3 of the day before the period must not show as money
        // in either. Money in is thus 500 + 40 = 540.
        book.book(book.checking, {nullptr}, {"40"}, period.start, QStringLiteral("At the first instant"), book.deposit);
        book.book(book.checking, {nullptr}, {"7"}, period.end, QStringLiteral("At the end, after the period"), book.deposit);
        book.book(book.checking, {nullptr}, {"-25"}, noon(2026, 3, 1), QStringLiteral("Withdrawal"), book.withdrawal);
        book.book(book.checking, {nullptr}, {"3"}, noon(2025, 12, 31), QStringLiteral("Before the period"), book.deposit);
        // Large on purpose beside the other lines: if the adjustment were counted, money in would
        // read 1540 and not 540. The mark is set right after booking and before the save, so the
        // saved case stores it too.
        const auto adjustment = book.book(book.checking, {nullptr}, {"1000"}, noon(2026, 4, 1), QStringLiteral("Adjustment"));
        book.perform([&] { ASSERT_TRUE(adjustment->transaction()->setAdjustment(true)); });
        if (c.saved) {
            ASSERT_TRUE(book.save());
        }
        // The unsaved lines exist just in the book's own context, so that case replaces the
        // private context with it. The saved case keeps the private one and reads the store.
        const auto run = runCashFlows(investments, {book.checkingID}, true, [&](CashFlowRun& prepared) {
            if (!c.saved)
                prepared.operation->setParentContext(book.context);
        });
        ASSERT_EQ(run.recorder->accounts.size(), 1);
        // Checking is a one-word name, so the line splits into name, open, in, out and close; the
        // size check guards the indexes used below.
        const QStringList parts = run.recorder->accounts.first().split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 5);
        EXPECT_EQ(parts[2], QStringLiteral("540")) << "the deposit of 2 January and the one at the first instant";
        EXPECT_EQ(parts[3], QStringLiteral("-25"));
        figures.append(run.recorder->accounts.first());
    }
    // The opening and closing balances are not compared with fixed numbers; they are checked here
    // by the two ways of reading giving the same line. The size check also catches a case that
    // ended early.
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(figures[0], figures[1]);
}

TEST(AccountReportCashFlowOperation, CancelledBeforeTheSecondAccountStopsThere)
{
    InvestmentReportBook investments;
    const auto run = runCashFlows(
        investments, {investments.brokerageID, investments.retirementID, investments.euroBrokerageID}, true, [](CashFlowRun& prepared) {
            // The callback has to be in place before start(), which is why it is set through
            // prepare. It cancels while the first account is being reported, so one account is
            // recorded, the finish says false and the operation leaves no valid result.
            prepared.recorder->afterAccount = [](ORVAccountReportCashFlowOperation* operation) { operation->cancel(); };
        });
    EXPECT_EQ(run.recorder->accounts.size(), 1);
    EXPECT_EQ(run.recorder->finished, std::optional(false));
    EXPECT_FALSE(run.result.isValid());
}

// ---- One run of the summary ----

TEST(InvestmentSummaryRun, TheBookOver2026GroupByGroup)
{
    InvestmentReportBook investments;
    const auto outcome = runSummary(investments, investments.configuration());
    ASSERT_TRUE(outcome.figures);
    const auto& f = *outcome.figures;
    EXPECT_EQ(outcome.subtitle, QStringLiteral("3 investment accounts"));
    EXPECT_EQ(outcome.reportOnSpecificDateRange, std::optional(true));
    ASSERT_TRUE(outcome.start && outcome.end);
    EXPECT_EQ(isoDay(*outcome.start), QStringLiteral("2026-01-01"));

    // By account: one row each, the group the same sums and its account's figures.
    ASSERT_EQ(f.accountContainers.size(), 3);
    // The expected return is the change plus income over the opening value plus purchases: for
    // Brokerage (250 + 12) / (150 + 200) = 0.748571, for Retirement 20 / 60 = 0.333333. The irr is
    // a yearly rate, so Retirement's growth from 60 to 80 in about half a year gives some 0.78.
    struct Expected {
        const char* account;
        const char* security;
        const char* row;
        double roi;
        double irr;
    };
    for (const Expected& e : {Expected{"Brokerage", "Acme", "10/150 10/200 -15/400 12 5/200 change 250", 0.748571, 2.996},
                              Expected{"Euro Brokerage", "Brio Fund", "0/0 100/1100 -/- - 100/1320 change 220", 0.2, 0.222},
                              // 182 whole days from the purchase on 1 July (noon) to the start of the year's last day.
                              Expected{"Retirement", "Acme", "0/0 2/60 -/- - 2/80 change 20", 0.333333, 0.7813}}) {
        SCOPED_TRACE(e.account);
        const auto group = groupNamed(f.accountContainers, QString::fromLatin1(e.account));
        ASSERT_TRUE(group);
        EXPECT_EQ(group->containerType(), Group::AccountContainer);
        ASSERT_EQ(group->securitySummaries().size(), 1);
        const auto& row = *group->securitySummaries().first();
        EXPECT_EQ(row.name(), QString::fromLatin1(e.security));
        EXPECT_EQ(rowFigures(row), QString::fromLatin1(e.row));
        EXPECT_NEAR(number(row.roi()), e.roi, 1e-5);
        EXPECT_NEAR(number(row.irr()), e.irr, 1e-3);
        // Row and group refer to each other: the group lists the row and the row leads back to
        // that same group.
        EXPECT_EQ(row.roiContainer(), group);
        // A row without purchases or sales has no amount and reads "-", while the group's sums
        // start from zero and read "0". The absent amounts are therefore replaced by zero before
        // comparing, as for the Euro Brokerage, which sold nothing.
        EXPECT_EQ(groupFigures(*group),
                  QStringLiteral("%1 %2 %3 %4 change %5")
                      .arg(figure(row.openValue()), figure(row.inAmount().value_or(orv::Decimal())),
                           figure(row.outAmount().value_or(orv::Decimal())), figure(row.closeValue()), row.changeValue().toString()));
        EXPECT_NEAR(number(group->roi()), e.roi, 1e-5) << "one holding: the account's figures are the holding's";
        EXPECT_NEAR(number(group->irr()), e.irr, 1e-3);
    }

    // By type and by risk: the summed rows with the figures across accounts.
    ASSERT_EQ(f.typeContainers.size(), 2);
    const auto stock = groupNamed(f.typeContainers, QStringLiteral("Stock"));
    const auto fund = groupNamed(f.typeContainers, QStringLiteral("Mutual Fund"));
    ASSERT_TRUE(stock && fund);
    EXPECT_EQ(stock->identifier(), QStringLiteral("TYPE 1"));
    EXPECT_EQ(stock->containerType(), Group::TypeContainer);
    ASSERT_EQ(stock->securitySummaries().size(), 1);
    const auto& acme = *stock->securitySummaries().first();
    // The row adds up Acme in Brokerage and Retirement: 10 + 2 shares bought for 200 + 60, 5 + 2
    // shares left worth 200 + 80, and a change of 250 + 20. The returns are not sums or averages
    // of the two; the roi is worked out anew as (270 + 12) / (150 + 260) = 0.687805.
    EXPECT_EQ(rowFigures(acme), QStringLiteral("10/150 12/260 -15/400 12 7/280 change 270"));
    EXPECT_NEAR(number(acme.roi()), 0.687805, 1e-5);
    EXPECT_NEAR(number(acme.irr()), 2.682, 1e-3);
    EXPECT_EQ(groupFigures(*stock), QStringLiteral("150 260 400 280 change 270"));
    EXPECT_TRUE(stock->roi() && stock->irr());
    ASSERT_EQ(fund->securitySummaries().size(), 1);
    EXPECT_EQ(fund->securitySummaries().first()->name(), QStringLiteral("Brio Fund"));
    const auto growth = groupNamed(f.riskContainers, QStringLiteral("Growth"));
    const auto income = groupNamed(f.riskContainers, QStringLiteral("Income"));
    ASSERT_EQ(f.riskContainers.size(), 2);
    ASSERT_TRUE(growth && income);
    EXPECT_EQ(growth->identifier(), QStringLiteral("RISK 2"));
    // The lists hold references, so this compares which row objects they hold, not just equal
    // figures. Separate copies of the row for type and risk would fail here.
    EXPECT_EQ(growth->securitySummaries(), stock->securitySummaries()) << "one summed row under its type and its risk";
    EXPECT_EQ(income->securitySummaries(), fund->securitySummaries());

    // Totals.
    ASSERT_TRUE(outcome.cash);
    // Sums of the three accounts' cash flows: in 412 + 100 + 1100 = 1612, out 200 + 60 + 1100 =
    // 1360, close 1112 + 40 + 0 = 1152, and the change is 1152 - 900. Money out is positive here,
    // although the cash flow operation reports it as negative. The 500 in Checking takes no part.
    const auto& cash = *outcome.cash;
    EXPECT_EQ(QStringList({figure(cash.open), figure(cash.in), figure(cash.out), figure(cash.close), figure(cash.change)}),
              (QStringList{"900", "1612", "1360", "1152", "252"}));
    // The total change is closing less opening value, 1600 - 150 = 1450. It does not take
    // purchases and sales into account as the change of a row or group does; those add up to 270 +
    // 220 = 490.
    EXPECT_EQ(QStringList({f.totalSecuritiesOpen.toString(), f.totalSecuritiesIn.toString(), f.totalSecuritiesOut.toString(),
                           f.totalSecuritiesClose.toString(), f.totalSecuritiesChange.toString()}),
              (QStringList{"150", "1360", "400", "1600", "1450"}));
    // The first sale uses up the 2024 lot, held for more than a year: 10 x (25 - 10) = 150 long.
    // The second takes 5 shares of the January lot: 5 x (30 - 20) = 50 short. Still held are gains
    // of 5 x 20 in Brokerage, 2 x 10 in Retirement and 220 in Brio, together 340.
    EXPECT_EQ(QStringList({f.realizedShortGain.toString(), f.realizedLongGain.toString(), f.unrealizedShortGain.toString(),
                           f.unrealizedLongGain.toString(), f.dividends.toString(), f.income.toString()}),
              (QStringList{"50", "150", "340", "0", "12", "0"}));

    // The chart lists and the bars.
    EXPECT_EQ(chartList(f.typeContainersForChart), (QStringList{"Stock 280", "Mutual Fund 1320", "Cash 1152"}));
    EXPECT_EQ(chartList(f.riskContainersForChart), (QStringList{"Growth 280", "Income 1320", "Cash 1152"}));
    // One bar for each month of 2026. The last one ends with the report period, so its cash and
    // securities must agree with the closing totals above, although another of the three
    // calculations produces them.
    ASSERT_EQ(outcome.bars.size(), 12);
    const auto& december = *outcome.bars.last();
    EXPECT_EQ(isoDay(december.startDate()), QStringLiteral("2026-12-01"));
    EXPECT_EQ(figure(december.cashAsset()), QStringLiteral("1152"));
    EXPECT_EQ(figure(december.securityAsset()), QStringLiteral("1600"));
}

// Every row of the groups by account and the bars' security assets, in one list.
QStringList rowsAndBars(const SummaryRunOutcome& outcome)
{
    // Without figures the list holds just the bars, so a caller should check its size before
    // comparing two lists; two empty ones would be equal.
    QStringList shown;
    if (outcome.figures)
        for (const auto& group : outcome.figures->accountContainers)
            for (const auto& row : group->securitySummaries())
                shown << group->name() + QLatin1Char(' ') + rowFigures(*row);
    for (const auto& bar : outcome.bars)
        shown << isoDay(bar->startDate()) + QLatin1Char(' ') + figure(bar->securityAsset());
    return shown;
}

TEST(InvestmentSummaryRun, TheAccountValuesAndSecuritiesShareTheirPortfoliosInEitherOrder)
{
    InvestmentReportBook investments;
    const auto asThePageRuns = runSummary(investments, investments.configuration());
    const auto securitiesFirst = runSummary(investments, investments.configuration(), SummaryOrder::SecuritiesFirst);
    // Three rows, one per investment account, and twelve monthly bars. This rules out that the
    // comparison below passes because both lists are empty.
    ASSERT_EQ(rowsAndBars(asThePageRuns).size(), 3 + 12);
    EXPECT_EQ(rowsAndBars(securitiesFirst), rowsAndBars(asThePageRuns)) << "the portfolio loaded by either calculation values both";
    ASSERT_TRUE(securitiesFirst.figures);
    EXPECT_EQ(securitiesFirst.figures->totalSecuritiesClose.toString(), QStringLiteral("1600"));
}

TEST(InvestmentSummaryRun, ARefreshAfterATradeLoadsItsPortfoliosAfresh)
{
    InvestmentReportBook investments;
    const auto before = runSummary(investments, investments.configuration());
    ASSERT_TRUE(before.figures && !before.bars.isEmpty());
    // Gives an empty text when the group is missing or does not hold exactly one row, so the
    // comparison fails with a readable message and nothing null is used.
    const auto retirementRow = [](const SummaryRunOutcome& outcome) {
        const auto group = groupNamed(outcome.figures->accountContainers, QStringLiteral("Retirement"));
        return group && group->securitySummaries().size() == 1 ? rowFigures(*group->securitySummaries().first()) : QString();
    };
    EXPECT_EQ(retirementRow(before), QStringLiteral("0/0 2/60 -/- - 2/80 change 20"));
    EXPECT_EQ(figure(before.bars.last()->securityAsset()), QStringLiteral("1600"));

    investments.trade(investments.retirement, investments.acme, ORVCAccountingBaseTypeBuy, noon(2026, 8, 3), "3", "40");
    // The runs read through private contexts, so the trade has to be saved before the second run
    // can find it.
    ASSERT_TRUE(investments.book.save());
    const auto after = runSummary(investments, investments.configuration());
    ASSERT_TRUE(after.figures && !after.bars.isEmpty());
    // Three more shares at 40 each, valued at the year's close of 40 a share.
    EXPECT_EQ(retirementRow(after), QStringLiteral("0/0 5/180 -/- - 5/200 change 20")) << "the securities read the new trade";
    // The new shares add 3 x 40 = 120 to the year's last bar: 1600 + 120 = 1720. The change in the
    // row above stays 20, because they were bought at the price they are valued at.
    EXPECT_EQ(figure(after.bars.last()->securityAsset()), QStringLiteral("1720")) << "the account values read the new trade";
}

TEST(InvestmentSummaryRun, EdgeCases)
{
    // A case may change the book, chooses the configuration and checks the outcome. The checks can
    // use the figures and the cash directly, because the loop below asserts both before calling
    // them.
    struct Case {
        const char* name;
        std::function<void(InvestmentReportBook&)> prepare;
        std::function<std::shared_ptr<ORVCAccountingReportPortfolioConfiguration>(InvestmentReportBook&)> configuration;
        std::function<void(InvestmentReportBook&, const SummaryRunOutcome&)> check;
    };
    const QList<Case> cases = {
        {"no investment account",
         {},
         [](InvestmentReportBook& b) { return b.configuration({b.book.checkingID}); },
         [](InvestmentReportBook&, const SummaryRunOutcome& o) {
             // Checking is named in the configuration but is not an investment account, so it is
             // left out and the count is zero.
             EXPECT_EQ(o.subtitle, QStringLiteral("0 investment accounts"));
             const auto& f = *o.figures;
             EXPECT_TRUE(f.accountContainers.isEmpty() && f.typeContainers.isEmpty() && f.riskContainers.isEmpty());
             // Joining the six sums into one text checks them in a single comparison: a sum other
             // than zero changes the string.
             EXPECT_EQ(f.realizedShortGain.toString() + f.realizedLongGain.toString() + f.unrealizedShortGain.toString()
                           + f.unrealizedLongGain.toString() + f.dividends.toString() + f.income.toString(),
                       QStringLiteral("000000"));
             // This asks whether a value is present, not whether it is zero: with no account the
             // cash totals are absent, while the securities' totals are plain zeros.
             EXPECT_FALSE(o.cash->open || o.cash->in || o.cash->out || o.cash->close || o.cash->change);
             EXPECT_EQ(f.totalSecuritiesClose.toString() + f.totalSecuritiesChange.toString(), QStringLiteral("00"));
             EXPECT_TRUE(f.typeContainersForChart.isEmpty()) << "no cash close above zero: no cash bar either";
         }},
        {"one account",
         {},
         [](InvestmentReportBook& b) { return b.configuration({b.brokerageID}); },
         [](InvestmentReportBook&, const SummaryRunOutcome& o) {
             // With a single account the subtitle is its name; with none or three it is a count.
             EXPECT_EQ(o.subtitle, QStringLiteral("Brokerage"));
             ASSERT_EQ(o.figures->accountContainers.size(), 1);
         }},
        {"every date",
         {},
         [](InvestmentReportBook& b) {
             auto configuration = b.configuration({b.brokerageID});
             configuration->setReportAcrossEntireDateRange(true);
             return configuration;
         },
         [](InvestmentReportBook&, const SummaryRunOutcome& o) {
             EXPECT_EQ(o.reportOnSpecificDateRange, std::optional(false));
             ASSERT_EQ(o.figures->accountContainers.size(), 1);
             ASSERT_GE(o.figures->accountContainers.first()->securitySummaries().size(), 1) << "the security row read below";
             const auto& row = *o.figures->accountContainers.first()->securitySummaries().first();
             // Both purchases now count as bought in the period: 10 x 10 + 10 x 20 = 300 for 20
             // shares. Over 2026 alone the first lot belongs to the opening value.
             EXPECT_EQ(figure(row.inShares()) + QLatin1Char(' ') + figure(row.inAmount()), QStringLiteral("20 300"))
                 << "the 2024 lot is a purchase of the period";
         }},
        {"a holding without activity in the period",
         [](InvestmentReportBook& b) {
             // Declared outside the block so that the trade and the prices below can use the
             // security created on the context's queue.
             ORVCAccountingSecurityRef still;
             b.book.perform([&] {
                 still =
                     b.security("Still Co", "STIL", b.book.usd, ORVCAccountingSecurity::StockType, ORVCAccountingSecurity::SpeculationRisk);
             });
             b.trade(b.retirement, still, ORVCAccountingBaseTypeBuy, noon(2025, 3, 1), "4", "5");
             b.price(still, noon(2025, 12, 31), "6");
             b.price(still, noon(2026, 12, 31), "9");
         },
         [](InvestmentReportBook& b) { return b.configuration(); },
         [](InvestmentReportBook&, const SummaryRunOutcome& o) {
             const auto retirement = groupNamed(o.figures->accountContainers, QStringLiteral("Retirement"));
             ASSERT_TRUE(retirement);
             Summary::Ref still;
             for (const auto& row : retirement->securitySummaries())
                 if (row->name() == QLatin1String("Still Co"))
                     still = row;
             ASSERT_TRUE(still) << "open and close shares make it active";
             // Bought in 2025, so there is nothing in or out during 2026, and the whole change
             // comes from the price: 4 x 6 = 24 at the start, 4 x 9 = 36 at the end. Both prices
             // recorded above are needed for these two values.
             EXPECT_EQ(rowFigures(*still), QStringLiteral("4/24 -/- -/- - 4/36 change 12"));
         }},
        {"a type group worth nothing at the end",
         [](InvestmentReportBook& b) {
             ORVCAccountingSecurityRef bond;
             b.book.perform([&] {
                 bond = b.security("Short Note", "NOTE", b.book.usd, ORVCAccountingSecurity::OtherType, ORVCAccountingSecurity::IncomeRisk);
             });
             b.trade(b.brokerage, bond, ORVCAccountingBaseTypeBuy, noon(2026, 2, 1), "2", "10");
             // A sale is entered with negative shares. It closes the position, so the group ends
             // at zero without a recorded price, and its change is what the trades earned: 22 - 20
             // = 2.
             b.trade(b.brokerage, bond, ORVCAccountingBaseTypeSell, noon(2026, 5, 1), "-2", "11");
         },
         [](InvestmentReportBook& b) { return b.configuration(); },
         [](InvestmentReportBook&, const SummaryRunOutcome& o) {
             const auto bonds = groupNamed(o.figures->typeContainers, QStringLiteral("Other"));
             ASSERT_TRUE(bonds) << "in the table";
             EXPECT_EQ(groupFigures(*bonds), QStringLiteral("0 20 22 0 change 2")) << "bought and sold within the period";
             EXPECT_FALSE(groupNamed(o.figures->typeContainersForChart, QStringLiteral("Other"))) << "not charted";
             EXPECT_TRUE(groupNamed(o.figures->typeContainersForChart, QStringLiteral("Cash")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new book for each case, so that trades and prices added by one do not show up in the
        // figures of the next.
        InvestmentReportBook investments;
        // A case given {} holds an empty function, which tests as false here; calling it would
        // throw. Such a case uses the book as it is built, with nothing more to save.
        if (c.prepare) {
            c.prepare(investments);
            ASSERT_TRUE(investments.book.save());
        }
        const auto outcome = runSummary(investments, c.configuration(investments));
        ASSERT_TRUE(outcome.figures && outcome.cash);
        c.check(investments, outcome);
    }
}

TEST(InvestmentSummaryRun, ARetiredRunCollectsButPublishesNothing)
{
    InvestmentReportBook investments;
    ORVReportCurrentRun<ORVInvestmentSummaryReportRun> current;
    const auto retired = current.start();
    int published = 0;
    retired->didFinish = [&](const ORVInvestmentSummaryFigures&) { ++published; };
    retired->didPublishCash = [&](const ORVInvestmentSummaryCashTotals&) { ++published; };
    // Starting a second run retires the first. The retired one is still held here and can still be
    // called, as happens when a calculation that was overtaken goes on reporting.
    const auto next = current.start();
    bool nextFinished = false;
    next->didFinish = [&](const ORVInvestmentSummaryFigures&) { nextFinished = true; };
    // Late calls of the superseded calculations into the retired run.
    retired->securityDetailOperationBeginAccount(nullptr, QStringLiteral("Late"), QString(), QStringLiteral("late"), QStringLiteral("s"),
                                                 {});
    retired->securityDetailOperationBeginHolding(nullptr, QStringLiteral("Late Co"), QStringLiteral("LATE"), QStringLiteral("s"), 1, 1,
                                                 QStringLiteral("late"));
    retired->cashFlowOperationProcessAccount(nullptr, QStringLiteral("Late"), QStringLiteral("late"), orv::Decimal(5), orv::Decimal(1),
                                             orv::Decimal(-1), orv::Decimal(5));
    retired->cashFlowOperationDidFinishProcessing(nullptr, true);
    retired->securityDetailOperationDidFinishProcessing(nullptr, true);
    // The finish of the securities is enough for didFinish, so the new run needs no cash flows
    // here.
    next->securityDetailOperationDidFinishProcessing(nullptr, true);
    // Waiting for the new run turns the event loop, which also gives callbacks queued by the
    // retired run the chance to arrive. Checking the count before this would prove nothing.
    EXPECT_TRUE(processEventsUntil([&] { return nextFinished; }));
    EXPECT_EQ(published, 0);
    EXPECT_EQ(retired->collected().accountGroups.size(), 1) << "it collected into its own collections";
    EXPECT_TRUE(next->collected().accountGroups.isEmpty());
}

TEST(InvestmentSummaryRun, AnIncomeWithoutItsSummedRowChangesNoTotalOfRows)
{
    // A call for a security the run never met updates no row; the figure total still counts.
    ORVInvestmentSummaryReportRun run;
    // The account is begun but no holding is, so the security named in the next two calls has no
    // row to update.
    run.securityDetailOperationBeginAccount(nullptr, QStringLiteral("A"), QString(), QStringLiteral("a"), QStringLiteral("s"), {});
    run.securityDetailOperationProcessIncome(nullptr, QStringLiteral("unknown"), QStringLiteral("a"), QString(), {}, orv::Decimal(3), 1, 0);
    run.securityDetailOperationProcessIncome(nullptr, QStringLiteral("unknown"), QStringLiteral("a"), QString(), {}, orv::Decimal(4), 5, 0);
    // Works directly on what the run has collected, so this test needs neither operations nor the
    // event loop.
    const auto figures = ORVInvestmentSummaryReportRun::finishedFigures(run.collected());
    EXPECT_EQ(figures.dividends.toString(), QStringLiteral("3"));
    EXPECT_EQ(figures.realizedLongGain.toString(), QStringLiteral("4")) << "type 5 is a long-term gain, not income";
    // The account was begun but has no security row, so it is left out of the finished groups,
    // although its incomes are in the totals.
    EXPECT_TRUE(figures.accountContainers.isEmpty());
}
