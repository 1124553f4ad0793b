#include "BankServices/ContentService/ORVCMoneyValue.h"

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

std::optional<orv::Decimal> ORVCMoneyValue::decimalValue() const
{
    return m_amount.isNull() ? std::nullopt : orvfDecimalNumberWithString(m_amount.trimmed());
}

QVariant ORVCMoneyValue::valueForKey(const QString& key) const
{
    if (key == QLatin1String("amount"))
        return m_amount;
    if (key == QLatin1String("currencyCode"))
        return m_currencyCode;
    return orv::KeyValueCoding::valueForKey(key);
}

bool ORVCMoneyValue::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("amount")) {
        m_amount = value.toString();
        return true;
    }
    if (key == QLatin1String("currencyCode")) {
        m_currencyCode = value.toString();
        return true;
    }
    return orv::KeyValueCoding::setValueForKey(value, key, error);
}

QString ORVCMoneyValue::description() const
{
    const auto value = decimalValue();
    return QStringLiteral("<ORVCMoneyValue: 0x%1, amount: %2, currency: %3>")
        .arg(QString::number(quintptr(this), 16), value ? value->toString() : QStringLiteral("(null)"), m_currencyCode);
}
