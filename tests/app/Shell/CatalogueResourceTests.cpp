// The institution catalogue the program ships: the launch hands it to the bank services, and an
// empty catalogue folder starts with a copy of it that opens and waits for the first refresh.
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationDelegate.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CatalogueResourceTests, TheLaunchHandsTheShippedCatalogueToTheBankServices)
{
    // Keeps the settings file in a folder that is removed with the test, away from the user's own
    // settings.
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    ORVApplicationEnvironment environment;
    environment.setUserDefaults(defaults);
    ORVApplicationDelegate delegate(environment);
    // Lets the launch step run without starting requests.
    delegate.setRequestsAtLaunch(false);
    // The path is static and so shared by every test in the process; it is saved here and put back
    // at the end.
    const QString before = ORVSBankServicesController::catalogResourcePath();
    // Cleared first, so that the path found afterwards can only have been set by the launch.
    ORVSBankServicesController::setCatalogResourcePath({});
    delegate.applicationWillFinishLaunching();
    EXPECT_EQ(ORVSBankServicesController::catalogResourcePath(), ORVApplicationCatalogueResourcePath);
    EXPECT_TRUE(QFileInfo::exists(ORVSBankServicesController::catalogResourcePath())) << "among the program's resources";
    ORVSBankServicesController::setCatalogResourcePath(before);
}

TEST(CatalogueResourceTests, AnEmptyCatalogueFolderStartsWithTheShippedCatalogue)
{
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    // The server is never asked here: only the start-up preparation runs.
    defaults.setObject(QStringLiteral("https://127.0.0.1:9/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
    ORVSBankServicesController::Environment environment;
    environment.defaults = &defaults;
    // Both folders are new names inside the temporary folder, so the controller finds no earlier
    // catalogue there.
    environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
    environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
    // Passed in the environment, so this test does not depend on the static path that the launch
    // sets.
    environment.catalogResourcePath = ORVApplicationCatalogueResourcePath;
    ORVSBankServicesController controller(environment);

    // toLocalFile() gives an empty text for a URL that is not a local file, so the next check
    // covers that as well as a missing path.
    const QString copy = controller.pathForCatalogFile().toLocalFile();
    ASSERT_FALSE(copy.isEmpty());
    const QFileInfo file(copy);
    ASSERT_TRUE(file.isFile());
    EXPECT_GT(file.size(), 0);
    // The copy is dated to the start of 1970, so any real date the server gives for its catalogue
    // is later.
    EXPECT_EQ(file.lastModified().toSecsSinceEpoch(), 0) << "older than any catalogue of the service";
    // A copy taken from a Qt resource is read-only unless write permission is added to it.
    EXPECT_TRUE(file.permissions() & QFileDevice::WriteOwner) << "a later start-up may rename or delete it";
    EXPECT_TRUE(controller.forceRefresh()) << "the first refresh downloads whatever the server's date";

    const auto catalog = controller.catalog();
    ASSERT_TRUE(catalog) << "the shipped catalogue opens with this build's catalogue model";
    EXPECT_TRUE(catalog->readonly());
    // The opened store is the copy in the folder, not the resource it came from.
    EXPECT_EQ(catalog->storeURL(), QUrl::fromLocalFile(copy));
    const auto context = controller.makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    ASSERT_TRUE(context);
    orv::Error error;
    const auto sites = context->sites(&error);
    // A null result means the fetch failed and error says why; an empty list is a fetch that
    // worked and found nothing. The two are checked apart.
    ASSERT_TRUE(sites) << error.debugDescription().toStdString();
    EXPECT_TRUE(sites->isEmpty()) << "our own catalogue names no institution";
    // Nothing but the catalogue lands in the folder.
    EXPECT_EQ(QDir(file.absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("catalog.sqlite")});
}
