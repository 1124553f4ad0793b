#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "platform/predicate/StringFolding.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"

#include <QLocale>

#include <algorithm>

namespace {

std::optional<double> catalogueNumber(const orv::ManagedObject& object, const QString& key)
{
    const QVariant value = object.valueForKey(key);
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return value.isValid() && !value.isNull() && isNumber ? std::optional<double>(number) : std::nullopt;
}

QList<ORVCBankServicesOutletRecord> catalogueOutletRecords(const orv::ManagedObject& site, const QString& key)
{
    QList<ORVCBankServicesOutletRecord> outlets;
    for (const orv::ManagedObjectRef& outlet : site.objectsForKey(key))
        outlets.append(
            {outlet->valueForKey(QStringLiteral("provider")).toString(), outlet->valueForKey(QStringLiteral("sourceType")).toString()});
    std::sort(outlets.begin(), outlets.end(), [](const auto& left, const auto& right) {
        return std::tie(left.provider, left.sourceType) < std::tie(right.provider, right.sourceType);
    });
    return outlets;
}

ORVCBankServicesSiteRecord catalogueSiteRecord(const orv::ManagedObject& site)
{
    ORVCBankServicesSiteRecord record;
    record.identifier = site.valueForKey(QStringLiteral("identifier")).toString();
    record.name = site.valueForKey(QStringLiteral("name")).toString();
    record.homeURL = QUrl(site.valueForKey(QStringLiteral("homeURL")).toString());
    record.canonicalName = ORVCBankServicesCanonicalText(record.name);
    record.canonicalURL = ORVCBankServicesCanonicalText(site.valueForKey(QStringLiteral("homeURL")).toString());
    record.relevance = catalogueNumber(site, QStringLiteral("relevance"));
    record.outlets = catalogueOutletRecords(site, QStringLiteral("outlets"));
    record.betaOutlets = catalogueOutletRecords(site, QStringLiteral("betaOutlets"));
    if (const orv::ManagedObjectRef organization = site.objectForKey(QStringLiteral("organization"))) {
        record.organizationName = organization->valueForKey(QStringLiteral("name")).toString();
        record.organizationId = organization->valueForKey(QStringLiteral("identifier")).toString();
        record.organizationRank = catalogueNumber(*organization, QStringLiteral("rank"));
    }
    return record;
}

// By canonical name, then relevance (missing counts as 0), then identifier so that equal
// names and relevances still come in one order.
void sortByCanonicalNameThenRelevance(QList<ORVCBankServicesSiteRecord>& sites)
{
    std::stable_sort(sites.begin(), sites.end(), [](const ORVCBankServicesSiteRecord& left, const ORVCBankServicesSiteRecord& right) {
        const int names = left.canonicalName.compare(right.canonicalName);
        if (names != 0)
            return names < 0;
        return left.relevance.value_or(0) < right.relevance.value_or(0);
    });
}

bool hasProvider(const QList<ORVCBankServicesOutletRecord>& outlets, const QString& provider)
{
    return std::any_of(outlets.begin(), outlets.end(), [&](const auto& outlet) { return outlet.provider == provider; });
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

QString ORVCBankServicesCanonicalText(const QString& text)
{
    // Width first (compatibility forms such as full-width letters), then the diacritics.
    const QString narrow = text.normalized(QString::NormalizationForm_KC);
    const QString plain = orv::foldedString(narrow, orv::DiacriticInsensitivePredicateOption);
    QString kept;
    kept.reserve(plain.size());
    for (const QChar character : plain) {
        if (!character.isPunct())
            kept.append(character);
    }
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toUpper(kept.trimmed());
}

bool ORVCBankServicesSiteRecord::hasOutletOfProvider(const QString& provider) const
{
    return hasProvider(outlets, provider);
}

bool ORVCBankServicesSiteRecord::hasBetaOutletOfProvider(const QString& provider) const
{
    return hasProvider(betaOutlets, provider);
}

QList<ORVCBankServicesSiteRecord> ORVCBankServicesObjectContext::sortedSites() const
{
    {
        QMutexLocker locker(&m_sortedSitesMutex);
        if (!m_sortedSites.isEmpty())
            return m_sortedSites;
    }
    orv::Error ignored; // a failed fetch reads as no sites, and is tried again next time
    QList<ORVCBankServicesSiteRecord> fetched = sites(&ignored).value_or(QList<ORVCBankServicesSiteRecord>());
    sortByCanonicalNameThenRelevance(fetched);
    QMutexLocker locker(&m_sortedSitesMutex);
    m_sortedSites = fetched;
    return fetched;
}

std::optional<ORVCBankServicesSiteRecord> ORVCBankServicesObjectContext::siteForId(const QString& siteId) const
{
    std::optional<ORVCBankServicesSiteRecord> record;
    m_context->performAndWait([&] {
        orv::FetchRequest request(QStringLiteral("Site"));
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("identifier == %@"), {siteId}));
        orv::Error ignored; // a failed look-up reads as an unknown site
        const auto fetched = m_context->executeFetchRequest(request, &ignored);
        if (fetched && !fetched->isEmpty())
            record = catalogueSiteRecord(*fetched->first());
    });
    return record;
}

std::optional<ORVCBankServicesOrganizationRecord> ORVCBankServicesObjectContext::organizationForId(const QString& organizationId) const
{
    std::optional<ORVCBankServicesOrganizationRecord> record;
    m_context->performAndWait([&] {
        orv::FetchRequest request(QStringLiteral("Organization"));
        request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("identifier == %@"), {organizationId}));
        orv::Error ignored; // a failed look-up reads as an unknown organization
        const auto fetched = m_context->executeFetchRequest(request, &ignored);
        if (!fetched || fetched->isEmpty())
            return;
        const orv::ManagedObjectRef organization = fetched->first();
        record.emplace();
        record->identifier = organization->valueForKey(QStringLiteral("identifier")).toString();
        record->name = organization->valueForKey(QStringLiteral("name")).toString();
        record->rank = catalogueNumber(*organization, QStringLiteral("rank"));
        for (const orv::ManagedObjectRef& site : organization->objectsForKey(QStringLiteral("sites")))
            record->sortedSites.append(catalogueSiteRecord(*site));
        std::stable_sort(record->sortedSites.begin(), record->sortedSites.end(),
                         [](const auto& left, const auto& right) { return left.canonicalName < right.canonicalName; });
    });
    return record;
}

QList<ORVCBankServicesSiteRecord> ORVCBankServicesObjectContext::orderedDirectAccessSitesMatchingString(const QString& text) const
{
    QList<ORVCBankServicesSiteRecord> matching;
    m_context->performAndWait([&] {
        orv::FetchRequest request(QStringLiteral("Site"));
        request.setPredicate(
            orv::Predicate::predicateWithFormat(QStringLiteral("ANY outlets.provider == %@"), {ORVCBankServicesDirectAccessProvider}));
        orv::Error ignored; // a failed fetch reads as no sites
        for (const orv::ManagedObjectRef& site : m_context->executeFetchRequest(request, &ignored).value_or(QList<orv::ManagedObjectRef>()))
            matching.append(catalogueSiteRecord(*site));
    });
    const QString folded = ORVCBankServicesCanonicalText(text);
    if (!folded.isEmpty())
        matching.removeIf([&](const ORVCBankServicesSiteRecord& site) { return !site.canonicalName.contains(folded); });
    sortByCanonicalNameThenRelevance(matching);
    return matching;
}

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
            records->append(
                {outlet->valueForKey(QStringLiteral("provider")).toString(), outlet->valueForKey(QStringLiteral("sourceType")).toString()});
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
    if (!mapping || !mapping->setValueForKey(descriptor, QStringLiteral("descriptor"))
        || !mapping->setObjectForKey(site, QStringLiteral("site")))
        return nullptr;
    return mapping;
}

void ORVCBankServicesObjectContext::insertDefaultOutletsInContext(orv::ManagedObjectContext& context)
{
    orv::Error ignored;
    const auto existing = catalogueFetchAll(context, QStringLiteral("Outlet"), QStringLiteral("provider"), &ignored);
    QSet<QString> present;
    for (const orv::ManagedObjectRef& outlet : existing.value_or(QList<orv::ManagedObjectRef>()))
        present.insert(outlet->valueForKey(QStringLiteral("provider")).toString() + u'/'
                       + outlet->valueForKey(QStringLiteral("sourceType")).toString());
    for (const QString& provider : {ORVCBankServicesOFXProvider, ORVCBankServicesDirectAccessProvider}) {
        for (const QString& sourceType : ORVCBankServicesSourceTypes()) {
            if (present.contains(provider + u'/' + sourceType))
                continue;
            const orv::ManagedObjectRef outlet = context.insertNewObject(QStringLiteral("Outlet"));
            if (!outlet || !outlet->setValueForKey(provider, QStringLiteral("provider"))
                || !outlet->setValueForKey(sourceType, QStringLiteral("sourceType")))
                continue; // the model always has these keys
        }
    }
}
