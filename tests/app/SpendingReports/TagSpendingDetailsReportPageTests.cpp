// The tag details page in a window of the spending book's engine with the tags of the tag reports'
// book: Groceries 40 (10 January, Travel) and 60 (20 March, Travel and Work), Home 10 (3 March,
// Trip, another tag: the document refuses a second tag named "travel") and Water 30 (14 February,
// Work). The subtitle, the sections that carry
// the tags (each tagged line item once, categories without one left out), the category and row
// drill-downs, the export of both sides, and a picture.
#include "Reports/ORVReportsModule.h"
#include "SpendingReports/Controllers/ORVTagSpendingDetailsReportViewController.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"
#include "app/SpendingReports/SpendingTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using spendingtest::noon;

namespace {

using TagDetailsPage = ORVTagSpendingDetailsReportViewController;

// Stands in for the application delegate while it lives and keeps each item a page asks to
// navigate to, so a drill-down can be checked without opening another page. Create it after the
// page is shown and before the action under test.
class TagDetailsNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    TagDetailsNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    // The earlier delegate is put back, so recorders have to be destroyed in the reverse of the
    // order they were made in.
    ~TagDetailsNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        // True is returned to the sender although nothing is opened; the item is just kept.
        return true;
    }
    ORVCAccountingReportDefinitionRef definition(qsizetype index) const
    {
        // value() gives a default item for an index out of range, so a missing navigation ends in
        // the caller's check of the definition and not in a crash.
        return ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
    }

private:
    ORVMResponder* m_previous;
};

// Turns an id set into text that can be compared. The ids are sorted because a QSet has no fixed
// order: {b, a} and {a, b} both give "a+b".
QString tagDetailsIDs(const ORVCAccountingReportIDSet& ids)
{
    // An unset filter differs from an empty one: the first gives "all", the second an empty text.
    if (!ids)
        return QStringLiteral("all");
    QStringList sorted(ids->cbegin(), ids->cend());
    sorted.sort();
    return sorted.join(QLatin1Char('+'));
}

// Owns the book, the window on the book's engine and the page in it. A test calls show() once and
// then reads the page; `publishes` goes on counting, so a later refresh has to be measured against
// an earlier count.
struct TagDetailsWindow {
    spendingtest::SpendingBook spending;
    std::unique_ptr<reporttest::EngineWindow> window;
    TagDetailsPage* page = new TagDetailsPage;
    int publishes = 0;

    TagDetailsWindow()
    {
        auto& b = spending.book;
        // 3 March is the Home purchase of 10 and 14 February the Water bill of 30, both paid from
        // Checking. The spending book leaves them untagged, so tags are added here and saved
        // before a page reads them.
        tagOnChecking(noon(2026, 3, 3), {b.trip});
        tagOnChecking(noon(2026, 2, 14), {spending.work});
        EXPECT_TRUE(b.save());
        ORVApplicationEnvironment environment;
        ORVReportsModule::registerModule(environment);
        ORVSpendingReportsModule::registerModule(environment);
        window = std::make_unique<reporttest::EngineWindow>(b.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        // The page is both sender and context, so the connection ends with it and the lambda can't
        // run for a page that is gone.
        QObject::connect(page, &TagDetailsPage::resultsPublished, page, [this] { ++publishes; });
    }
    ~TagDetailsWindow()
    {
        // Posted events are delivered while the page, the window and the counter still exist. The
        // window then goes before the book, whose engine it was built on.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    // Tags the category lines of the Checking transaction of the day.
    void tagOnChecking(const orv::Date& date, const QList<std::shared_ptr<ORVCAccountingTag>>& tags)
    {
        auto& b = spending.book;
        ORVCAccountingLineItemRef own;
        b.perform([&] {
            for (const auto& object : b.checking->lineItems()) {
                const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object);
                // The date must equal the booked instant exactly, which holds because both come
                // from noon(). Were there two Checking transactions on a day, the last one met
                // would be taken, so use this for days with a single one.
                if (line && line->transaction() && line->transaction()->date() == date)
                    own = line;
            }
        });
        // Checked outside the lambda, so that a failure leaves this method before the null line
        // reaches tag().
        ASSERT_TRUE(own);
        spending.tag(own, tags);
    }
    // Takes over accounts, quarter, period index and currency from the spending book's report,
    // without the comparison, and adds the tag filter. The bar range is not taken over, so a
    // drill-down that has bars must have chosen them itself.
    ORVCAccountingReportDefinitionRef definition(const QSet<QString>& tagIDs) const
    {
        const auto shown = spending.configuration(false);
        auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
        configuration->setSourceAccounts(shown->sourceAccounts());
        configuration->setDestinationAccounts(shown->destinationAccounts());
        configuration->setReportDateRange(shown->reportDateRange());
        configuration->setDatePeriodIndexConfiguration(shown->datePeriodIndexConfiguration());
        configuration->setCurrencyID(shown->currencyID());
        auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
        tags->setIncludedTagIDs(tagIDs);
        configuration->setTagConfiguration(tags);
        return ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(configuration);
    }
    // The two tags are Travel and Trip. They sit on different purchases, so a report over both
    // covers Groceries and Home.
    QSet<QString> bothTravels() const { return {spending.travelID, spending.book.tripID}; }
    bool show(const ORVCAccountingReportDefinitionRef& definition)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        // One publish is not enough by itself: operations still pending could publish again and
        // change what the test reads.
        return processEventsUntil([&] { return publishes >= 1 && window->pendingOperations() == 0; });
    }
    // Writes each section as name, rows and total, for example "Home [2026-03-03 -10] -10". Days
    // are taken in UTC, as they were booked, so the text does not change with the machine's time
    // zone.
    static QStringList describe(const TagDetailsPage::SectionList& sections)
    {
        QStringList text;
        for (const auto& section : sections) {
            QStringList rows;
            for (const auto& row : section->lineItemSummaries)
                rows << QStringLiteral("%1 %2").arg(row->date->toQDateTime().toUTC().date().toString(Qt::ISODate),
                                                    row->amount.amount ? row->amount.amount->toString() : QStringLiteral("unavailable"));
            text << QStringLiteral("%1 [%2] %3").arg(section->name, rows.join(QStringLiteral("; ")), section->amount.amount->toString());
        }
        return text;
    }
    // Formats with the page's own formatter and currency, so expected texts follow the machine's
    // locale. It reads page->currency(), so call it after show().
    QString money(const char* amount) const
    {
        return orvCategoryTransactionReportAmountText({dec(amount), {}},
                                                      ORVCategoryTransactionReportPageReads::amountFormatter(page->currency()));
    }
    // Builds an expected export line with the same writer the page uses, so separators and quoting
    // agree and just the cells are compared.
    static QString line(const QStringList& cells, qint64 type = 0)
    {
        ORVFTabularDataWriter writer(type);
        for (const QString& cell : cells)
            writer.writeColumnValue(cell, 1);
        return writer.string().value_or(QString());
    }
};

} // namespace

TEST(TagSpendingDetailsReportPageTests, OnlyTheTaggedLineItemsByCategoryWithTheirTotals)
{
    TagDetailsWindow report;
    ASSERT_TRUE(report.show(report.definition(report.bothTravels())));
    auto* page = report.page;
    // With two tags in the filter the subtitle names one and counts the rest; with the single tag
    // further down it is just "#Travel".
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("reportSubtitle")).toString(), QStringLiteral("#Travel and 1 more"));
    // Groceries adds up to -40 - 60 = -100. Water is left out because its only tag, Work, is not
    // in the filter, and the -10 for Home comes in through Trip.
    EXPECT_EQ(TagDetailsWindow::describe(page->expenseAccounts()),
              (QStringList{"Food:Groceries [2026-01-10 -40; 2026-03-20 -60] -100", "Home [2026-03-03 -10] -10"}))
        << "the 20 March purchase once; Food and the untagged categories not shown";
    EXPECT_TRUE(page->incomeAccounts().isEmpty());
    // The section totals together: -100 - 10 = -110. No income line carries either tag, so the
    // other total is a real zero and not a missing amount.
    EXPECT_EQ(page->expensesTotal().amount, dec("-110"));
    EXPECT_EQ(page->incomeTotal().amount, dec("0"));
    EXPECT_TRUE(page->showExpenseSection());
    EXPECT_FALSE(page->showIncomeSection());
    EXPECT_TRUE(page->sortDescriptors().isEmpty()) << "no sort until a header is clicked";
    page->toggleSortTransactions(QStringLiteral("title"));
    // One click on the title header gives three sort keys, with the check number ahead of the
    // title and the note.
    EXPECT_EQ(page->sortDescriptors(),
              (ORVCategoryTransactionRowOrder::Descriptors{
                  {QStringLiteral("checkNumber"), true}, {QStringLiteral("title"), true}, {QStringLiteral("note"), true}}));
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("SpendingReports/tag-details"));
    EXPECT_FALSE(picture.picture.isEmpty());

    // A second window with its own book, so the sorting above can't affect it. Without Trip in the
    // filter the Home section disappears.
    TagDetailsWindow travel;
    ASSERT_TRUE(travel.show(travel.definition({travel.spending.travelID})));
    EXPECT_EQ(travel.page->ownerValueForKey(QStringLiteral("reportSubtitle")).toString(), QStringLiteral("#Travel"));
    EXPECT_EQ(TagDetailsWindow::describe(travel.page->expenseAccounts()),
              (QStringList{"Food:Groceries [2026-01-10 -40; 2026-03-20 -60] -100"}));
}

TEST(TagSpendingDetailsReportPageTests, ACategoryOpensItsDetailsWithTheReportsTagsSourcesAndCurrency)
{
    TagDetailsWindow report;
    ASSERT_TRUE(report.show(report.definition(report.bothTravels())));
    TagDetailsNavigationRecorder recorder;
    const auto& s = report.spending;
    // value(0) gives null for an empty list, which the next check catches before the pointer is
    // used.
    const auto groceries = report.page->expenseAccounts().value(0);
    ASSERT_TRUE(groceries);
    report.page->showCategoryDetails(groceries);
    ASSERT_EQ(recorder.items.size(), 1);
    const auto definition = recorder.definition(0);
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    const auto opened = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition->configuration());
    ASSERT_TRUE(opened && opened->destinationAccounts() && opened->tagConfiguration() && opened->sourceAccounts());
    // Just Groceries itself is opened, without its parent Food, though the section's name shows
    // both.
    EXPECT_EQ(tagDetailsIDs(opened->destinationAccounts()->includedAccountIDs()), s.book.groceriesID);
    // With the uncategorised sides left on, the opened page could take in lines that belong to no
    // category, such as the 25 of 16 February.
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(opened->destinationAccounts()->includeUncategorizedIncome());
    QStringList tags(report.bothTravels().cbegin(), report.bothTravels().cend());
    tags.sort();
    EXPECT_EQ(tagDetailsIDs(opened->tagConfiguration()->includedTagIDs()), tags.join(QLatin1Char('+')));
    QStringList sources{s.book.checkingID, s.visaID};
    sources.sort();
    EXPECT_EQ(tagDetailsIDs(opened->sourceAccounts()->includedAccountIDs()), sources.join(QLatin1Char('+')));
    EXPECT_EQ(opened->currencyID(), s.book.usdID);
    // The tag report was built without a bar range, so these bars were chosen by the drill-down.
    ASSERT_TRUE(opened->barDateRange() && opened->barDateRange()->recurrenceRule());
    EXPECT_EQ(opened->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitMonth)) << "monthly bars for a quarter";
    // Compared by value: configuration() makes new objects at each call, so the pointers would
    // differ.
    EXPECT_EQ(*opened->reportDateRange(), *s.configuration(false)->reportDateRange());

    ASSERT_EQ(groceries->lineItemSummaries.size(), 2);
    // The first row is the purchase of 10 January paid with Visa, so opening it has to lead to the
    // Visa account and not to the category.
    report.page->showLineItemDetails(groceries->lineItemSummaries.first());
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(ORVPrimaryAccountPresenterFactory::primaryAccountIDForDisplayableItem(recorder.items.at(1)), s.visaID);
}

TEST(TagSpendingDetailsReportPageTests, TheExportWritesTheExpenseRowsThenTheIncomeRowsInSevenColumns)
{
    TagDetailsWindow report;
    auto& b = report.spending.book;
    // A refund of salary tagged Travel: an income line item carrying the tag.
    report.spending.tag(b.book(b.checking, b.salary, "200", noon(2026, 2, 20), QStringLiteral("Per diem")), {report.spending.travel});
    ASSERT_TRUE(b.save());
    ASSERT_TRUE(report.show(report.definition({report.spending.travelID})));
    auto* page = report.page;
    EXPECT_TRUE(page->showIncomeSection());
    // The same section id has to be passed to the name and write calls below.
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0), QVariantList{QStringLiteral("tagData")});
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("tagData")), QStringLiteral("Transaction Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString(QLatin1String("")));
    // Dates are formatted in the short style for the current locale, so the expected cells hold on
    // machines with other settings.
    const auto date = [](int month, int day) {
        return ORVFDateFormatter::localizedStringFromDate(noon(2026, month, day), ORVFDateFormatter::Style::Short,
                                                          ORVFDateFormatter::Style::None);
    };
    ORVFTabularDataWriter writer(0);
    page->fileExportControllerWriteSection(nullptr, QStringLiteral("tagData"), 0, writer);
    // The split also checks the line breaks: four lines are expected, and a break after the last
    // one would add an empty fifth entry.
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // The filter is Travel alone, so the Home purchase is missing. The expenses come first
    // although the income row of 20 February is dated before the purchase of 20 March.
    const QStringList expected = {
        TagDetailsWindow::line({"Date", "Chk #", "Transaction Payee", "Note", "Account", "Category", "Amount"}),
        TagDetailsWindow::line({date(1, 10), QString(), "Corner Market", QString(), "Visa", "Food:Groceries", report.money("-40")}),
        TagDetailsWindow::line({date(3, 20), QString(), "CORNER MARKET.", QString(), "Visa", "Food:Groceries", report.money("-60")}),
        TagDetailsWindow::line({date(2, 20), QString(), "Per diem", QString(), "Checking", "Salary", report.money("200")}),
    };
    EXPECT_EQ(lines, expected) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST(TagSpendingDetailsReportPageTests, ASupersededOrCancelledRunChangesNothingShown)
{
    TagDetailsWindow report;
    ASSERT_TRUE(report.show(report.definition(report.bothTravels())));
    auto* page = report.page;
    // Holding the shared pointer keeps the first run alive after the page has moved on to another,
    // so it can still be called below.
    const auto shownRun = page->currentRun();
    const int before = report.publishes;
    page->refreshDataForReportRootConfiguration(page->reportDefinition());
    // `publishes` is already above zero from show(), so the wait compares it with the count taken
    // just before the refresh.
    ASSERT_TRUE(processEventsUntil([&] { return report.publishes > before && report.window->pendingOperations() == 0; }));
    // Without a new run the calls below would go to the run on show, and nothing would have been
    // superseded.
    ASSERT_NE(page->currentRun(), shownRun);
    const int publishes = report.publishes;
    ORVCategoryTransactionReportLineItemValues late;
    late.destinationAccountID = QStringLiteral("late");
    late.expenseAccount = true;
    late.amount = {dec("5"), {}};
    // The old run gets a full set of calls ending in success, as if its operation had finished
    // late. The page must ignore it because it is no longer the current run.
    shownRun->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("late"), QStringLiteral("Late"),
                                                                       {dec("5"), {}}, true);
    shownRun->transactionReportOperationProcessLineItem(nullptr, late);
    shownRun->transactionReportOperationDidFinishProcessing(nullptr, true);
    const auto current = page->currentRun();
    late.destinationAccountID = QStringLiteral("partial");
    // The opposite case: the run is the current one, but it ends with false, so the rows gathered
    // so far must not be shown.
    current->transactionReportOperationBeginProcessDestinationAccount(nullptr, QStringLiteral("partial"), QStringLiteral("Partial"),
                                                                      {dec("5"), {}}, true);
    current->transactionReportOperationProcessLineItem(nullptr, late);
    current->transactionReportOperationDidFinishProcessing(nullptr, false);
    // Both checks that follow expect that nothing happened, so posted events are delivered first;
    // otherwise a wrong publish could arrive after the test had looked.
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    EXPECT_EQ(report.publishes, publishes);
    EXPECT_EQ(TagDetailsWindow::describe(page->expenseAccounts()),
              (QStringList{"Food:Groceries [2026-01-10 -40; 2026-03-20 -60] -100", "Home [2026-03-03 -10] -10"}));
    EXPECT_TRUE(page->showExpenseSection());
}
