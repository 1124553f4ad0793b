#include "Accounting/Reports/Model/ORVCAccountingReport.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Model/ORVCAccountingReportNameCollation.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/PropertyList.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

using reportSlots = ORVCAccountingReport;
constexpr ORVCAccountingStoredKey reportKeys[] = {
    {reportSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {reportSlots::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {reportSlots::TypeSlot, u"pType", orv::BoundKeyKind::String, u"type"},
    {reportSlots::ConfigurationSlot, u"pConfiguration", orv::BoundKeyKind::Binary, nullptr},
    {reportSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {reportSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
};
static_assert(orvcStoredKeysFollowSlots(reportKeys, ORVCAccountingManagedObject::SlotCount, reportSlots::SlotCount));

orv::Error reportModelError(qint64 code)
{
    return orv::Error(kORVAccountModelErrorsDomain, code);
}

void reportLogFailure(const char* what, const orv::Error& failure)
{
    ORVFLog("Report: could not %1: %2", QString::fromUtf8(what), failure.debugDescription());
}

// The reports the predicate selects, by name in the localised standard order; null when the fetch fails.
std::optional<QList<ORVCAccountingReportRef>> reportFetch(orv::ManagedObjectContext& context,
                                                          const std::optional<orv::Predicate>& predicate)
{
    orv::FetchRequest request(ORVCAccountingReport::EntityName);
    request.setPredicate(predicate);
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    if (!objects)
        return std::nullopt;
    QList<ORVCAccountingReportRef> reports;
    for (const auto& object : *objects)
        if (auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(object))
            reports.append(std::move(report));
    const ORVCAccountingReportNameCollator collator(ORVCAccountingReportNameCollator::Kind::LocalizedStandard);
    std::stable_sort(reports.begin(), reports.end(),
                     [&collator](const auto& a, const auto& b) { return collator.compare(a->name(), b->name()) < 0; });
    return reports;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingReport::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, reportKeys, {});
    return keys;
}

// ---- Property-list data ----

QByteArray ORVCAccountingReport::dataForReportConfigurationPropertyList(const QVariant& propertyList, orv::Error* error)
{
    return orv::PropertyList::toData(propertyList, orv::PropertyListFormat::Binary, error);
}

QVariant ORVCAccountingReport::reportConfigurationPropertyListForData(const QByteArray& data, orv::Error* error)
{
    return orv::PropertyList::fromData(data, nullptr, error);
}

// ---- Names ----

bool ORVCAccountingReport::validateName(const QString& name, const ORVCAccountingReport* report, orv::ManagedObjectContext& context,
                                        orv::Error* error)
{
    if (name.isEmpty())
        return orv::setError(error, reportModelError(ORVCAccountingReportErrorNameInvalid));
    const ORVCAccountingReportNameCollator collator(ORVCAccountingReportNameCollator::Kind::CaseInsensitive);
    for (const auto& other : orderedReportsInManagedObjectContext(context)) {
        if (other.get() == report)
            continue;
        if (collator.compare(name, other->name()) == 0)
            return orv::setError(error, reportModelError(ORVCAccountingReportErrorNameInvalid));
    }
    return true;
}

QString ORVCAccountingReport::findValidName(const QString& name, const ORVCAccountingReport* report, orv::ManagedObjectContext& context,
                                            orv::Error* error)
{
    orv::Error failure;
    if (validateName(name, report, context, &failure))
        return name.isNull() ? QStringLiteral("") : name;
    // Numbering always starts again from the given name; it ends, since only the reports of the
    // document can take a numbered name.
    for (qint64 number = 1; failure.is(kORVAccountModelErrorsDomain, ORVCAccountingReportErrorNameInvalid); ++number) {
        const QString candidate = name + QLatin1Char(' ') + QString::number(number);
        failure = {};
        if (validateName(candidate, report, context, &failure))
            return candidate;
    }
    orv::setError(error, failure);
    return {};
}

// ---- Lookups ----

QList<ORVCAccountingReportRef> ORVCAccountingReport::orderedReportsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    const auto reports = reportFetch(context, std::nullopt);
    ORVFSoftAssert(reports.has_value(), "Unexpected error fetching reports");
    return reports.value_or(QList<ORVCAccountingReportRef>());
}

QList<ORVCAccountingReportRef> ORVCAccountingReport::orderedReportsWithTypes(const QStringList& types, orv::ManagedObjectContext& context)
{
    const auto reports = reportFetch(context, orv::Predicate::predicateWithFormat(QStringLiteral("pType in %@"), {QVariant(types)}));
    ORVFSoftAssert(reports.has_value(), "Unexpected error fetching reports with types %1", types.join(QStringLiteral(", ")));
    return reports.value_or(QList<ORVCAccountingReportRef>());
}

ORVCAccountingReportRef ORVCAccountingReport::reportForID(const QString& uniqueID, orv::ManagedObjectContext& context)
{
    if (uniqueID.isNull())
        return nullptr;
    const auto reports = reportFetch(context, orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {QVariant(uniqueID)}));
    ORVFSoftAssert(reports.has_value(), "Unexpected error fetching report with ID %1", uniqueID);
    return reports && !reports->isEmpty() ? reports->last() : nullptr;
}

// ---- Insertion ----

ORVCAccountingReportRef ORVCAccountingReport::insertNewReportWithName(const QString& name, bool fixupIfNeeded, const QString& type,
                                                                      const ORVCAccountingReportConfigurationRef& configuration,
                                                                      const QString& uniqueID,
                                                                      const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                      orv::Error* error)
{
    const QVariant propertyList = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(configuration);
    return insertNewReportWithConfigurationPropertyList(name, fixupIfNeeded, type, propertyList, uniqueID, context, error);
}

ORVCAccountingReportRef ORVCAccountingReport::insertNewReportWithConfigurationPropertyList(
    const QString& name, bool fixupIfNeeded, const QString& type, const QVariant& configurationPropertyList, const QString& uniqueID,
    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    if (!uniqueID.isNull() && (uniqueID.isEmpty() || reportForID(uniqueID, *context))) {
        orv::setError(error, reportModelError(ORVAccountModelErrorUniqueIdInUse));
        return nullptr;
    }
    QString validName = name;
    orv::Error failure;
    if (!validateName(validName, nullptr, *context, &failure)) {
        if (!fixupIfNeeded) {
            orv::setError(error, failure);
            return nullptr;
        }
        validName = findValidName(name, nullptr, *context, error);
        if (validName.isNull())
            return nullptr;
    }
    auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(EntityName, context, error));
    if (!report)
        return nullptr;
    bool stored = uniqueID.isNull() || report->setStoredValueAt(UniqueIDSlot, uniqueID, &failure);
    stored = stored && report->setStoredValueAt(TypeSlot, type, &failure) && report->setStoredValueAt(NameSlot, validName, &failure);
    stored = stored && report->setConfigurationPropertyList(configurationPropertyList, &failure);
    if (!stored) {
        context->deleteObject(report);
        orv::setError(error, failure);
        return nullptr;
    }
    return report;
}

// ---- Record bookkeeping ----

void ORVCAccountingReport::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

const ORVCAccountingStampSlots& ORVCAccountingReport::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

void ORVCAccountingReport::setName(const QString& name)
{
    if (!validateName(name))
        return;
    orv::Error failure;
    if (!setStampedValueAt(NameSlot, name, &failure))
        reportLogFailure("rename the report", failure);
}

bool ORVCAccountingReport::validateName(const QString& name, orv::Error* error) const
{
    const auto context = managedObjectContext();
    return context ? validateName(name, this, *context, error) : false;
}

// ---- Configuration ----

QVariant ORVCAccountingReport::configurationPropertyList() const
{
    const QByteArray data = dataAt(ConfigurationSlot);
    if (data.isEmpty())
        return {};
    orv::Error failure;
    const QVariant propertyList = reportConfigurationPropertyListForData(data, &failure);
    if (!propertyList.isValid())
        ORVFLog("Error deserializing report configuration: %1", failure.debugDescription());
    return propertyList;
}

bool ORVCAccountingReport::setConfigurationPropertyList(const QVariant& propertyList, orv::Error* error)
{
    QByteArray data;
    if (propertyList.isValid()) {
        data = dataForReportConfigurationPropertyList(propertyList, error);
        if (data.isEmpty())
            return false;
    }
    return setStampedValueAt(ConfigurationSlot, data.isEmpty() ? QVariant() : QVariant(data), error);
}

bool ORVCAccountingReport::setConfiguration(const ORVCAccountingReportConfigurationRef& configuration, orv::Error* error)
{
    const QVariant propertyList = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(configuration);
    if (!propertyList.isValid())
        return false;
    return setConfigurationPropertyList(propertyList, error);
}

ORVCAccountingReportDefinitionRef ORVCAccountingReport::copyReportDefinition() const
{
    const QVariant propertyList = configurationPropertyList();
    if (!propertyList.isValid())
        return nullptr;
    const auto configuration = ORVCAccountingReportConfigurationFactory::sharedFactory().configurationForPropertyList(propertyList);
    if (!configuration)
        return nullptr;
    auto definition = std::make_shared<ORVCAccountingReportDefinition>();
    definition->setReportName(name());
    definition->setReportUniqueID(uniqueID());
    definition->setReportType(type());
    definition->setConfiguration(configuration);
    return definition;
}

bool ORVCAccountingReport::configureWithReportDefinition(const ORVCAccountingReportDefinitionRef& definition, orv::Error* error)
{
    if (!definition || definition->reportType() != type())
        return false;
    return setConfiguration(definition->configuration(), error);
}
