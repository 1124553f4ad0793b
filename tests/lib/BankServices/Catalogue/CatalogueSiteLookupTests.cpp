/*
 * Builds a small SQLite catalogue from fixture data and checks what a context reads back from it:
 * single sites and organizations by identifier, the full sorted list, and direct-access sites
 * matching a text. The fixture class writes the file, opens it through the database object and
 * then takes a context from it, so its tests share one set of eight sites and depend on each
 * other's expectations of that data. Two tests stand apart: one checks the text folding that
 * names, sort order and matching rely on, the other that a store written with a different model is
 * refused.
 */
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "platform/store/StoreConstants.h"
#include "support/CallError.h"
#include "support/CatalogueFixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using orvtest::CatalogueFixture;
using orvtest::CatalogueFixtureOutlet;

// An outlet pairs a provider with a source type. The record test spells out the pairs of
// kDirectBank and kOFXCard again when it checks s7, so a change here has to be repeated there.
const CatalogueFixtureOutlet kOFXBank{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
const CatalogueFixtureOutlet kOFXCard{ORVCBankServicesOFXProvider, ORVCBankServicesCreditCardSourceType};
const CatalogueFixtureOutlet kDirectBank{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};

// Eight sites: two ranked organizations (1 and 2), one without rank, one site without any.
CatalogueFixture eightSites()
{
    // Site values are positional: identifier, name, URL, organization, relevance, regular outlets,
    // beta outlets, mapping descriptors. The two outlet lists have the same form, so swapping them
    // still compiles and only shows up in the tests that tell regular from beta.
    CatalogueFixture fixture;
    fixture.organizations = {{QStringLiteral("o1"), QStringLiteral("First Group"), 1.0},
                             {QStringLiteral("o2"), QStringLiteral("West Group"), 2.0},
                             {QStringLiteral("o3"), QStringLiteral("Crédit Group"), std::nullopt}};
    // Names, relevances and outlets are chosen together. s1 and s3 share a name so that only
    // relevance can order them, and s7 is written in full-width letters so that it is found by
    // "first" only after folding. A new or renamed site shifts the expected lists in several
    // tests.
    fixture.sites = {
        {QStringLiteral("s1"),
         QStringLiteral("First Bank"),
         QStringLiteral("https://www.firstbank.example"),
         QStringLiteral("o1"),
         2.0,
         {kOFXBank, kDirectBank},
         {},
         {QStringLiteral("ofx-1001")}},
        {QStringLiteral("s2"),
         QStringLiteral("First Bank Cards"),
         QStringLiteral("https://cards.firstbank.example"),
         QStringLiteral("o1"),
         1.0,
         {kOFXCard},
         {},
         {}},
        {QStringLiteral("s3"),
         QStringLiteral("First Bank"),
         QStringLiteral("https://biz.firstbank.example"),
         QStringLiteral("o1"),
         1.0,
         {},
         {kDirectBank},
         {}},
        {QStringLiteral("s4"),
         QStringLiteral("Bank of the West"),
         QStringLiteral("https://www.bankofthewest.example"),
         QStringLiteral("o2"),
         std::nullopt,
         {kDirectBank},
         {},
         {QStringLiteral("directaccess-77")}},
        {QStringLiteral("s5"),
         QStringLiteral("West Savings"),
         QStringLiteral("http://westsavings.example"),
         QStringLiteral("o2"),
         3.0,
         {},
         {kOFXBank},
         {}},
        {QStringLiteral("s6"),
         QStringLiteral("Crédit Agricole, N.A."),
         QStringLiteral("https://credit.example"),
         QStringLiteral("o3"),
         1.0,
         {kOFXBank},
         {},
         {}},
        {QStringLiteral("s7"),
         QStringLiteral("ＦＩＲＳＴ Federal"),
         QStringLiteral("https://firstfederal.example"),
         QStringLiteral("o3"),
         2.0,
         {kDirectBank},
         {kOFXCard},
         {}},
        {QStringLiteral("s8"),
         QStringLiteral("Lone Credit Union"),
         QStringLiteral("https://lone.example"),
         QString(),
         std::nullopt,
         {},
         {},
         {}},
    };
    return fixture;
}

// Reduces records to their identifiers in list order, so a comparison with the result checks order
// as well as membership.
QStringList siteIds(const QList<ORVCBankServicesSiteRecord>& sites)
{
    QStringList ids;
    for (const auto& site : sites)
        ids.append(site.siteId());
    return ids;
}

// Gives each test its own freshly written catalogue, so a test may discard the store without
// affecting the others. A fatal failure in SetUp keeps the test body from running, which is why
// the bodies use the context without checking it.
class CatalogueSiteLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("catalog.sqlite"));
        QString failure;
        ASSERT_TRUE(eightSites().write(path, &failure)) << failure.toStdString();
        // The file must be complete before this call, and the context is made only once the store
        // is open.
        ASSERT_TRUE(database.configureWithStoreURL(QUrl::fromLocalFile(path), {}, orvtest::callError())) << orvtest::callErrorText();
        catalogue = database.makeNewObjectContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    }

    // Declared first and therefore destroyed last: the context and the database go away before the
    // folder is deleted with the file in it.
    QTemporaryDir folder;
    ORVCBankServicesDatabase database;
    std::shared_ptr<ORVCBankServicesObjectContext> catalogue;
};

TEST(CatalogueCanonicalTextTest, FoldsDiacriticsWidthAndPunctuation)
{
    // Outer white space is trimmed but inner spaces stay. Punctuation vanishes without leaving a
    // gap, so "First-Bank" becomes FIRSTBANK, not FIRST BANK. Æ and Ø are letters of their own
    // rather than accented forms, so they are kept, while é becomes E.
    const std::pair<const char*, const char*> cases[] = {
        {"Crédit Agricole, N.A.", "CREDIT AGRICOLE NA"},
        {"  ＦＩＲＳＴ bank\n", "FIRST BANK"},
        {"https://www.First-Bank.example/", "HTTPSWWWFIRSTBANKEXAMPLE"},
        {"Ærø Sparekasse", "ÆRØ SPAREKASSE"},
        {"", ""},
    };
    // The literals hold multi-byte characters, so both sides are decoded as UTF-8 before they are
    // compared.
    for (const auto& [text, canonical] : cases)
        EXPECT_EQ(ORVCBankServicesCanonicalText(QString::fromUtf8(text)), QString::fromUtf8(canonical)) << text;
}

TEST_F(CatalogueSiteLookupTest, RecordsCarryCanonicalTextsRanksAndOutlets)
{
    const auto credit = catalogue->siteForId(QStringLiteral("s6"));
    ASSERT_TRUE(credit.has_value());
    EXPECT_EQ(credit->name, QStringLiteral("Crédit Agricole, N.A."));
    EXPECT_EQ(credit->canonicalName, QStringLiteral("CREDIT AGRICOLE NA"));
    EXPECT_EQ(credit->canonicalURL, QStringLiteral("HTTPSCREDITEXAMPLE"));
    EXPECT_EQ(credit->url(), QStringLiteral("https://credit.example"));
    EXPECT_EQ(credit->organizationId, QStringLiteral("o3"));
    // The rank belongs to the organization and the relevance to the site: s6 has relevance 1
    // although o3 has no rank, so one must not be filled in from the other.
    EXPECT_FALSE(credit->organizationRank.has_value()) << "the organization has no rank";
    EXPECT_EQ(credit->relevance, 1.0);

    const auto federal = catalogue->siteForId(QStringLiteral("s7"));
    ASSERT_TRUE(federal.has_value());
    EXPECT_EQ(federal->canonicalName, QStringLiteral("FIRST FEDERAL"));
    EXPECT_EQ(federal->outlets,
              (QList<ORVCBankServicesOutletRecord>{{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType}}));
    EXPECT_EQ(federal->betaOutlets,
              (QList<ORVCBankServicesOutletRecord>{{ORVCBankServicesOFXProvider, ORVCBankServicesCreditCardSourceType}}));
    // Regular and beta outlets are asked for separately. s7 has its OFX outlet in beta only, so
    // the regular question is answered with no.
    EXPECT_TRUE(federal->hasOutletOfProvider(ORVCBankServicesDirectAccessProvider));
    EXPECT_FALSE(federal->hasOutletOfProvider(ORVCBankServicesOFXProvider));
    EXPECT_TRUE(federal->hasBetaOutletOfProvider(ORVCBankServicesOFXProvider));

    const auto first = catalogue->siteForId(QStringLiteral("s1"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->organizationRank, 1.0);
    EXPECT_EQ(first->organizationName, QStringLiteral("First Group"));
    // The fixture stores the descriptor "ofx-1001", while the look-up takes just the source id
    // "1001". Since first is known to hold a record here, an empty result would not compare equal.
    EXPECT_EQ(catalogue->fetchSiteForOFXSourceId(QStringLiteral("1001")), first) << "the mapping look-up gives the same record";

    const auto lone = catalogue->siteForId(QStringLiteral("s8"));
    ASSERT_TRUE(lone.has_value());
    EXPECT_TRUE(lone->organizationId.isEmpty());
    EXPECT_FALSE(lone->relevance.has_value());

    // Identifiers have to match exactly and as plain data: an empty one finds nothing, the quote
    // does not end a string in a query, and "%" does not act as a wildcard.
    for (const char* unknown : {"s9", "", "s1' OR '1'='1", "%"})
        EXPECT_FALSE(catalogue->siteForId(QString::fromLatin1(unknown)).has_value()) << unknown;
}

TEST_F(CatalogueSiteLookupTest, SortedSitesByNameThenRelevanceAreKept)
{
    // Order follows the canonical name, not the written one: BANK OF THE WEST, CREDIT AGRICOLE NA,
    // FIRST BANK (s3, then s1), FIRST BANK CARDS, FIRST FEDERAL, LONE CREDIT UNION, WEST SAVINGS.
    const QStringList expected{QStringLiteral("s4"), QStringLiteral("s6"), QStringLiteral("s3"), QStringLiteral("s1"),
                               QStringLiteral("s2"), QStringLiteral("s7"), QStringLiteral("s8"), QStringLiteral("s5")};
    EXPECT_EQ(siteIds(catalogue->sortedSites()), expected) << "FIRST BANK twice: relevance 1 before 2";
    // The list is kept: the store going away does not change what the context answers.
    ASSERT_TRUE(database.discardConfiguration());
    // This relies on the first sortedSites call above having run while the store was still open.
    EXPECT_EQ(siteIds(catalogue->sortedSites()), expected);
}

TEST_F(CatalogueSiteLookupTest, OrganizationsWithTheirSitesByName)
{
    const auto first = catalogue->organizationForId(QStringLiteral("o1"));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, QStringLiteral("First Group"));
    EXPECT_EQ(first->rank, 1.0);
    // Fatal on a wrong count, because first() and last() below need a list that is not empty.
    ASSERT_EQ(first->sortedSites.size(), 3);
    EXPECT_EQ(first->sortedSites.last().siteId(), QStringLiteral("s2")) << "FIRST BANK CARDS after the two FIRST BANK sites";
    EXPECT_EQ(first->sortedSites.first().canonicalName, QStringLiteral("FIRST BANK"));

    const auto unranked = catalogue->organizationForId(QStringLiteral("o3"));
    ASSERT_TRUE(unranked.has_value());
    EXPECT_FALSE(unranked->rank.has_value());
    // CREDIT AGRICOLE NA sorts before FIRST FEDERAL. Here the relevances 1 and 2 would give the
    // same order, so this line alone does not prove sorting by name.
    EXPECT_EQ(siteIds(unranked->sortedSites), (QStringList{QStringLiteral("s6"), QStringLiteral("s7")}));

    EXPECT_FALSE(catalogue->organizationForId(QStringLiteral("o9")).has_value());
}

TEST_F(CatalogueSiteLookupTest, DirectAccessSitesMatchingFoldedText)
{
    // Only regular direct-access outlets count; s3 has one in beta only.
    EXPECT_EQ(siteIds(catalogue->orderedDirectAccessSitesMatchingString(QString())),
              (QStringList{QStringLiteral("s4"), QStringLiteral("s1"), QStringLiteral("s7")}));
    // s2 and s3 also have FIRST in their names but drop out: s2 has only an OFX outlet and s3 has
    // direct access only in beta.
    EXPECT_EQ(siteIds(catalogue->orderedDirectAccessSitesMatchingString(QStringLiteral("first"))),
              (QStringList{QStringLiteral("s1"), QStringLiteral("s7")}));
    // The query is folded like the names, so "Wést" becomes WEST and matches at the end of BANK OF
    // THE WEST. s5 contains WEST too, but has no direct-access outlet.
    EXPECT_EQ(siteIds(catalogue->orderedDirectAccessSitesMatchingString(QStringLiteral("Wést"))), QStringList{QStringLiteral("s4")});
    EXPECT_TRUE(catalogue->orderedDirectAccessSitesMatchingString(QStringLiteral("' OR 1=1 --")).isEmpty());
}

TEST(CatalogueModelVersionTest, AFileOfTheFirstModelDoesNotOpen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("catalog.sqlite"));
    // This model has no attributes for rank, relevance or canonical texts, which the records in
    // the other tests carry.
    const char* firstModel = R"({"versionIdentifiers": ["ORVCBankServicesIndexDataModel 1"], "entities": [
        {"name": "Organization", "attributes": [{"name": "identifier", "type": "string"}, {"name": "name", "type": "string"}],
         "relationships": [{"name": "sites", "destination": "Site", "toMany": true, "inverse": "organization"}]},
        {"name": "Site", "attributes": [{"name": "identifier", "type": "string"}, {"name": "name", "type": "string"},
                                        {"name": "homeURL", "type": "string"}],
         "relationships": [{"name": "organization", "destination": "Organization", "inverse": "sites"},
                           {"name": "mappingInfo", "destination": "SiteMappingInfo", "toMany": true, "inverse": "site", "deleteRule": "cascade"}]},
        {"name": "SiteMappingInfo", "attributes": [{"name": "descriptor", "type": "string"}],
         "relationships": [{"name": "site", "destination": "Site", "inverse": "mappingInfo"}]},
        {"name": "Outlet", "attributes": [{"name": "provider", "type": "string"}, {"name": "sourceType", "type": "string"}]}]})";
    {
        // The inner scope releases the coordinator and the store, and the store is removed
        // explicitly, before the database opens the same file. What remains is a valid SQLite
        // store whose only obstacle is its model.
        const auto model = orv::ManagedObjectModel::fromJson(QByteArray(firstModel), orvtest::callError());
        ASSERT_TRUE(model) << orvtest::callErrorText();
        auto coordinator = orv::PersistentStoreCoordinator::create(model);
        auto store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, orvtest::callError());
        ASSERT_TRUE(store) << orvtest::callErrorText();
        ASSERT_TRUE(coordinator->removePersistentStore(store, orvtest::callError()));
    }
    ORVCBankServicesDatabase database;
    orv::Error error;
    EXPECT_FALSE(database.configureWithStoreURL(QUrl::fromLocalFile(path), {}, &error));
    // Checking the code separates a model mismatch from other reasons for failing, such as a
    // missing or unreadable file.
    EXPECT_EQ(error.code(), orv::NSPersistentStoreIncompatibleVersionHashError) << error.debugDescription().toStdString();
    EXPECT_FALSE(database.store()) << "the bank services controller then has no catalogue and downloads one";
}

} // namespace
