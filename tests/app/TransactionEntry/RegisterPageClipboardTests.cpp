// Cutting, copying, pasting, deleting and dragging transactions between the registers of the
// plain account page: the page answers the register's requests with the document's changes.
#include "app/AccountViews/EditingTestPage.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include <QClipboard>
#include <QGuiApplication>

using editingtest::EditingTestsPage;

namespace {

// A second page of the same book, on another account.
struct RegisterPageClipboardSecondPage {
    RegisterPageClipboardSecondPage(registertest::Book& book, const ORVCAccountingAccountBaseRef& account)
    {
        page.setMainContext(book.context);
        page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
            std::nullopt, std::nullopt, false));
        page.view()->resize(1000, 400);
        page.view()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.view()));
        QCoreApplication::processEvents();
        page.layoutRootView()->updatePrimitiveLayoutIfNeeded();
    }
    ORVLineItemTablePrimitive& table() { return *page.registerTable(); }
    ORVPlainAccountPageViewController page;
};

// The confirmation the document would show, answered as told; records what it was asked.
struct RegisterPageClipboardConfirmation {
    bool cancel = false;
    QList<QSet<QString>> asked;
    QList<qint64> forces;
    ORVTransactionDeleteConfirmation confirmation()
    {
        return [this](QWidget*, const QSet<QString>& ids, qint64 force, const std::shared_ptr<ORVCAccountingContext>&,
                      ORVTransactionDeleteConfirmationCompletion completion) {
            asked << ids;
            forces << force;
            completion(cancel, true);
        };
    }
};

QStringList registerPageClipboardTitles(const ORVCAccountingAccountBaseRef& account)
{
    QStringList titles;
    for (const auto& lineItem : orderedLineItems(*account))
        titles << lineItem->transaction()->title();
    return titles;
}

void registerPageClipboardSelect(ORVLineItemTablePrimitive& table, const ORVLineItemTableLineItems& lineItems)
{
    table.selectLineItems(lineItems, false);
}

} // namespace

TEST(RegisterPageClipboard, CopyInOneRegisterPasteInAnotherMakesSelectedSavedCopies)
{
    EditingTestsPage checking;
    RegisterPageClipboardSecondPage savings(checking.book, checking.book.savings);
    registerPageClipboardSelect(checking.table(), {checking.rows.at(0), checking.rows.at(2)});
    ASSERT_TRUE(checking.table().performAction(ORVTransactionEntryActions::copy, nullptr));
    ASSERT_TRUE(savings.table().validateAction({ORVTransactionEntryActions::paste, nullptr}).value_or(false));
    ASSERT_TRUE(savings.table().performAction(ORVTransactionEntryActions::paste, nullptr));

    EXPECT_EQ(registerPageClipboardTitles(checking.book.savings), (QStringList{QStringLiteral("Shop 1"), QStringLiteral("Shop 3")}));
    EXPECT_EQ(savings.table().numberOfLineItems(), 2u);
    QStringList selected;
    for (const auto& lineItem : savings.table().selectedLineItems())
        selected << lineItem->transaction()->title();
    selected.sort();
    EXPECT_EQ(selected, (QStringList{QStringLiteral("Shop 1"), QStringLiteral("Shop 3")})) << "the pasted rows are selected";
    // Saved into the document's main context, and with right running balances.
    EXPECT_FALSE(checking.book.context->managedObjectContext()->hasChanges());
    const auto pasted = orderedLineItems(*checking.book.savings);
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(pasted.last()->runningBalance(), std::optional<orv::Decimal>(registertest::dec("-20")));
    EXPECT_EQ(pasted.first()->orderedSiblingLineItems().first()->account(), checking.book.groceries);
    // The copied rows stay where they were.
    EXPECT_EQ(checking.table().numberOfLineItems(), 4u);
}

TEST(RegisterPageClipboard, DeleteAndCutAskTheDocumentFirst)
{
    EditingTestsPage checking;
    RegisterPageClipboardConfirmation confirm;
    checking.page.setTransactionDeleteConfirmation(confirm.confirmation());
    const QString deletedID = checking.rows.at(1)->uniqueID();
    registerPageClipboardSelect(checking.table(), {checking.rows.at(1)});

    confirm.cancel = true;
    ASSERT_TRUE(checking.table().performAction(ORVTransactionEntryActions::deleteLineItems, nullptr));
    EXPECT_EQ(confirm.asked, QList<QSet<QString>>{QSet<QString>{deletedID}});
    EXPECT_EQ(confirm.forces, QList<qint64>{1}) << "a register row stands for its whole transaction";
    EXPECT_EQ(checking.table().numberOfLineItems(), 4u) << "cancelled: nothing goes";

    confirm.cancel = false;
    ASSERT_TRUE(checking.table().performAction(ORVTransactionEntryActions::deleteLineItems, nullptr));
    EXPECT_EQ(checking.table().numberOfLineItems(), 3u);
    EXPECT_FALSE(lineItemForId(*checking.book.context, deletedID));
    EXPECT_EQ(registerPageClipboardTitles(checking.book.checking),
              (QStringList{QStringLiteral("Shop 1"), QStringLiteral("Shop 3"), QStringLiteral("Shop 4")}));
    EXPECT_FALSE(checking.book.context->managedObjectContext()->hasChanges());
    const auto left = orderedLineItems(*checking.book.checking);
    EXPECT_EQ(left.last()->runningBalance(), std::optional<orv::Decimal>(registertest::dec("-30")));

    // Cut: the row is on the clipboard and gone from the register; pasting puts it back.
    registerPageClipboardSelect(checking.table(), {checking.rows.at(3)});
    ASSERT_TRUE(checking.table().performAction(ORVTransactionEntryActions::cut, nullptr));
    EXPECT_EQ(checking.table().numberOfLineItems(), 2u);
    EXPECT_TRUE(checking.table().selectedLineItems().isEmpty());
    ASSERT_TRUE(checking.table().performAction(ORVTransactionEntryActions::paste, nullptr));
    EXPECT_EQ(registerPageClipboardTitles(checking.book.checking),
              (QStringList{QStringLiteral("Shop 1"), QStringLiteral("Shop 3"), QStringLiteral("Shop 4")}));
}

TEST(RegisterPageClipboard, WithoutAConfirmationNothingIsDeleted)
{
    const ORVTransactionDeleteConfirmation saved = ORVPlainAccountPageViewController::defaultTransactionDeleteConfirmation();
    ORVPlainAccountPageViewController::setDefaultTransactionDeleteConfirmation({});
    {
        EditingTestsPage checking;
        registerPageClipboardSelect(checking.table(), {checking.rows.at(0)});
        ASSERT_TRUE(checking.table().performAction(ORVTransactionEntryActions::deleteLineItems, nullptr));
        EXPECT_EQ(checking.table().numberOfLineItems(), 4u);
        EXPECT_EQ(checking.table().selectedLineItems(), ORVLineItemTableLineItems{checking.rows.at(0)});
    }
    ORVPlainAccountPageViewController::setDefaultTransactionDeleteConfirmation(saved);
}

TEST(RegisterPageClipboard, RowsDroppedOnAnotherRegisterAreCopiedThere)
{
    EditingTestsPage checking;
    // A register with a row: the host's table takes drops over rows.
    checking.book.book(checking.book.card, checking.book.dining, "-7", registertest::day(20), QStringLiteral("Lunch"));
    ASSERT_TRUE(checking.book.save());
    RegisterPageClipboardSecondPage card(checking.book, checking.book.card);
    ORVMLayoutTablePrimitive& from = *checking.table().table();
    ORVMLayoutTablePrimitive& to = *card.table().table();
    ORVMLayoutTableDraggingInfo info;
    for (quint64 row : {0u, 1u})
        info.items << *from.pasteboardItemForRowIndex(row);
    EXPECT_EQ(to.validateDrop(info, 0, ORVMLayoutTableDropAbove), Qt::CopyAction);
    ASSERT_TRUE(to.performDragOperation(info, 0, ORVMLayoutTableDropAbove));
    EXPECT_EQ(registerPageClipboardTitles(checking.book.card).size(), 3);
    EXPECT_EQ(card.table().numberOfLineItems(), 3u);
    // Onto their own register the rows stay as they are.
    EXPECT_FALSE(from.performDragOperation(info, 0, ORVMLayoutTableDropAbove));
    EXPECT_EQ(checking.table().numberOfLineItems(), 4u);
    // Text alone is no drop.
    ORVMLayoutTableDraggingInfo text;
    text.items << ORVMPasteboardItem{{QStringLiteral("text/plain"), "Shop"}};
    EXPECT_EQ(to.validateDrop(text, 0, ORVMLayoutTableDropAbove), Qt::IgnoreAction);
}
