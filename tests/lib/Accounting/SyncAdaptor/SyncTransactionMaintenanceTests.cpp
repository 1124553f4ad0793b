/*
 * Checks what the sync adaptor does to existing transactions outside a normal update: deleting
 * them by id together with their attachment files, and reprocessing them when the record version
 * rises. The fixture holds a book with two bank accounts and an expense category, and its helpers
 * create a transaction, attach a file and delete by id. Book access goes through book.perform, and
 * results leave those blocks through captured variables. An ASSERT inside such a block ends only
 * the block, so the test body goes on after it.
 */
#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class SyncTransactionMaintenance : public ::testing::Test {
protected:
    SyncTransactionMaintenance()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({QStringLiteral("Transaction")}, book.context, book.cacheFolder.path());
        book.perform([&] {
            // The default types have to be in place before transaction() looks one up by its base
            // type.
            ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            food = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr);
        });
    }
    // Lets go of the accounts inside book.perform while the book is still alive; left to the
    // members' own destruction, they would be released outside it.
    ~SyncTransactionMaintenance() override
    {
        book.perform([&] {
            checking.reset();
            savings.reset();
            food.reset();
        });
    }
    // The line items are created from checking first and food second, the order the reprocessing
    // test relies on when it picks lines by index. The result is null if the insert failed.
    ORVCAccountingTransactionRef transaction(const char* id)
    {
        ORVCAccountingTransactionRef made;
        book.perform([&] {
            made = insertNewTransactionOfType(*book.context, transactionTypeForBaseType(*book.context, 2), book.day("2026-03-02"), book.usd,
                                              QString::fromUtf8(id), {checking, food}, std::nullopt);
            ASSERT_TRUE(made);
        });
        return made;
    }
    // Attaches a file with the text to the transaction; answers the file's path.
    QString attach(const ORVCAccountingTransactionRef& transaction, const char* fileID)
    {
        const QString source = book.folder.filePath(QStringLiteral("receipt.txt"));
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("receipt");
        // Closing flushes the text to disk before the data store is given the file.
        file.close();
        QString path;
        book.perform([&] {
            // Two steps share one file id: the data store takes in the file, then the transaction
            // is made to refer to it. Deletion later finds the file through that id.
            ASSERT_TRUE(addTransactionAttachmentAtURL(*book.dataStore, QUrl::fromLocalFile(source), QString::fromUtf8(fileID)));
            ASSERT_TRUE(transaction->setTransactionFileAttachmentWithID(QString::fromUtf8(fileID), QStringLiteral("receipt"),
                                                                        QStringLiteral("txt")));
            // The path is filled in by the callback and read right after the block, so the
            // callback has to run before book.perform returns. The check below catches a path that
            // was never set.
            accessFileURLForTransactionAttachmentWithID(*book.dataStore, QString::fromUtf8(fileID), QStringLiteral("txt"),
                                                        [&](const QUrl& url) { path = url.toLocalFile(); });
        });
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    // Expects the deletion as a whole to succeed and returns the ids the adaptor rejected, so an
    // empty list means that none was refused.
    QStringList remove(const QStringList& ids)
    {
        QStringList rejected;
        book.perform([&] {
            EXPECT_TRUE(adaptor->deleteModelForSyncTransactionEntityIDs(ids, adaptor->syncDocument(), orv::Date::now(), *book.context,
                                                                        &rejected, nullptr));
        });
        return rejected;
    }

    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    ORVCAccountingAccountBaseRef food;
};

TEST_F(SyncTransactionMaintenance, ADeletedTransactionsFileGoesAndUnknownIDsAreSkipped)
{
    const auto made = transaction("T1");
    const QString path = attach(made, "F1");
    ASSERT_TRUE(QFileInfo::exists(path));
    // The unknown id comes first, so the test also shows that deletion carries on past it to T1.
    EXPECT_TRUE(remove({QStringLiteral("nothing"), QStringLiteral("T1")}).isEmpty()) << "an unknown id is not a rejection";
    book.perform([&] { EXPECT_FALSE(transactionForId(*book.context, QStringLiteral("T1"))); });
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SyncTransactionMaintenance, ACraftedFileIDRemovesNothing)
{
    // This transaction is not deleted. Its real attachment reveals where the folder is and must
    // still be there at the end.
    const auto kept = transaction("KEEP");
    const QString keptPath = attach(kept, "F1");
    // A file beside the attachment folder that "../x" with "txt" would name.
    const QString outside = QFileInfo(QFileInfo(keptPath).absolutePath()).absolutePath() + QStringLiteral("/x.txt");
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("outside");
    file.close();

    const auto crafted = transaction("T2");
    book.perform([&] {
        // Only the reference is set; no file is added to the data store under this id.
        ASSERT_TRUE(crafted->setTransactionFileAttachmentWithID(QStringLiteral("../x"), QStringLiteral("x"), QStringLiteral("txt")));
    });
    // The odd file id does not block the deletion: the transaction itself still goes, without a
    // rejection.
    EXPECT_TRUE(remove({QStringLiteral("T2")}).isEmpty());
    book.perform([&] { EXPECT_FALSE(transactionForId(*book.context, QStringLiteral("T2"))); });
    EXPECT_TRUE(QFileInfo::exists(outside)) << "the id never leaves the attachment folder";
    EXPECT_TRUE(QFileInfo::exists(keptPath));
}

TEST_F(SyncTransactionMaintenance, ReprocessingFromVersionOneSetsMissingStatementsOnly)
{
    struct Case {
        quint64 from;
        quint64 to;
        bool needs;
    };
    // Work is needed only when the step to version 2 is crossed, that is from < 2 <= to. So 0 to 2
    // and 1 to 2 qualify, 1 to 1 stops short of it, and 2 to 2 and 3 to 4 start at or past it.
    for (const Case& c : {Case{0, 2, true}, Case{1, 2, true}, Case{2, 2, false}, Case{1, 1, false}, Case{3, 4, false}}) {
        book.perform([&] {
            EXPECT_EQ(adaptor->needsToReprocessTransactionEntitiesFromVersion(c.from, c.to, adaptor->syncDocument(), *book.context),
                      c.needs)
                << c.from << "→" << c.to;
        });
    }

    const auto made = transaction("T1");
    std::optional<orv::Date> modified;
    QString checkingLine;
    QString foodLine;
    book.perform([&] {
        // Both statements span the transaction's date, 2026-03-02, so the dates cannot be what
        // keeps S-OTHER off the food line; only the account differs.
        ASSERT_TRUE(insertNewStatementWithStartDate(*checking, book.day("2026-03-01"), book.day("2026-04-01"), QStringLiteral("S-OWN")));
        ASSERT_TRUE(insertNewStatementWithStartDate(*savings, book.day("2026-03-01"), book.day("2026-04-01"), QStringLiteral("S-OTHER")));
        made->floorModifiedDateTo(book.day("2026-03-05"));
        // Taken after the setup changes, so a later difference could only come from reprocessing.
        modified = made->modificationDate();
        checkingLine = made->orderedLineItems().at(0)->uniqueID();
        foodLine = made->orderedLineItems().at(1)->uniqueID();
    });
    // Fills in just the line's id and its statement reference, the two things this test needs to
    // match a line and link it.
    auto lineRecord = [](const QString& id, const char* statement) {
        auto line = std::make_shared<ORVCSyncAccountingLineItem>();
        line->setIdentifier(id);
        line->setStatement(ORVCSyncEntityReference(QStringLiteral("Statement"), QString::fromUtf8(statement)));
        return ORVCSyncValue::fromObject(line);
    };
    auto record = std::make_shared<ORVCSyncAccountingTransaction>(QStringLiteral("T1"));
    // The food line names a statement of another account: never set.
    record->setLineItems({lineRecord(checkingLine, "S-OWN"), lineRecord(foodLine, "S-OTHER")});

    // Reads the line from the book on each call, so it shows the current state; a line without a
    // statement gives "none".
    auto statementOf = [&](const QString& lineID) {
        QString id;
        book.perform([&] {
            const auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(made->lineItemForId(lineID)->statement());
            id = statement ? statement->uniqueID() : QStringLiteral("none");
        });
        return id;
    };
    book.perform([&] {
        // Has to run before the call from version 1, which sets the statement and would hide
        // whether this one left it alone. It still reports success although there is nothing to
        // do.
        ASSERT_TRUE(adaptor->reprocessModelWithSyncTransactionEntities({record}, 2, 2, adaptor->syncDocument(), std::nullopt, *book.context,
                                                                       nullptr));
    });
    EXPECT_EQ(statementOf(checkingLine), QStringLiteral("none")) << "from version 2 nothing changes";

    book.perform([&] {
        // Same record and target as before; only the starting version differs, so that alone
        // decides whether the statement is set.
        ASSERT_TRUE(adaptor->reprocessModelWithSyncTransactionEntities({record}, 1, 2, adaptor->syncDocument(), std::nullopt, *book.context,
                                                                       nullptr));
        EXPECT_EQ(made->modificationDate(), modified) << "the modification date stays";
    });
    EXPECT_EQ(statementOf(checkingLine), QStringLiteral("S-OWN"));
    // S-OTHER belongs to savings, so the food line stays without a statement even though the call
    // succeeded.
    EXPECT_EQ(statementOf(foodLine), QStringLiteral("none"));
}

} // namespace
