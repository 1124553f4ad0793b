#pragma once
// Reads the catalogue through one object context, always inside that context's perform calls.
// Answers are plain records, so callers on any thread can use them. Source ids and descriptors
// are bound as predicate arguments, never pasted into a query.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QUrl>

// A catalogue site as readers see it.
struct ORVCBankServicesSiteRecord {
    QString identifier;
    QString name;
    QUrl homeURL;
    QString organizationName;
    bool operator==(const ORVCBankServicesSiteRecord&) const = default;
};

struct ORVCBankServicesOutletRecord {
    QString provider;
    QString sourceType;
    bool operator==(const ORVCBankServicesOutletRecord&) const = default;
};

class ORV_BANK_SERVICES_EXPORT ORVCBankServicesObjectContext {
public:
    explicit ORVCBankServicesObjectContext(std::shared_ptr<orv::ManagedObjectContext> context) : m_context(std::move(context)) {}

    const std::shared_ptr<orv::ManagedObjectContext>& managedObjectContext() const { return m_context; }

    [[nodiscard]] std::optional<QList<ORVCBankServicesSiteRecord>> sites(orv::Error* error) const;
    [[nodiscard]] std::optional<QStringList> organizationNames(orv::Error* error) const;
    [[nodiscard]] std::optional<QList<ORVCBankServicesOutletRecord>> outlets(orv::Error* error) const;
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
};
