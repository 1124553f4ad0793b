// The harness's sample book: everything it promises is in the document and in the window, and the
// window's picture and text dump are written for review.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace apptest;

// Both tests compare what SampleBook says it writes with what can be read back. The first fills a
// bare document and walks its stored objects inside the accounting context's block. The second
// opens a document through the harness's controller, fills it after its display, waits for the
// sidebar to catch up and only then renders it. Account names and bookings come from SampleBook,
// but entity counts, transaction titles and the categories to leave out are spelled out here, so a
// change to the sample book may need one here too.
TEST(SampleDocumentTests, TheBookHoldsAccountsTransactionsABudgetASecurityAndALoan)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    ASSERT_TRUE(SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(accountNames(document), SampleBook::accountNames());
    const auto context = document.accountingContext();
    QStringList titles;
    const auto bookings = SampleBook::bookings();
    // The block fills titles by reference, and the wait makes the list ready for the comparison
    // after it. A failed ASSERT inside leaves only the lambda, so that comparison still runs on
    // whatever was gathered.
    context->performBlockAndWait([&] {
        const auto& moc = context->managedObjectContext();
        for (const auto& [entity, count] : {std::pair{QStringLiteral("Transaction"), 3},
                                            {QStringLiteral("Budget"), 1},
                                            {QStringLiteral("Security"), 1},
                                            {QStringLiteral("LoanAccountInfo"), 1}}) {
            // A count that could not be made becomes -1, which equals none of the expected counts.
            EXPECT_EQ(moc->countForFetchRequest(orv::FetchRequest(entity)).value_or(-1), count) << entity.toStdString();
        }
        // Each booking's line item in its account carries the amount; the other side is its category.
        const auto transactions = moc->executeFetchRequest(orv::FetchRequest(QStringLiteral("Transaction")));
        ASSERT_TRUE(transactions);
        for (const auto& object : *transactions) {
            const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
            ASSERT_TRUE(transaction);
            titles << transaction->title();
            QStringList accounts;
            // A line item without an account adds an empty name, so it shows up as a mismatch
            // below instead of a null dereference.
            for (const auto& lineItem : transaction->lineItems())
                accounts << (lineItem->account() ? lineItem->account()->name() : QString());
            const auto booking = std::find_if(bookings.begin(), bookings.end(), [&](const SampleBook::Booking& candidate) {
                return candidate.title == transaction->title();
            });
            // Must come before booking is dereferenced: an unknown title gives the end iterator.
            ASSERT_NE(booking, bookings.end());
            // Sorting both lists makes the order of the line items irrelevant, while a missing or
            // extra one still fails.
            accounts.sort();
            QStringList wanted{booking->account, booking->category};
            wanted.sort();
            EXPECT_EQ(accounts, wanted) << transaction->title().toStdString();
        }
    });
    // The fetch asks for no order, so the titles are sorted to match the literal list, where
    // "January pay" precedes "January rent" because p sorts before r. This also catches a booking
    // stored twice in place of another, which the loop alone would accept.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Corner Market"), QStringLiteral("January pay"), QStringLiteral("January rent")}));
}

TEST(SampleDocumentTests, TheDocumentWindowShowsTheBookAndIsWrittenForReview)
{
    AppHarness app;
    orv::Error error;
    ORVDocument* document = app.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    ASSERT_TRUE(SampleBook::fill(*document, &error)) << error.localizedDescription().toStdString();
    // The sidebar lists the accounts that hold money, not the categories.
    QStringList sourceAccounts = SampleBook::accountNames();
    // Removal keeps the remaining names in order, which matters because the wait below compares
    // whole lists, order included.
    for (const QString& category : {SampleBook::salary, SampleBook::groceries, SampleBook::rent})
        sourceAccounts.removeAll(category);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::listedAccounts(document) == sourceAccounts; }))
        << AppHarness::listedAccounts(document).join(QLatin1Char(',')).toStdString();
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    const RenderedFiles files = renderWidget(window, QStringLiteral("Shell/document-window-sample-book"));
    ASSERT_FALSE(files.picture.isEmpty());
    ASSERT_FALSE(files.dump.isEmpty());
    // The sizes agree only at device pixel ratio 1, which the test program sets, since QImage
    // counts pixels. An unreadable picture loads as a null image of size 0 × 0 and fails here.
    EXPECT_EQ(QImage(files.picture).size(), window->size());
    QFile dump(files.dump);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("menus: File"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("row: Accounts [expanded]"))) << text.toStdString();
    // The plus repeats the space before it, so a row matches at any indentation of one space or
    // more. Escaping keeps punctuation in a name literal.
    for (const QString& name : sourceAccounts)
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("row: +%1").arg(QRegularExpression::escape(name)))))
            << name.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[clipped]"))) << text.toStdString();
}
