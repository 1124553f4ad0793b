#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/store/ManagedObjectContext.h"

#include <mutex>

namespace {

using Source = ORVCAccountingLineItemSource;
constexpr ORVCAccountingStoredKey lineItemSourceKeys[] = {
    {Source::SourceTimeSlot, u"pSourceTime", orv::BoundKeyKind::Date, u"sourceTime"},
    {Source::SourceTypeSlot, u"pSourceType", orv::BoundKeyKind::String, u"sourceType"},
    {Source::SourceIdentifierSlot, u"pSourceIdentifier", orv::BoundKeyKind::String, u"sourceIdentifier"},
    {Source::DateSlot, u"pDate", orv::BoundKeyKind::Date, u"date"},
    {Source::AmountSlot, u"pAmount", orv::BoundKeyKind::Decimal, u"amount"},
    {Source::DetailsSlot, u"pDetails", orv::BoundKeyKind::String, u"details"},
    {Source::LineItemSlot, u"pLineItem", orv::BoundKeyKind::ToOne, u"lineItem"},
    {Source::PermanentSlot, u"pPermanent", orv::BoundKeyKind::Boolean, u"permanent"},
    {Source::MatchedSlot, u"pMatched", orv::BoundKeyKind::Boolean, nullptr},
    {Source::MatchTypeSlot, u"pMatchType", orv::BoundKeyKind::Integer, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(lineItemSourceKeys, ORVCAccountingManagedObject::SlotCount, Source::SlotCount));

constexpr ORVCAccountingDependentKey lineItemSourceDependentKeys[] = {
    {u"matchType", u"pMatchType"},
    {u"matchType", u"pMatched"},
};

struct LineItemSourceRegistries {
    std::mutex mutex;
    std::optional<QStringList> importTypes;
    std::optional<QStringList> syncTypes;
};

LineItemSourceRegistries& lineItemSourceRegistries()
{
    static LineItemSourceRegistries registries;
    return registries;
}

QList<ORVCAccountingLineItemSourceRef> lineItemSourceFetch(orv::ManagedObjectContext& context, const QString& format,
                                                           const QVariantList& arguments)
{
    orv::FetchRequest request(ORVCAccountingLineItemSource::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    QList<ORVCAccountingLineItemSourceRef> sources;
    for (const auto& object : orvcExecuteFetchRequest(context, request).value_or(QList<orv::ManagedObjectRef>{}))
        if (auto source = std::dynamic_pointer_cast<ORVCAccountingLineItemSource>(object))
            sources.append(std::move(source));
    return sources;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingLineItemSource::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, lineItemSourceKeys, lineItemSourceDependentKeys);
    return keys;
}

void ORVCAccountingLineItemSource::registerImportSourceTypes(const QStringList& types)
{
    auto& registries = lineItemSourceRegistries();
    std::lock_guard guard(registries.mutex);
    registries.importTypes = types;
}

std::optional<QStringList> ORVCAccountingLineItemSource::registeredImportSourceTypes()
{
    auto& registries = lineItemSourceRegistries();
    std::lock_guard guard(registries.mutex);
    return registries.importTypes;
}

void ORVCAccountingLineItemSource::registerSyncSourceTypes(const QStringList& types)
{
    auto& registries = lineItemSourceRegistries();
    std::lock_guard guard(registries.mutex);
    registries.syncTypes = types;
}

std::optional<QStringList> ORVCAccountingLineItemSource::registeredSyncSourceTypes()
{
    auto& registries = lineItemSourceRegistries();
    std::lock_guard guard(registries.mutex);
    return registries.syncTypes;
}

void ORVCAccountingLineItemSource::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markCreated();
}

void ORVCAccountingLineItemSource::markCreated()
{
    if (sourceTime())
        return;
    orv::Error failure;
    if (!setStoredValueAt(SourceTimeSlot, QVariant::fromValue(orv::Date::now()), &failure))
        ORVFLog("Could not stamp a line-item source: %1", failure.debugDescription());
}

bool ORVCAccountingLineItemSource::setSourceTime(const std::optional<orv::Date>& time, orv::Error* error)
{
    return !time || setStoredValueAt(SourceTimeSlot, QVariant::fromValue(*time), error);
}

std::shared_ptr<ORVCAccountingLineItem> ORVCAccountingLineItemSource::lineItem() const
{
    return objectAt<ORVCAccountingLineItem>(LineItemSlot);
}

bool ORVCAccountingLineItemSource::setLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, orv::Error* error)
{
    return setObjectAt(LineItemSlot, lineItem, error);
}

bool ORVCAccountingLineItemSource::setPermanent(bool permanent, orv::Error* error)
{
    return setStoredValueAt(PermanentSlot, permanent, error);
}

quint64 ORVCAccountingLineItemSource::matchType() const
{
    if (const auto type = integerAt(MatchTypeSlot))
        return quint64(*type);
    return boolAt(MatchedSlot) ? 2 : 1;
}

bool ORVCAccountingLineItemSource::setMatchType(quint64 matchType, orv::Error* error)
{
    return setStoredValueAt(MatchTypeSlot, qint64(matchType), error);
}

bool ORVCAccountingLineItemSource::updateSourceWithIdentifier(const QString& identifier, const std::optional<orv::Date>& date,
                                                              const std::optional<orv::Decimal>& amount, const QString& details,
                                                              orv::Error* error)
{
    if (permanent())
        return true;
    return (identifier.isNull() || setStoredValueAt(SourceIdentifierSlot, identifier, error))
        && (!date || setStoredValueAt(DateSlot, QVariant::fromValue(*date), error))
        && (!amount || setStoredValueAt(AmountSlot, QVariant::fromValue(*amount), error))
        && (details.isNull() || setStoredValueAt(DetailsSlot, details, error));
}

std::shared_ptr<ORVCAccountingLineItemSource> ORVCAccountingLineItemSource::insertNewSourceForLineItem(
    const std::shared_ptr<ORVCAccountingLineItem>& lineItem, const QString& type, const QString& identifier,
    const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount, const QString& details, quint64 matchType,
    bool permanent, const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    orvcSoftCheck(lineItem != nullptr, "lineItem != nil", QStringLiteral("You must have a line time to have a source"));
    orvcSoftCheck(!type.isNull(), "type != nil", QStringLiteral("You must have a type for a line item source"));
    orvcSoftCheck(!identifier.isNull(), "identifier != nil", QStringLiteral("You must have an identifier for a line item source"));
    orvcSoftCheck(date.has_value(), "date != nil", QStringLiteral("You must have a date for a line item source"));
    if (!lineItem || type.isNull() || identifier.isNull() || !date || !context)
        return nullptr;
    orv::Error failure;
    auto source = std::dynamic_pointer_cast<ORVCAccountingLineItemSource>(insertNewObjectForEntityForName(EntityName, context, &failure));
    const bool filled = source && source->setStoredValueAt(SourceTypeSlot, type, &failure)
        && source->setStoredValueAt(SourceIdentifierSlot, identifier, &failure)
        && source->setStoredValueAt(DateSlot, QVariant::fromValue(*date), &failure)
        && source->setStoredValueAt(AmountSlot, QVariant::fromValue(amount.value_or(orv::Decimal())), &failure)
        && source->setStoredValueAt(DetailsSlot, details.isNull() ? QStringLiteral("") : details, &failure)
        && source->setLineItem(lineItem, &failure) && source->setMatchType(matchType, &failure)
        && source->setPermanent(permanent, &failure);
    if (!filled) {
        ORVFLog("Could not make a line-item source: %1", failure.debugDescription());
        if (source)
            context->deleteObject(source);
        return nullptr;
    }
    return source;
}

QList<ORVCAccountingLineItemSourceRef> ORVCAccountingLineItemSource::lineItemSourcesForType(const QString& type,
                                                                                            orv::ManagedObjectContext& context)
{
    return lineItemSourceFetch(context, QStringLiteral("pSourceType == %@"), {type});
}

QList<ORVCAccountingLineItemSourceRef> ORVCAccountingLineItemSource::lineItemSourcesForType(const QString& type, const QString& identifier,
                                                                                            orv::ManagedObjectContext& context)
{
    return lineItemSourceFetch(context, QStringLiteral("(pSourceType == %@) AND (pSourceIdentifier == %@)"), {type, identifier});
}
