/*
 * Measures an account's balance and brings it to a wanted value by inserting one transaction for
 * the difference. The account is looked up by its id in the context on each call instead of being
 * held, so a deletion between two calls is noticed. adjust works out the difference and hands it
 * to insertAdjustment, which can also be called directly with a known amount. Both report a
 * missing account through the same error.
 */
#include "AccountViews/Presenters/ORVAccountBalanceAdjustment.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/Calendar.h"

#include <QObject>

namespace {

// The base types of the inserted transactions.
constexpr qint64 ORVAccountBalanceAdjustmentDepositBaseType = 1;
constexpr qint64 ORVAccountBalanceAdjustmentWithdrawalBaseType = 2;

orv::Error accountGoneError()
{
    return orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                      {{orv::NSLocalizedDescriptionKey, QObject::tr("The account is not in this document any more.")},
                       {orv::NSLocalizedRecoverySuggestionErrorKey, QObject::tr("Cancel and open the account again.")}});
}

} // namespace

ORVAccountBalanceAdjustment::ORVAccountBalanceAdjustment(std::shared_ptr<ORVCAccountingContext> context, QString accountID)
    : m_context(std::move(context)), m_accountID(std::move(accountID))
{
}

bool ORVAccountBalanceAdjustment::accountExists() const
{
    const auto account = m_context ? m_context->primaryAccountForId(m_accountID) : nullptr;
    return account && !account->isDeleted();
}

std::optional<orv::Decimal> ORVAccountBalanceAdjustment::currentBalance() const
{
    if (!accountExists())
        return std::nullopt;
    // The far-future cut-off lets line items dated after today count too. The dereference relies
    // on the check just above, which covers both the context and the account.
    return balanceByDate(*m_context->primaryAccountForId(m_accountID), orv::Date::distantFuture());
}

orv::Date ORVAccountBalanceAdjustment::today() const
{
    const orv::Calendar calendar = m_context ? m_context->contextCalendar() : orv::Calendar();
    return calendar.startOfDay(orv::Date::now());
}

std::shared_ptr<ORVFNumberFormatter> ORVAccountBalanceAdjustment::amountFormatter() const
{
    const auto account = m_context ? m_context->primaryAccountForId(m_accountID) : nullptr;
    return orvAccountAmountFormatter(account.get());
}

ORVAccountBalanceAdjustment::Outcome ORVAccountBalanceAdjustment::adjust(const std::optional<orv::Decimal>& target, const orv::Date& date,
                                                                         bool markAsAdjustment, orv::Error* error)
{
    // Cleared first, so that a call failing on a missing account does not leave the previous
    // call's difference to be read.
    m_difference = orv::Decimal();
    const auto account = m_context ? m_context->primaryAccountForId(m_accountID) : nullptr;
    if (!account || account->isDeleted()) {
        orv::setError(error, accountGoneError());
        return Outcome::Failed;
    }
    // Measured at the end of the chosen day, whatever time of day the date holds.
    const orv::Calendar calendar = m_context->contextCalendar();
    const orv::Date dayStart = calendar.startOfDay(date);
    // For 14 May 15:30 the day starts at 14 May 00:00 and the cut-off is 15 May 00:00. The
    // calendar adds the day because one with a clock change does not last 86400 seconds; the fixed
    // length serves only when the calendar gives no date.
    const orv::Date nextDay = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, dayStart).value_or(dayStart.addingTimeInterval(86400));
    const orv::Decimal existing = balanceByDate(*account, nextDay);
    orv::Error failure;
    // Wanted minus existing: a target of 500 against a balance of 620 gives -120, a withdrawal.
    // With no target the same balance gives -620, which brings the account to zero.
    m_difference = target.value_or(orv::Decimal()).subtracting(existing, nullptr, &failure);
    if (m_difference.isZero())
        return Outcome::ZeroDifference;
    // The transaction gets the date as entered, not the day's start used for measuring. The
    // difference stays readable even when the insertion fails.
    return insertAdjustment(m_difference, date, markAsAdjustment, error) ? Outcome::Inserted : Outcome::Failed;
}

std::shared_ptr<ORVCAccountingLineItem> ORVAccountBalanceAdjustment::insertAdjustment(const orv::Decimal& amount, const orv::Date& date,
                                                                                      bool markAsAdjustment, orv::Error* error)
{
    const auto account = m_context ? m_context->primaryAccountForId(m_accountID) : nullptr;
    if (!account || account->isDeleted()) {
        orv::setError(error, accountGoneError());
        return nullptr;
    }
    // Zero would fall to the withdrawal side, so the amount must not be zero; adjust returns
    // before calling with one.
    const qint64 baseType = amount.sign() > 0 ? ORVAccountBalanceAdjustmentDepositBaseType : ORVAccountBalanceAdjustmentWithdrawalBaseType;
    const auto type = transactionTypeForBaseType(*m_context, baseType);
    // The amount keeps its sign here, so -120 is passed as -120 together with the withdrawal type.
    const auto lineItem = account->insertNewTransactionOfType(type, date, amount, error);
    const auto transaction = lineItem ? lineItem->transaction() : nullptr;
    if (!transaction)
        return nullptr;
    // The flag is set before the title, and a failure of either leads to the removal below.
    // Without `markAsAdjustment` the flag is left alone and only the title can fail.
    if ((markAsAdjustment && !transaction->setAdjustment(true, error)) || !transaction->setTitle(QObject::tr("ADJUSTMENT"), error)) {
        // Nothing half made stays behind.
        orv::Error ignored;
        // The removal gets an error of its own, so the caller still receives the reason the flag
        // or title failed; a failed removal is only logged.
        if (!deleteTransaction(*m_context, transaction, &ignored))
            qCWarning(orvApplicationLog, "An unfinished adjustment could not be removed: %s", qPrintable(ignored.localizedDescription()));
        return nullptr;
    }
    return lineItem;
}
