#pragma once
// An amount with its currency code, as the content service sends money: both texts are kept as
// received and the amount is read exactly as a decimal.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"

#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCMoneyValue : public orv::KeyValueCoding {
public:
    QString amount() const { return m_amount; }
    void setAmount(const QString& amount) { m_amount = amount; }
    QString currencyCode() const { return m_currencyCode; }
    void setCurrencyCode(const QString& code) { m_currencyCode = code; }
    // The amount as a decimal; absent when missing or not a number.
    std::optional<orv::Decimal> decimalValue() const;

    // Takes "amount" and "currencyCode"; refuses every other key.
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QString description() const;
    QString className() const override { return QStringLiteral("ORVCMoneyValue"); }

private:
    QString m_amount;
    QString m_currencyCode;
};

using ORVCMoneyValueRef = std::shared_ptr<ORVCMoneyValue>;
