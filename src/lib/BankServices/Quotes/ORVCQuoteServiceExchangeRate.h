#pragma once
// One exchange rate of the quote service's answer: a typed view of its JSON object.

#include "BankServices/ORVBankServicesExport.h"
#include "Foundation/XML/ORVFSerializableObject.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>

#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCQuoteServiceExchangeRate : public ORVFSerializableObject {
public:
    ORVCQuoteServiceExchangeRate() = default;
    // Takes a copy of the decoded JSON object.
    explicit ORVCQuoteServiceExchangeRate(const QVariantMap& data) : ORVFSerializableObject(data) {}

    // "timestamp" through the quote service's date formatter; absent when missing or unreadable.
    std::optional<orv::Date> timestamp() const;
    void setTimestamp(std::optional<orv::Date> timestamp);
    // "from-currency" / "to-currency": a string, or the text of another value; null otherwise.
    QString fromCurrency() const;
    void setFromCurrency(const QString& currency);
    QString toCurrency() const;
    void setToCurrency(const QString& currency);
    // "rate": a decimal as is, another number or a numeric text read exactly; absent otherwise.
    std::optional<orv::Decimal> rate() const;
    void setRate(std::optional<orv::Decimal> rate);

    QString className() const override { return QStringLiteral("ORVCQuoteServiceExchangeRate"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

using ORVCQuoteServiceExchangeRateRef = std::shared_ptr<ORVCQuoteServiceExchangeRate>;

// One record per dictionary of a decoded JSON array, in order; other elements are skipped.
ORV_BANK_SERVICES_TESTS_EXPORT QList<ORVCQuoteServiceExchangeRateRef> orvcArrayOfQuoteServiceExchangeRates(const QVariantList& receiver);
ORV_BANK_SERVICES_TESTS_EXPORT QList<ORVCQuoteServiceExchangeRateRef>
orvcArrayOfQuoteServiceInvalidExchangeRates(const QVariantList& receiver);
