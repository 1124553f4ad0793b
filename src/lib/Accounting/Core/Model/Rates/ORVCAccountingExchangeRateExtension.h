#pragma once
// The exchange-rate data-store extension ("ORVCAccountingExchangeRateDataModel", version 1, store
// file "exchangerate.sql") and its per-context service, which sets, looks up, removes and applies
// rates. A pair without a stored rate converts at 1; the effective date plays no part in a lookup.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/ORVAccountingExport.h"

#include <QStringList>

#include <functional>

class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;

inline const QString ORVCAccountingExchangeRateExtensionId = QStringLiteral("ORVCAccountingExchangeRateExtensionId");
inline constexpr qint64 ORVCAccountingExchangeRateExtensionVersion = 1;

// What a context extension implements to follow exchange rates; the exchange-rate service tells
// every context extension of its context that derives from this.
class ORVCAccountingExchangeRateObserver {
public:
    virtual ~ORVCAccountingExchangeRateObserver() = default;
    virtual void willDeleteExchangeRateWithId(const QString& /*uniqueId*/) {}
    virtual void didDeleteExchangeRateWithId(const QString& /*uniqueId*/) {}
    virtual void didChangeDataSourceForExchangeRate(ORVCAccountingExchangeRate& /*rate*/, qint64 /*from*/, qint64 /*to*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingExchangeRateExtension : public ORVCAccountingModelExtension {
public:
    ORVCAccountingExchangeRateExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingExchangeRateExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingExchangeRateDataModel"); }
    QString storeFileName() const override { return QStringLiteral("exchangerate.sql"); }
    QString configurationName() const override { return QStringLiteral("exchangerate"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Core/Model/Rates"); }
    // Stamps records that came without creation or modification time.
    [[nodiscard]] bool updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                            const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                            orv::Error* error = nullptr) override;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingExchangeRateContextExtension : public ORVCAccountingContextExtension {
public:
    using ExchangeRateBlock = std::function<orv::Decimal(const ORVCAccountingCurrency& source, const ORVCAccountingCurrency& destination)>;

    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    ORVCAccountingExchangeRateRef exchangeRateForSourceCurrency(const QString& sourceId, const QString& destinationId);
    // Logs and answers false when the rate is refused or cannot be stored.
    bool setExchangeRate(const std::optional<orv::Decimal>& rate, const QString& sourceId, const QString& destinationId,
                         const std::optional<orv::Decimal>& inverseRate, qint64 dataSource, bool overrideSource,
                         const std::optional<orv::Date>& effectiveDate);
    // Announces the deletion by the record's unique id before and after it.
    [[nodiscard]] bool deleteExchangeRate(const ORVCAccountingExchangeRateRef& rate, orv::Error* error = nullptr);
    // Both directions of every pair of distinct ids that exist.
    [[nodiscard]] bool removeExchangeRatesForCurrencyPairs(const QStringList& currencyIds, orv::Error* error = nullptr);
    // 1 for the same currency and for a pair without a stored rate.
    orv::Decimal effectiveRateForSourceCurrency(const QString& sourceId, const QString& destinationId);
    // 1 for the same currency, the stored rate of the pair, none without one: what a figure that
    // must never be converted at a rate nobody gave asks.
    std::optional<orv::Decimal> storedRateForSourceCurrency(const QString& sourceId, const QString& destinationId);
    // The amount at the effective rate, rounded to the destination's scale; unchanged without a
    // destination.
    std::optional<orv::Decimal> amountByExchangingAmount(const std::optional<orv::Decimal>& amount, const QString& sourceCurrencyId,
                                                         const ORVCAccountingCurrencyInfo* destination);
    // The rate between two currency records through their own context's service (for totals
    // and reports); 1 when the context has no exchange-rate service.
    static const ExchangeRateBlock& exchangeRateBlock();

    // A deleted currency takes its rates of both directions with it.
    void didDeleteCurrencyWithId(const QString& uniqueId) override;

private:
    void tellObservers(const std::function<void(ORVCAccountingExchangeRateObserver&)>& notice);
};

// The exchange-rate service of the context, or null when its data store has no such extension.
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingExchangeRateContextExtension>
orvcExchangeRateContextExtension(const ORVCAccountingContext& context);

// The receiver plus the amount expressed in the destination's currency (added with its rounding);
// the receiver unchanged for no amount, or when the amount needs converting without an exchange.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<orv::Decimal>
orvfDecimalNumberByAddingInCurrency(const std::optional<orv::Decimal>& receiver, const std::optional<orv::Decimal>& amount,
                                    const QString& amountCurrencyId, const ORVCAccountingCurrencyInfo& destination,
                                    ORVCAccountingExchangeRateContextExtension* exchange);
