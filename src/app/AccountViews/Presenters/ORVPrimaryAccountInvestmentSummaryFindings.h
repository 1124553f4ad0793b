#pragma once
// What the calculation behind the investment summary (ORVPrimaryAccountInvestmentSummaryAspectOperation)
// finds and tells its consumer on the calculation thread: the holdings, the totals, the bars; and
// the group charts' rows formed from the holdings.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVPrimaryAccountInvestmentSummaryAspectOperation;

struct ORVPrimaryAccountInvestmentHolding {
    QString symbol;
    QString name;
    QString securityID;
    qint64 securityType = 0;
    qint64 securityRisk = 0;
    // As shown (a bond's price per hundred); none without a price.
    std::optional<orv::Decimal> price;
    std::optional<orv::Decimal> priceChange;
    orv::Decimal cost;
    orv::Decimal shares;
    orv::Decimal marketValue;
    std::optional<double> irr;
};

struct ORVPrimaryAccountInvestmentTotals {
    orv::Decimal totalMarketValue;
    orv::Decimal cashBalance;
    std::optional<orv::Decimal> goalReserve;
    std::optional<orv::Decimal> thresholdBalance;
    std::optional<double> irr;
    std::optional<orv::Decimal> unclearedBalance;
    quint64 numberOfUnclearedLineItems = 0;
    std::optional<orv::Decimal> clearedBalance;
};

struct ORVPrimaryAccountInvestmentBarItem {
    orv::Decimal cashAsset;
    orv::Decimal cashLiability;
    orv::Decimal securityAsset;
    orv::Decimal securityLiability;
    std::optional<orv::Decimal> goalReserve;
    orv::Date startDate;
    orv::Date endDate;
};

class ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer {
public:
    virtual ~ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer();
    virtual void processBar(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation,
                            const ORVPrimaryAccountInvestmentBarItem& bar) = 0;
    virtual void processHolding(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation,
                                const ORVPrimaryAccountInvestmentHolding& holding) = 0;
    virtual void processTotals(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation,
                               const ORVPrimaryAccountInvestmentTotals& totals) = 0;
    virtual void processYearToDateDeposits(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, const orv::Decimal& deposits) = 0;
    virtual void didFinish(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, bool finished) = 0;
};

// One row of the investment summary's group charts: the holdings of one security type (or risk
// type) with their market value, or the account's cash.
struct ORVPrimaryAccountAspectSecurityByRiskTypeSummary {
    qint64 code = 0;
    QString name;
    orv::Decimal amount;
    QSet<QString> securityIDs;
    bool isCash() const { return securityIDs.isEmpty(); }

    enum class Grouping {
        SecurityType,
        RiskType
    };
    // The holdings grouped by their type or risk code, in ascending order of the code, then a
    // "Cash" group with the cash balance unless it is zero.
    static QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary> groups(const QList<ORVPrimaryAccountInvestmentHolding>& holdings,
                                                                          const orv::Decimal& cash, Grouping grouping);
    // The group's share of the list's total, as a fraction.
    static double share(const QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>& groups, qsizetype index);
};
