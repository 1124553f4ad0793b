#pragma once
// What the steps of finding the bank read of the institution catalogue, as plain rows and flags
// (the steps never see the catalogue's records):
// - ORVAccountSiteSearch: the sites the site search may show, filtered and ordered by the search
//   text (Presenters/ORVAccountSiteSelectionArrayController), read from a new catalogue context
//   each time the step loads its screen;
// - ORVAccountSiteOffer: the ways a chosen site can be connected.
#include <QList>
#include <QString>

#include <memory>

// One row of the site table.
struct ORVAccountSiteRow {
    QString siteId;
    QString name; // siteSelectionName
    QString address; // siteSelectionURL
    bool operator==(const ORVAccountSiteRow&) const = default;
};

class ORVAccountSiteSearch {
public:
    ORVAccountSiteSearch();
    ~ORVAccountSiteSearch();
    ORVAccountSiteSearch(const ORVAccountSiteSearch&) = delete;
    ORVAccountSiteSearch& operator=(const ORVAccountSiteSearch&) = delete;

    // Reads the catalogue anew: the sites of the organization when one is given (none for an
    // organization the catalogue does not know), else every site; with `hideBetaOnlySites` the
    // sites whose every outlet is in beta are left out. An unreadable or missing catalogue gives
    // no sites.
    void loadSites(const QString& organizationId, bool hideBetaOnlySites);
    // Drops the catalogue context and the sites.
    void clear();
    bool hasCatalogue() const;
    // The sites loaded, before the search text filters them (none for an empty catalogue).
    qsizetype siteCount() const { return m_siteCount; }

    void setSeachForOFX(bool search);
    void setSeachForBeta(bool search);
    // The text as typed; the ordering uses it without punctuation.
    void setSearchString(const QString& text);
    QString searchString() const;

    // The sites that pass the filter, in their order.
    const QList<ORVAccountSiteRow>& arrangedRows() const { return m_rows; }

private:
    void rebuildRows();

    struct Catalogue;
    std::unique_ptr<Catalogue> m_catalogue;
    QList<ORVAccountSiteRow> m_rows;
    qsizetype m_siteCount = 0;
};

// How a catalogue site can be connected, by the outlets it offers.
struct ORVAccountSiteOffer {
    bool known = false; // the catalogue knows the site
    QString siteName;
    bool directAccess = false;
    bool ofx = false;
};

// Direct access when an outlet is a direct-access one; OFX when `showOFXSites` and an outlet is
// an OFX one; with `showBetaSites` the beta outlets count as well. An unknown site offers nothing.
ORVAccountSiteOffer ORVAccountSiteOfferForId(const QString& siteId, bool showOFXSites, bool showBetaSites);
