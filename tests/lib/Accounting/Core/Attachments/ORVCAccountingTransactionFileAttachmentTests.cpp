/*
 * Checks transaction attachments from two sides: the managed record that ties a file id to a
 * transaction, and the store functions that copy, find, enumerate and remove the files. The file
 * tests share OpenDocument, which writes a source into a temporary folder, hands its URL to
 * addTransactionAttachmentAtURL and judges the outcome by the file names that enumeration yields.
 * A lookup needs an earlier add, because the attachment folder does not exist before the first
 * file goes in. Locking the store cuts off lookup, enumeration and adding alike.
 */
#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "lib/Accounting/Core/EngineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// A document whose object store is open, so that its package exists.
struct OpenDocument {
    Document document;
    // Must stay below document: its initializer uses document, and reverse destruction lets the
    // context go first.
    ORVCAccountingContextRef context = makeRootContext(document);
    QTemporaryDir sources;

    ORVCAccountingDataStore& store() { return *document.dataStore; }

    // The file object closes on return, which flushes the bytes before the caller reads the URL. A
    // name used twice is overwritten, and the URL is good only while sources lives.
    QUrl sourceFile(const QString& name, const QByteArray& contents)
    {
        QFile file(sources.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return QUrl::fromLocalFile(file.fileName());
    }

    QStringList attachmentFiles()
    {
        QStringList names;
        enumerateTransactionAttachmentsUsingBlock(store(), [&](const QUrl& url, bool*) { names.append(url.fileName()); });
        return names;
    }
};

} // namespace

TEST(ORVCAccountingTransactionFileAttachment, ARecordShowsItsFileAsTheTransactionsImage)
{
    Document document;
    auto context = makeRootContext(document);
    context->performBlockAndWait([&] {
        const auto transaction = insertObject(context, QStringLiteral("Transaction"), {});
        const auto moc = context->managedObjectContext();
        // A missing transaction and, in the next call, a null id each make the insert return
        // nothing instead of a half-linked record.
        EXPECT_FALSE(ORVCAccountingTransactionFileAttachment::insertNewFileAttachmentWithID(QStringLiteral("F"), QStringLiteral("n"),
                                                                                            QString(), nullptr, moc));
        EXPECT_FALSE(ORVCAccountingTransactionFileAttachment::insertNewFileAttachmentWithID(QString(), QStringLiteral("n"), QString(),
                                                                                            transaction, moc));
        const auto attachment = ORVCAccountingTransactionFileAttachment::insertNewFileAttachmentWithID(
            QStringLiteral("F1"), QStringLiteral("Receipt"), QStringLiteral("png"), transaction, moc);
        ASSERT_TRUE(attachment);
        EXPECT_TRUE(attachment->useAsDisplayImage());
        EXPECT_EQ(attachment->fileID(), QStringLiteral("F1"));
        EXPECT_EQ(attachment->valueForKey(QStringLiteral("name")), QStringLiteral("Receipt"));
        EXPECT_EQ(attachment->valueForKey(QStringLiteral("extension")), QStringLiteral("png"));
        // fileID is derived from the stored pFileID, so observers of fileID depend on this key
        // path to hear of a change.
        EXPECT_EQ(attachment->keyPathsForValuesAffectingValueForKey(QStringLiteral("fileID")), QStringList{QStringLiteral("pFileID")});
        EXPECT_EQ(transaction->objectForKey(QStringLiteral("pFileAttachment")), attachment);
        // No commit runs in this test, so the permanent object id has to be there from the insert
        // on.
        EXPECT_FALSE(attachment->objectID().isTemporaryID());
    });
}

TEST(ORVCAccountingTransactionFileAttachment, FilesAreCopiedInUnderTheirIdWithTheSourcesExtension)
{
    OpenDocument doc;
    orv::Error error;
    const QString id = addTransactionAttachmentAtURL(doc.store(), doc.sourceFile(QStringLiteral("Receipt.png"), "image"), &error);
    ASSERT_FALSE(id.isNull()) << error.debugDescription().toStdString();
    // This overload makes up the id itself: a UUID in upper case, which also becomes the base name
    // of the copy.
    EXPECT_FALSE(QUuid::fromString(id).isNull());
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(doc.attachmentFiles(), QStringList{id + QStringLiteral(".png")});
    EXPECT_EQ(transactionAttachmentDataForID(doc.store(), id), QByteArray("image"));
    EXPECT_FALSE(transactionAttachmentDataForID(doc.store(), QStringLiteral("none")));

    QUrl found;
    accessFileURLForTransactionAttachmentWithID(doc.store(), id, QStringLiteral("png"), [&](const QUrl& url) { found = url; });
    EXPECT_EQ(found.fileName(), id + QStringLiteral(".png"));
    // A wrong extension still calls the block, but with an empty URL. That differs from a missing
    // folder or a locked store, where the block is not called.
    bool called = false;
    accessFileURLForTransactionAttachmentWithID(doc.store(), id, QStringLiteral("jpg"), [&](const QUrl& url) {
        called = true;
        EXPECT_TRUE(url.isEmpty());
    });
    EXPECT_TRUE(called);

    removeTransactionAttachmentForID(doc.store(), id, QStringLiteral("png"));
    // The second removal finds no file and has to pass quietly.
    removeTransactionAttachmentForID(doc.store(), id, QStringLiteral("png"));
    EXPECT_TRUE(doc.attachmentFiles().isEmpty());
}

TEST(ORVCAccountingTransactionFileAttachment, CallersIdsAreUsedAsTheyAreButNeverLeaveTheFolder)
{
    OpenDocument doc;
    const QUrl source = doc.sourceFile(QStringLiteral("Scan.pdf"), "pdf");
    orv::Error error;
    EXPECT_TRUE(addTransactionAttachmentAtURL(doc.store(), source, QStringLiteral("old-id"), &error))
        << error.debugDescription().toStdString();
    for (const QString& id : {QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        // Cleared each round, so that code 642 can't be left over from the id before.
        error = orv::Error();
        EXPECT_FALSE(addTransactionAttachmentAtURL(doc.store(), doc.sourceFile(QStringLiteral("x"), "x"), id, &error));
        EXPECT_EQ(error.code(), 642);
    }
    EXPECT_EQ(doc.attachmentFiles(), QStringList{QStringLiteral("old-id.pdf")});
    // Resolved as a path, this id would point outside the folder; the removal must leave
    // old-id.pdf alone.
    removeTransactionAttachmentForID(doc.store(), QStringLiteral("../old-id"), QStringLiteral("pdf"));
    EXPECT_EQ(doc.attachmentFiles(), QStringList{QStringLiteral("old-id.pdf")});
    // Only local files can be copied in, so a web URL is refused.
    EXPECT_FALSE(
        addTransactionAttachmentAtURL(doc.store(), QUrl(QStringLiteral("https://example.com/a.png")), QStringLiteral("id"), &error));
    // With the overload that takes an id, a null id is an error; none is generated in its place.
    EXPECT_FALSE(addTransactionAttachmentAtURL(doc.store(), source, QString(), &error));
}

TEST(ORVCAccountingTransactionFileAttachment, WithoutAnAttachmentFolderOrWhenLockedNothingIsCalled)
{
    OpenDocument doc;
    bool called = false;
    accessFileURLForTransactionAttachmentWithID(doc.store(), QStringLiteral("id"), QStringLiteral("png"),
                                                [&](const QUrl&) { called = true; });
    EXPECT_FALSE(called) << "no attachment folder yet";
    // Creates the folder, so that the silence after lock() can only come from the lock.
    ASSERT_FALSE(addTransactionAttachmentAtURL(doc.store(), doc.sourceFile(QStringLiteral("R.png"), "r")).isNull());
    doc.store().lock();
    accessFileURLForTransactionAttachmentWithID(doc.store(), QStringLiteral("id"), QStringLiteral("png"),
                                                [&](const QUrl&) { called = true; });
    EXPECT_FALSE(called) << "locked";
    // The copy of R.png was added above, yet a locked store enumerates nothing.
    EXPECT_TRUE(doc.attachmentFiles().isEmpty());
    EXPECT_TRUE(addTransactionAttachmentAtURL(doc.store(), doc.sourceFile(QStringLiteral("S.png"), "s")).isNull());
}

TEST(ORVCAccountingTransactionFileAttachment, EnumerationStopsWhenAsked)
{
    OpenDocument doc;
    for (const QString& name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")})
        ASSERT_FALSE(addTransactionAttachmentAtURL(doc.store(), doc.sourceFile(name, "x")).isNull());
    int seen = 0;
    // Assigns the result of the comparison: the first file gives 1 == 2, false, the second 2 == 2,
    // true, and the third is not visited.
    enumerateTransactionAttachmentsUsingBlock(doc.store(), [&](const QUrl&, bool* stop) { *stop = ++seen == 2; });
    EXPECT_EQ(seen, 2);
}
