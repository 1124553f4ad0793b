#pragma once
// What the accounts' cash-flow calculation (ORVAccountReportCashFlowOperation) tells its consumer,
// on the calculation thread: each account's values and money moved over the period, then finish.
// Names no model type, so that a page may consume the calculation without including the model.
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>

#include <optional>

class ORVAccountReportCashFlowOperation;

class ORVAccountReportCashFlowOperationConsumer {
public:
    virtual ~ORVAccountReportCashFlowOperationConsumer();
    // One account: its value at the period start, the total of its incoming amounts (positive or
    // zero), of its outgoing amounts (negative or zero) and its value at the period end; a total
    // is none when an amount could not be converted.
    virtual void cashFlowOperationProcessAccount(ORVAccountReportCashFlowOperation* operation, const QString& name,
                                                 const QString& accountID, const std::optional<orv::Decimal>& openValue,
                                                 const std::optional<orv::Decimal>& inTotal, const std::optional<orv::Decimal>& outTotal,
                                                 const std::optional<orv::Decimal>& closeValue) = 0;
    // Before an account whose amounts could not all be converted into the report currency: the
    // currency pairs without a rate ("EUR → USD", sorted); its figures that needed them are none.
    virtual void cashFlowOperationMissingExchangeRates(ORVAccountReportCashFlowOperation*, const QString& accountID,
                                                       const QStringList& missingCurrencyPairs)
    {
        Q_UNUSED(accountID);
        Q_UNUSED(missingCurrencyPairs);
    }
    // Last: false when the operation was cancelled.
    virtual void cashFlowOperationDidFinishProcessing(ORVAccountReportCashFlowOperation* operation, bool finished) = 0;
};
