// The Find page in a window of a document's engine: the setters' refresh rules, the sections and
// the status line of a search, the "Searching…" state, the empty states, a superseded search's
// late delivery, an edit saved through the table (the page refreshed, the new amount shown), the
// keyboard (the search field focused first, Return), and pictures of each state.
#include "Search/Controllers/ORVSearchViewController.h"
#include "app/AccountViews/RegisterTableDriving.h"
#include "app/Search/SearchTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using searchtest::SearchBook;

namespace {

// The page is created here and handed to the window as its content, and later use goes through the
// plain pointer, which is valid only while the window lives. The book reference is bound to the
// fixture, so the fixture has to stay declared before it.
struct SearchPage {
    SearchBook fixture;
    reporttest::Book& book = fixture.book;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVSearchViewController* page = new ORVSearchViewController;

    SearchPage()
    {
        // The layout elements are registered before the page enters a window and is laid out. The
        // displayable item comes last, when the page already has its window, size and engine, so
        // loading it can start the first refresh.
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(860, 560);
        window->window()->show();
        page->loadDataForDisplayableItem(ORVSearchPresenterFactory::makeDisplayableItemForSearch());
    }
    // The window, and the page with it, goes before the book whose engine it works on. The
    // members' order would give the same result; keep it so if members are added.
    ~SearchPage() { window.reset(); }

    // Every search has ended and no refresh waits.
    bool quiet()
    {
        // All three conditions are needed. After a setter the refresh may still be waiting, so the
        // count of searches alone could read zero too early, and a search that has ended for the
        // page may still sit in the window's queue.
        return processEventsUntil(
            [&] { return page->searchesInProgress() == 0 && !page->needsRefreshData() && window->pendingOperations() == 0; });
    }
    // "Account: title amount, … | …" as the table's data source answers.
    QString shown()
    {
        QStringList sections;
        const auto source = page->tableSource();
        // The data source is asked directly, without a table, so the text shows what the page
        // holds and not what is drawn. Without sections the result is an empty string.
        for (qint64 section = 0; section < source->numberOfSectionsForLineItemTablePrimitive(nullptr); ++section) {
            QStringList rows;
            const auto lineItems =
                source->lineItemTablePrimitiveLineItemsForSection(nullptr, section).value_or(ORVLineItemTableLineItems());
            // Titles and amounts are read on the page's own context, to which these line items
            // belong, and copied into strings before the block ends.
            page->context()->performBlockAndWait([&] {
                for (const auto& lineItem : lineItems)
                    rows << lineItem->transaction()->title() + QStringLiteral(" ") + lineItem->transactionAmount()->toString();
            });
            sections << source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, section).toString() + QStringLiteral(": ")
                    + rows.join(QStringLiteral(", "));
        }
        return sections.join(QStringLiteral(" | "));
    }
};

// Sections are separated by a bar, and rows within an account run from newest to oldest: 3 + 1 + 1
// rows make the 5 results in 3 accounts that the status line reports.
const char* const searchPageRentResults =
    "Checking: Rent savings -100, Rent February -100, Rent January -95 | Euro Account: Rent Euro -99 | savings: Rent refund 105";

} // namespace

TEST(SearchPageTests, FindsTheMatchingTransactionsInOneSectionPerAccount)
{
    SearchPage search;
    // Loading the page starts a refresh of its own. Waiting for it first keeps its end from mixing
    // with the searches the test starts.
    ASSERT_TRUE(search.quiet());
    EXPECT_FALSE(search.page->hasSearchCriteria());
    EXPECT_EQ(search.shown(), QString());
    apptest::renderWidget(search.window->window(), QStringLiteral("Search/search-empty"));

    search.page->setSearchString(QStringLiteral("rent"));
    ASSERT_TRUE(search.quiet());
    EXPECT_EQ(search.shown(), QString::fromUtf8(searchPageRentResults));
    EXPECT_EQ(search.page->resultsSummaryString(), QStringLiteral("Found 5 results in 3 accounts"));
    EXPECT_TRUE(search.page->hasSearchResults());
    ASSERT_TRUE(search.page->resultsTablePrimitive());
    EXPECT_EQ(search.page->resultsTablePrimitive()->numberOfSections(), 3);
    apptest::renderWidget(search.window->window(), QStringLiteral("Search/search-three-sections"));

    // An amount range narrows the same text to the amounts from 99 to 100 (by magnitude).
    search.page->setMinAmount(reporttest::dec("99"));
    search.page->setMaxAmount(reporttest::dec("100"));
    ASSERT_TRUE(search.quiet());
    // January's 95 lies below 99 and the refund's 105 above 100, so one row leaves Checking and
    // the savings section goes away altogether, header included. The limits 99 and 100 themselves
    // are included.
    EXPECT_EQ(search.shown(), QStringLiteral("Checking: Rent savings -100, Rent February -100 | Euro Account: Rent Euro -99"));

    // The amount limits stay set while the text changes, so this search has both. Its deliveries
    // bring no hits, and those empty results must remove the rows of the search before.
    search.page->setSearchString(QStringLiteral("nothing like this"));
    ASSERT_TRUE(search.quiet());
    EXPECT_EQ(search.shown(), QString()) << "every section emptied, quarter by quarter";
    EXPECT_EQ(search.page->resultsSummaryString(), QStringLiteral("Found 0 results in 0 accounts"));
    apptest::renderWidget(search.window->window(), QStringLiteral("Search/search-no-results"));
}

TEST(SearchPageTests, TheStatusLineSaysSearchingUntilTheLastDeliveryAndTheEnd)
{
    SearchPage search;
    ASSERT_TRUE(search.quiet());
    QStringList whileDelivering;
    bool pictured = false;
    // Connected after the first wait, so only changes made by the search below are recorded. The
    // status line is read inside the signal, as it stands at each delivery; after the wait it
    // would already have its final form.
    QObject::connect(search.page, &ORVSearchViewController::resultsChanged, search.page, [&] {
        whileDelivering << search.page->resultsSummaryString();
        if (!pictured && search.page->searchesInProgress() > 0) {
            pictured = true;
            // The signal comes before the page has been laid out again, so the layout is brought
            // up to date by hand for the picture to show the new rows.
            search.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            apptest::renderWidget(search.window->window(), QStringLiteral("Search/search-searching"));
        }
    });
    search.page->setSearchString(QStringLiteral("rent"));
    ASSERT_TRUE(search.quiet());
    // The newest quarter brings the transfer and the euro rent, 2 results in 2 accounts. The older
    // one adds February, January and the refund, which makes 5 in 3. The last delivery still says
    // searching, because the operation has not ended yet; the exact list also proves that no
    // further change was signalled.
    EXPECT_EQ(whileDelivering,
              (QStringList{QStringLiteral("Searching… 2 results in 2 accounts"), QStringLiteral("Searching… 5 results in 3 accounts")}))
        << "the newest quarter first, then the older one merged in";
    EXPECT_EQ(search.page->resultsSummaryString(), QStringLiteral("Found 5 results in 3 accounts"));
}

TEST(SearchPageTests, TheSettersStartASearchOnlyWhenTheInputChanged)
{
    SearchPage search;
    ASSERT_TRUE(search.quiet());
    struct Step {
        const char* name;
        std::function<void(ORVSearchViewController*)> change;
        qint64 searches;
    };
    // The steps run on one page and build on each other: each starts from the input the step
    // before it left, so their order cannot be changed freely. Amounts are compared by value, so
    // 50.00 over 50 starts nothing.
    const Step steps[] = {
        {"a text", [](auto* page) { page->setSearchString(QStringLiteral("rent")); }, 1},
        {"the same text in other letter case", [](auto* page) { page->setSearchString(QStringLiteral("Rent")); }, 0},
        {"the field cleared", [](auto* page) { page->setSearchString(QString()); }, 1},
        {"an empty text over an empty one", [](auto* page) { page->setSearchString(QStringLiteral("")); }, 0},
        {"a lowest amount", [](auto* page) { page->setMinAmount(reporttest::dec("50")); }, 1},
        {"the same lowest amount", [](auto* page) { page->setMinAmount(reporttest::dec("50.00")); }, 0},
        {"another lowest amount", [](auto* page) { page->setMinAmount(reporttest::dec("60")); }, 1},
        {"no lowest amount", [](auto* page) { page->setMinAmount(std::nullopt); }, 1},
        {"no lowest amount over none", [](auto* page) { page->setMinAmount(std::nullopt); }, 0},
        {"no highest amount over none", [](auto* page) { page->setMaxAmount(std::nullopt); }, 1},
    };
    for (const Step& step : steps) {
        const qint64 before = search.page->searchesStarted();
        step.change(search.page);
        // The count is read only once the page is quiet, because a search may start later than the
        // setter returns. As the counter keeps growing, each step looks at the difference.
        ASSERT_TRUE(search.quiet()) << step.name;
        EXPECT_EQ(search.page->searchesStarted() - before, step.searches) << step.name;
    }
    EXPECT_FALSE(search.page->hasSearchCriteria());
    EXPECT_EQ(search.shown(), QString()) << "no criteria: the list ends up empty";
}

TEST(SearchPageTests, ASupersededSearchsLateDeliveryIsIgnored)
{
    SearchPage search;
    search.page->setSearchString(QStringLiteral("rent"));
    ASSERT_TRUE(search.quiet());
    // Kept to tell the old search from the new one: the test only compares this pointer and hands
    // it back to the page.
    ORVSearchOperation* superseded = search.page->searchOperation();
    search.page->setSearchString(QStringLiteral("rent refund"));
    ASSERT_TRUE(search.quiet());
    // Without this the test would prove nothing: if both pointers were equal, the delivery below
    // would count as one of the current search.
    ASSERT_NE(search.page->searchOperation(), superseded);
    const QString shown = search.shown();
    EXPECT_EQ(shown, QStringLiteral("savings: Rent refund 105"));
    // A delivery of the old search that arrives now changes nothing.
    search.page->searchOperationDidFindResults(
        superseded, {{QStringLiteral("Checking"), search.book.checkingID, {search.fixture.januaryRent->objectID()}}},
        reporttest::monthStart(1), reporttest::monthStart(4));
    // Had the delivery been accepted, a Checking section with January's rent would now stand
    // beside the savings one.
    EXPECT_EQ(search.shown(), shown);
}

namespace {

// The page with the editing entry point installed as the module does, driven as a person does.
struct SearchPageEditing : RegisterTableDriving<SearchPageEditing> {
    SearchPage search;

    // The entry point is shared by all tables, not held by this page, so it is set before a row is
    // opened and taken back in the destructor, or it would still be in place for later tests.
    SearchPageEditing() { ORVTransactionEntryEditing::installEditEntryPoint(); }
    ~SearchPageEditing()
    {
        // An edit's end is handed back on the next turn: let it land while the page is alive.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        ORVLineItemTablePrimitiveController::setEditEntryPoint({});
    }
    // Dereferenced without a check, so a search with results has to have created the table before
    // this or anything that drives the table is called.
    ORVLineItemTablePrimitive& table() { return *search.page->resultsTablePrimitive(); }
    // Posted events run first, since they may start a refresh; then the page comes to rest and is
    // laid out, and a second turn handles what the layout posted. A failed ASSERT leaves only this
    // function, and the test goes on.
    void layout()
    {
        ASSERT_TRUE(apptest::waitForPostedEvents());
        search.quiet();
        search.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        ASSERT_TRUE(apptest::waitForPostedEvents());
    }
    quint64 rowOfFirstLineItem()
    {
        const auto lineItems = table().lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
        // The table counts its rows across sections, so the line item is turned into an index path
        // and that into a row. An empty or unanswered first section gives the not-found value,
        // which the test checks before it clicks.
        return lineItems.isEmpty() ? ORVCLayoutNotFound
                                   : table().table()->rowIndexForIndexPath(table().indexPathForRowOfLineItem(lineItems.first()));
    }
};

} // namespace

TEST(SearchPageTests, ARowEditedInPlaceAndSavedShowsItsNewAmount)
{
    SearchPageEditing fixture;
    // This text matches a single transaction, so the first line item of the first section is
    // certain to be the one edited.
    fixture.search.page->setSearchString(QStringLiteral("rent euro"));
    fixture.layout();
    ASSERT_EQ(fixture.search.shown(), QStringLiteral("Euro Account: Rent Euro -99"));
    ASSERT_TRUE(fixture.search.page->resultsTablePrimitive() && fixture.tableView());
    const quint64 row = fixture.rowOfFirstLineItem();
    ASSERT_NE(row, ORVCLayoutNotFound);
    // The click selects the row, and Return then acts on the selection, so the order of the two
    // matters.
    QTest::mouseClick(fixture.tableView(), Qt::LeftButton, {}, fixture.rowCenter(row));
    QTest::keyClick(fixture.tableView(), Qt::Key_Return);
    fixture.layout();
    ASSERT_TRUE(fixture.controller().isEditingTransaction()) << "Return opens the selected row";
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    // The amount is typed without a sign into the field for decreases, and the line item then
    // holds -120.
    SearchPageEditing::type(editor->decreaseField(), QStringLiteral("120"));
    apptest::renderWidget(fixture.search.window->window(), QStringLiteral("Search/search-row-editing"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    // The editor closing and the page's refresh are separate steps: first wait for the edit to
    // end, then let layout bring the page to rest before reading the rows.
    ASSERT_TRUE(processEventsUntil([&] { return !fixture.controller().isEditingTransaction(); }));
    fixture.layout();
    EXPECT_EQ(fixture.search.shown(), QStringLiteral("Euro Account: Rent Euro -120")) << "committed and the page refreshed";
    // What reached the store.
    const auto stored =
        fixture.search.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    QString amount;
    QString euroID;
    // Only the id, a plain string, crosses from the book's context to the new one; each object is
    // read on its own context.
    fixture.search.book.perform([&] { euroID = fixture.search.fixture.euroRent->uniqueID(); });
    stored->performBlockAndWait([&] {
        // If the line item is not found, the amount stays empty and the comparison below fails
        // instead of a null reference being read.
        if (const auto lineItem = lineItemForId(*stored, euroID))
            amount = lineItem->transactionAmount()->toString();
    });
    EXPECT_EQ(amount, QStringLiteral("-120"));
}

TEST(SearchPageTests, TheSearchFieldTakesTheFocusTypingSearchesAndEscapeClears)
{
    SearchPage search;
    ASSERT_TRUE(search.quiet());
    // Qt reports a focus widget only for an active window, so the window is made active before the
    // page is asked to place the focus.
    QApplication::setActiveWindow(search.window->window());
    ASSERT_TRUE(search.page->selectInitialFirstResponder());
    ASSERT_TRUE(processEventsUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    // Held on to because the keys below are sent to this very widget, wherever the focus may go
    // after Return.
    QWidget* field = QApplication::focusWidget();
    QTest::keyClicks(field, QStringLiteral("refund"));
    QTest::keyClick(field, Qt::Key_Return);
    // Typing and Return may start more than one search, so the test waits for rest and looks only
    // at the final state.
    ASSERT_TRUE(search.quiet());
    EXPECT_EQ(search.page->searchString(), QStringLiteral("refund"));
    EXPECT_EQ(search.shown(), QStringLiteral("savings: Rent refund 105"));

    // Escape in the search field clears it, and the list empties.
    QTest::keyClick(field, Qt::Key_Escape);
    ASSERT_TRUE(search.quiet());
    // Three places must agree after Escape: the page's search text, the text in the field and the
    // list. A page that cleared its own text alone would leave the old word in the field.
    EXPECT_EQ(search.page->searchString(), QString());
    EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), QString()) << "the field shows the cleared text";
    EXPECT_EQ(search.shown(), QString());
}
