#pragma once
// The totals of a bank or card summary as its layout binds them ("representedObject.<key>"):
// each key answers the text shown, formatted in the account's currency ("" for none). Setting
// totals or scheduled transactions announces every key, so bound labels follow. Main thread.
//
// Keys: balance, todaysBalance, clearedBalance, unclearedBalance, futureTransactions, goalReserve,
// threshold, interestRate, paymentDate, minimumPayment, creditLimit, availableCredit, reminders
// (one line per scheduled transaction: date, title, amount; lines end in line separators), remindersTitle, spendingTitle,
// tagsTitle, and the periods' texts spendingPeriod (with the number of left-out categories),
// remindersPeriod and tagsPeriod.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryRun.h"

#include "platform/KeyValueCoding.h"

#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

class ORVPrimaryAccountCashSummaryAccountData : public orv::KeyValueCoding {
public:
    QString className() const override { return QStringLiteral("ORVPrimaryAccountCashSummaryAccountData"); }
    QVariant valueForKey(const QString& key) const override;
    static const QStringList& keys();

    void setCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void setBankTotals(const ORVPrimaryAccountBankSummaryTotals& totals);
    // The card's totals; the credit left is derived from the balance and the limit.
    void setCreditCardTotals(const ORVPrimaryAccountCreditCardSummaryTotals& totals);
    // The texts of the summary's periods.
    void setPeriodDescriptions(const QString& spending, const QString& reminders, const QString& tags);
    void setUpcomingReminders(const QList<ORVPrimaryAccountAspectUpcomingReminderSummary>& reminders);
    const std::optional<ORVPrimaryAccountCreditCardSummaryTotals>& totals() const { return m_totals; }
    const QList<ORVPrimaryAccountAspectUpcomingReminderSummary>& upcomingReminders() const { return m_reminders; }

    // "key: text" for every key with a text (window snapshots and tests).
    QStringList snapshotLines() const;

private:
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    void announce();

    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    std::optional<ORVPrimaryAccountCreditCardSummaryTotals> m_totals;
    QList<ORVPrimaryAccountAspectUpcomingReminderSummary> m_reminders;
    QString m_spendingPeriod;
    QString m_remindersPeriod;
    QString m_tagsPeriod;
};
