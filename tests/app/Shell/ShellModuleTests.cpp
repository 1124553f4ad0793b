// The shell's door and the environment it hands out: registering brings the shell's resources
// and defaults into the environment given, and the shell's objects take their services from it.
#include "app/Support/AppTestHarness.h"

#include "Shell/ORVShellModule.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"

#include "Foundation/Security/ORVFEncryptedStore.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

TEST(ShellModuleTests, RegisteringBringsTheShellsDefaultsAndResources)
{
    QTemporaryDir folder;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("private.defaults")));
    ORVApplicationEnvironment environment;
    environment.setUserDefaults(defaults);
    EXPECT_FALSE(defaults.objectForKey(ORVAutosavingDelayDefaultsKey).isValid());
    ORVShellModule::registerModule(environment);
    EXPECT_EQ(defaults.objectForKey(ORVAutosavingDelayDefaultsKey).toLongLong(), 60);
    EXPECT_TRUE(defaults.objectForKey(ORVDevelopmentDefaultsKey).isValid());
    EXPECT_FALSE(defaults.boolForKey(ORVDevelopmentDefaultsKey));
    // The documents' key-store password is a setting; its default opens the files of earlier versions.
    EXPECT_TRUE(defaults.objectForKey(ORVFEncryptedStore::DocumentPasswordDefaultsKey).isValid());
    EXPECT_EQ(ORVFEncryptedStore::documentPassword(defaults), defaults.stringForKey(ORVFEncryptedStore::DocumentPasswordDefaultsKey));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Tallora/Shell/orv-categories.plist")));
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/Tallora/Shell/orv-category-descriptor-database.plist")));
}

TEST(ShellModuleTests, TheEnvironmentHandsOutItsOwnServicesElseTheProcesss)
{
    ORVApplicationEnvironment environment;
    EXPECT_EQ(&environment.sheetPresenter(), &ORVMSheetPresenter::shared());
    EXPECT_EQ(&environment.userDefaults(), &orv::UserDefaults::standard());
    EXPECT_EQ(&environment.notificationCenter(), &orv::NotificationCenter::defaultCenter());
    const orv::Date before = orv::Date::now();
    EXPECT_GE(environment.now(), before);

    auto presenter = std::make_shared<ScriptedPresenter>();
    orv::NotificationCenter center;
    const orv::Date fixed(800000000.0);
    ORVApplicationEnvironment own;
    own.setSheetPresenter(presenter);
    own.setNotificationCenter(center);
    own.setClock([fixed] { return fixed; });
    const ORVApplicationEnvironment copy = own; // a copy refers to the same services
    EXPECT_EQ(&copy.sheetPresenter(), presenter.get());
    EXPECT_EQ(&copy.notificationCenter(), &center);
    EXPECT_EQ(copy.now(), fixed);
}

TEST(ShellModuleTests, TheDocumentControllerTakesItsServicesFromTheEnvironment)
{
    QTemporaryDir folder;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("private.defaults")));
    defaults.setObject(5, ORVAutosavingDelayDefaultsKey);
    auto presenter = std::make_shared<ScriptedPresenter>();
    ORVApplicationEnvironment environment = testEnvironment(presenter);
    environment.setUserDefaults(defaults);
    ORVDocumentController controller(environment);
    EXPECT_EQ(controller.autosavingDelay(), 5);
    // A package that cannot be read is reported through the environment's presenter.
    const QUrl broken = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Broken.tallora")));
    const QString database = ORVCAccountingDataStore::databaseURLForPackageAtURL(broken).toLocalFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(database).path()));
    QFile junk(database);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    orv::Error error;
    EXPECT_FALSE(
        controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Broken.tallora"))), false, &error));
    EXPECT_FALSE(error.isNull());
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.first().contains(QStringLiteral("Broken.tallora"))) << presenter->errors.first().toStdString();
}

TEST(ShellModuleTests, ADocumentIsDatedByTheEnvironmentsClockAndPostsToItsCentre)
{
    const orv::Date fixed(789000000.0);
    orv::NotificationCenter center;
    ORVApplicationEnvironment environment;
    environment.setClock([fixed] { return fixed; });
    environment.setNotificationCenter(center);
    int posted = 0;
    center.addObserver(
        ORVDocumentDidChangeNotification, nullptr, [&posted](const orv::Notification&) { ++posted; }, &posted);
    ORVDocument document;
    document.setEnvironment(environment);
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.creationDate(), fixed);
    EXPECT_GT(posted, 0) << "the opened document's change notice went elsewhere";
    center.removeObserversOwnedBy(&posted);
}

// An upgrade still running when the program ends waits on the main thread (its document's main
// contexts): the controller's end lets it finish instead of blocking the thread it waits for.
TEST(ShellModuleTests, TheDocumentControllerEndsWhileAnUpgradeWaitsOnTheMainThread)
{
    auto presenter = std::make_shared<ScriptedPresenter>();
    auto controller = std::make_unique<ORVDocumentController>(testEnvironment(presenter));
    auto started = std::make_shared<QSemaphore>();
    auto ranOnTheMainThread = std::make_shared<bool>(false);
    controller->migrationQueue()->addOperationWithBlock([started, ranOnTheMainThread] {
        started->release();
        orv::DispatchQueue::main().sync([ranOnTheMainThread] { *ranOnTheMainThread = orv::DispatchQueue::isMainThread(); });
    });
    started->acquire();
    controller.reset();
    EXPECT_TRUE(*ranOnTheMainThread);
}
