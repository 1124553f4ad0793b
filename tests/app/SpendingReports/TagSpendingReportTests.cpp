// The tag spending calculation and the tag summary page over the spending book with more tags:
// Groceries 40 (10 January, Travel) and 60 (20 March, Travel and Work), Home 10 (3 March, Trip),
// Water 30 (14 February, Work), and in Q4 2025 Groceries 80 (20 December, Travel). The calls per
// category and period with a recording consumer, the tag limit and cancellation; the run's rows
// merged by upper-cased name with their tag ids united; the page's rows, totals, sorting,
// drill-down and export.
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/Controllers/ORVTagSpendingReportViewController.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"
#include "SpendingReports/Presenters/ORVTagSpendingReportOperation.h"
#include "SpendingReports/Presenters/ORVTagSpendingReportRun.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using spendingtest::noon;

namespace {

// The day is taken in UTC, as the periods are set, so midnight on 1 January does not turn into 31
// December in zones west of it. An open end of a period gives "none".
QString tagTestsDay(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("none");
}

// The spending book with the two extra tags, used without a window by the operation's tests and
// inside TagReportWindow by the page's tests.
struct TagBook {
    spendingtest::SpendingBook spending;

    TagBook()
    {
        auto& b = spending.book;
        // These two tags give Trip a category of its own (Home) and put Work in two categories
        // (Groceries and Water), so the page has rows to merge.
        tagOnChecking(noon(2026, 3, 3), {b.trip});
        tagOnChecking(noon(2026, 2, 14), {spending.work});
        EXPECT_TRUE(b.save());
    }
    void tagOnChecking(const orv::Date& date, const QList<std::shared_ptr<ORVCAccountingTag>>& tags)
    {
        auto& b = spending.book;
        ORVCAccountingLineItemRef own;
        // The lines are looked up inside perform(), on the book's own context, and just the match
        // is carried out of it.
        b.perform([&] {
            for (const auto& object : b.checking->lineItems()) {
                const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
                if (line && line->transaction() && line->transaction()->date() == date)
                    own = line;
            }
        });
        // The test has to stop here if no Checking transaction lies at that instant, since tag()
        // goes through the line it is given.
        ASSERT_TRUE(own);
        spending.tag(own, tags);
    }
    // Leaving `tags` out sets no tag configuration at all, so there is no limit. Passing a set,
    // even an empty one, does set a limit.
    std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration> configuration(bool comparison,
                                                                                const std::optional<QSet<QString>>& tags = {}) const
    {
        const auto shown = spending.configuration(comparison);
        auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
        configuration->setSourceAccounts(shown->sourceAccounts());
        configuration->setDestinationAccounts(shown->destinationAccounts());
        configuration->setReportDateRange(shown->reportDateRange());
        configuration->setDatePeriodIndexConfiguration(shown->datePeriodIndexConfiguration());
        configuration->setCurrencyID(shown->currencyID());
        if (tags) {
            auto limit = std::make_shared<ORVCAccountingReportTagConfiguration>();
            limit->setIncludedTagIDs(*tags);
            configuration->setTagConfiguration(limit);
        }
        return configuration;
    }
    // Makes recorded calls readable. A null id gives "nil" and an unknown id is returned as it is,
    // so an unexpected account or tag stands out in a failed comparison.
    QString name(const QString& id) const
    {
        const auto& s = spending;
        const QHash<QString, QString> names = {{s.homeID, "Home"},     {s.waterID, "Water"}, {s.book.groceriesID, "Groceries"},
                                               {s.travelID, "Travel"}, {s.workID, "Work"},   {s.book.tripID, "Trip"}};
        return id.isNull() ? QStringLiteral("nil") : names.value(id, id);
    }
};

// Writes each call of the operation as one line of text, so that a test can compare order and
// content together. A star marks the calls of the comparison pass.
class TagRecordingConsumer : public ORVTagSpendingReportOperationConsumer {
public:
    QStringList calls;
    // Must be set before the operation starts: calling an empty std::function throws.
    std::function<QString(const QString&)> name;
    // Cancels the operation when this tag arrives.
    QString cancelAtTag;

    void tagSpendingReportOperationBeginProcessing(ORVTagSpendingReportOperation*, const std::optional<orv::Date>& startDate,
                                                   const std::optional<orv::Date>& endDate, bool comparison,
                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        // For the first quarter of 2026 this gives "begin 2026-01-01..2026-04-01 USD"; the end is
        // the first day after the period.
        calls << QStringLiteral("begin%1 %2..%3 %4")
                     .arg(comparison ? QStringLiteral("*") : QString(), tagTestsDay(startDate), tagTestsDay(endDate),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    void tagSpendingReportOperationProcessTag(ORVTagSpendingReportOperation* operation, const QString& tagName,
                                              const ORVReportAmount& amount, const QSet<QString>& tagIDs, const QSet<QString>& lineItemIDs,
                                              const QString& destinationAccountID, bool comparison) override
    {
        QStringList tags;
        for (const auto& id : tagIDs)
            tags << name(id);
        // The ids arrive in a set without a fixed order, so the names are sorted before they are
        // joined.
        tags.sort();
        // Groceries under Travel gives "tag Groceries Travel 100 [Travel] x2": category, tag,
        // amount, tag ids and the number of line items.
        calls << QStringLiteral("tag%1 %2 %3 %4 [%5] x%6")
                     .arg(comparison ? QStringLiteral("*") : QString(), name(destinationAccountID), tagName,
                          amount.amount ? amount.amount->toString() : QStringLiteral("unavailable"), tags.join(QLatin1Char(',')))
                     .arg(lineItemIDs.size());
        // The call is recorded first and the operation cancelled from inside its own callback, so
        // the tag that triggers the cancellation is still in the list.
        if (tagName == cancelAtTag)
            operation->cancel();
    }
    void tagSpendingReportOperationDidFinishProcessing(ORVTagSpendingReportOperation*, bool finished) override
    {
        calls << (finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }
};

QVariant tagTestsRun(TagBook& fixture, const std::shared_ptr<ORVTagSpendingReportOperation>& operation)
{
    // The operation gets a private-queue context from the book's engine before it starts, apart
    // from the context the fixture writes with.
    operation->setParentContext(
        fixture.spending.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
    // The operation is started directly and not through a queue, and its result is read on the
    // next line, so it has to finish inside this call.
    operation->start();
    return operation->operationResult();
}

std::shared_ptr<TagRecordingConsumer> tagTestsConsumer(const TagBook& fixture)
{
    auto consumer = std::make_shared<TagRecordingConsumer>();
    // The lambda keeps a reference to the fixture, so the fixture must outlive the consumer; the
    // tests declare it first.
    consumer->name = [&fixture](const QString& id) { return fixture.name(id); };
    return consumer;
}

std::shared_ptr<ORVTagSpendingReportOperation>
tagTestsOperation(const TagBook& fixture, const std::shared_ptr<ORVCAccountingReportTagSpendingConfiguration>& configuration,
                  const std::shared_ptr<TagRecordingConsumer>& consumer)
{
    // Period 0 is the quarter of the configuration's reference date, and -1 the quarter before it.
    // The comparison index is set here on the operation whatever the configuration says about
    // comparing.
    auto operation = std::make_shared<ORVTagSpendingReportOperation>(configuration, 0, fixture.spending.book.usdID, consumer);
    operation->setComparisonPeriodIndex(-1);
    return operation;
}

} // namespace

TEST(TagSpendingReportOperationTests, EveryCategorysTagsPerPeriodWithTheirLineItems)
{
    TagBook fixture;
    const auto consumer = tagTestsConsumer(fixture);
    EXPECT_EQ(tagTestsRun(fixture, tagTestsOperation(fixture, fixture.configuration(false), consumer)), QVariant(true));
    QStringList calls = consumer->calls;
    // At least the two "begin" lines and the "finish" line must be there before first() and last()
    // are read.
    ASSERT_GE(calls.size(), 3);
    EXPECT_EQ(calls.first(), QStringLiteral("begin 2026-01-01..2026-04-01 USD"));
    EXPECT_EQ(calls.last(), QStringLiteral("finish YES"));
    // The position splits the list into the two passes. It must be above zero because the report's
    // own pass comes first.
    const qsizetype comparisonAt = calls.indexOf(QStringLiteral("begin* 2025-10-01..2026-01-01 USD"));
    ASSERT_GT(comparisonAt, 0) << "the comparison pass runs without a comparison period" << calls.join(QLatin1Char('\n')).toStdString();
    // Within a pass the nodes come in the engine's order: compare them as sets.
    QStringList report = calls.mid(1, comparisonAt - 1);
    // Leaves out the "begin*" line and the closing "finish": with eight calls and "begin*" at
    // index 5, 8 - 5 - 2 = 1 call remains.
    QStringList comparison = calls.mid(comparisonAt + 1, calls.size() - comparisonAt - 2);
    report.sort();
    comparison.sort();
    // The purchase of 20 March appears under Travel (40 + 60 = 100, two line items) and again
    // under Work (60, one). Spending arrives as a positive amount here; the run turns the sign for
    // the page.
    EXPECT_EQ(report,
              (QStringList{"tag Groceries Travel 100 [Travel] x2", "tag Groceries Work 60 [Work] x1", "tag Home Trip 10 [Trip] x1",
                           "tag Water Work 30 [Work] x1"}))
        << calls.join(QLatin1Char('\n')).toStdString();
    // December's 80 is the one tagged purchase of the earlier quarter, so the salary and interest
    // there produce no call.
    EXPECT_EQ(comparison, (QStringList{"tag* Groceries Travel 80 [Travel] x1"}));

    // Limited to Work: Work only.
    const auto work = tagTestsConsumer(fixture);
    // The purchase of 20 March also carries Travel, but the limit works on the tags delivered and
    // not just on the line items, so no Travel call may come.
    tagTestsRun(fixture, tagTestsOperation(fixture, fixture.configuration(false, QSet<QString>{fixture.spending.workID}), work));
    QStringList tags;
    for (const auto& call : work->calls)
        if (call.startsWith(QLatin1String("tag")))
            tags << call;
    tags.sort();
    EXPECT_EQ(tags, (QStringList{"tag Groceries Work 60 [Work] x1", "tag Water Work 30 [Work] x1"}));
}

TEST(TagSpendingReportOperationTests, CancelledInAPassFinishesWithNoAndNothingFurther)
{
    TagBook fixture;
    const auto consumer = tagTestsConsumer(fixture);
    // Work is on Groceries and on Water, so whichever category comes first triggers the
    // cancellation, still within the first pass.
    consumer->cancelAtTag = QStringLiteral("Work");
    // A cancelled operation leaves an invalid result, which sets it apart from the true of a
    // finished one.
    EXPECT_FALSE(tagTestsRun(fixture, tagTestsOperation(fixture, fixture.configuration(false), consumer)).isValid());
    ASSERT_FALSE(consumer->calls.isEmpty());
    // The consumer is told about the end even after a cancellation, so a run can rely on this call
    // to know that no more tags follow.
    EXPECT_EQ(consumer->calls.last(), QStringLiteral("finish NO"));
    EXPECT_FALSE(consumer->calls.contains(QStringLiteral("begin* 2025-10-01..2026-01-01 USD"))) << "no comparison pass";
}

TEST(TagSpendingReportRunTests, NamesDifferingInCaseMakeOneRowWithEveryTagAndDistinctLineItems)
{
    // The run is fed by hand with a null operation, so merging can be checked with made-up ids and
    // without a book.
    auto run = std::make_shared<ORVTagSpendingReportRun>();
    std::optional<ORVTagSpendingReportResults> published;
    // Set before the first call, because the results are handed over through this function once
    // the run finishes.
    run->didFinish = [&](const ORVTagSpendingReportResults& results) { published = results; };
    run->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("Travel"), {dec("100"), {}}, {"t1"}, {"a", "b"},
                                              QStringLiteral("groceries"), false);
    run->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("travel"), {dec("10"), {}}, {"t2"}, {"c"}, QStringLiteral("home"),
                                              false);
    // Line item "a" was already delivered under Groceries. Its amount is added again, but its id
    // must not raise the count.
    run->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("Travel"), {dec("5"), {}}, {"t1"}, {"a"}, QStringLiteral("water"),
                                              false);
    // "b" is also one of Travel's line items, which makes the total count differ from the number
    // of distinct items.
    run->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("Work"), {dec("60"), {}}, {"w"}, {"b"}, QStringLiteral("groceries"),
                                              false);
    // A third spelling, this time from the comparison pass: it must land in the same row but in
    // the comparison figures.
    run->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("TRAVEL"), {dec("80"), {}}, {"t1"}, {"d"},
                                              QStringLiteral("groceries"), true);
    run->tagSpendingReportOperationDidFinishProcessing(nullptr, true);
    // The results are waited for through the event loop, since they need not be there when the
    // finishing call returns.
    ASSERT_TRUE(processEventsUntil([&] { return published.has_value(); }));
    ASSERT_EQ(published->tags.size(), 2);
    const auto travel = published->tags.at(0);
    EXPECT_EQ(travel->title, QStringLiteral("Travel")) << "titled as first delivered";
    EXPECT_EQ(travel->displayTitle(), QStringLiteral("#Travel"));
    EXPECT_EQ(travel->tagIDs, (QSet<QString>{"t1", "t2"})) << "every merged tag, for the drill-down";
    // The amounts arrive as 100, 10 and 5 and are shown as spending: -(100 + 10 + 5) = -115.
    EXPECT_EQ(travel->amount.amount, dec("-115"));
    // The ids are {a, b}, {c} and {a}, which unite to three.
    EXPECT_EQ(travel->count(), 3) << "distinct line items";
    EXPECT_EQ(travel->comparisonAmount.amount, dec("-80"));
    EXPECT_EQ(travel->comparisonCount(), 1);
    // -115 for Travel and -60 for Work.
    EXPECT_EQ(published->totalAmount.amount, dec("-175"));
    // The sum of the row counts, 3 + 1, although just three different line items were delivered.
    EXPECT_EQ(published->totalCount, 4) << "a line item with two tags counts in both rows";
    EXPECT_EQ(published->comparisonTotalCount, 1);
    // A row equals itself for layout and differs from another tag's row; the object is wrapped in
    // a variant because that is what the comparison takes.
    EXPECT_TRUE(travel->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(travel)));
    EXPECT_FALSE(travel->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(published->tags.at(1))));

    // A cancelled run publishes nothing.
    auto cancelled = std::make_shared<ORVTagSpendingReportRun>();
    bool heard = false;
    cancelled->didFinish = [&](const ORVTagSpendingReportResults&) { heard = true; };
    cancelled->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("Late"), {dec("1"), {}}, {"l"}, {"x"}, QString(), false);
    cancelled->tagSpendingReportOperationDidFinishProcessing(nullptr, false);
    // Events are delivered before looking, so that a result posted by mistake would have been
    // heard.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(heard);
}

namespace {

// Takes the application delegate's place for its lifetime and collects the items the page wants
// opened, so the test can read the report behind a row.
class TagNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    TagNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    // The delegate found at construction comes back here; otherwise the router would go on
    // pointing at a destroyed recorder.
    ~TagNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

// The tag summary page in a window on the fixture's engine. After show() a test compares rows()
// and exported() with literal figures, while money() and line() build the texts that depend on
// locale and format.
struct TagReportWindow {
    TagBook fixture;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVTagSpendingReportViewController* page = new ORVTagSpendingReportViewController;
    int publishes = 0;

    TagReportWindow()
    {
        ORVApplicationEnvironment environment;
        ORVReportsModule::registerModule(environment);
        ORVSpendingReportsModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(fixture.spending.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        QObject::connect(page, &ORVTagSpendingReportViewController::resultsPublished, page, [this] { ++publishes; });
    }
    ~TagReportWindow()
    {
        // Events still in the queue are delivered while the page can receive them; after that the
        // window is closed off before the fixture and its engine go.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    bool show(bool comparison)
    {
        // The comparison flag travels in the configuration, and the page decides from it whether
        // the comparison columns are shown and exported.
        const auto definition =
            ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(fixture.configuration(comparison));
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        // The first publish must have come and the window must have no operation left, so that the
        // rows read afterwards are final.
        return processEventsUntil([&] { return publishes >= 1 && window->pendingOperations() == 0; });
    }
    // Each row as title, amount/count and comparison amount/count, for example "#Travel -100/2
    // -80/1". The order is the page's own, so these lists check the sorting too.
    QStringList rows() const
    {
        QStringList text;
        for (const auto& row : page->tags())
            text << QStringLiteral("%1 %2/%3 %4/%5")
                        .arg(row->displayTitle(), row->amount.amount->toString())
                        .arg(row->count())
                        .arg(row->comparisonAmount.amount->toString())
                        .arg(row->comparisonCount());
        return text;
    }
    QString money(const char* amount) const
    {
        // Uses the formatting of the page itself, with its currency, which is known once the
        // report has loaded.
        return orvCategoryTransactionReportAmountText({dec(amount), {}},
                                                      ORVCategoryTransactionReportPageReads::amountFormatter(page->currency()));
    }
    QStringList exported(qint64 type = 0) const
    {
        ORVFTabularDataWriter writer(type);
        page->fileExportControllerWriteSection(nullptr, QStringLiteral("tagData"), type, writer);
        // A failed write splits into a single empty line, so the tests check the number of lines
        // before they read one by index.
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    }
    static QString line(const QStringList& cells)
    {
        ORVFTabularDataWriter writer(0);
        for (const QString& cell : cells)
            writer.writeColumnValue(cell, 1);
        // The expected line goes through the same kind of writer as the export, so a tab or quote
        // rule need not be spelled out in the tests.
        return writer.string().value_or(QString());
    }
};

} // namespace

TEST(TagSpendingReportPageTests, RowsTotalsAndSortingWithTheComparisonPeriod)
{
    TagReportWindow report;
    ASSERT_TRUE(report.show(true));
    auto* page = report.page;
    // Rows start sorted by title. Work is 60 for Groceries plus 30 for Water, one row from two
    // categories; tags without spending in the earlier quarter show a zero.
    EXPECT_EQ(report.rows(), (QStringList{"#Travel -100/2 -80/1", "#Trip -10/1 0/0", "#Work -90/2 0/0"}));
    // The rows are added up as shown: -100 - 10 - 90 = -200. The tagged purchases themselves come
    // to 140, because the 60 of 20 March is in two rows.
    EXPECT_EQ(page->results().totalAmount.amount, dec("-200"));
    EXPECT_EQ(page->results().totalCount, 5) << "the 20 March line item in both rows";
    EXPECT_EQ(page->results().comparisonTotalAmount.amount, dec("-80"));
    EXPECT_EQ(page->results().comparisonTotalCount, 1);
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("totalAmountText")).toString(), report.money("-200"));
    page->toggleSortTags(QStringLiteral("title"));
    EXPECT_EQ(report.rows().value(0), QStringLiteral("#Work -90/2 0/0")) << "the same key reverses the order";
    // A new key starts from its own order: -100, -90, -10, so the largest spending stands first.
    page->toggleSortTags(QStringLiteral("amount"));
    EXPECT_EQ(report.rows(), (QStringList{"#Travel -100/2 -80/1", "#Work -90/2 0/0", "#Trip -10/1 0/0"}));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("tagsSortedByAmount")).toBool());

    // Five columns with the comparison period, titles without the number sign.
    const QStringList lines = report.exported();
    // The header and three rows; the total has no line of its own.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(
        lines.at(0),
        TagReportWindow::line({"Tag", "Comparison Count", page->shortComparisonDateRangeString(), "Count", page->shortDateRangeString()}));
    // Travel is the first row after the sort by amount, so the export follows the order on the
    // page. The comparison columns come before those of the period.
    EXPECT_EQ(lines.at(1), TagReportWindow::line({"Travel", "1", report.money("-80"), "2", report.money("-100")}));
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("SpendingReports/tag-summary-comparison"));
    ASSERT_FALSE(picture.picture.isEmpty());
    QFile dump(picture.dump);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    // The dump written with the picture is read as text, so the headers can be looked for without
    // comparing images.
    const QString controls = QString::fromUtf8(dump.readAll());
    // The comparison columns' headers are shown while the report compares.
    EXPECT_TRUE(controls.contains(QStringLiteral("\"%1\"").arg(page->shortComparisonDateRangeString()))) << controls.toStdString();
    EXPECT_TRUE(controls.contains(QStringLiteral("\"%1\"").arg(page->shortDateRangeString())));

    // A row opens the tag details over its tags.
    TagNavigationRecorder recorder;
    // The row is read by index next, so an empty page must stop the test here.
    ASSERT_GE(page->tags().size(), 1) << "the row opened";
    page->showTagDetails(page->tags().at(0));
    ASSERT_EQ(recorder.items.size(), 1);
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.at(0));
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportType(), ORVCAccountingTagSpendingDetailsReportType);
    const auto opened = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(definition->configuration());
    ASSERT_TRUE(opened && opened->tagConfiguration() && opened->tagConfiguration()->includedTagIDs());
    // Travel is still at the top after the sort by amount. Its row came from the one tag, so the
    // details are limited to that id alone.
    EXPECT_EQ(*opened->tagConfiguration()->includedTagIDs(), QSet<QString>{report.fixture.spending.travelID});
}

TEST(TagSpendingReportPageTests, WithoutAComparisonTheExportHasThreeColumns)
{
    TagReportWindow report;
    ASSERT_TRUE(report.show(false));
    const QStringList lines = report.exported();
    ASSERT_EQ(lines.size(), 4);
    // Without a comparison its count and amount columns are both left out, which takes the five
    // columns down to three.
    EXPECT_EQ(lines.at(0), TagReportWindow::line({"Tag", "Count", report.page->shortDateRangeString()}));
    // The rows are in title order, so Work is the last of the four lines.
    EXPECT_EQ(lines.at(3), TagReportWindow::line({"Work", "2", report.money("-90")}));
    EXPECT_EQ(report.page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("tagData")), QStringLiteral("Tag Data"));
}

TEST(TagSpendingReportPageTests, ASupersededOrCancelledRunChangesNothingShown)
{
    TagReportWindow report;
    ASSERT_TRUE(report.show(true));
    auto* page = report.page;
    // The shared pointer keeps this run usable after the refresh has replaced it.
    const auto shownRun = page->currentRun();
    ASSERT_TRUE(shownRun);
    // Taken before the refresh, since the count is already at least one from show() and a wait for
    // one would end at once.
    const int before = report.publishes;
    page->refreshDataForReportRootConfiguration(page->reportDefinition());
    ASSERT_TRUE(processEventsUntil([&] { return report.publishes > before && report.window->pendingOperations() == 0; }));
    // The refresh uses the same definition and still has to start a new run, or the next calls
    // would not reach a superseded one.
    ASSERT_NE(page->currentRun(), shownRun);
    const int publishes = report.publishes;
    shownRun->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("Late"), {dec("5"), {}}, {"late"}, {"x"}, QString(), false);
    // A late success from the replaced run: the page has to tell runs apart and not just trust the
    // flag.
    shownRun->tagSpendingReportOperationDidFinishProcessing(nullptr, true);
    const auto current = page->currentRun();
    current->tagSpendingReportOperationProcessTag(nullptr, QStringLiteral("Partial"), {dec("5"), {}}, {"partial"}, {"y"}, QString(), false);
    // The current run ends as cancelled, so "Partial" must not be added to the rows even though
    // the run is the right one.
    current->tagSpendingReportOperationDidFinishProcessing(nullptr, false);
    // Events get the chance to arrive before the count and the rows are compared with what was
    // shown earlier.
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_EQ(report.rows(), (QStringList{"#Travel -100/2 -80/1", "#Trip -10/1 0/0", "#Work -90/2 0/0"}));
}
