#pragma once
// The page of the checking account over a small book, shown in a window, with the editing entry
// point installed as the module does: the fixture of the inline editor's tests.
#include "app/AccountViews/RegisterTableDriving.h"
#include "AccountViews/Controllers/ORVPlainAccountPageViewController.h"
#include "AccountViews/Presenters/ORVPlainAccountRegisterSource.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"
#include "app/Support/AppTestEvents.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace editingtest {

using registertest::day;

// The page of the checking account over a small book, shown in a window, with the editing
// entry point installed as the module does.
struct EditingTestsPage : RegisterTableDriving<EditingTestsPage> {
    using Book = registertest::Book;
    registertest::Book book;
    ORVLineItemTableLineItems rows;
    ORVPlainAccountPageViewController page;
    QWidget* view = nullptr;

    EditingTestsPage()
    {
        for (int n = 1; n <= 4; ++n)
            rows.append(book.book(book.checking, book.groceries, "-10", day(n), QStringLiteral("Shop %1").arg(n)));
        EXPECT_TRUE(book.save());
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        ORVTransactionEntryEditing::installEditEntryPoint();
        page.setMainContext(book.context);
        page.loadDataForDisplayableItem(ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking).get(), ORVPrimaryAccountPresenterFactory::RegisterMode,
            std::nullopt, std::nullopt, false));
        view = page.view();
        view->resize(1000, 520);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view));
        layout();
    }
    ~EditingTestsPage()
    {
        // An edit's end is handed back on the next turn: let it land while the page is alive.
        QCoreApplication::processEvents();
        ORVLineItemTablePrimitiveController::setEditEntryPoint({});
        view->hide();
    }
    void layout()
    {
        QCoreApplication::processEvents();
        page.layoutRootView()->updatePrimitiveLayoutIfNeeded();
        QCoreApplication::processEvents();
    }
    ORVLineItemTablePrimitive& table() { return *page.registerTable(); }
    // The checking account's line item with that title in the register's context.
    ORVCAccountingLineItemRef storedLineItem(const QString& title)
    {
        const auto account = book.context->primaryAccountForId(book.checking->uniqueID());
        for (const auto& lineItem : orderedLineItems(*account))
            if (lineItem->transaction() && lineItem->transaction()->title() == title)
                return lineItem;
        return nullptr;
    }
};


} // namespace editingtest
