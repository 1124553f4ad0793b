#pragma once
// What one run of a bank or card summary collects, on the calculation thread, and hands on when
// it is done. Each run has its own collector, which the run's operation reaches weakly: a page
// that refreshes again makes a new collector, so a cancelled run that is still executing only
// ever appends to its own lists. The collector never touches a page: it calls the handlers it was
// given (on the calculation thread); the page's handlers move the values to the main thread.
//
// What it keeps of the messages: scheduled transactions with an amount other than zero;
// categories with a positive spending; tags summed over every contribution, those above zero.
// When the run ends unfinished it hands on nothing but the end; finished, the largest five
// categories and tags (largest first) with every bar and scheduled transaction.
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryFindings.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class ORVCAccountingCurrencyInfo;

// One scheduled transaction of the summaries.
struct ORVPrimaryAccountAspectUpcomingReminderSummary {
    QString title;
    orv::Date date;
    orv::Decimal amount;
    QString scheduleID;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    qint64 cashFlowType = ORVPrimaryAccountCashFlowExpense;
};

// What a finished run shows.
struct ORVPrimaryAccountCashSummaryResults {
    QList<ORVPrimaryAccountBankAspectBarItem> bankBars;
    QList<ORVPrimaryAccountCreditCardAspectBarItem> creditCardBars;
    QList<ORVPrimaryAccountAspectUpcomingReminderSummary> upcomingReminders;
    QList<ORVPrimaryAccountBankAspectSpendingSummary> spendingSummaries;
    QList<ORVPrimaryAccountBankAspectSpendingSummary> tagSpendingSummaries;
};

class ORVPrimaryAccountCashSummaryRun : public ORVPrimaryAccountBankSummaryAspectOperationConsumer,
                                        public ORVPrimaryAccountCreditCardSummaryAspectOperationConsumer {
public:
    // The rows each spending chart shows at most.
    static constexpr qsizetype maximumSpendingRows = 5;

    struct Handlers {
        std::function<void(const ORVPrimaryAccountBankSummaryTotals&)> bankTotals;
        std::function<void(const ORVPrimaryAccountCreditCardSummaryTotals&)> creditCardTotals;
        // Finished or not; the results are empty when not.
        std::function<void(bool finished, const ORVPrimaryAccountCashSummaryResults& results)> finished;
    };
    explicit ORVPrimaryAccountCashSummaryRun(Handlers handlers);

    // The rows a chart shows: the first rows of the largest amounts above zero.
    static QList<ORVPrimaryAccountBankAspectSpendingSummary> largestRows(QList<ORVPrimaryAccountBankAspectSpendingSummary> rows);

    void processAccountBalance(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                               const ORVPrimaryAccountBankAspectBarItem& bar) override;
    void processTotals(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                       const ORVPrimaryAccountBankSummaryTotals& totals) override;
    void processAccountHighBalance(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                   const ORVPrimaryAccountCreditCardAspectBarItem& bar) override;
    void processCreditCardTotals(ORVPrimaryAccountCashSummaryAspectOperationBase* operation,
                                 const ORVPrimaryAccountCreditCardSummaryTotals& totals) override;
    void processUpcomingReminder(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const QString& title, const orv::Date& date,
                                 const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency,
                                 qint64 cashFlowType, const QString& scheduleID) override;
    void processCategorySpending(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const std::optional<orv::Decimal>& amount,
                                 const QString& accountName, const QString& accountID) override;
    void processTagSpending(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, const std::optional<orv::Decimal>& amount,
                            const QString& tagName, const QString& tagID) override;
    void didFinish(ORVPrimaryAccountCashSummaryAspectOperationBase* operation, bool finished) override;

private:
    Handlers m_handlers;
    ORVPrimaryAccountCashSummaryResults m_inProgress;
    QList<QString> m_tagOrder;
    QHash<QString, ORVPrimaryAccountBankAspectSpendingSummary> m_tagSums;
};
