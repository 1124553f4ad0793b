/*
 * Checks how a site search narrows and orders bank sites, and how a typed site address is accepted
 * or refused. Plain specs become catalogue records through the catalogue's own canonical text
 * function, and the filter tests feed them to a controller and read back the arranged ids. The
 * ordering tests also call the static orderedSites directly, which takes the sites to order, the
 * search text and a full list of sites. Row text and address validation are free functions, tested
 * without a controller.
 */
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "OnlineBanking/Presenters/ORVAccountSiteAddress.h"
#include "OnlineBanking/Presenters/ORVAccountSiteSelectionArrayController.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

struct SiteSpec {
    const char* id;
    const char* name;
    const char* url;
    const char* organization; // "" for none
    // The rank belongs to the organization, so sites sharing one must repeat the same number here;
    // a lower one sorts first.
    std::optional<double> rank;
    // Compared between sites of one organization; again the lower number comes first.
    std::optional<double> relevance;
    QList<ORVCBankServicesOutletRecord> outlets;
    QList<ORVCBankServicesOutletRecord> betaOutlets;
};

ORVCBankServicesSiteRecord siteRecord(const SiteSpec& spec)
{
    ORVCBankServicesSiteRecord site;
    site.identifier = QString::fromUtf8(spec.id);
    site.name = QString::fromUtf8(spec.name);
    site.homeURL = QUrl(QString::fromUtf8(spec.url));
    // Matching and ordering work on canonical text, so it is derived here as the catalogue does
    // it; a hand-written form could drift from the real one.
    site.canonicalName = ORVCBankServicesCanonicalText(site.name);
    site.canonicalURL = ORVCBankServicesCanonicalText(QString::fromUtf8(spec.url));
    site.organizationId = QString::fromUtf8(spec.organization);
    site.organizationRank = spec.rank;
    site.relevance = spec.relevance;
    site.outlets = spec.outlets;
    site.betaOutlets = spec.betaOutlets;
    return site;
}

const ORVCBankServicesOutletRecord kOFX{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
const ORVCBankServicesOutletRecord kDirect{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};

// The sites differ in ways the cases rely on: s7 has OFX in its name but no such outlet, s3 and s5
// have beta outlets alone, and s8 lacks organization, rank, relevance and outlets. Changing a
// name, address or outlet here can change the expected ids below.
QList<ORVCBankServicesSiteRecord> catalogueSites()
{
    const SiteSpec specs[] = {
        {"s1", "First Bank", "https://www.firstbank.example", "o1", 1.0, 2.0, {kOFX, kDirect}, {}},
        {"s2", "First Bank Cards", "https://cards.example", "o1", 1.0, 1.0, {kDirect}, {}},
        {"s3", "First Savings Bank", "https://savings.example", "o1", 1.0, 1.0, {}, {kOFX}},
        {"s4", "Bank of the West", "https://www.west.example", "o2", 2.0, std::nullopt, {kDirect}, {}},
        {"s5", "West First Credit", "http://wfc.example", "o2", 2.0, 3.0, {}, {kDirect}},
        {"s6", "Crédit Agricole, N.A.", "https://credit.example", "o3", std::nullopt, 1.0, {kOFX}, {}},
        {"s7", "OFX Direct Union", "https://union.example", "o3", std::nullopt, 2.0, {kDirect}, {}},
        {"s8", "Lone Credit Union", "https://lone.example", "", std::nullopt, std::nullopt, {}, {}},
    };
    QList<ORVCBankServicesSiteRecord> sites;
    for (const SiteSpec& spec : specs)
        sites.append(siteRecord(spec));
    return sites;
}

// Keeps the controller's order, so a test of filtering alone has to sort the result first.
QStringList arrangedIds(const ORVAccountSiteSelectionArrayController& controller)
{
    QStringList ids;
    for (const auto& site : controller.arrangedSites())
        ids.append(site.siteId());
    return ids;
}

TEST(SiteSearchFilterTest, WordsKeywordsAndAddresses)
{
    struct Case {
        const char* text;
        bool searchForOFX;
        QStringList expected; // as a set
    };
    // Words must all match, while keywords look at outlets: "ofx first" gives s1 and, through its
    // beta outlet, s3, but not s6, which has OFX without "first". With the OFX search off, "OFX"
    // is an ordinary word and finds s7 by name. "firstbank" as one word occurs just in the address
    // of s1, and "crédit" also finds the unaccented names of s5 and s8.
    const Case cases[] = {
        {"ofx first", true, {"s1", "s3"}},
        {"beta", true, {"s3", "s5"}},
        {"OFX", false, {"s7"}},
        {"   ", true, {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"}},
        {"first bank", true, {"s1", "s2", "s3"}},
        {"firstbank", true, {"s1"}},
        {"crédit", true, {"s5", "s6", "s8"}},
        {"N.A.", true, {"s6"}},
        {"nothing like it", true, {}},
    };
    for (const Case& test : cases) {
        // A fresh controller for each case keeps the switches and text of one from reaching the
        // next.
        ORVAccountSiteSelectionArrayController controller;
        controller.setSeachForOFX(test.searchForOFX);
        controller.setSeachForBeta(true);
        controller.setContent(catalogueSites());
        controller.setSearchString(QString::fromUtf8(test.text));
        QStringList ids = arrangedIds(controller);
        ids.sort();
        QStringList expected = test.expected;
        expected.sort();
        EXPECT_EQ(ids, expected) << test.text;
    }
}

// Comma and periods go, but accent, case and the space between words stay, so the stored text is
// not the canonical form.
TEST(SiteSearchFilterTest, TheStoredTextLosesItsPunctuation)
{
    ORVAccountSiteSelectionArrayController controller;
    controller.setSearchString(QStringLiteral("Crédit, N.A."));
    EXPECT_EQ(controller.searchString(), QStringLiteral("Crédit NA"));
}

TEST(SiteSearchOrderTest, MatchPositionRankRelevanceAndLength)
{
    ORVAccountSiteSelectionArrayController controller;
    controller.setContent(catalogueSites());
    // BANK begins at 0 in s4, at 6 in s1 and s2, and at 14 in s3. Position outweighs rank, as s4
    // leads with rank 2 against 1, and the address match outweighs relevance, as s1 precedes s2
    // with 2 against 1.
    controller.setSearchString(QStringLiteral("bank"));
    // BANK OF THE WEST starts with the text; FIRST BANK and FIRST BANK CARDS have it at the same
    // place, and only the first has it in its address too; FIRST SAVINGS BANK has it later.
    EXPECT_EQ(arrangedIds(controller), (QStringList{"s4", "s1", "s2", "s3"}));

    // One organization, same positions: the lower relevance first, before any length.
    const SiteSpec relevances[] = {
        {"shorter", "Bank One", "https://x.example", "o", 1.0, 2.0, {}, {}},
        {"relevant", "Bank Longer", "https://y.example", "o", 1.0, 1.0, {}, {}},
    };
    const auto byRelevance =
        ORVAccountSiteSelectionArrayController::orderedSites({siteRecord(relevances[0]), siteRecord(relevances[1])}, QStringLiteral("BANK"),
                                                             {siteRecord(relevances[0]), siteRecord(relevances[1])});
    // An assertion rather than an expectation, since first() on an empty list is not allowed.
    ASSERT_EQ(byRelevance.size(), 2);
    EXPECT_EQ(byRelevance.first().siteId(), QStringLiteral("relevant"));

    // Same position in two organizations: the lower rank first, whatever the names.
    const SiteSpec ranked[] = {
        {"a", "Zeta Bank", "https://a.example", "high", 1.0, 5.0, {}, {}},
        {"b", "Alfa Bank", "https://b.example", "low", 2.0, 1.0, {}, {}},
    };
    // Passed in the reverse of the expected order, so returning the input unchanged would fail.
    // BANK is at 5 in both names, and rank 1 beats rank 2 although "b" has the lower relevance and
    // the earlier name.
    const QList<ORVCBankServicesSiteRecord> rankedSites{siteRecord(ranked[1]), siteRecord(ranked[0])};
    const auto ordered = ORVAccountSiteSelectionArrayController::orderedSites(rankedSites, QStringLiteral("BANK"), rankedSites);
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered.first().siteId(), QStringLiteral("a"));

    // One organization, same position and relevance: the shorter name first.
    const SiteSpec lengths[] = {
        {"long", "Bank Of Longer Name", "https://l.example", "o", 1.0, 1.0, {}, {}},
        {"short", "Bank Short", "https://s.example", "o", 1.0, 1.0, {}, {}},
    };
    // The longer name goes in first and is also alphabetically earlier, so only length, 10
    // characters against 19, puts "short" ahead.
    const QList<ORVCBankServicesSiteRecord> lengthSites{siteRecord(lengths[0]), siteRecord(lengths[1])};
    const auto byLength = ORVAccountSiteSelectionArrayController::orderedSites(lengthSites, QStringLiteral("BANK"), lengthSites);
    ASSERT_EQ(byLength.size(), 2);
    EXPECT_EQ(byLength.first().siteId(), QStringLiteral("short"));
}

// Sites A and B of one organization and C of another: as first written (relevance only within an
// organization, names across) B < A < C < B, which is no order. The key order must give one order
// from every starting order, and be asymmetric and transitive over all triples.
TEST(SiteSearchOrderTest, TheThreeSiteCycleHasOneOrder)
{
    const SiteSpec specs[] = {
        {"A", "Alpha", "https://a.example", "one", std::nullopt, 2.0, {}, {}},
        {"B", "Charlie", "https://b.example", "one", std::nullopt, 1.0, {}, {}},
        {"C", "Bravo", "https://c.example", "two", std::nullopt, 1.0, {}, {}},
        {"D", "Alpha", "https://d.example", "", std::nullopt, std::nullopt, {}, {}},
    };
    QList<ORVCBankServicesSiteRecord> sites;
    for (const SiteSpec& spec : specs)
        sites.append(siteRecord(spec));
    // Must start ascending: next_permutation stops after the last arrangement, so a sorted start
    // is what makes the loop visit all 24.
    QList<int> permutation{0, 1, 2, 3};
    std::optional<QStringList> first;
    do {
        QList<ORVCBankServicesSiteRecord> input;
        for (int index : permutation)
            input.append(sites.at(index));
        QStringList ids;
        // With no search text there is no match position, leaving organization, relevance and name
        // to decide.
        for (const auto& site : ORVAccountSiteSelectionArrayController::orderedSites(input, QString(), sites))
            ids.append(site.siteId());
        if (!first)
            first = ids;
        EXPECT_EQ(ids, *first);
    } while (std::next_permutation(permutation.begin(), permutation.end()));
    // Organization "one" (first site ALPHA) stays together, B (relevance 1) before A.
    EXPECT_EQ(first->indexOf(QStringLiteral("A")), first->indexOf(QStringLiteral("B")) + 1);

    // The order as a relation: before(x, y) when x comes first in the ordering of the pair.
    const auto before = [&](int x, int y) {
        // A site never precedes itself; the triple loop below relies on this, as it also runs with
        // equal indexes.
        if (x == y)
            return false;
        // The full list is passed even for a pair, because B and C alone do not show that
        // organization "one" also has ALPHA. As x is always given first, a tie left in input order
        // would make before(x, y) and before(y, x) both true and fail the check below.
        const auto pair = ORVAccountSiteSelectionArrayController::orderedSites({sites.at(x), sites.at(y)}, QString(), sites);
        return pair.first().siteId() == sites.at(x).siteId();
    };
    for (int x = 0; x < sites.size(); ++x) {
        for (int y = 0; y < sites.size(); ++y) {
            if (x != y) {
                EXPECT_NE(before(x, y), before(y, x)) << "exactly one of two sites comes first: " << x << y;
            }
            for (int z = 0; z < sites.size(); ++z) {
                if (before(x, y) && before(y, z)) {
                    EXPECT_TRUE(before(x, z)) << x << y << z;
                }
            }
        }
    }
}

TEST(SiteSearchRowTest, NamesAndAddresses)
{
    const SiteSpec upper{"u", "Upper", "HTTPS://www.bank.example", "", std::nullopt, std::nullopt, {}, {}};
    const SiteSpec plain{"p", "Plain", "http://a.b", "", std::nullopt, std::nullopt, {}, {}};
    EXPECT_EQ(siteSelectionURL(siteRecord(upper)), QStringLiteral("www.bank.example"));
    EXPECT_EQ(siteSelectionURL(siteRecord(plain)), QStringLiteral("a.b"));
    EXPECT_EQ(siteSelectionName(siteRecord(upper)), QStringLiteral("Upper"));
}

TEST(SiteAddressTest, ParsedNeverSearched)
{
    // A bare word gains both https and ".com", a dotted host just https, and an address that
    // already has http or https is kept as typed, capitals included. The colon of a port must not
    // be taken for a scheme. Blank text counts as accepted, with a value and no error.
    const std::pair<const char*, const char*> accepted[] = {
        {"mybank", "https://mybank.com"},
        {"www.bank.example/login", "https://www.bank.example/login"},
        {"HTTPS://Bank.Example", "HTTPS://Bank.Example"},
        {"http://bank.example", "http://bank.example"},
        {"  bank.example:8443 ", "https://bank.example:8443"},
        {"   ", ""},
    };
    for (const auto& [text, stored] : accepted) {
        orv::Error error;
        const auto value = ORVValidatedSiteAddress(QString::fromUtf8(text), &error);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_EQ(*value, QString::fromUtf8(stored)) << text;
        EXPECT_FALSE(error) << text;
    }
    for (const char* refused :
         {"javascript:alert(1)//http://x.com", "file:///etc/passwd?http://a.b", "ftp://a.b", "https://", "http:///path"}) {
        orv::Error error;
        EXPECT_FALSE(ORVValidatedSiteAddress(QString::fromUtf8(refused), &error).has_value()) << refused;
        EXPECT_EQ(error.code(), ORVAccountSiteAddressErrorCode) << refused;
        // The message text is carried as the error's domain, so rewording it breaks this check.
        EXPECT_EQ(error.domain(), QStringLiteral("Couldn't format string to URL")) << refused;
    }
}

} // namespace
