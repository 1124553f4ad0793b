// Version-6 packages upgraded into a new document through the document migrator. The packages are
// made here: documents of this program's format saved under the version-6 extensions, then given
// the older lock form, older store attributes, a key store, public files and links as a case
// needs. Each case checks what the new document holds and that the older package is unchanged.
#include "DocumentSetup/Migration/ORVDocumentMigrator.h"
#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"

#include "Shell/Public/ORVCategoryImageStore.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Foundation/Security/NSData_Hash.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using ContextRef = std::shared_ptr<orv::ManagedObjectContext>;

// The one passcode for both lock forms. The upgraded document is tried with it too, so it shows
// whether the older passcode carried over.
const QString tallora6TestsPasscode = QStringLiteral("lake");
// The source's clock is fixed to this time, so a date in the new document that equals it was set
// by the upgrade and did not come from the older package.
const orv::Date tallora6TestsClock(800'000'000.0);
// Statement shifts are measured from this date: the fixture's statement ends here, and the case at
// core version 3 expects it 86,400 seconds later.
const orv::Date tallora6TestsStatementEnd(789'000'000.0);

// The two lock forms reach the package by different routes. Current is set on the document before
// it is saved, while Earlier is a property list written into the package after the save.
enum class Tallora6TestsLock {
    None,
    Earlier,
    Current
};

// What a version-6 package of a case holds.
struct Tallora6TestsFixture {
    // Becomes the suffix of the package's file name. One case replaces it with the other version-6
    // extension.
    QString extension = QStringLiteral("tallora6");
    Tallora6TestsLock lock = Tallora6TestsLock::None;
    // The value of "ORVFiscalBoundaryKey" in the store attributes; none when empty.
    QVariantMap fiscalBoundary;
    // When false, a key store left by the save is removed, so the package surely has none.
    bool keys = false;
    // Empty means that no sync binding is made in the model.
    QString syncDocumentID;
    int images = 0;
    int attachments = 0;
    // A link among the attachments to a file outside the package.
    bool attachmentLink = false;
    // The version the store attributes record for the core extension; none keeps the current.
    std::optional<qint64> coreVersion;
};

// Budgets by name and the include-uncategorized value each is saved with (invalid: none).
const QList<std::pair<QString, QVariant>> tallora6TestsBudgets{
    {QStringLiteral("No Flag"), QVariant()},
    {QStringLiteral("Excluding"), QVariant(false)},
    {QStringLiteral("Including"), QVariant(true)},
};
// Transactions of the sample book whose dates are cleared in the older package. The upgrade is
// expected to date them with the fixed clock, while "January rent" keeps its date as the
// counterexample.
const QStringList tallora6TestsUndatedTitles{QStringLiteral("January pay"), QStringLiteral("Corner Market")};

// Runs the edit inside the context's block and commits afterwards, but only if the edit returned
// true, so a half-made fixture is not committed. A document without a context gives false and
// leaves the error untouched.
bool tallora6TestsEdit(ORVDocument& document, const std::function<bool(ORVCAccountingContext&, const ContextRef&)>& edit, orv::Error* error)
{
    const auto context = document.accountingContext();
    if (!context)
        return false;
    bool edited = false;
    context->performBlockAndWait([&] { edited = edit(*context, context->managedObjectContext()); });
    return edited && context->commitChanges(error);
}

// The budgets, undated transactions, a statement and the sync binding of the older document.
bool tallora6TestsFillModel(ORVDocument& document, const Tallora6TestsFixture& fixture, orv::Error* error)
{
    // The sample book has to come first: the steps below look up its checking account and its
    // transactions by name and title.
    if (!apptest::SampleBook::fill(document, error))
        return false;
    return tallora6TestsEdit(
        document,
        [&](ORVCAccountingContext& context, const ContextRef& objects) {
            const auto usd = context.currencyForCurrencyCode(QStringLiteral("USD"), false);
            // An invalid value is written for "No Flag", so that budget is saved with no include
            // value at all. After the upgrade it must read true, while "Excluding" must still read
            // false: only the missing value may be filled in.
            for (const auto& [name, include] : tallora6TestsBudgets) {
                const auto budget =
                    ORVCAccountingBudget::insertNewBudgetWithName(name, false, usd, std::nullopt, QString(), objects, error);
                if (!budget || !budget->setValueForKey(include, QStringLiteral("pIncludeUncategorizedLineItems"), error))
                    return false;
            }
            const auto transactions = orvcExecuteFetchRequest(*objects, orv::FetchRequest(ORVCAccountingTransaction::EntityName), error);
            for (const orv::ManagedObjectRef& object : transactions.value_or(QList<orv::ManagedObjectRef>{})) {
                const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
                if (transaction && tallora6TestsUndatedTitles.contains(transaction->title()) && !transaction->setDate(std::nullopt, error))
                    return false;
            }
            // The statement covers the 30 days up to the fixed end date. Its ID, "statement-1", is
            // what the reading step uses to find it again in the new document.
            const auto checking = context.primaryAccountForName(apptest::SampleBook::checking);
            if (!checking
                || !ORVCAccountingStatement::insertNewStatementForAccount(
                    checking, tallora6TestsStatementEnd.addingTimeInterval(-30 * 86400.0), tallora6TestsStatementEnd,
                    QStringLiteral("statement-1"), objects, error))
                return false;
            // Returning true here still commits the budgets, cleared dates and statement made
            // above.
            if (fixture.syncDocumentID.isEmpty())
                return true;
            const auto sync = orvcSyncContextExtension(context);
            return sync && sync->syncedDocumentWithID(fixture.syncDocumentID, true, error);
        },
        error);
}

// Makes the parent folders first, because opening a file for writing does not create them. An
// existing file is replaced in full, which is how a test spoils the attributes file, and true
// means that all the bytes were accepted.
bool tallora6TestsWriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Encodes the picture in memory, so the fixture needs no image files on disk and the caller can
// write the bytes like those of any other file.
QByteArray tallora6TestsPNG(QColor color)
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The package's side files as the case wants them.
bool tallora6TestsShapePackage(const QUrl& package, const QString& outside, const Tallora6TestsFixture& fixture)
{
    const QDir folder(package.toLocalFile());
    const QUrl attributesURL = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(package);
    // The saved attributes are read, changed and written back whole, so entries a case does not
    // mention keep the values from the save.
    QVariantMap attributes = ORVCAccountingDataStore::readPropertyListAtURL(attributesURL).toMap();
    if (!fixture.fiscalBoundary.isEmpty())
        attributes.insert(QStringLiteral("ORVFiscalBoundaryKey"), fixture.fiscalBoundary);
    // Only the core extension's entry in the version map is replaced. With coreVersion 3 the
    // package claims an older core, while the other extensions keep the versions they were saved
    // with.
    if (fixture.coreVersion) {
        QVariantMap versions = attributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap();
        versions.insert(ORVCAccountingCoreExtension().extensionIdentifier(), *fixture.coreVersion);
        attributes.insert(ORVCAccountingDataStoreAttributeExtensionVersionsKey, versions);
    }
    if (!ORVCAccountingDataStore::writePropertyList(attributes, attributesURL))
        return false;
    // The earlier form is a property list with one entry, the digest of the passcode's UTF-8
    // bytes. A lock in the current form was already written by the save and is left alone here.
    if (fixture.lock == Tallora6TestsLock::Earlier
        && !ORVCAccountingDataStore::writePropertyList(QVariantMap{{QStringLiteral("key"), orvfSHAHash(tallora6TestsPasscode.toUtf8())}},
                                                       ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(package)))
        return false;
    // A key store from the save is removed before the case's own is written. The result of the
    // removal is ignored, as there may be no such file.
    const QString keys = folder.filePath(QStringLiteral("Keys"));
    QFile::remove(keys);
    if (fixture.keys
        && !ORVFEncryptedStore::writeEncryptedPropertyList(QVariantMap{{QStringLiteral("passwords"), QVariantMap()}},
                                                           QUrl::fromLocalFile(keys), ORVFEncryptedStore::documentPassword()))
        return false;
    const QString publicFolder = folder.filePath(QStringLiteral("public"));
    // Each package gets a cached sync file, so each upgraded case can check that this folder is
    // not carried into the new document.
    bool written = tallora6TestsWriteFile(publicFolder + QStringLiteral("/HostedSyncCache/changes.plist"), "cached");
    // Both folders are made even when the case wants no files, so cases with a count of zero cover
    // empty folders rather than absent ones.
    QDir().mkpath(publicFolder + QStringLiteral("/CategoryImageCache"));
    QDir().mkpath(publicFolder + QStringLiteral("/TransactionAttachmentCache"));
    // The hue steps by 90, so images 0, 1 and 2 have hues 0, 90 and 180 and differ in content as
    // well as in name. After a failed write the remaining ones are skipped, because written is
    // tested first.
    for (int index = 0; index < fixture.images; ++index)
        written = written
            && tallora6TestsWriteFile(publicFolder + QStringLiteral("/CategoryImageCache/image-%1.png").arg(index),
                                      tallora6TestsPNG(QColor::fromHsv(index * 90, 200, 200)));
    // Each file's text carries its index: receipt-1.pdf holds "receipt 1" and is later read back
    // as "receipt-1.pdf=receipt 1", which proves that name and content stayed together.
    for (int index = 0; index < fixture.attachments; ++index)
        written = written
            && tallora6TestsWriteFile(publicFolder + QStringLiteral("/TransactionAttachmentCache/receipt-%1.pdf").arg(index),
                                      QStringLiteral("receipt %1").arg(index).toUtf8());
    // The link's target really exists and is readable, so its absence from the new document cannot
    // be put down to a broken link.
    if (fixture.attachmentLink)
        written = written && tallora6TestsWriteFile(outside, "private")
            && QFile::link(outside, publicFolder + QStringLiteral("/TransactionAttachmentCache/linked.pdf"));
    return written;
}

// The order matters: the model is filled, the current lock set, the document saved and closed, and
// only then are the package's files reshaped. A lock set after the save would not be in the
// package, and reshaping needs the attributes file the save wrote. An empty URL stands for
// failure, so callers assert on it before going on.
QUrl tallora6TestsMakePackage(const QTemporaryDir& folder, const Tallora6TestsFixture& fixture)
{
    ORVDocument document;
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error) || !tallora6TestsFillModel(document, fixture, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    if (fixture.lock == Tallora6TestsLock::Current && !document.setPasscode(tallora6TestsPasscode, &error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Family Finances.") + fixture.extension));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    document.close();
    if (!tallora6TestsShapePackage(url, folder.filePath(QStringLiteral("outside/secret.pdf")), fixture))
        return {};
    return url;
}

// Every item of the package by relative path: a file's bytes, a link's target, a folder's mark.
QMap<QString, QByteArray> tallora6TestsSnapshot(const QUrl& package)
{
    QMap<QString, QByteArray> items;
    const QDir root(package.toLocalFile());
    // Hidden and system entries are included so that dot files and dangling links are seen too.
    // Subdirectories alone does not follow links, so the walk stays within the package.
    QDirIterator walk(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo info(path);
        QByteArray content;
        // The link test must come first, because both the folder test and reading go through a
        // link. Otherwise linked.pdf would be recorded as the bytes of the file it points to, and
        // replacing the link by a copy would go unnoticed.
        if (info.isSymLink())
            content = "link:" + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            content = "folder";
        else if (QFile file(path); file.open(QIODevice::ReadOnly))
            content = file.readAll();
        // Relative paths as keys make two snapshots of a package comparable with ==, so an added,
        // removed or changed item makes them differ.
        items.insert(root.relativeFilePath(path), content);
    }
    return items;
}

// An empty boundary or an invalid include means that the budget stores no such value, which the
// checks keep apart from a stored one.
struct Tallora6TestsBudgetState {
    std::optional<ORVCAccountingFiscalBoundary> boundary;
    QVariant include;
    std::optional<orv::Date> modified;
};

// What the upgraded document holds.
struct Tallora6TestsOutcome {
    // When this is false, only the error, info and progress are filled in, since the new document
    // is not read after a failed upgrade.
    bool migrated = false;
    orv::Error error;
    QHash<QString, Tallora6TestsBudgetState> budgets;
    QHash<QString, std::optional<orv::Date>> dates;
    std::optional<orv::Date> statementEnd;
    QVariantMap info;
    double progressValue = 0;
    double progressMax = 0;
    // Both lists are sorted by the reader, and an attachment is held as "name=content", so they
    // can be compared directly with a case's expected lists.
    QStringList images;
    QStringList attachments;
    // Kept apart from the next field because a document could be locked and still refuse the older
    // passcode.
    bool protectedWithPasscode = false;
    bool opensWithPasscode = false;
    bool hostedSyncCache = false;
};

// Returns nothing because a fatal check can only be used in a void function. Such a failure leaves
// this function alone, so the caller still carries on.
void tallora6TestsReadModel(ORVDocument& document, Tallora6TestsOutcome& outcome)
{
    const auto context = document.accountingContext();
    ASSERT_TRUE(context);
    context->performBlockAndWait([&] {
        // Keyed by name, so two budgets of the same name would collapse into one entry and make
        // the later count check fail.
        for (const ORVCAccountingBudgetRef& budget : budgetContextExtension(*context)->orderedBudgets())
            outcome.budgets.insert(budget->name(),
                                   {budget->fiscalBoundary(), budget->valueForKey(QStringLiteral("pIncludeUncategorizedLineItems")),
                                    budget->valueForKey(QStringLiteral("pModificationDate")).value<orv::Date>()});
        const auto objects = context->managedObjectContext();
        const auto transactions = orvcExecuteFetchRequest(*objects, orv::FetchRequest(ORVCAccountingTransaction::EntityName));
        for (const orv::ManagedObjectRef& object : transactions.value_or(QList<orv::ManagedObjectRef>{}))
            if (const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object))
                outcome.dates.insert(transaction->title(), transaction->date());
        // A statement that is not found leaves the end date empty, which the test asserts against
        // before measuring the shift.
        if (const auto statement = ORVCAccountingStatement::statementForID(QStringLiteral("statement-1"), *objects))
            outcome.statementEnd = statement->valueForKey(QStringLiteral("pEndDate")).value<orv::Date>();
    });
}

void tallora6TestsReadFiles(ORVDocument& document, Tallora6TestsOutcome& outcome)
{
    ORVCAccountingDataStore& store = *document.accountingDataStore();
    // Images and attachments are listed through the new document's store rather than by walking
    // its folder, so the lists hold what the document itself would find.
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(store, [&](const QUrl& url, bool*) { outcome.images.append(url.fileName()); });
    enumerateTransactionAttachmentsUsingBlock(store, [&](const QUrl& url, bool*) {
        QFile file(url.toLocalFile());
        // A file that cannot be read appears as its name and "=" with nothing after it, so it
        // fails the comparison instead of dropping out of the list.
        outcome.attachments.append(url.fileName() + QStringLiteral("=")
                                   + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString()));
    });
    outcome.images.sort();
    outcome.attachments.sort();
    // An open document may have a working copy. Where there is one, that is the package to look
    // into, and the document's own URL is used only without it.
    const QUrl inUse = store.workingDocumentURL().isEmpty() ? store.documentURL() : store.workingDocumentURL();
    outcome.hostedSyncCache = QFileInfo::exists(QDir(inUse.toLocalFile()).filePath(QStringLiteral("public/HostedSyncCache")));
    outcome.protectedWithPasscode = document.passcodeProtected();
    outcome.opensWithPasscode = document.isValidPasscode(tallora6TestsPasscode);
}

// Upgrades the package into a new document on a thread of its own, as the migration queue does,
// and reads the result once the finishing step has run on the main thread.
Tallora6TestsOutcome tallora6TestsUpgrade(const QUrl& package, const std::optional<QString>& passcode)
{
    Tallora6TestsOutcome outcome;
    ORVDocument document;
    orv::Error error;
    // The setup checks here do not stop the function, because a fatal check cannot be used in one
    // that returns a value.
    EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    const auto source = std::make_shared<ORVTallora6MigratableSource>(package);
    // Clock and passcode have to be set before the worker starts, as the migration uses the source
    // from then on.
    source->setClock([] { return tallora6TestsClock; });
    source->setPasscode(passcode);
    const auto progress = ORVFProgressItem::create();
    const auto migrator = ORVDocumentMigrator::create(source, progress);
    QList<ORVCAccountingMigrationIssue> warnings;
    // The lambda refers to locals of this function, which is sound only because the function waits
    // for the thread to end before it reads them or returns.
    QThread* worker = QThread::create(
        [&] { outcome.migrated = migrator->migrateToDocument(document.migrationDestination(), &warnings, &outcome.error); });
    worker->start();
    // The main thread keeps processing events while the worker runs, so work the migration sends
    // to it can be carried out. A plain wait would hold up that work.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return worker->isFinished(); }));
    // The thread is joined before it is deleted, since destroying a QThread that is still running
    // is a fatal error in Qt.
    worker->wait();
    delete worker;
    // Queued after the finishing step, so it runs after it.
    bool finished = false;
    orvDispatchToMainThread([&finished] { finished = true; });
    EXPECT_TRUE(apptest::processEventsUntil([&] { return finished; }));
    outcome.info = source->migrationInfo();
    outcome.progressValue = progress->value();
    outcome.progressMax = progress->maxValue();
    if (!outcome.migrated)
        return outcome;
    // The finishing step may end after the migrate call has returned on the worker, so its failure
    // is not part of that call's result and has to be asked for separately.
    EXPECT_TRUE(migrator->finishingError().isNull()) << migrator->finishingError().debugDescription().toStdString();
    tallora6TestsReadModel(document, outcome);
    tallora6TestsReadFiles(document, outcome);
    // The older package's key store comes back open in the info, and whoever receives it has to
    // close it. The info keeps its reference, so tests can still ask afterwards whether a store
    // was handed on.
    if (const auto store = ORVTallora6MigratableSource::sourceEncryptedStore(outcome.info))
        (void)ORVFEncryptedStore::closeStore(store, false);
    document.close();
    return outcome;
}

TEST(Tallora6MigratableSourceTests, TheVersion6TypesAreRegisteredAndALaterRegistrationWins)
{
    // The types are registered one at a time with the same factory, and both version-6 types must
    // then be listed as migratable.
    for (const QString& type : ORVTallora6MigratableSource::typeNames())
        ORVDocumentMigrator::registerMigrationClass({type},
                                                    [](const QUrl& url) { return std::make_shared<ORVTallora6MigratableSource>(url); });
    const QStringList types = ORVDocumentMigrator::migratableTypes();
    EXPECT_TRUE(types.contains(QStringLiteral("com.orvworks.tallora6.package")));
    EXPECT_TRUE(types.contains(QStringLiteral("com.orvworks.coffra6.package")));

    const QString type = QStringLiteral("com.example.tests.tallora6-again");
    // The first factory for this type yields null, so getting a real source back proves that the
    // second registration replaced it.
    ORVDocumentMigrator::registerMigrationClass({type}, [](const QUrl&) { return nullptr; });
    ORVDocumentMigrator::registerMigrationClass({type}, [](const QUrl& url) { return std::make_shared<ORVTallora6MigratableSource>(url); });
    // The path is never created here: making a source is tested without a package behind it.
    const auto source = ORVDocumentMigrator::makeSource(type, QUrl::fromLocalFile(QStringLiteral("/old/Family.tallora6")));
    ASSERT_TRUE(source);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVTallora6MigratableSource>(source));
}

TEST(Tallora6MigratableSourceTests, ThePasscodeIsAskedOnlyWithALockAndOpensBothLockForms)
{
    struct Case {
        const char* name;
        Tallora6TestsLock lock;
    };
    for (const Case& c : {Case{"no lock", Tallora6TestsLock::None}, Case{"the earlier digest", Tallora6TestsLock::Earlier},
                          Case{"the current form", Tallora6TestsLock::Current}}) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        Tallora6TestsFixture fixture;
        fixture.lock = c.lock;
        const QUrl package = tallora6TestsMakePackage(folder, fixture);
        ASSERT_FALSE(package.isEmpty());
        // A snapshot gives an empty value for an item it does not have, so the comparison below
        // also works for the case without a lock.
        const QByteArray lockBefore = tallora6TestsSnapshot(package).value(QStringLiteral("StoreLock"));
        const ORVTallora6MigratableSource source(package);
        EXPECT_EQ(source.requiresPasscode(), c.lock != Tallora6TestsLock::None);
        // Without a lock even the right passcode counts as not valid, so callers have to ask
        // whether one is required before they judge an answer.
        EXPECT_EQ(source.validPasscode(tallora6TestsPasscode), c.lock != Tallora6TestsLock::None);
        EXPECT_FALSE(source.validPasscode(QStringLiteral("river")));
        EXPECT_EQ(tallora6TestsSnapshot(package).value(QStringLiteral("StoreLock")), lockBefore) << "the lock is never rewritten";
    }
}

TEST(Tallora6MigratableSourceTests, AMissingOrUnreadableAttributesFileLeavesNoAttributes)
{
    const QTemporaryDir folder;
    const QUrl package = tallora6TestsMakePackage(folder, {});
    ASSERT_FALSE(package.isEmpty());
    // A new source is made for each of the three states, intact, garbled and removed, so each
    // answer comes from the package as it is then and not from an earlier read.
    EXPECT_FALSE(ORVTallora6MigratableSource(package).attributes().isEmpty());
    const QString attributes = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(package).toLocalFile();
    ASSERT_TRUE(tallora6TestsWriteFile(attributes, "not a property list"));
    EXPECT_TRUE(ORVTallora6MigratableSource(package).attributes().isEmpty());
    ASSERT_TRUE(QFile::remove(attributes));
    EXPECT_TRUE(ORVTallora6MigratableSource(package).attributes().isEmpty());
}

// Pairs a fixture with what the new document must hold. The defaults describe a plain package, so
// a case sets only what departs from that.
struct Tallora6TestsCase {
    const char* name = "";
    Tallora6TestsFixture fixture;
    // The boundary every budget ends with; none: as the passes left them (none stored).
    std::optional<std::pair<unsigned, unsigned>> boundary;
    bool hasStore = false;
    QString syncID;
    QStringList images;
    QStringList attachments;
    // Cases with files expect one step for each file copied: 3 images and 2 attachments make 5,
    // with the link not counted. A case with no files still expects 1.
    double progressMax = 1;
    // Given in days and multiplied by 86,400 for the comparison, so 1 stands for an end date
    // 86,400 seconds later.
    double statementShiftDays = 0;
};

// The key names are parameters because the cases store the boundary under two pairs of names, and
// both have to be understood.
QVariantMap tallora6TestsBoundary(const QString& monthKey, const QString& dayKey, int month, int day)
{
    return {{monthKey, month}, {dayKey, day}};
}

QList<Tallora6TestsCase> tallora6TestsCases()
{
    QList<Tallora6TestsCase> cases;
    {
        // The link adds nothing to the expected lists or to the progress. The sync ID is expected
        // back because the package has both a binding and a key store.
        Tallora6TestsCase c;
        c.name = "fiscal year from 1 April in the older keys, key store, synced, files and a link";
        c.fixture.fiscalBoundary = tallora6TestsBoundary(QStringLiteral("yearStartMonth"), QStringLiteral("monthStartDay"), 4, 1);
        c.fixture.keys = true;
        c.fixture.syncDocumentID = QStringLiteral("doc-2461");
        c.fixture.images = 3;
        c.fixture.attachments = 2;
        c.fixture.attachmentLink = true;
        c.boundary = std::pair{4u, 1u};
        c.hasStore = true;
        c.syncID = QStringLiteral("doc-2461");
        c.images = {QStringLiteral("image-0.png"), QStringLiteral("image-1.png"), QStringLiteral("image-2.png")};
        c.attachments = {QStringLiteral("receipt-0.pdf=receipt 0"), QStringLiteral("receipt-1.pdf=receipt 1")};
        c.progressMax = 5;
        cases.append(c);
    }
    {
        // The boundary stays unset in what is expected although the package names 1 January: such
        // a start must leave the budgets with no stored boundary and no new modification date.
        Tallora6TestsCase c;
        c.name = "fiscal year from 1 January, key store, not synced, empty folders";
        c.fixture.extension = QStringLiteral("coffra6");
        c.fixture.fiscalBoundary = tallora6TestsBoundary(QStringLiteral("month"), QStringLiteral("day"), 1, 1);
        c.fixture.keys = true;
        c.hasStore = true;
        cases.append(c);
    }
    {
        // The package is bound to doc-77, yet the expected sync ID stays empty. Compared with the
        // first case, this shows that the ID is handed on only together with a key store.
        Tallora6TestsCase c;
        c.name = "fiscal year from 15 October in the current form, no key store";
        c.fixture.fiscalBoundary = tallora6TestsBoundary(QStringLiteral("month"), QStringLiteral("day"), 10, 15);
        c.fixture.syncDocumentID = QStringLiteral("doc-77");
        c.boundary = std::pair{10u, 15u};
        cases.append(c);
    }
    {
        // Only this case records an older core version, and only here does the statement's end
        // move, from 789,000,000 to 789,086,400. The others must show a shift of exactly zero.
        Tallora6TestsCase c;
        c.name = "the core at version 3: statement end dates move a day";
        c.fixture.coreVersion = 3;
        c.fixture.attachments = 1;
        c.attachments = {QStringLiteral("receipt-0.pdf=receipt 0")};
        c.statementShiftDays = 1;
        c.progressMax = 1;
        cases.append(c);
    }
    return cases;
}

void tallora6TestsExpectBudgets(const Tallora6TestsCase& c, const Tallora6TestsOutcome& outcome)
{
    // The three budgets the fixture adds and one more that the document already has, so four in
    // all.
    ASSERT_EQ(outcome.budgets.size(), tallora6TestsBudgets.size() + 1);
    for (auto it = outcome.budgets.cbegin(); it != outcome.budgets.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (c.boundary) {
            ASSERT_TRUE(it->boundary);
            EXPECT_EQ(it->boundary->month(), c.boundary->first);
            EXPECT_EQ(it->boundary->day(), c.boundary->second);
            // Giving a budget its boundary also stamps it with the source's clock.
            EXPECT_EQ(it->modified, tallora6TestsClock);
        } else {
            EXPECT_FALSE(it->boundary);
            // This holds for "No Flag" as well, which ends with an include value it was not saved
            // with: filling that in must not count as a modification.
            EXPECT_NE(it->modified, tallora6TestsClock);
        }
    }
    // These three are expected whatever the boundary, because the include value is settled
    // independently of the fiscal year.
    EXPECT_EQ(outcome.budgets.value(QStringLiteral("No Flag")).include, QVariant(true));
    EXPECT_EQ(outcome.budgets.value(QStringLiteral("Excluding")).include, QVariant(false));
    EXPECT_EQ(outcome.budgets.value(QStringLiteral("Including")).include, QVariant(true));
}

TEST(Tallora6MigratableSourceTests, EachPackageUpgradesIntoWhatTheNewDocumentHolds)
{
    for (const Tallora6TestsCase& c : tallora6TestsCases()) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        const QUrl package = tallora6TestsMakePackage(folder, c.fixture);
        ASSERT_FALSE(package.isEmpty());
        // Taken before the upgrade and compared after it, so anything the migration writes into,
        // removes from or replaces in the older package is caught.
        const QMap<QString, QByteArray> before = tallora6TestsSnapshot(package);
        // None of these cases has a lock, so no passcode is given. Locked packages have a test of
        // their own below.
        const Tallora6TestsOutcome outcome = tallora6TestsUpgrade(package, std::nullopt);
        ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();

        tallora6TestsExpectBudgets(c, outcome);
        for (const QString& title : tallora6TestsUndatedTitles)
            EXPECT_EQ(outcome.dates.value(title), tallora6TestsClock) << title.toStdString();
        EXPECT_NE(outcome.dates.value(QStringLiteral("January rent")), tallora6TestsClock);
        ASSERT_TRUE(outcome.statementEnd);
        EXPECT_DOUBLE_EQ(outcome.statementEnd->timeIntervalSince(tallora6TestsStatementEnd), c.statementShiftDays * 86400.0);

        EXPECT_EQ(bool(ORVTallora6MigratableSource::sourceEncryptedStore(outcome.info)), c.hasStore);
        EXPECT_EQ(outcome.info.value(ORVSourceCloudSyncDocumentIDKey).toString(), c.syncID);
        EXPECT_FALSE(outcome.hostedSyncCache);
        EXPECT_EQ(outcome.images, c.images);
        EXPECT_EQ(outcome.attachments, c.attachments);
        EXPECT_EQ(outcome.progressMax, c.progressMax);
        // The value has to reach the maximum exactly: a skipped step or one counted twice would
        // show here.
        EXPECT_EQ(outcome.progressValue, c.progressMax);
        EXPECT_FALSE(outcome.protectedWithPasscode);
        EXPECT_EQ(tallora6TestsSnapshot(package), before) << "the older package is left as it was";
        EXPECT_FALSE(QFileInfo::exists(QDir(package.toLocalFile()).filePath(QStringLiteral("Keys"))) && !c.fixture.keys)
            << "no key store is made in the older package";
    }
}

TEST(Tallora6MigratableSourceTests, TheOlderPasscodeProtectsTheNewDocumentInTheCurrentForm)
{
    for (const Tallora6TestsLock lock : {Tallora6TestsLock::Earlier, Tallora6TestsLock::Current}) {
        SCOPED_TRACE(lock == Tallora6TestsLock::Earlier ? "earlier lock" : "current lock");
        const QTemporaryDir folder;
        Tallora6TestsFixture fixture;
        fixture.lock = lock;
        const QUrl package = tallora6TestsMakePackage(folder, fixture);
        ASSERT_FALSE(package.isEmpty());
        const QMap<QString, QByteArray> before = tallora6TestsSnapshot(package);
        // The passcode goes to the source before the migration, and the new document must then be
        // protected and open with it, whichever lock form the package had.
        const Tallora6TestsOutcome outcome = tallora6TestsUpgrade(package, tallora6TestsPasscode);
        ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
        EXPECT_TRUE(outcome.protectedWithPasscode);
        EXPECT_TRUE(outcome.opensWithPasscode);
        EXPECT_EQ(tallora6TestsSnapshot(package), before);
    }
}

TEST(Tallora6MigratableSourceTests, AKeyStoreThatIsALinkOrUnreadableIsNotHandedOn)
{
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "unreadable");
        const QTemporaryDir folder;
        // The default fixture leaves no key store behind, so the path is free. Creating a link
        // there would fail if a file already stood at it.
        const QUrl package = tallora6TestsMakePackage(folder, {});
        ASSERT_FALSE(package.isEmpty());
        const QString keys = QDir(package.toLocalFile()).filePath(QStringLiteral("Keys"));
        const QString elsewhere = folder.filePath(QStringLiteral("other-keys"));
        // The link's target is a well-formed store written with the usual password, so when it is
        // not handed on, the reason is the link and not the content.
        ASSERT_TRUE(ORVFEncryptedStore::writeEncryptedPropertyList(QVariantMap{{QStringLiteral("passwords"), QVariantMap()}},
                                                                   QUrl::fromLocalFile(elsewhere), ORVFEncryptedStore::documentPassword()));
        ASSERT_TRUE(link ? QFile::link(elsewhere, keys) : tallora6TestsWriteFile(keys, "neither a store nor a list"));
        const QMap<QString, QByteArray> before = tallora6TestsSnapshot(package);
        const Tallora6TestsOutcome outcome = tallora6TestsUpgrade(package, std::nullopt);
        // An unusable key store does not stop the upgrade: the document is still migrated, just
        // without a store.
        ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
        EXPECT_FALSE(ORVTallora6MigratableSource::sourceEncryptedStore(outcome.info));
        // Stronger than the check above: nothing else, such as a sync ID, may be passed on either.
        EXPECT_TRUE(outcome.info.isEmpty());
        EXPECT_EQ(tallora6TestsSnapshot(package), before);
    }
}

} // namespace
