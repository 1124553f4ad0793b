#pragma once
// Reads the catalogue through one object context, always inside that context's perform calls.
// Answers are plain records, so callers on any thread can use them. Source ids and descriptors
// are bound as predicate arguments, never pasted into a query.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QMutex>
#include <QUrl>

#include <optional>

struct ORVCBankServicesOutletRecord {
    QString provider;
    QString sourceType;
    bool operator==(const ORVCBankServicesOutletRecord&) const = default;
};

// A catalogue site as readers see it. The canonical texts are made when the record is read.
struct ORV_BANK_SERVICES_EXPORT ORVCBankServicesSiteRecord {
    QString identifier;
    QString name;
    QUrl homeURL;
    QString organizationName;
    QString organizationId;
    std::optional<double> organizationRank; // absent when the organization has none
    QString canonicalName;
    QString canonicalURL;
    std::optional<double> relevance;
    QList<ORVCBankServicesOutletRecord> outlets; // by provider, then source type
    QList<ORVCBankServicesOutletRecord> betaOutlets; // the same
    bool operator==(const ORVCBankServicesSiteRecord&) const = default;

    QString siteId() const { return identifier; }
    QString url() const { return homeURL.toString(); }
    bool hasOutletOfProvider(const QString& provider) const;
    bool hasBetaOutletOfProvider(const QString& provider) const;
};

struct ORVCBankServicesOrganizationRecord {
    QString identifier;
    QString name;
    std::optional<double> rank;
    QList<ORVCBankServicesSiteRecord> sortedSites; // by canonical name
};

// The text as the catalogue compares it: diacritics and width folded, punctuation removed,
// whitespace trimmed, upper case (en_US).
ORV_BANK_SERVICES_EXPORT QString ORVCBankServicesCanonicalText(const QString& text);

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesObjectContext {
public:
    explicit ORVCBankServicesObjectContext(std::shared_ptr<orv::ManagedObjectContext> context) : m_context(std::move(context)) {}

    const std::shared_ptr<orv::ManagedObjectContext>& managedObjectContext() const { return m_context; }

    [[nodiscard]] std::optional<QList<ORVCBankServicesSiteRecord>> sites(orv::Error* error) const;
    [[nodiscard]] std::optional<QStringList> organizationNames(orv::Error* error) const;
    [[nodiscard]] std::optional<QList<ORVCBankServicesOutletRecord>> outlets(orv::Error* error) const;
    // Every site by canonical name, then relevance (missing counts as 0); kept once a fetch gave
    // sites. Empty when the fetch fails.
    QList<ORVCBankServicesSiteRecord> sortedSites() const;
    std::optional<ORVCBankServicesSiteRecord> siteForId(const QString& siteId) const;
    std::optional<ORVCBankServicesOrganizationRecord> organizationForId(const QString& organizationId) const;
    // The sites with a direct-access outlet whose canonical name contains the folded text (all of
    // them for an empty text), by canonical name then relevance.
    QList<ORVCBankServicesSiteRecord> orderedDirectAccessSitesMatchingString(const QString& text) const;
    // The site mapped to "ofx-<id>" or "directaccess-<id>"; absent when none is.
    std::optional<ORVCBankServicesSiteRecord> fetchSiteForOFXSourceId(const QString& sourceId) const;
    std::optional<ORVCBankServicesSiteRecord> fetchSiteForDirectAccessSourceId(const QString& sourceId) const;

    // Inside the context's queue: the descriptor's mapping record (the last one the store gives)
    // or null when there is none or the fetch fails.
    static orv::ManagedObjectRef fetchSiteMappingInfoForDescriptor(const QString& descriptor, orv::ManagedObjectContext& context);
    // Inside the context's queue: a new mapping record for the site, in the site's context.
    static orv::ManagedObjectRef insertSiteMappingInfoWithDescriptor(const QString& descriptor, const orv::ManagedObjectRef& site);
    // Inside the context's queue: one outlet per provider (OFX, direct access) and source type.
    static void insertDefaultOutletsInContext(orv::ManagedObjectContext& context);

private:
    std::optional<ORVCBankServicesSiteRecord> siteForDescriptor(const QString& descriptor) const;

    std::shared_ptr<orv::ManagedObjectContext> m_context;
    mutable QMutex m_sortedSitesMutex;
    mutable QList<ORVCBankServicesSiteRecord> m_sortedSites;
};
