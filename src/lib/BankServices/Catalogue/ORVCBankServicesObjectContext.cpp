#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

namespace {

ORVCBankServicesSiteRecord catalogueSiteRecord(const orv::ManagedObject& site)
{
    ORVCBankServicesSiteRecord record;
    record.identifier = site.valueForKey(QStringLiteral("identifier")).toString();
    record.name = site.valueForKey(QStringLiteral("name")).toString();
    record.homeURL = QUrl(site.valueForKey(QStringLiteral("homeURL")).toString());
    if (const orv::ManagedObjectRef organization = site.objectForKey(QStringLiteral("organization")))
        record.organizationName = organization->valueForKey(QStringLiteral("name")).toString();
    return record;
}

// Every object of an entity in the context (store and memory), in a fixed order.
std::optional<QList<orv::ManagedObjectRef>> catalogueFetchAll(orv::ManagedObjectContext& context, const QString& entity,
                                                              const QString& sortKey, orv::Error* error)
{
    orv::FetchRequest request(entity);
    request.setSortDescriptors({orv::SortDescriptor(sortKey)});
    return context.executeFetchRequest(request, error);
}

} // namespace

std::optional<QList<ORVCBankServicesSiteRecord>> ORVCBankServicesObjectContext::sites(orv::Error* error) const
{
    std::optional<QList<ORVCBankServicesSiteRecord>> records;
    m_context->performAndWait([&] {
        const auto fetched = catalogueFetchAll(*m_context, QStringLiteral("Site"), QStringLiteral("name"), error);
        if (!fetched)
            return;
        records.emplace();
        for (const orv::ManagedObjectRef& site : *fetched)
            records->append(catalogueSiteRecord(*site));
    });
    return records;
}

std::optional<QStringList> ORVCBankServicesObjectContext::organizationNames(orv::Error* error) const
{
    std::optional<QStringList> names;
    m_context->performAndWait([&] {
        const auto fetched = catalogueFetchAll(*m_context, QStringLiteral("Organization"), QStringLiteral("name"), error);
        if (!fetched)
            return;
        names.emplace();
        for (const orv::ManagedObjectRef& organization : *fetched)
            names->append(organization->valueForKey(QStringLiteral("name")).toString());
    });
    return names;
}

std::optional<QList<ORVCBankServicesOutletRecord>> ORVCBankServicesObjectContext::outlets(orv::Error* error) const
{
    std::optional<QList<ORVCBankServicesOutletRecord>> records;
    m_context->performAndWait([&] {
        const auto fetched = catalogueFetchAll(*m_context, QStringLiteral("Outlet"), QStringLiteral("provider"), error);
        if (!fetched)
            return;
        records.emplace();
        for (const orv::ManagedObjectRef& outlet : *fetched)
            records->append({outlet->valueForKey(QStringLiteral("provider")).toString(),
                             outlet->valueForKey(QStringLiteral("sourceType")).toString()});
    });
    return records;
}

std::optional<ORVCBankServicesSiteRecord> ORVCBankServicesObjectContext::fetchSiteForOFXSourceId(const QString& sourceId) const
{
    return siteForDescriptor(QStringLiteral("ofx-") + sourceId);
}

std::optional<ORVCBankServicesSiteRecord> ORVCBankServicesObjectContext::fetchSiteForDirectAccessSourceId(const QString& sourceId) const
{
    return siteForDescriptor(QStringLiteral("directaccess-") + sourceId);
}

std::optional<ORVCBankServicesSiteRecord> ORVCBankServicesObjectContext::siteForDescriptor(const QString& descriptor) const
{
    std::optional<ORVCBankServicesSiteRecord> record;
    m_context->performAndWait([&] {
        const orv::ManagedObjectRef mapping = fetchSiteMappingInfoForDescriptor(descriptor, *m_context);
        const orv::ManagedObjectRef site = mapping ? mapping->objectForKey(QStringLiteral("site")) : nullptr;
        if (site)
            record = catalogueSiteRecord(*site);
    });
    return record;
}

orv::ManagedObjectRef ORVCBankServicesObjectContext::fetchSiteMappingInfoForDescriptor(const QString& descriptor,
                                                                                       orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(QStringLiteral("SiteMappingInfo"));
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("descriptor == %@"), {descriptor}));
    orv::Error ignored; // a failed look-up reads as no mapping
    const auto fetched = context.executeFetchRequest(request, &ignored);
    return fetched && !fetched->isEmpty() ? fetched->last() : nullptr;
}

orv::ManagedObjectRef ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(const QString& descriptor,
                                                                                         const orv::ManagedObjectRef& site)
{
    const auto context = site ? site->managedObjectContext() : nullptr;
    if (!context)
        return nullptr;
    orv::ManagedObjectRef mapping = context->insertNewObject(QStringLiteral("SiteMappingInfo"));
    if (!mapping || !mapping->setValueForKey(descriptor, QStringLiteral("descriptor")) || !mapping->setObjectForKey(site, QStringLiteral("site")))
        return nullptr;
    return mapping;
}

void ORVCBankServicesObjectContext::insertDefaultOutletsInContext(orv::ManagedObjectContext& context)
{
    orv::Error ignored;
    const auto existing = catalogueFetchAll(context, QStringLiteral("Outlet"), QStringLiteral("provider"), &ignored);
    QSet<QString> present;
    for (const orv::ManagedObjectRef& outlet : existing.value_or(QList<orv::ManagedObjectRef>()))
        present.insert(outlet->valueForKey(QStringLiteral("provider")).toString() + u'/' + outlet->valueForKey(QStringLiteral("sourceType")).toString());
    for (const QString& provider : {ORVCBankServicesOFXProvider, ORVCBankServicesDirectAccessProvider}) {
        for (const QString& sourceType : ORVCBankServicesSourceTypes()) {
            if (present.contains(provider + u'/' + sourceType))
                continue;
            const orv::ManagedObjectRef outlet = context.insertNewObject(QStringLiteral("Outlet"));
            if (!outlet || !outlet->setValueForKey(provider, QStringLiteral("provider")) || !outlet->setValueForKey(sourceType, QStringLiteral("sourceType")))
                continue; // the model always has these keys
        }
    }
}
