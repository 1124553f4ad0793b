// The register's bulk edits and its row menu: the submenu entries, the toggle's title, category,
// type (with the adjust sheet's three answers) and cleared edits over a small book.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableMenuEntries.h"
#include "TransactionEntry/Public/ORVLineItemCheckPrinter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace registertest;

namespace {

using Entries = ORVLineItemTableMenuEntries;
namespace Builder = ORVLineItemTableMenuEntriesBuilder;

// The entries as lines: "# heading", "  title | annotation" (indented), "(off) title".
QStringList bulkEditLines(const Entries& entries)
{
    QStringList lines;
    for (const auto& entry : entries) {
        // A heading drops its indent and takes "# ", while any other entry gets two spaces per
        // indent level, so indent 1 gives "  Groceries" and indent 0 gives "Deposit". The tests
        // compare these leading spaces exactly.
        QString line = entry.heading ? QStringLiteral("# ") + entry.title : QString(entry.indent * 2, QLatin1Char(' ')) + entry.title;
        // The separator adds no space after the bar. An expected line such as "  Salary | Taxable"
        // therefore means that the annotation text itself begins with a space.
        if (!entry.annotation.isEmpty())
            line += QStringLiteral(" |") + entry.annotation;
        // Headings are skipped here because "# " already sets them apart. The "(off) " prefix goes
        // in front of the indent, so a disabled entry at indent 1 would read "(off)   title".
        if (!entry.enabled && !entry.heading)
            line.prepend(QStringLiteral("(off) "));
        lines << line;
    }
    return lines;
}

// Stands up a register over the checking account of a fresh book and swaps in a scripted sheet
// presenter for as long as it lives. Each test passes a fill function that books its transactions,
// then acts through view->table and reads the results from book, source->finishedCommits and
// presenter->alerts.
struct BulkEditRegister {
    explicit BulkEditRegister(const std::function<void(Book&)>& fill)
    {
        fill(book);
        // The filled book is saved before the table exists, so pending changes seen later come
        // from the edit under test. The category test relies on this when it expects hasChanges()
        // to be false after its commit.
        EXPECT_TRUE(book.save());
        source = std::make_shared<Source>();
        // The single section is a list taken once, after fill has run. Transactions booked later
        // would not be in it, and selectAll() selects exactly this list.
        source->sections = {orderedLineItems(*book.checking)};
        source->editingContext = book.context;
        view = std::make_unique<View>(ORVLineItemStyleRegister, source);
        // setShared returns the presenter it replaces, which the destructor puts back. The swap is
        // process-wide state, so without the restore later tests would go on talking to this
        // fixture's scripted presenter.
        previousPresenter = ORVMSheetPresenter::setShared(presenter);
    }
    ~BulkEditRegister() { ORVMSheetPresenter::setShared(previousPresenter); }
    void selectAll() { view->table->selectLineItems(source->sections.first(), false); }
    QAction* itemWithData(const Entries& entries, const QString& title, QAction* holder)
    {
        for (const auto& entry : entries)
            if (entry.title == title) {
                holder->setData(entry.representedID);
                return holder;
            }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the view goes before the source it shows and both
    // go before the book that owns the data. Keep book first and view after source when adding
    // members.
    Book book;
    std::shared_ptr<Source> source;
    std::unique_ptr<View> view;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previousPresenter;
};

// Gives each row of the account as amount and type name, for example "-4 Withdrawal", so one
// comparison shows whether an edit changed the type, the sign or both.
QStringList bulkEditAmounts(const ORVCAccountingAccountBaseRef& account)
{
    QStringList amounts;
    for (const auto& lineItem : orderedLineItems(*account))
        amounts << lineItem->accountAmount().toString() + QLatin1Char(' ') + lineItem->transaction()->transactionType()->name();
    return amounts;
}

} // namespace

TEST(LineItemTableMenuEntries, CategoriesComeUnderTheirHeadingsWithAnnotations)
{
    Book book;
    (void)book.salary->setTaxable(true);
    const auto lineItem = book.book(book.checking, book.groceries, "-4", day(1), "Shop");
    const QStringList lines = bulkEditLines(Builder::categoryEntries({lineItem}));
    const qsizetype income = lines.indexOf(QStringLiteral("# Income Categories"));
    const qsizetype expense = lines.indexOf(QStringLiteral("# Expense Categories"));
    const qsizetype accounts = lines.indexOf(QStringLiteral("# Accounts"));
    // indexOf gives -1 for a missing heading, so this chain proves that all three are present and
    // in order. It has to be fatal, because the slices below use the differences as lengths: with
    // headings at 0, 2 and 9, the income slice is mid(1, 1).
    ASSERT_TRUE(income >= 0 && expense > income && accounts > expense) << lines.join(QLatin1Char('\n')).toStdString();
    // The income slice is compared whole, so a further income category in the test book would
    // break this line. The expense and account slices are only searched for one entry.
    EXPECT_EQ(lines.mid(income + 1, expense - income - 1), QStringList{QStringLiteral("  Salary | Taxable")});
    EXPECT_TRUE(lines.mid(expense + 1, accounts - expense - 1).contains(QStringLiteral("  Groceries | Non-Taxable")));
    EXPECT_TRUE(lines.mid(accounts + 1).contains(QStringLiteral("  Rainy Day Savings | Savings")))
        << lines.join(QLatin1Char('\n')).toStdString();
    for (const auto& entry : Builder::categoryEntries({lineItem})) {
        if (!entry.heading) {
            EXPECT_EQ(entry.action, ORVTransactionEntryActions::updateWithCategory);
        }
    }
    EXPECT_EQ(bulkEditLines(Builder::noTransactionsSelected()), QStringList{QStringLiteral("(off) No Transactions Selected")});
}

TEST(LineItemTableMenuEntries, TransactionTypesOfTheOneCommonAccount)
{
    Book book;
    // The investment account offers both cash and security types, whereas checking offers one
    // kind. That difference decides whether the menu has headings.
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    const auto first = book.book(book.checking, book.groceries, "-4", day(1), "One");
    const auto second = book.book(book.checking, book.groceries, "-5", day(2), "Two");
    const auto elsewhere = book.book(book.savings, book.groceries, "-6", day(3), "Three");
    const auto invested = book.book(brokerage, book.salary, "6", day(4), "Four");

    const QStringList cash = bulkEditLines(Builder::transactionTypeEntries({first, second}));
    EXPECT_TRUE(cash.contains(QStringLiteral("Deposit")) && cash.contains(QStringLiteral("Withdrawal")))
        << cash.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(cash.contains(QStringLiteral("# Cash Types"))) << "one kind: no headings";
    // One row is in checking and the other in savings, so there is no common account to take types
    // from, and a single disabled entry stands in for the list.
    EXPECT_EQ(bulkEditLines(Builder::transactionTypeEntries({first, elsewhere})),
              QStringList{QStringLiteral("(off) No Valid Transaction Types")});
    const QStringList both = bulkEditLines(Builder::transactionTypeEntries({invested}));
    const qsizetype cashHeading = both.indexOf(QStringLiteral("# Cash Types"));
    const qsizetype securityHeading = both.indexOf(QStringLiteral("# Security Types"));
    // The cash heading must open the list, and a security heading beyond index 1 means at least
    // one cash type lies between them. Under headings the types are indented, so "  Deposit" is
    // expected here and plain "Deposit" above.
    ASSERT_TRUE(cashHeading == 0 && securityHeading > 1) << both.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(both.mid(1, securityHeading - 1).contains(QStringLiteral("  Deposit")));
    EXPECT_TRUE(both.mid(securityHeading + 1).contains(QStringLiteral("  Buy"))) << both.join(QLatin1Char('\n')).toStdString();
}

TEST(LineItemTableMenuEntries, ClearedToggleTitles)
{
    Book book;
    const auto open = book.book(book.checking, book.groceries, "-1", day(1), "Open");
    const auto cleared = book.book(book.checking, book.groceries, "-2", day(2), "Cleared");
    const auto reconciled = book.book(book.checking, book.groceries, "-3", day(3), "Reconciled");
    orv::Error error;
    ASSERT_TRUE(cleared->setCleared(true, &error));
    const auto statement = insertNewStatementWithStartDate(*book.checking, day(1), day(20), QString(), &error);
    // This line item is put on a statement without a setCleared call of its own. The cases below
    // show that it still counts as cleared.
    ASSERT_TRUE(statement && reconciled->setStatement(statement, &error));
    // The title names the state the toggle would set. One open row among cleared ones gives "Mark
    // Cleared", and it turns to "Mark Uncleared" once every row is cleared. For a statement source
    // the question is statement membership instead, so cleared plus reconciled gives "Mark
    // Reconciled". An empty list counts as all set and yields the "Un" title in both modes.
    const struct {
        ORVLineItemTableLineItems lineItems;
        bool statementSource;
        const char* title;
    } cases[] = {{{open, cleared}, false, "Mark Cleared"},
                 {{cleared, reconciled}, false, "Mark Uncleared"},
                 {{}, false, "Mark Uncleared"},
                 {{cleared, reconciled}, true, "Mark Reconciled"},
                 {{reconciled}, true, "Mark Unreconciled"},
                 {{}, true, "Mark Unreconciled"}};
    for (const auto& entry : cases)
        EXPECT_EQ(Builder::clearedToggleTitle(entry.lineItems, entry.statementSource), QString::fromUtf8(entry.title))
            << entry.title << " with " << entry.lineItems.size() << " line items";
}

TEST(LineItemTableBulkEdits, CategoryMovesTheOtherSideOfTwoLineTransactionsOnly)
{
    BulkEditRegister reg([](Book& book) {
        book.book(book.checking, book.groceries, "-4", day(1), "Plain");
        book.book(book.checking, {book.groceries, book.rent}, {"1", "2"}, day(2), "Split");
    });
    reg.selectAll();
    QAction choice;
    // The action's data carries the id of the chosen account, just as a submenu entry would, and
    // ORVMCommand hands the action to the table as the sender.
    choice.setData(reg.book.dining->uniqueId());
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::updateWithCategory, ORVMCommand(&choice)));
    QStringList others;
    // The edit is read back through the siblings, the other line items of each transaction. Plain
    // has one sibling, which moves from Groceries to Dining. Split has two, so there is no single
    // other side to move and both keep their accounts.
    for (const auto& lineItem : orderedLineItems(*reg.book.checking)) {
        QStringList names;
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            names << sibling->account()->name();
        others << lineItem->transaction()->title() + QStringLiteral(": ") + names.join(QLatin1Char(','));
    }
    EXPECT_EQ(others, (QStringList{QStringLiteral("Plain: Dining"), QStringLiteral("Split: Groceries,Rent")}));
    // One entry for two selected rows: the whole selection is edited in one bracket, and the row
    // that was passed over does not turn the commit into a failure.
    EXPECT_EQ(reg.source->finishedCommits, QList<bool>{true});
    EXPECT_FALSE(reg.book.context->managedObjectContext()->hasChanges()) << "committed";

    // Choosing an account turns the categorised transaction into a transfer.
    choice.setData(reg.book.savings->uniqueId());
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::updateWithCategory, ORVMCommand(&choice)));
    // The selection is still the one made before the first edit. Plain's other side moves on from
    // Dining to savings, and since checking holds -4 the savings side is 4. Split again stays put,
    // so savings has exactly one line item and a running balance of 4.
    EXPECT_EQ(orderedLineItems(*reg.book.savings).size(), 1);
    EXPECT_EQ(orderedLineItems(*reg.book.savings).first()->runningBalance(), std::optional<orv::Decimal>(dec("4")));
}

TEST(LineItemTableBulkEdits, TypeChangeAsksAboutConflictingAmounts)
{
    // Both rows are negative withdrawals, which conflicts with the type Deposit. The first button
    // changes the type and keeps -4 and -5, the second leaves type and amounts alone and ends
    // without a commit, and the third changes the type and flips the signs to 4 and 5.
    const struct {
        const char* name;
        int answer;
        QStringList amounts; // oldest first
        QList<bool> commits;
    } cases[] = {
        {"do not adjust", NSAlertFirstButtonReturn, {QStringLiteral("-4 Deposit"), QStringLiteral("-5 Deposit")}, {true}},
        {"cancel", NSAlertSecondButtonReturn, {QStringLiteral("-4 Withdrawal"), QStringLiteral("-5 Withdrawal")}, {false}},
        {"adjust amounts", NSAlertThirdButtonReturn, {QStringLiteral("4 Deposit"), QStringLiteral("5 Deposit")}, {true}},
    };
    for (const auto& entry : cases) {
        // Every answer gets a new book and register, because the edit changes the rows and the
        // presenter keeps its list of alerts.
        BulkEditRegister reg([](Book& book) {
            book.book(book.checking, book.groceries, "-4", day(1), "First");
            book.book(book.checking, book.groceries, "-5", day(2), "Second");
        });
        reg.selectAll();
        // The answer has to be queued before the action runs, since the scripted presenter replies
        // to the sheet in place of a person. One answer is enough: the check on alerts below
        // expects a single question for both conflicting rows.
        reg.presenter->alertAnswers = {entry.answer};
        QAction choice;
        choice.setData(reg.book.deposit->uniqueID());
        // The action counts as performed even when the answer is cancel. The return value says
        // that the table handled the command, and finishedCommits says whether anything was kept.
        ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::updateWithTransactionType, ORVMCommand(&choice)))
            << entry.name;
        EXPECT_EQ(reg.presenter->alerts, QStringList{QStringLiteral("Adjust Transaction Amounts?")}) << entry.name;
        EXPECT_EQ(bulkEditAmounts(reg.book.checking), entry.amounts) << entry.name;
        EXPECT_EQ(reg.source->finishedCommits, entry.commits) << entry.name << ": the bracket always ends";
        const auto rows = orderedLineItems(*reg.book.checking);
        ASSERT_GE(rows.size(), 2) << "the first and last rows summed";
        // The book has exactly two rows in checking, so first plus last is the whole balance: -9
        // when the amounts stay and 9 after adjusting. This catches a running balance that was not
        // recalculated after the signs changed.
        const orv::Decimal total = rows.first()->accountAmount().adding(rows.last()->accountAmount());
        EXPECT_EQ(rows.last()->runningBalance(), std::optional<orv::Decimal>(total)) << entry.name;
    }
    // Without a conflict nothing is asked.
    BulkEditRegister reg([](Book& book) { book.book(book.checking, book.groceries, "-4", day(1), "Plain"); });
    reg.selectAll();
    QAction choice;
    // A row of -4 already has the sign of a withdrawal, so choosing that type leaves nothing to
    // adjust.
    choice.setData(reg.book.withdrawal->uniqueID());
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::updateWithTransactionType, ORVMCommand(&choice)));
    EXPECT_TRUE(reg.presenter->alerts.isEmpty());
}

TEST(LineItemTableBulkEdits, ClearedToggleClearsUnlessAllAreCleared)
{
    BulkEditRegister reg([](Book& book) {
        const auto first = book.book(book.checking, book.groceries, "-4", day(1), "First");
        book.book(book.checking, book.groceries, "-5", day(2), "Second");
        orv::Error error;
        EXPECT_TRUE(first->setCleared(true, &error));
    });
    reg.selectAll();
    QAction item;
    // Validation has two results: the returned optional says whether the item is enabled, with an
    // empty one read as disabled here, and the item's text is rewritten to fit the selection.
    EXPECT_TRUE(reg.view->table->validateAction({ORVTransactionEntryActions::toggleReconciledStateOfSelection, &item}).value_or(false));
    EXPECT_EQ(item.text(), QStringLiteral("Mark Cleared"));
    // Reads the states from the account on each call, so the same lambda serves before and after a
    // toggle. In these checks 1 is a cleared row and 0 an open one.
    const auto states = [&reg] {
        QList<qint64> found;
        for (const auto& lineItem : orderedLineItems(*reg.book.checking))
            found << lineItem->reconciledState();
        return found;
    };
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::toggleReconciledStateOfSelection));
    // The first row was already cleared and stays at 1. The toggle sets one state for the whole
    // selection and does not flip each row, which would have given 0 and 1.
    EXPECT_EQ(states(), (QList<qint64>{1, 1}));
    // The item keeps the text of its last validation, so it has to be validated again before the
    // new title can be read.
    reg.view->table->validateAction({ORVTransactionEntryActions::toggleReconciledStateOfSelection, &item});
    EXPECT_EQ(item.text(), QStringLiteral("Mark Uncleared"));
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::toggleReconciledStateOfSelection));
    EXPECT_EQ(states(), (QList<qint64>{0, 0}));
}

TEST(LineItemTableBulkEdits, RowMenuAndAdjustSheetPictures)
{
    BulkEditRegister reg([](Book& book) {
        book.book(book.checking, book.groceries, "-4", day(1), "Corner Shop & Deli");
        book.book(book.checking, book.groceries, "-5", day(2), "Bakery");
    });
    reg.selectAll();
    QMenu* menu = reg.view->layoutTable()->contextualMenu();
    ASSERT_TRUE(menu) << "the register has a row menu";
    // popup() returns at once, where exec() would block the test until the menu closed. The posted
    // events must then be worked off before the menu is examined and drawn.
    menu->popup(reg.view->window.mapToGlobal(QPoint(200, 80)));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    QMenu* categories = nullptr;
    QStringList titles;
    for (QAction* item : menu->actions()) {
        titles << item->text();
        // The submenu is found by its object name, so the lookup does not depend on the visible
        // title. The empty strings in the expected titles are the separators, which have no text.
        if (item->objectName() == QStringLiteral("category-menu"))
            categories = item->menu();
    }
    EXPECT_EQ(
        titles,
        (QStringList{QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"), QString(),
                     QStringLiteral("Category"), QStringLiteral("Tags"), QStringLiteral("Transaction Type"), QStringLiteral("Security"),
                     QString(), QStringLiteral("Quick Report"), QString(), QStringLiteral("Mark Cleared"), QStringLiteral("Change Payee…"),
                     QStringLiteral("Make Scheduled Transaction…"), QString(), QStringLiteral("Print Checks…")}));
    ASSERT_TRUE(categories);
    ASSERT_FALSE(categories->actions().isEmpty());
    // Headings are real menu items that are disabled, so a person can read them but not choose
    // them.
    EXPECT_EQ(categories->actions().first()->text(), QStringLiteral("Income Categories"));
    EXPECT_FALSE(categories->actions().first()->isEnabled());
    apptest::renderWidget(menu, QStringLiteral("TransactionEntry/register-row-menu"));
    categories->popup(menu->mapToGlobal(QPoint(menu->width(), 0)));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    apptest::renderWidget(categories, QStringLiteral("TransactionEntry/register-row-menu-categories"));
    // Choosing from the submenu edits the rows.
    QAction* dining = nullptr;
    for (QAction* item : categories->actions())
        if (item->text().trimmed().startsWith(QStringLiteral("Dining")))
            dining = item;
    ASSERT_TRUE(dining);
    // trigger() runs the edit without a mouse click, so the popups do not close by themselves and
    // are hidden by hand. This commit is the first entry in finishedCommits, which the wait at the
    // end of the test counts on.
    dining->trigger();
    categories->hide();
    menu->hide();
    for (const auto& lineItem : orderedLineItems(*reg.book.checking))
        EXPECT_EQ(lineItem->orderedSiblingLineItems().first()->account(), reg.book.dining);

    // The adjust sheet as a person sees it.
    reg.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    QAction choice;
    choice.setData(reg.book.deposit->uniqueID());
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::updateWithTransactionType, ORVMCommand(&choice)));
    QMessageBox* sheet = nullptr;
    // The sheet may appear some events later, so the test waits until a message box exists under
    // the window and is visible. The drawing and the click both need it on screen.
    ASSERT_TRUE(apptest::processEventsUntil([&] {
        sheet = reg.view->window.findChild<QMessageBox*>();
        return sheet && sheet->isVisible();
    }));
    apptest::renderWidget(sheet, QStringLiteral("TransactionEntry/register-adjust-amounts-sheet"));
    QStringList buttons;
    QPushButton* adjust = nullptr;
    for (QAbstractButton* button : sheet->buttons()) {
        buttons << button->text();
        if (button->text() == QStringLiteral("Adjust Amounts"))
            adjust = qobject_cast<QPushButton*>(button);
    }
    // Sorting keeps the comparison independent of the order in which the buttons are listed.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Adjust Amounts"), QStringLiteral("Cancel"), QStringLiteral("Do Not Adjust")}));
    ASSERT_TRUE(adjust);
    adjust->click();
    // Two commits are expected: the category chosen from the submenu and now the type change.
    // Waiting for the second makes sure the edit has ended before the amounts are read.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return reg.source->finishedCommits.size() == 2; }));
    EXPECT_EQ(bulkEditAmounts(reg.book.checking), (QStringList{QStringLiteral("4 Deposit"), QStringLiteral("5 Deposit")}));
}

TEST(LineItemTableBulkEdits, TagsGoToTheTaggableLineItems)
{
    BulkEditRegister reg([](Book& book) {
        book.book(book.checking, book.groceries, "-4", day(1), "Category");
        book.book(book.checking, book.savings, "-5", day(2), "Transfer");
        orv::Error error;
        // Passing true creates the tag when the book has none of that name, which is what gives
        // this book its one tag.
        EXPECT_TRUE(tagForName(*book.context, QStringLiteral("Holiday"), true, &error));
    });
    // The menu before and after the document has tags, and with no taggable row.
    Book bare;
    const auto plain = bare.book(bare.checking, bare.groceries, "-1", day(1), "Plain");
    EXPECT_EQ(bulkEditLines(Builder::tagEntries({plain})), QStringList{QStringLiteral("(off) No Tags")});
    // A buy takes no tag.
    const auto brokerage = bare.account(ORVCAccountClassInvestment, "Brokerage", bare.usd);
    const auto buy =
        bare.book(brokerage, QList<ORVCAccountingAccountBaseRef>{bare.checking}, {"10"}, day(2), QStringLiteral("Buy"), bare.buy);
    ASSERT_TRUE(buy->transaction()->transactionType()->securityRequired());
    // This book has no tags either, yet the message is about the transactions. Whether any row can
    // take a tag is thus decided before the list of tags is looked at.
    EXPECT_EQ(bulkEditLines(Builder::tagEntries({buy})), QStringList{QStringLiteral("(off) No Valid Transactions")});
    reg.selectAll();
    const Entries entries = Builder::tagEntries(reg.source->sections.first());
    // The "#" here is part of the entry's title. A heading from bulkEditLines would have a space
    // after it and read "# Holiday".
    EXPECT_EQ(bulkEditLines(entries), QStringList{QStringLiteral("#Holiday")});

    QAction choice;
    choice.setData(entries.first().representedID);
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::updateWithTag, ORVMCommand(&choice)));
    QStringList tagged;
    for (const auto& lineItem : orderedLineItems(*reg.book.checking)) {
        // The tag lands on the siblings, not on the checking row that was selected. That holds for
        // the category transaction and for the transfer, so Groceries and Rainy Day Savings each
        // end with one tag.
        EXPECT_TRUE(lineItem->tags().isEmpty()) << "the row's own line item keeps no tag";
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            tagged << sibling->account()->name() + QLatin1Char(':') + QString::number(sibling->tags().size());
    }
    EXPECT_EQ(tagged, (QStringList{QStringLiteral("Groceries:1"), QStringLiteral("Rainy Day Savings:1")}));
}

TEST(LineItemTableBulkEdits, SecuritiesOfTheTransactionsCurrencyAndTheSecurityEdit)
{
    Book book;
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    orv::Error error;
    // Captures book and error by reference and reports a failed insert under the security's name.
    // The symbol may be empty, as it is for Treasury Fund.
    const auto make = [&](const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency, qint64 type) {
        const auto security = insertNewSecurity(*book.context, QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), currency,
                                                false, QString(), &error);
        EXPECT_TRUE(security) << name << ": " << error.debugDescription().toStdString();
        EXPECT_TRUE(security->setSecurityType(type, &error));
        return security;
    };
    // Zeta is made before Acme on purpose for the check below, where Acme must be listed first:
    // the menu order follows the names and not the order of insertion.
    const auto zeta = make("Zeta Mining", "ZETA", book.usd, 1);
    make("Acme", "ACME", book.usd, 1);
    make("Euro Works", "EUW", book.eur, 1); // another currency
    make("Broad Index", "IDX", book.usd, 7); // an index
    const auto bonds = make("Treasury Fund", "", book.usd, 2);
    const auto shares = book.bookShares(brokerage, day(3), QStringLiteral("Bought"));
    const auto cash = book.book(book.checking, book.groceries, "-4", day(4), "Cash");
    ASSERT_TRUE(book.save());

    const QStringList lines = bulkEditLines(Builder::securityEntries({shares, cash}));
    // Five lines are two headings and three securities: Acme and Zeta Mining in one group,
    // Treasury Fund in the other. The euro security and the index are left out. The cash row in
    // the selection does not empty the list, though on its own it has no valid securities.
    ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("# ")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("  Acme ACME |")));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("  Zeta Mining ZETA |")));
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("# ")));
    // With an empty symbol the bar follows the name directly, with no second space where the
    // symbol would have been.
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("  Treasury Fund |")));
    EXPECT_EQ(bulkEditLines(Builder::securityEntries({cash})), QStringList{QStringLiteral("(off) No Valid Securities")});

    // The view is built by hand because BulkEditRegister shows the checking account alone, and
    // this selection mixes a brokerage row with a checking row.
    auto source = std::make_shared<Source>();
    source->sections = {{shares, cash}};
    source->editingContext = book.context;
    View view(ORVLineItemStyleRegister, source);
    view.table->selectLineItems({shares, cash}, false);
    QAction choice;
    choice.setData(zeta->uniqueID());
    ASSERT_TRUE(view.table->performAction(ORVTransactionEntryActions::updateWithSecurity, ORVMCommand(&choice)));
    // securityLineItem() has a more general type, so the cast is needed to reach security(). It
    // gives null for any other kind of line item, hence the fatal check before its use.
    const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(shares->securityLineItem());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->security(), zeta);
    EXPECT_FALSE(cash->securityLineItem()) << "a cash transaction takes no security";
    EXPECT_EQ(source->finishedCommits, QList<bool>{true});
    (void)bonds;
}

namespace {

// A statement editor's source: the toggles go to it.
class StatementToggleSource : public Source {
public:
    // One entry per toggle request, each holding the titles of the line items handed over. The
    // titles are sorted, so the tests do not depend on selection order.
    QList<QStringList> toggled;
    // Returning true makes the table pass its toggles to this source, where the plain Source lets
    // the table change the cleared state itself.
    bool implementsReconciledStatementToggle() const override { return true; }
    void lineItemTablePrimitiveToggleReconciledStatementForLineItems(ORVLineItemTablePrimitive*,
                                                                     const ORVLineItemTableLineItems& lineItems) override
    {
        QStringList titles;
        for (const auto& lineItem : lineItems)
            titles << lineItem->transaction()->title();
        titles.sort();
        toggled << titles;
    }
};

} // namespace

TEST(LineItemTableBulkEdits, AStatementSourceTakesTheTogglesAndAltTakesTheSection)
{
    Book book;
    const auto on = book.book(book.checking, book.groceries, "-1", day(1), "On A");
    const auto alsoOn = book.book(book.checking, book.groceries, "-2", day(2), "On B");
    const auto off = book.book(book.checking, book.groceries, "-3", day(3), "Off A");
    const auto alsoOff = book.book(book.checking, book.groceries, "-4", day(4), "Off B");
    orv::Error error;
    const auto statement = insertNewStatementWithStartDate(*book.checking, day(1), day(20), QString(), &error);
    ASSERT_TRUE(statement && on->setStatement(statement, &error) && alsoOn->setStatement(statement, &error));
    auto source = std::make_shared<StatementToggleSource>();
    source->sections = {{on, alsoOn, off, alsoOff}};
    View view(ORVLineItemStyleStatement, source);
    view.table->selectLineItems({on, off}, false);
    QAction item;
    view.table->validateAction({ORVTransactionEntryActions::toggleReconciledStateOfSelection, &item});
    // On A is on the statement and Off A is not, so the mixed selection offers to reconcile.
    EXPECT_EQ(item.text(), QStringLiteral("Mark Reconciled"));
    ASSERT_TRUE(view.table->performAction(ORVTransactionEntryActions::toggleReconciledStateOfSelection));
    ASSERT_EQ(source->toggled.size(), 1);
    // The source receives the whole selection, including On A, which is already on the statement.
    // What to do with each row is left to the source.
    EXPECT_EQ(source->toggled.first(), (QStringList{QStringLiteral("Off A"), QStringLiteral("On A")}));
    EXPECT_FALSE(off->cleared()) << "the register itself changes nothing";

    // A row's control: the row alone, or with Alt its section's rows in the same state.
    const quint64 row = view.layoutTable()->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(off));
    ORVCLayoutPrimitive* control = view.rowPrimitive(row, QStringLiteral("reconciled-state-button"));
    ASSERT_TRUE(control);
    view.table->toggleReconciledStateForRowPrimitive(control, Qt::NoModifier);
    // On A and Off A are still selected, but the control ignores the selection. Without a modifier
    // it takes Off A alone, and with Alt it adds Off B, the other row of the section that is off
    // the statement, and leaves On A and On B out.
    view.table->toggleReconciledStateForRowPrimitive(control, Qt::AltModifier);
    ASSERT_EQ(source->toggled.size(), 3);
    EXPECT_EQ(source->toggled.at(1), QStringList{QStringLiteral("Off A")});
    EXPECT_EQ(source->toggled.at(2), (QStringList{QStringLiteral("Off A"), QStringLiteral("Off B")}));
}

TEST(LineItemTableBulkEdits, ARightClickOutsideTheSelectionActsOnTheClickedRowOnly)
{
    BulkEditRegister reg([](Book& book) {
        book.book(book.checking, book.groceries, "-1", day(1), "One");
        book.book(book.checking, book.groceries, "-2", day(2), "Two");
        book.book(book.checking, book.groceries, "-3", day(3), "Three");
    });
    const ORVLineItemTableLineItems rows = reg.source->sections.first();
    // The first two rows are selected so that the click on the third falls outside the selection.
    reg.view->table->selectLineItems({rows.at(0), rows.at(1)}, false);
    ORVMLayoutTablePrimitive& layoutTable = *reg.view->layoutTable();
    const quint64 clickedRow = layoutTable.rowIndexForIndexPath(reg.view->table->indexPathForRowOfLineItem(rows.at(2)));
    // The event needs the point twice: in the table view's own coordinates, to hit the middle of
    // the row, and in screen coordinates for placing the menu. sendEvent delivers it at once, so
    // the menu can be checked right after.
    const QPoint point = layoutTable.frameForRowIndex(clickedRow).toQRectF().center().toPoint();
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, layoutTable.tableView()->mapToGlobal(point));
    QCoreApplication::sendEvent(layoutTable.tableView(), &event);
    QMenu* menu = layoutTable.contextualMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    EXPECT_EQ(reg.view->table->lineItemsForMenuCommands(), ORVLineItemTableLineItems{rows.at(2)});
    QAction* toggle = nullptr;
    for (QAction* item : menu->actions())
        if (item->text() == QStringLiteral("Mark Cleared"))
            toggle = item;
    ASSERT_TRUE(toggle);
    toggle->trigger();
    menu->hide();
    QList<bool> cleared;
    for (const auto& lineItem : rows)
        cleared << lineItem->cleared();
    EXPECT_EQ(cleared, (QList<bool>{false, false, true})) << "only the clicked row";
    EXPECT_EQ(reg.view->table->selectedLineItems(), ORVLineItemTableLineItems{rows.at(2)})
        << "the right-clicked row was selected first, so the highlight shows what the menu acted on";
}

TEST(LineItemTableBulkEdits, PrintChecksHandsTheSelectionToThePrinterAndCommitsOnlyWhatItWrote)
{
    BulkEditRegister reg([](Book& book) {
        book.book(book.checking, book.groceries, "-4", day(1), "First");
        book.book(book.checking, book.groceries, "-5", day(2), "Second");
    });
    // The printer is registered for the whole process, so the current one is kept and put back on
    // the last line. The replacement below captures the local requests list by reference and must
    // not stay registered after this test.
    const ORVLineItemCheckPrinter previous = orvLineItemCheckPrinter();
    // Holds what the printer was given, including the completion, so that the test can answer at a
    // moment of its own choosing.
    struct PrintRequest {
        QStringList ids;
        std::shared_ptr<ORVCAccountingContext> context;
        std::function<void(bool)> completion;
    };
    QList<PrintRequest> requests;
    QAction item;
    const auto enabled = [&] {
        return reg.view->table->validateAction({ORVTransactionEntryActions::printSelectedLineItems, &item}).value_or(false);
    };

    // An empty function means that no printer is registered. The command needs both a printer and
    // a selection, and the checks take away one at a time before they expect it to be enabled.
    orvSetLineItemCheckPrinter({});
    reg.selectAll();
    EXPECT_FALSE(enabled()) << "no printer registered";
    orvSetLineItemCheckPrinter([&requests](const QStringList& ids, const std::shared_ptr<ORVCAccountingContext>& context, QWidget*,
                                           std::function<void(bool)> completion) {
        requests.append({ids, context, std::move(completion)});
    });
    reg.view->table->selectLineItems({}, false);
    EXPECT_FALSE(enabled()) << "nothing selected";
    reg.selectAll();
    ASSERT_TRUE(enabled());

    QStringList selected;
    for (const auto& lineItem : reg.source->sections.first())
        selected << lineItem->uniqueID();
    // Printed without a first setup: the edit ends without a commit, and only once the printer answers.
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::printSelectedLineItems));
    ASSERT_EQ(requests.size(), 1);
    QStringList handed = requests[0].ids;
    // Both lists are sorted because the test is about which line items are handed over, not their
    // order.
    handed.sort();
    selected.sort();
    EXPECT_EQ(handed, selected);
    EXPECT_EQ(requests[0].context, reg.book.context);
    // The printer has stored the request without answering, so the edit is still open and no end
    // has been recorded. The completion's argument then becomes the commit flag: false ends the
    // edit without a commit, true commits it.
    EXPECT_TRUE(reg.source->finishedCommits.isEmpty());
    requests[0].completion(false);
    EXPECT_EQ(reg.source->finishedCommits, QList<bool>{false});
    // A first setup written into the edit's context is committed.
    ASSERT_TRUE(reg.view->table->performAction(ORVTransactionEntryActions::printSelectedLineItems));
    ASSERT_EQ(requests.size(), 2);
    requests[1].completion(true);
    EXPECT_EQ(reg.source->finishedCommits, (QList<bool>{false, true}));
    orvSetLineItemCheckPrinter(previous);
}
