/*
 * Keeps what an account is budgeted from an effective day on, and prices it for a date range. The
 * amount has two stored forms, a single decimal or an encoded list; the amount setters clear one
 * form when they write the other, and the interval slot names the calendar unit that an amount
 * covers. budgetedAmountFromDate reads both forms through the accessors and multiplies them by
 * unit counts. Days are stored as indexes in the accounting context's calendar, so dates are
 * converted to indexes before they are compared or fetched by. The static finders share one fetch
 * helper, which turns a failed fetch into an empty list and can report the failure separately.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Planning/Budgets/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

namespace {

using budgetItemSlots = ORVCAccountingBudgetItem;
// The rows must stand in slot order. Those without a public name hold a raw form (day index,
// encoded list, raw interval, single amount) that callers should read through the accessor
// methods, since these add fallbacks and conversions.
constexpr ORVCAccountingStoredKey budgetItemKeys[] = {
    {budgetItemSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {budgetItemSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {budgetItemSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {budgetItemSlots::AccountIDSlot, u"pAccountID", orv::BoundKeyKind::String, u"accountID"},
    {budgetItemSlots::EffectiveDateSlot, u"pEffectiveDate", orv::BoundKeyKind::Integer, nullptr},
    {budgetItemSlots::AmountSlot, u"pAmount", orv::BoundKeyKind::Decimal, nullptr},
    {budgetItemSlots::IrregularAmountsSlot, u"pIrregularAmounts", orv::BoundKeyKind::Binary, nullptr},
    {budgetItemSlots::AmountIntervalSlot, u"pAmountInterval", orv::BoundKeyKind::Integer, nullptr},
    {budgetItemSlots::BudgetSlot, u"pBudget", orv::BoundKeyKind::ToOne, u"budget"},
};
// Stops the build when a slot is added or moved without its row, which would otherwise bind a slot
// to the wrong stored attribute.
static_assert(orvcStoredKeysFollowSlots(budgetItemKeys, ORVCAccountingManagedObject::SlotCount, budgetItemSlots::SlotCount));

// Each row pairs a derived key with one stored key it is computed from, so a key with two sources
// has two rows: amount depends on the list too, because amount() falls back to its first entry.
// Keep this in step with what the accessors read.
constexpr ORVCAccountingDependentKey budgetItemDependentKeys[] = {
    {u"effectiveDate", u"pEffectiveDate"},     {u"isIrregular", u"pIrregularAmounts"},
    {u"isIrregular", u"pAmountInterval"},      {u"amount", u"pAmount"},
    {u"amount", u"pIrregularAmounts"},         {u"irregularAmounts", u"pIrregularAmounts"},
    {u"irregularAmounts", u"pAmountInterval"}, {u"amountInterval", u"pAmountInterval"},
};

// Irregular amounts are kept as a JSON array of exact decimal texts.
QByteArray budgetItemEncodeAmounts(const QList<orv::Decimal>& amounts)
{
    // Amounts go in as strings because a JSON number may pass through a double, which cannot hold
    // a value such as 19.99 exactly.
    QJsonArray array;
    for (const auto& amount : amounts)
        array.append(amount.toString());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Null means that there is no readable list: no data, or data that is not a JSON array. An empty
// array is different and gives an empty list, so callers check for both.
std::optional<QList<orv::Decimal>> budgetItemDecodeAmounts(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return std::nullopt;
    QList<orv::Decimal> amounts;
    for (const QJsonValue& value : document.array())
        amounts.append(orv::Decimal::fromString(value.toString()));
    return amounts;
}

bool budgetItemSameAmounts(const QList<orv::Decimal>& a, const QList<orv::Decimal>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A unit count enters decimal arithmetic as its six-digit text, as stored totals were computed.
orv::Decimal budgetItemCount(double count)
{
    // The %f format rounds to six places, so a third of a month counts as 0.333333 and two and a
    // half months as 2.500000. Using more digits would shift computed totals.
    return orv::Decimal::fromString(QString::asprintf("%f", count));
}

// Months count from 1 and the list from 0, so March, month 3, reads entry 2. A month beyond the
// list, or an empty list, gives a default Decimal instead of reading out of range.
orv::Decimal budgetItemMonthAmount(const QList<orv::Decimal>& months, const orv::Calendar& calendar, orv::Date date)
{
    const qint64 month = calendar.component(orv::CalendarUnitMonth, date);
    return month >= 1 && month <= months.size() ? months[month - 1] : orv::Decimal();
}

// The failed flag is only ever set to true, so the caller must start it at false. Without it, a
// failed fetch looks the same as one that found nothing.
QList<ORVCAccountingBudgetItemRef> budgetItemFetchItems(orv::ManagedObjectContext& context, const orv::FetchRequest& request,
                                                        const char* message, bool* failed = nullptr)
{
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    if (!objects) {
        ORVFSoftAssert(objects.has_value(), "%1 %2", QString::fromUtf8(message), failure.debugDescription());
        if (failed)
            *failed = true;
        return {};
    }
    QList<ORVCAccountingBudgetItemRef> items;
    // Objects of any other class are dropped silently, so the result can be shorter than what was
    // fetched.
    for (const auto& object : *objects)
        if (auto item = std::dynamic_pointer_cast<ORVCAccountingBudgetItem>(object))
            items.append(item);
    return items;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingBudgetItem::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, budgetItemKeys, budgetItemDependentKeys);
    return keys;
}

// The keys handled here have no plain stored counterpart and must go through their accessors; the
// rest are left to the base class. A missing amount becomes an invalid QVariant, which differs
// from an amount of zero.
QVariant ORVCAccountingBudgetItem::valueForKey(const QString& key) const
{
    if (key == QLatin1String("effectiveDate"))
        return QVariant::fromValue(effectiveDate());
    if (key == QLatin1String("amount")) {
        const auto value = amount();
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    if (key == QLatin1String("amountInterval"))
        return QVariant(qulonglong(amountInterval()));
    if (key == QLatin1String("isIrregular"))
        return QVariant(isIrregular());
    return ORVCAccountingManagedObject::valueForKey(key);
}

const ORVCAccountingStampSlots& ORVCAccountingBudgetItem::stampSlots() const
{
    // Static, because the method returns a reference that must outlive the call.
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::Untouched,
    };
    return trio;
}

void ORVCAccountingBudgetItem::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

// An item that has no accounting context falls back to UTC. Day indexes are only comparable when
// made with the same calendar, so code that converts dates for items should take the calendar from
// here or from the same context.
orv::Calendar ORVCAccountingBudgetItem::calendar() const
{
    const auto context = accountingContext(*this);
    return context ? context->contextCalendar() : orv::Calendar(QStringLiteral("UTC"));
}

orv::Date ORVCAccountingBudgetItem::effectiveDate() const
{
    return effectiveDateForIndex(calendar(), effectiveDayIndex());
}

// Only the day survives: the clock time of the given date is lost in the conversion to an index. A
// failed write is logged and not reported to the caller.
void ORVCAccountingBudgetItem::setEffectiveDate(orv::Date date)
{
    orv::Error failure;
    if (!setStoredValueAt(EffectiveDateSlot, indexForEffectiveDate(calendar(), date), &failure))
        ORVFLogLine(QStringLiteral("Budget item: could not set its day: ") + failure.debugDescription());
}

// Gives -1 when the item takes effect before the date's day, 1 when after and 0 on the same day,
// whatever the clock times.
int ORVCAccountingBudgetItem::compareWithEffectiveDate(orv::Date date) const
{
    const qint64 mine = effectiveDayIndex();
    const qint64 theirs = indexForEffectiveDate(calendar(), date);
    return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

std::shared_ptr<ORVCAccountingBudget> ORVCAccountingBudgetItem::budget() const
{
    return objectAt<ORVCAccountingBudget>(BudgetSlot);
}

void ORVCAccountingBudgetItem::setBudget(const std::shared_ptr<ORVCAccountingBudget>& budget)
{
    // Setting the same budget again must not count as a modification.
    if (budget == this->budget())
        return;
    orv::Error failure;
    if (!setObjectAt(BudgetSlot, budget, &failure))
        ORVFLogLine(QStringLiteral("Budget item: could not set its budget: ") + failure.debugDescription());
    markAsModified();
}

// The single amount wins over the list. With only a list stored, the first entry stands for the
// whole, so 10, 20, 30 reads as 10; this also covers lists whose interval is not the month, which
// isIrregular() does not count as irregular.
std::optional<orv::Decimal> ORVCAccountingBudgetItem::amount() const
{
    if (const auto stored = decimalAt(AmountSlot))
        return stored;
    const auto amounts = storedIrregularAmounts();
    if (amounts && !amounts->isEmpty())
        return amounts->first();
    return std::nullopt;
}

// A null amount is ignored and does not clear anything. The interval is kept, so a monthly item
// with a list becomes a plain monthly amount.
void ORVCAccountingBudgetItem::setAmount(const std::optional<orv::Decimal>& amount)
{
    if (!amount)
        return;
    // Compares with the slot and not with amount(): an item whose list starts with 50 has no
    // single amount, so setting 50 still replaces the list.
    const auto stored = decimalAt(AmountSlot);
    if (stored && *stored == *amount)
        return;
    orv::Error failure;
    // The list has to go, or isIrregular() would stay true for a monthly item and the new amount
    // would be left out of its pricing.
    if (!setStoredValueAt(AmountSlot, QVariant::fromValue(*amount), &failure)
        || !setStoredValueAt(IrregularAmountsSlot, QVariant(), &failure))
        ORVFLogLine(QStringLiteral("Budget item: could not set its amount: ") + failure.debugDescription());
    markAsModified();
}

void ORVCAccountingBudgetItem::setAmountAndInterval(const std::optional<orv::Decimal>& amount, unsigned interval)
{
    if (!amount)
        return;
    const auto stored = decimalAt(AmountSlot);
    // Nothing is written or stamped only if all three parts already agree: no list, the same
    // amount and the same interval. A missing interval is compared as 0 here, not as the month
    // that amountInterval() reports.
    if (dataAt(IrregularAmountsSlot).isEmpty() && stored && *stored == *amount
        && integerAt(AmountIntervalSlot).value_or(0) == qint64(interval))
        return;
    orv::Error failure;
    if (!setStoredValueAt(AmountSlot, QVariant::fromValue(*amount), &failure)
        || !setStoredValueAt(AmountIntervalSlot, qint64(interval), &failure)
        || !setStoredValueAt(IrregularAmountsSlot, QVariant(), &failure))
        ORVFLogLine(QStringLiteral("Budget item: could not set its amount: ") + failure.debugDescription());
    markAsModified();
}

// The result is used directly as a calendar unit when pricing. No stored interval reads as a
// month, and the old week value is translated to the current one, so callers never see it.
unsigned ORVCAccountingBudgetItem::amountInterval() const
{
    const auto stored = integerAt(AmountIntervalSlot);
    if (!stored)
        return ORVCAccountingBudgetIntervalMonth;
    if (*stored == ORVCAccountingBudgetIntervalOldWeek)
        return ORVCAccountingBudgetIntervalWeek;
    return unsigned(*stored);
}

void ORVCAccountingBudgetItem::setAmountInterval(unsigned interval)
{
    // Compares the raw stored value, so setting the week on an item that holds the old week value
    // does rewrite it. A stored list is left alone: under another interval it stops counting as
    // irregular, and it counts again once the interval is back to the month.
    if (integerAt(AmountIntervalSlot) == std::optional<qint64>(interval))
        return;
    orv::Error failure;
    if (!setStoredValueAt(AmountIntervalSlot, qint64(interval), &failure))
        ORVFLogLine(QStringLiteral("Budget item: could not set its interval: ") + failure.debugDescription());
    markAsModified();
}

bool ORVCAccountingBudgetItem::isIrregular() const
{
    // Both conditions matter: lists of 1, 4 or 52 amounts are stored with a year, quarter or week
    // interval and are priced as regular amounts.
    return !dataAt(IrregularAmountsSlot).isEmpty() && amountInterval() == ORVCAccountingBudgetIntervalMonth;
}

// The list exactly as stored, whatever the interval and without padding. irregularAmounts() is the
// form to use for month lookups.
std::optional<QList<orv::Decimal>> ORVCAccountingBudgetItem::storedIrregularAmounts() const
{
    return budgetItemDecodeAmounts(dataAt(IrregularAmountsSlot));
}

// A result always has twelve entries, one per month from January. A shorter stored list is filled
// with its last amount, an empty one with default decimals, and anything past the twelfth is
// dropped. Null means that the item is not monthly or has no readable list.
std::optional<QList<orv::Decimal>> ORVCAccountingBudgetItem::irregularAmounts() const
{
    if (amountInterval() != ORVCAccountingBudgetIntervalMonth)
        return std::nullopt;
    auto amounts = storedIrregularAmounts();
    if (!amounts)
        return std::nullopt;
    if (amounts->size() > 12)
        amounts->resize(12);
    const orv::Decimal last = amounts->isEmpty() ? orv::Decimal() : amounts->last();
    while (amounts->size() < 12)
        amounts->append(last);
    return amounts;
}

// The length of the list picks the interval: 1 is a year, 4 quarters, 52 weeks, and any other
// length is taken as months. An empty list is ignored.
void ORVCAccountingBudgetItem::setIrregularAmounts(const QList<orv::Decimal>& amounts)
{
    if (amounts.isEmpty())
        return;
    QList<orv::Decimal> toStore = amounts;
    unsigned interval = ORVCAccountingBudgetIntervalMonth;
    switch (amounts.size()) {
    case 1:
        interval = ORVCAccountingBudgetIntervalYear;
        break;
    case 4:
        interval = ORVCAccountingBudgetIntervalQuarter;
        break;
    case 52:
        interval = ORVCAccountingBudgetIntervalWeek;
        break;
    default:
        // Month lists are stored at exactly twelve entries: 10, 20, 30 becomes 10, 20 and then ten
        // times 30, while a list of 13 loses its last entry.
        if (toStore.size() > 12)
            toStore.resize(12);
        while (toStore.size() < 12)
            toStore.append(amounts.last());
        break;
    }
    // The comparison uses the padded list, so giving the same short list twice changes nothing the
    // second time and leaves the modification date alone.
    const auto stored = storedIrregularAmounts();
    if (!decimalAt(AmountSlot) && integerAt(AmountIntervalSlot) == std::optional<qint64>(interval) && stored
        && budgetItemSameAmounts(*stored, toStore))
        return;
    orv::Error failure;
    // The single amount is cleared because amount() would otherwise prefer it to the list.
    if (!setStoredValueAt(IrregularAmountsSlot, budgetItemEncodeAmounts(toStore), &failure)
        || !setStoredValueAt(AmountIntervalSlot, qint64(interval), &failure) || !setStoredValueAt(AmountSlot, QVariant(), &failure))
        ORVFLogLine(QStringLiteral("Budget item: could not set its amounts: ") + failure.debugDescription());
    markAsModified();
}

// Null only when a regular item has no amount. A null behavior leaves the result unrounded.
std::optional<orv::Decimal> ORVCAccountingBudgetItem::budgetedAmountFromDate(orv::Date from, orv::Date to,
                                                                             const orv::DecimalBehavior* behavior) const
{
    const orv::Calendar cal = calendar();
    const auto unit = orv::CalendarUnit(amountInterval());
    // A fractional count of the item's own interval, so the same range gives a different count for
    // a weekly item than for a monthly one.
    const double units = orvfCountOfCalendarUnit(cal, unit, from, to);
    std::optional<orv::Decimal> result;
    if (!isIrregular()) {
        const auto regular = amount();
        if (!regular)
            return std::nullopt;
        // An amount of 100 per month over a range counted as 2.5 months gives 250.
        result = regular->multiplying(budgetItemCount(units));
    } else {
        const auto months = irregularAmounts().value_or(QList<orv::Decimal>());
        if (units < 1) {
            // A short range is priced at the month it starts in.
            result = budgetItemMonthAmount(months, cal, from).multiplying(budgetItemCount(units));
        } else {
            // Splits the range into a part month at each end and whole months between. From 16
            // January to 11 March, firstWhole is 1 February and lastStart 1 March: a share of
            // January, all of February and a share of March.
            const orv::Date firstWhole = orvfDateByRoundingDateUpToCalendarUnit(cal, from, orv::CalendarUnitMonth).value_or(from);
            const orv::Date lastStart = orvfDateByRoundingDateDownToCalendarUnit(cal, to, orv::CalendarUnitMonth).value_or(to);
            orv::Decimal total =
                budgetItemMonthAmount(months, cal, from).multiplying(budgetItemCount(orvfCountOfCalendarUnit(cal, unit, from, firstWhole)));
            total = total.adding(
                budgetItemMonthAmount(months, cal, to).multiplying(budgetItemCount(orvfCountOfCalendarUnit(cal, unit, lastStart, to))));
            // Whole months are added at their full amount, without a count, so month length plays
            // no part in them.
            for (orv::Date month = firstWhole; month < lastStart;) {
                total = total.adding(budgetItemMonthAmount(months, cal, month));
                const auto next = cal.dateByAddingUnit(orv::CalendarUnitMonth, 1, month);
                // Ends the loop if the calendar gives no later date, which would otherwise repeat
                // forever.
                if (!next || !(*next > month))
                    break;
                month = *next;
            }
            result = total;
        }
    }
    // Rounded once, on the total; rounding each month's share first could add up to a different
    // sum.
    if (result && behavior)
        result = result->rounded(behavior);
    return result;
}

// Rounds as the owning budget does, or not at all for an item without a budget. The local variable
// keeps the rounding object alive while its raw pointer is in use.
std::optional<orv::Decimal> ORVCAccountingBudgetItem::budgetedAmountFromDate(orv::Date from, orv::Date to) const
{
    const auto owner = budget();
    const auto rounding = owner ? owner->roundingBehavior() : nullptr;
    return budgetedAmountFromDate(from, to, rounding.get());
}

bool ORVCAccountingBudgetItem::moveToBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, const QString& accountID, orv::Date date,
                                            orv::Error* error)
{
    const auto context = managedObjectContext();
    // Checked before anything is written, so a refused move leaves the item as it was. The match
    // is exact because the loose search would return almost any item of that account and refuse
    // nearly every move.
    if (context && budget && budgetItemForBudget(budget, accountID, date, true, *context))
        return orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, 1023));
    setBudget(budget);
    orv::Error failure;
    if (!setStoredValueAt(AccountIDSlot, accountID, &failure)) {
        if (error)
            *error = failure;
        return false;
    }
    setEffectiveDate(date);
    return true;
}

// Finds the items in force during the range, not just those that begin in it; the end day is
// excluded. With items on days 10, 20 and 30, the range 15 to 30 gives 10 and 20, because 10 still
// applies on day 15. Without either date, all of the account's items in the budget are returned.
QList<ORVCAccountingBudgetItemRef> ORVCAccountingBudgetItem::budgetItemsForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget,
                                                                                  const QString& accountID,
                                                                                  const std::optional<orv::Date>& startDate,
                                                                                  const std::optional<orv::Date>& endDate,
                                                                                  orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("(pAccountID == %@) AND (pBudget == %@)"),
                                                             {accountID, orv::variantFromObject(budget)}));
    // The loop below relies on ascending days: it stops at the first item past the end and takes
    // the one just before as still in force.
    request.setSortDescriptors(
        {orv::SortDescriptor(QStringLiteral("pEffectiveDate"), true), orv::SortDescriptor(QStringLiteral("pCreationTime"), true)});
    const auto fetched = budgetItemFetchItems(context, request, "Unexpected error fetching budget items");
    if (!startDate && !endDate)
        return fetched;
    // Compared by day index, so a date at any clock time counts as its local day.
    const orv::Calendar cal = fetched.isEmpty() ? orv::Calendar(QStringLiteral("UTC")) : fetched.first()->calendar();
    // No start reads as the earliest day, no end as one past the latest.
    const qint64 startDay = startDate ? indexForEffectiveDate(cal, *startDate) : std::numeric_limits<qint64>::min();
    const qint64 endDay = endDate ? indexForEffectiveDate(cal, *endDate) : std::numeric_limits<qint64>::max();
    QList<ORVCAccountingBudgetItemRef> collected;
    ORVCAccountingBudgetItemRef previous;
    for (const auto& item : fetched) {
        const qint64 day = item->effectiveDayIndex();
        if (endDate && day >= endDay) {
            // Nothing began inside the range. The earlier item covers it (range 12 to 18 gives
            // item 10); if there is none, the first later item stands in (range 1 to 5 also gives
            // item 10).
            if (collected.isEmpty())
                collected.append(previous ? previous : item);
            break;
        }
        if (day >= startDay) {
            // The earlier item is added once, ahead of the first collected one. It is left out
            // when an item begins exactly on the start day, since that item replaces it for the
            // whole range.
            if (collected.isEmpty() && previous && (!startDate || day != startDay))
                collected.append(previous);
            collected.append(item);
        }
        previous = item;
    }
    // All items begin before the range, so the latest one is in force: a range from day 35 gives
    // item 30.
    if (collected.isEmpty() && previous)
        collected.append(previous);
    return collected;
}

// An exact match wants an item of that very day. Otherwise the latest item on or before the date
// is taken, and failing that the earliest later one: with items on days 10 and 20, day 15 gives
// 10, day 25 gives 20 and day 5 gives 10. Null means that nothing matched or the fetch failed.
ORVCAccountingBudgetItemRef ORVCAccountingBudgetItem::budgetItemForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget,
                                                                          const QString& accountID, orv::Date date, bool exactMatch,
                                                                          orv::ManagedObjectContext& context)
{
    const auto owner = accountingContext(context);
    const qint64 day = indexForEffectiveDate(owner ? owner->contextCalendar() : orv::Calendar(QStringLiteral("UTC")), date);
    const QVariant budgetValue = orv::variantFromObject(budget);
    const QList<orv::SortDescriptor> descending{orv::SortDescriptor(QStringLiteral("pEffectiveDate"), false),
                                                orv::SortDescriptor(QStringLiteral("pCreationTime"), false)};
    orv::FetchRequest request(EntityName);
    request.setSortDescriptors(descending);
    if (exactMatch) {
        request.setPredicate(orv::Predicate::predicateWithFormat(
            QStringLiteral("(pBudget == %@) AND (pAccountID == %@) AND (pEffectiveDate == %@)"), {budgetValue, accountID, day}));
        const auto items = budgetItemFetchItems(context, request, "Unexpected error fetching budget item");
        // Creation times run newest first, so among several items of the same day the last is the
        // oldest.
        return items.isEmpty() ? nullptr : items.last();
    }
    request.setPredicate(orv::Predicate::predicateWithFormat(
        QStringLiteral("(pBudget == %@) AND (pAccountID == %@) AND (pEffectiveDate <= %@)"), {budgetValue, accountID, day}));
    // The descending sort puts the nearest day first, so one row is enough; of several items on
    // that day it is the newest.
    request.setFetchLimit(1);
    auto items = budgetItemFetchItems(context, request, "Unexpected error fetching budget item");
    if (items.isEmpty()) {
        // No item is old enough, so the sort is turned round to find the earliest. The limit of
        // one still holds for this second fetch, so last() below is that single row.
        request.setPredicate(
            orv::Predicate::predicateWithFormat(QStringLiteral("(pBudget == %@) AND (pAccountID == %@)"), {budgetValue, accountID}));
        request.setSortDescriptors(
            {orv::SortDescriptor(QStringLiteral("pEffectiveDate"), true), orv::SortDescriptor(QStringLiteral("pCreationTime"), false)});
        items = budgetItemFetchItems(context, request, "Unexpected error fetching budget item");
    }
    return items.isEmpty() ? nullptr : items.last();
}

QList<ORVCAccountingBudgetItemRef>
ORVCAccountingBudgetItem::orderedBudgetItemsForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, orv::Date date, bool exactMatch,
                                                      orv::ManagedObjectContext& context)
{
    QList<ORVCAccountingBudgetItemRef> items;
    if (!budget)
        return items;
    // One lookup per account. Accounts without a fitting item are left out, so the result may be
    // shorter than the account list.
    for (const QString& accountID : budget->destinationAccountIDs())
        if (auto item = budgetItemForBudget(budget, accountID, date, exactMatch, context))
            items.append(item);
    // Stable, so that items of the same day stay in the order of their accounts.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->effectiveDayIndex() < b->effectiveDayIndex(); });
    return items;
}

// A null context returns null without setting an error; other refusals report one. The new item is
// not saved here.
ORVCAccountingBudgetItemRef
ORVCAccountingBudgetItem::insertNewBudgetItemForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget, const QString& accountID,
                                                       const std::optional<orv::Date>& date, const QString& uniqueID,
                                                       const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error)
{
    if (!context)
        return nullptr;
    // The id is checked before the insertion, so a duplicate leaves no stray object behind. An
    // empty id skips both this check and the later write, and the item keeps whatever its
    // insertion gave it.
    if (!uniqueID.isEmpty() && budgetItemForId(uniqueID, *context)) {
        orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, ORVAccountModelErrorUniqueIdInUse));
        return nullptr;
    }
    if (!budget || accountID.isEmpty() || !date) {
        orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, 1023));
        return nullptr;
    }
    auto item = std::dynamic_pointer_cast<ORVCAccountingBudgetItem>(insertNewObjectForEntityForName(EntityName, context, error));
    if (!item)
        return nullptr;
    orv::Error failure;
    if ((!uniqueID.isEmpty() && !item->setStoredValueAt(UniqueIDSlot, uniqueID, &failure))
        || !item->setStoredValueAt(AccountIDSlot, accountID, &failure)) {
        // Removes the half-built item, which would otherwise stay in the context without its
        // account and be saved with the rest.
        context->deleteObject(item);
        if (error)
            *error = failure;
        return nullptr;
    }
    item->setBudget(budget);
    item->setEffectiveDate(*date);
    return item;
}

// A failed fetch also gives null, so null does not prove that the id is free.
ORVCAccountingBudgetItemRef ORVCAccountingBudgetItem::budgetItemForId(const QString& uniqueID, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {uniqueID}));
    const auto items = budgetItemFetchItems(context, request, "Unexpected error fetching budget");
    ORVFSoftAssert(items.size() <= 1, "We should have at most one match");
    return items.isEmpty() ? nullptr : items.last();
}

// Null tells a failed fetch from an empty set, so a caller does not mistake an error for accounts
// being unused.
std::optional<QSet<QString>> ORVCAccountingBudgetItem::accountIDsUsedByBudgetsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAmount != 0 && pAmount != NULL")));
    bool failed = false;
    const auto items = budgetItemFetchItems(context, request, "Unexpected error fetching budget items", &failed);
    if (failed)
        return std::nullopt;
    QSet<QString> ids;
    for (const auto& item : items)
        ids.insert(item->accountID());
    return ids;
}

// Covers the items of every budget, since only the account is matched. The deletions stay in the
// context until it is saved, and a failed fetch deletes nothing.
void ORVCAccountingBudgetItem::deleteBudgetItemsUsingAccountID(const QString& accountID, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pAccountID == %@"), {accountID}));
    for (const auto& item : budgetItemFetchItems(context, request, "Unexpected error fetching budget items"))
        context.deleteObject(item);
}
