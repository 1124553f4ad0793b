#pragma once
// The address of a valued property, as the valuation service returns it.

#include "platform/KeyValueCoding.h"

#include <QString>

class ORVCZillowPropertyAddress : public orv::KeyValueCoding {
public:
    QString street() const { return m_street; }
    void setStreet(const QString& street) { m_street = street; }
    QString city() const { return m_city; }
    void setCity(const QString& city) { m_city = city; }
    QString state() const { return m_state; }
    void setState(const QString& state) { m_state = state; }
    QString postalCode() const { return m_postalCode; }
    void setPostalCode(const QString& postalCode) { m_postalCode = postalCode; }

    std::shared_ptr<ORVCZillowPropertyAddress> copy() const { return std::make_shared<ORVCZillowPropertyAddress>(*this); }
    QString className() const override { return QStringLiteral("ORVCZillowPropertyAddress"); }

private:
    QString m_street;
    QString m_city;
    QString m_state;
    QString m_postalCode;
};

using ORVCZillowPropertyAddressRef = std::shared_ptr<ORVCZillowPropertyAddress>;
