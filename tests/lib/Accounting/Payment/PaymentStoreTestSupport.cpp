/*
 * Builds the documents that the payment tests work on, and reopens a saved one as a separate
 * store. A book is created with the import and payment extensions; reopening commits it, copies
 * its package to a temporary folder and opens the copy with a new data store, coordinator and
 * context. Failures are reported with EXPECT, because ASSERT cannot be used in constructors or in
 * functions that return a value, so later steps still run after one.
 */
#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace paymentstoretest {

PaymentStoreBook::PaymentStoreBook()
    : Book({std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingPaymentExtension>()})
{
    extension = paymentContextExtension(*context);
    EXPECT_TRUE(extension);
}

ORVCAccountingOFXPaymentServiceRef PaymentStoreBook::service(const QString& name, const QString& sourceId)
{
    // The result is handed on even when it is null, so the caller sees a recorded failure and a
    // null service.
    auto made = extension->insertNewOFXPaymentServiceWithName(name, sourceId);
    EXPECT_TRUE(made);
    return made;
}

void copyPackage(const QString& from, const QString& to)
{
    const QDir source(from);
    // Hidden files are asked for explicitly, as they would otherwise be missing from the copy.
    // Only files are listed, so empty folders are not recreated.
    QDirIterator files(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        // The folder comes first because QFile::copy does not create it. The copy also refuses to
        // overwrite, so the target path must be fresh.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        EXPECT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

namespace {

// The book writes its package in place: after a commit, the package is the document as saved.
QString paymentStoreSavedPackage(PaymentStoreBook& book)
{
    orv::Error error;
    book.perform([&] { EXPECT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString(); });
    return book.dataStore->documentURL().toLocalFile();
}

} // namespace

ReopenedPaymentStore::ReopenedPaymentStore(PaymentStoreBook& book) : ReopenedPaymentStore(paymentStoreSavedPackage(book)) {}

ReopenedPaymentStore::ReopenedPaymentStore(const QString& package)
{
    const QString copy = folder.filePath(QStringLiteral("Reopened.tallora"));
    copyPackage(package, copy);
    orv::Error error;
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    dataStore->addDataStoreExtension(std::make_shared<ORVCAccountingImportExtension>());
    dataStore->addDataStoreExtension(std::make_shared<ORVCAccountingPaymentExtension>());
    EXPECT_TRUE(
        dataStore->configureWithURL(QUrl::fromLocalFile(copy), QUrl::fromLocalFile(folder.filePath(QStringLiteral("work"))), {}, &error))
        << error.debugDescription().toStdString();
    EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    coordinator = orv::PersistentStoreCoordinator::create(dataStore->managedObjectModel(&error));
    EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    moc = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    moc->setPersistentStoreCoordinator(coordinator);
}

// The context goes before the configuration it reads through is discarded. The temporary folder is
// the first member and so is destroyed last, after the store that works in it.
ReopenedPaymentStore::~ReopenedPaymentStore()
{
    moc.reset();
    dataStore->discardConfiguration();
}

} // namespace paymentstoretest
