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
#include "AccountViews/Presenters/ORVPrimaryAccountAssetFindings.h"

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
