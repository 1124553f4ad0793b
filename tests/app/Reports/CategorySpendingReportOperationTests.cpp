// The category spending calculation over a small book: rows bottom-up with their own amounts and
// children totals, tag rows only when asked, line items after each top-level category, the bars
// of both periods, cancellation, and the two row classes' derived amounts.
#include "Reports/Public/ORVCategorySpendingReportOperation.h"
#include "Reports/Public/ORVCategorySpendingReportRows.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using reporttest::day;
using reporttest::dec;

namespace {

orv::Date spendingTestsDate(int year, int month)
{
    // Midnight UTC on the first of the month. The recorder prints its dates in UTC too, so the
    // expected texts don't shift with the machine's time zone.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, 1), QTime(0, 0), QTimeZone::utc()));
}

// Records every call as text, naming accounts by their names.
class SpendingRecordingConsumer : public ORVCategorySpendingReportOperationConsumer {
public:
    // Maps account identifiers to names. An identifier that isn't listed is printed as it stands,
    // so an unexpected account shows up in a failed comparison instead of vanishing.
    QHash<QString, QString> names;
    // One line of text for each recorded call, in order of arrival. Most tests compare positions
    // in this list, so a new kind of recorded call would shift the fixed indexes they use.
    QStringList calls;
    bool takesLineItems = false;
    // Makes the recorder cancel the operation from inside its row callback.
    bool cancelAtFirstRow = false;
    // Names for both sides of a booking: "Water" for the category's line and "Water/checking" for
    // the account's line. A line that isn't listed prints as empty text.
    QHash<orv::ManagedObjectID, QString> lineItemNames;

    // A null identifier, used for uncategorised rows and for a missing parent, becomes "-".
    QString nameOf(const QString& id) const { return id.isNull() ? QStringLiteral("-") : names.value(id, id); }

    void categorySpendingReportOperationDidBegin(ORVCategorySpendingReportOperation*, const orv::Date& startDate, const orv::Date& endDate,
                                                 bool comparison, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        // The end date is the first day after the period, so the first quarter reads
        // 2026-01-01..2026-04-01.
        calls << QStringLiteral("begin %1 %2..%3 %4")
                     .arg(comparison ? QStringLiteral("comparison") : QStringLiteral("report"),
                          startDate.toQDateTime().toUTC().date().toString(Qt::ISODate),
                          endDate.toQDateTime().toUTC().date().toString(Qt::ISODate),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    // An unavailable figure as "unavailable (EUR → USD)".
    static QString figure(const ORVReportAmount& amount)
    {
        // Tells a figure of zero from one that can't be given: zero has an amount, while an
        // unavailable one has none and names the currency pairs it lacks.
        return amount.amount ? amount.amount->toString()
                             : QStringLiteral("unavailable (%1)").arg(amount.missingCurrencyPairs.join(QStringLiteral(", ")));
    }
    void categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation*, const ORVReportAmount& income,
                                                             const ORVReportAmount& expense, const orv::Date& fromDate, const orv::Date&,
                                                             bool comparison) override
    {
        // An asterisk marks the comparison period. The prefix "bar " with its space therefore
        // finds the report period alone, "bar* " the comparison alone, and "bar" both. Rows and
        // tags follow the same scheme.
        calls << QStringLiteral("bar%1 %2 income %3 expense %4")
                     .arg(comparison ? QStringLiteral("*") : QString(),
                          fromDate.toQDateTime().toUTC().date().toString(QStringLiteral("yyyy-MM")), figure(income), figure(expense));
    }
    void categorySpendingReportOperationProcessDestinationAccount(ORVCategorySpendingReportOperation* operation, const QString& accountID,
                                                                  const QString& name, const ORVReportAmount& amount,
                                                                  const ORVReportAmount& childrenTotal, bool expense,
                                                                  const QString& parentAccountID, bool comparison) override
    {
        // Passing all the texts to one arg call replaces the markers in a single pass, so a
        // percent sign inside a name can't be taken for a later marker.
        calls << QStringLiteral("row%1 %2 %3 own %4 children %5 %6 parent %7")
                     .arg(comparison ? QStringLiteral("*") : QString(), nameOf(accountID),
                          name.isNull() ? QStringLiteral("(no name)") : name, figure(amount), figure(childrenTotal),
                          expense ? QStringLiteral("expense") : QStringLiteral("income"), nameOf(parentAccountID));
        // The row is recorded before the cancellation, so even a run cancelled here leaves its
        // first row in the list.
        if (cancelAtFirstRow)
            operation->cancel();
    }
    void categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation*, bool finished) override
    {
        // The flag is what tells a complete run from a cancelled one; the call itself arrives in
        // both cases once delivery has begun.
        calls << QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
    void categorySpendingReportOperationProcessTag(ORVCategorySpendingReportOperation*, const QString& tagName,
                                                   const std::optional<orv::Decimal>& amount, const QSet<QString>& tagIDs,
                                                   const QSet<QString>& lineItemIDs, const QString& destinationAccountID, bool,
                                                   bool comparison) override
    {
        // The counts are filled in after the texts, by the two later arg calls, which take the
        // lowest markers still left: %5 for the tags and %6 for the line items.
        calls << QStringLiteral("tag%1 %2 %3 in %4 (%5 tag, %6 line)")
                     .arg(comparison ? QStringLiteral("*") : QString(), tagName, amount ? amount->toString() : QStringLiteral("none"),
                          nameOf(destinationAccountID))
                     .arg(tagIDs.size())
                     .arg(lineItemIDs.size());
    }
    // The operation asks this before it delivers line items. It is off by default, so tests that
    // count calls see only rows, bars and begin or finish.
    bool categorySpendingReportOperationTakesLineItems() const override { return takesLineItems; }
    void categorySpendingReportOperationProcessLineItem(ORVCategorySpendingReportOperation*, const orv::ManagedObjectID& lineItemID,
                                                        const QString& accountName, const QString&,
                                                        const orv::ManagedObjectID& mainLineItemID, const QString& mainLineItemAccountName,
                                                        const QString&, const QVariantList&, bool comparison) override
    {
        // Line items of the comparison period are dropped without a trace, so the list can't show
        // whether any came.
        if (comparison)
            return;
        calls << QStringLiteral("line %1 in %2 main %3 in %4")
                     .arg(lineItemNames.value(lineItemID), accountName, lineItemNames.value(mainLineItemID), mainLineItemAccountName);
    }
};

// Home > Utilities > Water (own 10, 20 and 30 in March), Salary (40 in January, 100 in March),
// uncategorised spending of 5 and income of 7 in March; the Water line carries the tags Trip and
// Work, the Utilities line Trip. The first quarter of 2026 is period 0 of a quarterly series.
struct SpendingBook {
    // Declared first and so destroyed last, after the accounts and the tag that live in its
    // context.
    reporttest::Book book;
    ORVCAccountingAccountBaseRef home, utilities, water;
    std::shared_ptr<ORVCAccountingTag> work;
    // Copies of the identifiers, taken once inside the context, so that configurations and
    // expected names can be built later without touching the managed objects.
    QString homeID, utilitiesID, waterID, workID;
    QHash<orv::ManagedObjectID, QString> lineItemNames;

    SpendingBook()
    {
        auto& b = book;
        // Accounts and tags belong to the book's context, so they are created and read inside its
        // perform block.
        b.perform([&] {
            orv::Error error;
            // The parents come first because each insertion takes its parent account as an
            // argument: Home, then Utilities under it, then Water under that.
            home = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Home"),
                                                                      false, nullptr, QString(), b.moc(), &error);
            utilities = ORVCAccountingAccountBase::insertNewAccountOfClass(
                ORVCAccountClassExpenseCategory, home, QStringLiteral("Utilities"), false, nullptr, QString(), b.moc(), &error);
            water = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, utilities, QStringLiteral("Water"),
                                                                       false, nullptr, QString(), b.moc(), &error);
            work = std::dynamic_pointer_cast<ORVCAccountingTag>(
                ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTag::EntityName, b.moc()));
            EXPECT_TRUE(home && utilities && water && work && work->setName(QStringLiteral("Work"), &error));
            homeID = home->uniqueID();
            utilitiesID = utilities->uniqueID();
            waterID = water->uniqueID();
            workID = work->uniqueID();
        });
        // The amount is seen from the checking account: -30 there becomes 30 of spending in the
        // Water category. The returned line is the checking side, which is why the loops below
        // look for the other lines of its transaction.
        const auto waterLine = b.book(b.checking, water, "-30", day(3, 3), QStringLiteral("Water bill"));
        const auto utilitiesLine = b.book(b.checking, utilities, "-20", day(3, 4), QStringLiteral("Power bill"));
        const auto homeLine = b.book(b.checking, home, "-10", day(3, 5), QStringLiteral("Paint"));
        // Income has the opposite sign in the report: the pay of 100 here and of 40 in January
        // give Salary an own amount of -140.
        b.book(b.checking, b.salary, "100", day(3, 6), QStringLiteral("Pay"));
        // A null category makes an uncategorised line. This one and the next give the two rows
        // without a name, 5 as expense and -7 as income.
        b.book(b.checking, {nullptr}, {"-5"}, day(3, 7), QStringLiteral("Unfiled spend"));
        b.book(b.checking, {nullptr}, {"7"}, day(3, 8), QStringLiteral("Unfiled income"), b.deposit);
        // The only booking outside March. It fills the January bar and leaves February at zero, so
        // a month without bookings is covered as well.
        b.book(b.checking, b.salary, "40", day(1, 10), QStringLiteral("January pay"));
        b.perform([&] {
            orv::Error error;
            for (const auto& line : waterLine->transaction()->lineItems()) {
                // Tags go on the category's line and not on the checking line, since the tag rows
                // are expected under the category.
                if (line != waterLine) {
                    EXPECT_TRUE(line->setTags({b.trip, work}, &error));
                }
            }
            for (const auto& line : utilitiesLine->transaction()->lineItems()) {
                if (line != utilitiesLine) {
                    EXPECT_TRUE(line->setTags({b.trip}, &error));
                }
            }
        });
        // Must come before the object identifiers are read, because they are the keys of the map
        // built next.
        EXPECT_TRUE(b.save());
        // Identifiers are the stored ones only after the save.
        b.perform([&] {
            // Only the three expense bookings are named. Salary and uncategorised lines would
            // appear without a name in a line item's text.
            for (const auto& [own, name] :
                 {std::pair{waterLine, "Water"}, std::pair{utilitiesLine, "Utilities"}, std::pair{homeLine, "Home"}}) {
                lineItemNames.insert(own->objectID(), QStringLiteral("%1/checking").arg(QLatin1String(name)));
                for (const auto& line : own->transaction()->lineItems())
                    if (line != own)
                        lineItemNames.insert(line->objectID(), QLatin1String(name));
            }
        });
    }

    ~SpendingBook()
    {
        // The body of a destructor runs before any member is destroyed, so these references are
        // let go while the book and its context still stand.
        home.reset();
        utilities.reset();
        water.reset();
        work.reset();
    }

    std::shared_ptr<SpendingRecordingConsumer> consumer() const
    {
        // A fresh recorder each time, so several runs over one book never mix their calls.
        auto recording = std::make_shared<SpendingRecordingConsumer>();
        recording->names = {
            {homeID, "Home"}, {utilitiesID, "Utilities"}, {waterID, "Water"}, {book.salaryID, "Salary"}, {book.checkingID, "Checking"}};
        recording->lineItemNames = lineItemNames;
        return recording;
    }

    // Checking against Home, Utilities, Water and Salary and both uncategorised sides, over the
    // first quarter of 2026 compared with the one before.
    // `comparedWithItself`: the same quarter as period 1 of a series starting a quarter earlier,
    // compared with itself (an offset of 0 is only kept for a period other than 0).
    template <typename Operation = ORVCategorySpendingReportOperation>
    std::shared_ptr<Operation> operation(const std::shared_ptr<SpendingRecordingConsumer>& consumer, bool withBars,
                                         bool comparedWithItself = false, const QString& otherSource = QString())
    {
        // The sources are the accounts whose bookings are examined. A second one can be added, as
        // the test with the euro account does.
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(otherSource.isEmpty() ? QSet<QString>{book.checkingID}
                                                             : QSet<QString>{book.checkingID, otherSource});
        auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        // The uncategorised sides have no identifier to list here, yet their rows are expected in
        // the report all the same.
        destinations->setIncludedAccountIDs(QSet<QString>{homeID, utilitiesID, waterID, book.salaryID});
        ORVCAccountingReportTaxConfiguration dates;
        auto quarters = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        quarters->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3));
        // Periods are three months long and counted from this date. From January 2026, period 0 is
        // the first quarter; from October 2025, the same quarter is period 1.
        quarters->setReferenceDate(comparedWithItself ? spendingTestsDate(2025, 10) : spendingTestsDate(2026, 1));
        dates.setReportDateRange(quarters);
        auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        period->setPeriodIndex(comparedWithItself ? 1 : 0);
        // Counted from the report's own period: -1 beside period 0 gives October to December 2025,
        // while 0 beside period 1 gives that very period again.
        period->setComparisonPeriodIndex(comparedWithItself ? 0 : -1);
        dates.setDatePeriodIndexConfiguration(period);
        // Left null when no bars are wanted, and then no bar calls are expected.
        ORVCAccountingReportDateRangeConfigurationRef bars;
        if (withBars) {
            bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
            // Monthly steps inside a quarterly report give three bars for each period.
            bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
            bars->setReferenceDate(spendingTestsDate(2026, 1));
        }
        // The date configuration is a local passed by address, and the operation starts only after
        // this function has returned, so the pointer is good for the constructor alone.
        return std::make_shared<Operation>(sources, destinations, nullptr, &dates, bars, book.usdID, consumer);
    }

    QVariant run(const std::shared_ptr<ORVCategorySpendingReportOperation>& operation)
    {
        // The operation gets a private-queue context of its own from the engine instead of sharing
        // the book's context. That is why the bookings must be saved before a run: a test that
        // adds one saves again.
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        // The result is read straight after start, so the whole run has to be over when start
        // returns. It is an invalid variant for a run that completed and true for a cancelled one.
        operation->start();
        return operation->operationResult();
    }
};

// Cancels itself as its work begins: set-up and loading run with the cancellation standing, as
// when it arrives while the engine loads.
class SpendingCancelledWhileLoading : public ORVCategorySpendingReportOperation {
public:
    using ORVCategorySpendingReportOperation::ORVCategorySpendingReportOperation;
    // Proves that the override was reached. Without it, a run that never began would pass the
    // check for an empty call list as well.
    bool worked = false;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override
    {
        worked = true;
        // Cancels before handing over to the base class, so everything the base does runs with the
        // flag already set.
        cancel();
        return ORVCategorySpendingReportOperation::performOperationWithAccountingContext(context, error);
    }
};

QStringList spendingCallsStartingWith(const QStringList& calls, const QString& prefix)
{
    // Keeps the order of arrival, so the filtered list still shows which call came first.
    QStringList found;
    for (const auto& call : calls)
        if (call.startsWith(prefix))
            found << call;
    return found;
}

} // namespace

TEST(CategorySpendingReportOperationTests, RowsArriveBottomUpWithOwnAmountsAndChildrenTotals)
{
    SpendingBook fixture;
    const auto consumer = fixture.consumer();
    // The tests' sums rest on this plain run: Water 30, Utilities 20 and Home 10, each of them an
    // own amount without its children.
    EXPECT_FALSE(fixture.run(fixture.operation(consumer, false)).isValid()) << "an uncancelled run answers nothing";
    const QStringList rows = spendingCallsStartingWith(consumer->calls, QStringLiteral("row "));
    // The tree's rows in the order they arrive: every category after its descendants.
    const QStringList tree = {
        "row Water Water own 30 children 0 expense parent Utilities",
        "row Utilities Utilities own 20 children 30 expense parent Home",
        "row Home Home own 10 children 50 expense parent -",
    };
    // The tree is looked up by its first row because the place of Salary and the uncategorised
    // rows around it isn't fixed here. Only the three rows of the tree must stand together.
    const qsizetype waterAt = rows.indexOf(tree.at(0));
    ASSERT_GE(waterAt, 0) << rows.join(QLatin1Char('\n')).toStdString();
    // Each children total covers all descendants: Utilities has Water's 30, and Home has 30 + 20 =
    // 50.
    EXPECT_EQ(rows.mid(waterAt, 3), tree);
    EXPECT_TRUE(rows.contains("row Salary Salary own -140 children 0 income parent -"))
        << "a category without children has a zero total (January and March pay)";
    EXPECT_TRUE(rows.contains("row - (no name) own 5 children 0 expense parent -")) << "uncategorised spending: no id, no name";
    EXPECT_TRUE(rows.contains("row - (no name) own -7 children 0 income parent -"));
    // Three rows of the tree, Salary and the two uncategorised ones; the count rules out a
    // duplicate or an extra row that the checks above would let pass.
    EXPECT_EQ(rows.size(), 6);
    const QStringList comparisonRows = spendingCallsStartingWith(consumer->calls, QStringLiteral("row* "));
    EXPECT_EQ(comparisonRows.size(), 6) << "the quarter before has every row, at zero";
    for (const auto& row : comparisonRows)
        EXPECT_TRUE(row.contains(QStringLiteral(" own 0 children 0 "))) << row.toStdString();
    ASSERT_GE(consumer->calls.size(), 8) << "every call, the comparison's begin eighth";
    EXPECT_EQ(consumer->calls.first(), "begin report 2026-01-01..2026-04-01 USD");
    // One begin and six rows fill the indexes 0 to 6, so the comparison's begin stands at 7.
    EXPECT_EQ(consumer->calls.at(7), "begin comparison 2025-10-01..2026-01-01 USD");
    EXPECT_EQ(consumer->calls.last(), "finish YES");
    EXPECT_TRUE(spendingCallsStartingWith(consumer->calls, QStringLiteral("tag")).isEmpty()) << "tag rows only when asked";
    EXPECT_TRUE(spendingCallsStartingWith(consumer->calls, QStringLiteral("bar")).isEmpty()) << "no bars without a bar range";
}

TEST(CategorySpendingReportOperationTests, AnAmountWithoutAnExchangeRateIsUnavailableWithItsPair)
{
    SpendingBook fixture;
    // 8 euros of water in March from the euro account; the document stores no euro rate.
    fixture.book.book(fixture.book.euros, fixture.water, "-8", day(3, 9), QStringLiteral("Eau"));
    // Saved again because the run reads through another context than the one that booked the line.
    ASSERT_TRUE(fixture.book.save());
    const auto consumer = fixture.consumer();
    fixture.run(fixture.operation(consumer, true, false, fixture.book.eurosID));
    const QStringList rows = spendingCallsStartingWith(consumer->calls, QStringLiteral("row "));
    // The 30 dollars already known for Water are not shown as a partial sum. One amount that can't
    // be converted makes the whole figure unavailable.
    EXPECT_TRUE(rows.contains("row Water Water own unavailable (EUR → USD) children 0 expense parent Utilities"))
        << rows.join(QLatin1Char('\n')).toStdString();
    // The gap climbs through the children totals up to Home, while the own amounts of Utilities
    // and Home remain.
    EXPECT_TRUE(rows.contains("row Utilities Utilities own 20 children unavailable (EUR → USD) expense parent Home"));
    EXPECT_TRUE(rows.contains("row Home Home own 10 children unavailable (EUR → USD) expense parent -"));
    EXPECT_TRUE(rows.contains("row Salary Salary own -140 children 0 income parent -")) << "other categories keep their figures";
    const QStringList bars = spendingCallsStartingWith(consumer->calls, QStringLiteral("bar "));
    // Only the expense of March is lost. The income of the same bar is kept, at -107 from 100 of
    // pay and 7 uncategorised.
    EXPECT_EQ(bars,
              (QStringList{"bar 2026-01 income -40 expense 0", "bar 2026-02 income 0 expense 0",
                           "bar 2026-03 income -107 expense unavailable (EUR → USD)"}));
    // Nothing was booked in the quarter before, so there is nothing to convert and the missing
    // rate does no harm.
    const QStringList comparisonRows = spendingCallsStartingWith(consumer->calls, QStringLiteral("row* "));
    for (const auto& row : comparisonRows)
        EXPECT_FALSE(row.contains(QStringLiteral("unavailable"))) << "a category without line items stays zero: " << row.toStdString();
}

TEST(CategorySpendingReportOperationTests, AComparisonOffsetOfZeroRunsTheReportPeriodTwice)
{
    SpendingBook fixture;
    const auto consumer = fixture.consumer();
    fixture.run(fixture.operation(consumer, true, true));
    ASSERT_GE(consumer->calls.size(), 1) << "every call, the begin first";
    EXPECT_EQ(consumer->calls.first(), "begin report 2026-01-01..2026-04-01 USD");
    EXPECT_TRUE(consumer->calls.contains("begin comparison 2026-01-01..2026-04-01 USD"))
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
    QStringList rows = spendingCallsStartingWith(consumer->calls, QStringLiteral("row "));
    QStringList comparisonRows = spendingCallsStartingWith(consumer->calls, QStringLiteral("row* "));
    // Rewrites the comparison's prefix so that the two lists can be compared as they are, order
    // included.
    comparisonRows.replaceInStrings(QStringLiteral("row* "), QStringLiteral("row "));
    EXPECT_EQ(rows.size(), 6);
    EXPECT_EQ(comparisonRows, rows) << "the same amounts in both passes";
    QStringList bars = spendingCallsStartingWith(consumer->calls, QStringLiteral("bar "));
    QStringList comparisonBars = spendingCallsStartingWith(consumer->calls, QStringLiteral("bar* "));
    comparisonBars.replaceInStrings(QStringLiteral("bar* "), QStringLiteral("bar "));
    // March spends 30 + 20 + 10 + 5 = 65; the income of -107 is the pay of 100 and the
    // uncategorised 7.
    EXPECT_EQ(bars,
              (QStringList{"bar 2026-01 income -40 expense 0", "bar 2026-02 income 0 expense 0", "bar 2026-03 income -107 expense 65"}));
    EXPECT_EQ(comparisonBars, bars);
    ASSERT_GE(consumer->calls.size(), 1) << "every call, the finish last";
    EXPECT_EQ(consumer->calls.last(), "finish YES");
}

TEST(CategorySpendingReportOperationTests, TagRowsFollowTheirCategoryWhenAsked)
{
    SpendingBook fixture;
    const auto consumer = fixture.consumer();
    const auto operation = fixture.operation(consumer, false);
    // Has to be set before the run, since the operation is off by default and sends no tag rows.
    operation->setSummarizeTagData(true);
    fixture.run(operation);
    const QStringList& calls = consumer->calls;
    const qsizetype water = calls.indexOf("row Water Water own 30 children 0 expense parent Utilities");
    // Stops here if the row is missing; with -1 the offsets below would point at unrelated calls.
    ASSERT_GE(water, 0);
    // Disjoint summaries: one per tag, the Water line whole in each.
    EXPECT_EQ(QSet<QString>({calls.value(water + 1), calls.value(water + 2)}),
              QSet<QString>({"tag Trip 30 in Water (1 tag, 1 line)", "tag Work 30 in Water (1 tag, 1 line)"}));
    // The tag rows stand between their category and the next row. Water's line of 30 counts in
    // full under both Trip and Work, so the tag rows of a category can add up to more than its own
    // amount.
    EXPECT_EQ(calls.value(water + 3), "row Utilities Utilities own 20 children 30 expense parent Home");
    EXPECT_EQ(calls.value(water + 4), "tag Trip 20 in Utilities (1 tag, 1 line)");
    // Home's line has no tags, so no tag row belongs to it.
    EXPECT_EQ(calls.value(water + 5), "row Home Home own 10 children 50 expense parent -");
    EXPECT_EQ(spendingCallsStartingWith(calls, QStringLiteral("tag* ")).size(), 0) << "the quarter before has no tagged line";
}

TEST(CategorySpendingReportOperationTests, LineItemsFollowEachTopLevelCategoryParentBeforeChildren)
{
    SpendingBook fixture;
    const auto consumer = fixture.consumer();
    // The recorder's answer turns the line items on; nothing is set on the operation itself.
    consumer->takesLineItems = true;
    fixture.run(fixture.operation(consumer, false));
    const QStringList& calls = consumer->calls;
    // Home is the only category of the tree without a parent, so the lines of all three categories
    // wait until its row, the last of the tree, has arrived.
    const qsizetype home = calls.indexOf("row Home Home own 10 children 50 expense parent -");
    ASSERT_GE(home, 0);
    EXPECT_EQ(
        calls.mid(home + 1, 3),
        (QStringList{"line Home in Home main Home/checking in Checking", "line Utilities in Utilities main Utilities/checking in Checking",
                     "line Water in Water main Water/checking in Checking"}));
}

TEST(CategorySpendingReportOperationTests, BarsOfTheComparisonPeriodComeBeforeThoseOfTheReportPeriod)
{
    SpendingBook fixture;
    const auto consumer = fixture.consumer();
    fixture.run(fixture.operation(consumer, true));
    // The prefix without a space collects both periods in one list, which is what lets it check
    // their order. The bars run opposite to the rows, where the report period comes first.
    EXPECT_EQ(spendingCallsStartingWith(consumer->calls, QStringLiteral("bar")),
              (QStringList{"bar* 2025-10 income 0 expense 0", "bar* 2025-11 income 0 expense 0", "bar* 2025-12 income 0 expense 0",
                           "bar 2026-01 income -40 expense 0", "bar 2026-02 income 0 expense 0", "bar 2026-03 income -107 expense 65"}));
    ASSERT_GE(consumer->calls.size(), 1) << "every call, the finish last";
    EXPECT_EQ(consumer->calls.last(), "finish YES");
}

TEST(CategorySpendingReportOperationTests, CancellationStopsTheDeliveryAndTheFinishSaysSo)
{
    SpendingBook fixture;
    {
        // Cancelled once its work has begun, so that the engine loads with the cancellation
        // standing: the consumer hears nothing at all, not even the finish.
        const auto consumer = fixture.consumer();
        const auto operation = fixture.operation<SpendingCancelledWhileLoading>(consumer, true);
        // A cancelled run answers true, unlike a complete one, whose result is invalid.
        EXPECT_EQ(fixture.run(operation), QVariant(true));
        EXPECT_TRUE(operation->worked) << "the work itself ran";
        EXPECT_TRUE(consumer->calls.isEmpty()) << consumer->calls.join(QLatin1Char('\n')).toStdString();
    }
    {
        const auto consumer = fixture.consumer();
        // Here the cancellation comes in the middle of delivery. The consumer has already heard a
        // begin, so it is owed a finish, and that one says NO.
        consumer->cancelAtFirstRow = true;
        const auto operation = fixture.operation(consumer, true);
        EXPECT_EQ(fixture.run(operation), QVariant(true));
        ASSERT_GE(consumer->calls.size(), 1) << "every call, the finish last";
        EXPECT_EQ(consumer->calls.last(), "finish NO");
        // A cancellation in the first pass also holds back everything after it: the comparison
        // pass and the bars of both periods.
        EXPECT_TRUE(spendingCallsStartingWith(consumer->calls, QStringLiteral("begin comparison")).isEmpty());
        EXPECT_TRUE(spendingCallsStartingWith(consumer->calls, QStringLiteral("bar")).isEmpty());
    }
}

TEST(CategorySpendingReportOperationTests, TagSummaryNamesJoinTheTagNamesWithSpaces)
{
    SpendingBook fixture;
    fixture.book.perform([&] {
        orv::Error error;
        // The assertion sits in a lambda, so a failure leaves only the lambda and not the test;
        // nothing after the block may rely on it.
        ASSERT_TRUE(fixture.book.trip->setName(QStringLiteral("Travel"), &error));
        ORVCAccountingTagSummary summary;
        // A summary without tags has a null name, not just an empty one.
        EXPECT_TRUE(ORVCategorySpendingReportOperation::nameForTagSummary(summary).isNull());
        summary.addTags({fixture.book.trip, fixture.work});
        EXPECT_EQ(ORVCategorySpendingReportOperation::nameForTagSummary(summary), QStringLiteral("Travel Work"));
    });
}

TEST(CategorySpendingReportRowsTests, DerivedAmountsFollowTheChildrenAndTheExpandedState)
{
    using Row = ORVCategorySpendingReportDestinationAccountSummary;
    // Each case feeds the same figures to the report and the comparison fields, so both pairs of
    // derived amounts must follow one rule.
    const struct {
        const char* name;
        std::optional<orv::Decimal> amount;
        std::optional<orv::Decimal> children;
        bool expanded;
        std::optional<orv::Decimal> display;
        std::optional<orv::Decimal> total;
    } cases[] = {
        {"collapsed with children", dec("10"), dec("50"), false, dec("60"), dec("60")},
        {"expanded with children", dec("10"), dec("50"), true, dec("10"), dec("60")},
        {"no children amount", dec("10"), std::nullopt, false, dec("10"), dec("10")},
        {"only a parent", std::nullopt, dec("50"), false, std::nullopt, std::nullopt},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Row row(QStringLiteral("id"));
        row.amount = test.amount;
        row.childrenAmount = test.children;
        row.comparisonAmount = test.amount;
        row.comparisonChildrenAmount = test.children;
        row.showChildren = test.expanded;
        EXPECT_EQ(row.displayAmount(), test.display);
        EXPECT_EQ(row.totalAmount(), test.total);
        EXPECT_EQ(row.comparisonDisplayAmount(), test.display);
        EXPECT_EQ(row.comparisonTotalAmount(), test.total);
        // Wraps a copy of the row in a variant and takes it out again, as the layout does with the
        // objects its rows show.
        EXPECT_EQ(orv::objectFromVariant(orv::variantFromObject(std::make_shared<Row>(row))) != nullptr, true);
    }
    Row nested;
    nested.level = 2;
    EXPECT_EQ(nested.indentationSize(), QSizeF(40, 0));
}

TEST(CategorySpendingReportRowsTests, TagRowsColoursAndLayoutEquivalence)
{
    using Row = ORVCategorySpendingReportDestinationAccountSummary;
    auto parent = std::make_shared<Row>(QStringLiteral("a"));
    auto child = std::make_shared<Row>(QStringLiteral("b"));
    auto grandchild = std::make_shared<Row>(QStringLiteral("c"));
    // Two levels deep, so that colouring only the direct children would not be enough to pass.
    parent->children.append(child);
    child->children.append(grandchild);
    parent->setColor(QColor(Qt::red), false);
    EXPECT_EQ(grandchild->color, QColor(Qt::red)) << "the whole subtree takes the colour";

    // No value at all before the first tag row is added, which callers can tell apart from an
    // empty list.
    EXPECT_FALSE(parent->tagSummaries().has_value());
    auto tag = std::make_shared<ORVCategorySpendingReportTagSummary>();
    tag->tagIDs = {QStringLiteral("t1")};
    parent->addTagSummary(tag);
    parent->addTagSummary(tag);
    ASSERT_TRUE(parent->tagSummaries().has_value());
    EXPECT_EQ(parent->tagSummaries()->size(), 1) << "the same row is added once";

    Row uncategorisedA, uncategorisedB;
    // Two rows without an identifier count as equal, while a row that has one never matches a row
    // without.
    EXPECT_TRUE(uncategorisedA.isEquivalentForLayoutTo(&uncategorisedB));
    EXPECT_FALSE(parent->isEquivalentForLayoutTo(&uncategorisedA));
    // The new row has the same identifier but no children, colour or tags, so the identifier alone
    // decides.
    EXPECT_TRUE(parent->isEquivalentForLayoutTo(std::make_shared<Row>(QStringLiteral("a")).get()));
    ORVCategorySpendingReportTagSummary sameSet;
    sameSet.tagIDs = {QStringLiteral("t1")};
    // Tag rows are matched by their set of tag identifiers; one extra identifier is enough to make
    // them differ.
    EXPECT_TRUE(tag->isEquivalentForLayoutTo(&sameSet));
    sameSet.tagIDs.insert(QStringLiteral("t2"));
    EXPECT_FALSE(tag->isEquivalentForLayoutTo(&sameSet));
    // The layout asks the same through the objects its rows show.
    const ORVCLayoutRepresentedObjectEquivalence& shownRow = *parent;
    EXPECT_TRUE(shownRow.isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(std::make_shared<Row>(QStringLiteral("a")))));
    EXPECT_FALSE(shownRow.isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(child)));
    EXPECT_FALSE(shownRow.isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(tag))) << "a tag row is no category row";
    EXPECT_FALSE(shownRow.isEquivalentForLayoutToRepresentedObject(QVariant()));
    auto sameTags = std::make_shared<ORVCategorySpendingReportTagSummary>();
    sameTags->tagIDs = {QStringLiteral("t1")};
    EXPECT_TRUE(tag->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameTags)));
    EXPECT_FALSE(tag->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(parent)));
    EXPECT_EQ(parent->valueForKey(QStringLiteral("name")), QVariant(QString()));
    EXPECT_EQ(ORVCategorySpendingReportUncategorizedExpenseKey, QString::fromUtf8("\xe2\x80\xa2:_NIL_EXPENSE"));
}

TEST(CategorySpendingReportOperationTests, ATransferToAnotherOfTheUsersAccountsIsNeverSpending)
{
    // The checking account alone, as an account summary's Details report asks, with the
    // destinations left to their default: 60 moved to savings in March is a transfer.
    SpendingBook fixture;
    fixture.book.book(fixture.book.checking, fixture.book.savings, "-60", day(3, 9), QStringLiteral("To savings"));
    ASSERT_TRUE(fixture.book.save());
    const auto consumer = fixture.consumer();
    // Named here so that a row for savings, or a row with it as parent, would be recorded under a
    // name that the check below finds.
    consumer->names.insert(fixture.book.savingsID, QStringLiteral("Savings"));
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>{fixture.book.checkingID});
    ORVCAccountingReportTaxConfiguration dates;
    auto quarters = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    quarters->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 3));
    quarters->setReferenceDate(spendingTestsDate(2026, 1));
    dates.setReportDateRange(quarters);
    auto period = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    period->setPeriodIndex(0);
    dates.setDatePeriodIndexConfiguration(period);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    bars->setReferenceDate(spendingTestsDate(2026, 1));
    // The destination configuration is left as constructed, unlike the fixture's own operation,
    // which lists the categories. The report then has to leave out the user's other accounts by
    // itself.
    const auto operation = std::make_shared<ORVCategorySpendingReportOperation>(
        sources, std::make_shared<ORVCAccountingReportAccountConfiguration>(), nullptr, &dates, bars, fixture.book.usdID, consumer);
    fixture.run(operation);
    const QStringList calls = consumer->calls;
    // Searches every call, not just the rows, since savings could also turn up as a parent or in a
    // tag's line.
    for (const auto& call : calls)
        EXPECT_FALSE(call.contains(QStringLiteral("Savings"))) << call.toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("row Water Water own 30 children 0 expense parent Utilities")))
        << calls.join(QLatin1Char('\n')).toStdString();
    // The bar is checked as well because it carries no account name: a transfer counted there
    // would show only as 65 + 60 = 125.
    EXPECT_TRUE(calls.contains(QStringLiteral("bar 2026-03 income -107 expense 65")))
        << "March spends 30, 20, 10 and 5 uncategorised, not the 60 moved" << calls.join(QLatin1Char('\n')).toStdString();
}
