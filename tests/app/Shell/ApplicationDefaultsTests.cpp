// The application's settings: registration, derived switches, their change notices and the
// remembered warning-dialog answers, each on its own settings file.
#include "Shell/Public/ORVApplicationDefaults.h"

#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the settings functions against a temporary store, so values and notices from one test do
// not reach the next. Tests that rely on fallback values call orvRegisterApplicationDefaults
// first: its second argument picks the development or production endpoints, its third the folder
// for the log files. Setters then write stored values that take precedence over the registered
// ones, and a second store on the same file plays a later launch. The key list here steers the
// endpoint tests; a registered URL key left out of it would be held to be identical in both sets.
const QStringList ApplicationDefaultsTestsURLKeys{ORVSDirectAccessURLEndpointDefault,
                                                  ORVBankServicesURLEndpointDefault,
                                                  ORVBankServicesSupportURLEndpointDefault,
                                                  ORVSBankServicesCatalogURLEndpointDefault,
                                                  ORVSBankServicesSiteInfoURLEndpointDefault,
                                                  ORVSBankServicesConnectionInfoURLEndpointDefault,
                                                  ORVBankServicesOFXSuccessNotificationURLEndpointDefault,
                                                  ORVSyncServicesURLEndpointDefault,
                                                  ORVQuoteServicesURLEndpointDefault,
                                                  ORVAuthServicesURLEndpointDefault,
                                                  ORVProductVersionURLEndpointDefault,
                                                  ORVStatusBoardURLEndpointDefault};

class ApplicationDefaultsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The store posts its changes to the fixture's own centre, so an observation must be given
        // the same centre to hear them.
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")), &center);
    }
    // orvUsingDevelopmentURLs takes no store, so its answer outlives the fixture. Registering the
    // production set here turns it back to false for whichever test runs next.
    void TearDown() override { orvRegisterApplicationDefaults(*defaults, false, {}); }

    // A later run of the program on the same settings file.
    std::unique_ptr<orv::UserDefaults> relaunched()
    {
        // Only what was stored in the file carries over; registered fallbacks do not, so a caller
        // that needs them registers again on the returned store. The first store is still open, so
        // its values must already be in the file when this one reads it.
        return std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("settings.defaults")), &center);
    }

    // Members are destroyed in reverse order: the store goes first, while its notification centre
    // and the folder holding its file still exist.
    QTemporaryDir folder;
    orv::NotificationCenter center;
    std::unique_ptr<orv::UserDefaults> defaults;
};

TEST_F(ApplicationDefaultsTests, FreshInstallationReadsEverySwitchOnExceptBetaSites)
{
    orvRegisterApplicationDefaults(*defaults, false, folder.path());
    // Walking the switch table means a switch added later is covered here too, and must default to
    // on unless it is the beta one.
    for (const ORVDefaultsSwitch& entry : orvDefaultsSwitches())
        EXPECT_EQ(entry.read(*defaults), entry.name != QStringLiteral("orvAllowBetaDirectAccessSites")) << qPrintable(entry.name);
    EXPECT_TRUE(orvAlwaysCheckForVersionUpdates(*defaults));
    EXPECT_TRUE(orvShowsTransactionImages(*defaults));
    EXPECT_EQ(orvBankServicesCompatibilityVersion(*defaults), QStringLiteral("1"));
    EXPECT_EQ(defaults->integerForKey(ORVSDirectAccessVersionDefault), 1);
    EXPECT_EQ(orvApplicationChannel(*defaults), 0u);
    EXPECT_FALSE(orvUsingDevelopmentURLs());
    // This key is registered with the development set alone. Testing for an invalid value rather
    // than for false proves that there is no fallback at all.
    EXPECT_FALSE(defaults->objectForKey(ORVVisualizeExclusiveConstraintsDefault).isValid());
    EXPECT_EQ(defaults->stringForKey(ORVSDirectAccessLoggingFilePathDefault),
              QDir(folder.path()).filePath(QStringLiteral("DA-activity.txt")));
    EXPECT_EQ(defaults->stringForKey(ORVCOFXLoggingFilePathDefault), QDir(folder.path()).filePath(QStringLiteral("OFX-activity.txt")));
    // Registration stores nothing.
    EXPECT_TRUE(defaults->persistentDomain().isEmpty());
}

TEST_F(ApplicationDefaultsTests, EveryRegisteredEndpointIsSecureAndDirectAccessKeysAgree)
{
    // Both passes use the same store, so the second registration has to replace the endpoints left
    // by the first.
    for (bool development : {false, true}) {
        orvRegisterApplicationDefaults(*defaults, development, {});
        for (const QString& key : ApplicationDefaultsTestsURLKeys) {
            const QUrl url(defaults->stringForKey(key));
            EXPECT_EQ(url.scheme(), QStringLiteral("https")) << qPrintable(key);
            EXPECT_FALSE(url.host().isEmpty()) << qPrintable(key);
        }
        // Two keys carry one endpoint. The accessor below is compared with the first of them,
        // which by this check ties it to both.
        EXPECT_EQ(defaults->stringForKey(ORVSDirectAccessURLEndpointDefault), defaults->stringForKey(ORVBankServicesURLEndpointDefault));
        EXPECT_EQ(orvBankServicesURLEndpoint(*defaults), QUrl(defaults->stringForKey(ORVSDirectAccessURLEndpointDefault)));
        // Paths are compared instead of whole URLs because the hosts change between the two passes
        // while these paths stay the same.
        EXPECT_EQ(orvAuthServicesURLEndpoint(*defaults).path(), QStringLiteral("/auth/"));
        EXPECT_EQ(orvProductVersionURLEndpoint(*defaults).path(), QStringLiteral("/product-versions.json"));
        EXPECT_EQ(orvStatusBoardURLEndpoint(*defaults).path(), QStringLiteral("/status-messages/messages-tallora7.orvsff"));
        EXPECT_EQ(orvBankServicesOFXSuccessNotificationEndpoint(*defaults).path(), QStringLiteral("/ofxlog/ofxlog.php"));
        EXPECT_EQ(orvBankServicesORVSupportURLEndpoint(*defaults).path(), QStringLiteral("/support.php"));
        EXPECT_FALSE(orvSyncServicesURLEndpoint(*defaults).isEmpty());
        EXPECT_FALSE(orvQuoteServicesURLEndpoint(*defaults).isEmpty());
        // Without an application data folder the log paths stay unregistered.
        EXPECT_FALSE(defaults->objectForKey(ORVSDirectAccessLoggingFilePathDefault).isValid());
        EXPECT_FALSE(defaults->objectForKey(ORVCOFXLoggingFilePathDefault).isValid());
    }
}

TEST_F(ApplicationDefaultsTests, DevelopmentSetDiffersOnlyInHostsAndCataloguePaths)
{
    orvRegisterApplicationDefaults(*defaults, false, folder.path());
    // This copy has to be taken before the second registration, which changes what the same store
    // returns.
    const QVariantMap production = defaults->dictionaryRepresentation();
    orvRegisterApplicationDefaults(*defaults, true, folder.path());
    const QVariantMap development = defaults->dictionaryRepresentation();
    EXPECT_TRUE(orvUsingDevelopmentURLs());
    EXPECT_EQ(development.value(ORVVisualizeExclusiveConstraintsDefault), QVariant(true));

    // Describes an endpoint whose path changes along with its host. The site info path, for
    // example, is "/bankservices/sites/" in production and "/sites/" in development.
    struct Row {
        QString key;
        QString productionPath;
        QString developmentPath;
    };
    const QList<Row> cataloguePaths{
        {ORVSBankServicesCatalogURLEndpointDefault, QStringLiteral("/bankservices/catalog.sqlite"), QStringLiteral("/catalog.sqlite")},
        {ORVSBankServicesSiteInfoURLEndpointDefault, QStringLiteral("/bankservices/sites/"), QStringLiteral("/sites/")},
        {ORVSBankServicesConnectionInfoURLEndpointDefault, QStringLiteral("/bankservices/connections/"), QStringLiteral("/connections/")},
    };
    for (const Row& row : cataloguePaths) {
        EXPECT_EQ(QUrl(production.value(row.key).toString()).path(), row.productionPath);
        EXPECT_EQ(QUrl(development.value(row.key).toString()).path(), row.developmentPath);
    }
    // The walk follows the production keys, so a key found only in the development set is not
    // visited. That is why ORVVisualizeExclusiveConstraintsDefault has its own check above.
    for (auto it = production.cbegin(); it != production.cend(); ++it) {
        // Anything that is not an endpoint must be identical in both sets. This includes the log
        // paths, because both registrations were given the same folder.
        if (!ApplicationDefaultsTestsURLKeys.contains(it.key())) {
            EXPECT_EQ(development.value(it.key()), it.value()) << qPrintable(it.key());
            continue;
        }
        const QUrl productionURL(it.value().toString());
        const QUrl developmentURL(development.value(it.key()).toString());
        // The catalogue endpoints had their differing paths checked in the table above, so they
        // are exempt from the equal-path rule but not from the host rule below.
        const bool catalogue =
            std::any_of(cataloguePaths.cbegin(), cataloguePaths.cend(), [&](const Row& row) { return row.key == it.key(); });
        if (!catalogue) {
            EXPECT_EQ(productionURL.path(), developmentURL.path()) << qPrintable(it.key());
        }
        // The support endpoint is the one exception to the host rule: its whole URL is shared by
        // both sets.
        if (it.key() == ORVBankServicesSupportURLEndpointDefault) {
            EXPECT_EQ(productionURL, developmentURL);
        } else {
            EXPECT_NE(productionURL.host(), developmentURL.host()) << qPrintable(it.key());
        }
    }
}

TEST_F(ApplicationDefaultsTests, StoredValuesWinAndPreserveItemsLastsOneLaunch)
{
    orvRegisterApplicationDefaults(*defaults, false, {});
    defaults->setBool(true, ORVBankServicesPreserveItemsDefault);
    // The two switches are stored with the opposite of their registered values, beta sites on and
    // import rules off. Reading them back after the relaunch therefore cannot succeed by way of a
    // fallback.
    setOrvAllowBetaDirectAccessSites(*defaults, true);
    setOrvApplyImportRules(*defaults, false);

    auto next = relaunched();
    // Read before registration, this shows that the flag did reach the file and is still there at
    // the start of the next launch.
    EXPECT_TRUE(next->boolForKey(ORVBankServicesPreserveItemsDefault));
    // Registration is the step that drops the flag. Code that needs the answer from the previous
    // run must read it before this call.
    orvRegisterApplicationDefaults(*next, false, {});
    EXPECT_FALSE(next->boolForKey(ORVBankServicesPreserveItemsDefault));
    // The value is removed, not overwritten with false, and no fallback is registered for it.
    EXPECT_FALSE(next->objectForKey(ORVBankServicesPreserveItemsDefault).isValid());
    EXPECT_TRUE(orvAllowBetaDirectAccessSites(*next));
    EXPECT_FALSE(orvApplyImportRules(*next));
}

TEST_F(ApplicationDefaultsTests, URLAccessorsGiveEmptyForNonStrings)
{
    orvRegisterApplicationDefaults(*defaults, false, {});
    // A number under a URL key must give an empty URL and not one built from "7".
    defaults->setInteger(7, ORVSyncServicesURLEndpointDefault);
    // This value is a string, but the unclosed bracket makes its host unparsable, so the accessor
    // has to reject it as well.
    defaults->setObject(QStringLiteral("http://[broken"), ORVQuoteServicesURLEndpointDefault);
    EXPECT_TRUE(orvSyncServicesURLEndpoint(*defaults).isEmpty());
    EXPECT_TRUE(orvQuoteServicesURLEndpoint(*defaults).isEmpty());
    // The version goes in as a number and comes out as text: 12 is read back as "12".
    orvSetBankServicesCompatibilityVersion(*defaults, qint64(12));
    EXPECT_EQ(orvBankServicesCompatibilityVersion(*defaults), QStringLiteral("12"));
}

// Derived switches over every combination of master and own keys.
TEST_F(ApplicationDefaultsTests, DerivedSwitchTruthTable)
{
    orvRegisterApplicationDefaults(*defaults, false, {});
    // Pairs a switch with the key that can mask it. Two rows hang on the refresh key and three on
    // the import clean-up key.
    struct Derived {
        QString name;
        QString master;
    };
    const QList<Derived> table{
        {QStringLiteral("orvDocumentDownloadTransactionData"), ORVAutorefreshDefault},
        {QStringLiteral("orvDownloadSecurityPrices"), ORVAutorefreshDefault},
        {QStringLiteral("orvAutoMatchTransfers"), ORVCleanImportedTransactionsDefault},
        {QStringLiteral("orvApplyImportRules"), ORVCleanImportedTransactionsDefault},
        {QStringLiteral("orvUseImportedBankCategories"), ORVCleanImportedTransactionsDefault},
    };
    for (const Derived& row : table) {
        const ORVDefaultsSwitch* entry = orvDefaultsSwitchNamed(row.name);
        // A misspelt or renamed switch ends the test here, before the pointer is used.
        ASSERT_NE(entry, nullptr);
        for (bool master : {false, true}) {
            for (bool own : {false, true}) {
                defaults->setBool(master, row.master);
                entry->write(*defaults, own);
                // With master false and own true the switch reads false, yet the checks below
                // still find true under its own key. The master masks the stored choice without
                // erasing it.
                EXPECT_EQ(entry->read(*defaults), master && own) << qPrintable(row.name) << master << own;
                // The setter stores its own key only.
                EXPECT_EQ(defaults->boolForKey(row.master), master);
                EXPECT_EQ(defaults->boolForKey(entry->ownKey), own);
            }
        }
    }
}

TEST_F(ApplicationDefaultsTests, CloudSyncFollowsDownloadsWhileRefreshIsOn)
{
    orvRegisterApplicationDefaults(*defaults, false, {});
    struct Row {
        bool refresh, download, sync, expected;
    };
    // The expected column follows refresh && (download || sync). In the third row sync is stored
    // as off but reads true because downloads are on; in the first, both are on but refresh is
    // off, so it reads false. All four combinations with refresh on are listed.
    const Row rows[]{
        {false, true, true, false}, {false, false, true, false}, {true, true, false, true},
        {true, false, true, true},  {true, false, false, false}, {true, true, true, true},
    };
    for (const Row& row : rows) {
        setOrvDocumentAutorefreshEnabled(*defaults, row.refresh);
        setOrvDocumentDownloadTransactionData(*defaults, row.download);
        setOrvDocumentCloudSync(*defaults, row.sync);
        EXPECT_EQ(orvDocumentCloudSync(*defaults), row.expected) << row.refresh << row.download << row.sync;
    }
    // Turning refresh back on brings back what was stored for its dependants.
    setOrvDocumentAutorefreshEnabled(*defaults, false);
    // Writing while refresh is off still stores the value; only the read on the next line is
    // masked.
    setOrvDownloadSecurityPrices(*defaults, true);
    EXPECT_FALSE(orvDownloadSecurityPrices(*defaults));
    setOrvDocumentAutorefreshEnabled(*defaults, true);
    EXPECT_TRUE(orvDownloadSecurityPrices(*defaults));
}

TEST_F(ApplicationDefaultsTests, ObserverOfDerivedSwitchHearsItsKeysOnly)
{
    orvRegisterApplicationDefaults(*defaults, false, {});
    int notices = 0;
    // The callback runs during the setter call itself, so the counts below are checked without
    // running an event loop.
    ORVDefaultsSwitchObservation observation(
        *defaults, QStringLiteral("orvApplyImportRules"), [&] { ++notices; }, &center);
    setOrvApplyImportRules(*defaults, false);
    EXPECT_EQ(notices, 1);
    // The switch already reads false after the previous write, so its result does not change here.
    // The notice still comes, because it reports a change to one of the keys and not to the
    // combined answer.
    setOrvCleanImportedTransactions(*defaults, false);
    EXPECT_EQ(notices, 2);
    // This switch shares the clean-up master with the observed one, but its own key is no part of
    // the observed answer. The refresh key on the next line is unrelated too, so the count stays
    // at 2.
    setOrvAutoMatchTransfers(*defaults, false);
    setOrvDocumentAutorefreshEnabled(*defaults, false);
    EXPECT_EQ(notices, 2);

    // Dependencies through other switches reach their keys.
    EXPECT_EQ(orvDefaultsKeysAffectingSwitch(QStringLiteral("orvDocumentCloudSync")),
              (QStringList{ORVDocumentCloudSyncDefault, ORVDownloadTransactionsDefault, ORVAutorefreshDefault}));
}

TEST_F(ApplicationDefaultsTests, ObservationEndsWithItsObject)
{
    int notices = 0;
    {
        // The inner block sets the lifetime of the observation; its destructor has to end the
        // callbacks.
        ORVDefaultsSwitchObservation observation(
            *defaults, QStringLiteral("orvDocumentAutorefreshEnabled"), [&] { ++notices; }, &center);
        setOrvDocumentAutorefreshEnabled(*defaults, false);
    }
    // The stored value really changes from false to true here, so the silence comes from the ended
    // observation and not from an unchanged setting.
    setOrvDocumentAutorefreshEnabled(*defaults, true);
    EXPECT_EQ(notices, 1);
}

TEST_F(ApplicationDefaultsTests, WarningDialogSettingsKeepOtherEntries)
{
    const QString first = QStringLiteral("kORVTransactionTableApplyTemplateToOtherRecentTransactions");
    const QString second = QStringLiteral("kORVSomeOtherQuestion");
    EXPECT_FALSE(orvSuppressWarningDialogForSetting(*defaults, first));
    // Withdrawing an answer that was never given must not leave an empty dictionary behind in the
    // settings.
    orvSetSuppressWarningDialog(*defaults, false, first);
    EXPECT_FALSE(defaults->objectForKey(ORVWarningDialogSettingsDefault).isValid());

    orvSetSuppressWarningDialog(*defaults, true, first);
    orvSetSuppressWarningDialog(*defaults, true, second);
    EXPECT_TRUE(orvSuppressWarningDialogForSetting(*defaults, first));
    // Withdrawing one answer rewrites the shared dictionary, so the entry for the second question
    // has to survive it.
    orvSetSuppressWarningDialog(*defaults, false, first);
    EXPECT_FALSE(orvSuppressWarningDialogForSetting(*defaults, first));
    EXPECT_TRUE(orvSuppressWarningDialogForSetting(*defaults, second));
    // A size of 1 shows that the withdrawn entry was erased and not kept with the value false.
    EXPECT_EQ(defaults->dictionaryForKey(ORVWarningDialogSettingsDefault).size(), 1);

    // The answer is read through a second store, so it must have come from the settings file and
    // not from memory.
    EXPECT_TRUE(orvSuppressWarningDialogForSetting(*relaunched(), second));
    orvRemoveWarningDialogSettings(*defaults);
    EXPECT_FALSE(orvSuppressWarningDialogForSetting(*defaults, second));
}

} // namespace
