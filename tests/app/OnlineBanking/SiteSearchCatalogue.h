#pragma once
// The small catalogue the tests of finding the bank search: three organizations (ranks 1 and 2,
// one without rank) and eight sites with OFX, direct-access and beta outlets, one of them of no
// organization; First Bank's OFX sources 2001 and 2002 are mapped to it. Written as a catalogue file with the catalogue's own model.
#include "support/CatalogueFixture.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"

namespace orvtest {

inline CatalogueFixture siteSearchCatalogue()
{
    const CatalogueFixtureOutlet ofx{ORVCBankServicesOFXProvider, ORVCBankServicesBankSourceType};
    const CatalogueFixtureOutlet direct{ORVCBankServicesDirectAccessProvider, ORVCBankServicesBankSourceType};
    CatalogueFixture fixture;
    fixture.organizations = {
        {QStringLiteral("o1"), QStringLiteral("First Group"), 1.0},
        {QStringLiteral("o2"), QStringLiteral("Western Group"), 2.0},
        {QStringLiteral("o3"), QStringLiteral("Credit Group"), std::nullopt},
    };
    const auto site = [](const char* id, const char* name, const char* url, const char* organization, std::optional<double> relevance,
                         QList<CatalogueFixtureOutlet> outlets, QList<CatalogueFixtureOutlet> betaOutlets) {
        return CatalogueFixtureSite{QString::fromUtf8(id),
                                    QString::fromUtf8(name),
                                    QString::fromUtf8(url),
                                    QString::fromUtf8(organization),
                                    relevance,
                                    std::move(outlets),
                                    std::move(betaOutlets),
                                    {}};
    };
    fixture.sites = {
        site("s1", "First Bank", "https://www.firstbank.example", "o1", 2.0, {ofx, direct}, {}),
        site("s2", "First Bank Cards", "https://cards.example", "o1", 1.0, {direct}, {}),
        site("s3", "First Savings Bank", "https://savings.example", "o1", 1.0, {}, {ofx}),
        site("s4", "Bank of the West", "https://www.west.example", "o2", std::nullopt, {direct}, {}),
        site("s5", "West First Credit", "http://wfc.example", "o2", 3.0, {}, {direct}),
        site("s6", "Cr\u00e9dit Agricole, N.A.", "https://credit.example", "o3", 1.0, {ofx}, {}),
        site("s7", "OFX Direct Union", "https://union.example", "o3", 2.0, {direct}, {}),
        site("s8", "Lone Credit Union", "https://lone.example", "", std::nullopt, {}, {}),
    };
    // First Bank's OFX sources, by which downloads find its connections.
    fixture.sites[0].descriptors = {QStringLiteral("ofx-2001"), QStringLiteral("ofx-2002")};
    return fixture;
}

} // namespace orvtest
