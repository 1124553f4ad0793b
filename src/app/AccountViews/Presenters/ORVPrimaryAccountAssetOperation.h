#pragma once
// The value history of an asset account for the asset and real-estate pages: the account's value
// at the end of each of the last 24 months beside the summed balance of the loans it secures, then
// the current value, the secured debt and the date of the latest value, then the end.
//
// The months run from the first of the month two years before the end of the current month to
// the end of the current month (at midnight on the first of a month that instant is the end, so
// the month just begun is not among them); "now" comes from the run's clock. The account's
// balances at every month end are read in one go, and so are each secured loan's. Loans are
// taken in their collateral order; a collateral whose loan account is gone is passed over. A loan
// in another currency converts at the document's stored rate; a loan without one leaves the
// secured debt of every month, and the current one, without a figure (no amount is ever added
// unconverted). The current debt is valued at the later of the newest transaction date and now.
//
// The consumer is held weakly and called on the calculation thread: every month first, then one
// final report, then one finish report. A cancelled run stops its months at the next check, and
// still sends the final report and the finish report (with NO).
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingPrimaryAccount;
class ORVPrimaryAccountAssetOperation;
class ORVPrimaryAccountRealEstateOperation;

// One month of the chart: the account's value at the month's end and the secured debt then, in
// the account's currency (none when a loan had no exchange rate).
struct ORVPrimaryAccountAssetBarItem {
    orv::Date startDate;
    orv::Date endDate;
    orv::Decimal assetValue;
    std::optional<orv::Decimal> liabilityValue;
    bool operator==(const ORVPrimaryAccountAssetBarItem&) const = default;
};
using ORVPrimaryAccountRealEstateBarItem = ORVPrimaryAccountAssetBarItem;

// A loan secured by a property: its name and unique id, and its balance in the property's
// currency (none without an exchange rate).
struct ORVPrimaryAccountRealEstateLiability {
    QString name;
    QString id;
    std::optional<orv::Decimal> balance;
    bool operator==(const ORVPrimaryAccountRealEstateLiability&) const = default;
    // {"name", "id", "balance"} ("balance" left out when there is none).
    QVariantMap dictionary() const;
};

class ORVPrimaryAccountAssetOperationConsumer {
public:
    virtual ~ORVPrimaryAccountAssetOperationConsumer();
    virtual void realEstateOperationProcessAssetValue(ORVPrimaryAccountAssetOperation* operation, const orv::Decimal& assetValue,
                                                      const std::optional<orv::Decimal>& liabilityValue, const orv::Date& fromDate,
                                                      const orv::Date& toDate) = 0;
    virtual void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountAssetOperation* operation, const orv::Decimal& assetValue,
                                                           const std::optional<orv::Decimal>& finalLiabilityValue,
                                                           const std::optional<orv::Date>& balanceDate) = 0;
    virtual void realEstateOperationDidFinish(ORVPrimaryAccountAssetOperation* operation, bool finished) = 0;
};

class ORVPrimaryAccountRealEstateOperationConsumer {
public:
    virtual ~ORVPrimaryAccountRealEstateOperationConsumer();
    virtual void realEstateOperationProcessAssetValue(ORVPrimaryAccountRealEstateOperation* operation, const orv::Decimal& assetValue,
                                                      const std::optional<orv::Decimal>& liabilityValue, const orv::Date& fromDate,
                                                      const orv::Date& toDate) = 0;
    virtual void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountRealEstateOperation* operation, const orv::Decimal& assetValue,
                                                           const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                                           const std::optional<orv::Decimal>& liabilityValue,
                                                           const std::optional<orv::Date>& balanceDate) = 0;
    virtual void realEstateOperationDidFinish(ORVPrimaryAccountRealEstateOperation* operation, bool finished) = 0;
};

// What the two operations share: the months, the loans and the current values.
class ORVPrimaryAccountValueHistoryOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    const QString& accountID() const { return m_accountID; }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

protected:
    ORVPrimaryAccountValueHistoryOperation(const QString& name, QString accountID);
    // True when not cancelled.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

    virtual void reportPeriod(const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue, const orv::Date& from,
                              const orv::Date& to) = 0;
    virtual void reportFinal(const orv::Decimal& assetValue, const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                             const std::optional<orv::Decimal>& liabilityValue, const std::optional<orv::Date>& balanceDate) = 0;
    virtual void reportFinish(bool finished) = 0;

private:
    QString m_accountID;
    Clock m_clock;
};

class ORVPrimaryAccountAssetOperation : public ORVPrimaryAccountValueHistoryOperation {
public:
    ORVPrimaryAccountAssetOperation(QString accountID, std::weak_ptr<ORVPrimaryAccountAssetOperationConsumer> consumer);
    std::shared_ptr<ORVPrimaryAccountAssetOperationConsumer> consumer() const { return m_consumer.lock(); }

protected:
    void reportPeriod(const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue, const orv::Date& from,
                      const orv::Date& to) override;
    void reportFinal(const orv::Decimal& assetValue, const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                     const std::optional<orv::Decimal>& liabilityValue, const std::optional<orv::Date>& balanceDate) override;
    void reportFinish(bool finished) override;

private:
    std::weak_ptr<ORVPrimaryAccountAssetOperationConsumer> m_consumer;
};

class ORVPrimaryAccountRealEstateOperation : public ORVPrimaryAccountValueHistoryOperation {
public:
    ORVPrimaryAccountRealEstateOperation(QString accountID, std::weak_ptr<ORVPrimaryAccountRealEstateOperationConsumer> consumer);
    std::shared_ptr<ORVPrimaryAccountRealEstateOperationConsumer> consumer() const { return m_consumer.lock(); }

protected:
    void reportPeriod(const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue, const orv::Date& from,
                      const orv::Date& to) override;
    void reportFinal(const orv::Decimal& assetValue, const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                     const std::optional<orv::Decimal>& liabilityValue, const std::optional<orv::Date>& balanceDate) override;
    void reportFinish(bool finished) override;

private:
    std::weak_ptr<ORVPrimaryAccountRealEstateOperationConsumer> m_consumer;
};
