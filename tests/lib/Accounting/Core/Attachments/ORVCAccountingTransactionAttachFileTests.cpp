/*
 * Exercises the single file attachment of a transaction: storing a file, replacing it, reaching it
 * and deleting it. Each test builds its own book and works inside its perform call, comparing the
 * transaction's record with the file names in the data store after the steps. Small helpers write
 * source files to a temporary folder, turn the completion callback into a plain result, and list
 * the stored names. Results are read straight after each call, so the completions have to run
 * before the call returns.
 */
#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransaction_ORVCAccountingTransactionFileAttachment.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

#include <QFile>

using namespace transactiontest;

namespace {

// What the completion reported. The called flag tells a reported failure from a completion that
// never ran, since success is false in both.
struct AttachFileResult {
    bool called = false;
    bool success = false;
    orv::Error error;
};

AttachFileResult attachFileResult(ORVCAccountingTransaction& transaction, const QUrl& url)
{
    AttachFileResult result;
    // The block writes to a local variable by reference, so it must not run after this function
    // has returned.
    attachFile(transaction, url, [&](bool success, const orv::Error& error) { result = {true, success, error}; });
    return result;
}

// The file is closed when the function returns, which writes out its contents before anyone copies
// it. The folder must outlive the use of the returned URL.
QUrl attachFileSource(const QTemporaryDir& folder, const QString& name, const QByteArray& contents)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return QUrl::fromLocalFile(file.fileName());
}

QStringList attachFileNames(ORVCAccountingDataStore& store)
{
    QStringList names;
    // The stop flag is left alone, so all the files are visited. Sorting then makes the result
    // independent of the order of the visit.
    enumerateTransactionAttachmentsUsingBlock(store, [&](const QUrl& url, bool*) { names.append(url.fileName()); });
    names.sort();
    return names;
}

} // namespace

TEST(ORVCAccountingTransactionAttachFile, ASecondFileReplacesTheFirstInTheSameRecord)
{
    Book book;
    QTemporaryDir sources;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-1"), dec("1")});
        const auto first = attachFileResult(*transaction, attachFileSource(sources, QStringLiteral("Receipt.png"), "one"));
        // A failed ASSERT returns only from this lambda, not from the whole test.
        ASSERT_TRUE(first.called);
        EXPECT_TRUE(first.success) << first.error.debugDescription().toStdString();
        const auto record = transaction->transactionFileAttachment();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->name(), QStringLiteral("Receipt"));
        EXPECT_EQ(record->extension(), QStringLiteral("png"));
        EXPECT_TRUE(record->useAsDisplayImage());
        // The stored file is named by the record's identifier and the extension. The original name
        // "Receipt" lives only in the record.
        EXPECT_EQ(attachFileNames(*book.dataStore), QStringList{record->fileID() + QStringLiteral(".png")});

        const auto second = attachFileResult(*transaction, attachFileSource(sources, QStringLiteral("Scan.pdf"), "two"));
        EXPECT_TRUE(second.success);
        EXPECT_EQ(transaction->transactionFileAttachment(), record) << "the record is reused";
        EXPECT_EQ(record->name(), QStringLiteral("Scan"));
        // The extension changes from png to pdf, so the new file cannot simply overwrite the old
        // one. A list of one name shows that the old file was removed.
        EXPECT_EQ(attachFileNames(*book.dataStore), QStringList{record->fileID() + QStringLiteral(".pdf")});
        QUrl reached;
        accessFileAttachmentUsingBlock(*transaction, [&](const QUrl& url) { reached = url; });
        EXPECT_EQ(reached.fileName(), record->fileID() + QStringLiteral(".pdf"));
    });
}

TEST(ORVCAccountingTransactionAttachFile, AFailedCopyKeepsTheEarlierAttachmentWhole)
{
    Book book;
    QTemporaryDir sources;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-1"), dec("1")});
        ASSERT_TRUE(attachFileResult(*transaction, attachFileSource(sources, QStringLiteral("Receipt.png"), "one")).success);
        const QStringList before = attachFileNames(*book.dataStore);
        // This file was never written, so the copy has to fail. The completion must still run and
        // carry an error.
        const auto failed = attachFileResult(*transaction, QUrl::fromLocalFile(sources.filePath(QStringLiteral("missing.jpg"))));
        EXPECT_TRUE(failed.called);
        EXPECT_FALSE(failed.success);
        EXPECT_FALSE(failed.error.isNull());
        EXPECT_EQ(attachFileNames(*book.dataStore), before);
        // The record keeps describing the file that is still stored, not the one that failed to
        // arrive.
        EXPECT_EQ(transaction->transactionFileAttachment()->extension(), QStringLiteral("png"));

        // Nothing stands before the extension, so there is no name to record. This file does not
        // exist either, yet no error is given, so the attempt ends before any copy.
        const auto nameless = attachFileResult(*transaction, QUrl::fromLocalFile(sources.filePath(QStringLiteral(".png"))));
        EXPECT_FALSE(nameless.success);
        EXPECT_TRUE(nameless.error.isNull());
    });
}

TEST(ORVCAccountingTransactionAttachFile, DeletingRemovesFileAndRecordAndSucceedsWithoutOne)
{
    Book book;
    QTemporaryDir sources;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-1"), dec("1")});
        bool blockCalled = false;
        accessFileAttachmentUsingBlock(*transaction, [&](const QUrl& url) {
            blockCalled = true;
            EXPECT_TRUE(url.isEmpty());
        });
        EXPECT_TRUE(blockCalled) << "no record: the block gets nothing";
        ASSERT_TRUE(attachFileResult(*transaction, attachFileSource(sources, QStringLiteral("Receipt.png"), "one")).success);
        // Held here because the transaction drops its link on deletion, and the record's own state
        // is checked afterwards.
        const auto record = transaction->transactionFileAttachment();
        bool deleted = false;
        deleteAttachedFileCompletion(*transaction, [&](bool success, const orv::Error&) { deleted = success; });
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(transaction->transactionFileAttachment());
        EXPECT_TRUE(record->isDeleted());
        EXPECT_TRUE(attachFileNames(*book.dataStore).isEmpty());
        // Reset, or the value left from the first deletion would let the second check pass by
        // itself.
        deleted = false;
        deleteAttachedFileCompletion(*transaction, [&](bool success, const orv::Error&) { deleted = success; });
        EXPECT_TRUE(deleted);
    });
}
