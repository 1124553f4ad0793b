// The category interval calculation over the spending book (Q1 2026, monthly intervals) with a
// recording consumer: the intervals a period and a bar rule give, the order and figures of the
// calls (each category after its descendants, children totals of all descendants, engine signs),
// sides fixed by the top-level category, the uncategorised node, a destination that is also a
// source, and cancellation.
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingOperation.h"
#include "SpendingReports/Presenters/ORVSpendingReportDrillDownDates.h"
#include "app/SpendingReports/SpendingTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <gtest/gtest.h>

using spendingtest::midnight;
using spendingtest::noon;

namespace intervaloperationtest {

// Takes the day in UTC, so one instant gives the same text whatever time zone the machine is set
// to, and the expected strings below can be plain literals.
QString intervalTestsDay(const orv::Date& date)
{
    return date.toQDateTime().toUTC().date().toString(Qt::ISODate);
}

// Keeps three states apart that a bare number would blur: no amount at all is "nil", an amount
// whose inner figure is missing is "unavailable", and anything else is the figure itself, zero
// included. A row can thus read own=nil beside children=0.
QString intervalTestsAmount(const std::optional<ORVReportAmount>& amount)
{
    if (!amount)
        return QStringLiteral("nil");
    return amount->amount ? amount->amount->toString() : QStringLiteral("unavailable");
}

// Records every call as text, with category names for ids.
class IntervalRecordingConsumer : public ORVCategoryIntervalSpendingReportOperationConsumer {
public:
    // One string per callback in order of arrival, so a position in this list stands for a
    // position in time: the tests use first(), last() and indexOf() to check the order of the
    // calls.
    QStringList calls;
    QHash<QString, QString> names;
    // Makes the consumer cancel the operation from inside its start callback, the earliest point
    // at which a run can be stopped from here.
    bool cancelAtStart = false;

    // A null id means either the uncategorised node or "no parent", and both read "nil". An id
    // that is not in the table is printed as it came, so a category nobody expected still shows up
    // in the log instead of vanishing.
    QString nameOf(const QString& id) const { return id.isNull() ? QStringLiteral("nil") : names.value(id, id); }

    void categoryIntervalSpendingOperationWillStart(ORVCategoryIntervalSpendingOperation* operation, const orv::Date& startDate,
                                                    const orv::Date& endDate, bool comparison,
                                                    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        calls << QStringLiteral("start %1..%2 %3 %4")
                     .arg(intervalTestsDay(startDate), intervalTestsDay(endDate), comparison ? QStringLiteral("YES") : QStringLiteral("NO"),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
        // Cancels after the start line has been recorded, so the log of a cancelled run still
        // opens with its start.
        if (cancelAtStart)
            operation->cancel();
    }
    void categoryIntervalSpendingOperationWillProcessAccount(ORVCategoryIntervalSpendingOperation*, const QString& accountID,
                                                             const QString& name, bool expense) override
    {
        // The first word after "account" is looked up from the id, the second is the name the
        // operation passed. "account Home Home E" therefore checks that id and name belong
        // together.
        calls << QStringLiteral("account %1 %2 %3")
                     .arg(nameOf(accountID), name.isNull() ? QStringLiteral("nil") : name,
                          expense ? QStringLiteral("E") : QStringLiteral("I"));
    }
    void categoryIntervalSpendingOperationProcessDestinationAccount(ORVCategoryIntervalSpendingOperation*, const QString& accountID,
                                                                    const QString& name, const orv::Date& from, const orv::Date& to,
                                                                    const std::optional<ORVReportAmount>& amount,
                                                                    const QString& parentAccountID, const ORVReportAmount& childrenTotal,
                                                                    bool expense, bool comparison) override
    {
        // The interval has to stay the second word and must contain no space, because intervals()
        // cuts it out by position. A comparison row gets a trailing "*", so the expected texts
        // without one also state that the row belongs to the main period.
        calls << QStringLiteral("row %1..%2 %3 %4 own=%5 parent=%6 children=%7 %8%9")
                     .arg(intervalTestsDay(from), intervalTestsDay(to), nameOf(accountID), name.isNull() ? QStringLiteral("nil") : name,
                          intervalTestsAmount(amount), nameOf(parentAccountID), intervalTestsAmount(childrenTotal),
                          expense ? QStringLiteral("E") : QStringLiteral("I"), comparison ? QStringLiteral("*") : QString());
    }
    void categoryIntervalSpendingOperationDidFinishProcessing(ORVCategoryIntervalSpendingOperation*, bool finished) override
    {
        calls << (finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }
    QStringList starting(const QString& prefix) const
    {
        QStringList found;
        for (const auto& call : calls)
            if (call.startsWith(prefix))
                found << call;
        return found;
    }
    // The intervals of the row calls, in order, each once.
    QStringList intervals() const
    {
        // Keeps the order of first appearance, which a set would lose. The intervals are read from
        // row calls, so an interval without a single row would be absent here.
        QStringList found;
        for (const auto& call : starting(QStringLiteral("row ")))
            if (const QString interval = call.section(QLatin1Char(' '), 1, 1); !found.contains(interval))
                found << interval;
        return found;
    }
};

// Holds the book and builds what one run needs: consumer() makes the recorder, operation() binds
// it to a configuration, run() starts the operation and gives its result, and runQuarter() does
// all three for a configuration and returns the recorder for inspection.
struct IntervalBook {
    spendingtest::SpendingBook spending;

    std::shared_ptr<IntervalRecordingConsumer> consumer() const
    {
        auto made = std::make_shared<IntervalRecordingConsumer>();
        const auto& s = spending;
        // The accounts Checking and Visa are named too, although they are no categories: if one
        // were reported by mistake, the log would show its name and a filter for that name would
        // find it.
        made->names = {{s.homeID, "Home"},         {s.utilitiesID, "Utilities"},      {s.waterID, "Water"},
                       {s.foodID, "Food"},         {s.book.groceriesID, "Groceries"}, {s.book.salaryID, "Salary"},
                       {s.interestID, "Interest"}, {s.book.checkingID, "Checking"},   {s.visaID, "Visa"}};
        return made;
    }
    // The operation gets the configuration as a raw pointer, so the caller's shared pointer has to
    // outlive the run. runQuarter() holds it as its parameter, and the cancellation test keeps its
    // temporary until the whole expression with run() has ended.
    std::shared_ptr<ORVCategoryIntervalSpendingOperation>
    operation(const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration,
              const std::shared_ptr<IntervalRecordingConsumer>& consumer) const
    {
        return std::make_shared<ORVCategoryIntervalSpendingOperation>(configuration->sourceAccounts(), configuration->destinationAccounts(),
                                                                      configuration->tagConfiguration(), configuration.get(),
                                                                      configuration->barDateRange(), spending.book.usdID, consumer);
    }
    // Each run gets a private-queue context of its own from the engine, set before start(). The
    // result is read as soon as start() returns, without waiting for events, so the calculation
    // and its consumer calls have to be over by then.
    QVariant run(const std::shared_ptr<ORVCategoryIntervalSpendingOperation>& operation)
    {
        operation->setParentContext(
            spending.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
    std::shared_ptr<IntervalRecordingConsumer>
    runQuarter(const std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>& configuration)
    {
        auto recorded = consumer();
        // A true result does not tell a complete run from a cancelled one, since the cancellation
        // test expects true as well. That difference is in the argument of the finish call.
        EXPECT_EQ(run(operation(configuration, recorded)), QVariant(true));
        return recorded;
    }
    // The configuration over a period of the rule anchored at the day, with the bars.
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>
    over(const ORVFDateRecurrenceRule& period, const orv::Date& reference, const ORVFDateRecurrenceRule& bars) const
    {
        // Starts from the book's own configuration and replaces just the report range and the
        // bars, so accounts, tags and currency stay those of the other tests. The bar range gets a
        // rule but no reference date; the day that anchors the period belongs to the report range.
        auto configuration = spending.configuration(false);
        auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        range->setRecurrenceRule(period);
        range->setReferenceDate(reference);
        configuration->setReportDateRange(range);
        auto barRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        barRange->setRecurrenceRule(bars);
        configuration->setBarDateRange(barRange);
        return configuration;
    }
};

TEST(CategoryIntervalSpendingOperationTests, EachCategoryComesAfterItsDescendantsWithTheTotalOfAllOfThemPerInterval)
{
    IntervalBook fixture;
    const auto recorded = fixture.runQuarter(fixture.spending.configuration(false));
    const QString log = recorded->calls.join(QLatin1Char('\n'));
    ASSERT_FALSE(recorded->calls.isEmpty());
    // The end day is exclusive: a quarter reads 2026-01-01..2026-04-01, and the end of one
    // interval is the start of the next.
    EXPECT_EQ(recorded->calls.first(), QStringLiteral("start 2026-01-01..2026-04-01 NO USD")) << log.toStdString();
    EXPECT_EQ(recorded->calls.last(), QStringLiteral("finish YES"));
    EXPECT_EQ(recorded->intervals(), (QStringList{"2026-01-01..2026-02-01", "2026-02-01..2026-03-01", "2026-03-01..2026-04-01"}));
    // Engine signs: spending positive, income negative; nil without line items; the children
    // total counts grandchildren (Water under Utilities under Home).
    const QStringList home =
        recorded->starting(QStringLiteral("row ")).filter(QRegularExpression(QStringLiteral(" (Home|Utilities|Water) ")));
    // Each interval is a full pass from the deepest category upwards. In February Water's 30 is
    // its own amount, then the children total of Utilities, then that of Home two levels up. In
    // March Home has 10 of its own and children=0, so a category's own amount is not part of its
    // children total. Rows come even where a category has no line items.
    EXPECT_EQ(home,
              (QStringList{
                  "row 2026-01-01..2026-02-01 Water Water own=nil parent=Utilities children=0 E",
                  "row 2026-01-01..2026-02-01 Utilities Utilities own=20 parent=Home children=0 E",
                  "row 2026-01-01..2026-02-01 Home Home own=nil parent=nil children=20 E",
                  "row 2026-02-01..2026-03-01 Water Water own=30 parent=Utilities children=0 E",
                  "row 2026-02-01..2026-03-01 Utilities Utilities own=nil parent=Home children=30 E",
                  "row 2026-02-01..2026-03-01 Home Home own=nil parent=nil children=30 E",
                  "row 2026-03-01..2026-04-01 Water Water own=nil parent=Utilities children=0 E",
                  "row 2026-03-01..2026-04-01 Utilities Utilities own=nil parent=Home children=0 E",
                  "row 2026-03-01..2026-04-01 Home Home own=10 parent=nil children=0 E",
              }))
        << log.toStdString();
    EXPECT_EQ(recorded->starting(QStringLiteral("row 2026-02-01..2026-03-01 Salary")),
              QStringList{"row 2026-02-01..2026-03-01 Salary Salary own=-1000 parent=nil children=0 I"})
        << log.toStdString();
    // Every category is announced once, before any figure, with its side.
    const qsizetype firstRow = recorded->calls.indexOf(recorded->starting(QStringLiteral("row ")).value(0));
    for (const char* announced : {"account Home Home E", "account Utilities Utilities E", "account Water Water E", "account Food Food E",
                                  "account Groceries Groceries E", "account Salary Salary I", "account Interest Interest I"}) {
        // indexOf() gives -1 for a missing announcement, which would pass the comparison with the
        // first row, so presence is checked separately before the order.
        const qsizetype at = recorded->calls.indexOf(QString::fromLatin1(announced));
        EXPECT_GE(at, 0) << announced << "\n" << log.toStdString();
        EXPECT_LT(at, firstRow) << announced;
        EXPECT_EQ(recorded->calls.count(QString::fromLatin1(announced)), 1) << announced;
    }
}

TEST(CategoryIntervalSpendingOperationTests, ThePeriodAndTheBarRuleGiveTheIntervals)
{
    IntervalBook fixture;
    const ORVFDateRecurrenceRule monthly(orv::CalendarUnitMonth, 1);
    // The field first holds the leading intervals and count the number of all of them, so a year
    // of months needs two strings and the number 12 rather than twelve strings.
    struct Case {
        const char* name;
        std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> configuration;
        QStringList first;
        qsizetype count;
    };
    // A period from 15 January to 15 April (the fixed dates of the details report's drill-down).
    auto fromTheFifteenth = fixture.spending.configuration(false);
    // Optional because the calendar can be read only inside perform(), which hands the callback
    // the book's context; it is filled there and used once perform() has returned.
    std::optional<orv::Calendar> calendar;
    fixture.spending.book.perform([&] { calendar.emplace(fixture.spending.book.context->contextCalendar()); });
    const auto fixed = orvSpendingReportDrillDownDatesForBar(midnight(2026, 1, 15), midnight(2026, 4, 15), nullptr, *calendar);
    ASSERT_TRUE(fixed);
    fromTheFifteenth->setReportDateRange(fixed->reportDateRange);
    // Range and period index go together: the index says which period, counted from the reference
    // date, the range stands for. Taking over one without the other could select a different
    // period.
    fromTheFifteenth->setDatePeriodIndexConfiguration(fixed->datePeriodIndexConfiguration);
    // Months that begin on the 1st.
    auto firstOfTheMonth = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // With the months tied to the 1st, the period from 15 January is cut at 1 February, 1 March
    // and 1 April. That gives four intervals, of which the first (to 1 February) and the last
    // (from 1 April to 15 April) are shorter than a month.
    firstOfTheMonth->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1, 0, true, {}, {1}, {}, {}, {}, {}));
    fromTheFifteenth->setBarDateRange(firstOfTheMonth);
    const std::vector<Case> cases = {
        {"a year of monthly bars",
         fixture.over(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1), midnight(2026, 1, 1), monthly),
         {"2026-01-01..2026-02-01", "2026-02-01..2026-03-01"},
         12},
        {"a period from the 15th", fromTheFifteenth, {"2026-01-15..2026-02-01", "2026-02-01..2026-03-01"}, 4},
        {"a bar rule without dates inside",
         fixture.over(ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1), midnight(2026, 1, 1),
                      ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1)),
         {"2026-01-01..2026-04-01"},
         1},
    };
    for (const Case& c : cases) {
        const auto recorded = fixture.runQuarter(c.configuration);
        const QStringList intervals = recorded->intervals();
        EXPECT_EQ(intervals.size(), c.count) << c.name << "\n" << intervals.join(QLatin1Char('\n')).toStdString();
        // mid() returns what there is when the list is too short, so a run with too few intervals
        // fails the comparison instead of reading past the end.
        EXPECT_EQ(intervals.mid(0, c.first.size()), c.first) << c.name;
    }
    const auto recorded = fixture.runQuarter(fromTheFifteenth);
    EXPECT_EQ(recorded->intervals().value(3), QStringLiteral("2026-04-01..2026-04-15")) << "the last interval is short too";
}

TEST(CategoryIntervalSpendingOperationTests, SubcategoriesTakeTheSideOfTheirTopLevelCategoryAndUncategorisedNodesTheirOwn)
{
    IntervalBook fixture;
    auto& b = fixture.spending.book;
    // A refund larger than the spending: Utilities alone would read as income over the quarter.
    b.book(b.checking, fixture.spending.utilities, "500", noon(2026, 1, 20), QStringLiteral("Refund"));
    // The run reads through a context of its own, so the refund has to be saved before it can
    // count.
    ASSERT_TRUE(b.save());
    const auto recorded = fixture.runQuarter(fixture.spending.configuration(false));
    const QString log = recorded->calls.join(QLatin1Char('\n'));
    // Utilities' own January figure is 20 - 500 = -480, the sign of income, and nothing later in
    // the quarter outweighs it. It still reads E because its top-level category Home is an
    // expense.
    EXPECT_TRUE(recorded->calls.contains(QStringLiteral("account Utilities Utilities E"))) << log.toStdString();
    EXPECT_TRUE(
        recorded->calls.contains(QStringLiteral("row 2026-01-01..2026-02-01 Utilities Utilities own=-480 parent=Home children=0 E")))
        << log.toStdString();
    // The uncategorised expense: no id, no name, its own side.
    EXPECT_TRUE(recorded->calls.contains(QStringLiteral("account nil nil E"))) << log.toStdString();
    EXPECT_TRUE(recorded->calls.contains(QStringLiteral("row 2026-02-01..2026-03-01 nil nil own=25 parent=nil children=0 E")))
        << log.toStdString();
}

TEST(CategoryIntervalSpendingOperationTests, ADestinationThatIsAlsoASourceIsNotReported)
{
    IntervalBook fixture;
    auto configuration = fixture.spending.configuration(false);
    // Works on a copy and sets it back, so the selection object that the configuration handed out
    // is left as it was.
    auto destinations = configuration->destinationAccounts()->copy();
    QSet<QString> ids = *destinations->includedAccountIDs();
    ids.insert(fixture.spending.visaID);
    destinations->setIncludedAccountIDs(ids);
    configuration->setDestinationAccounts(destinations);
    const auto recorded = fixture.runQuarter(configuration);
    EXPECT_TRUE(recorded->starting(QStringLiteral("account Visa")).isEmpty()) << recorded->calls.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(recorded->calls.filter(QStringLiteral(" Visa ")).isEmpty());
    // Without this check the two empty results above would also pass for a run that reported
    // nothing at all.
    EXPECT_FALSE(recorded->starting(QStringLiteral("row ")).isEmpty());
}

// Cancelling from the start callback leaves no row calls, but the finish call still arrives, with
// NO, so a consumer can rely on it to end its work.
TEST(CategoryIntervalSpendingOperationTests, ACancelledRunStopsBeforeTheNextIntervalAndFinishesWithNo)
{
    IntervalBook fixture;
    auto recorded = fixture.consumer();
    recorded->cancelAtStart = true;
    EXPECT_EQ(fixture.run(fixture.operation(fixture.spending.configuration(false), recorded)), QVariant(true));
    EXPECT_TRUE(recorded->starting(QStringLiteral("row ")).isEmpty()) << recorded->calls.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(recorded->calls.isEmpty());
    EXPECT_EQ(recorded->calls.last(), QStringLiteral("finish NO"));
}

} // namespace intervaloperationtest
