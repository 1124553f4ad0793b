#pragma once
// The price history of one security (entity "SecurityPriceItem" of the securities model), found
// by the security's unique ID: at most one price per day, the latest date taken from a download
// and the range of days whose history has been downloaded.

#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/ORVAccountingExport.h"

class ORVCAccountingSecuritiesPriceCache;

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityPriceItem : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("SecurityPriceItem");
    using ItemRef = std::shared_ptr<ORVCAccountingSecurityPriceItem>;
    using PriceRef = ORVCAccountingSecurityPriceRef;
    using OptionalDate = std::optional<orv::Date>;
    using Value = ORVCAccountingPriceValue;

    enum Slot : int {
        SecurityIDSlot = ORVCAccountingManagedObject::SlotCount,
        SecurityPricesSlot,
        LatestImportDateSlot,
        KnownDateRangeBeginSlot,
        KnownDateRangeEndSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString securityID() const { return stringAt(SecurityIDSlot); }
    [[nodiscard]] bool setSecurityID(const QString& securityID, orv::Error* error = nullptr);
    QList<orv::ManagedObjectRef> securityPrices() const { return objectsAt(SecurityPricesSlot); }
    OptionalDate latestImportDate() const { return dateAt(LatestImportDateSlot); }
    [[nodiscard]] bool setLatestImportDate(const OptionalDate& date, orv::Error* error = nullptr);
    OptionalDate knownDateRangeBegin() const { return dateAt(KnownDateRangeBeginSlot); }
    [[nodiscard]] bool setKnownDateRangeBegin(const OptionalDate& date, orv::Error* error = nullptr);
    OptionalDate knownDateRangeEnd() const { return dateAt(KnownDateRangeEndSlot); }
    [[nodiscard]] bool setKnownDateRangeEnd(const OptionalDate& date, orv::Error* error = nullptr);

    static ItemRef securityPriceItemForId(const QString& securityID, orv::ManagedObjectContext& context);
    [[nodiscard]] static ItemRef insertNewSecurityPriceItemWithId(const QString& securityID,
                                                                  const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                  orv::Error* error = nullptr);

    // Stores or updates the day's price (one per day).
    void setSecurityPrice(qint64 source, const Value& open, const Value& close, const Value& previousClose, const Value& adjustedClose,
                          const Value& high, const Value& low, const Value& volume, orv::Date date);
    // Nothing when the price's source outranks `source`; else the source and every given value
    // are applied, and a download (1 or 2) moves the latest import date forward to the price's day.
    void updateSecurityPrice(const PriceRef& price, qint64 source, const Value& open, const Value& close, const Value& previousClose,
                             const Value& adjustedClose, const Value& high, const Value& low, const Value& volume);
    PriceRef securityPriceForDate(orv::Date date, bool exactMatch);
    PriceRef securityPriceSinceDate(const OptionalDate& since, const OptionalDate& stop, qint64 lowestPrecedence);
    PriceRef securityPriceBeforeDate(const OptionalDate& before, const OptionalDate& stop, qint64 lowestPrecedence);
    QList<PriceRef> orderedSecurityPricesForDates(const QList<orv::Date>& dates, bool exactMatch);
    void removeSecurityPriceForDate(orv::Date date);
    // The change of the close of the day before `date` against the previous trading day's close.
    ORVFAmount dailyChangeForDate(orv::Date date, ORVFAmount* effectiveClosePrice, ORVFAmount* previouseClosePrice,
                                  bool* closePriceMatchesDate);
    std::unique_ptr<ORVCAccountingSecuritiesPriceCache> makeSecuritiesPriceCache();

    // Refuses a missing ID (1570) and an ID another history has (code 1 of the securities domain).
    [[nodiscard]] bool validatePSecurityID(const QString& securityID, orv::Error* error = nullptr) const;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;

private:
    ItemRef self() const;
};

using ORVCAccountingSecurityPriceItemRef = std::shared_ptr<ORVCAccountingSecurityPriceItem>;
