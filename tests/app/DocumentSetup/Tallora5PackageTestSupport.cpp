/*
 * Builds version-5 packages on disk and runs one upgrade of such a package on a worker thread
 * while the calling thread keeps handling events. The settings are nested archives: the overview
 * is archived to bytes first, those bytes go into the window settings, and these go into the
 * file's own archive. makePackage writes the results beside the store and turns a failed write
 * into an empty URL plus a test failure. upgrade reads its results once the worker has ended and a
 * marker queued on the main thread has run, so the order of its steps matters.
 */
#include "app/DocumentSetup/Tallora5PackageTestSupport.h"

#include "DocumentSetup/Migration/ORVTallora5LegacySettings.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "app/Support/AppTestEvents.h"

#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Foundation/Security/NSData_Hash.h"
#include "platform/KeyedArchiver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

namespace tallora5package {

namespace {

// An archived object of a class no version-5 reader knows.
class UnknownArchivedThing final : public orv::KeyedCoding {
public:
    QString archivedClassName() const override { return QStringLiteral("ORVSomethingElse"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override { coder.encodeInteger(7, QStringLiteral("value")); }
};

// A failure is recorded without stopping the test, and the empty bytes go back to the caller, who
// carries on with them.
QByteArray packageArchive(const QVariant& root)
{
    orv::Error error;
    const QByteArray bytes = orv::KeyedArchiver::archivedData(root, orv::PropertyListFormat::Binary, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.debugDescription().toStdString();
    return bytes;
}

// The overview goes in as bytes that are already an archive, while the register is a plain map.
// Whoever reads the budget has to unarchive twice: the window settings, then the value under
// "overview".
QVariant windowSettingsWithOverview(const QByteArray& overview)
{
    auto window = std::make_shared<ORVMainWindowSettings>();
    window->setAccountsViewControllerSettings(
        {{QStringLiteral("overview"), overview}, {QStringLiteral("register"), QVariantMap{{QStringLiteral("sortKey"), 2}}}});
    return QVariant::fromValue(orv::CodingRef(window));
}

} // namespace

QByteArray settingsArchive(const Settings& settings)
{
    QVariantMap root;
    // The optional decides, not the text: an empty passcode would still be hashed and written, and
    // an unset one leaves the key out.
    if (settings.passcode)
        root.insert(QStringLiteral("passwordHash"), orvfSHAHash(settings.passcode->toUtf8()));
    // These settings go into the archive whatever the caller asked for, so the root holds at least
    // one coded object.
    auto templates = std::make_shared<ORVTransactionTemplateViewSettings>();
    templates->payeeSortOrder = 3;
    templates->payeeSortAscending = true;
    root.insert(QStringLiteral("templateViewSettings"), QVariant::fromValue(orv::CodingRef(templates)));
    // With no settings budget there is no overview to put anything in, so unknownClassInOverview
    // has an effect only together with settingsBudget.
    if (settings.settingsBudget) {
        QVariantMap overview{{QStringLiteral("budget"), *settings.settingsBudget}};
        if (settings.unknownClassInOverview)
            overview.insert(QStringLiteral("chart"), QVariant::fromValue(orv::CodingRef(std::make_shared<UnknownArchivedThing>())));
        root.insert(QStringLiteral("mainWindowSettings"), windowSettingsWithOverview(packageArchive(overview)));
    }
    // This object lies directly in the outer archive, whereas the one in the overview is hidden
    // inside a byte array that the outer archive merely carries.
    if (settings.unknownClassAtRoot)
        root.insert(QStringLiteral("zzz"), QVariant::fromValue(orv::CodingRef(std::make_shared<UnknownArchivedThing>())));
    return packageArchive(root);
}

// The budget ends up three archives deep: the overview map, the window settings around it, and the
// state archive that holds the window's bytes under a key.
QByteArray uiStateArchive(const QString& budget)
{
    const QByteArray overview = packageArchive(QVariantMap{{QStringLiteral("kORVOverviewSelectedBudgetID"), budget}});
    const QByteArray window = packageArchive(windowSettingsWithOverview(overview));
    orv::KeyedArchiver state;
    // Values are encoded under keys of their own at the top level, instead of one root map as in
    // settingsArchive.
    state.encodeObject(window, QStringLiteral("ORVMainAccountsWindowControllerMainWindowState"));
    state.encodeObject(QStringLiteral("sidebar"), QStringLiteral("ORVMainAccountsWindowControllerSelectedView"));
    orv::Error error;
    const QByteArray bytes = state.encodedData(orv::PropertyListFormat::Binary, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.debugDescription().toStdString();
    return bytes;
}

// Missing parent folders are made first, so this also works for the first file of a package. A
// failed write gives -1 and a short one a smaller count; neither equals the size, so both return
// false.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void fillSmallDocument(tallora5test::Store& old)
{
    using tallora5test::day;
    using tallora5test::dec;
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    auto deposit = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    auto group = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-1")}, {"name", QStringLiteral("Banking")}, {"index", 0}});
    auto checking =
        old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-CHK")}, {"name", QStringLiteral("Checking")}, {"type", 0}, {"index", 0}})
            .link("currency", usd)
            .link("parentAccount", group);
    auto salary = old.add("Category", {{"uniqueID", QStringLiteral("C-SAL")}, {"name", QStringLiteral("Salary")}, {"debit", false}});
    auto payday = old.add("Transaction",
                          {{"uniqueID", QStringLiteral("TX-PAY")},
                           {"date", QVariant::fromValue(day("2026-03-02", 12))},
                           {"title", QStringLiteral("Payday")}})
                      .link("currency", usd)
                      .link("transactionType", deposit);
    // The two items cancel out, 1200 on the checking account and -1200 on the salary category at a
    // rate of 1, so the transaction sums to zero.
    old.add("LineItem",
            {{"uniqueID", QStringLiteral("L-PAY1")},
             {"transactionAmount", QVariant::fromValue(dec("1200"))},
             {"exchangeRate", QVariant::fromValue(dec("1"))}})
        .link("transaction", payday)
        .link("account", checking);
    old.add("LineItem",
            {{"uniqueID", QStringLiteral("L-PAY2")},
             {"transactionAmount", QVariant::fromValue(dec("-1200"))},
             {"exchangeRate", QVariant::fromValue(dec("1"))}})
        .link("transaction", payday)
        .link("account", salary);
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("DOC-5")}});
}

QUrl makePackage(const QTemporaryDir& folder, const std::function<void(tallora5test::Store&)>& fill, const Settings& settings,
                 const QString& name)
{
    const QDir package(folder.filePath(name + QStringLiteral(".coffrapkg")));
    {
        // The store lives in a scope of its own and is gone before the settings files are written
        // next to it.
        tallora5test::Store old(package.filePath(QStringLiteral("accountsData.coffra")));
        fill(old);
        orv::Error error;
        if (!old.write(&error)) {
            ADD_FAILURE() << error.debugDescription().toStdString();
            return {};
        }
    }
    // Leaving the file out counts as success here, because the flag is tested first and writeFile
    // is then not called.
    bool written = settings.noSettingsFile || writeFile(package.filePath(QStringLiteral("settings.data")), settingsArchive(settings));
    if (settings.uiStateBudget) {
        QByteArray state = uiStateArchive(*settings.uiStateBudget);
        // Integer division: 901 bytes become 450. A binary property list keeps its trailer at the
        // end, so the cut takes that away and leaves the beginning intact.
        if (settings.truncatedUIState)
            state.truncate(state.size() / 2);
        // An earlier failure stays a failure, and the state file is then not attempted.
        written = written && writeFile(package.filePath(QStringLiteral("UIState.data")), state);
    }
    if (!written) {
        ADD_FAILURE() << "the settings archives could not be written";
        return {};
    }
    return QUrl::fromLocalFile(package.path());
}

Outcome upgrade(const std::shared_ptr<ORVDocumentTallora5MigratableSource>& source, ORVDocument& document)
{
    Outcome outcome;
    const auto progress = ORVFProgressItem::create();
    const auto migrator = ORVDocumentMigrator::create(source, progress);
    // The lambda writes into this function's locals by reference, so the function must not return,
    // nor read the outcome, while the thread is running.
    QThread* worker = QThread::create(
        [&] { outcome.migrated = migrator->migrateToDocument(document.migrationDestination(), &outcome.warnings, &outcome.error); });
    worker->start();
    // Events are processed instead of simply blocking, so that work handed to the main thread
    // during the migration can run.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return worker->isFinished(); }));
    // Joins the thread even if the expectation above failed, since the lambda may still be using
    // the locals. The thread object belongs to this function and may be deleted only once it has
    // stopped.
    worker->wait();
    delete worker;
    // Queued after the finishing step, so it runs after it.
    bool finished = false;
    orvDispatchToMainThread([&finished] { finished = true; });
    EXPECT_TRUE(apptest::processEventsUntil([&] { return finished; }));
    // A failed migration is left to the caller, who finds it in the outcome; the finishing error
    // is checked just for one that succeeded.
    if (outcome.migrated) {
        EXPECT_TRUE(migrator->finishingError().isNull()) << migrator->finishingError().debugDescription().toStdString();
    }
    // Info and progress are read last, so they show the state after the finishing step and not one
    // in between.
    outcome.info = source->migrationInfo();
    outcome.progressMessage = progress->message();
    outcome.progressIndeterminate = progress->isIndeterminate();
    outcome.progressValue = progress->value();
    outcome.progressMax = progress->maxValue();
    return outcome;
}

QString resourcesWithVersionIdentifiers(const QTemporaryDir& folder, const QStringList& identifiers)
{
    const QDir resources(folder.filePath(QStringLiteral("resources")));
    QDir().mkpath(resources.path());
    // Without the subdirectories flag the walk covers the files lying directly in the folder, and
    // each is copied under its bare name.
    QDirIterator walk(ORVCAccountingMacMigrationBundlePath, QDir::Files);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        QByteArray bytes = file.readAll();
        if (QFileInfo(path).fileName() == QLatin1String("ORVCTallora55DataModel.mom")) {
            QJsonObject model = QJsonDocument::fromJson(bytes).object();
            // Replaces the list the model came with: identifiers of {"4.0"} give ["4.0"]. The
            // other files are copied byte for byte.
            model.insert(QStringLiteral("versionIdentifiers"), QJsonArray::fromStringList(identifiers));
            bytes = QJsonDocument(model).toJson();
        }
        EXPECT_TRUE(writeFile(resources.filePath(QFileInfo(path).fileName()), bytes));
    }
    return resources.path();
}

} // namespace tallora5package
