#pragma once
// What the account value calculation (ORVAccountValueReportOperation) tells its consumer, on the
// calculation thread: per pass over the accounts (the report period, then the comparison period)
// each account's value at the pass's end, then the bar periods' totals, then finish.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVAccountValueReportOperation;

class ORVAccountValueReportOperationConsumer {
public:
    virtual ~ORVAccountValueReportOperationConsumer();
    // A pass over the accounts begins: the report period's boundaries (comparison false) or the
    // comparison period's (comparison true; none without a comparison period).
    virtual void accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation* operation,
                                                             const std::optional<orv::Date>& startDate,
                                                             const std::optional<orv::Date>& endDate, bool comparison,
                                                             const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // One account at the pass's end date: its balance and holdings value converted into the report
    // currency and rounded to it (no market value for an account without holdings or whose
    // holdings cannot be valued); asset tells whether the cash balance is not negative.
    virtual void accountValueOperationProcessAccount(ORVAccountValueReportOperation* operation, const QString& accountID,
                                                     const QString& name, const orv::Decimal& cashAmount,
                                                     const std::optional<orv::Decimal>& marketValue, quint64 accountClass, bool asset,
                                                     bool supportsSecurities, const std::optional<orv::Date>& date, bool comparison) = 0;
    // An account of the pass whose currency has no rate into the report currency, or that holds a
    // security whose currency has none into the account's: it is left out of the pass and of the
    // bars (never added at a rate of 1); the pairs ("AUD → USD") say why.
    virtual void accountValueOperationMissingExchangeRates(ORVAccountValueReportOperation*, const QString& accountID, const QString& name,
                                                           const QStringList& missingCurrencyPairs, bool comparison)
    {
        Q_UNUSED(accountID);
        Q_UNUSED(name);
        Q_UNUSED(missingCurrencyPairs);
        Q_UNUSED(comparison);
    }
    // Both passes over the accounts are over (always true).
    virtual void accountValueOperationDidProcessAccountData(ORVAccountValueReportOperation* operation, bool processed) = 0;
    // The totals of one bar period from its start boundary to its end boundary (exclusive); not
    // rounded; zero, never none, without contributions.
    virtual void accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation* operation, const orv::Decimal& cashAsset,
                                                       const orv::Decimal& realEstateAsset, const orv::Decimal& cashLiability,
                                                       const orv::Decimal& securityAsset, const orv::Decimal& securityLiability,
                                                       const orv::Date& forDate, const orv::Date& toDate, bool comparison) = 0;
    // The run is over: true unless it was cancelled.
    virtual void accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation* operation, bool finished) = 0;
};
