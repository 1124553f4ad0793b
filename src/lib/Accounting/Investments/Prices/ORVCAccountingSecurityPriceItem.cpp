/*
 * Finds, creates and updates the price history of one security, and works out a day's price change
 * from it. Lookups by day go through self() to the static queries of ORVCAccountingSecurityPrice,
 * which take a shared reference to the history. Writes pass through setSecurityPrice, which finds
 * or inserts the day's price and hands it to updateSecurityPrice, where the source ranks decide
 * whether the new values may land. The write methods log failures and carry on, while the setters
 * and the insertion of a history report theirs through the error argument. Nothing here saves the
 * context.
 */
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecuritiesPriceCache.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Calendar.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

namespace {

using PriceItem = ORVCAccountingSecurityPriceItem;
// Each row binds a slot to its stored key and to the same name without the leading p;
// validateValueForKey below accepts either form for the security ID.
constexpr ORVCAccountingStoredKey securityPriceItemKeys[] = {
    {PriceItem::SecurityIDSlot, u"pSecurityID", orv::BoundKeyKind::String, u"securityID"},
    {PriceItem::SecurityPricesSlot, u"pSecurityPrices", orv::BoundKeyKind::ToMany, u"securityPrices"},
    {PriceItem::LatestImportDateSlot, u"pLatestImportDate", orv::BoundKeyKind::Date, u"latestImportDate"},
    {PriceItem::KnownDateRangeBeginSlot, u"pKnownDateRangeBegin", orv::BoundKeyKind::Date, u"knownDateRangeBegin"},
    {PriceItem::KnownDateRangeEndSlot, u"pKnownDateRangeEnd", orv::BoundKeyKind::Date, u"knownDateRangeEnd"},
};
// Ties the table to the Slot enum at compile time, from the base class's last slot on. A slot
// added to the enum needs its row at the same position.
static_assert(orvcStoredKeysFollowSlots(securityPriceItemKeys, ORVCAccountingManagedObject::SlotCount, PriceItem::SlotCount));

// A failed fetch trips the soft assertion and then gives an empty list, so callers see it as no
// match. The request sets no sort order.
QList<ORVCAccountingSecurityPriceItemRef> securityPriceItemsWithId(const QString& securityID, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(PriceItem::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pSecurityID == %@"), {securityID}));
    const auto found = orvcExecuteFetchRequest(context, request);
    ORVFSoftAssert(found.has_value(), "Unexpected error fetching security price item");
    QList<ORVCAccountingSecurityPriceItemRef> items;
    for (const auto& object : found.value_or(QList<orv::ManagedObjectRef>{}))
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityPriceItem>(object))
            items.append(std::move(item));
    return items;
}

// The test looks at the outer optional only. A value that holds an empty amount passes it and
// clears the field, while an outer nothing returns before the price is touched.
void securityPriceItemApply(ORVCAccountingSecurityPrice& price, int slot, const ORVCAccountingPriceValue& value)
{
    if (!value)
        return;
    orv::Error failure;
    if (!price.setPriceValue(slot, *value, &failure))
        ORVFLog("Could not store a security price: %1", failure.debugDescription());
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingSecurityPriceItem::classEntityKeys()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const ORVCAccountingEntityKeys keys(nullptr, securityPriceItemKeys, {});
    return keys;
}

// The static queries take a shared, non-const reference, hence the const_cast. The object must
// already be owned by a shared_ptr, so this can't be called from a constructor.
ORVCAccountingSecurityPriceItem::ItemRef ORVCAccountingSecurityPriceItem::self() const
{
    return std::dynamic_pointer_cast<ORVCAccountingSecurityPriceItem>(
        const_cast<ORVCAccountingSecurityPriceItem*>(this)->shared_from_this());
}

bool ORVCAccountingSecurityPriceItem::setSecurityID(const QString& securityID, orv::Error* error)
{
    // A null string clears the stored ID. An empty but non-null string is stored as it is and is
    // refused only by validatePSecurityID.
    return setStoredValueAt(SecurityIDSlot, securityID.isNull() ? QVariant() : QVariant(securityID), error);
}

// An absent date clears the stored one rather than leaving it as it is; the two range setters
// below do the same.
bool ORVCAccountingSecurityPriceItem::setLatestImportDate(const OptionalDate& date, orv::Error* error)
{
    return setStoredValueAt(LatestImportDateSlot, date ? QVariant::fromValue(*date) : QVariant(), error);
}

bool ORVCAccountingSecurityPriceItem::setKnownDateRangeBegin(const OptionalDate& date, orv::Error* error)
{
    return setStoredValueAt(KnownDateRangeBeginSlot, date ? QVariant::fromValue(*date) : QVariant(), error);
}

bool ORVCAccountingSecurityPriceItem::setKnownDateRangeEnd(const OptionalDate& date, orv::Error* error)
{
    return setStoredValueAt(KnownDateRangeEndSlot, date ? QVariant::fromValue(*date) : QVariant(), error);
}

ORVCAccountingSecurityPriceItem::ItemRef ORVCAccountingSecurityPriceItem::securityPriceItemForId(const QString& securityID,
                                                                                                 orv::ManagedObjectContext& context)
{
    const auto items = securityPriceItemsWithId(securityID, context);
    ORVFSoftAssert(items.size() <= 1, "We should have at most one match");
    return items.isEmpty() ? nullptr : items.last();
}

// Doesn't look for an existing history with this ID, so callers look first, as
// findSecurityPriceItemForId does. A null context gives null without filling in the error.
ORVCAccountingSecurityPriceItem::ItemRef ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(
    const QString& securityID, const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityPriceItem>(insertNewObjectForEntityForName(EntityName, context, error));
    // A history whose ID could not be stored would never be found by its security, so the new
    // object is deleted again.
    if (item && !item->setSecurityID(securityID, error)) {
        context->deleteObject(item);
        return nullptr;
    }
    return item;
}

bool ORVCAccountingSecurityPriceItem::validatePSecurityID(const QString& securityID, orv::Error* error) const
{
    if (securityID.isEmpty())
        return orv::setError(error,
                             orv::Error::make(orv::ORVObjectStoreErrorDomain, orv::NSValidationMissingMandatoryPropertyError,
                                              QStringLiteral("A price history needs a security.")));
    // Without a context there are no other histories to compare with, so a non-empty ID passes.
    const auto context = managedObjectContext();
    if (!context)
        return true;
    // The fetch can return this very object, which must not count as its own duplicate; hence the
    // comparison by address.
    for (const auto& other : securityPriceItemsWithId(securityID, *context))
        if (other.get() != this)
            return orv::setError(
                error,
                orv::Error::make(kORVCAccountingSecuritiesErrorDomain, 1, QStringLiteral("The security already has a price history.")));
    return true;
}

bool ORVCAccountingSecurityPriceItem::validateValueForKey(QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("pSecurityID") || key == QLatin1String("securityID"))
        return validatePSecurityID(value.toString(), error);
    return ORVCAccountingManagedObject::validateValueForKey(value, key, error);
}

void ORVCAccountingSecurityPriceItem::setSecurityPrice(qint64 source, const Value& open, const Value& close, const Value& previousClose,
                                                       const Value& adjustedClose, const Value& high, const Value& low, const Value& volume,
                                                       orv::Date date)
{
    // The match must be exact: otherwise a day without a price would yield an earlier day's price,
    // and the update would overwrite that one.
    auto price = securityPriceForDate(date, true);
    if (!price) {
        orv::Error failure;
        // The lookup has just found no price on this day, so validation is not asked for.
        price = ORVCAccountingSecurityPrice::insertNewSecurityPriceForItem(self(), date, false, managedObjectContext(), &failure);
        if (!price) {
            ORVFLog("Could not insert a security price: %1", failure.debugDescription());
            return;
        }
        if (!price->setDataSource(source, &failure))
            ORVFLog("Could not store a price's source: %1", failure.debugDescription());
    }
    updateSecurityPrice(price, source, open, close, previousClose, adjustedClose, high, low, volume);
}

void ORVCAccountingSecurityPriceItem::updateSecurityPrice(const PriceRef& price, qint64 source, const Value& open, const Value& close,
                                                          const Value& previousClose, const Value& adjustedClose, const Value& high,
                                                          const Value& low, const Value& volume)
{
    // Equal rank may overwrite: a stored history price (2) is replaced by a newer download (2) and
    // by a user entry (3), but an intra-day quote (1) returns here and changes nothing. The price
    // must belong to this history, as the import date below is moved on this object.
    if (!price || price->dataSource() > source)
        return;
    orv::Error failure;
    if (!price->setDataSource(source, &failure))
        ORVFLog("Could not store a price's source: %1", failure.debugDescription());
    // Each field is stored on its own: if one fails, it is logged and the rest are still written.
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::OpenPriceSlot, open);
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::ClosePriceSlot, close);
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::PreviousClosePriceSlot, previousClose);
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::AdjustedClosePriceSlot, adjustedClose);
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::HighPriceSlot, high);
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::LowPriceSlot, low);
    securityPriceItemApply(*price, ORVCAccountingSecurityPrice::VolumeSlot, volume);
    // Inferred and user prices don't count as imports. The date only moves forward, so filling in
    // older days after a price for the 10th leaves it at the 10th.
    if (source == ORVCAccountingSecurityPriceSourceIntraDay || source == ORVCAccountingSecurityPriceSourceHistory) {
        const auto day = price->date();
        const auto latest = latestImportDate();
        if (day && (!latest || *latest < *day) && !setLatestImportDate(day, &failure))
            ORVFLog("Could not store the latest import date: %1", failure.debugDescription());
    }
}

// No limit day is passed, so an inexact lookup may reach back to a price of any age.
ORVCAccountingSecurityPriceItem::PriceRef ORVCAccountingSecurityPriceItem::securityPriceForDate(orv::Date date, bool exactMatch)
{
    return ORVCAccountingSecurityPrice::securityPriceForItem(self(), date, exactMatch, std::nullopt);
}

ORVCAccountingSecurityPriceItem::PriceRef
ORVCAccountingSecurityPriceItem::securityPriceSinceDate(const OptionalDate& since, const OptionalDate& stop, qint64 lowestPrecedence)
{
    return ORVCAccountingSecurityPrice::securityPriceForItemSinceDate(self(), since, stop, lowestPrecedence);
}

ORVCAccountingSecurityPriceItem::PriceRef
ORVCAccountingSecurityPriceItem::securityPriceBeforeDate(const OptionalDate& before, const OptionalDate& stop, qint64 lowestPrecedence)
{
    return ORVCAccountingSecurityPrice::securityPriceForItemBeforeDate(self(), before, stop, lowestPrecedence);
}

QList<ORVCAccountingSecurityPriceItem::PriceRef>
ORVCAccountingSecurityPriceItem::orderedSecurityPricesForDates(const QList<orv::Date>& dates, bool exactMatch)
{
    return ORVCAccountingSecurityPrice::orderedSecurityPricesForItem(self(), dates, exactMatch);
}

// Deletes on an exact match only, so a day without a price leaves earlier ones alone. The latest
// import date is not moved back.
void ORVCAccountingSecurityPriceItem::removeSecurityPriceForDate(orv::Date date)
{
    if (const auto price = securityPriceForDate(date, true))
        if (const auto context = managedObjectContext())
            context->deleteObject(price);
}

// With `date` at the start of Tuesday the 9th, the day examined is Monday the 8th. The window runs
// from Friday the 5th to Monday, and closes of 100 on Friday and 105 on Monday give 5. Each output
// pointer may be null. The result is empty when either close is missing.
ORVFAmount ORVCAccountingSecurityPriceItem::dailyChangeForDate(orv::Date date, ORVFAmount* effectiveClosePrice,
                                                               ORVFAmount* previouseClosePrice, bool* closePriceMatchesDate)
{
    const orv::Calendar calendar = ORVCAccountingSecurityPrice::calendarForObject(*this);
    const orv::Date previousDay = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, date).value_or(date);
    orv::Date start = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, previousDay).value_or(previousDay);
    // Steps back over the weekend so that the window reaches a likely trading day: from Sunday the
    // 7th to Friday the 5th. The guard bounds the search to seven steps.
    for (int guard = 0; guard < 7 && calendar.isDateInWeekend(start); ++guard)
        start = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, start).value_or(start);
    QList<orv::Date> days;
    // Builds the days in ascending order, as the ordered query requires. If the calendar can't add
    // a day, the fallback to `date` ends the loop.
    for (orv::Date day = start; day < date && orvcIndexForPriceDate(calendar, day) < orvcIndexForPriceDate(calendar, date);
         day = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, day).value_or(date))
        days.append(day);
    const auto prices = orderedSecurityPricesForDates(days, true);
    const qint64 previousIndex = orvcIndexForPriceDate(calendar, previousDay);
    ORVFAmount effective;
    ORVFAmount previous;
    qint64 bestSource = 0;
    bool found = false;
    for (const auto& price : prices) {
        if (!price)
            continue;
        if (price->dateIndex() == previousIndex) {
            effective = price->closePrice();
            const auto reported = price->previousClosePrice();
            // The previous close reported with the day's own price replaces the one taken from the
            // window, unless that came from the user. With Friday at 100 from a download and 101
            // reported on Monday, 101 is used; had the user entered the 100, it would stay.
            if (reported && !reported->isZero() && !(previous && bestSource == ORVCAccountingSecurityPriceSourceUser))
                previous = reported;
            // The examined day is the last in the window, so the earlier days have already set
            // `previous` and `bestSource` by now.
            found = true;
        } else if (price->dataSource() >= bestSource) {
            // Among the earlier days the higher source wins, and the later day at equal rank. A
            // zero close counts as none.
            const auto close = price->closePrice();
            previous = close && !close->isZero() ? close : std::nullopt;
            bestSource = price->dataSource();
        }
    }
    if (found && !previous) {
        // No close in the days just before (a gap in the history): the change is against the
        // latest close before the day, not none (which read as no change at all).
        const orv::Date dayBefore = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, previousDay).value_or(previousDay);
        if (const auto earlier = securityPriceForDate(dayBefore, false)) {
            const auto close = earlier->closePrice();
            previous = close && !close->isZero() ? close : std::nullopt;
        }
    }
    if (!found) {
        // The close in effect on that day: the latest on or before it, never one of `date` itself
        // (a period's end is the first moment after it, and its own price belongs to the next one).
        const auto latest = securityPriceForDate(previousDay, false);
        effective = latest ? latest->closePrice() : std::nullopt;
        // Drops any close found in the window: without a price on the day itself there is no
        // change to report, only the close in effect.
        previous = std::nullopt;
    }
    if (effectiveClosePrice)
        *effectiveClosePrice = effective;
    if (previouseClosePrice)
        *previouseClosePrice = previous;
    if (closePriceMatchesDate)
        *closePriceMatchesDate = found;
    if (effective && previous)
        return *effective - *previous;
    return std::nullopt;
}

std::unique_ptr<ORVCAccountingSecuritiesPriceCache> ORVCAccountingSecurityPriceItem::makeSecuritiesPriceCache()
{
    // The caller owns the cache, which is built from a shared reference to this history.
    return std::make_unique<ORVCAccountingSecuritiesPriceCache>(self());
}
