// Two documents open in the program: a transaction copied in one document's register and pasted in
// the other's takes that document's category of the same path, and keeps it after reopening.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// One title ties the steps together: it is given to the new transaction, used to find the row to
// copy, and used again to find the pasted copy in the other document.
const QString twoDocumentsTitle = QStringLiteral("Fuel Stop");

// Adds the category path (parent, then child) to the document; with a transaction in its checking
// account against the child when asked. Answers the child's unique id.
QString twoDocumentsAddCategory(ORVDocument* document, const QString& parentName, const QString& childName, bool withTransaction)
{
    const auto context = document->accountingEngine()->mainQueueContext();
    orv::Error error;
    // The parent goes in first because the child's insertion takes it as an argument. If the
    // parent fails, the child stays null too, so the one check below covers both and prints the
    // error left by the failed call.
    const auto parent = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, nullptr, parentName, false,
                                                                           nullptr, QString(), context->managedObjectContext(), &error);
    const auto child = parent
        ? ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassExpenseCategory, parent, childName, false, nullptr, QString(),
                                                             context->managedObjectContext(), &error)
        : nullptr;
    EXPECT_TRUE(child) << error.debugDescription().toStdString();
    // The empty id is the failure answer; the test asserts that neither id is empty before going
    // on.
    if (!child)
        return {};
    if (withTransaction) {
        // A missing checking account leads to a null line item instead of a null dereference, and
        // the expectation below reports it.
        const auto checking = context->primaryAccountForName(SourceListBook::checking);
        const auto withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
        const auto lineItem = checking ? checking->insertNewTransactionOfType(withdrawal, context->contextCalendar().now(),
                                                                              orv::Decimal::fromString(QStringLiteral("-42")), &error)
                                       : nullptr;
        EXPECT_TRUE(lineItem) << error.debugDescription().toStdString();
        if (lineItem) {
            EXPECT_TRUE(lineItem->transaction()->setTitle(twoDocumentsTitle, &error));
            // The line item belongs to checking; its single sibling is the other side of the
            // transaction. Pointing that sibling at the child is what puts the -42 withdrawal in
            // the category. The emptiness test is needed because EXPECT_EQ doesn't stop the
            // function.
            const auto siblings = lineItem->orderedSiblingLineItems();
            EXPECT_EQ(siblings.size(), 1);
            if (!siblings.isEmpty())
                siblings.first()->setAccount(child);
        }
    }
    // One commit covers the categories and, when asked for, the transaction.
    EXPECT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    return child->uniqueID();
}

// The document's checking register once it shows its rows.
ORVPrimaryAccountViewController* twoDocumentsShowChecking(ORVDocument* document)
{
    // Starts from the document's own window, so the same helper serves both open documents.
    auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
    if (!main)
        return nullptr;
    ORVDocumentSourceListViewController* sidebar = main->sourceListController();
    if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), SourceListBook::checking).isValid(); }))
        return nullptr;
    sidebar->outlineView()->selectionModel()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), SourceListBook::checking),
                                                              QItemSelectionModel::ClearAndSelect);
    ORVPrimaryAccountViewController* page = nullptr;
    // The wait accepts any account page with rows and doesn't compare the account's name. In this
    // test each document's window is asked for one page, its checking register.
    const bool shown = processEventsUntil([&] {
        const auto panes = main->contentViewController()->panes();
        page = panes.isEmpty() ? nullptr
                               : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
        return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() > 0;
    });
    // No failure is recorded here; the null answer makes the caller's ASSERT_TRUE report it.
    if (!shown)
        return nullptr;
    page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(apptest::waitForPostedEvents());
    return page;
}

// The categories of the checking transactions titled so, by full name and id.
QStringList twoDocumentsPastedCategories(ORVDocument* document)
{
    // Reads the accounting context and not the register table, so it also works on a document that
    // was just reopened and shows no page yet.
    const auto context = document->accountingEngine()->mainQueueContext();
    const auto checking = context->primaryAccountForName(SourceListBook::checking);
    QStringList found;
    // Without a checking account the loop runs over an empty list, and the empty result then fails
    // the caller's comparison.
    for (const auto& lineItem : checking ? orderedLineItems(*checking) : QList<std::shared_ptr<ORVCAccountingLineItem>>())
        if (lineItem->transaction() && lineItem->transaction()->title() == twoDocumentsTitle)
            for (const auto& sibling : lineItem->orderedSiblingLineItems())
                found << (sibling->account() ? sibling->account()->fullName() + QLatin1Char(' ') + sibling->account()->uniqueID()
                                             : QStringLiteral("(none)"));
    return found;
}

} // namespace

// Both documents get the category path Auto:Fuel, but just the first gets a transaction in it.
// That transaction is copied in the first window and pasted in the second, and the category of the
// copy is checked twice: in the open document and after the second package is opened again.
TEST(ProgramWindowTwoDocuments, APastedTransactionTakesTheOtherDocumentsCategoryOfTheSamePath)
{
    AppHarness shell;
    const QUrl firstPackage = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("First"));
    const QUrl secondPackage = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Second"));
    ASSERT_FALSE(firstPackage.isEmpty() || secondPackage.isEmpty());
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(firstPackage, true, &error)) << error.localizedDescription().toStdString();
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(secondPackage, true, &error))
        << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 2);
    // The pointers rely on documents() listing the documents in the order they were opened. That
    // matters at the end, where secondPackage is reopened to look for the copy pasted into the
    // second document.
    ORVDocument* first = shell.controller().documents().at(0);
    ORVDocument* second = shell.controller().documents().at(1);
    const QString copiedCategoryID = twoDocumentsAddCategory(first, QStringLiteral("Auto"), QStringLiteral("Fuel"), true);
    // No transaction is added here, so one with the shared title in this document's checking
    // account must come from the paste.
    const QString targetCategoryID = twoDocumentsAddCategory(second, QStringLiteral("Auto"), QStringLiteral("Fuel"), false);
    ASSERT_FALSE(copiedCategoryID.isEmpty() || targetCategoryID.isEmpty());
    // Different ids give the later checks their meaning: with equal ids, a category matched by
    // path could not be told from an id carried over unchanged.
    ASSERT_NE(copiedCategoryID, targetCategoryID) << "each document has its own category";
    for (ORVDocument* document : {first, second})
        AppHarness::mainWindowController(document)->window()->resize(1000, 600);

    ORVPrimaryAccountViewController* source = twoDocumentsShowChecking(first);
    ASSERT_TRUE(source);
    ORVLineItemTablePrimitive& sourceTable = *source->registerTable();
    std::shared_ptr<ORVCAccountingLineItem> copied;
    // The row is found by its title because its place among the book's own rows isn't fixed here.
    // The loop ends at the first match, or at the end of section 0 with nothing found, which the
    // assertion below catches.
    for (quint64 row = 0; row < quint64(sourceTable.numberOfLineItemsInSection(0)) && !copied; ++row) {
        const auto lineItem = sourceTable.lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, row});
        if (lineItem && lineItem->transaction() && lineItem->transaction()->title() == twoDocumentsTitle)
            copied = lineItem;
    }
    ASSERT_TRUE(copied);
    sourceTable.selectLineItems({copied}, false);
    ORVMLayoutTableView* sourceView = sourceTable.table()->tableView();
    // Keys go to the window in front, as a person's do.
    sourceView->window()->activateWindow();
    // Activation goes through the window system and may take effect later, so the test waits for
    // it before setting the focus. With two document windows open, the other one could still be in
    // front.
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == sourceView->window(); }));
    sourceView->setFocus();
    QTest::keySequence(sourceView, QKeySequence::Copy);

    ORVPrimaryAccountViewController* target = twoDocumentsShowChecking(second);
    ASSERT_TRUE(target);
    // Counted before the paste, so that the new row can be recognised by the count alone.
    const quint64 before = target->registerTable()->numberOfLineItems();
    ORVMLayoutTableView* targetView = target->registerTable()->table()->tableView();
    // The same steps as for copying, now for the second window, which must come to the front
    // before it gets the Paste key.
    targetView->window()->activateWindow();
    ASSERT_TRUE(processEventsUntil([&] { return QApplication::activeWindow() == targetView->window(); }));
    targetView->setFocus();
    QTest::keySequence(targetView, QKeySequence::Paste);
    ASSERT_TRUE(processEventsUntil([&] { return target->registerTable()->numberOfLineItems() == before + 1; }));
    // Exactly one entry is expected, and its id must be the second document's. The space after
    // Fuel is the separator that twoDocumentsPastedCategories puts between name and id.
    EXPECT_EQ(twoDocumentsPastedCategories(second), QStringList{QStringLiteral("Auto:Fuel ") + targetCategoryID});
    apptest::renderWidget(AppHarness::mainWindowController(second)->window(),
                          QStringLiteral("TransactionEntry/program-window-pasted-other-document"));

    // The copy is in the second document's file.
    for (ORVDocument* document : {first, second})
        AppHarness::mainWindowController(document)->window()->close();
    // Both documents must be gone before the package is opened again, so that first() below is the
    // reopened second document. The earlier document pointers are not used after this.
    ASSERT_TRUE(processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(secondPackage, true, &error))
        << error.localizedDescription().toStdString();
    // The same expectation as before closing, now read from the stored document. The target id was
    // kept as a string, so it outlives the document that gave it.
    EXPECT_EQ(twoDocumentsPastedCategories(shell.controller().documents().first()),
              QStringList{QStringLiteral("Auto:Fuel ") + targetCategoryID});
}
