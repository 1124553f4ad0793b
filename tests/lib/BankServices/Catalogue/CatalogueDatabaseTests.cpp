/*
 * Checks the bank catalogue as a SQLite file and as parsed documents. The fixture writes a small
 * catalogue and closes its store, and the database tests then open that file read-only, look sites
 * up through an object context and compare the file's hash before and after. The remaining tests
 * need no file: they check how raw text values become types, prices and flags, first from a map
 * filled by hand and then from an XML site document.
 */
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreConstants.h"
#include "support/CallError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A small catalogue: one organization, two sites, their mapping records (one descriptor twice).
void makeCatalogue(const QString& path)
{
    // The catalogue is written through its own coordinator and context with the database's model,
    // because ORVCBankServicesDatabase opens the file read-only and could not fill it.
    auto coordinator = orv::PersistentStoreCoordinator::create(ORVCBankServicesDatabase::managedObjectModel());
    auto store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, orvtest::callError());
    ASSERT_TRUE(store) << orvtest::callErrorText();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    // An ASSERT in this lambda leaves only the lambda, so the store below is removed even when the
    // save fails.
    context->performAndWait([&] {
        // The helper returns the new object, so it has to use EXPECT: a gtest ASSERT returns
        // without a value and does not compile here.
        const auto make = [&](const char* entity, std::initializer_list<std::pair<const char*, QString>> values) {
            orv::ManagedObjectRef object = context->insertNewObject(QString::fromLatin1(entity));
            for (const auto& [key, value] : values)
                EXPECT_TRUE(object->setValueForKey(value, QString::fromLatin1(key)));
            return object;
        };
        const auto organization = make("Organization", {{"identifier", QStringLiteral("12")}, {"name", QStringLiteral("Example Bank")}});
        const auto online = make("Site",
                                 {{"identifier", QStringLiteral("300")},
                                  {"name", QStringLiteral("Example Online")},
                                  {"homeURL", QStringLiteral("https://www.example-bank.com/")}});
        const auto cards = make("Site", {{"identifier", QStringLiteral("301")}, {"name", QStringLiteral("Example Cards")}});
        EXPECT_TRUE(online->setObjectForKey(organization, QStringLiteral("organization")));
        EXPECT_TRUE(cards->setObjectForKey(organization, QStringLiteral("organization")));
        // A descriptor is the provider's prefix followed by the source id. Looking up OFX source
        // 1001 therefore leads through "ofx-1001" to the site Example Online, and direct access
        // source 77 leads to the same site.
        EXPECT_TRUE(ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(QStringLiteral("ofx-1001"), online));
        EXPECT_TRUE(ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(QStringLiteral("directaccess-77"), online));
        EXPECT_TRUE(ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(QStringLiteral("ofx-2002"), cards));
        ASSERT_TRUE(context->save(orvtest::callError())) << orvtest::callErrorText();
    });
    // Removing the store lets go of the file, so that the tests start from a finished catalogue
    // that no other coordinator holds open.
    EXPECT_TRUE(coordinator->removePersistentStore(store, orvtest::callError())) << orvtest::callErrorText();
}

QByteArray catalogueDigest(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array instead of a hash.
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

class CatalogueDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("catalogue/index.sqlite"));
        // The temporary folder starts empty, and SQLite creates a database file but not the folder
        // it belongs in.
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("catalogue"))));
        makeCatalogue(path);
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(CatalogueDatabaseTest, MissingFileFailsAfterMakingItsFolder)
{
    ORVCBankServicesDatabase database;
    // Neither "new" nor "new/folder" exists yet. The failed call must still create both, but it
    // must not create the database file or keep a store.
    const QUrl missing = QUrl::fromLocalFile(folder.filePath(QStringLiteral("new/folder/index.sqlite")));
    orv::Error error;
    EXPECT_FALSE(database.configureWithStoreURL(missing, {}, &error));
    EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain);
    EXPECT_EQ(error.code(), 4);
    EXPECT_EQ(error.userInfo().value(QStringLiteral("NSURL")).toUrl(), missing);
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("new/folder"))).isDir());
    EXPECT_FALSE(database.store());
    EXPECT_FALSE(database.readonly());
}

TEST_F(CatalogueDatabaseTest, LookupsThroughAReadOnlyContext)
{
    // Taken before the database is opened and compared after it is discarded, so a change made
    // while opening, reading or closing would show.
    const QByteArray before = catalogueDigest(path);
    ORVCBankServicesDatabase database;
    // The caller explicitly passes false for the read-only option, and the database has to
    // override it.
    ASSERT_TRUE(
        database.configureWithStoreURL(QUrl::fromLocalFile(path), {{orv::NSReadOnlyPersistentStoreOption, false}}, orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_TRUE(database.readonly()) << "the caller cannot make the catalogue writable";
    EXPECT_EQ(database.storeURL(), QUrl::fromLocalFile(path));

    const auto catalogue = database.makeNewObjectContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    // The lookup goes from source id to mapping record to site, and the record it returns also
    // carries the name of the site's organization.
    const auto site = catalogue->fetchSiteForOFXSourceId(QStringLiteral("1001"));
    ASSERT_TRUE(site.has_value());
    EXPECT_EQ(site->name, QStringLiteral("Example Online"));
    EXPECT_EQ(site->organizationName, QStringLiteral("Example Bank"));
    EXPECT_EQ(site->homeURL, QUrl(QStringLiteral("https://www.example-bank.com/")));
    // Whole records are compared here, so a lookup through the other provider has to give the same
    // values in each compared field.
    EXPECT_EQ(catalogue->fetchSiteForDirectAccessSourceId(QStringLiteral("77")), site);
    EXPECT_EQ(catalogue->fetchSiteForOFXSourceId(QStringLiteral("2002"))->identifier, QStringLiteral("301"));
    // Quotes, OR and % have to be taken as plain characters of an id that does not exist. The id
    // 77 does exist, but only under direct access, so the OFX lookup must not find it.
    for (const char* hostile : {"1001' OR '1'='1", "%", "1001\" OR 1=1 --", "77"})
        EXPECT_FALSE(catalogue->fetchSiteForOFXSourceId(QString::fromLatin1(hostile)).has_value()) << hostile;

    const auto sites = catalogue->sites(orvtest::callError());
    ASSERT_TRUE(sites.has_value()) << orvtest::callErrorText();
    EXPECT_EQ(sites->size(), 2);
    // The error pointer may be null when the caller does not want the details.
    EXPECT_EQ(catalogue->organizationNames(nullptr), QStringList{QStringLiteral("Example Bank")});
    const auto outlets = catalogue->outlets(orvtest::callError());
    ASSERT_TRUE(outlets.has_value());
    EXPECT_EQ(outlets->size(), 10) << "two providers times five source types, in memory only";
    // Contains compares by value, so a record built here from a provider and a type is enough to
    // find its match.
    EXPECT_TRUE(outlets->contains(ORVCBankServicesOutletRecord{ORVCBankServicesDirectAccessProvider, ORVCBankServicesMortgageSourceType}));

    // Nothing can be written back: a save fails and the file stays as it was.
    catalogue->managedObjectContext()->performAndWait([&] {
        orv::Error error;
        EXPECT_FALSE(catalogue->managedObjectContext()->save(&error));
        EXPECT_TRUE(error);
    });
    // The configuration has to be discarded before the hash is taken again and before the same
    // object is configured a second time.
    EXPECT_TRUE(database.discardConfiguration());
    EXPECT_TRUE(database.discardConfiguration()) << "a second discard finds nothing to do";
    EXPECT_EQ(catalogueDigest(path), before);

    // The database can be configured again.
    EXPECT_TRUE(database.configureWithStoreURL(QUrl::fromLocalFile(path), {}, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_TRUE(database.discardConfiguration());
}

TEST(CatalogueSourceDataTest, TypesAndPrices)
{
    ORVCBankServicesSourceData source;
    // The map holds raw strings, as a document would supply them, and the accessors convert them
    // on each call. That is why the changes to the map below show at once in type() and price().
    source.data() = {{QStringLiteral("type"), QStringLiteral("creditcard")},
                     {QStringLiteral("price"), QStringLiteral("9.99")},
                     {QStringLiteral("beta"), QStringLiteral("YES")},
                     {QStringLiteral("sourceId"), QStringLiteral("1001")}};
    EXPECT_EQ(source.type(), ORVCBankServicesCreditCardSourceType);
    EXPECT_EQ(source.price(), orv::Decimal::fromString(u"9.99"));
    EXPECT_TRUE(source.beta());
    source.data().insert(QStringLiteral("type"), QStringLiteral("checking"));
    // "checking" is none of the known source types, so the type is null rather than the raw text.
    EXPECT_TRUE(source.type().isNull());
    source.data().insert(QStringLiteral("price"), QStringLiteral("free"));
    // A price has three outcomes: "9.99" gives the number, "free" gives a value that is not a
    // number, and a missing entry gives no value. Callers have to test for both of the last two.
    ASSERT_TRUE(source.price().has_value());
    EXPECT_TRUE(source.price()->isNaN());
    source.data().remove(QStringLiteral("price"));
    EXPECT_FALSE(source.price().has_value());
}

} // namespace

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"

namespace {

TEST(CatalogueSiteDocumentTest, SourcesOfProvidersBecomeSourceRecords)
{
    // The second source differs on purpose: its type is capitalized, it has a beta flag, and it
    // lacks a price and a connection id.
    const QByteArray document =
        "<site-info><name>Example Online</name><providers><provider><name>OFX</name><sources>"
        "<source><source-id>1001</source-id><type>bank</type><price>9.99</price><connection-id>c1</connection-id></source>"
        "<source><source-id>1002</source-id><type>Mortgage</type><beta>true</beta></source>"
        "</sources></provider></providers></site-info>";
    const QVariant site = ORVCBankServicesCatalogRequest::catalogRequestParser()->processXML(document, orvtest::callError());
    // The parser returns a QVariant that holds an object. The cast gives null if the root became
    // another kind of object or parsing failed, and the assertion stops the test before the
    // pointer is used.
    const auto siteData = std::dynamic_pointer_cast<ORVCBankServicesSiteData>(orv::objectFromVariant(site));
    ASSERT_TRUE(siteData) << orvtest::callErrorText();
    // The nested elements are read from the raw map here, not through typed accessors: each list
    // is stored under the plural element's name and holds one object per child.
    const QVariantList providers = siteData->data().value(QStringLiteral("providers")).toList();
    // The size is asserted first because first() on an empty list is undefined.
    ASSERT_EQ(providers.size(), 1);
    const auto provider = std::dynamic_pointer_cast<ORVCBankServicesProviderData>(orv::objectFromVariant(providers.first()));
    ASSERT_TRUE(provider);
    const QVariantList sources = provider->data().value(QStringLiteral("sources")).toList();
    ASSERT_EQ(sources.size(), 2);
    const auto first = std::dynamic_pointer_cast<ORVCBankServicesSourceData>(orv::objectFromVariant(sources[0]));
    const auto second = std::dynamic_pointer_cast<ORVCBankServicesSourceData>(orv::objectFromVariant(sources[1]));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->sourceId(), QStringLiteral("1001"));
    EXPECT_EQ(first->type(), ORVCBankServicesBankSourceType);
    EXPECT_EQ(first->price(), orv::Decimal::fromString(u"9.99"));
    EXPECT_EQ(first->connectionId(), QStringLiteral("c1"));
    // "Mortgage" in the document gives the same constant as lower-case text would, so types are
    // matched without regard to case.
    EXPECT_EQ(second->type(), ORVCBankServicesMortgageSourceType);
    EXPECT_TRUE(second->beta());
    EXPECT_FALSE(second->price().has_value());
}

} // namespace
