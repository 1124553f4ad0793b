#pragma once
// The catalogue sites the site search shows: filtered by the search text and ordered by how well
// each site matches it. Plain C++ over the catalogue's records, rebuilt on every change of the
// text; the step's item model shows `arrangedSites()`.
//
// Filter: the words of the text (upper case, without punctuation) must all occur in a site's
// canonical name, or the whole text in its canonical address. With `seachForOFX` the word "OFX"
// keeps only sites with an OFX outlet (regular or beta); with `seachForBeta` the word "BETA" keeps
// only sites with a beta outlet. A text of blanks filters nothing.
//
// Order: one key per site, so the order is total and the same whatever order the sites came in:
// where the text starts in the canonical name (not found last), then in the canonical address,
// then the organization's rank (none counts as 0), then the organization (the canonical name of
// its first site, then its id; a site without organization stands alone), then relevance (none
// counts as 0), then the canonical name's length, then the canonical name, then the site id.
// With an empty text only organization, relevance and name count. Relevance thus orders only the
// sites of one organization, which stay together.

#include "OnlineBanking/Presenters/ORVAccountSiteSearch.h"

#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"

#include <QList>
#include <QString>

class ORVAccountSiteSelectionArrayController {
public:
    void setContent(QList<ORVCBankServicesSiteRecord> sites);
    const QList<ORVCBankServicesSiteRecord>& content() const { return m_content; }

    // The text without its punctuation (what the ordering uses).
    QString searchString() const { return m_searchString; }
    void setSearchString(const QString& text);

    bool seachForOFX() const { return m_searchForOFX; }
    void setSeachForOFX(bool search);
    bool seachForBeta() const { return m_searchForBeta; }
    void setSeachForBeta(bool search);

    // The filtered content in its order.
    const QList<ORVCBankServicesSiteRecord>& arrangedSites() const { return m_arranged; }

    // The ordering on its own, for the sites given and the search text (punctuation-free); an
    // organization's first site is its first by canonical name among the catalogue's sites (all
    // sites shown, not only those that pass the filter, so a site's key never depends on others).
    static QList<ORVCBankServicesSiteRecord> orderedSites(QList<ORVCBankServicesSiteRecord> sites, const QString& searchText,
                                                          const QList<ORVCBankServicesSiteRecord>& catalogue);

    // The sites the search may show (its content): the organization's sites by canonical name
    // when an organization is given, else all the catalogue's sites by canonical name then
    // relevance; with `hideBetaOnlySites` those with beta outlets and no regular one are left out.
    static QList<ORVCBankServicesSiteRecord> sitesToShow(const ORVCBankServicesObjectContext& catalogue, const QString& organizationId,
                                                         bool hideBetaOnlySites);

private:
    // The search text as the filter reads it.
    struct Query {
        QString upper;
        QStringList words;
        bool ofx = false;
        bool beta = false;
    };
    Query query() const;
    static bool matches(const ORVCBankServicesSiteRecord& site, const Query& query);
    void rearrange();

    QList<ORVCBankServicesSiteRecord> m_content;
    QList<ORVCBankServicesSiteRecord> m_arranged;
    QString m_text; // as given
    QString m_searchString; // without punctuation
    bool m_searchForOFX = false;
    bool m_searchForBeta = false;
};

// What a row of the site list shows: the site's name, and its address without a leading
// "https://" and then without a leading "http://" (either in any case).
QString siteSelectionName(const ORVCBankServicesSiteRecord& site);
QString siteSelectionURL(const ORVCBankServicesSiteRecord& site);

// The ways the site can be connected (see ORVAccountSiteOfferForId); none for no site.
ORVAccountSiteOffer ORVAccountSiteOfferForSite(const std::optional<ORVCBankServicesSiteRecord>& site, bool showOFXSites,
                                               bool showBetaSites);
