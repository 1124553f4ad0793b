#pragma once
// One value estimate of a property.

#include "BankServices/Valuation/ORVCZillowPropertyAddress.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QUrl>

#include <optional>

class ORVCZillowPropertyEstimate : public orv::KeyValueCoding {
public:
    QString zpid() const { return m_zpid; }
    void setZpid(const QString& zpid) { m_zpid = zpid; }
    ORVCZillowPropertyAddressRef address() const { return m_address; }
    void setAddress(const ORVCZillowPropertyAddressRef& address) { m_address = address; }
    std::optional<orv::Decimal> value() const { return m_value; }
    void setValue(std::optional<orv::Decimal> value) { m_value = value; }
    QString currency() const { return m_currency; }
    void setCurrency(const QString& currency) { m_currency = currency; }
    std::optional<orv::Date> lastUpdateDate() const { return m_lastUpdateDate; }
    void setLastUpdateDate(std::optional<orv::Date> date) { m_lastUpdateDate = date; }
    QUrl propertyDetails() const { return m_propertyDetails; }
    void setPropertyDetails(const QUrl& url) { m_propertyDetails = url; }

    QString className() const override { return QStringLiteral("ORVCZillowPropertyEstimate"); }

private:
    QString m_zpid;
    ORVCZillowPropertyAddressRef m_address;
    std::optional<orv::Decimal> m_value;
    QString m_currency;
    std::optional<orv::Date> m_lastUpdateDate;
    QUrl m_propertyDetails;
};

using ORVCZillowPropertyEstimateRef = std::shared_ptr<ORVCZillowPropertyEstimate>;
