/*
 * Drives the plain account page and its register source against small in-memory-built books, first
 * the source joined to a table, then the whole page in a real window. The source tests load an
 * account, join source and table both ways, change the book and then look at the table's rows and
 * the source's counters, which show whether the account was read again. Edits go through the
 * table, which hands out a separate context and takes it back with or without a commit. The page
 * tests set the main context, then load a displayable item, and only then ask for the view.
 */
#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"
#include "AccountViews/ORVAccountViewsModule.h"
#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using registertest::day;

namespace {

// Six saved rows in checking and one in savings. The savings row is there to be left out: a
// register that mixed accounts would show 7 rows where the tests expect 6.
struct PageTestsBook {
    registertest::Book book;
    ORVLineItemTableLineItems rows;
    PageTestsBook()
    {
        // The day rises with n, so rows[0] is "Shop 1", the oldest, and rows[5] is "Shop 6", the
        // newest. A register sorted newest first shows them the other way round.
        for (int n = 1; n <= 6; ++n)
            rows.append(book.book(book.checking, book.groceries, "-10", day(n), QStringLiteral("Shop %1").arg(n)));
        book.book(book.savings, book.salary, "100", day(2), QStringLiteral("Elsewhere"));
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(book.save());
    }
    // Changes made on the context's queue, whose end posts the change notice.
    void change(const std::function<void()>& block) { book.moc()->performAndWait(block); }
};

} // namespace

TEST(PlainAccountRegisterSource, ChangeNoticesUpdateTheHeldRowsWithoutReadingTheAccountAgain)
{
    PageTestsBook fixture;
    auto& book = fixture.book;
    auto source = std::make_shared<ORVPlainAccountRegisterSource>(book.context, book.checking->uniqueID());
    ASSERT_TRUE(source->load());
    auto table = std::make_shared<ORVLineItemTablePrimitive>();
    // Source and table are joined in both directions: the source needs the table to pass changes
    // on, the table needs the source for its rows.
    source->setTable(table);
    table->setDataSource(source);
    EXPECT_EQ(source->fetchCount(), 1);
    EXPECT_EQ(table->numberOfLineItemsInSection(0), 6);

    ORVCAccountingLineItemRef added;
    // Day 9 is later than days 1 to 6, so the new row belongs at index 0. The book is not saved
    // here; the change notice alone has to bring the row in by the time change() returns.
    fixture.change([&] { added = book.book(book.checking, book.dining, "-3", day(9), QStringLiteral("Added")); });
    EXPECT_EQ(table->numberOfLineItemsInSection(0), 7);
    EXPECT_EQ(table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, 0}), added) << "sorted in: the newest first";

    // Moved to another account: it leaves this register.
    fixture.change([&] { fixture.rows[0]->setAccount(book.savings); });
    EXPECT_EQ(table->numberOfLineItemsInSection(0), 6);
    EXPECT_FALSE(table->indexPathForRowOfLineItem(fixture.rows[0]));

    // Deleted with its transaction.
    const auto doomed = fixture.rows[1];
    // The transaction is deleted, not the line item, so the row has to leave along with its owner.
    // The reference in doomed keeps the object alive so that its ID can still be asked for below.
    fixture.change([&] { book.moc()->deleteObject(doomed->transaction()); });
    // Seven rows less "Shop 1" and "Shop 2" leaves "Shop 3" to "Shop 6" and "Added".
    EXPECT_EQ(table->numberOfLineItemsInSection(0), 5);
    EXPECT_FALSE(source->lineItemTablePrimitiveLineItemForLineItemID(table.get(), doomed->uniqueID()));

    // A change elsewhere leaves the rows alone.
    const int applied = source->appliedChangeCount();
    fixture.change([&] { (void)book.book(book.savings, book.salary, "5", day(3), QStringLiteral("Not here")); });
    EXPECT_EQ(source->appliedChangeCount(), applied);
    EXPECT_EQ(source->fetchCount(), 1) << "the account was never read again";
}

TEST(PlainAccountRegisterSource, EditsWorkInAChildContextThatIsSavedOrDropped)
{
    PageTestsBook fixture;
    auto& book = fixture.book;
    auto source = std::make_shared<ORVPlainAccountRegisterSource>(book.context, book.checking->uniqueID());
    ASSERT_TRUE(source->load());
    auto table = std::make_shared<ORVLineItemTablePrimitive>();
    source->setTable(table);
    table->setDataSource(source);
    const auto target = fixture.rows[2];

    const auto dropped = table->beginEditingLineItems({target});
    ASSERT_TRUE(dropped);
    EXPECT_NE(dropped, book.context);
    EXPECT_EQ(source->openEditCount(), 1);
    // The edit context has its own queue, so its objects are touched only inside this block. An
    // ASSERT that fails in here leaves the lambda, not the test.
    dropped->managedObjectContext()->performAndWait([&] {
        // The target belongs to the main context. Its counterpart in the edit context is found by
        // ID, and only that one may be changed, or the memo would land in the main context at
        // once.
        const auto editable = lineItemForId(*dropped, target->uniqueID());
        ASSERT_TRUE(editable);
        ASSERT_TRUE(editable->setMemo(QStringLiteral("never kept")));
    });
    // Empty until the completion runs, which tells "never called" from "called with false". It is
    // read straight after the call, so the completion has to run before endEditingLineItems
    // returns.
    std::optional<bool> outcome;
    table->endEditingLineItems({target}, dropped, false, [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    // A dropped edit reports false even though nothing went wrong; true is kept for a commit that
    // succeeded.
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(source->openEditCount(), 0);
    EXPECT_EQ(target->memo(), QString()) << "without commit nothing reaches the main context";
    EXPECT_FALSE(book.moc()->hasChanges());

    const auto kept = table->beginEditingLineItems({target});
    ASSERT_TRUE(kept);
    kept->managedObjectContext()->performAndWait([&] {
        const auto editable = lineItemForId(*kept, target->uniqueID());
        ASSERT_TRUE(editable);
        ASSERT_TRUE(editable->setMemo(QStringLiteral("kept")));
    });
    // Cleared so that the answer of the dropped edit cannot pass for an answer to this one.
    outcome.reset();
    table->endEditingLineItems({target}, kept, true, [&](bool success) { outcome = success; });
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(target->memo(), QStringLiteral("kept"));
    EXPECT_FALSE(book.moc()->hasChanges()) << "saved through the main context into the store";
    EXPECT_EQ(source->fetchCount(), 1);
}

TEST(PlainAccountPage, AMissingAccountIsSaidInWords)
{
    PageTestsBook fixture;
    ORVPlainAccountPageViewController page;
    page.setMainContext(fixture.book.context);
    page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountSettings());
    QWidget* view = page.view();
    ASSERT_TRUE(view);
    // The label is found by its object name, so the name is part of what the page must keep, as is
    // the text.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("account-title"))->text(), QStringLiteral("No account"));
    EXPECT_FALSE(page.registerSource());
}

TEST(PlainAccountRegisterSource, AnAccountThatIsNotThereFailsInWords)
{
    PageTestsBook fixture;
    ORVPlainAccountRegisterSource source(fixture.book.context, QStringLiteral("no-such-account"));
    orv::Error error;
    EXPECT_FALSE(source.load(&error));
    EXPECT_EQ(error.code(), 4);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The account is not in this document."));
    // The missing account is noticed before any read is counted.
    EXPECT_EQ(source.fetchCount(), 0);
}

// Opened on a remembered row near the oldest end of a long register, the page shows that row, and
// its snapshot names the rows on screen with it.
TEST(PlainAccountPage, AnOpenedRowIsOnScreenAndInTheSnapshot)
{
    registertest::Book book;
    constexpr int rows = 120;
    ORVCAccountingLineItemRef remembered;
    for (int n = 0; n < rows; ++n) {
        // Four rows a day: n = 3 still falls on day 1 and n = 119 on day 30. The remembered "Shop
        // 3" thus stands near the bottom of a newest-first register.
        const auto lineItem = book.book(book.checking, book.groceries, "-1", day(1 + n / 4), QStringLiteral("Shop %1").arg(n));
        if (n == 3)
            remembered = lineItem;
    }
    ASSERT_TRUE(book.save());
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVPlainAccountPageViewController page;
    page.setMainContext(book.context);
    // The raw pointer outlives the temporary cast because book.checking holds the account too.
    page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
        std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
        QStringList{remembered->uniqueID()}, std::nullopt, false));
    QWidget* view = page.view();
    // Far too low for 120 rows, so the remembered row is visible only if the page scrolls to it.
    view->resize(900, 480);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // Events posted by showing the window are delivered first, then the layout is brought up to
    // date, then whatever the layout posted is delivered. Frames read earlier could still move.
    QCoreApplication::processEvents();
    page.layoutRootView()->updatePrimitiveLayoutIfNeeded();
    QCoreApplication::processEvents();

    const auto table = page.registerTable();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->selectedLineItems(), ORVLineItemTableLineItems{remembered});
    const auto layoutTable = table->table();
    ASSERT_TRUE(layoutTable && layoutTable->tableView());
    QScrollArea* area = nullptr;
    // Walks from the root view up through its parents and stops at the nearest scroll area.
    for (QWidget* widget = page.layoutRootView(); widget && !area; widget = widget->parentWidget())
        area = qobject_cast<QScrollArea*>(widget);
    ASSERT_TRUE(area);
    // The table's origin in viewport coordinates, negative once scrolled. With a corner y of
    // -2000, a row whose frame starts at 2100 is drawn at 100.
    const QPoint corner = layoutTable->tableView()->mapTo(area->viewport(), QPoint(0, 0));
    const QRectF viewport(area->viewport()->rect());
    const QRectF selected = layoutTable->frameForRowIndex(layoutTable->lastSelectedRowIndex()).toQRectF().translated(corner);
    // The selected row must fit whole, whereas the loop below also counts rows that are cut off at
    // an edge.
    EXPECT_TRUE(viewport.contains(selected)) << selected.top() << "–" << selected.bottom() << " in a viewport " << viewport.height() << " high";

    QStringList onScreen;
    for (quint64 row = 0; row < layoutTable->numberOfRows(); ++row) {
        if (!layoutTable->frameForRowIndex(row).toQRectF().translated(corner).intersects(viewport))
            continue;
        const auto path = layoutTable->indexPathForRowIndex(row);
        const auto lineItem = path ? table->lineItemForRowAtIndexPath(*path) : nullptr;
        // A row without a line item or transaction still adds an empty title, so that positions
        // match the snapshot's lines one for one.
        onScreen << (lineItem && lineItem->transaction() ? lineItem->transaction()->title() : QString());
    }
    // Guards the comparison below, which two empty lists would also pass.
    ASSERT_TRUE(onScreen.contains(QStringLiteral("Shop 3")));
    page.layoutRootView()->repaint(); // the page takes its snapshot as the view paints
    QStringList inSnapshot;
    // The title is the second field of a snapshot line, and section counts from 0: "a | Shop 3 |
    // b" gives "Shop 3".
    for (const QString& line : view->property(ORVWindowSnapshotLinesProperty).toStringList())
        inSnapshot << line.section(QStringLiteral(" | "), 1, 1);
    EXPECT_EQ(inSnapshot, onScreen);
    view->hide();
}
