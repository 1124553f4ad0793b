// Deleting register rows: the sheet's mode inspection, texts, buttons and answers; the run that
// removes line items or deletes whole transactions, and the attachment files that go with them.
// And merging categories.
#include "DeletionTestSupport.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "platform/UndoManager.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"

#include "platform/store/FetchRequest.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace apptest;
using namespace deletiontest;

namespace {

// Gives noon UTC on that day of January 2026. Noon keeps the calendar day the same for time zones
// less than twelve hours away from UTC. The day must be from 1 to 31, or the QDate is invalid.
orv::Date transactionDeletionDay(int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, day), QTime(12, 0), Qt::UTC));
}

struct TransactionDeletionBalanceCase {
    int added;
    // Rows whose index leaves 1 when divided by this are picked. With 20 rows and 10 these are
    // indexes 1 and 11. The value must be at least 2, as nothing leaves 1 when divided by 1.
    int every; // every so many of the added rows is deleted
    // 0 removes the rows from the account and keeps their transactions, 1 deletes the transactions
    // everywhere. The sheet tests also use -1, which leaves it to the code to look at the rows and
    // find the mode.
    qint64 mode;
};

class TransactionDeletionTests : public DeletionFixture {
protected:
    // The line item of the account in the transaction titled so.
    QString lineItemID(const QString& accountName, const QString& title)
    {
        // The name is tried as a primary account first and as a category second, so it must be one
        // of the two. The first row with the title wins, and an empty string means there is none,
        // which the tests use as the sign that a row is gone.
        return saved([&](ORVCAccountingContext& context) {
            const auto account = context.primaryAccountForName(accountName);
            const std::shared_ptr<ORVCAccountingAccountBase> base =
                account ? account : std::shared_ptr<ORVCAccountingAccountBase>(context.categoryForFullName(accountName));
            for (const auto& lineItem : orderedLineItems(*base))
                if (lineItem->transaction()->title() == title)
                    return lineItem->uniqueID();
            return QString();
        });
    }
    // A transfer of 200 from checking to savings.
    QString addTransfer()
    {
        QString transactionID;
        edit([&](ORVCAccountingContext& context) {
            const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeTransfer, QString(),
                                                                                        *context.managedObjectContext());
            // The returned line item is the checking side, with -200. The other side exists
            // already but has no savings account yet, so the loop below points whatever isn't this
            // line item to savings. That makes it a transaction between two primary accounts,
            // which is what the sheet asks three ways about.
            const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
                type, context.primaryAccountForName(SampleBook::checking), transactionDeletionDay(10),
                orv::Decimal::fromString(QStringLiteral("-200")), context.managedObjectContext());
            ASSERT_TRUE(lineItem);
            ASSERT_TRUE(lineItem->transaction()->setTitle(QStringLiteral("To savings")));
            for (const auto& other : lineItem->transaction()->lineItems())
                if (other != lineItem)
                    other->setAccount(context.primaryAccountForName(SampleBook::savings));
            transactionID = lineItem->transaction()->uniqueID();
        });
        return transactionID;
    }
    int transactionCount()
    {
        return saved([](ORVCAccountingContext& context) {
            // A failed fetch gives -1, which can't be mistaken for an empty store.
            return int(context.managedObjectContext()->countForFetchRequest(orv::FetchRequest(QStringLiteral("Transaction"))).value_or(-1));
        });
    }
    // Adds rows to savings, deletes some of them and checks every balance of the account.
    void checkBalancesAfterDeleting(const QList<TransactionDeletionBalanceCase>& cases);
    // What the sheet answered: (cancelled, deleteTransactions), or none yet.
    std::optional<std::pair<bool, bool>> ask(const QSet<QString>& ids, qint64 mode, int response)
    {
        presenter->responses = {response};
        // Filled by the callback and returned at once without waiting, so the scripted sheet has
        // to answer within the call. An empty result means it didn't.
        std::optional<std::pair<bool, bool>> answer;
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        ORVDocumentDeletions::beginTransactionDeleteConfirmationSheet(
            nullptr, ids, mode, context,
            [&](bool cancelled, bool deleteTransactions) {
                answer = {cancelled, deleteTransactions};
            },
            presenter.get());
        return answer;
    }
};

// The sheet: the mode found, the message and the buttons, and each answer.
TEST_F(TransactionDeletionTests, SheetModesTextsAndAnswers)
{
    // Has to come before the rows are looked up, since the transfer's row doesn't exist until
    // then.
    addTransfer();
    const QString rentRow = lineItemID(SampleBook::checking, QStringLiteral("January rent"));
    const QString transferRow = lineItemID(SampleBook::checking, QStringLiteral("To savings"));
    // The order matters: the first button stands for this account, the second for all accounts and
    // the third for cancelling. With two buttons the second cancels.
    const QStringList three{QStringLiteral("Delete From This Account"), QStringLiteral("Delete From All Accounts"),
                            QStringLiteral("Cancel")};
    const QStringList two{QStringLiteral("Delete"), QStringLiteral("Cancel")};
    // 101 is the first count above the limit of a hundred. The ids belong to no stored row, which
    // does no harm because so many rows aren't inspected and the sheet falls back to the
    // three-button question.
    QSet<QString> many;
    for (int index = 0; index < 101; ++index)
        many << QStringLiteral("row-%1").arg(index);
    // The answer pair is (cancelled, deleteTransactions), as ask returns it. A cancelled sheet
    // reports false for the second value.
    struct Case {
        QSet<QString> ids;
        qint64 mode;
        int response;
        QString message;
        QStringList buttons;
        std::pair<bool, bool> answer;
    };
    // The same button means different things by mode. The first button gives {false, true} for the
    // rent row, where -1 resolves to deleting everywhere, but {false, false} for mode 0, which
    // stays within the account. One transfer among the rows is enough for three buttons, and the
    // response 0 there, which is no button's value, counts as cancelling.
    const QList<Case> cases{
        // A row whose transaction touches a category only: one question, deleting everywhere.
        {{rentRow},
         -1,
         NSAlertFirstButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete this transaction from all accounts?"),
         two,
         {false, true}},
        {{rentRow},
         -1,
         NSAlertSecondButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete this transaction from all accounts?"),
         two,
         {true, false}},
        // A transfer: from this account, from all, or not.
        {{transferRow},
         -1,
         NSAlertFirstButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete this transaction?"),
         three,
         {false, false}},
        {{transferRow},
         -1,
         NSAlertSecondButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete this transaction?"),
         three,
         {false, true}},
        {{transferRow},
         -1,
         NSAlertThirdButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete this transaction?"),
         three,
         {true, false}},
        {{transferRow, rentRow},
         -1,
         0,
         QStringLiteral("Are you sure you want to permanently delete these 2 transactions?"),
         three,
         {true, false}},
        // More than a hundred rows are not looked at.
        {many,
         -1,
         NSAlertFirstButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete these 101 transactions?"),
         three,
         {false, false}},
        {{transferRow, rentRow},
         0,
         NSAlertFirstButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete these 2 transactions from the selected account?"),
         two,
         {false, false}},
        {{transferRow, rentRow},
         0,
         NSAlertSecondButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete these 2 transactions from the selected account?"),
         two,
         {true, false}},
        {{transferRow},
         1,
         NSAlertFirstButtonReturn,
         QStringLiteral("Are you sure you want to permanently delete this transaction from all accounts?"),
         two,
         {false, true}},
    };
    for (const Case& testCase : cases) {
        // Cleared for each case, so that the size check and first() speak of this case's sheet
        // alone.
        presenter->asked.clear();
        const auto answer = ask(testCase.ids, testCase.mode, testCase.response);
        ASSERT_EQ(presenter->asked.size(), 1);
        EXPECT_EQ(presenter->asked.first().message, testCase.message);
        EXPECT_EQ(presenter->asked.first().informative, QStringLiteral("You can bring it back with Edit > Undo."));
        EXPECT_EQ(presenter->asked.first().buttons, testCase.buttons) << testCase.message.toStdString();
        // Fatal, because the next line reads the value, and reading an empty optional is
        // undefined.
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, testCase.answer) << testCase.message.toStdString() << " " << testCase.response;
    }
}

// "From this account" removes the line item only: the transfer stays in savings, titled
// "Removing Transactions...". Deleting from all accounts deletes the transaction.
TEST_F(TransactionDeletionTests, FromThisAccountRemovesTheRowOnly)
{
    addTransfer();
    // Taken after the transfer was added, so the transfer is part of the count that must not
    // change when just its row goes.
    const int before = transactionCount();
    QStringList titles;
    // The title is read from the first label found in the progress alert. The connection stays for
    // the whole test, so the titles of both runs collect in one list.
    QObject::connect(&document, &ORVDocument::progressSheetShown, &document,
                     [&](ORVMProgressAlert* alert) { titles << alert->findChildren<QLabel*>().value(0)->text(); });
    presenter->responses = {NSAlertFirstButtonReturn};
    Outcome outcome;
    // The mode is -1 and the transfer touches two primary accounts, so the sheet has three buttons
    // and the queued first one means this account only.
    document.deletions().deleteLineItems({lineItemID(SampleBook::checking, QStringLiteral("To savings"))}, -1, true, nullptr,
                                         outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_EQ(titles, QStringList{QStringLiteral("Removing Transactions...")});
    EXPECT_TRUE(lineItemID(SampleBook::checking, QStringLiteral("To savings")).isEmpty());
    // The savings side must survive on its own. Together with the unchanged count this shows that
    // the row was removed and not the transaction.
    EXPECT_FALSE(lineItemID(SampleBook::savings, QStringLiteral("To savings")).isEmpty());
    EXPECT_EQ(transactionCount(), before);

    // A row whose transaction touches only a category: "Delete" deletes it everywhere.
    presenter->responses = {NSAlertFirstButtonReturn};
    Outcome all;
    // The first button is queued again, but this row brings up the two-button sheet, where the
    // same answer deletes the transaction.
    document.deletions().deleteLineItems({lineItemID(SampleBook::checking, QStringLiteral("January rent"))}, -1, true, nullptr,
                                         all.completion());
    ASSERT_TRUE(all.wait());
    ASSERT_TRUE(all.error.isNull());
    ASSERT_GE(titles.size(), 1) << "the progress titles, the deletion's last";
    EXPECT_EQ(titles.last(), QStringLiteral("Deleting Transactions..."));
    EXPECT_EQ(transactionCount(), before - 1);
    // The category side is checked too: a run that just took the row out of checking would leave
    // the rent line item behind.
    EXPECT_TRUE(lineItemID(SampleBook::rent, QStringLiteral("January rent")).isEmpty());
}

// The running balances of the account are right after the run, whether it removes a few rows
// (recomputed from the earliest one) or many (recomputed from the account's first row), and
// whether it removes the rows only or deletes their transactions.
void TransactionDeletionTests::checkBalancesAfterDeleting(const QList<TransactionDeletionBalanceCase>& cases)
{
    // The cases share one document, so what an earlier case left in savings is still there and
    // takes part in the balances of the next.
    for (const TransactionDeletionBalanceCase& testCase : cases) {
        SCOPED_TRACE(testing::Message() << testCase.added << " rows, every " << testCase.every << ", mode " << testCase.mode);
        // The title tells this case's rows from the others, for example "Bulk 10 1" and "Bulk 10
        // 0". Two cases in one list must therefore differ in step or mode, or their rows would be
        // counted together.
        const QString title = QStringLiteral("Bulk %1 %2").arg(testCase.every).arg(testCase.mode);
        QSet<QString> doomed;
        edit([&](ORVCAccountingContext& context) {
            const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(),
                                                                                        *context.managedObjectContext());
            const auto account = context.primaryAccountForName(SampleBook::savings);
            ASSERT_TRUE(type && account);
            for (int index = 0; index < testCase.added; ++index) {
                // One row per day from 1 March 2025 gives the rows distinct dates, so the register
                // order is settled by the date alone.
                const orv::Date day = orv::Date::fromQDateTime(QDateTime(QDate(2025, 3, 1).addDays(index), QTime(9, 0), Qt::UTC));
                // Amounts run -1.25, -2.25, -3.25 and so on. As no two are equal, a balance that
                // took off the wrong row can't come out right by chance.
                const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
                    type, account, day, orv::Decimal::fromString(QStringLiteral("-%1.25").arg(index + 1)), context.managedObjectContext());
                ASSERT_TRUE(lineItem);
                ASSERT_TRUE(lineItem->transaction()->setTitle(title));
                if (index % testCase.every == 1)
                    doomed.insert(lineItem->uniqueID());
            }
        });
        Outcome outcome;
        // No question is put, so the mode is given outright as 0 or 1 and nothing has to be
        // inspected.
        document.deletions().deleteLineItems(doomed, testCase.mode, false, nullptr, outcome.completion());
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
        // The balances are worked out anew from the first row of savings, in register order, and
        // compared with the stored ones. Rows of other cases and of the sample book count as well,
        // since a deletion shifts whatever comes after it.
        const auto checked = saved([&](ORVCAccountingContext& context) {
            const auto rows = orderedRegisterRows(*context.primaryAccountForName(SampleBook::savings), {});
            EXPECT_TRUE(rows.has_value());
            std::pair<int, int> found{0, 0}; // (rows left of this case, rows whose balance is wrong)
            orv::Decimal sum;
            // If the rows couldn't be read, the failed expectation above is recorded and the loop
            // runs over an empty list instead of a missing one.
            for (const auto& lineItem : rows ? rows->lineItems : ORVCAccountingLineItemRefs()) {
                orv::Error failure;
                // Added before the comparison, because a row's running balance includes its own
                // amount.
                sum = sum.adding(lineItem->accountAmount(), nullptr, &failure);
                if (lineItem->transaction()->title() == title)
                    ++found.first;
                // The comparison is between optionals, so a row that has no balance at all counts
                // as wrong too.
                if (lineItem->runningBalance() != std::optional<orv::Decimal>(sum))
                    ++found.second;
            }
            return found;
        });
        // With 20 rows and a step of 10 two go and 18 must be left; with 60 and a step of 2 it is
        // 30 and 30.
        EXPECT_EQ(checked.first, testCase.added - doomed.size());
        EXPECT_EQ(checked.second, 0);
    }
}

TEST_F(TransactionDeletionTests, RunningBalancesFollowAFewDeletedRows)
{
    // Two of twenty rows go, first with their transactions and then as rows only. The second case
    // starts with the 18 rows the first one left.
    checkBalancesAfterDeleting({{20, 10, 1}, {20, 10, 0}});
}

TEST_F(TransactionDeletionTests, RunningBalancesFollowManyDeletedRows)
{
    // Thirty of sixty rows go in one run, enough to take the path that recomputes the account from
    // its first row.
    checkBalancesAfterDeleting({{60, 2, 1}, {60, 2, 0}});
}

// A declined sheet: no completion, no change.
TEST_F(TransactionDeletionTests, DeclinedSheetChangesNothingAndAnswersNothing)
{
    const int before = transactionCount();
    // The rent row brings up the two-button sheet, so the second button is Cancel.
    presenter->responses = {NSAlertSecondButtonReturn};
    Outcome outcome;
    document.deletions().deleteLineItems({lineItemID(SampleBook::checking, QStringLiteral("January rent"))}, -1, true, nullptr,
                                         outcome.completion());
    ASSERT_EQ(presenter->asked.size(), 1);
    // The run, had one started, would answer on a later turn of the event loop.
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    // The flag is read directly, since waiting for the outcome would be waiting for a completion
    // that must not come.
    EXPECT_FALSE(outcome.called);
    EXPECT_EQ(transactionCount(), before);
}

// An attachment file goes with its deleted transaction and stays with a surviving one.
TEST_F(TransactionDeletionTests, AttachmentFilesFollowTheirTransactions)
{
    addTransfer();
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("receipt.pdf"));
    {
        // The inner block closes the file, which writes out its buffered text before the store is
        // given the path.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 receipt");
    }
    const auto store = document.accountingDataStore();
    // Both transactions carry a file.
    for (const auto& [title, fileID] : {std::pair{QStringLiteral("To savings"), QStringLiteral("transfer-receipt")},
                                        std::pair{QStringLiteral("January rent"), QStringLiteral("rent-receipt")}}) {
        // Attaching takes two steps that share one id: the file goes into the store under it, then
        // the transaction gets a record naming it. Without the second step nothing would link the
        // file to the transaction.
        ASSERT_TRUE(addTransactionAttachmentAtURL(*store, QUrl::fromLocalFile(source), fileID));
        // The names bound in the loop header can't be captured by a lambda before C++20, so plain
        // copies are made for the one below.
        const QString transactionTitle = title;
        const QString id = fileID;
        edit([&](ORVCAccountingContext& context) {
            const auto lineItem = lineItemForId(context, lineItemID(SampleBook::checking, transactionTitle));
            ASSERT_TRUE(lineItem->transaction()->setTransactionFileAttachmentWithID(id, QStringLiteral("receipt"), QStringLiteral("pdf")));
        });
    }
    // The store passes the address to a callback, which has to run before the call returns for the
    // result to be set. An empty address counts as no file.
    const auto fileExists = [&](const QString& fileID) {
        bool exists = false;
        accessFileURLForTransactionAttachmentWithID(*store, fileID, QStringLiteral("pdf"),
                                                    [&](const QUrl& url) { exists = !url.isEmpty() && QFile::exists(url.toLocalFile()); });
        return exists;
    };
    ASSERT_TRUE(fileExists(QStringLiteral("transfer-receipt")));
    // Removing the transfer's checking side leaves the transaction (and its file) in savings; the
    // rent transaction is deleted with its file.
    Outcome remove;
    // Mode 0 with no question: the checking row goes, the transaction lives on in savings and
    // still needs its file.
    document.deletions().deleteLineItems({lineItemID(SampleBook::checking, QStringLiteral("To savings"))}, 0, false, nullptr,
                                         remove.completion());
    ASSERT_TRUE(remove.wait());
    ASSERT_TRUE(remove.error.isNull());
    Outcome remove2;
    // Mode 1 deletes the whole rent transaction, so the two modes are compared on the same kind of
    // attachment.
    document.deletions().deleteLineItems({lineItemID(SampleBook::checking, QStringLiteral("January rent"))}, 1, false, nullptr,
                                         remove2.completion());
    ASSERT_TRUE(remove2.wait());
    ASSERT_TRUE(remove2.error.isNull());
    EXPECT_TRUE(fileExists(QStringLiteral("transfer-receipt")));
    // The deleted transaction's file stays, since Undo brings the transaction back with it.
    EXPECT_TRUE(fileExists(QStringLiteral("rent-receipt")));
}

// A deletion is one undo step of the document, named for it: Undo brings the transaction back
// (stored), Redo deletes it again, and the steps before it stay.
TEST_F(TransactionDeletionTests, ADeletionIsAnUndoStepAndTheHistoryBeforeItStays)
{
    // Writing through the access with an action name puts a named step on the undo history. The
    // deletion must add its own step on top of that one, not replace it.
    const ORVDocumentAccess access(&document);
    const orv::Error renamed =
        access.write([](ORVCAccountingContext& context,
                        orv::Error*) { return context.primaryAccountForName(SampleBook::savings)->setName(QStringLiteral("Rainy Day")); },
                     QStringLiteral("Rename Account"));
    ASSERT_TRUE(renamed.isNull()) << renamed.localizedDescription().toStdString();
    const auto undo = document.undoManager();
    ASSERT_TRUE(undo);
    const int before = transactionCount();
    presenter->responses = {NSAlertFirstButtonReturn};
    Outcome outcome;
    document.deletions().deleteLineItems({lineItemID(SampleBook::checking, QStringLiteral("January rent"))}, -1, true, nullptr,
                                         outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    EXPECT_EQ(transactionCount(), before - 1);
    ASSERT_TRUE(undo->canUndo());
    // The name is in the singular, as one transaction was deleted. The rename lies beneath it
    // until the Undo below.
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete Transaction"));

    // Sent through the document's own action, the way the command would be, and not straight to
    // the undo manager. The counts that follow are read from the saved state, so they show that
    // Undo was stored as well.
    ASSERT_TRUE(document.performAction(ORVShellActions::undo));
    EXPECT_EQ(transactionCount(), before);
    EXPECT_FALSE(lineItemID(SampleBook::checking, QStringLiteral("January rent")).isEmpty());
    // Both sides must come back, the row in checking and the one in the rent category.
    EXPECT_FALSE(lineItemID(SampleBook::rent, QStringLiteral("January rent")).isEmpty());
    // The rename before it is still there to undo.
    ASSERT_TRUE(undo->canUndo());
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Rename Account"));

    ASSERT_TRUE(document.performAction(ORVShellActions::redo));
    EXPECT_EQ(transactionCount(), before - 1);
    // After Redo the deletion is on top again, so it could be undone once more.
    EXPECT_EQ(undo->undoActionName(), QStringLiteral("Delete Transaction"));
}

// A deletion whose commit fails (the package is read-only) removes no attachment file: the files go
// only after a successful commit.
TEST(TransactionDeletionCommitTests, AFailedCommitRemovesNoAttachment)
{
    // Declared first and so destroyed last, after the documents in it are done and the write
    // permission is back.
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("receipt.pdf"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 receipt");
    }
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Book.tallora")));
    {
        // The writing document lives in its own block, so it is closed and gone before the
        // package's permissions change and a second document opens it.
        ORVDocument writable;
        ASSERT_TRUE(writable.initWithType(ORVDocumentTypeName));
        orv::Error error;
        ASSERT_TRUE(SampleBook::fill(writable, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(
            addTransactionAttachmentAtURL(*writable.accountingDataStore(), QUrl::fromLocalFile(source), QStringLiteral("rent-receipt")));
        const auto context = writable.accountingContext();
        // The context's objects are used on its own queue. The call waits, so the attachment
        // record is set before the commit below.
        context->performBlockAndWait([&] {
            for (const auto& lineItem : orderedLineItems(*context->primaryAccountForName(SampleBook::checking))) {
                if (lineItem->transaction()->title() == QStringLiteral("January rent")) {
                    ASSERT_TRUE(lineItem->transaction()->setTransactionFileAttachmentWithID(
                        QStringLiteral("rent-receipt"), QStringLiteral("receipt"), QStringLiteral("pdf")));
                }
            }
        });
        // The commit has to come before the package is written, so that the saved book already
        // holds the attachment record.
        ASSERT_TRUE(context->commitChanges(&error));
        ASSERT_TRUE(writable.writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
            << error.localizedDescription().toStdString();
        writable.close();
    }
    const QString path = package.toLocalFile();
    // The package is a folder. Without the owner's write permission no file can be added to it or
    // removed from it directly, while the execute permission stays because a folder can't be
    // entered without it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Restores the permission on every way out, failed assertions included. It is declared after
    // the temporary folder and so runs before that is deleted, as a folder that can't be written
    // can't be emptied.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    ORVDocument readOnly;
    // Set before reading, so that any alert goes to the scripted presenter and not to the screen.
    readOnly.setEnvironment(testEnvironment(std::make_shared<ScriptedPresenter>()));
    ASSERT_TRUE(readOnly.readFromURL(package, ORVDocumentTypeName));
    ASSERT_TRUE(readOnly.isReadOnly());
    // Looked up on disk under the id and extension given above, not through the store, so the
    // check doesn't depend on what the document believes after the failed commit.
    const QString attachment = QDir(path).filePath(QStringLiteral("public/TransactionAttachmentCache/rent-receipt.pdf"));
    ASSERT_TRUE(QFile::exists(attachment));
    QString row;
    const auto context = readOnly.accountingContext();
    context->performBlockAndWait([&] {
        for (const auto& lineItem : orderedLineItems(*context->primaryAccountForName(SampleBook::checking)))
            if (lineItem->transaction()->title() == QStringLiteral("January rent"))
                row = lineItem->uniqueID();
    });
    ASSERT_FALSE(row.isEmpty());
    Outcome outcome;
    // Deletes the transaction without a question. The run gets as far as the commit, and its
    // failure must reach the completion as an error.
    readOnly.deletions().deleteLineItems({row}, 1, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    EXPECT_FALSE(outcome.error.isNull());
    EXPECT_EQ(outcome.error.code(), 513) << "the read-only store refuses the commit";
    EXPECT_TRUE(QFile::exists(attachment)) << "nothing was saved, so the file stays";
}

// Built on the transaction tests for their lookup of line items by account and title. Tests of the
// base fixture aren't run again for it.
class CategoryMergeTests : public TransactionDeletionTests {
protected:
    // An empty string means that no category has that name, which the merge test takes as the
    // proof that one is gone.
    QString categoryID(const QString& name)
    {
        return saved([&](ORVCAccountingContext& context) {
            const auto category = context.categoryForFullName(name);
            return category ? category->uniqueId() : QString();
        });
    }
};

// Line items move to the remaining category, budgeted amounts add up there, a merged category's
// subcategory moves up to its former parent, and the remaining one stays though it was given.
TEST_F(CategoryMergeTests, LineItemsBudgetsAndChildrenMoveToTheRemainingCategory)
{
    // The ids are taken before the merge, because the groceries name no longer leads anywhere
    // afterwards.
    const QString groceries = categoryID(SampleBook::groceries);
    const QString rent = categoryID(SampleBook::rent);
    QString budget;
    QString snacks;
    edit([&](ORVCAccountingContext& context) {
        // value(0) gives a null pointer when there is no budget, so the sample book has to come
        // with at least one.
        const auto household = budgetContextExtension(context)->orderedBudgets().value(0);
        budget = household->uniqueID();
        // 100 for groceries and 50 for rent, both monthly and from the same day, so after the
        // merge a single month must show their sum for rent.
        ASSERT_TRUE(household->setBudgetItemWithAccountID(groceries, orv::Decimal::fromString(QStringLiteral("100")), std::nullopt,
                                                          ORVCAccountingBudgetIntervalMonth, transactionDeletionDay(1), std::nullopt));
        ASSERT_TRUE(household->setBudgetItemWithAccountID(rent, orv::Decimal::fromString(QStringLiteral("50")), std::nullopt,
                                                          ORVCAccountingBudgetIntervalMonth, transactionDeletionDay(1), std::nullopt));
        // Gives groceries a subcategory, so the merge has to find it a new place before its parent
        // goes.
        snacks = context.insertNewCategoryWithName(QStringLiteral("Snacks"), true, context.categoryForId(groceries), false, QString())
                     ->uniqueId();
    });
    presenter->responses = {NSAlertFirstButtonReturn};
    Outcome outcome;
    // Rent is in the set and is also the target. It must be skipped as a source, or it would be
    // merged into itself and deleted.
    document.deletions().mergeCategories({groceries, rent}, rent, true, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.error.isNull()) << outcome.error.localizedDescription().toStdString();
    ASSERT_EQ(presenter->asked.size(), 1);
    EXPECT_EQ(presenter->asked.first().message, QStringLiteral("Are you sure you want to merge these categories?"));
    EXPECT_EQ(presenter->asked.first().informative,
              QStringLiteral("Existing budgets will be updated to reflect this change.\r\rThis operation cannot be undone."));
    EXPECT_EQ(presenter->asked.first().buttons, (QStringList{QStringLiteral("Merge"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(categoryID(SampleBook::groceries).isEmpty());
    // The id is compared and not just the name, so a new category under the old name wouldn't
    // pass.
    EXPECT_EQ(categoryID(SampleBook::rent), rent);
    EXPECT_FALSE(lineItemID(SampleBook::rent, QStringLiteral("Corner Market")).isEmpty());
    // The child is found by id, since its full name may change with its place. Groceries had no
    // parent itself, so moving up one level leaves the child with none.
    EXPECT_TRUE(saved([&](ORVCAccountingContext& context) {
        const auto child = context.categoryForId(snacks);
        return child && !child->parentAccount();
    }));
    const auto amount = saved([&](ORVCAccountingContext& context) {
        // From noon on 1 January to noon on 1 February is one monthly interval, so each amount
        // counts once: 100 moved from groceries plus rent's own 50 gives 150.
        return budgetContextExtension(context)->budgetWithId(budget)->budgetedAmountForAccountID(
            rent, transactionDeletionDay(1), orv::Date::fromQDateTime(QDateTime(QDate(2026, 2, 1), QTime(12, 0), Qt::UTC)));
    });
    ASSERT_TRUE(amount.has_value());
    EXPECT_EQ(amount->toString(), QStringLiteral("150"));
}

// Cancelling while the second source's line items move: nothing is saved, completion 3072.
TEST_F(CategoryMergeTests, CancelDuringTheSecondSourceSavesNothing)
{
    const QString groceries = categoryID(SampleBook::groceries);
    const QString rent = categoryID(SampleBook::rent);
    // The target isn't among the sources here, so both groceries and rent have to be moved, which
    // gives the run a second source to be cancelled in.
    const QString salary = categoryID(SampleBook::salary);
    bool cancelled = false;
    // Connected before the merge starts, because the progress sheet is the one place where the
    // test gets hold of the running progress.
    QObject::connect(&document, &ORVDocument::progressSheetShown, &document, [&](ORVMProgressAlert* alert) {
        const auto progress = alert->progress();
        // The progress keeps its observers: the observer holds it weakly, or the two keep each other.
        progress->addObserver([weakProgress = std::weak_ptr(progress), &cancelled](ORVMProgress::Change change) {
            const auto progress = weakProgress.lock();
            // A completed count of 1 means that the first source is done and the second is under
            // way. The flag is set before cancel is called, so a change reported in the meantime
            // can't cancel a second time.
            if (progress && change == ORVMProgress::Change::FractionCompleted && progress->completedUnitCount() == 1 && !cancelled) {
                cancelled = true;
                progress->cancel();
            }
        });
    });
    Outcome outcome;
    document.deletions().mergeCategories({groceries, rent}, salary, false, nullptr, outcome.completion());
    ASSERT_TRUE(outcome.wait());
    // Shows that the observer really stepped in. Had the count never been seen at 1, the merge
    // would have run through and the checks below would fail for another reason.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(outcome.cancelled());
    // The first source had been dealt with when the cancel came, yet it must still be there with
    // its line items: the sources are saved together or not at all.
    EXPECT_EQ(categoryID(SampleBook::groceries), groceries);
    EXPECT_EQ(categoryID(SampleBook::rent), rent);
    EXPECT_FALSE(lineItemID(SampleBook::groceries, QStringLiteral("Corner Market")).isEmpty());
    EXPECT_FALSE(lineItemID(SampleBook::rent, QStringLiteral("January rent")).isEmpty());
}

} // namespace
