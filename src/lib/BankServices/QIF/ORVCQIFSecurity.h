#pragma once
// A security of a QIF file ("!Type:Security" records, or named by an investment line's "Y"),
// with the prices of its "!Type:Prices" lines.

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

enum ORVCQIFSecurityType : qint32 {
    ORVCQIFSecurityTypeNone = 0,
    ORVCQIFSecurityTypeStock = 1,
    ORVCQIFSecurityTypeCD = 2,
    ORVCQIFSecurityTypeBond = 3,
    ORVCQIFSecurityTypeMutualFund = 4,
    ORVCQIFSecurityTypeEmployeeStockOption = 5,
    ORVCQIFSecurityTypeOption = 6,
    ORVCQIFSecurityTypeESPP = 7,
    ORVCQIFSecurityTypeMarketIndex = 8,
    ORVCQIFSecurityTypeOther = 9,
    ORVCQIFSecurityTypeUSSavingsBond = 10,
    ORVCQIFSecurityTypeETF = 11,
    ORVCQIFSecurityTypeMoneyMarketFund = 12,
    ORVCQIFSecurityTypeCommodity = 13,
    ORVCQIFSecurityTypePreciousMetal = 14,
};

struct ORVCQIFSecurityPrice {
    std::optional<orv::Date> date;
    std::optional<orv::Decimal> closingPrice;
    std::optional<orv::Decimal> highPrice;
    std::optional<orv::Decimal> lowPrice;
    std::optional<orv::Decimal> volume;
};

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQIFSecurity {
public:
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol) { m_symbol = symbol; }
    ORVCQIFSecurityType type() const { return m_type; }
    void setType(ORVCQIFSecurityType type) { m_type = type; }
    const QList<ORVCQIFSecurityPrice>& prices() const { return m_prices; }
    void addPrice(const ORVCQIFSecurityPrice& price) { m_prices.append(price); }

    // The fourteen type names in type order, "Stock" to "Precious Metal".
    static const QStringList& securityTypeStrings();
    // Compared without regard to case; 0 for anything else.
    static ORVCQIFSecurityType securityTypeForString(const QString& text);

private:
    QString m_name;
    QString m_symbol;
    ORVCQIFSecurityType m_type = ORVCQIFSecurityTypeNone;
    QList<ORVCQIFSecurityPrice> m_prices;
};

using ORVCQIFSecurityRef = std::shared_ptr<ORVCQIFSecurity>;
Q_DECLARE_METATYPE(ORVCQIFSecurityRef)
