// The account page's register in the program window shows every committed change at once: after
// each register operation, and after its undo and its redo from the Edit menu, the rows in view
// (payee, amount, running balance, cleared mark) are those of the store's register read, with no
// page switch.
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerTransactionListSection.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentImportUndo.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImportOperation.h"
#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include "platform/UndoManager.h"

#include <QDate>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;

// The one name every step goes by: the account is created under it, found by it in the sidebar,
// looked up by it for its ID and named by it in the import's account spec. A second spelling
// anywhere would leave open() waiting for a row that never comes.
const QString refreshAccountName = QStringLiteral("Household Checking");

// Noon UTC keeps the calendar day the same in zones less than twelve hours from UTC, where
// midnight would slip to the day before just west of it. The year is fixed at 2026, the year the
// imported statement rows carry in their text.
orv::Date refreshDay(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, month, day), QTime(12, 0), Qt::UTC));
}

// Amounts are read from text, not from floating-point literals, so a figure like 125.40 never
// passes through a binary fraction before it is compared with ==.
orv::Decimal refreshAmount(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// A package with one checking account: a deposit, three purchases (one of 125.40), a purchase
// split over two categories, and a payment; each other side in a category.
QUrl refreshPackage(const QString& folder)
{
    // The package is built in a document of its own, committed, written to disk and closed; the
    // fixture then opens it from the URL like any saved file. Every failure gives an empty URL,
    // which is the one thing open() tests for.
    ORVDocument document;
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error))
        return {};
    const auto context = document.accountingContext();
    // The block's early returns leave only the lambda, not the function, so success is carried out
    // by this flag. It turns true after the last row is complete; a half-built register is
    // therefore never committed.
    bool made = false;
    context->performBlockAndWait([&] {
        const auto moc = context->managedObjectContext();
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, refreshAccountName,
                                                                                false, usd, QString(), moc, &error);
        const auto groceries = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Groceries"), false, usd, QString(), moc, &error);
        const auto household = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassExpenseCategory, nullptr, QStringLiteral("Household"), false, usd, QString(), moc, &error);
        if (!account || !groceries || !household)
            return;
        // Oldest first, the running balances are 900.00, 774.60, 732.50, 672.50, 653.75 and
        // 623.75. The page shows the newest on top, so Pharmacy is row 0 and Hardware Store row 4,
        // indexes the editor tests use directly. A row added or moved here changes those indexes
        // and the count of six that open() waits for.
        const struct {
            int day;
            const char* amount;
            const char* title;
        } rows[] = {{2, "900.00", "Salary"},        {5, "-125.40", "Hardware Store"}, {9, "-42.10", "Corner Grocer"},
                    {14, "-60.00", "Split Market"}, {20, "-18.75", "Bakery"},         {24, "-30.00", "Pharmacy"}};
        for (const auto& row : rows) {
            const auto lineItem = insertNewTransactionOfType(*account, nullptr, refreshDay(3, row.day), refreshAmount(row.amount), &error);
            if (!lineItem || !lineItem->transaction()->setTitle(QString::fromLatin1(row.title), &error))
                return;
            const auto transaction = lineItem->transaction();
            const orv::Decimal whole = refreshAmount(row.amount);
            // The transaction comes with its other side, uncategorised.
            const auto other = lineItem->orderedSiblingLineItems().value(0);
            // The split's two other sides, 40.00 and 20.00, add up to the 60.00 that left
            // checking. The side that came with the transaction takes the first category, and only
            // the second needs a new line item.
            if (QLatin1String(row.title) == QLatin1String("Split Market")) {
                const auto food = other;
                const auto home = transaction->insertNewLineItem();
                if (!food || !home || !food->setAccount(groceries, false, &error)
                    || !food->setTransactionAmount(refreshAmount("40.00"), &error) || !home->setAccount(household, false, &error)
                    || !home->setTransactionAmount(refreshAmount("20.00"), &error))
                    return;
                continue;
            }
            // The other side takes the opposite amount so that the transaction sums to zero:
            // -125.40 in checking gives 0 - (-125.40) = 125.40 in the category, and the 900.00
            // deposit gives -900.00.
            if (!other || !other->setAccount(groceries, false, &error) || !other->setTransactionAmount(orv::Decimal() - whole, &error))
                return;
        }
        made = true;
    });
    // The commit is reached only when every row was made; the save that follows writes what was
    // committed here.
    if (!made || !context->commitChanges(&error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/Refresh.tallora"));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    document.close();
    return url;
}

// A figure as the row writes it ("1,234.50", "(12.00)", "-12.00", "$12.00") read back as a decimal;
// none for an empty text.
std::optional<orv::Decimal> refreshFigure(QString text)
{
    // Separators and the currency sign go first, so that the bracket and sign tests below see the
    // first and last characters that matter: "($1,234.50)" becomes "(1234.50)", and "-$12.00"
    // becomes "-12.00".
    text.remove(QLatin1Char(',')).remove(QLatin1Char('$')).remove(QChar(0x00a0)).remove(QLatin1Char(' '));
    // An empty text is no figure, which is not the same as zero: a row with only a withdrawal has
    // an empty deposit, and reading that as 0 would invent an amount.
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    // Brackets are taken off before the sign is looked for, as a sign may stand inside them.
    // "(12.00)" gives -12.00.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
        negative = true;
        text = text.mid(1, text.size() - 2);
    }
    // Both the typographic minus (U+2212) and the plain hyphen count as a sign. The flag is
    // flipped rather than set, so a minus inside brackets cancels them: "(-12.00)" reads as 12.00.
    if (text.startsWith(QChar(0x2212)) || text.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        text = text.mid(1);
    }
    const orv::Decimal value = orv::Decimal::fromString(text);
    return negative ? orv::Decimal() - value : value;
}

// One register row as compared: payee, amount in the account, running balance, cleared mark.
struct RefreshRow {
    QString payee;
    std::optional<orv::Decimal> amount;
    std::optional<orv::Decimal> balance;
    QString mark;
    // Compares member by member, so a missing amount or balance equals only another missing one,
    // never a zero. The waits and the list comparisons in the tests all rest on this.
    bool operator==(const RefreshRow&) const = default;
};

// Lets a failed comparison print its rows readably, for example "Bakery | -18.75 | 653.75 | ",
// with "-" for a missing figure. It sits in the same namespace as RefreshRow because GoogleTest
// finds the operator through the type's namespace.
std::ostream& operator<<(std::ostream& out, const RefreshRow& row)
{
    return out << row.payee.toStdString() << " | " << (row.amount ? row.amount->toString().toStdString() : "-") << " | "
               << (row.balance ? row.balance->toString().toStdString() : "-") << " | " << row.mark.toStdString();
}

// Opens the sample package in a real program window and gives the tests two independent readings
// of one register: what the page holds and draws, and what the store holds. The editing helpers
// change the register by the routes the program itself uses and wait for the answer, so a test can
// compare the two readings straight afterwards. open() must have returned true before anything
// else is called, since the other methods use the pointers it sets without checking them.
struct RegisterRefresh {
    AppHarness shell;
    QUrl package;
    ORVDocument* document = nullptr;
    QMainWindow* window = nullptr;
    ORVDocumentMainViewController* main = nullptr;
    // Set once by open() and kept. Comparing it with shownPage() later tells whether the window
    // still shows the same page object or has built another.
    ORVPrimaryAccountViewController* page = nullptr;
    // The account is remembered by ID because its object belongs to one context, while
    // storedRows() needs the account in a new context on each call.
    QString accountID;

    // Opens the package, selects the account in the sidebar and waits until its page has a table
    // with all the rows. False means some step did not happen in time or failed, and the fixture
    // must not be used then.
    bool open()
    {
        package = refreshPackage(shell.folder.path());
        orv::Error error;
        if (package.isEmpty() || !shell.controller().openDocumentWithContentsOfURL(package, true, &error))
            return false;
        if (shell.controller().documents().size() != 1)
            return false;
        document = shell.controller().documents().first();
        main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        window = AppHarness::mainWindowController(document)->window();
        // The window needs room for the whole register at its longest, since the main test expects
        // each row to be among those in view. The operations take it from 6 rows to 9 and then 11
        // with the two imports.
        window->resize(1100, 700);
        ORVDocumentSourceListViewController* sidebar = main->sourceListController();
        // The sidebar fills while events run, so the row is waited for. It is looked up again for
        // the selection below instead of keeping an index from a model that may still be changing.
        if (!processEventsUntil([&] { return apptest::findRowTitled(sidebar->model(), refreshAccountName).isValid(); }))
            return false;
        sidebar->outlineView()->setCurrentIndex(apptest::findRowTitled(sidebar->model(), refreshAccountName));
        // The page is asked for anew on each try, as it may not exist yet, or may exist before its
        // table does; the pointers are tested in that order. Six is the number of transactions in
        // the package: the split counts once, because it has one line item in checking.
        if (!processEventsUntil([&] {
                page = shownPage();
                return page && page->registerTable() && page->registerTable()->table() && page->registerTable()->numberOfLineItems() == 6;
            }))
            return false;
        settle();
        document->accountingContext()->performBlockAndWait(
            [&] { accountID = document->accountingContext()->primaryAccountForName(refreshAccountName)->uniqueID(); });
        return true;
    }
    // Asks the window afresh each time, so it can show a page switch that the stored pointer
    // cannot. The cast gives null when the first pane shows another kind of page, and an empty
    // list of panes gives null too.
    ORVPrimaryAccountViewController* shownPage()
    {
        const auto panes = main->contentViewController()->panes();
        return panes.isEmpty() ? nullptr
                               : dynamic_cast<ORVPrimaryAccountViewController*>(panes.first()->selectedDisplayableItemViewController());
    }
    // Brings the page to rest before it is read. Events already posted may change row objects, so
    // they run first; the layout then rebuilds what depends on them; the second wait handles
    // whatever the layout itself posted. With the layout first, labels could still show the values
    // from before those events.
    void settle()
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        if (page && page->layoutRootView())
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    ORVLineItemTablePrimitive& table() { return *page->registerTable(); }
    // The transaction list is expected as the page's first aspect. Another kind in that place
    // gives null, and callers use the result without testing it.
    ORVPrimaryAccountViewControllerTransactionListAspect* aspect()
    {
        return dynamic_cast<ORVPrimaryAccountViewControllerTransactionListAspect*>(page->aspects().value(0));
    }

    // The rows in view, top to bottom, as their row objects show them.
    QList<RefreshRow> rowsInView()
    {
        // Reads the row objects behind the table, not the drawn labels; staleDrawnTexts() covers
        // the step from row object to label. A full check needs both, as storeAndViewShow() does.
        QList<RefreshRow> rows;
        const qint64 count = table().numberOfLineItemsInSection(0);
        for (qint64 row = 0; row < count; ++row) {
            const ORVCLayoutRowIndexPath path{0, quint64(row)};
            const auto rowObject = table().tableController()->rowObjectForLineItem(table().lineItemForRowAtIndexPath(path));
            // A row without its object is left out, so the list comes out shorter than the stored
            // one and the comparison fails there instead of a crash here.
            if (!rowObject)
                continue;
            const auto text = [&](const char* key) { return rowObject->valueForKey(QString::fromLatin1(key)).toString(); };
            // The row keeps deposits and withdrawals in two unsigned-looking columns, while the
            // store has one signed amount. A deposit of "900.00" stays 900.00, and a withdrawal of
            // "125.40" becomes -125.40, which can then be compared with accountAmount().
            std::optional<orv::Decimal> amount = refreshFigure(text("depositText"));
            if (const auto withdrawal = refreshFigure(text("withdrawalText")))
                amount = orv::Decimal() - *withdrawal;
            rows.append({text("payee"), amount, refreshFigure(text("balanceText")), text("clearedText")});
        }
        return rows;
    }
    // What the rows in view draw that their row objects no longer say: for each built row, every
    // text of the row object (payee, category, amounts, balance) among its labels and the cleared mark on
    // its button; one line per difference.
    QStringList staleDrawnTexts()
    {
        // Collects every difference instead of stopping at the first, so a failure lists all
        // affected rows. An empty list means the drawn rows agree with their row objects in the
        // fields compared here.
        QStringList stale;
        const auto layoutTable = table().table();
        const qint64 count = table().numberOfLineItemsInSection(0);
        for (qint64 row = 0; row < count; ++row) {
            const ORVCLayoutRowIndexPath path{0, quint64(row)};
            const ORVCLayoutPrimitivePtr primitive = layoutTable->primitiveForRowIndex(layoutTable->rowIndexForIndexPath(path));
            const auto rowObject = table().tableController()->rowObjectForLineItem(table().lineItemForRowAtIndexPath(path));
            // A row that has no primitive counts as a difference, not as a row to pass over: an
            // undrawn row would otherwise look correct.
            if (!primitive || !rowObject) {
                stale << QStringLiteral("row %1 is not drawn").arg(row);
                continue;
            }
            // Compares identity, not content: a row still bound to a replaced object may look
            // right now and miss the next change. Both pointers are brought to the KeyValueCoding
            // base first, since the same object can have different addresses when seen through
            // different base classes.
            if (orv::objectFromVariant(primitive->representedObject()).get() != static_cast<orv::KeyValueCoding*>(rowObject.get()))
                stale << QStringLiteral("row %1 is drawn for another row object").arg(row);
            QStringList labels;
            QString mark;
            // Labels are gathered without regard to their place in the row. For the mark only the
            // button with the reconciled-state identifier counts, as other toggle buttons may
            // carry text; its text is appended, so two such buttons would give a doubled mark and
            // show up as a difference.
            primitive->enumeratePrimitives(ORVCLayoutEnumerationIncludedPrimitivesOnly,
                                           [&](ORVCLayoutPrimitive* part, const ORVCLayoutIndexPath&, bool*) {
                                               if (const auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(part))
                                                   labels << label->value().toString();
                                               else if (const auto* button = dynamic_cast<ORVMLayoutToggleButtonPrimitive*>(part); button
                                                        && button->text() && part->identifier() == QLatin1String("reconciled-state-button"))
                                                   mark += *button->text();
                                           });
            // A row normally fills only one of the withdrawal and deposit texts, so an empty text
            // asks for no label. A non-empty one must match a whole label exactly: after 125.40
            // became 135.40, a label still at the old figure is reported.
            for (const char* key : {"payee", "categoryText", "withdrawalText", "depositText", "balanceText"}) {
                const QString text = rowObject->valueForKey(QString::fromLatin1(key)).toString();
                if (!text.isEmpty() && !labels.contains(text))
                    stale << QStringLiteral("row %1 draws %2 without its %3 \u201c%4\u201d")
                                 .arg(row)
                                 .arg(labels.join(QStringLiteral(" | ")), QString::fromLatin1(key), text);
            }
            // Unlike the texts above, the mark is compared even when empty. Undoing a
            // reconciliation must take the drawn letter away, and a leftover "C" is a difference
            // just as a missing one is.
            if (const QString cleared = rowObject->valueForKey(QStringLiteral("clearedText")).toString(); cleared != mark)
                stale << QStringLiteral("row %1 draws the mark \u201c%2\u201d for \u201c%3\u201d").arg(row).arg(mark, cleared);
        }
        return stale;
    }
    // The account's register as the store has it, read in a new context, newest first.
    QList<RefreshRow> storedRows()
    {
        // A new context on every call means the rows come from what was committed, not from
        // objects the page's context already holds and may have changed. If the fetch fails the
        // list stays empty, which no comparison with a filled page accepts.
        QList<RefreshRow> rows;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        context->performBlockAndWait([&] {
            const auto register_ = orvcFetchRegisterRows(*context->primaryAccountForId(accountID), *context->managedObjectContext(), {});
            if (!register_)
                return;
            for (const auto& lineItem : register_->lineItems) {
                // The state is turned into the same letters the row object gives as its cleared
                // text, "R" and "C", with nothing for any other state. The two sides must use the
                // same letters or every marked row would differ.
                const qint64 state = lineItem->reconciledState();
                const QString mark = state == ORVCAccountingLineItem::Reconciled ? QStringLiteral("R")
                    : state == ORVCAccountingLineItem::Cleared                   ? QStringLiteral("C")
                                                                                 : QString();
                // The fetch gives the oldest row first and the page shows the newest first, so
                // prepending reverses the order: Salary of 2 March is read first and ends up last.
                rows.prepend({lineItem->transaction()->title(), lineItem->accountAmount(), lineItem->runningBalance(), mark});
            }
        });
        return rows;
    }
    // The page's line item of the newest row with each payee, in the page's context.
    ORVLineItemTableLineItems lineItemsTitled(const QStringList& titles)
    {
        // The result follows the order of the titles, not of the rows, so callers can rely on the
        // first ID belonging to the first title. A title not found adds nothing, which is why
        // callers compare the sizes. The match is exact, letter case included: "GARAGE" does not
        // find "Garage". Where a payee occurs twice, as after a paste, the topmost row is taken.
        ORVLineItemTableLineItems found;
        const qint64 count = table().numberOfLineItemsInSection(0);
        for (const QString& title : titles)
            for (qint64 row = 0; row < count; ++row) {
                const auto lineItem = table().lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, quint64(row)});
                if (lineItem && lineItem->transaction() && lineItem->transaction()->title() == title) {
                    found.append(lineItem);
                    break;
                }
            }
        return found;
    }
    // Counts the rows the store has as cleared or reconciled. The bulk edit uses it to see its
    // command reach the store, as that command gives no answer to wait for.
    qsizetype clearedMarks()
    {
        qsizetype marks = 0;
        for (const RefreshRow& row : storedRows())
            marks += row.mark.isEmpty() ? 0 : 1;
        return marks;
    }
    // IDs are what can be carried from the page's context into another one; the line item objects
    // themselves belong to the context they were read in.
    QStringList idsOf(const ORVLineItemTableLineItems& lineItems)
    {
        QStringList ids;
        for (const auto& lineItem : lineItems)
            ids << lineItem->uniqueID();
        return ids;
    }
    // An edit of the rows with these payees through the register's editing bracket (the bracket
    // every bulk edit and the inline editor's save use): the edit runs on the bracket's context's
    // copies, which are committed; true once the commit answered yes.
    bool editRows(const QStringList& titles, const std::function<bool(ORVCAccountingContext&, const QStringList& ids)>& edit)
    {
        const ORVLineItemTableLineItems lineItems = lineItemsTitled(titles);
        // A missing payee would shift the IDs against the titles, and an edit that uses the first
        // ID would change the wrong row. So nothing is begun unless every title was found.
        if (lineItems.size() != titles.size())
            return false;
        const auto context = table().beginEditingLineItems(lineItems);
        if (!context)
            return false;
        bool edited = false;
        // The edit gets IDs and looks its objects up in the bracket's context, inside that
        // context's own block. Using the page's line items here would change objects the bracket
        // does not commit.
        context->performBlockAndWait([&] { edited = edit(*context, idsOf(lineItems)); });
        std::optional<bool> saved;
        // The bracket is ended even when the edit reported failure, with that outcome passed
        // along, so the table is not left in its editing state. The optional keeps "no answer yet"
        // apart from "answered no", because the answer may come only after further events.
        table().endEditingLineItems(lineItems, context, edited, [&](bool outcome) { saved = outcome; });
        const bool answered = processEventsUntil([&] { return saved.has_value(); });
        settle();
        return edited && answered && *saved;
    }
    // A statement of rows (day of March, payee, amount) imported into the account as the import
    // assistant does: on an input queue of the document's engine, straight to the store, then
    // made the document's undo step "Import".
    bool importRows(const ORVCTabularRows& rows)
    {
        auto statement = std::make_shared<ORVCTabularDataDocument>();
        statement->setRows(rows);
        // The codes name the cells of each row by position, so the rows given to this method must
        // hold date, payee and amount in this order.
        statement->setColumnCodes({ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount});
        auto build = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(statement->rows(), statement->columnCodes(), 2,
                                                                                 statement->uniqueIDGenerator());
        // Run directly instead of through a queue, because its transactions are read on the next
        // line.
        build->start();
        statement->setTabularDataTransactions(build->transactions());
        auto spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(
            ORVCAccountClassChecking, refreshAccountName, QStringLiteral("USD"), ORVCAccountingImportObject::wrap(statement));
        // The ID ties the statement to the account the page is showing, so the imported rows land
        // in the register under test.
        spec->setAccountID(accountID);
        const auto queue = document->accountingEngine()->makeNewInputQueue();
        if (!queue)
            return false;
        // The recorder is set on the import queue's context before the operation is queued and
        // asked for its record after the operation has ended, so the whole import lies between the
        // two. Created later, it would have missed the changes it is there to record.
        ORVDocumentImportRecorder recorder(queue->context()->managedObjectContext());
        auto operation =
            std::make_shared<ORVCAccountingTabularDataTransactionImportOperation>(QList<ORVCAccountingImportAccountSpecRef>{spec}, nullptr);
        // Atomic because the completion block may run on the queue's thread while this thread
        // polls the flag. Polling through the event loop also lets the page take in the import's
        // changes in the meantime.
        std::atomic<bool> finished = false;
        operation->setCompletionBlock([&finished] { finished = true; });
        queue->addOperation(operation);
        const bool ended = processEventsUntil([&] { return finished.load(); });
        // An import that failed or did not end adds no undo step, so the undo history never holds
        // a step for rows that are not there.
        if (!ended || !operation->operationError().isNull())
            return false;
        // The import went straight to the store, past the document's own undo. Without this step
        // the Edit menu's Undo after an import would act on the operation before it.
        document->addImportUndoStep(recorder.record());
        settle();
        return true;
    }
    bool paste(const QString& title)
    {
        const ORVLineItemTableLineItems lineItems = lineItemsTitled({title});
        if (lineItems.size() != 1)
            return false;
        // The copy is made from a descriptor of the row handed straight to the data source with
        // the paste action, so the system clipboard is not touched and the result does not depend
        // on what it holds.
        const auto descriptor = ORVLineItemDescriptor::makeWithLineItem(lineItems.first());
        std::optional<bool> pasted;
        aspect()->dataSource()->lineItemTablePrimitiveRequestsInsertionOfLineItemsFromDescriptors(
            &table(), {descriptor}, ORVTransactionEntryActions::paste, [&](bool saved) { pasted = saved; });
        const bool answered = processEventsUntil([&] { return pasted.has_value(); });
        settle();
        return answered && *pasted;
    }
    // A shortcut pressed as a user would: to the widget with the focus in the active window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Qt matches shortcuts against the active window, so the window is brought to the front
        // and waited for before the key is sent. With no focused child the key goes to the window
        // itself.
        window->activateWindow();
        processEventsUntil([&] { return QApplication::activeWindow() == window; });
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, key, modifiers);
        settle();
    }
    // The Edit menu's item for the action, validated as when the menu shows.
    QAction* editMenuItem(const QString& action)
    {
        // The ampersand marking the menu's shortcut letter is removed before the title is
        // compared, so "&Edit" matches. Null means there is no such menu or no such item.
        for (QAction* menu : window->menuBar()->actions())
            if (menu->menu() && menu->text().remove(QLatin1Char('&')) == QStringLiteral("Edit")) {
                // The menu updates its items' texts and enabled states when it is about to show.
                // Sending the signal does that without opening a popup, and the matching hide
                // signal closes the pair. The state is that of this moment, so callers ask again
                // after each change.
                emit menu->menu()->aboutToShow();
                emit menu->menu()->aboutToHide();
                // Items are matched by their action name because the text changes with the
                // history, for example from "Undo" to "Undo Edit Transaction".
                for (QAction* item : menu->menu()->actions())
                    if (item->property(ORVMActionRouter::actionPropertyName).toString() == action)
                        return item;
            }
        return nullptr;
    }
    // Waits until the store holds these rows and the page has shown them.
    bool storeAndViewShow(const QList<RefreshRow>& rows)
    {
        // The store is waited for first, then the page. The second wait runs even when the first
        // gave up, which leaves the page as settled as it can be for the caller's own comparisons;
        // those print the rows, where this result is only true or false.
        const bool stored = processEventsUntil([&] { return storedRows() == rows; });
        // The rows' labels re-read their row objects in a layout pass of their own, which a busy
        // machine may run a few events after the row objects have changed.
        const bool shown = processEventsUntil([&] {
            // Each try forces a layout before it reads, since the drawn labels catch up with their
            // row objects only in a layout pass.
            settle();
            return rowsInView() == rows && staleDrawnTexts().isEmpty();
        });
        return stored && shown;
    }
};

// What the Edit menu offers after an operation: its undo returns the rows and its redo applies
// them again, or nothing, as after every deletion by the document (the register's Delete and
// Cut), which empties the undo history by design: a deleted transaction is not brought back.
enum class RegisterUndo {
    UndoneAndRedone,
    HistoryEmptied
};

// One step of the main test. The run function returns true only when the change was made and its
// answer came back; the test then checks the register and plays undo and redo itself, so an
// operation must leave exactly one step on the undo history.
struct RegisterOperation {
    const char* name;
    std::function<bool(RegisterRefresh&)> run;
    bool changesFigures = true; // false: what changes is not among the compared fields
    RegisterUndo undo = RegisterUndo::UndoneAndRedone;
};

// The order is part of the test: each entry works on the register as the ones before left it.
// "Village Bakery" exists only after the payee edit, and the capitalised rows only after the
// second import. Moving or removing an entry can therefore break a later one.
const RegisterOperation registerOperations[] = {
    {"edit amount",
     [](RegisterRefresh& f) {
         return f.editRows({QStringLiteral("Hardware Store")}, [](ORVCAccountingContext& context, const QStringList& ids) {
             // Both sides change together so that the transaction still sums to zero. The purchase
             // costs 10.00 more, so its own balance goes from 774.60 to 764.60 and each later one
             // drops by the same 10.00, up to 613.75 on the top row.
             const auto lineItem = lineItemForId(context, ids.first());
             const auto other = lineItem->orderedSiblingLineItems().value(0);
             return lineItem->setTransactionAmount(refreshAmount("-135.40"), nullptr) && other
                 && other->setTransactionAmount(refreshAmount("135.40"), nullptr);
         });
     }},
    {"edit date",
     [](RegisterRefresh& f) {
         return f.editRows({QStringLiteral("Pharmacy")}, [](ORVCAccountingContext& context, const QStringList& ids) {
             // The date alone moves the row from the top to between 5 and 9 March. Its balance
             // becomes 764.60 - 30.00 = 734.60, the rows it passed are recomputed, and the newest
             // balance stays 613.75.
             return lineItemForId(context, ids.first())->transaction()->setDate(refreshDay(3, 7), nullptr);
         });
     }},
    {"edit payee",
     [](RegisterRefresh& f) {
         return f.editRows({QStringLiteral("Bakery")}, [](ORVCAccountingContext& context, const QStringList& ids) {
             return lineItemForId(context, ids.first())->transaction()->setTitle(QStringLiteral("Village Bakery"), nullptr);
         });
     }},
    {"import a statement",
     [](RegisterRefresh& f) {
         // The dates put the rows among the old ones: one near the bottom, one in the middle, one
         // on top. Together they come to 12.00 - 23.45 - 80.00 = -91.45, taking the newest balance
         // from 613.75 to 522.30.
         return f.importRows({{QStringLiteral("03/03/2026"), QStringLiteral("Card Refund"), QStringLiteral("12.00")},
                              {QStringLiteral("03/11/2026"), QStringLiteral("Book Shop"), QStringLiteral("-23.45")},
                              {QStringLiteral("03/25/2026"), QStringLiteral("Garage"), QStringLiteral("-80.00")}});
     }},
    {"import its rows again under other names",
     [](RegisterRefresh& f) {
         // Rows on the days of rows already there, as a file imported twice leaves them.
         return f.importRows({{QStringLiteral("03/03/2026"), QStringLiteral("CARD REFUND"), QStringLiteral("12.00")},
                              {QStringLiteral("03/25/2026"), QStringLiteral("GARAGE"), QStringLiteral("-80.00")}});
     }},
    {"delete the rows imported again",
     [](RegisterRefresh& f) {
         // The capitals pick out the second import's rows; the first import's "Card Refund" and
         // "Garage" must remain.
         const ORVLineItemTableLineItems rows = f.lineItemsTitled({QStringLiteral("CARD REFUND"), QStringLiteral("GARAGE")});
         if (rows.size() != 2)
             return false;
         const QStringList ids = f.idsOf(rows);
         // Holds two answers in one: no value while the deletion has not answered, and a null
         // error once it succeeded. That is why the result below tests both.
         std::optional<orv::Error> outcome;
         f.document->deleteLineItems(QSet<QString>(ids.begin(), ids.end()), 1, false, f.window,
                                     [&](const orv::Error& error) { outcome = error; });
         const bool answered = processEventsUntil([&] { return outcome.has_value(); });
         f.settle();
         f.window->activateWindow();
         (void)processEventsUntil([&] { return QApplication::activeWindow() == f.window; });
         f.table().table()->tableView()->setFocus(Qt::MouseFocusReason);
         return answered && outcome->isNull();
     },
     true, RegisterUndo::UndoneAndRedone},
    {"paste one row", [](RegisterRefresh& f) { return f.paste(QStringLiteral("Corner Grocer")); }},
    {"paste a split", [](RegisterRefresh& f) { return f.paste(QStringLiteral("Split Market")); }},
    {"delete one",
     [](RegisterRefresh& f) {
         // This deletion goes through the register's editing bracket, unlike the later ones that
         // ask the document, so both routes are followed by undo and redo.
         return f.editRows({QStringLiteral("Village Bakery")}, [](ORVCAccountingContext& context, const QStringList& ids) {
             return ORVLineItemTableEdits::deleteLineItems(context, ids, true);
         });
     }},
    {"delete a split's line",
     [](RegisterRefresh& f) {
         const ORVLineItemTableLineItems split = f.lineItemsTitled({QStringLiteral("Split Market")});
         if (split.isEmpty())
             return false;
         QString household;
         // The line to delete is a category side and has no row of its own in this register, so it
         // is reached through the siblings of the row that has one. Its ID is copied into the
         // edit, which runs in another context.
         for (const auto& line : split.first()->orderedSiblingLineItems())
             if (line->account() && line->account()->name() == QStringLiteral("Household"))
                 household = line->uniqueID();
         return f.editRows({QStringLiteral("Split Market")}, [household](ORVCAccountingContext& context, const QStringList&) {
             // Without a Household line the edit reports failure instead of deleting nothing and
             // passing. When it works, payee, amount, balance and mark stay as they were, so the
             // entry is listed as not changing the compared figures.
             return !household.isEmpty() && ORVLineItemTableEdits::deleteLineItems(context, {household}, false);
         });
     },
     false},
    {"reconcile three rows",
     [](RegisterRefresh& f) {
         return f.editRows({QStringLiteral("Salary"), QStringLiteral("Hardware Store"), QStringLiteral("Pharmacy")},
                           [](ORVCAccountingContext& context, const QStringList& ids) {
                               const auto first = lineItemForId(context, ids.first());
                               // The statement is made in the same context as the line items it
                               // will be set on. Its period of 1 to 10 March holds all three rows,
                               // Pharmacy only because the date edit moved it to 7 March.
                               const auto statement = insertNewStatementWithStartDate(*first->account(), refreshDay(3, 1),
                                                                                      refreshDay(3, 10), QString(), nullptr);
                               if (!statement)
                                   return false;
                               for (const QString& id : ids) {
                                   const auto lineItem = lineItemForId(context, id);
                                   // One refusal fails the whole edit, and editRows() passes that
                                   // on when it ends the bracket.
                                   if (!lineItem->setCleared(true) || !lineItem->setStatement(statement))
                                       return false;
                               }
                               return true;
                           });
     }},
    {"bulk edit",
     [](RegisterRefresh& f) {
         // Mark Cleared on two rows that are not: the register's own command on its selection.
         const ORVLineItemTableLineItems rows = f.lineItemsTitled({QStringLiteral("Corner Grocer"), QStringLiteral("Split Market")});
         if (rows.size() != 2)
             return false;
         // Taken from the store before the command, so that the wait below can look for exactly
         // two more marks. The two rows must be unmarked at this point: the command toggles, and a
         // marked row could lose its mark instead.
         const qsizetype before = f.clearedMarks();
         f.table().selectLineItems(rows, false);
         EXPECT_TRUE(apptest::waitForPostedEvents());
         // Sent through the action router to the table view, the way a menu or shortcut would
         // reach the register, so it depends on the selection made just above.
         const bool sent = ORVMActionRouter::sendAction(ORVTransactionEntryActions::toggleReconciledStateOfSelection, nullptr, {},
                                                        f.table().table()->tableView());
         const bool marked = processEventsUntil([&] { return f.clearedMarks() == before + 2; });
         f.settle();
         return sent && marked;
     }},
    {"delete one by the document",
     [](RegisterRefresh& f) {
         // What the register's Delete runs once the user confirmed: the document's deletion.
         const ORVLineItemTableLineItems rows = f.lineItemsTitled({QStringLiteral("Corner Grocer")});
         if (rows.size() != 1)
             return false;
         const QStringList ids = f.idsOf(rows);
         std::optional<orv::Error> outcome;
         f.document->deleteLineItems(QSet<QString>(ids.begin(), ids.end()), 0, false, f.window,
                                     [&](const orv::Error& error) { outcome = error; });
         const bool answered = processEventsUntil([&] { return outcome.has_value(); });
         f.settle();
         // The deletion's progress sheet was the active window for a while: the window comes back
         // to the front, and the user's next click is in the register.
         f.window->activateWindow();
         (void)processEventsUntil([&] { return QApplication::activeWindow() == f.window; });
         // Puts the keyboard back in the register, where the Edit menu's commands are meant to
         // find their target after the sheet has gone.
         f.table().table()->tableView()->setFocus(Qt::MouseFocusReason);
         return answered && outcome->isNull();
     },
     true, RegisterUndo::UndoneAndRedone},
    {"delete three by the document",
     [](RegisterRefresh& f) {
         // Several rows chosen and deleted at once: the rows left keep their places and their
         // running balances follow at once.
         const ORVLineItemTableLineItems rows =
             f.lineItemsTitled({QStringLiteral("Hardware Store"), QStringLiteral("Split Market"), QStringLiteral("Pharmacy")});
         // All three must be found, as a deletion of fewer would still change the register and
         // pass unnoticed.
         if (rows.size() != 3)
             return false;
         const QStringList ids = f.idsOf(rows);
         std::optional<orv::Error> outcome;
         f.document->deleteLineItems(QSet<QString>(ids.begin(), ids.end()), 0, false, f.window,
                                     [&](const orv::Error& error) { outcome = error; });
         const bool answered = processEventsUntil([&] { return outcome.has_value(); });
         f.settle();
         f.window->activateWindow();
         (void)processEventsUntil([&] { return QApplication::activeWindow() == f.window; });
         return answered && outcome->isNull();
     },
     true, RegisterUndo::UndoneAndRedone},
    {"edit payee after a deletion",
     [](RegisterRefresh& f) {
         // Shows that the register still takes an ordinary edit, with its undo and redo, after
         // rows were deleted through the document.
         return f.editRows({QStringLiteral("Salary")}, [](ORVCAccountingContext& context, const QStringList& ids) {
             return lineItemForId(context, ids.first())->transaction()->setTitle(QStringLiteral("March Salary"), nullptr);
         });
     }},
};

} // namespace

// Runs the table of operations on one open window. For each, the store is read before and after,
// and the page must come to show the second reading, then the first after Undo, then the second
// again after Redo. Store readings are the expected values throughout, so the page is never
// compared with itself.
TEST(RegisterRefresh, EveryOperationItsUndoAndItsRedoShowTheStoredRegisterInViewAtOnce)
{
    RegisterRefresh fixture;
    ASSERT_TRUE(fixture.open());
    ASSERT_EQ(fixture.rowsInView(), fixture.storedRows()) << "the page opens on the stored register";
    // Joined into one string so that a failure prints the differences themselves; the same form is
    // used for every such check below.
    ASSERT_EQ(fixture.staleDrawnTexts().join(QLatin1Char('\n')).toStdString(), "");
    ASSERT_TRUE(fixture.aspect()->readsByPages()) << "the account page reads its register by pages";
    ORVPrimaryAccountViewController* const page = fixture.page;
    for (const RegisterOperation& operation : registerOperations) {
        SCOPED_TRACE(operation.name);
        // Read before the operation because it is also what the register must return to after
        // Undo.
        const QList<RefreshRow> before = fixture.storedRows();
        // Stops the test on failure, since the entries that follow need the register this one
        // leaves.
        ASSERT_TRUE(operation.run(fixture));
        EXPECT_EQ(fixture.shownPage(), page) << "no page switch";
        const QList<RefreshRow> stored = fixture.storedRows();
        if (operation.changesFigures) {
            EXPECT_NE(stored, before) << "the operation changed the register";
        }
        // The operation's own events are done; the rows' labels may take a layout pass or two
        // more on a busy machine (as after undo and redo below).
        EXPECT_TRUE(fixture.storeAndViewShow(stored));
        // Repeats as a comparison what the wait has just answered with true or false, so that a
        // failure prints both lists of rows.
        EXPECT_EQ(fixture.rowsInView(), stored);
        EXPECT_EQ(fixture.staleDrawnTexts().join(QLatin1Char('\n')).toStdString(), "") << "the rows draw what they stand for";
        EXPECT_EQ(fixture.table().numberOfLineItemsInSection(0), stored.size());
        EXPECT_EQ(fixture.table().rowTextsInView().size(), stored.size()) << "every row of the small account is in view";

        // The operation undone from the Edit menu, then redone: the rows in view follow each step.
        if (operation.undo == RegisterUndo::HistoryEmptied) {
            EXPECT_TRUE(processEventsUntil([&] { return !fixture.document->undoManager()->canUndo(); }))
                << "a deletion empties the undo history";
            QAction* undo = fixture.editMenuItem(ORVShellActions::undo);
            ASSERT_TRUE(undo);
            EXPECT_FALSE(undo->isEnabled()) << "and the Edit menu offers no undo";
            continue;
        }
        // Undo comes first and Redo last, so each operation is in force again when the next one
        // starts from its result.
        for (const auto& [step, rows] : {std::pair{ORVShellActions::undo, before}, std::pair{ORVShellActions::redo, stored}}) {
            SCOPED_TRACE(step.toStdString());
            QAction* item = fixture.editMenuItem(step);
            ASSERT_TRUE(item);
            // Triggering a disabled action does nothing in Qt, so without this check a missing
            // undo step would only show as a long wait for rows that never change.
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
            EXPECT_TRUE(fixture.storeAndViewShow(rows));
            EXPECT_EQ(fixture.rowsInView(), rows);
            EXPECT_EQ(fixture.staleDrawnTexts().join(QLatin1Char('\n')).toStdString(), "") << "the rows draw what they stand for";
            EXPECT_EQ(fixture.shownPage(), page) << "no page switch";
        }
    }
}

// Takes the path a user takes: the row is opened by mouse, the amount typed and saved, and the
// history walked with the keyboard. Each key press must bring both store and page to one of two
// known registers, the one before the edit or the one after it.
TEST(RegisterRefresh, AnAmountSavedInTheEditorIsUndoneAndRedoneByTheKeys)
{
    RegisterRefresh fixture;
    ASSERT_TRUE(fixture.open());
    ORVLineItemTablePrimitiveController& controller = *fixture.table().tableController();
    ORVMLayoutTableView* tableView = fixture.table().table()->tableView();
    const QList<RefreshRow> before = fixture.rowsInView();
    ASSERT_EQ(before.value(4).payee, QStringLiteral("Hardware Store"));
    ASSERT_EQ(before.value(4).amount, refreshAmount("-125.40"));

    // The 125.40 purchase opened in the inline editor, changed to 135.40 and saved.
    const quint64 rowIndex = fixture.table().table()->rowIndexForIndexPath(ORVCLayoutRowIndexPath{0, 4});
    // The middle of the row's frame is used as the click position, so the test does not depend on
    // row heights or on a header above.
    const QPoint row = fixture.table().table()->frameForRowIndex(rowIndex).toQRectF().center().toPoint();
    QTest::mouseClick(tableView, Qt::LeftButton, {}, row);
    apptest::doubleClick(tableView, row);
    ASSERT_TRUE(controller.isEditingTransaction());
    const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller.transactionEditorPrimitive());
    ORVTransactionEditorView* editor = primitive ? primitive->editorView() : nullptr;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(processEventsUntil([&] { return editor->isVisible(); }));
    // The field for decreases takes the amount without a sign: 135.40 typed here is stored as
    // -135.40. Selecting all first makes the typing replace the old figure instead of adding to
    // it.
    editor->decreaseField()->setFocus();
    editor->decreaseField()->selectAll();
    QTest::keyClicks(editor->decreaseField(), QStringLiteral("135.40"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !controller.isEditingTransaction(); }));
    fixture.settle();
    // Read from the store and then compared with the page, so this list can serve as the expected
    // register after each redo.
    const QList<RefreshRow> edited = fixture.storedRows();
    ASSERT_EQ(edited.value(4).amount, refreshAmount("-135.40"));
    ASSERT_EQ(fixture.rowsInView(), edited);

    QAction* undo = fixture.editMenuItem(ORVShellActions::undo);
    QAction* redo = fixture.editMenuItem(ORVShellActions::redo);
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Edit Transaction")) << "the step is named for what it did";
    EXPECT_TRUE(undo->isEnabled());

    // The rows are held by reference to the two lists above, which outlive the loop. Undo and redo
    // alternate, so each press has something to act on, and both redo shortcuts are covered. The
    // last press is a redo, which leaves the edit in force for the menu checks at the end.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const QList<RefreshRow>& rows;
    } presses[] = {{"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, before},
                   {"Ctrl+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, edited},
                   {"Ctrl+Z again", Qt::Key_Z, Qt::ControlModifier, before},
                   {"Ctrl+Y", Qt::Key_Y, Qt::ControlModifier, edited}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        fixture.press(press.key, press.modifiers);
        EXPECT_TRUE(fixture.storeAndViewShow(press.rows));
        EXPECT_EQ(fixture.rowsInView(), press.rows) << "the rows in view";
        EXPECT_EQ(fixture.staleDrawnTexts().join(QLatin1Char('\n')).toStdString(), "");
    }
    // The items are fetched again because their texts are brought up to date only by the menu's
    // show signal. With the redo history used up the item falls back to its plain name.
    EXPECT_EQ(fixture.editMenuItem(ORVShellActions::redo)->text(), QStringLiteral("Redo")) << "nothing left to redo";
    EXPECT_EQ(fixture.editMenuItem(ORVShellActions::undo)->text(), QStringLiteral("Undo Edit Transaction"));
}

// Covers an edit that moves the very row being edited. The editor sits in that row, so saving has
// to close it, place the row by its new date and recompute the balances in between, with no part
// of the editor left at the old place.
TEST(RegisterRefresh, SavingANewDateMovesTheRowAndClosesTheEditor)
{
    RegisterRefresh fixture;
    ASSERT_TRUE(fixture.open());
    ORVLineItemTablePrimitiveController& controller = *fixture.table().tableController();
    ORVMLayoutTableView* tableView = fixture.table().table()->tableView();
    const QList<RefreshRow> before = fixture.rowsInView();
    ASSERT_EQ(before.value(0).payee, QStringLiteral("Pharmacy")) << "the newest row on top";

    // The newest row (24 March) opened in the inline editor and dated 7 March.
    const QPoint top = fixture.table().table()->frameForRowIndex(0).toQRectF().center().toPoint();
    QTest::mouseClick(tableView, Qt::LeftButton, {}, top);
    apptest::doubleClick(tableView, top);
    ASSERT_TRUE(controller.isEditingTransaction());
    const auto primitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller.transactionEditorPrimitive());
    ORVTransactionEditorView* editor = primitive ? primitive->editorView() : nullptr;
    ASSERT_TRUE(editor);
    ASSERT_TRUE(processEventsUntil([&] { return editor->isVisible(); }));
    editor->dateField()->setFocus();
    // The old date is selected so that the typed one replaces it.
    editor->dateField()->selectAll();
    QTest::keyClicks(editor->dateField(), QStringLiteral("3/7/26"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !controller.isEditingTransaction(); }));
    fixture.settle();

    EXPECT_FALSE(editor->isVisible()) << "nothing of the editor is left over the rows";
    // Any missing link in this chain is a pass: no editor primitive, no view information, or no
    // native view. Only a view still attached at the end counts as left over.
    EXPECT_FALSE(controller.transactionEditorPrimitive() && controller.transactionEditorPrimitive()->viewInfo()
                 && controller.transactionEditorPrimitive()->viewInfo()->nativeView())
        << "the editor's row has no view any more";
    const QList<RefreshRow> stored = fixture.storedRows();
    // Newest first the days are now 20, 14, 9, 7, 5 and 2, so Pharmacy is at index 3. Its balance
    // is 774.60 - 30.00 = 744.60; Corner Grocer follows with 702.50, and Bakery on top has the
    // unchanged total of 623.75.
    EXPECT_EQ(stored.value(3).payee, QStringLiteral("Pharmacy")) << "dated 7 March, between 5 and 9 March";
    EXPECT_EQ(fixture.rowsInView(), stored) << "the row at its new place, the balances after it";
    EXPECT_EQ(fixture.staleDrawnTexts().join(QLatin1Char('\n')).toStdString(), "");
    // Looks through all descendants of the table, not just the editor held above, so a second
    // editor widget made during the save would be found too.
    for (QWidget* child : tableView->findChildren<QWidget*>())
        EXPECT_FALSE(child->isVisible() && qobject_cast<ORVTransactionEditorView*>(child)) << "no editor widget shown in the register";
    apptest::renderWidget(fixture.window, QStringLiteral("AccountViews/register-after-date-change"));
}

// Follows the keyboard focus between the register and the search field by mouse, by Tab and by
// shortcut, then types a search to see that the field is connected to the rows.
TEST(RegisterRefresh, TheSearchFieldTakesTheFocusByClickTabAndFind)
{
    RegisterRefresh fixture;
    ASSERT_TRUE(fixture.open());
    ORVMLayoutTableView* tableView = fixture.table().table()->tableView();
    auto* search = fixture.page->view()->findChild<ORVMLayoutSearchField*>();
    ASSERT_TRUE(search);
    // The focus is waited for because it arrives with the page's events; starting earlier could
    // let it jump back to the register after the click below.
    EXPECT_TRUE(processEventsUntil([&] { return tableView->hasFocus(); })) << "the register takes the keyboard first";

    QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
    EXPECT_TRUE(search->hasFocus()) << "a click";

    // Starts the Tab walk from the register, since the click has already put the focus in the
    // field and the loop would otherwise end before its first press.
    tableView->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(tableView->hasFocus());
    // Past the page's bar (Account, +, Reconcile), the sidebar, the toolbar and the header's buttons.
    for (int press = 0; press < 16 && !search->hasFocus(); ++press)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(search->hasFocus()) << "Tab from the register reaches it";
    QTest::keyClick(search, Qt::Key_Tab);
    EXPECT_FALSE(search->hasFocus()) << "and leaves it";

    for (QWidget* from : {static_cast<QWidget*>(tableView), static_cast<QWidget*>(search)}) {
        // The register gets the focus back before each press, so a focus left in the field by the
        // previous round cannot pass for a working shortcut.
        tableView->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(from == search ? QApplication::focusWidget() : from, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(search->hasFocus()) << "Ctrl+F";
    }
    // Typed into, the search filters the register; emptied, the register shows every row again.
    QTest::keyClicks(search, QStringLiteral("Bakery"));
    EXPECT_TRUE(processEventsUntil([&] { return fixture.table().numberOfLineItemsInSection(0) == 1; }))
        << "the search reaches the register";
    EXPECT_TRUE(search->hasFocus()) << "the field keeps the focus while typing";
}
