#pragma once
// The overview's calculation: one run reads the document once, in a read-only child context on the
// window's calculation queue, and hands its figures to the consumer in this order: the savings
// rates; the balance-sheet totals; the tag spending; twelve months of income and expenses; the
// upcoming scheduled transactions; the budget's days and period totals; the investment change;
// twenty-four net-worth periods; the end. Only value structs and unique ids leave the context.
//
// Amounts of another currency convert at the document's stored rate (or a line item's own), never
// at 1: a figure that needs a missing rate is none and names the pair. "Now" is read once per run
// from the run's clock (the system clock unless set), so a run that crosses midnight keeps one day.
// The result is true when the run ended without being cancelled; it never sets an error.
#include "Dashboards/Presenters/ORVOverviewSummaryOperationConsumer.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "platform/Calendar.h"

#include <QHash>

#include <functional>

class ORVCAccountingAccountBase;
class ORVCAccountingAccountPortfolio;
class ORVCAccountingBudgetReport;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingReportAccountConfiguration;

class ORVOverviewSummaryOperation : public ORVCAccountingOperation {
public:
    using Clock = std::function<orv::Date()>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using ConfigurationRef = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;

    ORVOverviewSummaryOperation();
    ~ORVOverviewSummaryOperation() override;

    // Set before the run starts. The consumer is held weakly: one that is gone hears nothing more.
    void setConsumer(std::weak_ptr<ORVOverviewSummaryOperationConsumer> consumer) { m_consumer = std::move(consumer); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The unique id of the currency every amount is reported in.
    QString currencyID;
    // The budget compared day by day over [budgetStartDate, budgetEndDate] (day boundaries); a null
    // id compares none.
    QString budgetID;
    orv::Date budgetStartDate;
    orv::Date budgetEndDate;
    // The last date of the upcoming window, the first date of the tag window, and the date the
    // recent investment change is measured against.
    orv::Date remindersCutoffDate;
    orv::Date tagsCutoffDate;
    orv::Date investmentCutoffDate;
    // The accounts of the net-worth figures (none: no accounts, after a logged check), the spending
    // accounts (and those whose schedules are listed) and the spending categories.
    ConfigurationRef netWorthSourceAccountConfiguration;
    ConfigurationRef spendingSourceAccountConfiguration;
    ConfigurationRef spendingDestinationAccountConfiguration;

    // The 25 month boundaries of the net-worth timeline: two years back from now rounded up to a
    // month (fewer when cancelled while enumerating).
    QList<orv::Date> timelineDates(const orv::Calendar& calendar, const orv::Date& now) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    struct Run;
    using PortfolioLookup = QHash<QString, std::shared_ptr<ORVCAccountingAccountPortfolio>>;
    using Series = QHash<QString, QList<orv::Decimal>>;

    std::shared_ptr<ORVOverviewSummaryOperationConsumer> consumer() const { return m_consumer.lock(); }
    void sendSavingsRates(Run& run, ORVCAccountingBudgetReport& spending);
    void sendBalanceSheetTotals(Run& run, PortfolioLookup& portfolios);
    void sendTagSpending(Run& run, ORVCAccountingBudgetReport& spending);
    void sendMonths(Run& run, ORVCAccountingBudgetReport& spending);
    void sendReminders(Run& run);
    void sendBudget(Run& run);
    void sendInvestmentChange(Run& run, PortfolioLookup& portfolios);
    void sendNetWorthPeriods(Run& run, const QList<orv::Date>& dates, const Series& securityAssets, const Series& securityLiabilities);

    std::weak_ptr<ORVOverviewSummaryOperationConsumer> m_consumer;
    Clock m_clock;
};
