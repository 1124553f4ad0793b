#pragma once
// Setting an account's balance on a day: the balance after the account's last line item (shown
// for information) and one adjustment transaction for the difference between the wanted balance
// and the balance at the end of the chosen day, dated as entered. Works in the caller's writable
// context and never commits it. Main thread only.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVFNumberFormatter;

class ORVAccountBalanceAdjustment {
public:
    enum class Outcome {
        Inserted,
        ZeroDifference,
        Failed
    };

    ORVAccountBalanceAdjustment(std::shared_ptr<ORVCAccountingContext> context, QString accountID);

    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    const QString& accountID() const { return m_accountID; }
    // Whether the account is in the context (and not deleted).
    bool accountExists() const;
    // The balance after the account's last line item, whatever its date; none without the account.
    std::optional<orv::Decimal> currentBalance() const;
    // The start of today in the context's calendar.
    orv::Date today() const;
    std::shared_ptr<ORVFNumberFormatter> amountFormatter() const;

    // Inserts the adjustment for `target` (none counts as zero) on `date`: a deposit for a
    // positive difference, a withdrawal for a negative one, titled "ADJUSTMENT" and, when
    // `markAsAdjustment`, flagged as one. A zero difference inserts nothing. Failed: the error tells
    // (also for an account that is gone), and nothing stays inserted.
    Outcome adjust(const std::optional<orv::Decimal>& target, const orv::Date& date, bool markAsAdjustment, orv::Error* error = nullptr);
    // Inserts one adjustment of `amount` (not zero) on `date`: a deposit or a withdrawal by its
    // sign, titled "ADJUSTMENT" and, when `markAsAdjustment`, flagged as one. Answers the line item
    // of the account; none with the error, and nothing stays inserted.
    std::shared_ptr<ORVCAccountingLineItem> insertAdjustment(const orv::Decimal& amount, const orv::Date& date, bool markAsAdjustment,
                                                             orv::Error* error = nullptr);
    // The difference the last adjust measured.
    const orv::Decimal& difference() const { return m_difference; }

private:
    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_accountID;
    orv::Decimal m_difference;
};
