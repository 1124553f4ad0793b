/*
 * Exercises the controller's catalogue handling from start-up through refresh to context creation,
 * inside a temporary folder and mostly against a fake server. The fixture writes the catalogue URL
 * to a private defaults file, and both the controller and the fixture's folder helpers derive the
 * cache folder from it, so the URL has to be set before a controller is constructed. Constructing
 * a controller tidies that folder or installs the resource; a refresh then asks the server and may
 * swap in a download. Tests judge the outcome by the files left behind, the site names read
 * through a new context, the force flag and the request counts. One test leaves the server out and
 * swaps catalogues from a local file while other threads read.
 */
#include "Finance/Catalogue/ORVSBankServicesController.h"

#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "lib/Finance/Support/CatalogueFiles.h"
#include "platform/UserDefaults.h"
#include "support/EventWait.h"
#include "support/FakeCatalogueServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Fixed reference point for most file and server dates, so that "newer" and "older" come from
// offsets in the tables and not from the clock of the machine.
const QDateTime localDate = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// With arrived false the callback never came in time. That has to be told apart from a refresh
// that finished without replacing anything, which also has replaced false and a null error, as in
// the suppressed case.
struct RefreshResult {
    bool arrived = false;
    bool replaced = false;
    orv::Error error;
};

// Turns the asynchronous refresh into a blocking call. The waiting thread runs no event loop
// meanwhile, so a callback that had to be delivered through this thread would end in the timeout.
RefreshResult refresh(ORVSBankServicesController& controller)
{
    // Shared with the callback, because after a timeout this function returns while the callback
    // may still run later and needs a live promise to write to. A second call of the callback
    // would throw from set_value.
    auto promise = std::make_shared<std::promise<RefreshResult>>();
    std::future<RefreshResult> future = promise->get_future();
    controller.refreshCatalogIfNeeded([promise](bool replaced, const orv::Error& error) {
        promise->set_value(RefreshResult{true, replaced, error});
    });
    if (future.wait_for(std::chrono::milliseconds(orvtest::kEventWaitMs)) != std::future_status::ready)
        return {};
    return future.get();
}

// Makes a new context on every call, so the names are those of the catalogue in use at that
// moment. No context, a failed query and a catalogue without sites all give the same empty list.
QStringList siteNames(ORVSBankServicesController& controller)
{
    const auto context = controller.makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    if (!context)
        return {};
    QStringList names;
    if (const auto sites = context->sites(nullptr)) {
        for (const auto& site : *sites)
            names.append(site.name);
    }
    return names;
}

bool setModificationDate(const QString& path, const QDateTime& date)
{
    // setFileTime needs an open file. ReadWrite leaves the contents alone, whereas WriteOnly by
    // itself would truncate the catalogue to nothing.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(date, QFileDevice::FileModificationTime);
}

QByteArray bytesOf(const QString& path)
{
    // A file that can't be opened gives the same empty array as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds the temporary folder, server and defaults that one test shares with its controllers. No
// controller is made here, since tests first arrange the folder, the URL or the server.
class BankServicesControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(server.start());
        defaults = std::make_unique<orv::UserDefaults>(root.filePath("test.defaults"));
        defaults->setObject(server.catalogURL().toString(), ORVSBankServicesCatalogURLEndpointDefault);
        ASSERT_TRUE(QDir().mkpath(root.filePath("resource")));
        resourcePath = root.filePath("resource/catalog.sqlite");
        orvtest::makeCatalogueFile(resourcePath, "Resource Site");
        // One day newer than localDate, so a local catalogue of that date counts as outdated
        // unless a test sets another server date.
        server.setCatalogue(orvtest::catalogueFileBytes("Server Site"), localDate.addDays(1));
    }

    ORVSBankServicesController::Environment environment(bool withResource = true) const
    {
        ORVSBankServicesController::Environment environment;
        // A plain pointer into the fixture. Controllers are locals of the test body and are gone
        // before the fixture releases the defaults.
        environment.defaults = defaults.get();
        environment.cachesFolder = root.filePath("caches");
        environment.applicationDataFolder = root.filePath("data");
        // An empty path stands for a program that ships no catalogue.
        environment.catalogResourcePath = withResource ? resourcePath : QString();
        return environment;
    }

    // Computed from the current default on each call. Once a test changes the URL, this and the
    // helpers built on it point to the new folder, so a test that still needs the former one must
    // keep its path beforehand.
    QString folder() const
    {
        return QDir(root.filePath("caches"))
            .filePath(ORVSBankServicesController::catalogDirectoryNameForURL(
                QUrl(defaults->stringForKey(ORVSBankServicesCatalogURLEndpointDefault))));
    }
    QString fileInFolder(const QString& name) const { return QDir(folder()).filePath(name); }
    // Hidden files are listed so that a leftover under a dotted name would show up too. Sorting by
    // name puts "catalog-1.sqlite" before "catalog.sqlite", because "-" comes before "." in
    // character order; the expected lists rely on that. A folder that doesn't exist gives an empty
    // list.
    QStringList filesInFolder() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }

    // A catalogue file in the folder, holding one site of that name (empty name: an empty file).
    void placeCatalogue(const QString& name, const QString& siteName, const QDateTime& modified)
    {
        // A failed ASSERT in this helper leaves the helper, not the calling test, which records
        // the failure and runs on.
        ASSERT_TRUE(QDir().mkpath(folder()));
        const QString path = fileInFolder(name);
        if (siteName.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        } else {
            orvtest::makeCatalogueFile(path, siteName);
        }
        // Comes last, because writing the file sets its modification time to now.
        ASSERT_TRUE(setModificationDate(path, modified));
    }

    // Declared first and so destroyed last: the defaults and the server are gone before the folder
    // is deleted.
    QTemporaryDir root;
    orvtest::FakeCatalogueServer server;
    std::unique_ptr<orv::UserDefaults> defaults;
    QString resourcePath;
};

} // namespace

// The constructor alone does all the work checked here; no refresh is called. With ages 200, 0 and
// 300, "catalog-1.sqlite" is the newest, so its contents end up as "catalog.sqlite" and the other
// two catalogues disappear.
TEST_F(BankServicesControllerTest, StartUpKeepsTheNewestCatalogueOrInstallsTheResource)
{
    struct Placed {
        QString name;
        QString siteName; // empty: an empty file
        // Subtracted from localDate, so a larger number means an older file and 0 the newest.
        int ageInSeconds;
    };
    struct Case {
        const char* what;
        QList<Placed> placed;
        bool withResource;
        QStringList filesAfter;
        QStringList sitesAfter;
        // True where the resource was installed: its contents may be older than what the server
        // has, so the next refresh must not depend on dates.
        bool forceRefreshAfter;
    };
    // In the case of the empty leftover, the empty file has age 0 and the real catalogue age 100.
    // Date alone would pick the empty one, so the expected "Old Site" shows that files without
    // content don't compete. An empty "catalog.sqlite" on its own likewise counts as no catalogue
    // and gives way to the resource.
    const Case cases[] = {
        {"empty folder, resource", {}, true, {"catalog.sqlite"}, {"Resource Site"}, true},
        {"empty folder, no resource", {}, false, {}, {}, false},
        {"newer download beside the catalogue",
         {{"catalog.sqlite", "Old Site", 100}, {"catalog-1.sqlite", "New Site", 0}},
         true,
         {"catalog.sqlite"},
         {"New Site"},
         false},
        {"older download beside the catalogue",
         {{"catalog.sqlite", "New Site", 0}, {"catalog-1.sqlite", "Old Site", 100}},
         true,
         {"catalog.sqlite"},
         {"New Site"},
         false},
        {"three files, the middle one newest",
         {{"catalog.sqlite", "Old Site", 200}, {"catalog-1.sqlite", "New Site", 0}, {"catalog-2.sqlite", "Older Site", 300}},
         false,
         {"catalog.sqlite"},
         {"New Site"},
         false},
        {"empty leftover of a download",
         {{"catalog.sqlite", "Old Site", 100}, {"catalog-2.sqlite", "", 0}},
         true,
         {"catalog.sqlite"},
         {"Old Site"},
         false},
        {"only an empty file", {{"catalog.sqlite", "", 0}}, true, {"catalog.sqlite"}, {"Resource Site"}, true},
        {"other files stay",
         {{"catalog-3.sqlite", "New Site", 0}, {"notes.txt", "", 0}},
         false,
         {"catalog.sqlite", "notes.txt"},
         {"New Site"},
         false},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so leftovers of the previous case would otherwise take part
        // in the choice.
        QDir(folder()).removeRecursively();
        for (const Placed& placed : c.placed)
            placeCatalogue(placed.name, placed.siteName, localDate.addSecs(-placed.ageInSeconds));
        ORVSBankServicesController controller(environment(c.withResource));
        EXPECT_EQ(controller.catalogDirectoryURL(), QUrl::fromLocalFile(folder())) << c.what;
        EXPECT_EQ(controller.pathForCatalogFile(), QUrl::fromLocalFile(fileInFolder("catalog.sqlite"))) << c.what;
        EXPECT_EQ(filesInFolder(), c.filesAfter) << c.what;
        EXPECT_EQ(siteNames(controller), c.sitesAfter) << c.what;
        EXPECT_EQ(controller.forceRefresh(), c.forceRefreshAfter) << c.what;
        // A catalogue object exists exactly in those cases where sites can be read.
        EXPECT_EQ(bool(controller.catalog()), !c.sitesAfter.isEmpty()) << c.what;
        if (c.forceRefreshAfter) { // the resource's copy is dated to the start of Unix time
            EXPECT_EQ(QFileInfo(fileInFolder("catalog.sqlite")).lastModified().toSecsSinceEpoch(), 0) << c.what;
        }
    }
    // Start-up must not touch the network, whatever it finds in the folder.
    EXPECT_EQ(server.requestCount("HEAD") + server.requestCount("GET"), 0);
}

TEST_F(BankServicesControllerTest, TheFirstRefreshAfterInstallingTheResourceDownloadsWhateverTheServerDate)
{
    // The same moment as the date given to the installed resource. A comparison of dates would
    // find nothing newer, so the download below can come only from the force flag.
    server.setCatalogue(orvtest::catalogueFileBytes("Server Site"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    ORVSBankServicesController controller(environment());
    ASSERT_TRUE(controller.forceRefresh());
    // Has to be made before the refresh, as it is the context that must survive the swap.
    const auto before = controller.makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);

    const RefreshResult result = refresh(controller);
    ASSERT_TRUE(result.arrived);
    EXPECT_TRUE(result.replaced) << result.error.debugDescription().toStdString();
    EXPECT_TRUE(result.error.isNull());
    // A successful replacement uses up the flag; later refreshes go by date again.
    EXPECT_FALSE(controller.forceRefresh());
    EXPECT_EQ(siteNames(controller), QStringList{"Server Site"});
    EXPECT_EQ(filesInFolder(), (QStringList{"catalog-1.sqlite", "catalog.sqlite"})); // the former stays until the next start
    EXPECT_EQ(server.requestCount("GET"), 1);
    // A context made before the swap keeps reading the catalogue it was made on.
    const auto sites = before->sites(nullptr);
    ASSERT_TRUE(sites.has_value());
    // value(0) gives a default site when the list is empty, so that case fails the comparison and
    // doesn't read out of range.
    EXPECT_EQ(sites->value(0).name, "Resource Site");

    // The next start keeps the newest file under the catalogue's name.
    ORVSBankServicesController next(environment());
    EXPECT_EQ(filesInFolder(), QStringList{"catalog.sqlite"});
    EXPECT_EQ(siteNames(next), QStringList{"Server Site"});
    EXPECT_FALSE(next.forceRefresh());
}

// A HEAD request supplies the server's date, and the GET follows if that date is later than the
// local file's or the flag is set. One second later is enough for a download; an equal date is
// not.
TEST_F(BankServicesControllerTest, RefreshDownloadsOnlyANewerCatalogue)
{
    struct Case {
        const char* what;
        bool suppressed;
        bool forced;
        QDateTime serverDate;
        int headRequests;
        int getRequests;
        bool replaced;
    };
    // Suppression comes before everything else: the first case is forced and the server is a day
    // newer, yet no request goes out.
    const Case cases[] = {
        {"suppressed", true, true, localDate.addDays(1), 0, 0, false},
        {"same date", false, false, localDate, 1, 0, false},
        {"older on the server", false, false, localDate.addDays(-1), 1, 0, false},
        {"newer on the server", false, false, localDate.addSecs(1), 1, 1, true},
        {"forced with the same date", false, true, localDate, 1, 1, true},
    };
    for (const Case& c : cases) {
        QDir(folder()).removeRecursively();
        placeCatalogue("catalog.sqlite", "Local Site", localDate);
        server.setCatalogue(orvtest::catalogueFileBytes("Server Site"), c.serverDate);
        defaults->setBool(c.suppressed, ORVSSuppressBankServicesCatalogRefreshDefault);
        // The server counts over the whole test, so each case compares the difference from its own
        // starting count.
        const int headBefore = server.requestCount("HEAD");
        const int getBefore = server.requestCount("GET");

        ORVSBankServicesController controller(environment());
        // Set after construction because start-up decides the flag itself, and leaves it off when
        // it finds a usable catalogue.
        controller.setForceRefresh(c.forced);
        const RefreshResult result = refresh(controller);
        ASSERT_TRUE(result.arrived) << c.what;
        EXPECT_EQ(result.replaced, c.replaced) << c.what;
        EXPECT_TRUE(result.error.isNull()) << c.what << ": " << result.error.debugDescription().toStdString();
        EXPECT_EQ(server.requestCount("HEAD") - headBefore, c.headRequests) << c.what;
        EXPECT_EQ(server.requestCount("GET") - getBefore, c.getRequests) << c.what;
        EXPECT_EQ(siteNames(controller), QStringList{c.replaced ? "Server Site" : "Local Site"}) << c.what;
        // A forced refresh that replaced nothing keeps its flag. In the suppressed case this is
        // true && !false, so the flag waits for the next refresh; in the forced case it is true &&
        // !true, so it's cleared.
        EXPECT_EQ(controller.forceRefresh(), c.forced && !c.replaced) << c.what;
    }
}

// Covers two stages of failure: a bad status, and a download that arrives with status 200 but
// can't be opened as a catalogue.
TEST_F(BankServicesControllerTest, AFailedDownloadOrOpenKeepsTheCatalogueAndDeletesTheNewFile)
{
    struct Case {
        const char* what;
        QByteArray body;
        int status;
        // Selects the detailed checks of the error. For the text that is no database the test
        // requires just some error, without fixing its domain or code.
        bool statusError;
    };
    const Case cases[] = {
        {"server error", orvtest::catalogueFileBytes("Server Site"), 500, true},
        {"not found", orvtest::catalogueFileBytes("Server Site"), 404, true},
        {"not a catalogue", "this is no database at all", 200, false},
    };
    for (const Case& c : cases) {
        QDir(folder()).removeRecursively();
        placeCatalogue("catalog.sqlite", "Local Site", localDate);
        // Taken before the controller exists, so the comparison at the end covers both start-up
        // and the failed refresh.
        const QByteArray before = bytesOf(fileInFolder("catalog.sqlite"));
        server.setCatalogue(c.body, localDate.addDays(1), c.status);
        ORVSBankServicesController controller(environment());
        const RefreshResult result = refresh(controller);
        ASSERT_TRUE(result.arrived) << c.what;
        EXPECT_FALSE(result.replaced) << c.what;
        // An ASSERT, since the checks below read the contents of the error.
        ASSERT_FALSE(result.error.isNull()) << c.what;
        if (c.statusError) {
            EXPECT_TRUE(result.error.is(orv::NSURLErrorDomain, ORVCURLErrorBadServerResponse)) << c.what;
            EXPECT_EQ(result.error.userInfo().value("statusCode").toInt(), c.status) << c.what;
            EXPECT_FALSE(result.error.userInfo().value("statusDescription").toString().isEmpty()) << c.what;
        }
        // The next start keeps the newest file, so a rejected download left here would compete
        // with the good catalogue.
        EXPECT_EQ(filesInFolder(), QStringList{"catalog.sqlite"}) << c.what;
        EXPECT_EQ(bytesOf(fileInFolder("catalog.sqlite")), before) << c.what;
        EXPECT_EQ(siteNames(controller), QStringList{"Local Site"}) << c.what;
    }
}

// If the folder's path were ever treated as percent-encoded text, "%2F" would turn into a
// separator and the download would land in another folder.
TEST_F(BankServicesControllerTest, AFolderNameWithPercentSignsTakesDownloads)
{
    // A catalogue URL whose digest holds a "/", written "%2F" in the folder's name.
    QString url;
    // The digest can't be chosen, so the loop varies the query until one fits. Roughly one digest
    // in three has a "/" in its 28 Base64 characters, which makes 1000 attempts ample; should none
    // fit, the assertion after the loop stops the test.
    for (int edition = 0; url.isEmpty() && edition < 1000; ++edition) {
        const QString candidate = server.catalogURL().toString() + "?edition=" + QString::number(edition);
        if (ORVSBankServicesController::catalogDirectoryNameForURL(QUrl(candidate)).contains("%2F"))
            url = candidate;
    }
    ASSERT_FALSE(url.isEmpty());
    // Must precede the controller and filesInFolder(), as both take the folder from this default.
    defaults->setObject(url, ORVSBankServicesCatalogURLEndpointDefault);
    ORVSBankServicesController controller(environment());
    const RefreshResult result = refresh(controller);
    EXPECT_TRUE(result.replaced) << result.error.debugDescription().toStdString();
    EXPECT_EQ(filesInFolder(), (QStringList{"catalog-1.sqlite", "catalog.sqlite"}));
    EXPECT_EQ(siteNames(controller), QStringList{"Server Site"});
}

TEST_F(BankServicesControllerTest, AnInsecureCatalogueURLSendsNothing)
{
    QUrl insecure = server.catalogURL();
    // Host, port and path stay those of the running server, so a request sent despite the scheme
    // would have somewhere to go.
    insecure.setScheme("http");
    defaults->setObject(insecure.toString(), ORVSBankServicesCatalogURLEndpointDefault);
    ORVSBankServicesController controller(environment());
    const RefreshResult result = refresh(controller);
    ASSERT_TRUE(result.arrived);
    EXPECT_FALSE(result.replaced);
    EXPECT_TRUE(result.error.is(orv::NSURLErrorDomain, ORVCURLErrorSecureConnectionRequired));
    // Looks at all recorded requests, so even a HEAD would fail the test. The refusal still
    // reaches the callback as an error, and the installed resource stays in use.
    EXPECT_TRUE(server.http().requests().isEmpty());
    EXPECT_EQ(siteNames(controller), QStringList{"Resource Site"});
}

TEST_F(BankServicesControllerTest, AChangedCatalogueURLUsesANewEmptyFolder)
{
    ORVSBankServicesController first(environment());
    // Kept now, because folder() answers with the new location once the default changes below.
    const QString firstFolder = folder();
    // Gives the first folder a second file beside the installed "catalog.sqlite", which makes the
    // 2 expected at the end. It is also newer than the resource, so a controller that looked in
    // the wrong folder would show "Downloaded Site".
    placeCatalogue("catalog-1.sqlite", "Downloaded Site", QDateTime::currentDateTimeUtc());

    defaults->setObject(QString(server.catalogURL().toString() + "?edition=2"), ORVSBankServicesCatalogURLEndpointDefault);
    ORVSBankServicesController second(environment());
    EXPECT_NE(folder(), firstFolder);
    EXPECT_EQ(second.catalogDirectoryURL(), QUrl::fromLocalFile(folder()));
    EXPECT_EQ(filesInFolder(), QStringList{"catalog.sqlite"});
    EXPECT_EQ(siteNames(second), QStringList{"Resource Site"});
    EXPECT_TRUE(second.forceRefresh());
    // The folder of the former URL is neither tidied nor removed by the second controller.
    EXPECT_EQ(QDir(firstFolder).entryList(QDir::Files).size(), 2);
}

// A controller without a folder must still answer: empty URLs, no catalogue, no context, and a
// refresh that reports its failure through the callback instead of staying silent.
TEST_F(BankServicesControllerTest, WithoutAUsableFolderThereIsNoCatalogueAndARefreshFails)
{
    // Opening for writing creates the file, and no folder can be made beneath a path that is a
    // file.
    QFile blocker(root.filePath("caches"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the cache folder should be
    blocker.close();
    ORVSBankServicesController controller(environment());
    EXPECT_TRUE(controller.catalogDirectoryURL().isEmpty());
    EXPECT_TRUE(controller.pathForCatalogFile().isEmpty());
    EXPECT_FALSE(controller.catalog());
    EXPECT_FALSE(controller.makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue));
    const RefreshResult result = refresh(controller);
    ASSERT_TRUE(result.arrived);
    EXPECT_FALSE(result.replaced);
    EXPECT_FALSE(result.error.isNull());

    // Once the folder can be made, the next refresh downloads a catalogue.
    ASSERT_TRUE(QFile::remove(root.filePath("caches")));
    // The same controller is used again, so the folder is attempted anew at refresh and a failed
    // start is not final. The download becomes its first catalogue.
    const RefreshResult later = refresh(controller);
    EXPECT_TRUE(later.replaced) << later.error.debugDescription().toStdString();
    EXPECT_EQ(siteNames(controller), QStringList{"Server Site"});
}

// Documents come from the endpoints unless the local override is on and a matching file exists
// under "sites" in the application data folder. Site and connection are decided separately.
TEST_F(BankServicesControllerTest, DocumentLocations)
{
    defaults->setObject("https://catalog.example.test/sites/", ORVSBankServicesSiteInfoURLEndpointDefault);
    // A file URL, unlike the site endpoint, so that both kinds of endpoint are covered and a
    // mix-up of the two would show.
    defaults->setObject(QString("file://" + root.filePath("shipped/connections") + "/"), ORVSBankServicesConnectionInfoURLEndpointDefault);
    const QString localSite = root.filePath("data/sites/300");
    ASSERT_TRUE(QDir().mkpath(localSite));
    for (const char* name : {"300.xml", "c-7.xml"}) {
        QFile file(QDir(localSite).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(root.filePath("data/x")));
    // Bait for the climbing case: from "data/sites", the id "../x" leads to "data/x", where
    // "x.xml" really exists. A check for the file alone would accept it, so the id itself must be
    // refused.
    QFile outside(root.filePath("data/x/x.xml"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    ORVSBankServicesController controller(environment());
    const QUrl siteEndpoint("https://catalog.example.test/sites/");
    const QUrl connectionEndpoint = QUrl::fromLocalFile(root.filePath("shipped/connections") + "/");
    const QUrl localFolder = QUrl::fromLocalFile(localSite + "/");
    EXPECT_TRUE(connectionEndpoint.isLocalFile());

    struct Case {
        const char* what;
        bool localOn;
        QString siteID;
        QString connectionID;
        QUrl site;
        QUrl connection;
    };
    // For "c-8" there is no "c-8.xml", so the connection falls back to its endpoint while the site
    // stays local. The id "../300/c-7" would resolve to the existing "c-7.xml" in the same folder
    // and is refused all the same, because it isn't a plain name.
    const Case cases[] = {
        {"local override off", false, "300", "c-7", siteEndpoint, connectionEndpoint},
        {"local documents present", true, "300", "c-7", localFolder, localFolder},
        {"no local connection document", true, "300", "c-8", localFolder, connectionEndpoint},
        {"no local site folder", true, "301", "c-7", siteEndpoint, connectionEndpoint},
        {"climbing out of sites", true, "../x", "x", siteEndpoint, connectionEndpoint},
        {"a separator", true, "300/..", "c-7", siteEndpoint, connectionEndpoint},
        {"a nested path", true, "a/b", "c-7", siteEndpoint, connectionEndpoint},
        {"empty ids", true, "", "", siteEndpoint, connectionEndpoint},
        {"a climbing connection id", true, "300", "../300/c-7", localFolder, connectionEndpoint},
    };
    for (const Case& c : cases) {
        // Changed while the controller lives, so the setting has to be read at each lookup and not
        // once at construction.
        defaults->setBool(c.localOn, ORVSSupportsLocalSiteInfoDefault);
        EXPECT_EQ(controller.siteInfoURLForSiteID(c.siteID), c.site) << c.what;
        EXPECT_EQ(controller.connectionInfoURLForSiteID(c.siteID, c.connectionID), c.connection) << c.what;
    }
}

// The catalogue comes from a local file here, so that no network thread takes part: the run is
// about the swap and the contexts, and it stays clean under the thread sanitizer.
TEST(BankServicesControllerThreadsTest, ContextsMadeOnOtherThreadsWhileRefreshesSwapTheCatalogue)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString published = root.filePath("published/catalog.sqlite");
    ASSERT_TRUE(QDir().mkpath(root.filePath("published")));
    orvtest::makeCatalogueFile(published, "Server Site");
    const QString resource = root.filePath("resource.sqlite");
    orvtest::makeCatalogueFile(resource, "Resource Site");
    orv::UserDefaults defaults(root.filePath("test.defaults"));
    defaults.setObject(QUrl::fromLocalFile(published).toString(), ORVSBankServicesCatalogURLEndpointDefault);
    ORVSBankServicesController::Environment environment;
    environment.defaults = &defaults;
    environment.cachesFolder = root.filePath("caches");
    environment.applicationDataFolder = root.filePath("data");
    environment.catalogResourcePath = resource;

    // Installs the resource, so the readers have a catalogue from their first lookup on.
    ORVSBankServicesController controller(environment);
    std::atomic<bool> stop{false};
    std::atomic<int> lookups{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        // Captures by reference, which holds because the threads are joined before these locals go
        // out of scope.
        readers.emplace_back([&] {
            while (!stop.load()) {
                const auto context = controller.makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
                // This id must be found before and after a swap. A missing context or site
                // therefore means that a reader saw the catalogue in a half-changed state.
                if (!context || !context->fetchSiteForOFXSourceId("1001").has_value())
                    ++failures;
                ++lookups;
            }
        });
    }
    for (int round = 0; round < 4; ++round) {
        // Needed in every round: the published file keeps its date, and a successful refresh
        // clears the flag, so a second round would otherwise find nothing newer.
        controller.setForceRefresh(true);
        const RefreshResult result = refresh(controller);
        // EXPECT and not ASSERT, because leaving the test here would destroy threads that are
        // still joinable and terminate the program.
        EXPECT_TRUE(result.replaced) << result.error.debugDescription().toStdString();
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    // Without a single lookup the zero failures below would prove nothing.
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(siteNames(controller), QStringList{"Server Site"});
}

TEST(BankServicesControllerNamesTest, FolderNamesAndPlainIds)
{
    const QString name = ORVSBankServicesController::catalogDirectoryNameForURL(QUrl("https://catalog.example.test/catalog.sqlite"));
    EXPECT_TRUE(name.startsWith("catalog-"));
    EXPECT_FALSE(name.mid(8).contains('/'));
    EXPECT_FALSE(name.mid(8).contains(':'));
    // The prefix "catalog-" has 8 characters, and each "/" grows from one character to the three
    // of "%2F". A digest with one slash gives 8 + 28 + 2 = 38.
    EXPECT_EQ(name.size(), 8 + 28 + 2 * name.count("%2F")); // Base64 of 20 bytes is 28 characters
    EXPECT_NE(name, ORVSBankServicesController::catalogDirectoryNameForURL(QUrl("https://catalog.example.test/other.sqlite")));
    // Refused are names that are empty, mean a folder themselves or hold a separator of either
    // kind. "..a" in the next list is allowed, since leading dots do no harm in a longer name.
    for (const char* refused : {"", ".", "..", "a/b", "a\\b", "../x"})
        EXPECT_FALSE(ORVSBankServicesController::isPlainCatalogueName(QString::fromLatin1(refused))) << refused;
    // Joined from parts, because a null character inside a C string literal would end the text
    // after "a".
    EXPECT_FALSE(ORVSBankServicesController::isPlainCatalogueName(QString("a") + QChar(0) + "b"));
    for (const char* plain : {"300", "c-7", "..a", "site.name"})
        EXPECT_TRUE(ORVSBankServicesController::isPlainCatalogueName(QString::fromLatin1(plain))) << plain;
}

TEST(BankServicesControllerSharedTest, NoSharedControllerWithoutACatalogueURL)
{
    // The shared controller reads the standard defaults of the process, so the test holds only
    // where no catalogue URL is stored in them.
    ASSERT_TRUE(orv::UserDefaults::standard().stringForKey(ORVSBankServicesCatalogURLEndpointDefault).isEmpty());
    EXPECT_FALSE(ORVSBankServicesController::sharedBankServicesController());
    ORVSBankServicesController::setCatalogResourcePath("/resources/catalog.sqlite");
    EXPECT_EQ(ORVSBankServicesController::catalogResourcePath(), "/resources/catalog.sqlite");
    // The path is static and would otherwise stay set for later tests in the same process.
    ORVSBankServicesController::setCatalogResourcePath(QString());
}
