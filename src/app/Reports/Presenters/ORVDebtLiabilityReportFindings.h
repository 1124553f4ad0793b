#pragma once
// What the loan and debt report's calculation (ORVDebtLiabilityReportOperation) finds and tells
// its consumer, on the calculation thread, and the what-if amounts it is given.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVDebtLiabilityReportOperation;

// Account unique id -> the additional principal the user typed, in the report currency.
using ORVDebtLiabilityReportAdditionalPayments = QHash<QString, orv::Decimal>;

class ORVDebtLiabilityReportOperationConsumer {
public:
    using Amount = std::optional<orv::Decimal>;
    virtual ~ORVDebtLiabilityReportOperationConsumer();
    // Once, first.
    virtual void debtLiabilityReportOperationWillProcess(ORVDebtLiabilityReportOperation* operation,
                                                         const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) = 0;
    // Once per liability account, first for it: the balance as stored (liabilities negative).
    virtual void debtLiabilityReportOperationProcessAccount(ORVDebtLiabilityReportOperation* operation, const QString& accountID,
                                                            const QString& name, const Amount& balance, const Amount& interestRate,
                                                            qint64 accountClass) = 0;
    // Once per account: from the account's online connection (none without one).
    virtual void debtLiabilityReportOperationProcessNextPayment(ORVDebtLiabilityReportOperation* operation, const QString& accountID,
                                                                const std::optional<orv::Date>& nextPaymentDueDate,
                                                                const Amount& nextMinimumPayment) = 0;
    // At most once per account.
    virtual void debtLiabilityReportOperationProcessLastPayment(ORVDebtLiabilityReportOperation* operation, const QString& accountID,
                                                                const std::optional<orv::Date>& lastPaymentDate,
                                                                const Amount& lastPaymentAmount, const QString& lineItemID) = 0;
    // Once per account: the terms; the payment rule (none without an interval).
    virtual void debtLiabilityReportOperationProcessLoan(ORVDebtLiabilityReportOperation* operation, const QString& accountID,
                                                         const Amount& requiredPayment, const Amount& fees,
                                                         const Amount& additionalPrincipal, const Amount& userEnteredAmount,
                                                         const std::optional<ORVFDateRecurrenceRule>& paymentInterval) = 0;
    // Once per payment of each run; `includesAdditionalPayment` tells the second run.
    virtual void debtLiabilityReportOperationProcessLoanPayment(ORVDebtLiabilityReportOperation* operation, const QString& accountID,
                                                                quint64 paymentNumber, const Amount& principalPaid,
                                                                const Amount& interestPaid, const Amount& remainingBalance,
                                                                bool includesAdditionalPayment) = 0;
    // Once, last: true unless cancelled.
    virtual void debtLiabilityReportOperationDidFinishProcessing(ORVDebtLiabilityReportOperation* operation, bool finished) = 0;
};
