#pragma once
// One day's prices of a security (entity "SecurityPrice" of the securities model): open, close,
// high, low, previous and adjusted close and volume, the day as a price-day index in the
// document calendar's time zone, and the data source the values came from (0 inferred from a
// trade, 1 intra-day quote, 2 downloaded history, 3 entered by the user; a source only
// overwrites values of a source of equal or lower rank).

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QList>

#include <memory>

namespace orv {
class Calendar;
}
class ORVCAccountingSecurityPriceItem;

// A value given to a price update: nothing leaves the field as it is, an absent amount clears
// it, an amount replaces it.
using ORVCAccountingPriceValue = std::optional<ORVFAmount>;
inline const ORVCAccountingPriceValue ORVCAccountingPriceUnchanged = std::nullopt;
inline const ORVCAccountingPriceValue ORVCAccountingPriceCleared = ORVFAmount();

// Stored data sources, lowest rank first.
enum ORVCAccountingSecurityPriceSource : qint64 {
    ORVCAccountingSecurityPriceSourceInferred = 0,
    ORVCAccountingSecurityPriceSourceIntraDay = 1,
    ORVCAccountingSecurityPriceSourceHistory = 2,
    ORVCAccountingSecurityPriceSourceUser = 3,
};

// Domain of the securities model's validation errors (code 1: a second price on a day or a
// second history for a security).
inline const QString kORVCAccountingSecuritiesErrorDomain = QStringLiteral("ORVCAccountingSecuritiesErrorDomain");

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityPrice : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("SecurityPrice");
    using PriceRef = std::shared_ptr<ORVCAccountingSecurityPrice>;
    using ItemRef = std::shared_ptr<ORVCAccountingSecurityPriceItem>;
    using OptionalDate = std::optional<orv::Date>;

    enum Slot : int {
        SecurityPriceItemSlot = ORVCAccountingManagedObject::SlotCount,
        DateSlot,
        DataSourceSlot,
        OpenPriceSlot,
        ClosePriceSlot,
        HighPriceSlot,
        LowPriceSlot,
        PreviousClosePriceSlot,
        AdjustedClosePriceSlot,
        VolumeSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    ItemRef securityPriceItem() const;
    [[nodiscard]] bool setSecurityPriceItem(const ItemRef& item, orv::Error* error = nullptr);
    // The start of the price's day in the context calendar's time zone.
    OptionalDate date() const;
    [[nodiscard]] bool setDate(orv::Date date, orv::Error* error = nullptr);
    std::optional<qint64> dateIndex() const { return integerAt(DateSlot); }
    [[nodiscard]] bool setDateIndex(qint64 index, orv::Error* error = nullptr);
    qint64 dataSource() const { return integerAt(DataSourceSlot).value_or(0); }
    [[nodiscard]] bool setDataSource(qint64 source, orv::Error* error = nullptr);
    ORVFAmount openPrice() const { return decimalAt(OpenPriceSlot); }
    ORVFAmount closePrice() const { return decimalAt(ClosePriceSlot); }
    ORVFAmount highPrice() const { return decimalAt(HighPriceSlot); }
    ORVFAmount lowPrice() const { return decimalAt(LowPriceSlot); }
    ORVFAmount previousClosePrice() const { return decimalAt(PreviousClosePriceSlot); }
    ORVFAmount adjustedClosePrice() const { return decimalAt(AdjustedClosePriceSlot); }
    ORVFAmount volume() const { return decimalAt(VolumeSlot); }
    [[nodiscard]] bool setPriceValue(int slot, const ORVFAmount& value, orv::Error* error = nullptr);

    // The stored day compared with the date's day: -1, 0 or 1.
    int compareWithPriceDate(orv::Date date) const;
    // Refuses a missing date (SQLite domain 1570) and a day on which the history has another
    // price (code 1 of the securities domain).
    [[nodiscard]] bool validateDate(const OptionalDate& date, orv::Error* error = nullptr) const;

    // Queries, each on the history's context. Not exact: the latest price on or before the day
    // and not before the limit day.
    static PriceRef securityPriceForItem(const ItemRef& item, orv::Date date, bool exactMatch, const OptionalDate& limitDate);
    // The earliest price on or after `since` and before `stop` of a source of at least that rank.
    static PriceRef securityPriceForItemSinceDate(const ItemRef& item, const OptionalDate& since, const OptionalDate& stop,
                                                  qint64 lowestPrecedence);
    // The latest price before `before` and on or after `stop` of a source of at least that rank.
    static PriceRef securityPriceForItemBeforeDate(const ItemRef& item, const OptionalDate& before, const OptionalDate& stop,
                                                   qint64 lowestPrecedence);
    // Ascending by day.
    static QList<PriceRef> securityPricesForItem(const ItemRef& item, const OptionalDate& start, const OptionalDate& end,
                                                 bool includeEndDate);
    // Unordered.
    static QList<PriceRef> securityPricesForItemWithDates(const ItemRef& item, const QList<orv::Date>& dates);
    // Unordered: the prices on the given day indexes, or on the days from `first` up to, not
    // including, `end`.
    static QList<PriceRef> securityPricesForItemWithDayIndexes(const ItemRef& item, const QList<qint64>& days);
    static QList<PriceRef> securityPricesForItemInDayRange(const ItemRef& item, qint64 first, qint64 end);
    // One entry per date (ascending dates): the day's price (exact) or the latest on or before
    // it; null where there is none.
    static QList<PriceRef> orderedSecurityPricesForItem(const ItemRef& item, const QList<orv::Date>& dates, bool exactMatch);
    [[nodiscard]] static PriceRef insertNewSecurityPriceForItem(const ItemRef& item, orv::Date date, bool validating,
                                                                const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                orv::Error* error = nullptr);

    // The calendar of the object's accounting context (the system's without one).
    static orv::Calendar calendarForObject(const orv::ManagedObject& object);
};

using ORVCAccountingSecurityPriceRef = std::shared_ptr<ORVCAccountingSecurityPrice>;
