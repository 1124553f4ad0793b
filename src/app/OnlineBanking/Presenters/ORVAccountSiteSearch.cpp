/*
 * Searches the bank catalogue's sites and keeps a plain list of rows for display. loadSites()
 * opens a catalogue context and fills the controller; the setters change the controller's search,
 * and each then calls rebuildRows(), because the rows are copies that do not follow the controller
 * by themselves. A separate function looks up a single site by id and works out what it offers.
 */
#include "OnlineBanking/Presenters/ORVAccountSiteSearch.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVAccountSiteSelectionArrayController.h"

#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"

// The controller is declared after the context, so it is destroyed first and its records go before
// the context does.
struct ORVAccountSiteSearch::Catalogue {
    std::shared_ptr<ORVCBankServicesObjectContext> context;
    ORVAccountSiteSelectionArrayController controller;
};

ORVAccountSiteSearch::ORVAccountSiteSearch() : m_catalogue(std::make_unique<Catalogue>()) {}

ORVAccountSiteSearch::~ORVAccountSiteSearch() = default;

void ORVAccountSiteSearch::loadSites(const QString& organizationId, bool hideBetaOnlySites)
{
    m_catalogue->context = ORVOnlineBankingModule::makeCatalogueContext();
    // Without a catalogue the list is empty, so rows from an earlier load are cleared too.
    const QList<ORVCBankServicesSiteRecord> sites = m_catalogue->context
        ? ORVAccountSiteSelectionArrayController::sitesToShow(*m_catalogue->context, organizationId, hideBetaOnlySites)
        : QList<ORVCBankServicesSiteRecord>();
    // The count covers the sites handed to the controller, before its search narrows them, and so
    // need not equal the number of rows.
    m_siteCount = sites.size();
    m_catalogue->controller.setContent(sites);
    rebuildRows();
}

void ORVAccountSiteSearch::clear()
{
    m_catalogue->context.reset();
    m_catalogue->controller.setContent({});
    m_rows.clear();
    m_siteCount = 0;
}

bool ORVAccountSiteSearch::hasCatalogue() const
{
    return m_catalogue->context != nullptr;
}

void ORVAccountSiteSearch::setSeachForOFX(bool search)
{
    m_catalogue->controller.setSeachForOFX(search);
    rebuildRows();
}

void ORVAccountSiteSearch::setSeachForBeta(bool search)
{
    m_catalogue->controller.setSeachForBeta(search);
    rebuildRows();
}

void ORVAccountSiteSearch::setSearchString(const QString& text)
{
    m_catalogue->controller.setSearchString(text);
    rebuildRows();
}

QString ORVAccountSiteSearch::searchString() const
{
    return m_catalogue->controller.searchString();
}

void ORVAccountSiteSearch::rebuildRows()
{
    m_rows.clear();
    const QList<ORVCBankServicesSiteRecord>& arranged = m_catalogue->controller.arrangedSites();
    m_rows.reserve(arranged.size());
    for (const ORVCBankServicesSiteRecord& site : arranged)
        m_rows.append({site.siteId(), siteSelectionName(site), siteSelectionURL(site)});
}

ORVAccountSiteOffer ORVAccountSiteOfferForId(const QString& siteId, bool showOFXSites, bool showBetaSites)
{
    // An empty id opens no catalogue. That case, a missing catalogue and an unknown id all reach
    // the offer function as no site, so it alone decides the answer for them.
    const auto catalogue = siteId.isEmpty() ? nullptr : ORVOnlineBankingModule::makeCatalogueContext();
    return ORVAccountSiteOfferForSite(catalogue ? catalogue->siteForId(siteId) : std::nullopt, showOFXSites, showBetaSites);
}
