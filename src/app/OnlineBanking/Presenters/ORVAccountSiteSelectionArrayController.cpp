/*
 * Filters and sorts the institution catalogue's sites for a search text, and works out how a
 * single site can be connected. A change of the content, the text or a flag ends in rearrange(),
 * which reads the text into a Query, keeps the records that match and has orderedSites() sort
 * them. The unfiltered content stays beside the arranged list, so a shorter text brings sites back
 * without another catalogue read. sitesToShow() picks the records meant for setContent() and, like
 * the ordering and the offer, depends on its arguments alone.
 */
#include "OnlineBanking/Presenters/ORVAccountSiteSelectionArrayController.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <tuple>

namespace {

// Drops Unicode punctuation only: "A.T.&T" becomes "ATT", while "+" and "$" count as symbols and
// stay. Case and blanks are left as typed.
QString withoutPunctuation(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar character : text) {
        if (!character.isPunct())
            kept.append(character);
    }
    return kept;
}

// Not found becomes INT_MAX because -1 would sort before every real match. For "BANK", "BANK ONE"
// gives 0 and "FIRST BANK" gives 6.
int matchPosition(const QString& canonical, const QString& searchText)
{
    const qsizetype position = canonical.indexOf(searchText);
    return position < 0 ? INT_MAX : static_cast<int>(position);
}

// The sort key of one site; see the header for the order of its parts.
struct SiteOrderKey {
    // The two positions, the rank and the name length keep their zeros for an empty search text,
    // so they tie and the organization decides.
    int namePosition = 0;
    int urlPosition = 0;
    double rank = 0;
    QString organizationFirstName;
    QString organizationKey;
    double relevance = 0;
    qsizetype nameLength = 0;
    QString canonicalName;
    QString siteId;

    // The tuple compares member by member in the order written here, so moving a name changes the
    // sort. It holds references into the key and must not outlive it.
    auto tied() const
    {
        return std::tie(namePosition, urlPosition, rank, organizationFirstName, organizationKey, relevance, nameLength, canonicalName,
                        siteId);
    }
};

} // namespace

void ORVAccountSiteSelectionArrayController::setContent(QList<ORVCBankServicesSiteRecord> sites)
{
    m_content = std::move(sites);
    rearrange();
}

void ORVAccountSiteSelectionArrayController::setSearchString(const QString& text)
{
    // The raw text is compared, not the stripped one, because query() splits the raw text into
    // words.
    if (text == m_text)
        return;
    m_text = text;
    m_searchString = withoutPunctuation(text);
    rearrange();
}

void ORVAccountSiteSelectionArrayController::setSeachForOFX(bool search)
{
    m_searchForOFX = search;
    rearrange();
}

void ORVAccountSiteSelectionArrayController::setSeachForBeta(bool search)
{
    m_searchForBeta = search;
    rearrange();
}

ORVAccountSiteSelectionArrayController::Query ORVAccountSiteSelectionArrayController::query() const
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    Query made;
    made.upper = ORVCBankServicesCanonicalText(m_text);
    // With the OFX flag on, "chase ofx" gives the word CHASE and sets ofx; with it off, both stay
    // ordinary words. A word that folds to nothing is dropped, as an empty word would match every
    // name.
    for (const QString& word : m_text.split(whitespace, Qt::SkipEmptyParts)) {
        const QString canonical = ORVCBankServicesCanonicalText(word);
        if (m_searchForOFX && canonical == u"OFX")
            made.ofx = true;
        else if (m_searchForBeta && canonical == u"BETA")
            made.beta = true;
        else if (!canonical.isEmpty())
            made.words.append(canonical);
    }
    return made;
}

bool ORVAccountSiteSelectionArrayController::matches(const ORVCBankServicesSiteRecord& site, const Query& query)
{
    if (!query.words.isEmpty()) {
        // Words match as substrings and in any order: "UNION FIRST" finds "FIRST UNION BANK".
        const bool allInName =
            std::all_of(query.words.begin(), query.words.end(), [&](const QString& word) { return site.canonicalName.contains(word); });
        if (!allInName && !site.canonicalURL.contains(query.upper))
            return false;
    }
    if (query.ofx && !site.hasOutletOfProvider(ORVCBankServicesOFXProvider) && !site.hasBetaOutletOfProvider(ORVCBankServicesOFXProvider))
        return false;
    if (query.beta && site.betaOutlets.isEmpty())
        return false;
    return true;
}

void ORVAccountSiteSelectionArrayController::rearrange()
{
    // The text is folded once, not once per site.
    const Query current = query();
    QList<ORVCBankServicesSiteRecord> filtered;
    for (const ORVCBankServicesSiteRecord& site : m_content) {
        if (matches(site, current))
            filtered.append(site);
    }
    // The whole content goes along as the catalogue, so an organization keeps its place even when
    // the site that names it is filtered out.
    m_arranged = orderedSites(std::move(filtered), m_searchString, m_content);
}

QList<ORVCBankServicesSiteRecord> ORVAccountSiteSelectionArrayController::orderedSites(QList<ORVCBankServicesSiteRecord> sites,
                                                                                       const QString& searchText,
                                                                                       const QList<ORVCBankServicesSiteRecord>& catalogue)
{
    // Folded the same way as the records' canonical fields, otherwise the positions below would
    // not be comparable.
    const QString search = ORVCBankServicesCanonicalText(searchText);
    QHash<QString, QString> firstNameOfOrganization;
    // Finds the lowest canonical name of each organization in one pass, whatever order the sites
    // come in.
    for (const ORVCBankServicesSiteRecord& site : catalogue) {
        if (site.organizationId.isEmpty())
            continue;
        auto found = firstNameOfOrganization.find(site.organizationId);
        if (found == firstNameOfOrganization.end())
            firstNameOfOrganization.insert(site.organizationId, site.canonicalName);
        else if (site.canonicalName < *found)
            *found = site.canonicalName;
    }
    QList<std::pair<SiteOrderKey, qsizetype>> keys;
    keys.reserve(sites.size());
    for (qsizetype index = 0; index < sites.size(); ++index) {
        const ORVCBankServicesSiteRecord& site = sites.at(index);
        SiteOrderKey key;
        const bool alone = site.organizationId.isEmpty();
        // An organization absent from `catalogue` gets an empty name here and so sorts ahead of
        // named ones.
        key.organizationFirstName = alone ? site.canonicalName : firstNameOfOrganization.value(site.organizationId);
        // The prefixes keep a lone site apart from an organization whose id happens to equal the
        // site's.
        key.organizationKey = alone ? QStringLiteral("site:") + site.identifier : QStringLiteral("organization:") + site.organizationId;
        key.relevance = site.relevance.value_or(0);
        key.canonicalName = site.canonicalName;
        key.siteId = site.identifier;
        if (!search.isEmpty()) {
            key.namePosition = matchPosition(site.canonicalName, search);
            key.urlPosition = matchPosition(site.canonicalURL, search);
            // Ranks sort ascending, so a site without a rank comes before one with a positive
            // rank.
            key.rank = site.organizationRank.value_or(0);
            key.nameLength = site.canonicalName.size();
        }
        keys.append({std::move(key), index});
    }
    // Only indices are sorted. Equal keys need equal site ids, and such duplicates keep the order
    // they came in.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& left, const auto& right) { return left.first.tied() < right.first.tied(); });
    QList<ORVCBankServicesSiteRecord> ordered;
    ordered.reserve(sites.size());
    // Each index occurs once among the keys, so no record is moved from twice.
    for (const auto& [key, index] : keys)
        ordered.append(std::move(sites[index]));
    return ordered;
}

QString siteSelectionName(const ORVCBankServicesSiteRecord& site)
{
    return site.name;
}

QString siteSelectionURL(const ORVCBankServicesSiteRecord& site)
{
    QString text = site.url();
    for (const QLatin1StringView scheme : {QLatin1StringView("https://"), QLatin1StringView("http://")}) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            text.remove(0, scheme.size());
    }
    return text;
}

QList<ORVCBankServicesSiteRecord> ORVAccountSiteSelectionArrayController::sitesToShow(const ORVCBankServicesObjectContext& catalogue,
                                                                                      const QString& organizationId, bool hideBetaOnlySites)
{
    if (!organizationId.isEmpty()) {
        const auto organization = catalogue.organizationForId(organizationId);
        return organization ? organization->sortedSites : QList<ORVCBankServicesSiteRecord>();
    }
    QList<ORVCBankServicesSiteRecord> sites = catalogue.sortedSites();
    // A site with no outlets of either kind stays in the list.
    if (hideBetaOnlySites)
        sites.removeIf([](const ORVCBankServicesSiteRecord& site) { return site.outlets.isEmpty() && !site.betaOutlets.isEmpty(); });
    return sites;
}

ORVAccountSiteOffer ORVAccountSiteOfferForSite(const std::optional<ORVCBankServicesSiteRecord>& site, bool showOFXSites, bool showBetaSites)
{
    ORVAccountSiteOffer offer;
    if (!site)
        return offer;
    offer.known = true;
    offer.siteName = site->name;
    // A site whose only OFX outlet is in beta is known, yet offers OFX only when both flags are
    // set.
    const auto offers = [&](const QString& provider) {
        return site->hasOutletOfProvider(provider) || (showBetaSites && site->hasBetaOutletOfProvider(provider));
    };
    offer.directAccess = offers(ORVCBankServicesDirectAccessProvider);
    offer.ofx = showOFXSites && offers(ORVCBankServicesOFXProvider);
    return offer;
}
