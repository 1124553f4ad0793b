#pragma once
// The calculation behind the investment summary: the account's holdings (price, change, cost,
// shares, value and the holding's rate of return), its totals with the rate of return of the whole
// account, the deposits of the current year and one bar per period between the bar dates (cash and
// security values, goal reserve). Delivered in that order on the calculation thread, then the end
// (false when cancelled; nothing else follows a cancellation). "Now" comes from the run's clock.
//
// Rates of return are yearly fractions; those above maxIRR or below minIRR (and those the solver
// cannot find) are none. A held security without any price makes the account's rate none: its
// value would enter the flows as zero and read as a near-total loss.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingPortfolioSecurityItem;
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
    virtual void processBar(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, const ORVPrimaryAccountInvestmentBarItem& bar) = 0;
    virtual void processHolding(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, const ORVPrimaryAccountInvestmentHolding& holding) = 0;
    virtual void processTotals(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, const ORVPrimaryAccountInvestmentTotals& totals) = 0;
    virtual void processYearToDateDeposits(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, const orv::Decimal& deposits) = 0;
    virtual void didFinish(ORVPrimaryAccountInvestmentSummaryAspectOperation* operation, bool finished) = 0;
};

class ORVPrimaryAccountInvestmentSummaryAspectOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    // Bars from the start to the end date, one per step of the rule; the holdings are valued at
    // the end date. The consumer is held weakly.
    ORVPrimaryAccountInvestmentSummaryAspectOperation(QString accountID, orv::Date barGraphStartDate, orv::Date barGraphEndDate,
                                                      ORVFDateRecurrenceRule recurrenceRule,
                                                      std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer);

    // The summary's own run: 25 monthly bars from the month 24 months back to the current one,
    // valued at the start of the next month.
    static std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperation> makeMonthly(
        QString accountID, const orv::Date& now, const orv::Calendar& calendar,
        std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer);

    const QString& accountID() const { return m_accountID; }
    const orv::Date& startDate() const { return m_startDate; }
    const orv::Date& endDate() const { return m_endDate; }
    const ORVFDateRecurrenceRule& recurrenceRule() const { return m_recurrenceRule; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    static constexpr double maxIRR() { return 10.0; }
    static constexpr double minIRR() { return -10.0; }
    // The rate when it lies within the bounds (the bounds included).
    static std::optional<double> boundedIRR(const std::optional<orv::Decimal>& rate);

    // The bar dates: the start, each step of the rule after it and before the end, the end.
    QList<orv::Date> barDates(const orv::Calendar& calendar);

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> consumer() const { return m_consumer.lock(); }

    QString m_accountID;
    orv::Date m_startDate;
    orv::Date m_endDate;
    ORVFDateRecurrenceRule m_recurrenceRule;
    std::weak_ptr<ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer> m_consumer;
    Clock m_clock;
};

// One row of the investment summary's group charts: the holdings of one security type (or risk
// type) with their market value, or the account's cash.
struct ORVPrimaryAccountAspectSecurityByRiskTypeSummary {
    qint64 code = 0;
    QString name;
    orv::Decimal amount;
    QSet<QString> securityIDs;
    bool isCash() const { return securityIDs.isEmpty(); }

    enum class Grouping { SecurityType, RiskType };
    // The holdings grouped by their type or risk code, in ascending order of the code, then a
    // "Cash" group with the cash balance unless it is zero.
    static QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary> groups(const QList<ORVPrimaryAccountInvestmentHolding>& holdings,
                                                                         const orv::Decimal& cash, Grouping grouping);
    // The group's share of the list's total, as a fraction.
    static double share(const QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>& groups, qsizetype index);
};
