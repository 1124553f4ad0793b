#pragma once
// The calculations behind the summaries of bank-type and credit-card accounts. One run reads the
// document once, in a read-only context on a window's calculation queue, and hands its results to
// its consumer piece by piece on that thread, in this order: the month bars of the last 23 months
// (oldest first), the account's totals, the scheduled transactions due up to the reminders
// cut-off that touch the account, then, category by category of one budget report, the spending
// of the category followed by its tag contributions, and the end of the run (false when it was
// cancelled). The bank and the card differ only in their month bars and their totals; the rest is
// the shared base. "Now" comes from the run's clock (the system clock unless set).
//
// An account that no longer resolves ends the run at once with only the end (true): a page still
// refreshing for a deleted account shows nothing new and stays consistent.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryFindings.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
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
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingTransactionTemplate;
class ORVPrimaryAccountCashSummaryAspectOperationBase;

class ORVPrimaryAccountCashSummaryAspectOperationBase : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;

    const QString& accountID() const { return m_accountID; }
    const orv::Date& remindersCutoffDate() const { return m_remindersCutoffDate; }
    // None leaves no category out.
    const std::optional<QSet<QString>>& spendingExcludedAccountIDs() const { return m_excludedAccountIDs; }
    const orv::Date& spendingCutoffDate() const { return m_spendingCutoffDate; }
    const orv::Date& tagsCutoffDate() const { return m_tagsCutoffDate; }

    // "Now" of the run; the system clock unless set (set it before the run starts).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    // The first days of the months from 22 months before the current one to the next month's (24
    // dates; fewer when cancelled while collecting). The last is now itself when now starts a month.
    QList<orv::Date> monthDates(const orv::Calendar& calendar);

protected:
    ORVPrimaryAccountCashSummaryAspectOperationBase(const QString& className, QString accountID, orv::Date remindersCutoffDate,
                                                    std::optional<QSet<QString>> spendingExcludedAccountIDs, orv::Date spendingCutoffDate,
                                                    orv::Date tagsCutoffDate);

    // Answers whether the run ended without being cancelled; never sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) final;

    // The consumer, while it lives.
    virtual std::shared_ptr<ORVPrimaryAccountCashSummaryAspectOperationConsumer> cashConsumer() const = 0;
    // The month bars over the dates with each goal's plan on the dates (aligned, none for no plan).
    virtual void sendMonthBars(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account, const QList<orv::Date>& dates,
                               const QList<QList<std::optional<orv::Decimal>>>& goalPlans) = 0;
    virtual void sendTotals(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account,
                            const ORVPrimaryAccountBankSummaryTotals& totals) = 0;
    // Whether the scheduled transactions stop at a cancellation between events.
    virtual bool checksCancellationBetweenReminders() const { return true; }

    // The sum of entry `index` of the plans, none when every entry is none; rounded by the currency.
    static std::optional<orv::Decimal> plannedSumAtIndex(const QList<QList<std::optional<orv::Decimal>>>& plans, qsizetype index,
                                                         const ORVCAccountingCurrency* currency);

private:
    ORVPrimaryAccountBankSummaryTotals computeTotals(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account,
                                                     const QList<QList<std::optional<orv::Decimal>>>& goalPlans);
    void sendUpcomingReminders(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account);
    void sendSpending(const std::shared_ptr<ORVCAccountingContext>& context, ORVCAccountingPrimaryAccount& account);

    QString m_accountID;
    orv::Date m_remindersCutoffDate;
    std::optional<QSet<QString>> m_excludedAccountIDs;
    orv::Date m_spendingCutoffDate;
    orv::Date m_tagsCutoffDate;
    Clock m_clock;
};

// The bank summary: one bar per month with the balance at its end.
class ORVPrimaryAccountBankSummaryAspectOperation : public ORVPrimaryAccountCashSummaryAspectOperationBase {
public:
    // The consumer is held weakly: one that is gone hears nothing more.
    ORVPrimaryAccountBankSummaryAspectOperation(QString accountID, orv::Date remindersCutoffDate,
                                                std::optional<QSet<QString>> spendingExcludedAccountIDs, orv::Date spendingCutoffDate,
                                                orv::Date tagsCutoffDate,
                                                std::weak_ptr<ORVPrimaryAccountBankSummaryAspectOperationConsumer> consumer);

protected:
    std::shared_ptr<ORVPrimaryAccountCashSummaryAspectOperationConsumer> cashConsumer() const override { return m_consumer.lock(); }
    void sendMonthBars(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account, const QList<orv::Date>& dates,
                       const QList<QList<std::optional<orv::Decimal>>>& goalPlans) override;
    void sendTotals(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account,
                    const ORVPrimaryAccountBankSummaryTotals& totals) override;

private:
    std::weak_ptr<ORVPrimaryAccountBankSummaryAspectOperationConsumer> m_consumer;
};

// The card summary: per month the range of debt the balance covered, and the card's totals.
class ORVPrimaryAccountCreditCardSummaryAspectOperation : public ORVPrimaryAccountCashSummaryAspectOperationBase {
public:
    ORVPrimaryAccountCreditCardSummaryAspectOperation(QString accountID, orv::Date remindersCutoffDate,
                                                      std::optional<QSet<QString>> spendingExcludedAccountIDs, orv::Date spendingCutoffDate,
                                                      orv::Date tagsCutoffDate,
                                                      std::weak_ptr<ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer> consumer);

    // A month's high and low balance from its opening balance and its running balances in order:
    // the high is the smallest of them all, the low the largest. The opening counts, so a card paid
    // down in the month peaks at its opening debt; the chart draws only what is owed (values below
    // zero), so a card in credit draws nothing.
    static std::pair<orv::Decimal, orv::Decimal> highAndLowBalance(const orv::Decimal& opening, const QList<orv::Decimal>& runningBalances);

protected:
    std::shared_ptr<ORVPrimaryAccountCashSummaryAspectOperationConsumer> cashConsumer() const override { return m_consumer.lock(); }
    void sendMonthBars(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account, const QList<orv::Date>& dates,
                       const QList<QList<std::optional<orv::Decimal>>>& goalPlans) override;
    void sendTotals(ORVCAccountingContext& context, ORVCAccountingPrimaryAccount& account,
                    const ORVPrimaryAccountBankSummaryTotals& totals) override;
    bool checksCancellationBetweenReminders() const override { return false; }

private:
    std::weak_ptr<ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer> m_consumer;
};
