#pragma once
// A security of an OFX answer's security list (STOCKINFO, MFINFO, OPTINFO, DEBTINFO,
// OTHERINFO) and a position of an investment statement or account (POSSTOCK … POSOTHER).
// Shared, mutable value objects; texts are null and numbers and dates empty when absent.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class ORVCOFXInvestmentSecurity {
public:
    const QString& securitySymbol() const { return m_securitySymbol; } // TICKER
    void setSecuritySymbol(const QString& symbol) { m_securitySymbol = symbol; }
    const QString& securityName() const { return m_securityName; } // SECNAME
    void setSecurityName(const QString& name) { m_securityName = name; }
    // UNIQUEIDTYPE: 1 CUSIP, 2 any other, 0 none.
    qint32 securityIdType() const { return m_securityIdType; }
    void setSecurityIdType(qint32 type) { m_securityIdType = type; }
    const QString& securityId() const { return m_securityId; } // UNIQUEID
    void setSecurityId(const QString& identifier) { m_securityId = identifier; }
    // ORVCOFXSecurityType: 1 stock, 2 mutual fund, 3 option, 4 debt, 5 other; 0 when the answer
    // names the security without describing it in its security list.
    qint32 securityType() const { return m_securityType; }
    void setSecurityType(qint32 type) { m_securityType = type; }
    const std::optional<orv::Decimal>& sharesPerContract() const { return m_sharesPerContract; } // SHPERCTRCT
    void setSharesPerContract(std::optional<orv::Decimal> shares) { m_sharesPerContract = shares; }
    const std::optional<orv::Decimal>& debtParValue() const { return m_debtParValue; } // PARVALUE
    void setDebtParValue(std::optional<orv::Decimal> value) { m_debtParValue = value; }

private:
    QString m_securitySymbol;
    QString m_securityName;
    qint32 m_securityIdType = 0;
    QString m_securityId;
    qint32 m_securityType = 0;
    std::optional<orv::Decimal> m_sharesPerContract;
    std::optional<orv::Decimal> m_debtParValue;
};

using ORVCOFXInvestmentSecurityRef = std::shared_ptr<ORVCOFXInvestmentSecurity>;

class ORVCOFXInvestmentPosition {
public:
    const ORVCOFXInvestmentSecurityRef& security() const { return m_security; }
    void setSecurity(const ORVCOFXInvestmentSecurityRef& security) { m_security = security; }
    // ORVCOFXSecurityType of the position element.
    qint32 positionType() const { return m_positionType; }
    void setPositionType(qint32 type) { m_positionType = type; }
    const std::optional<orv::Decimal>& units() const { return m_units; }
    void setUnits(std::optional<orv::Decimal> units) { m_units = units; }
    const std::optional<orv::Decimal>& unitPrice() const { return m_unitPrice; }
    void setUnitPrice(std::optional<orv::Decimal> price) { m_unitPrice = price; }
    const std::optional<orv::Date>& unitPriceDate() const { return m_unitPriceDate; } // DTPRICEASOF
    void setUnitPriceDate(std::optional<orv::Date> date) { m_unitPriceDate = date; }
    const std::optional<orv::Decimal>& marketValue() const { return m_marketValue; } // MKTVAL
    void setMarketValue(std::optional<orv::Decimal> value) { m_marketValue = value; }

private:
    ORVCOFXInvestmentSecurityRef m_security;
    qint32 m_positionType = 0;
    std::optional<orv::Decimal> m_units;
    std::optional<orv::Decimal> m_unitPrice;
    std::optional<orv::Date> m_unitPriceDate;
    std::optional<orv::Decimal> m_marketValue;
};

using ORVCOFXInvestmentPositionRef = std::shared_ptr<ORVCOFXInvestmentPosition>;
