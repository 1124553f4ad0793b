#pragma once
// A stored exchange rate (entity "ExchangeRate" of the exchange-rate extension's model): units of
// the destination currency for one unit of the source currency. There is one record per pair and
// direction, so its unique id is "<source id>:<destination id>". Currencies are referred to by
// unique id: the rates live in their own extension, outside the core model's relationships.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>

// Where a rate came from. Automatic updates may replace only rates of the unknown source.
enum ORVCAccountingExchangeRateDataSource : qint64 {
    ORVCAccountingExchangeRateDataSourceUnknown = 0,
    ORVCAccountingExchangeRateDataSourceIntraday = 1,
    ORVCAccountingExchangeRateDataSourceUserEntered = 2,
};

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingExchangeRate : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("ExchangeRate");
    inline static const QString ClassName = QStringLiteral("ORVCAccountingExchangeRate");

    enum Slot : int {
        SourceCurrencyIDSlot = ORVCAccountingManagedObject::SlotCount,
        DestinationCurrencyIDSlot,
        ExchangeRateSlot,
        EffectiveDateSlot,
        DataSourceSlot,
        CreationTimeSlot,
        ModificationDateSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }
    // Registers the class with the object store (once; any thread).
    static void registerEntityClass();

    QString sourceCurrencyID() const { return stringAt(SourceCurrencyIDSlot); }
    QString destinationCurrencyID() const { return stringAt(DestinationCurrencyIDSlot); }
    // The pair of currency ids ("source:destination"): a rate has no stored id.
    QString uniqueID() const override { return sourceCurrencyID() + QLatin1Char(':') + destinationCurrencyID(); }
    std::optional<orv::Decimal> exchangeRate() const { return decimalAt(ExchangeRateSlot); }
    std::optional<orv::Date> effectiveDate() const { return dateAt(EffectiveDateSlot); }
    qint64 dataSource() const { return integerAt(DataSourceSlot).value_or(0); }

    // Stores a changed source and offers the change to the context's extensions that observe rates.
    [[nodiscard]] bool setDataSource(qint64 dataSource, orv::Error* error = nullptr);

    void awakeFromInsert() override;

    // ---- Queries (on the context's queue) ----
    static QList<std::shared_ptr<ORVCAccountingExchangeRate>> exchangeRatesInManagedObjectContext(orv::ManagedObjectContext& context);
    // The rates from or to the currency; empty for an empty id.
    static QList<std::shared_ptr<ORVCAccountingExchangeRate>> exchangeRatesForCurrencyID(const QString& currencyId,
                                                                                         orv::ManagedObjectContext& context);
    // The record of the direction; null for a missing or equal id, a failed fetch (with its
    // error), or none stored without create. A created record has no rate yet.
    [[nodiscard]] static std::shared_ptr<ORVCAccountingExchangeRate>
    exchangeRateForSourceCurrencyId(const QString& sourceId, const QString& destinationId, bool create,
                                    const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    // Stores the rate forward and the inverse (1 ÷ rate unless given) backward, with one date and
    // source. Refuses a missing or non-positive rate, a missing date, and, without override, a
    // forward rate whose source is neither unknown nor the given one; a rate or inverse that is
    // not a number is refused with ORVAccountModelErrorNotANumber.
    [[nodiscard]] static bool setExchangeRate(const std::optional<orv::Decimal>& rate, const QString& sourceId,
                                              const QString& destinationId, const std::optional<orv::Decimal>& inverseRate,
                                              qint64 dataSource, bool overrideSource, const std::optional<orv::Date>& effectiveDate,
                                              const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    [[nodiscard]] bool setRateValues(const orv::Decimal& rate, const orv::Date& effectiveDate, qint64 dataSource, const orv::Date& now,
                                     orv::Error* error);
};

using ORVCAccountingExchangeRateRef = std::shared_ptr<ORVCAccountingExchangeRate>;
