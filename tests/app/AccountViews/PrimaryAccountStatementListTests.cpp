// The account page's statements: a section per statement, newest first, their line counts, the
// expansion kept across refreshes and aspect switches, the selection's total, a declined deletion
// that shows nothing, pictures collapsed and expanded, and the printed page's own statement list.
#include "app/AccountViews/AccountPageTestWindow.h"
#include "app/Support/AppTestLayoutFaults.h"

#include "AccountViews/ORVAccountViewsActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <QPrinter>

#include <algorithm>

using accountpagetest::day;
using accountpagetest::PageWindow;

namespace {

// Statements of January (no line items), February (one) and March (twelve) of the checking account.
struct StatementListBook {
    // Members are destroyed in reverse order, so the line item reference below is released while
    // the book inside this fixture still exists.
    PageWindow fixture;
    ORVCAccountingLineItemRef februaryShop;
    // The order matters: the line items are booked first, then tied to their statements in one
    // block, then saved, and only then is the page opened, so its first load already finds all
    // three statements. The assertions stand inside the lambda because a fatal gtest assertion
    // returns from its function in a form a constructor does not accept. A failed one leaves only
    // the lambda, and the save and the page still follow.
    StatementListBook()
    {
        auto& book = fixture.book;
        QList<ORVCAccountingLineItemRef> march;
        februaryShop = book.book(book.checking, book.groceries, "-25", day(2, 3), QStringLiteral("February shop"));
        // Twelve line items, March 1 to March 12, so the count of 12 differs clearly from
        // February's 1 and January's 0.
        for (int n = 1; n <= 12; ++n)
            march << book.book(book.checking, book.groceries, "-1", day(3, n), QStringLiteral("March %1").arg(n));
        book.perform([&] {
            const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking);
            // A statement runs from the first of its month to the first of the next, so
            // statement(2) is stored from February 1 to March 1. The identifier, here
            // "statement-2", is what the expansion and deletion tests compare against, so its form
            // must not change alone.
            const auto statement = [&](int month) {
                return ORVCAccountingStatement::insertNewStatementForAccount(checking, reporttest::monthStart(month),
                                                                             reporttest::monthStart(month + 1),
                                                                             QStringLiteral("statement-%1").arg(month), book.moc());
            };
            // January is given no line items on purpose: it supplies the zero count and shows that
            // an empty statement still gets a section.
            ASSERT_TRUE(statement(1));
            const auto february = statement(2);
            // The conditions run left to right: a missing statement stops the chain before the
            // line item is touched, and the line item is cleared before it is put on the
            // statement.
            ASSERT_TRUE(february && februaryShop->setCleared(true) && februaryShop->setStatement(february));
            const auto marchStatement = statement(3);
            for (const auto& lineItem : march)
                ASSERT_TRUE(lineItem->setCleared(true) && lineItem->setStatement(marchStatement));
        });
        EXPECT_TRUE(book.save());
        EXPECT_TRUE(fixture.show(fixture.itemFor(book.checking, ORVPrimaryAccountPresenterFactory::StatementsMode)));
    }
    ORVPrimaryAccountViewControllerStatementListAspect* aspect() { return fixture.statementAspect(); }
    QString sections()
    {
        QStringList texts;
        for (const auto& wrapper : aspect()->statements())
            texts << QStringLiteral("%1 (%2)").arg(wrapper->periodText(), wrapper->lineItemCountDescription());
        return texts.join(QStringLiteral("; "));
    }
};

} // namespace

// The same three statements are checked at three levels: the aspect's wrappers, the sections of
// the table, and the texts drawn in the window. The drawn texts are matched by position, since a
// correct model alone says nothing about where the balances land.
TEST(PrimaryAccountStatementList, ASectionPerStatementNewestFirstWithItsLineCount)
{
    StatementListBook statements;
    auto* page = statements.fixture.page;
    EXPECT_EQ(page->selectedAspectIndex(), 1u);
    auto* aspect = statements.aspect();
    // A fatal check, because the lines below index entries 0 to 2 directly.
    ASSERT_EQ(aspect->statements().size(), 3);
    EXPECT_EQ(aspect->statements().at(0)->lineItemCountDescription(), QStringLiteral("12 transactions"));
    EXPECT_EQ(aspect->statements().at(1)->lineItemCountDescription(), QStringLiteral("1 transaction"));
    EXPECT_EQ(aspect->statements().at(2)->lineItemCountDescription(), QStringLiteral("no transactions"));
    // The list runs newest first, so entry 2 is January. Its stored end is February 1, and the
    // text must name the last day inside the period, 1/31.
    EXPECT_TRUE(aspect->statements().at(2)->periodText().contains(QStringLiteral("1/31")))
        << "the period ends a day before the stored end: " << aspect->statements().at(2)->periodText().toStdString();
    ASSERT_TRUE(aspect->lineItemTablePrimitive()) << "the page layout's statement list";
    EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfSections(), 3);
    // The sections exist but hold no rows until they are expanded. March therefore reads "12
    // transactions" above while its section reports 0: the description does not depend on the rows
    // on show.
    for (qint64 section = 0; section < 3; ++section)
        EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfLineItemsInSection(section), 0) << "collapsed";
    EXPECT_FALSE(
        apptest::renderWidget(statements.fixture.window->window(), QStringLiteral("AccountViews/account-page-statements-collapsed"))
            .picture.isEmpty());
    // Each statement's balances stand in its section, under its period where the period begins
    // (they stood at the list's left edge, outside the section's row).
    QList<apptest::DrawnText> periods;
    // The drawn texts carry no role, so their form tells them apart: a period holds "/26" and an
    // en dash (U+2013), a balance line holds " to " and starts with a dollar sign. A line starting
    // with a negative amount, written like -$25.00, would match neither and be missed by the size
    // check below.
    QList<apptest::DrawnText> balances;
    for (const apptest::DrawnText& drawn : apptest::drawnTexts(statements.fixture.window->window())) {
        if (drawn.text.contains(QStringLiteral("/26")) && drawn.text.contains(QChar(0x2013)))
            periods << drawn;
        else if (drawn.text.contains(QStringLiteral(" to ")) && drawn.text.startsWith(QLatin1Char('$')))
            balances << drawn;
    }
    // Both sizes are fixed before the loop, which reads the two lists by the same index.
    ASSERT_EQ(periods.size(), 3);
    ASSERT_EQ(balances.size(), 3);
    const auto downwards = [](const apptest::DrawnText& a, const apptest::DrawnText& b) { return a.rect.top() < b.rect.top(); };
    // The order of drawing is not relied on. Sorted from top to bottom, entry n of one list
    // belongs to the same section as entry n of the other.
    std::sort(periods.begin(), periods.end(), downwards);
    std::sort(balances.begin(), balances.end(), downwards);
    for (qsizetype index = 0; index < 3; ++index) {
        // The left edges may differ by up to 1.5, which leaves room for rounding and for the small
        // offsets of different texts.
        EXPECT_NEAR(balances.at(index).rect.left(), periods.at(index).rect.left(), 1.5) << qPrintable(periods.at(index).text);
        // An overlap of 1 is allowed: with a period ending at 120, the balance may start at 119
        // but not at 118.
        EXPECT_GE(balances.at(index).rect.top(), periods.at(index).rect.bottom() - 1);
        // The last section has no follower, and without this guard the final pass would read entry
        // 3 of a list of three.
        if (index + 1 < 3) {
            EXPECT_LT(balances.at(index).rect.bottom(), periods.at(index + 1).rect.top()) << "before the next statement";
        }
    }
    // The wording is also checked without any book behind it. Only a count of 1 takes the
    // singular, and 0 is spelled out as "no".
    EXPECT_EQ(ORVStatementWrapper::lineItemCountDescriptionForCount(0), QStringLiteral("no transactions"));
    EXPECT_EQ(ORVStatementWrapper::lineItemCountDescriptionForCount(1), QStringLiteral("1 transaction"));
    EXPECT_EQ(ORVStatementWrapper::lineItemCountDescriptionForCount(12), QStringLiteral("12 transactions"));
}

TEST(PrimaryAccountStatementList, AnAccountWithoutStatementsHasNoSections)
{
    // Uses the plain page fixture and its savings account, for which no statement is inserted. The
    // table must exist all the same, with zero sections, so an empty list is not the same as a
    // missing table.
    PageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.book.savings, ORVPrimaryAccountPresenterFactory::StatementsMode)));
    EXPECT_TRUE(fixture.statementAspect()->statements().isEmpty());
    ASSERT_TRUE(fixture.statementAspect()->lineItemTablePrimitive());
    EXPECT_EQ(fixture.statementAspect()->lineItemTablePrimitive()->numberOfSections(), 0);
}

// Expansion is remembered by statement identifier and not by wrapper, because a refresh replaces
// the wrappers. The test expands two statements, collapses one, and then follows the remaining one
// through a refresh and through a change of aspect and back.
TEST(PrimaryAccountStatementList, ExpansionIsKeptAcrossRefreshesAndAspectSwitches)
{
    StatementListBook statements;
    auto& fixture = statements.fixture;
    auto* aspect = statements.aspect();
    ASSERT_GE(aspect->statements().size(), 2) << "the two statements toggled";
    // Each call takes the wrapper from the list afresh, so no wrapper from before a change is
    // passed in.
    aspect->toggleShowStatementLineItems(aspect->statements().at(0));
    aspect->toggleShowStatementLineItems(aspect->statements().at(1));
    EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfLineItemsInSection(0), 12);
    EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfLineItemsInSection(1), 1);
    // Brings the layout up to date with the newly shown rows before the window is drawn into the
    // picture.
    fixture.page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/account-page-statements-expanded")).picture.isEmpty());
    // A second toggle of the same statement collapses it again. March leaves the set and only
    // February's identifier stays.
    aspect->toggleShowStatementLineItems(aspect->statements().at(0));
    EXPECT_EQ(aspect->expandedStatementIDs(), QSet<QString>{QStringLiteral("statement-2")});

    ASSERT_TRUE(fixture.refreshNow());
    // February is still entry 1 after the refresh, as the set of statements and their order did
    // not change.
    EXPECT_TRUE(aspect->statements().at(1)->showLineItems()) << "new wrappers, the same expansion";
    EXPECT_FALSE(aspect->statements().at(0)->showLineItems());
    // Each switch is followed by a wait for its refresh, so the second switch does not start while
    // the first is still loading.
    fixture.page->showRegisterAspect();
    ASSERT_TRUE(fixture.settle(fixture.refreshed));
    fixture.page->showStatementAspect();
    ASSERT_TRUE(fixture.settle(fixture.refreshed));
    EXPECT_TRUE(aspect->statements().at(1)->showLineItems()) << "kept while the aspect lives";
    EXPECT_EQ(aspect->lineItemTablePrimitive()->numberOfLineItemsInSection(1), 1);

    // The selection's total: "%ld selected: %@".
    const auto table = aspect->lineItemTablePrimitive();
    // The section may give no list at all; it is then treated as empty and the size check fails,
    // with no empty optional read.
    const auto rows = table->lineItemsForSectionIndex(1).value_or(ORVLineItemTableLineItems());
    ASSERT_EQ(rows.size(), 1);
    table->selectLineItems(rows, false);
    // The formatted text may hold non-breaking spaces (U+00A0). They are turned into plain spaces
    // so that the comparison tests the words and the amount.
    EXPECT_EQ(QString(fixture.page->selectedLineItemsTotalDescription()).replace(QChar(0xA0), QLatin1Char(' ')),
              QStringLiteral("1 selected: -$25.00"));
    // Selecting an empty list clears the selection, and the description becomes empty instead of
    // reading as zero selected.
    table->selectLineItems({}, false);
    EXPECT_TRUE(fixture.page->selectedLineItemsTotalDescription().isEmpty()) << "no selection, no description";
}

TEST(PrimaryAccountStatementList, ADeclinedDeletionShowsNothingAndAFailedOneIsShown)
{
    StatementListBook statements;
    auto& fixture = statements.fixture;
    auto* aspect = statements.aspect();
    // The document's answer: the user's decline (Cocoa 3072), then a failure.
    QList<QSet<QString>> asked;
    // The deleter below captures this variable by reference, so assigning a new error later
    // changes the answer of the same deleter.
    orv::Error answer(QStringLiteral("NSCocoaErrorDomain"), 3072);
    // Stands in for the document's deletion: it records the identifiers it was given and answers
    // before it returns. The checks can therefore follow each call directly, without waiting for
    // events.
    aspect->setStatementDeleter([&](const QSet<QString>& ids, QWidget*, std::function<void(const orv::Error&)> done) {
        asked << ids;
        done(answer);
    });
    ASSERT_GE(aspect->statements().size(), 2) << "the two statements deleted";
    // The result is true here and for the failing deletion below, so it tells that the deletion
    // was put to the deleter, not that the statement is gone.
    EXPECT_TRUE(aspect->deleteStatement(aspect->statements().at(0)));
    EXPECT_EQ(asked, QList<QSet<QString>>{QSet<QString>{QStringLiteral("statement-3")}}) << "the newest statement, by its id";
    EXPECT_TRUE(fixture.services.presenter->errors.isEmpty()) << "the user's decline is no error";
    answer = orv::Error(QStringLiteral("NSCocoaErrorDomain"), 134030,
                        {{orv::NSLocalizedDescriptionKey, QStringLiteral("The store could not be saved.")}});
    // The deleter removed nothing, so the list still has its three entries and entry 1 is still
    // February.
    EXPECT_TRUE(aspect->deleteStatement(aspect->statements().at(1)));
    // Exactly one error after two deletions: the declined one added none, and the failed one was
    // reported once.
    ASSERT_EQ(fixture.services.presenter->errors.size(), 1);
    EXPECT_TRUE(fixture.services.presenter->errors.first().startsWith(QStringLiteral("The store could not be saved.")));
}

TEST(PrimaryAccountStatementList, ThePrintedPageHoldsThePrintLayoutsStatementList)
{
    StatementListBook statements;
    auto* page = statements.fixture.page;
    // Declared before the printer and the operation, so the folder is removed only after both have
    // been destroyed.
    QTemporaryDir output;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("statements.pdf")));
    // At 72 points to the inch this is a page of 8.5 by 11 inches, set explicitly so that the
    // result does not depend on the machine's default paper.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    orv::Error error;
    // The test owns the operation. The print view below is reached through it by a plain pointer,
    // so the operation must stay alive until donePrinting has been called.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation && operation->view());
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    // The print layout is prepared before its primitives are searched for the list.
    printView->layoutForPrinting();
    std::shared_ptr<ORVLineItemTablePrimitive> printed;
    // The walk is not stopped early, since the stop flag is left unused. The test on "printed"
    // keeps the first list found, and shared_from_this turns the plain pointer into one that keeps
    // the primitive alive after the walk.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* found = dynamic_cast<ORVLineItemTablePrimitive*>(primitive); found && !printed)
            printed = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(found->shared_from_this());
    });
    ASSERT_TRUE(printed) << "the print layout's statement list is in the printed page";
    // Compares the objects themselves: the page on paper must have a list of its own, so that
    // laying it out for printing does not disturb the one on screen.
    EXPECT_NE(printed, statements.aspect()->lineItemTablePrimitive()) << "not the screen's";
    EXPECT_EQ(printed->identifier(), QStringLiteral("statement-aspect-root"));
    EXPECT_EQ(printed->numberOfSections(), 3);
    // Ends what layoutForPrinting began, after the last look at the printed list.
    printView->donePrinting();
}
