// The register's clipboard commands: what reaches the pasteboard, what the data source is asked,
// which rows stay selected, and the keys of the table that send them.
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace registertest;

namespace {

// A source of one section that answers deletion and insertion requests as told and records them.
class ClipboardTestSource : public Source {
public:
    // These switches are read at each call, not once at set-up, so a test can change the answers
    // after the register has been built.
    bool offersDeletion = true;
    bool offersInsertion = true;
    bool acceptsDeletion = true;
    QStringList deletionCommands;
    QList<ORVLineItemTableLineItems> deletionRequests;
    QStringList insertionCommands;
    // One entry is kept per request, so a paste with nothing to insert still adds an empty list
    // and can be told from a paste that did not ask at all.
    QList<QList<std::shared_ptr<ORVLineItemDescriptor>>> insertionRequests;
    std::weak_ptr<ORVLineItemTablePrimitive> table;

    bool implementsDeletionRequests() const override { return offersDeletion; }
    void lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive* register_, const ORVLineItemTableLineItems& lineItems,
                                                           const QString& command, const ORVLineItemTableCompletion& completion) override
    {
        // The request is recorded before it is answered, so a refused deletion shows up in both
        // lists as well.
        deletionCommands << command;
        deletionRequests << lineItems;
        if (acceptsDeletion) {
            for (const auto& lineItem : lineItems)
                sections[0].removeAll(lineItem);
            // The table is reloaded before the completion runs. By the time the register hears
            // that the deletion was accepted, its rows are already those that remain, and a new
            // selection can be found among them.
            register_->reloadAllSections();
        }
        // The completion is called before this method returns, so a test can check the selection
        // straight after performAction() without running the event loop.
        completion(acceptsDeletion);
    }
    bool implementsInsertionRequests() const override { return offersInsertion; }
    void lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(ORVLineItemTablePrimitive*,
                                                                           const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                                                           const QString& command,
                                                                           const ORVLineItemTableCompletion&) override
    {
        // An insertion is only recorded: the completion is not called and the sections stay as
        // they were, so the paste tests check what was asked and not a changed table.
        insertionCommands << command;
        insertionRequests << descriptors;
    }
};

// A book, a source over its line items and a laid out register, held together for one test. The
// members are destroyed in reverse order, so the view goes before the source and the book it
// shows.
struct ClipboardTestRegister {
    explicit ClipboardTestRegister(int rows)
    {
        source = std::make_shared<ClipboardTestSource>();
        ORVLineItemTableLineItems lineItems;
        // Dated one a day, so that the register's date order (newest first) is known.
        for (int index = 0; index < rows; ++index)
            lineItems << book.book(book.checking, book.groceries, "-1", day(index + 1), QStringLiteral("Row %1").arg(index));
        // All rows go into section 0, the only section that the source deletes from and that
        // titleOfRow() reads.
        source->sections = {lineItems};
        view = std::make_unique<View>(ORVLineItemStyleRegister, source);
        view->table->setSortedColumns({ORVLineItemTableColumnDate}, true);
        view->table->updateSortDescritporsWithSortColumns({ORVLineItemTableColumnDate}, true);
        view->layOut();
    }
    ORVLineItemTablePrimitive& table() { return *view->table; }
    QString titleOfRow(quint64 row)
    {
        // The row is a position in the sorted table and not the number in the title "Row n", so
        // tests ask for the title here instead of working it out. A row without a line item gives
        // a null string.
        const auto lineItem = table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, row});
        return lineItem ? lineItem->transaction()->title() : QString();
    }
    QStringList selectedTitles()
    {
        QStringList titles;
        for (const auto& lineItem : table().selectedLineItems())
            titles << lineItem->transaction()->title();
        return titles;
    }
    void selectRows(const ORVCLayoutIndexSet& rows)
    {
        // Rows are chosen by number in the layout table first. The nullopt that follows does not
        // clear them: the copy test still gets three items after choosing rows 1, 2 and 4.
        view->layoutTable()->setSelectedRowIndexes(rows);
        table().setSelectedLineItems(std::nullopt);
    }
    bool perform(const QString& action) { return table().performAction(action); }
    // A missing answer counts as disabled, so a false result does not tell an action that was
    // refused from one the table does not know.
    bool enabled(const QString& action) { return table().validateAction({action, nullptr}).value_or(false); }

    Book book;
    std::shared_ptr<ClipboardTestSource> source;
    std::unique_ptr<View> view;
};

QList<ORVMPasteboardItem> clipboardTestItems()
{
    // The clipboard is shared by all tests of the process, which is why tests that count its items
    // or expect it to be empty clear it first.
    return ORVMLayoutTablePasteboard::itemsFromMimeData(QGuiApplication::clipboard()->mimeData());
}

} // namespace

TEST(LineItemTableClipboard, CopyOfThreeRowsPutsThreeItems)
{
    ClipboardTestRegister reg(5);
    // The gap between rows 2 and 4 makes sure that the chosen rows are copied and not the range
    // they span.
    reg.selectRows({1, 2, 4});
    ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::copy));
    const QList<ORVMPasteboardItem> items = clipboardTestItems();
    ASSERT_EQ(items.size(), 3);
    QStringList titles;
    for (const ORVMPasteboardItem& item : items) {
        const auto descriptor = ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item);
        ASSERT_TRUE(descriptor);
        titles << descriptor->transactionDescriptor->title;
        // Two missing formats would compare equal too. The next check, which needs the title
        // inside the text, rules that out.
        EXPECT_EQ(item.value(QStringLiteral("text/plain")), item.value(QStringLiteral("text/tab-separated-values")));
        EXPECT_TRUE(QString::fromUtf8(item.value(QStringLiteral("text/plain"))).contains(descriptor->transactionDescriptor->title));
    }
    // The lists are compared in order, so the items have to follow the order in which the register
    // reports its selection.
    EXPECT_EQ(titles, reg.selectedTitles());
    EXPECT_TRUE(reg.source->deletionRequests.isEmpty()); // copy changes nothing
}

TEST(LineItemTableClipboard, ARefusedCutKeepsSelectionAndRowAndAnAcceptedOneSelectsNothing)
{
    ClipboardTestRegister reg(4);
    reg.source->acceptsDeletion = false;
    reg.selectRows({2});
    const QString title = reg.titleOfRow(2);
    // Starting from an empty clipboard, the one item found below can only come from the refused
    // cut.
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::cut));
    EXPECT_EQ(reg.source->deletionCommands, QStringList{QStringLiteral("cut:")});
    EXPECT_EQ(reg.selectedTitles(), QStringList{title});
    EXPECT_EQ(reg.titleOfRow(2), title);
    ASSERT_EQ(clipboardTestItems().size(), 1); // the pasteboard already holds the row

    reg.source->acceptsDeletion = true;
    // No row is selected again here: the second cut works on the selection that the refused one
    // left in place.
    ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::cut));
    EXPECT_TRUE(reg.selectedTitles().isEmpty());
    EXPECT_EQ(reg.table().numberOfLineItems(), 3u);
}

TEST(LineItemTableClipboard, DeleteSelectsTheRowThatFollowsTheDeletedOnes)
{
    const struct {
        const char* name;
        ORVCLayoutIndexSet deleted;
        // Usually this is the row just below the deleted block, as row 6 for rows 4 and 5. Of rows
        // 0 to 9, nothing follows 8 and 9, so the row above them, 7, is expected.
        quint64 followingRow; // in the rows before the deletion
    } cases[] = {{"rows 4 and 5 of ten", {4, 5}, 6}, {"the first row", {0}, 1}, {"the last two rows", {8, 9}, 7}};
    for (const auto& entry : cases) {
        ClipboardTestRegister reg(10);
        // The title is read before the deletion because row numbers shift with it: once rows 4 and
        // 5 are gone, the old row 6 stands at row 4.
        const QString following = reg.titleOfRow(entry.followingRow);
        reg.selectRows(entry.deleted);
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::deleteLineItems)) << entry.name;
        EXPECT_EQ(reg.source->deletionCommands, QStringList{QStringLiteral("delete:")}) << entry.name;
        // value(0) gives an empty list if no request came, so a missing request fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(reg.source->deletionRequests.value(0).size(), qsizetype(entry.deleted.size())) << entry.name;
        EXPECT_EQ(reg.selectedTitles(), QStringList{following}) << entry.name;
        const QMimeData* left = QGuiApplication::clipboard()->mimeData();
        EXPECT_TRUE(!left || left->formats().isEmpty()) << entry.name << ": delete leaves the pasteboard alone";
    }
}

TEST(LineItemTableClipboard, PasteAsksToInsertTheDescriptorsOnTheClipboard)
{
    ClipboardTestRegister reg(3);
    // Plain text holds no descriptors. The data source is still asked, so that it can decide what
    // to do with such a clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("just some text"));
    ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::paste));
    ASSERT_EQ(reg.source->insertionRequests.size(), 1);
    EXPECT_TRUE(reg.source->insertionRequests.first().isEmpty()); // asked, with nothing to insert
    EXPECT_EQ(reg.source->insertionCommands, QStringList{QStringLiteral("paste:")});

    reg.selectRows({0, 2});
    ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::copy));
    ASSERT_TRUE(reg.perform(ORVTransactionEntryActions::paste));
    ASSERT_EQ(reg.source->insertionRequests.size(), 2);
    QStringList titles;
    for (const auto& descriptor : reg.source->insertionRequests.last())
        titles << descriptor->transactionDescriptor->title;
    // The paste left the selection alone, so the copied rows can still be read from it for the
    // comparison.
    EXPECT_EQ(titles, reg.selectedTitles());
}

TEST(LineItemTableClipboard, ValidationFollowsSelectionAndTheDataSource)
{
    ClipboardTestRegister reg(3);
    namespace A = ORVTransactionEntryActions;
    reg.selectRows({});
    EXPECT_FALSE(reg.enabled(A::copy));
    EXPECT_FALSE(reg.enabled(A::cut));
    EXPECT_FALSE(reg.enabled(A::deleteLineItems));
    // Paste depends on the data source alone and is offered with nothing selected. Copy needs only
    // a selection, while cut and delete need a selection and a source that takes deletion
    // requests.
    EXPECT_TRUE(reg.enabled(A::paste));
    reg.selectRows({1});
    EXPECT_TRUE(reg.enabled(A::copy));
    EXPECT_TRUE(reg.enabled(A::cut));
    EXPECT_TRUE(reg.enabled(A::deleteLineItems));
    reg.source->offersDeletion = false;
    reg.source->offersInsertion = false;
    EXPECT_TRUE(reg.enabled(A::copy));
    EXPECT_FALSE(reg.enabled(A::cut));
    EXPECT_FALSE(reg.enabled(A::deleteLineItems));
    EXPECT_FALSE(reg.enabled(A::paste));
    // Without the requests the commands change nothing.
    ASSERT_TRUE(reg.perform(A::deleteLineItems));
    // Both commands still return true, so the result says that the action was handled and not that
    // it changed anything.
    ASSERT_TRUE(reg.perform(A::paste));
    EXPECT_TRUE(reg.source->deletionRequests.isEmpty());
    EXPECT_TRUE(reg.source->insertionRequests.isEmpty());
}

TEST(LineItemTableClipboard, TheTableKeysReachTheRegistersCommands)
{
    ClipboardTestRegister reg(4);
    reg.selectRows({1});
    ORVMLayoutTableView* tableView = reg.view->layoutTable()->tableView();
    ASSERT_TRUE(tableView);
    tableView->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(tableView, QKeySequence::Copy);
    ASSERT_EQ(clipboardTestItems().size(), 1);
    QTest::keySequence(tableView, QKeySequence::Paste);
    ASSERT_EQ(reg.source->insertionRequests.size(), 1);
    EXPECT_EQ(reg.source->insertionRequests.first().size(), 1);
    QTest::keyClick(tableView, Qt::Key_Delete);
    EXPECT_EQ(reg.source->deletionCommands, QStringList{QStringLiteral("delete:")});
    // The accepted delete has changed rows and selection, so the row to cut is chosen anew.
    reg.selectRows({0});
    QTest::keySequence(tableView, QKeySequence::Cut);
    // The list holds both commands in order. The command word is what lets the data source tell a
    // cut from a delete, since both arrive as the same request.
    EXPECT_EQ(reg.source->deletionCommands, (QStringList{QStringLiteral("delete:"), QStringLiteral("cut:")}));
}

TEST(LineItemTableClipboard, DraggedRowsAreDescriptorsAndDropsGoToTheDataSource)
{
    ClipboardTestRegister reg(3);
    ORVMLayoutTablePrimitive& layoutTable = *reg.view->layoutTable();
    EXPECT_EQ(layoutTable.draggedTypes(), ORVLineItemDescriptor::draggedTypes());
    const auto item = layoutTable.pasteboardItemForRowIndex(1);
    ASSERT_TRUE(item);
    const auto descriptor = ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(*item);
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->transactionDescriptor->title, reg.titleOfRow(1));
    // The test source takes no drops: refused.
    ORVMLayoutTableDraggingInfo info;
    // The item offered is one the table made itself and that was read back above, so the refusal
    // is not due to contents that cannot be understood.
    info.items = {*item};
    EXPECT_EQ(layoutTable.validateDrop(info, 0, ORVMLayoutTableDropAbove), Qt::IgnoreAction);
    EXPECT_FALSE(layoutTable.performDragOperation(info, 0, ORVMLayoutTableDropAbove));
}
