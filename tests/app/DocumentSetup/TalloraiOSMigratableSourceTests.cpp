// Documents of the mobile edition upgraded into a new document through the document migrator.
// The packages are made here: documents of this program's format saved under the mobile
// edition's extension, with the passcode digest "DocumentPasscode" written into their store
// attributes when a case wants them protected.
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"
#include "DocumentSetup/Migration/ORVDocumentMigrator.h"
#include "DocumentSetup/Migration/ORVTalloraiOSMigratableSource.h"
#include "DocumentSetup/ORVDocumentSetupModule.h"

#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Foundation/Security/NSData_Hash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>

namespace {

// The matching passcode of the protected cases; "anchor" is the wrong one throughout. It has to
// contain lower-case letters, because one case upper-cases it and expects the result to be
// refused.
const QString talloraiOSTestsPasscode = QStringLiteral("harbour");
// An attribute planted in each package beside the real ones, so a test can tell filtering out the
// digest from losing the attributes altogether.
const QString talloraiOSTestsMarkerKey = QStringLiteral("ORVTalloraiOSTestsMarker");
// End of the one statement each package holds, in seconds. The statement starts 30 days earlier,
// at 789,000,000 - 2,592,000 = 786,408,000, and the upgrade test measures the migrated end against
// this value.
const orv::Date talloraiOSTestsStatementEnd(789'000'000.0);

// The sample book's own accounts (its categories are not looked up by name), in name order.
QStringList talloraiOSTestsAccountNames()
{
    // The same list drives the lookup in the upgraded document and serves as the expected result,
    // so an account lost on the way shows up as a shorter list.
    QStringList names{apptest::SampleBook::brokerage, apptest::SampleBook::checking, apptest::SampleBook::mortgage,
                      apptest::SampleBook::savings, apptest::SampleBook::creditCard};
    names.sort();
    return names;
}

// What a case varies in the package. The digest is a QVariant rather than a byte array so that a
// case can also store a value of the wrong type, or leave the key out with an invalid QVariant.
struct TalloraiOSTestsFixture {
    // The digest stored under "DocumentPasscode"; none when empty.
    QVariant passcodeDigest;
    // The version the store attributes record for the core extension; none keeps the current.
    std::optional<qint64> coreVersion;
};

// The sample book with a statement, saved as a mobile-edition package and given the case's
// store attributes.
QUrl talloraiOSTestsMakePackage(const QTemporaryDir& folder, const TalloraiOSTestsFixture& fixture)
{
    // ASSERT_ macros need a function returning void, so each failure here is recorded with
    // ADD_FAILURE and answered with an empty URL. Callers must check for that before using the
    // package.
    ORVDocument document;
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(document, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    const auto context = document.accountingContext();
    bool made = false;
    // The call returns only after the block has run, so the block may write to the locals by
    // reference and they can be read straight afterwards.
    context->performBlockAndWait([&] {
        const auto checking = context->primaryAccountForName(apptest::SampleBook::checking);
        made = checking
            && ORVCAccountingStatement::insertNewStatementForAccount(
                   checking, talloraiOSTestsStatementEnd.addingTimeInterval(-30 * 86400.0), talloraiOSTestsStatementEnd,
                   QStringLiteral("statement-1"), context->managedObjectContext(), &error);
    });
    // The base name matters: the controller test expects the upgraded document's draft name to be
    // built from "Pocket Money". It is the same for every package, so two packages need two
    // folders.
    const QUrl url = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Pocket Money.coffraaccess")));
    // The order counts: the statement must exist and be committed before the package is written,
    // and the first step that fails stops the rest.
    if (!made || !context->commitChanges(&error)
        || !document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error)) {
        ADD_FAILURE() << error.debugDescription().toStdString();
        return {};
    }
    // Closed before its attributes file is edited below, so the edits are made to a package this
    // document no longer has open.
    document.close();
    const QUrl attributesURL = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(url);
    // The saved attributes are amended, not replaced, so everything the save wrote stays in place
    // except the keys set here.
    QVariantMap attributes = ORVCAccountingDataStore::readPropertyListAtURL(attributesURL).toMap();
    attributes.insert(talloraiOSTestsMarkerKey, QStringLiteral("kept"));
    // Validity decides, not content: an invalid QVariant leaves the key out, whereas a shortened
    // digest or a text value is still written as given.
    if (fixture.passcodeDigest.isValid())
        attributes.insert(ORVTalloraiOSDocumentPasscodeKey, fixture.passcodeDigest);
    if (fixture.coreVersion) {
        // toMap() returns a copy, so the changed versions have to be put back under their key.
        // Only the core extension's entry changes; the other extensions keep the versions they
        // were saved with. The database is untouched, so a case with 3 has current data that
        // merely claims the older core version.
        QVariantMap versions = attributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap();
        versions.insert(ORVCAccountingCoreExtension().extensionIdentifier(), *fixture.coreVersion);
        attributes.insert(ORVCAccountingDataStoreAttributeExtensionVersionsKey, versions);
    }
    if (!ORVCAccountingDataStore::writePropertyList(attributes, attributesURL)) {
        ADD_FAILURE() << "the store attributes could not be written";
        return {};
    }
    return url;
}

// Every file of the package by relative path with its bytes.
QMap<QString, QByteArray> talloraiOSTestsSnapshot(const QUrl& package)
{
    QMap<QString, QByteArray> items;
    const QDir root(package.toLocalFile());
    // Hidden and system files are included so that a side file left behind in the package would
    // also change the snapshot. Directories themselves are not recorded.
    QDirIterator walk(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        // A file that can't be opened still gets an entry, so it isn't mistaken for a file that is
        // absent.
        items.insert(root.relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return items;
}

// Plain values copied out of the upgraded document, because that document is closed before the
// tests look at them. When the migration fails, the fields read from the document keep their
// defaults.
struct TalloraiOSTestsOutcome {
    bool migrated = false;
    orv::Error error;
    QVariantMap info;
    QVariantMap newAttributes;
    QStringList accounts;
    // Stays unset when the statement isn't found in the upgraded document, which keeps a lost
    // statement apart from one with a wrong date.
    std::optional<orv::Date> statementEnd;
    bool protectedWithPasscode = false;
    bool opensWithPasscode = false;
    bool opensWithOther = false;
};

// Returns void because ASSERT_TRUE requires it. A missing context ends only this helper, and the
// outcome then keeps its defaults.
void talloraiOSTestsReadDocument(ORVDocument& document, TalloraiOSTestsOutcome& outcome)
{
    const auto context = document.accountingContext();
    ASSERT_TRUE(context);
    context->performBlockAndWait([&] {
        for (const QString& name : talloraiOSTestsAccountNames())
            if (context->primaryAccountForName(name))
                outcome.accounts.append(name);
        // Finds the statement by the identifier it was given when the package was made, so the
        // check follows that very statement through the migration.
        if (const auto statement = ORVCAccountingStatement::statementForID(QStringLiteral("statement-1"), *context->managedObjectContext()))
            outcome.statementEnd = statement->valueForKey(QStringLiteral("pEndDate")).value<orv::Date>();
    });
    outcome.newAttributes = document.accountingDataStore()->dataStoreAttributes();
    outcome.protectedWithPasscode = document.passcodeProtected();
    // Both a right and a wrong passcode are tried, since a document that accepted everything would
    // pass the first check alone.
    outcome.opensWithPasscode = document.isValidPasscode(talloraiOSTestsPasscode);
    outcome.opensWithOther = document.isValidPasscode(QStringLiteral("anchor"));
}

// Upgrades the package into a new document on a thread of its own, as the migration queue does,
// and reads the result once the finishing step has run on the main thread.
TalloraiOSTestsOutcome talloraiOSTestsUpgrade(const QUrl& package, const std::optional<QString>& passcode)
{
    TalloraiOSTestsOutcome outcome;
    ORVDocument document;
    orv::Error error;
    EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
    const auto source = std::make_shared<ORVTalloraiOSMigratableSource>(package);
    source->setPasscode(passcode);
    const auto progress = ORVFProgressItem::create();
    const auto migrator = ORVDocumentMigrator::create(source, progress);
    QList<ORVCAccountingMigrationIssue> warnings;
    // The lambda holds references to this function's locals, so the thread must have ended before
    // the function returns.
    QThread* worker = QThread::create(
        [&] { outcome.migrated = migrator->migrateToDocument(document.migrationDestination(), &warnings, &outcome.error); });
    worker->start();
    // Events are processed while waiting, so work sent to the main thread can run during the
    // migration instead of piling up behind a blocked wait.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return worker->isFinished(); }));
    // The expectation above doesn't stop the function if it times out. This wait is what
    // guarantees that the thread has ended before it is deleted and its results are read.
    worker->wait();
    delete worker;
    bool finished = false;
    // A marker queued behind whatever the migrator sent to the main thread during its run. Once
    // the flag is set, the finishing step queued earlier has run, and its error and the document
    // can be read.
    orvDispatchToMainThread([&finished] { finished = true; });
    EXPECT_TRUE(apptest::processEventsUntil([&] { return finished; }));
    outcome.info = source->migrationInfo();
    if (outcome.migrated) {
        EXPECT_TRUE(migrator->finishingError().isNull()) << migrator->finishingError().debugDescription().toStdString();
        talloraiOSTestsReadDocument(document, outcome);
    }
    document.close();
    return outcome;
}

TEST(TalloraiOSMigratableSourceTests, TheModuleRegistersTheMobileEditionsTypeForTheControllersRuns)
{
    ORVApplicationEnvironment environment;
    ORVDocumentSetupModule::registerModule(environment);
    const QString type = QStringLiteral("com.orvworks.coffraaccess");
    EXPECT_TRUE(ORVDocumentMigrator::migratableTypes().contains(type));
    const QTemporaryDir folder;
    const QUrl package = talloraiOSTestsMakePackage(folder, {orvfSHAHash(talloraiOSTestsPasscode.toUtf8()), std::nullopt});
    ASSERT_FALSE(package.isEmpty());
    // The dynamic cast gives null for any other class of source, so this checks which class the
    // type is mapped to, not merely that a source came back.
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVTalloraiOSMigratableSource>(ORVDocumentMigrator::makeSource(type, package)));
    ORVDocumentSetupMigrationProvider provider;
    const auto run = std::static_pointer_cast<ORVDocumentMigrationOperation>(provider.makeOperation(package, type, {}, {}));
    ASSERT_TRUE(run && run->migratableSource());
    EXPECT_TRUE(run->migratableSourceRequiresPasscode()) << "the controller asks for the passcode";
    EXPECT_FALSE(run->validPasscode(QStringLiteral("anchor")));
    EXPECT_TRUE(run->validPasscode(talloraiOSTestsPasscode));
}

TEST(TalloraiOSMigratableSourceTests, ExactlyThePasscodeWhoseDigestIsStoredOpensTheDocument)
{
    // One stored digest and one candidate passcode, with the two answers expected from the source.
    struct Case {
        const char* name;
        QVariant digest;
        bool needsPasscode;
        QString candidate;
        bool valid;
    };
    const QByteArray digest = orvfSHAHash(talloraiOSTestsPasscode.toUtf8());
    // The key's presence decides whether a passcode is needed; its bytes decide which one fits. A
    // digest cut to its first 19 bytes, or stored as hex text, therefore still demands a passcode
    // but accepts none, not even the right one. Without a digest nothing is needed, yet no
    // candidate counts as valid either, the empty one included.
    const QList<Case> cases{
        {"the stored passcode", digest, true, talloraiOSTestsPasscode, true},
        {"another passcode", digest, true, QStringLiteral("anchor"), false},
        {"the empty passcode", digest, true, QString(), false},
        {"the passcode with another case", digest, true, talloraiOSTestsPasscode.toUpper(), false},
        {"a digest cut short", digest.left(19), true, talloraiOSTestsPasscode, false},
        {"a digest stored as text", QString::fromLatin1(digest.toHex()), true, talloraiOSTestsPasscode, false},
        {"no digest", QVariant(), false, talloraiOSTestsPasscode, false},
        {"no digest, the empty passcode", QVariant(), false, QString(), false},
    };
    const QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own inside the outer one, because the packages all share
        // one file name. Qt replaces the XXXXXX with a unique ending.
        const QTemporaryDir caseFolder(folder.filePath(QStringLiteral("case-XXXXXX")));
        const QUrl package = talloraiOSTestsMakePackage(caseFolder, {c.digest, std::nullopt});
        ASSERT_FALSE(package.isEmpty());
        const ORVTalloraiOSMigratableSource source(package);
        EXPECT_EQ(source.requiresPasscode(), c.needsPasscode);
        EXPECT_EQ(source.validPasscode(c.candidate), c.valid);
    }
}

TEST(TalloraiOSMigratableSourceTests, TheAttributesTravelWithoutThePasscodeDigest)
{
    const QTemporaryDir folder;
    const QUrl package = talloraiOSTestsMakePackage(folder, {orvfSHAHash(talloraiOSTestsPasscode.toUtf8()), std::nullopt});
    ASSERT_FALSE(package.isEmpty());
    const ORVTalloraiOSMigratableSource source(package);
    const QVariantMap attributes = source.attributes();
    EXPECT_FALSE(attributes.contains(ORVTalloraiOSDocumentPasscodeKey));
    EXPECT_EQ(attributes.value(talloraiOSTestsMarkerKey), QVariant(QStringLiteral("kept")));
    // Asked after attributes() has left the digest out: the filtering affects only what is handed
    // on, not the source's own check.
    EXPECT_TRUE(source.requiresPasscode()) << "the digest is still what opens the older document";
    EXPECT_EQ(source.persistentStoreURL(), ORVCAccountingDataStore::databaseURLForPackageAtURL(package));
    EXPECT_TRUE(source.managedObjectModel());

    const QString attributesFile = ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(package).toLocalFile();
    ASSERT_TRUE(QFile::remove(attributesFile));
    // A second source is created after the file is gone, so nothing the first one has already read
    // can answer for it. Missing attributes mean an empty map and no passcode, not a failure.
    const ORVTalloraiOSMigratableSource bare(package);
    EXPECT_TRUE(bare.attributes().isEmpty());
    EXPECT_FALSE(bare.requiresPasscode());
}

TEST(TalloraiOSMigratableSourceTests, AProtectedDocumentUpgradesIntoOneProtectedByTheSamePasscode)
{
    const QTemporaryDir folder;
    const QUrl package = talloraiOSTestsMakePackage(folder, {orvfSHAHash(talloraiOSTestsPasscode.toUtf8()), std::nullopt});
    ASSERT_FALSE(package.isEmpty());
    // Taken before the probe below as well, so the final comparison covers both the passcode
    // checks and the migration.
    const QMap<QString, QByteArray> before = talloraiOSTestsSnapshot(package);
    const ORVTalloraiOSMigratableSource probe(package);
    ASSERT_TRUE(probe.requiresPasscode());
    ASSERT_TRUE(probe.validPasscode(talloraiOSTestsPasscode));

    const TalloraiOSTestsOutcome outcome = talloraiOSTestsUpgrade(package, talloraiOSTestsPasscode);
    ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(outcome.accounts, talloraiOSTestsAccountNames());
    EXPECT_TRUE(outcome.protectedWithPasscode);
    EXPECT_TRUE(outcome.opensWithPasscode);
    EXPECT_FALSE(outcome.opensWithOther);
    EXPECT_FALSE(outcome.newAttributes.contains(ORVTalloraiOSDocumentPasscodeKey));
    EXPECT_TRUE(outcome.info.isEmpty()) << "the mobile edition hands nothing to a credential migration";
    EXPECT_EQ(talloraiOSTestsSnapshot(package), before) << "the older package is left as it was";
}

TEST(TalloraiOSMigratableSourceTests, AnUnprotectedDocumentUpgradesWithTheExtensionsFixUps)
{
    // The recorded core version, and how many days the statement's end is expected to move because
    // of it.
    struct Case {
        const char* name;
        std::optional<qint64> coreVersion;
        double statementShiftDays;
    };
    // With the current version the end stays at 789,000,000. With version 3 recorded, the core
    // fix-up runs and moves it one day, to 789,000,000 + 86,400 = 789,086,400.
    for (const Case& c : {Case{"current core", std::nullopt, 0}, Case{"core at version 3: statement ends move a day", 3, 1}}) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        const QUrl package = talloraiOSTestsMakePackage(folder, {QVariant(), c.coreVersion});
        ASSERT_FALSE(package.isEmpty());
        EXPECT_FALSE(ORVTalloraiOSMigratableSource(package).requiresPasscode());
        const TalloraiOSTestsOutcome outcome = talloraiOSTestsUpgrade(package, std::nullopt);
        ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
        EXPECT_EQ(outcome.accounts, talloraiOSTestsAccountNames());
        EXPECT_FALSE(outcome.protectedWithPasscode);
        EXPECT_TRUE(outcome.info.isEmpty());
        // Must hold before the next line dereferences the optional.
        ASSERT_TRUE(outcome.statementEnd);
        EXPECT_DOUBLE_EQ(outcome.statementEnd->timeIntervalSince(talloraiOSTestsStatementEnd), c.statementShiftDays * 86400.0);
    }
}

// Opened from the desktop as the new-document assistant hands it on: the controller finds the
// mobile edition's source by the file's type, asks for the password until the stored digest's
// passcode comes, and fills the assistant's untitled document, which keeps that passcode once
// saved.
TEST(TalloraiOSMigratableSourceTests, TheControllerUpgradesAProtectedDocumentIntoTheAssistantsDocument)
{
    apptest::AppHarness shell;
    const QTemporaryDir folder;
    const QUrl package = talloraiOSTestsMakePackage(folder, {orvfSHAHash(talloraiOSTestsPasscode.toUtf8()), std::nullopt});
    ASSERT_FALSE(package.isEmpty());
    orv::Error error;
    ORVDocument* destination = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(destination) << error.debugDescription().toStdString();
    // The wrong password comes first, so the run has to survive a refusal before it reaches the
    // right one.
    std::deque<std::optional<QString>> answers{QStringLiteral("anchor"), talloraiOSTestsPasscode};
    int prompts = 0;
    shell.controller().setPasswordPrompter([&](QWidget*, std::function<void(std::optional<QString>)> answer) {
        ++prompts;
        // Once the answers run out the prompter gives none, so an unexpected third prompt isn't
        // fed another password and shows up in the count.
        const std::optional<QString> given = answers.empty() ? std::nullopt : answers.front();
        // Removed before answer() is called, because a refused password can lead to the next
        // prompt from inside that call, which must then find the next answer at the front.
        if (!answers.empty())
            answers.pop_front();
        answer(given);
    });
    bool completed = false;
    ORVDocument* migrated = nullptr;
    // Starts out non-empty so that the later isEmpty() check proves the completion handler
    // delivered an empty map.
    QVariantMap information{{QStringLiteral("unset"), true}};
    orv::Error failure;
    shell.controller().migrateDocumentAtURL(
        package, destination, ORVFProgressItem::create(),
        [&](ORVDocument* document, const QList<ORVCAccountingMigrationIssue>&, const QVariantMap& info, const orv::Error& e) {
            completed = true;
            migrated = document;
            information = info;
            failure = e;
        });
    // An assertion, because everything below reads values that only the completion handler sets.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return completed; }));
    ASSERT_TRUE(failure.isNull()) << failure.debugDescription().toStdString();
    EXPECT_EQ(prompts, 2) << "a wrong password is asked again";
    EXPECT_EQ(migrated, destination);
    EXPECT_TRUE(information.isEmpty()) << "no credential migration follows";
    EXPECT_EQ(destination->defaultDraftName(), QStringLiteral("Pocket Money (migrated)")) << "the name the save proposes";
    EXPECT_TRUE(destination->passcodeProtected());
    EXPECT_TRUE(destination->isValidPasscode(talloraiOSTestsPasscode));

    const QUrl saved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Pocket Money (migrated).tallora")));
    ASSERT_TRUE(destination->writeSafelyToURL(saved, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        << error.debugDescription().toStdString();
    // Checked against the package on disk, not the open document, to show that the passcode was
    // written with the save.
    EXPECT_TRUE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(talloraiOSTestsPasscode, saved));
    EXPECT_FALSE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(QStringLiteral("anchor"), saved));
    const QVariantMap savedAttributes =
        ORVCAccountingDataStore::readPropertyListAtURL(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(saved)).toMap();
    // Guards the next check: an attributes file that couldn't be read would give an empty map,
    // which lacks the digest key too.
    EXPECT_FALSE(savedAttributes.isEmpty());
    EXPECT_FALSE(savedAttributes.contains(ORVTalloraiOSDocumentPasscodeKey));
    // Closes the windows of every document the controller still holds, the assistant's included,
    // before the harness goes out of scope.
    for (ORVDocument* each : shell.controller().documents())
        for (ORVDocumentWindowController* controller : each->windowControllers())
            controller->closeWindowAgreed();
    // Objects released with deleteLater() are normally deleted by the event loop, which no longer
    // runs here. Sending the deferred deletions by hand destroys them while the harness still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
