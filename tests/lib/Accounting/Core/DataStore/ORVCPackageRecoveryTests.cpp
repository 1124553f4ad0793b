#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "Accounting/Core/DataStore/ORVCPackageRecovery.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace datastoretest;

namespace {

// Above any process id the kernel hands out, so surely not running.
constexpr qint64 kGonePid = 999999999;
// The init process, always running.
constexpr qint64 kRunningPid = 1;

using datastoretest::writeFile;

// A saved document with entries of these names.
void makeDocumentAt(const QString& path, const QStringList& names, const QString& workingFolder)
{
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL({}, urlOf(workingFolder), {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), names));
    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(path), &error)) << error.debugDescription().toStdString();
    store->discardConfiguration();
}

// A staging folder with something in it, a read-only folder among it.
void makeLeftover(const QString& path)
{
    writeFile(QDir(path).filePath(QStringLiteral("StoreContent/core.sql")), "half written");
    writeFile(QDir(path).filePath(QStringLiteral("public/Locked/file")), "x");
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(path).filePath(QStringLiteral("public/Locked"))).constData(), 0555), 0);
}

// A saved document "Money.tallora" with two entries, and what killed saves leave beside it.
class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override { makeDocument(document(), {QStringLiteral("rent"), QStringLiteral("salary")}); }

    void makeDocument(const QString& path, const QStringList& names)
    {
        makeDocumentAt(path, names, folder.filePath(QStringLiteral("making")));
    }

    QString document() const { return folder.filePath(QStringLiteral("Money.tallora")); }
    QString staging(qint64 pid) const { return ORVCPackageRecovery::stagingPath(document(), pid); }
    QString scratch(qint64 pid) const
    {
        return folder.filePath(QStringLiteral(".%1.replacing-Ab12Cd").arg(QFileInfo(staging(pid)).fileName()));
    }
    // What earlier builds named them.
    QString earlierStaging(qint64 pid) const { return folder.filePath(QStringLiteral(".Money.tallora.saving-%1").arg(pid)); }
    QString earlierScratch(qint64 pid) const
    {
        return folder.filePath(QStringLiteral("..Money.tallora.saving-%1.replacing-Ab12Cd").arg(pid));
    }
    QString aside() const { return ORVCPackageFiles::asidePath(document()); }
    QStringList besideTheDocument() const
    {
        QStringList names = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("making"));
        return names;
    }
    // Leaves staging folders of gone and of running processes beside the document, and names
    // that only look alike; answers the names that must stay.
    QStringList makeLeftovers() const
    {
        for (const QString& gone :
             {staging(kGonePid), scratch(kGonePid), staging(kGonePid - 1), earlierStaging(kGonePid), earlierScratch(kGonePid)})
            makeLeftover(gone);
        QStringList kept;
        for (const QString& running :
             {staging(kRunningPid), scratch(kRunningPid), staging(QCoreApplication::applicationPid()), earlierStaging(kRunningPid)})
            kept.append(QFileInfo(running).fileName());
        kept << QStringLiteral(".Money.tallora.saving-12x") << QStringLiteral(".Other.tallora.saving-%1").arg(kGonePid)
             << QStringLiteral(".Money.tallora.saving-") << QStringLiteral("..Money.tallora.saving-%1.other").arg(kGonePid)
             << QStringLiteral(".tallora-saving-%1-%2").arg(ORVCPackageFiles::nameTag(QStringLiteral("Other.tallora"))).arg(kGonePid);
        for (const QString& name : kept)
            makeLeftover(folder.filePath(name));
        return kept;
    }
    QStringList reopened() { return entryNamesOfDocument(urlOf(document()), urlOf(folder.filePath(QStringLiteral("reopen")))); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(RecoveryTest, OpeningRemovesTheStagingFoldersOfProcessesThatNoLongerRun)
{
    QStringList expected = makeLeftovers();
    auto store = makeDataStore();
    orv::Error error;
    ASSERT_TRUE(store->configureWithURL(urlOf(document()), urlOf(folder.filePath(QStringLiteral("work"))), {}, &error));
    expected << QStringLiteral("Money.tallora");
    expected.sort();
    EXPECT_EQ(besideTheDocument().join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST_F(RecoveryTest, SavingRemovesTheStagingFoldersOfProcessesThatNoLongerRun)
{
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(document()), urlOf(folder.filePath(QStringLiteral("work"))), {}));
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("groceries")}));
    QStringList expected = makeLeftovers();
    orv::Error error;
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    store->discardConfiguration();
    // This process's own staging folder is the one the save itself used and removed.
    expected.removeAll(QFileInfo(staging(QCoreApplication::applicationPid())).fileName());
    expected << QStringLiteral("Money.tallora") << QStringLiteral("work");
    expected.sort();
    EXPECT_EQ(besideTheDocument().join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_EQ(reopened(), (QStringList{QStringLiteral("groceries"), QStringLiteral("rent"), QStringLiteral("salary")}));
}

// Without an atomic exchange the old package is moved aside before the new one moves in; a
// crash between leaves no document. Opening puts the package moved aside back and says so.
TEST_F(RecoveryTest, OpeningPutsBackTheDocumentThatAnInterruptedReplaceMovedAside)
{
    ASSERT_TRUE(QDir().rename(document(), aside()));
    makeDocument(staging(kGonePid), {QStringLiteral("the save that was under way")});
    orvtest::LogCapture log;
    EXPECT_EQ(reopened(), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    EXPECT_TRUE(log.contains(QStringLiteral("was missing after an interrupted save"))) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(aside()));
    EXPECT_EQ(besideTheDocument(), (QStringList{QStringLiteral("Money.tallora"), QStringLiteral("reopen")}))
        << "the staging package of the gone process is removed once the document is back";
}

// The package is back before the open looks for its lock, so a passcode still guards it.
TEST_F(RecoveryTest, APutBackDocumentKeepsItsPasscode)
{
    ASSERT_TRUE(orv::PropertyList::writeToFile(QVariantMap{{QStringLiteral("key"), QByteArray(20, 'k')}},
                                               document() + QStringLiteral("/StoreLock"), orv::PropertyListFormat::Xml));
    ASSERT_TRUE(QDir().rename(document(), aside()));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(document()), urlOf(folder.filePath(QStringLiteral("work"))), {}));
    EXPECT_TRUE(QFileInfo::exists(document()));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
}

TEST_F(RecoveryTest, OpeningPutsBackACompleteStagingPackageWhenNothingElseIsLeft)
{
    ASSERT_TRUE(QDir().rename(document(), staging(kGonePid)));
    orvtest::LogCapture log;
    EXPECT_EQ(reopened(), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    EXPECT_TRUE(log.contains(staging(kGonePid)));
    EXPECT_FALSE(QFileInfo::exists(staging(kGonePid)));
}

TEST_F(RecoveryTest, NothingIsPutBackWhileARunningProcessSavesTheDocument)
{
    ASSERT_TRUE(QDir().rename(document(), aside()));
    makeLeftover(staging(kRunningPid));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(document()), urlOf(folder.filePath(QStringLiteral("work"))), {}));
    EXPECT_FALSE(QFileInfo::exists(document()));
    EXPECT_TRUE(ORVCPackageRecovery::isCompletePackage(aside()));
    EXPECT_TRUE(QFileInfo::exists(staging(kRunningPid)));
}

// What is not a whole package is never put in the document's place, nor removed: the open
// goes on as for a new document and the leftover stays for whoever looks for the data.
TEST(ORVCPackageRecovery, IncompleteLeftoversAreNotPutBack)
{
    const QString database = QStringLiteral("StoreContent/core.sql");
    struct Case {
        const char* label;
        std::function<void(const QDir& package)> damage;
    };
    for (const Case& c :
         {Case{"no attributes", [](const QDir& package) { QFile::remove(package.filePath(QStringLiteral("StoreAttributes.plist"))); }},
          Case{"no database", [&](const QDir& package) { QFile::remove(package.filePath(database)); }},
          Case{"a damaged database", [&](const QDir& package) { writeFile(package.filePath(database), QByteArray(8192, 'z')); }},
          Case{"a database that is a link", [&](const QDir& package) {
                   ASSERT_TRUE(QFile::rename(package.filePath(database), package.filePath(database + QStringLiteral(".real"))));
                   ASSERT_TRUE(QFile::link(QStringLiteral("core.sql.real"), package.filePath(database)));
               }}}) {
        QTemporaryDir folder;
        const QString document = folder.filePath(QStringLiteral("Money.tallora"));
        const QString aside = ORVCPackageFiles::asidePath(document);
        makeDocumentAt(aside, {QStringLiteral("rent")}, folder.filePath(QStringLiteral("making")));
        ASSERT_TRUE(ORVCPackageRecovery::isCompletePackage(aside)) << c.label;
        c.damage(QDir(aside));
        EXPECT_FALSE(ORVCPackageRecovery::isCompletePackage(aside)) << c.label;
        const QStringList before = treeOf(aside);
        auto store = makeDataStore();
        EXPECT_TRUE(store->configureWithURL(urlOf(document), urlOf(folder.filePath(QStringLiteral("work"))), {})) << c.label;
        EXPECT_FALSE(QFileInfo::exists(document)) << c.label;
        EXPECT_EQ(treeOf(aside), before) << c.label;
    }
}

// An earlier build moved the old package aside under its whole name; that is put back too.
TEST_F(RecoveryTest, OpeningPutsBackWhatAnEarlierBuildMovedAside)
{
    ASSERT_TRUE(QDir().rename(document(), document() + QStringLiteral(".replaced")));
    EXPECT_EQ(reopened(), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    EXPECT_TRUE(QFileInfo::exists(document()));
}

// The helpers beside a document have short names, so a document whose name takes nearly all
// the file system allows (255 bytes) saves, also over itself.
TEST(ORVCPackageRecovery, ADocumentWithTheLongestNameSavesAndSavesAgain)
{
    QTemporaryDir folder;
    const QString name = QString(255 - 8, QLatin1Char('n')) + QStringLiteral(".tallora");
    const QString document = folder.filePath(name);
    makeDocumentAt(document, {QStringLiteral("rent")}, folder.filePath(QStringLiteral("making")));
    EXPECT_LE(QFileInfo(ORVCPackageRecovery::stagingPath(document, 4194304)).fileName().size(), 50);
    EXPECT_LE(QFileInfo(ORVCPackageFiles::asidePath(document)).fileName().size(), 30);
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(document), urlOf(folder.filePath(QStringLiteral("work"))), {}));
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("groceries")}));
    orv::Error error;
    ASSERT_TRUE(store->save(&error)) << error.debugDescription().toStdString();
    store->discardConfiguration();
    EXPECT_EQ(entryNamesOfDocument(urlOf(document), urlOf(folder.filePath(QStringLiteral("reopen")))),
              (QStringList{QStringLiteral("groceries"), QStringLiteral("rent")}));
}
