// The account page as the registry makes it for an account item: the item's selection and
// expanded split applied to the register, the register scrolling sideways when the page is
// narrower than its rows; and which item types get the page.
#include "app/AccountViews/AccountPageTestWindow.h"
#include "app/Support/AppTestLayoutFaults.h"

#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

using accountpagetest::day;
using accountpagetest::PageWindow;

// Books seven rows, opens the page through the registry's factory on an item naming one row to
// select and one split to expand, then shrinks the window to test sideways scrolling. The second
// half reuses the loaded register, so the steps depend on their order.
TEST(PrimaryAccountPageRegistry, ShowsTheItemsAccountWithItsSelectionAndExpansion)
{
    // Declared first so that it is destroyed last, after the page fixture and the item.
    accountpagetest::PageServices services;
    ORVViewController* made = ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(
        QStringLiteral("com.orvworks.tallora.displayable.account"));
    // The cast gives null both for a missing controller and for one of another class, so the
    // assertion below covers both.
    auto* page = dynamic_cast<ORVPrimaryAccountViewController*>(made);
    ASSERT_TRUE(page) << "account items open the account page";
    PageWindow fixture(page);
    auto& book = fixture.book;
    ORVCAccountingLineItemRef fourth;
    for (int n = 1; n <= 6; ++n) {
        const auto row = book.book(book.checking, book.groceries, "-10", day(3, n), QStringLiteral("Shop %1").arg(n));
        // The fourth of six rows is neither first nor last, so a register that merely selected an
        // end row would not pass.
        if (n == 4)
            fourth = row;
    }
    // One transaction over two categories, -12 and -8; the register is expected to count it as a
    // single row.
    const auto split = book.book(book.checking, {book.groceries, book.salary}, {"-12", "-8"}, day(3, 7), QStringLiteral("Split shop"));
    ASSERT_TRUE(book.save());
    ORVDisplayableItem item;
    // The item is filled in through a reference and used right after, so the callback must have
    // run by the time perform returns.
    book.perform([&] {
        item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
            QStringList{fourth->uniqueID()}, QStringList{split->uniqueID()}, false);
    });
    ASSERT_TRUE(fixture.show(item));
    const auto table = page->registerTable();
    ASSERT_TRUE(table && table->loaded());
    // Six shops plus the split shop make 7.
    EXPECT_EQ(table->numberOfLineItems(), 7u);
    EXPECT_EQ(table->selectedLineItems().size(), 1);
    EXPECT_EQ(fixture.uniqueID(table->selectedLineItems().value(0)), fixture.uniqueID(fourth));
    // The split is looked up again by ID in the page's main context, and that line item is the one
    // the table controller is asked about.
    const auto shownSplit = lineItemForId(*page->mainContext(), fixture.uniqueID(split));
    ASSERT_TRUE(shownSplit);
    EXPECT_TRUE(table->tableController() && table->tableController()->isLineItemSplitExpanded(shownSplit)) << "expanded as the item asks";
    // Once used, the request must be gone, so that a later pass has nothing left to expand again.
    EXPECT_FALSE(fixture.registerAspect()->lineItemIDsToExpand()) << "the expansion is applied once";
    EXPECT_TRUE(page->selectedLineItemsTotalDescription().startsWith(QStringLiteral("1 of 7 selected: ")))
        << page->selectedLineItemsTotalDescription().toStdString();
    const auto files = apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-register"));
    EXPECT_FALSE(files.picture.isEmpty());

    // Narrower than the rows need, the register scrolls sideways: the rows keep their least width.
    const double least = table->minimumRowWidth();
    // Guards the resize below: if the rows fitted into 300, there would be nothing to scroll and
    // the checks after it would prove nothing.
    ASSERT_GT(least, 300.0);
    fixture.window->window()->resize(300, 400);
    ASSERT_TRUE(fixture.refreshNow());
    auto* area = qobject_cast<QScrollArea*>(page->view());
    ASSERT_TRUE(area);
    // This is the scrolled content, not the visible area: with a least width of 500, say, it must
    // stay at 500 or more inside the 300 wide window.
    EXPECT_GE(double(page->layoutRootView()->width()), least);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0) << "the rest of the row is reached by scrolling";
    // The page's insets come on top of the rows' least width: the register and the buttons above
    // it stay within the page.
    const QStringList outside = apptest::layoutFaults(page->layoutRootView()).filter(QStringLiteral("lies outside"));
    // Only faults whose text contains "lies outside" count here; other layout faults do not fail
    // this test.
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QLatin1Char('\n')).toStdString();
}

// "Open Account" from another register: the item names a line item and asks for its editor.
TEST(PrimaryAccountPageRegistry, AnItemAskingForTheEditorOpensItOnItsLineItem)
{
    accountpagetest::PageServices services;
    ORVTransactionEntryEditing::installEditEntryPoint(); // as the program's start-up does
    auto* page = dynamic_cast<ORVPrimaryAccountViewController*>(
        ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(
            QStringLiteral("com.orvworks.tallora.displayable.account")));
    ASSERT_TRUE(page);
    PageWindow fixture(page);
    auto& book = fixture.book;
    book.book(book.checking, book.groceries, "-10", day(3, 1), QStringLiteral("First"));
    // With two rows booked, the selection check below can tell the requested row from the other
    // one.
    const auto second = book.book(book.checking, book.groceries, "-20", day(3, 2), QStringLiteral("Second"));
    ASSERT_TRUE(book.save());
    ORVDisplayableItem item;
    // Unlike the first test, no expansion list is given (nullopt) and the last argument is true,
    // which asks for the editor.
    book.perform([&] {
        item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
            QStringList{second->uniqueID()}, std::nullopt, true);
    });
    ASSERT_TRUE(fixture.show(item));
    const auto table = page->registerTable();
    ASSERT_TRUE(table && table->loaded() && table->tableController());
    // The editor need not be open when show returns, so events are processed until it is.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return table->tableController()->isEditingTransaction(); }))
        << "the editor opens on the chosen line item";
    ASSERT_EQ(table->selectedLineItems().size(), 1);
    EXPECT_EQ(fixture.uniqueID(table->selectedLineItems().value(0)), fixture.uniqueID(second));
    // Editing has to end before the refresh; otherwise the last check would see the first editor
    // still open rather than a reopened one.
    ORVTransactionEntryEditing::discardEditing(*table);
    ASSERT_TRUE(fixture.refreshNow());
    // Posted events are drained first, since a reopening still waiting in the queue would slip
    // past the check below.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(table->tableController()->isEditingTransaction()) << "a later refresh does not open it again";
}

TEST(PrimaryAccountPageRegistry, AccountAndMortgageItemsGetThePageAssetItemsThePlaceholder)
{
    accountpagetest::PageServices services;
    // accountPage tells whether the controller must be an ORVPrimaryAccountViewController; false
    // only rules that class out.
    struct Case {
        const char* type;
        bool accountPage;
    };
    // All four types share the "displayable.account" beginning, so that prefix alone cannot
    // decide: the mortgage type gets the page, while the asset type and the real-estate type
    // beneath it do not.
    const QList<Case> cases = {
        {"com.orvworks.tallora.displayable.account", true},
        {"com.orvworks.tallora.displayable.account.liability.mortgage-or-heloc", true},
        {"com.orvworks.tallora.displayable.account.asset", false},
        {"com.orvworks.tallora.displayable.account.asset.real-estate", false},
    };
    for (const Case& entry : cases) {
        // No window is built around these controllers, so the unique_ptr deletes each one at the
        // end of its turn.
        std::unique_ptr<ORVViewController> made(
            ORVDisplayableItemPresenterFactory::sharedFactory().makeContentViewControllerForDisplayableItemType(
                QString::fromLatin1(entry.type)));
        // Null must be ruled out first: casting it gives null again, which would count as a match
        // for the asset types.
        ASSERT_TRUE(made) << entry.type;
        EXPECT_EQ(dynamic_cast<ORVPrimaryAccountViewController*>(made.get()) != nullptr, entry.accountPage) << entry.type;
    }
}
