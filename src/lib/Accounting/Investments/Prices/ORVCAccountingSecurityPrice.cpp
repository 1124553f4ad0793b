#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/Calendar.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

namespace {

using Price = ORVCAccountingSecurityPrice;
constexpr ORVCAccountingStoredKey securityPriceKeys[] = {
    {Price::SecurityPriceItemSlot, u"pSecurityPriceItem", orv::BoundKeyKind::ToOne, u"securityPriceItem"},
    {Price::DateSlot, u"pDate", orv::BoundKeyKind::Integer, u"dateIndex"},
    {Price::DataSourceSlot, u"pDataSource", orv::BoundKeyKind::Integer, u"dataSource"},
    {Price::OpenPriceSlot, u"pOpenPrice", orv::BoundKeyKind::Decimal, u"openPrice"},
    {Price::ClosePriceSlot, u"pClosePrice", orv::BoundKeyKind::Decimal, u"closePrice"},
    {Price::HighPriceSlot, u"pHighPrice", orv::BoundKeyKind::Decimal, u"highPrice"},
    {Price::LowPriceSlot, u"pLowPrice", orv::BoundKeyKind::Decimal, u"lowPrice"},
    {Price::PreviousClosePriceSlot, u"pPreviousClosePrice", orv::BoundKeyKind::Decimal, u"previousClosePrice"},
    {Price::AdjustedClosePriceSlot, u"pAdjustedClosePrice", orv::BoundKeyKind::Decimal, u"adjustedClosePrice"},
    {Price::VolumeSlot, u"pVolume", orv::BoundKeyKind::Decimal, u"volume"},
};
static_assert(orvcStoredKeysFollowSlots(securityPriceKeys, ORVCAccountingManagedObject::SlotCount, Price::SlotCount));

constexpr ORVCAccountingDependentKey securityPriceDependentKeys[] = {
    {u"date", u"pDate"},
};

// Runs one query on the history's context; a failed fetch is reported and reads as nothing.
QList<ORVCAccountingSecurityPriceRef> securityPriceFetch(const ORVCAccountingSecurityPriceItemRef& item, const QString& format,
                                                         QVariantList arguments, std::optional<bool> ascending, int limit)
{
    QList<ORVCAccountingSecurityPriceRef> prices;
    const auto context = item ? item->managedObjectContext() : nullptr;
    if (!context)
        return prices;
    arguments.prepend(orv::variantFromObject(item));
    orv::FetchRequest request(Price::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    if (ascending)
        request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), *ascending)});
    if (limit > 0)
        request.setFetchLimit(limit);
    orv::Error error;
    const auto found = orvcExecuteFetchRequest(*context, request, &error);
    ORVFSoftAssert(found.has_value(), "Unexpected error fetching security price");
    for (const auto& object : found.value_or(QList<orv::ManagedObjectRef>{}))
        if (auto price = std::dynamic_pointer_cast<ORVCAccountingSecurityPrice>(object))
            prices.append(std::move(price));
    return prices;
}

ORVCAccountingSecurityPriceRef securityPriceLast(const QList<ORVCAccountingSecurityPriceRef>& prices)
{
    return prices.isEmpty() ? nullptr : prices.last();
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSecurityPrice::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, securityPriceKeys, securityPriceDependentKeys);
    return keys;
}

orv::Calendar ORVCAccountingSecurityPrice::calendarForObject(const orv::ManagedObject& object)
{
    if (const auto context = accountingContext(object))
        return context->contextCalendar();
    return orv::Calendar();
}

ORVCAccountingSecurityPrice::ItemRef ORVCAccountingSecurityPrice::securityPriceItem() const
{
    return objectAt<ORVCAccountingSecurityPriceItem>(SecurityPriceItemSlot);
}

bool ORVCAccountingSecurityPrice::setSecurityPriceItem(const ItemRef& item, orv::Error* error)
{
    return setObjectAt(SecurityPriceItemSlot, item, error);
}

ORVCAccountingSecurityPrice::OptionalDate ORVCAccountingSecurityPrice::date() const
{
    const auto index = dateIndex();
    if (!index)
        return std::nullopt;
    return orvcPriceDateForIndex(calendarForObject(*this), *index);
}

bool ORVCAccountingSecurityPrice::setDate(orv::Date date, orv::Error* error)
{
    willChangeValueForKey(QStringLiteral("date"));
    const bool stored = setDateIndex(orvcIndexForPriceDate(calendarForObject(*this), date), error);
    didChangeValueForKey(QStringLiteral("date"));
    return stored;
}

bool ORVCAccountingSecurityPrice::setDateIndex(qint64 index, orv::Error* error)
{
    return setStoredValueAt(DateSlot, index, error);
}

bool ORVCAccountingSecurityPrice::setDataSource(qint64 source, orv::Error* error)
{
    return setStoredValueAt(DataSourceSlot, source, error);
}

bool ORVCAccountingSecurityPrice::setPriceValue(int slot, const ORVFAmount& value, orv::Error* error)
{
    if (slot < OpenPriceSlot || slot > VolumeSlot)
        return false;
    return setStoredValueAt(slot, value ? QVariant::fromValue(*value) : QVariant(), error);
}

int ORVCAccountingSecurityPrice::compareWithPriceDate(orv::Date date) const
{
    const qint64 own = dateIndex().value_or(0);
    const qint64 other = orvcIndexForPriceDate(calendarForObject(*this), date);
    return own < other ? -1 : (own > other ? 1 : 0);
}

bool ORVCAccountingSecurityPrice::validateDate(const OptionalDate& date, orv::Error* error) const
{
    if (!date)
        return orv::setError(error,
                             orv::Error::make(orv::ORVObjectStoreErrorDomain, orv::NSValidationMissingMandatoryPropertyError,
                                              QStringLiteral("A security price needs a date.")));
    const auto item = securityPriceItem();
    if (!item)
        return true;
    const auto existing = securityPriceForItem(item, *date, true, std::nullopt);
    if (existing && existing.get() != this)
        return orv::setError(
            error,
            orv::Error::make(kORVCAccountingSecuritiesErrorDomain, 1, QStringLiteral("The security already has a price on that day.")));
    return true;
}

ORVCAccountingSecurityPriceRef ORVCAccountingSecurityPrice::securityPriceForItem(const ItemRef& item, orv::Date date, bool exactMatch,
                                                                                 const OptionalDate& limitDate)
{
    if (!item)
        return nullptr;
    const orv::Calendar calendar = calendarForObject(*item);
    const qint64 day = orvcIndexForPriceDate(calendar, date);
    if (exactMatch)
        return securityPriceLast(
            securityPriceFetch(item, QStringLiteral("(pSecurityPriceItem == %@) AND (pDate == %@)"), {day}, std::nullopt, 0));
    if (limitDate)
        return securityPriceLast(securityPriceFetch(item, QStringLiteral("(pSecurityPriceItem == %@) AND (pDate >= %@) AND (pDate <= %@)"),
                                                    {orvcIndexForPriceDate(calendar, *limitDate), day}, false, 1));
    return securityPriceLast(securityPriceFetch(item, QStringLiteral("(pSecurityPriceItem == %@) AND (pDate <= %@)"), {day}, false, 1));
}

ORVCAccountingSecurityPriceRef ORVCAccountingSecurityPrice::securityPriceForItemSinceDate(const ItemRef& item, const OptionalDate& since,
                                                                                          const OptionalDate& stop, qint64 lowestPrecedence)
{
    if (!item)
        return nullptr;
    const orv::Calendar calendar = calendarForObject(*item);
    QString format = QStringLiteral("(pSecurityPriceItem == %@)");
    QVariantList arguments;
    if (since) {
        format += QStringLiteral(" AND (pDate >= %@)");
        arguments.append(orvcIndexForPriceDate(calendar, *since));
    }
    if (stop) {
        format += QStringLiteral(" AND (pDate < %@)");
        arguments.append(orvcIndexForPriceDate(calendar, *stop));
    }
    format += QStringLiteral(" AND (pDataSource >= %@)");
    arguments.append(lowestPrecedence);
    return securityPriceLast(securityPriceFetch(item, format, arguments, true, 1));
}

ORVCAccountingSecurityPriceRef ORVCAccountingSecurityPrice::securityPriceForItemBeforeDate(const ItemRef& item, const OptionalDate& before,
                                                                                           const OptionalDate& stop,
                                                                                           qint64 lowestPrecedence)
{
    if (!item)
        return nullptr;
    const orv::Calendar calendar = calendarForObject(*item);
    QString format = QStringLiteral("(pSecurityPriceItem == %@)");
    QVariantList arguments;
    if (before) {
        format += QStringLiteral(" AND (pDate < %@)");
        arguments.append(orvcIndexForPriceDate(calendar, *before));
    }
    if (stop) {
        format += QStringLiteral(" AND (pDate >= %@)");
        arguments.append(orvcIndexForPriceDate(calendar, *stop));
    }
    format += QStringLiteral(" AND (pDataSource >= %@)");
    arguments.append(lowestPrecedence);
    return securityPriceLast(securityPriceFetch(item, format, arguments, false, 1));
}

QList<ORVCAccountingSecurityPriceRef> ORVCAccountingSecurityPrice::securityPricesForItem(const ItemRef& item, const OptionalDate& start,
                                                                                         const OptionalDate& end, bool includeEndDate)
{
    if (!item)
        return {};
    const orv::Calendar calendar = calendarForObject(*item);
    QString format = QStringLiteral("(pSecurityPriceItem == %@)");
    QVariantList arguments;
    if (start) {
        format += QStringLiteral(" AND (pDate >= %@)");
        arguments.append(orvcIndexForPriceDate(calendar, *start));
    }
    if (end) {
        format += includeEndDate ? QStringLiteral(" AND (pDate <= %@)") : QStringLiteral(" AND (pDate < %@)");
        arguments.append(orvcIndexForPriceDate(calendar, *end));
    }
    return securityPriceFetch(item, format, arguments, true, 0);
}

QList<ORVCAccountingSecurityPriceRef> ORVCAccountingSecurityPrice::securityPricesForItemWithDates(const ItemRef& item,
                                                                                                  const QList<orv::Date>& dates)
{
    if (!item)
        return {};
    const orv::Calendar calendar = calendarForObject(*item);
    QList<qint64> days;
    days.reserve(dates.size());
    for (const orv::Date& date : dates)
        days.append(orvcIndexForPriceDate(calendar, date));
    return securityPricesForItemWithDayIndexes(item, days);
}

QList<ORVCAccountingSecurityPriceRef> ORVCAccountingSecurityPrice::securityPricesForItemWithDayIndexes(const ItemRef& item,
                                                                                                       const QList<qint64>& days)
{
    if (!item || days.isEmpty())
        return {};
    QVariantList values;
    values.reserve(days.size());
    for (const qint64 day : days)
        values.append(day);
    return securityPriceFetch(item, QStringLiteral("(pSecurityPriceItem == %@) AND (pDate IN %@)"), {QVariant(values)}, std::nullopt, 0);
}

QList<ORVCAccountingSecurityPriceRef> ORVCAccountingSecurityPrice::securityPricesForItemInDayRange(const ItemRef& item, qint64 first,
                                                                                                   qint64 end)
{
    if (!item || first >= end)
        return {};
    return securityPriceFetch(item, QStringLiteral("(pSecurityPriceItem == %@) AND (pDate >= %@) AND (pDate < %@)"), {first, end},
                              std::nullopt, 0);
}

QList<ORVCAccountingSecurityPriceRef>
ORVCAccountingSecurityPrice::orderedSecurityPricesForItem(const ItemRef& item, const QList<orv::Date>& dates, bool exactMatch)
{
    QList<ORVCAccountingSecurityPriceRef> aligned;
    if (dates.isEmpty() || !item)
        return aligned;
    const orv::Calendar calendar = calendarForObject(*item);
    const auto fetched = securityPricesForItem(item, dates.first(), dates.last(), true);
    ORVCAccountingSecurityPriceRef carried;
    const qint64 firstDay = orvcIndexForPriceDate(calendar, dates.first());
    if (!exactMatch && (fetched.isEmpty() || fetched.first()->dateIndex().value_or(0) > firstDay))
        carried = securityPriceForItem(item, dates.first(), false, std::nullopt);
    qsizetype cursor = 0;
    qsizetype next = 0;
    while (next < dates.size() && cursor < fetched.size()) {
        const qint64 day = orvcIndexForPriceDate(calendar, dates[next]);
        const qint64 priceDay = fetched[cursor]->dateIndex().value_or(0);
        if (priceDay > day) {
            aligned.append(exactMatch ? nullptr : carried);
            ++next;
        } else if (priceDay == day) {
            carried = fetched[cursor];
            aligned.append(carried);
            ++next;
        } else {
            carried = fetched[cursor];
            ++cursor;
        }
    }
    while (aligned.size() < dates.size())
        aligned.append(exactMatch ? nullptr : carried);
    return aligned;
}

ORVCAccountingSecurityPriceRef
ORVCAccountingSecurityPrice::insertNewSecurityPriceForItem(const ItemRef& item, orv::Date date, bool validating,
                                                           const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    auto price = std::dynamic_pointer_cast<ORVCAccountingSecurityPrice>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!price)
        return nullptr;
    if (validating && item && securityPriceForItem(item, date, true, std::nullopt)) {
        context->deleteObject(price);
        orv::setError(
            error,
            orv::Error::make(kORVCAccountingSecuritiesErrorDomain, 1, QStringLiteral("The security already has a price on that day.")));
        return nullptr;
    }
    if (!price->setSecurityPriceItem(item, error) || !price->setDate(date, error)) {
        context->deleteObject(price);
        return nullptr;
    }
    return price;
}
