#pragma once
// The model side of a payment's split: the lines that receive the money (every line of the
// payment's transaction but the paying account's), their categories, amounts as decreases or
// increases in each line's account currency and, for a line that can vary it, the exchange rate;
// adding and removing lines with the transaction rebalanced against the paying line, the running
// total, and the check before going back to the details. Main thread, in the session's context.
#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Decimal.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVFNumberFormatter;

namespace ORVPaymentSplit {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

struct Line {
    QString category;
    // The negated account amount when it is negative, else none.
    std::optional<orv::Decimal> decrease;
    // The account amount when it is positive, else none.
    std::optional<orv::Decimal> increase;
    std::optional<orv::Decimal> exchangeRate;
    bool canVaryExchangeRate = false;
    // The line's account-currency formatter.
    std::shared_ptr<ORVFNumberFormatter> formatter;
};
QList<Line> lines(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);
// The payment's amount in the paying account's currency; the formatted zero without one.
QString totalPaymentAmount(ORVMAssistantSession& session, const ORVPaymentSessionRecord& record);

// A new receiving line (the split counts as edited); its row.
int addLine(ORVMAssistantSession& session, ORVPaymentSessionRecord& record);
// Removes the lines of the rows unless only one line is left to receive; the row to select after.
// None when nothing was removed.
std::optional<int> removeLines(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, const QList<int>& rows);
// The line's category; false when the row has no line.
bool setCategory(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const AccountRef& category);
// The amount typed as a decrease (negated) or an increase; none is zero.
void setDecrease(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const std::optional<orv::Decimal>& amount);
void setIncrease(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const std::optional<orv::Decimal>& amount);
// None is a rate of 1.
void setExchangeRate(ORVMAssistantSession& session, ORVPaymentSessionRecord& record, int row, const std::optional<orv::Decimal>& rate);

// The split may go back to the details: not a payment that credits the paying account, nor, for a
// split over several lines, one of zero. An untouched single line clears the split's edited mark.
bool validate(ORVMAssistantSession& session, ORVPaymentSessionRecord& record);

} // namespace ORVPaymentSplit
